"""The main menu's painted pictures: the start screen (the lake by night under the title), the title itself,
the click prompt, the menu's back (the lake at dawn, where the menu's intro ends), its tree and falling leaves,
and the more-games banner.
Each is painted at the size it is shown (the menu's 1280 x 960 units fill a 1080-line screen) by paint.py."""
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

import paint
from paint import Canvas, shade

MENU_PX = 1080 / 960.0  # pixels per menu unit
GOLD = (250, 205, 110)


def px(units):
    return int(round(units * MENU_PX))


def lake_view(c, sky, water, hills, light_at, light_colour, stars=False):
    """The lake between hills, seen from its shore, in the colours of the hour."""
    c.fill([(0, sky[0]), (0.55, sky[1]), (0.56, hills[0]), (1, hills[1])])
    rnd = random.Random(c.seed)
    if stars:
        d = c.draw()
        for _ in range(140):
            x, y = rnd.uniform(0, c.w), rnd.uniform(0, c.h * 0.5)
            r = rnd.choice((1, 1, 1, 2))
            d.ellipse((x - r, y - r, x + r, y + r), fill=(235, 235, 255, rnd.randint(120, 255)))
    c.light(*light_at, 240, light_colour, 0.5)
    for layer, (tone, base, amp) in enumerate(((0.75, 40, 50), (0.5, -10, 35))):
        pts = [(-700, -60)]
        for x in range(-700, 720, 30):
            pts.append((x, base + amp * math.sin(x / (150 - 40 * layer) + layer * 2) + 12 * math.sin(x / 37.0)))
        pts.append((700, -60))
        c.polygon(pts, shade(hills[0], tone) + (255,))
    c.rect(-700, -480, 700, -60, water + (255,))
    for k in range(18):
        z = -70 - k * 22
        c.line([(-700, z), (700, z)], shade(water, 1.25) + (60,), 2)
    lx, lz = light_at
    for k in range(10):  # the light's path on the water
        z = -80 - k * 26
        half = 70 - 5 * k
        c.line([(lx - half, z), (lx + half, z)], light_colour + (90,), 3)
    for x in range(-640, 660, 70):  # reeds along the near shore
        h = rnd.uniform(40, 90)
        c.line([(x, -480), (x + rnd.uniform(-8, 8), -480 + h)], (20, 30, 24, 255), 3)


def start_screen(path):
    w, h = px(1280), px(960)
    c = Canvas((w, h), (1280, 960), seed=31)
    lake_view(c, ((10, 12, 34), (40, 44, 86)), (16, 22, 48), ((30, 34, 52), (12, 14, 24)), (260, 200),
              (220, 225, 255), stars=True)
    c.ellipse(240, 180, 280, 220, (240, 240, 250, 255))  # the moon
    c.finish(path, grain_strength=6, vignette_strength=0.5)


def menu_back(path):
    w, h = px(1280), px(960)
    c = Canvas((w, h), (1280, 960), seed=37)
    lake_view(c, ((110, 140, 200), (250, 190, 130)), (70, 90, 130), ((70, 70, 80), (30, 40, 30)), (150, 10),
              (255, 220, 150))
    c.ellipse(130, -10, 170, 30, (255, 238, 190, 255))  # the sun just over the hills
    c.finish(path, grain_strength=6, vignette_strength=0.35)


def title(path, text="Varrowmere", subtitle="A lakeside mystery"):
    """The game's name in gold letters with a dark edge and a soft shadow, its subtitle beneath."""
    w, h = px(600), px(150)
    k = 2
    im = Image.new("RGBA", (w * k, h * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    size = int(h * k * 0.56)
    f = paint.font(paint.SERIF_FONT, size)
    while d.textlength(text, font=f) > w * k * 0.94:
        size = int(size * 0.94)
        f = paint.font(paint.SERIF_FONT, size)
    shadow = Image.new("L", im.size, 0)
    ImageDraw.Draw(shadow).text((w * k / 2 + 6, h * k * 0.4 + 8), text, font=f, fill=200, anchor="mm")
    im.paste((0, 0, 0, 255), (0, 0), shadow.filter(ImageFilter.GaussianBlur(8)))
    d.text((w * k / 2, h * k * 0.4), text, font=f, fill=GOLD + (255,), anchor="mm", stroke_width=size // 14,
           stroke_fill=(70, 40, 10, 255))
    # A lighter upper half of the letters: the gold catches the light.
    top = Image.new("L", im.size, 0)
    ImageDraw.Draw(top).text((w * k / 2, h * k * 0.4), text, font=f, fill=255, anchor="mm")
    band = Image.new("L", im.size, 0)
    ImageDraw.Draw(band).rectangle((0, 0, w * k, h * k * 0.4), fill=110)
    im.paste((255, 245, 210, 255), (0, 0), Image.composite(band, Image.new("L", im.size, 0), top))
    small = paint.font(paint.SERIF_FONT, int(h * k * 0.17))
    d.text((w * k / 2, h * k * 0.85), subtitle, font=small, fill=(235, 225, 200, 255), anchor="mm",
           stroke_width=3, stroke_fill=(30, 20, 10, 255))
    paint.save(im.resize((w, h), Image.LANCZOS), path)


def prompt(path, text="Click to start"):
    """The start screen's prompt: its words on a soft glow (the menu makes it pulse)."""
    w, h = px(320), px(80)
    im = paint.glow(w, (250, 220, 140), aspect=w / h)
    im.putalpha(im.getchannel("A").point(lambda v: int(v * 0.55)))
    d = ImageDraw.Draw(im)
    f = paint.font(paint.SERIF_FONT, int(h * 0.42))
    d.text((w / 2, h / 2), text, font=f, fill=(255, 246, 220, 255), anchor="mm", stroke_width=2,
           stroke_fill=(60, 40, 10, 255))
    paint.save(im, path)


def cover(w, h, kind, seed):
    """A small painted picture of one of the studio's games for the banner."""
    c = Canvas((w, h), (w, h), seed=seed)
    if kind == 0:
        c.fill([(0, (60, 90, 160)), (0.6, (220, 170, 120)), (0.61, (40, 60, 50)), (1, (20, 30, 30))])
        c.ellipse(-20, -10, 20, 30, (255, 230, 170, 255))
    elif kind == 1:
        c.fill([(0, (40, 30, 50)), (1, (90, 60, 50))])
        for x in range(-w // 2 + 20, w // 2, 40):
            c.rect(x, -h / 2, x + 14, h / 2, (120, 90, 70, 255))
        c.ellipse(-20, -20, 20, 20, (255, 200, 100, 255))
    else:
        c.fill([(0, (20, 60, 40)), (1, (10, 30, 20))])
        for k in range(5):
            c.polygon([(-w / 2 + 40 * k, -h / 2), (-w / 2 + 40 * k + 30, -h / 2), (-w / 2 + 40 * k + 15, h / 4)],
                      (40, 110, 60, 255))
        c.light(0, 20, w // 3, (200, 255, 200), 0.5)
    c.rect(-w / 2 + 3, -h / 2 + 3, w / 2 - 3, h / 2 - 3, None, outline=(250, 220, 150, 255), width=4)
    return c.image


# The banner's top rows are left clear (units of its 600), so that the main menu's title and its line above
# stay whole.
BANNER_CLEAR_TOP = 76


def banner(path):
    """The more-games banner: its top half the studio's games (the first link), its bottom half the news (the
    second), and at its foot the place of the way back. Its top rows are clear (BANNER_CLEAR_TOP)."""
    w, h = 720, 540  # 800 x 600 units at the size the menu shows them
    c = Canvas((w, h), (800, 600), seed=41)
    c.fill([(0, (50, 70, 110)), (0.5, (30, 40, 70)), (0.501, (110, 70, 40)), (1, (70, 44, 26))])
    c.light(0, 200, 300, (255, 230, 180), 0.35)
    c.text(0, 192, "More games", 44, fill=GOLD)
    for i in range(3):
        tile = cover(150, 100, i, 50 + i).convert("RGBA")
        c.paste(tile, -240 + 240 * i, 98)
    c.text(0, 26, "from the makers of Varrowmere", 22, fill=(230, 230, 240))
    c.line([(-380, 0), (380, 0)], (20, 16, 12, 255), 4)
    c.text(0, -50, "News", 40, fill=GOLD)
    paper = paint.emoji("\U0001F4F0", 110)
    c.paste(paper, -250, -160)
    for k, line in enumerate(("A new chapter is on its way", "Letters from the lake", "Read all about it")):
        c.text(80, -115 - 40 * k, line, 22, fill=(245, 235, 215))
    c.finish(path, grain_strength=2, vignette_strength=0.3, blur=0.5)
    from PIL import Image
    image = Image.open(path).convert("RGBA")
    clear = round(h * BANNER_CLEAR_TOP / 600)
    image.paste((0, 0, 0, 0), (0, 0, w, clear))
    paint.save(image, path)


def tree(path):
    """The tree on the menu's hill, which sways: a broad oak from the emoji font."""
    paint.save(paint.emoji("\U0001F333", px(220), outline=(20, 30, 16), height=px(360)), path)


def leaf(path, char):
    paint.save(paint.emoji(char, px(18), outline=None, shadow=False, height=px(14)), path)


def paint_menus(textures):
    os.makedirs(textures, exist_ok=True)
    start_screen(os.path.join(textures, "mm_start.jpg"))
    menu_back(os.path.join(textures, "mm_back.jpg"))
    title(os.path.join(textures, "mm_logo.png"))
    prompt(os.path.join(textures, "mm_prompt.png"))
    banner(os.path.join(textures, "mg_banner.png"))
    tree(os.path.join(textures, "mm_tree.png"))
    for n, char in enumerate(("\U0001F342", "\U0001F341", "\U0001F343"), start=1):  # the falling leaves
        leaf(os.path.join(textures, "mm_leaf%d.png" % n), char)
