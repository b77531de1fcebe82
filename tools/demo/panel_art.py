"""The pictures of the in-game panel (Zelqua_GP): a walnut console with brass trim, a dark leather band under
its labels, a light oak tray for the strip and the mini-games' tips, a parchment for the hidden-object list,
and buttons that say what they do: a notebook for the diary, a map, a gear for the menu, a scroll for the
guide, a magnifier for the hint, a skip sign for the skip, brass arrows for the strip. Each picture is drawn
at the size the panel shows it (paint.PX pixels a scene unit)."""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageOps

import paint
from paint import shade

WALNUT = (92, 58, 32)
DARK_WALNUT = (52, 32, 18)
OAK = (196, 158, 104)
BRASS = (214, 172, 86)
BRASS_DARK = (120, 86, 36)
LEATHER = (40, 25, 15)
PARCHMENT = (236, 222, 186)
K = 3  # drawn larger, then scaled down smoothly


def size(units, most=1600):
    return paint.pixels(units, 4, most)


def canvas(w, h):
    im = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im)


def finish(im, w, h):
    return im.resize((w, h), Image.LANCZOS)


def wood(w, h, colour, seed, streaks=1.0, knots=True):
    """Wood grain running along the width: streaks of lighter and darker tone, a few knots, painted grain."""
    rnd = random.Random(seed)
    im = Image.new("RGB", (w, h), colour)
    d = ImageDraw.Draw(im)
    for _ in range(int(h * 0.6 * streaks) + 4):
        y = rnd.uniform(0, h)
        tone = shade(colour, rnd.uniform(0.78, 1.2))
        amp, period = rnd.uniform(0.5, 3), rnd.uniform(60, 260)
        phase = rnd.uniform(0, 6.3)
        pts = [(x, y + amp * math.sin(x / period * 6.283 + phase)) for x in range(0, w + 8, 8)]
        d.line(pts, fill=tone, width=max(1, int(rnd.uniform(1, 3))))
    for _ in range(max(1, w // 500) if knots else 0):
        kx, ky = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(3, 7)
        d.ellipse((kx - r * 2.2, ky - r, kx + r * 2.2, ky + r), outline=shade(colour, 0.6), width=2)
    im = im.filter(ImageFilter.GaussianBlur(0.7))
    return paint.overlay(im, paint.grain((w, h), seed, scale=3, strength=10, blur=1.0))


def bevel(im, width, light=1.3, dark=0.55):
    """Lighter top and left edges, darker bottom and right ones: the piece stands out of the panel."""
    w, h = im.size
    rgb, alpha = im.convert("RGB"), im.getchannel("A") if im.mode == "RGBA" else Image.new("L", im.size, 255)
    top = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(top)
    for i in range(width):
        v = int(255 * (1 - i / width))
        d.line((i, i, w - 1 - i, i), fill=v)
        d.line((i, i, i, h - 1 - i), fill=v)
    bottom = ImageOps.flip(ImageOps.mirror(top))
    rgb = Image.composite(ImageEnhance.Brightness(rgb).enhance(light), rgb, top)
    rgb = Image.composite(ImageEnhance.Brightness(rgb).enhance(dark), rgb, bottom)
    rgb.putalpha(alpha)
    return rgb


def rivet(d, x, y, r):
    d.ellipse((x - r, y - r, x + r, y + r), fill=BRASS_DARK + (255,))
    d.ellipse((x - r * 0.75, y - r * 0.8, x + r * 0.6, y + r * 0.55), fill=BRASS + (255,))
    d.ellipse((x - r * 0.45, y - r * 0.5, x - r * 0.05, y - r * 0.1), fill=(255, 240, 190, 255))


# ---- the console ----

def base(w, h):
    """The dark walnut strip under the whole panel, a little lighter where the items lie."""
    im = wood(w, h, DARK_WALNUT, 11)
    ImageDraw.Draw(im, "RGBA").rectangle((0, 0, w, max(2, h // 18)), fill=(0, 0, 0, 120))
    return im.convert("RGBA")


def band(w, h):
    """The band the labels are written on: dark leather between two brass edges, brass studs along it."""
    im = wood(w, h, LEATHER, 12, streaks=0.5)
    d = ImageDraw.Draw(im, "RGBA")
    # Thin brass edges: the labels are written on the leather between them and touch neither.
    edge = max(2, h // 10)
    d.rectangle((0, 0, w, edge - 1), fill=BRASS + (255,))
    d.rectangle((0, h - edge, w, h), fill=BRASS_DARK + (255,))
    d.line((0, edge, w, edge), fill=(0, 0, 0, 160))
    step = max(h * 5, 60)
    for x in range(step // 2, w, step):
        if abs(x - w / 2) > w * 0.3:  # the studs keep clear of the labels in the middle
            rivet(d, x, h / 2, h * 0.18)
    return im.convert("RGBA")


def console(w, h, mirror=False):
    """A side of the console: a walnut board with rounded top corners, a brass trim and a recess behind the
    buttons, a brass crest above them."""
    W, H = w * K, h * K
    grain = wood(W, H, WALNUT, 13 if mirror else 14).convert("RGBA")
    mask = Image.new("L", (W, H), 0)
    md = ImageDraw.Draw(mask)
    r = H * 0.22
    md.rounded_rectangle((0, 0, W - 1, H + r), r, fill=255)
    grain.putalpha(mask)
    d = ImageDraw.Draw(grain, "RGBA")
    t = max(3, H // 40)
    d.rounded_rectangle((t, t, W - 1 - t, H + r), r - t, outline=BRASS + (255,), width=t)
    d.rounded_rectangle((2 * t, 2 * t, W - 1 - 2 * t, H + r), r - 2 * t, outline=BRASS_DARK + (255,), width=max(1, t // 2))
    # The recess behind the buttons: the lower part, from the board's 0.3 down to its foot.
    top = H * 0.3
    d.rounded_rectangle((W * 0.06, top, W * 0.94, H - 2 * t), H * 0.05, fill=shade(DARK_WALNUT, 0.8) + (255,),
                        outline=(20, 12, 6, 255), width=t)
    # The crest: a brass scroll line with a rivet at each end.
    cy = top * 0.55
    d.line((W * 0.16, cy, W * 0.84, cy), fill=BRASS_DARK + (255,), width=t * 2)
    d.line((W * 0.16, cy - t * 0.6, W * 0.84, cy - t * 0.6), fill=BRASS + (255,), width=t)
    for x in (W * 0.13, W * 0.87, W * 0.5):
        rivet(d, x, cy, t * 2.2)
    im = finish(grain, w, h)
    return ImageOps.mirror(im) if mirror else im


def tray(w, h, fill, seed, lines=False):
    """The tray in the middle: a light board (oak or parchment) in a brass frame, lines for a list when asked."""
    inner = wood(w, h, fill, seed, streaks=0.4 if lines else 1.0, knots=False)
    d = ImageDraw.Draw(inner, "RGBA")
    if lines:
        for y in range(h // 6, h, max(4, h // 5)):
            d.line((w * 0.03, y, w * 0.97, y), fill=shade(fill, 0.82) + (120,), width=1)
    t = max(2, h // 24)
    d.rectangle((0, 0, w - 1, h - 1), outline=BRASS_DARK + (255,), width=t)
    d.rectangle((t, t, w - 1 - t, h - 1 - t), outline=BRASS + (255,), width=max(1, t // 2))
    d.rectangle((0, 0, w, t * 3), fill=(0, 0, 0, 50))  # the band's shadow over the tray
    return inner.convert("RGBA")


# ---- the buttons ----

def glyph(char, px):
    return paint.emoji(char, px, outline=(25, 16, 8))


def plate(w, h, char, word=None, glow=None, grey=False, round_=None):
    """A button: a walnut plate in a solid brass rim, its sign from the emoji font, a word under or beside it."""
    im, d = canvas(w, h)
    W, H = w * K, h * K
    rim = max(3 * K, int(min(W, H) * 0.07))
    round_ = abs(w - h) < 8 if round_ is None else round_
    radius = min(W, H) / 2 if round_ else min(W, H) * 0.22
    if glow:
        halo = Image.new("RGBA", im.size, glow + (0,))
        a = Image.new("L", im.size, 0)
        ImageDraw.Draw(a).rounded_rectangle((0, 0, W - 1, H - 1), radius, fill=200)
        # The halo fades out before the picture's border, so that no edge of the picture shows.
        fade = Image.new("L", im.size, 0)
        ImageDraw.Draw(fade).rounded_rectangle((rim, rim, W - 1 - rim, H - 1 - rim), radius, fill=255)
        halo.putalpha(ImageChops.multiply(a.filter(ImageFilter.GaussianBlur(rim)),
                                          fade.filter(ImageFilter.GaussianBlur(rim * 0.4))))
        im.alpha_composite(halo)
    box = (rim * 0.4, rim * 0.4, W - 1 - rim * 0.4, H - 1 - rim * 0.4)
    d.rounded_rectangle(box, radius, fill=BRASS + (255,))
    d.rounded_rectangle((box[0] + rim * 0.25, box[1] + rim * 0.25, box[2] - rim * 0.25, box[3] - rim * 0.25), radius,
                        outline=BRASS_DARK + (255,), width=max(1, rim // 5))
    inner = (box[0] + rim, box[1] + rim, box[2] - rim, box[3] - rim)
    d.rounded_rectangle(inner, max(1, radius - rim), fill=(glow and shade(WALNUT, 1.35) or WALNUT) + (255,))
    if glow:  # lit: a warm glow inside the rim, so that the lit button stands out within its own face
        face = Image.new("L", im.size, 0)
        ImageDraw.Draw(face).rounded_rectangle(inner, max(1, radius - rim), fill=255)
        ring = Image.new("L", im.size, 0)
        ImageDraw.Draw(ring).rounded_rectangle(inner, max(1, radius - rim), outline=230, width=int(rim))
        lit = Image.new("RGBA", im.size, glow + (0,))
        lit.putalpha(ImageChops.multiply(ring.filter(ImageFilter.GaussianBlur(rim * 0.7)), face))
        im.alpha_composite(lit)
    shine = Image.new("RGBA", im.size, (0, 0, 0, 0))
    ImageDraw.Draw(shine).rounded_rectangle((inner[0], inner[1], inner[2], (inner[1] + inner[3]) / 2),
                                            max(1, radius - rim), fill=(255, 255, 255, 28))
    im.alpha_composite(shine)
    iw, ih = inner[2] - inner[0], inner[3] - inner[1]
    if word and iw > ih * 1.6:  # a wide plate: the sign on the left, the word beside it
        sign = int(ih * 0.92)
        g = glyph(char, max(8, sign))
        im.alpha_composite(g, (int(inner[0] + ih * 0.1), int(inner[1] + (ih - sign) / 2)))
        fs = ih * 0.5
        f = paint.font(paint.SERIF_FONT, int(fs))
        while d.textlength(word, font=f) > iw - sign - ih * 0.3 and fs > 6:
            fs *= 0.92
            f = paint.font(paint.SERIF_FONT, int(fs))
        d.text(((inner[0] + sign + ih * 0.15 + inner[2]) / 2, (inner[1] + inner[3]) / 2), word, font=f,
               fill=(255, 236, 190), anchor="mm", stroke_width=max(1, int(fs / 9)), stroke_fill=(30, 18, 8))
    elif word:  # the sign above, the word under it, both inside the plate's walnut face
        cx, cy = (inner[0] + inner[2]) / 2, (inner[1] + inner[3]) / 2
        # The word's middle a little under the face's lower third; on a round face the word's box must lie
        # within the circle, its lower corners included, clear of the brass rim by a margin.
        wy = cy + ih * (0.2 if round_ else 0.3)
        margin = ih * 0.06
        fs = ih * (0.28 if round_ else 0.24)
        while True:
            f = paint.font(paint.SERIF_FONT, int(fs))
            stroke = max(1, int(fs / 8))
            x0, y0, x1, y1 = d.textbbox((cx, wy), word, font=f, anchor="mm", stroke_width=stroke)
            if round_:
                r = iw / 2 - margin
                low = max(abs(y0 - cy), abs(y1 - cy))
                half = math.sqrt(max(0.0, r * r - low * low))
            else:
                half = iw / 2 - margin
            if (max(cx - x0, x1 - cx) <= half and y1 <= inner[3] - margin) or fs <= 6:
                break
            fs *= 0.93
        # The sign fills the face above the word.
        sign = int(min(iw * 0.62 if round_ else iw, (y0 - margin * 0.5) - (inner[1] + ih * 0.08)))
        g = glyph(char, max(8, sign))
        im.alpha_composite(g, (int(cx - sign / 2), int(y0 - margin * 0.5 - sign)))
        d.text((cx, wy), word, font=f, fill=(255, 236, 190), anchor="mm", stroke_width=stroke,
               stroke_fill=(30, 18, 8))
    else:
        sign = int(min(iw, ih) * 0.9)
        g = glyph(char, max(8, sign))
        im.alpha_composite(g, (int((W - sign) / 2), int((H - sign) / 2)))
    out = finish(im, w, h)
    if grey:  # not to be used now: grey and dim, its rim kept so that it still reads as a button
        rgb = ImageEnhance.Brightness(ImageOps.grayscale(out.convert("RGB")).convert("RGB")).enhance(0.75)
        rgb.putalpha(out.getchannel("A"))
        out = rgb
    return out


def arrow(w, h, right):
    """A tall brass arrow that scrolls the strip."""
    im, d = canvas(w, h)
    W, H = w * K, h * K
    pts = [(W * 0.12, H * 0.08), (W * 0.92, H * 0.5), (W * 0.12, H * 0.92)]
    if not right:
        pts = [(W - x, y) for x, y in pts]
    d.polygon(pts, fill=BRASS_DARK + (255,))
    inset = [((x - W / 2) * 0.7 + W / 2, (y - H / 2) * 0.8 + H / 2) for x, y in pts]
    d.polygon(inset, fill=BRASS + (255,))
    return finish(im, w, h)


def needle(w, h):
    """The compass needle over the map: red towards its tip, dark iron at its foot."""
    im, d = canvas(w, h)
    W, H = w * K, h * K
    d.polygon([(W / 2, 0), (W - 1, H * 0.5), (0, H * 0.5)], fill=(210, 40, 30, 255), outline=(60, 10, 10, 255))
    d.polygon([(0, H * 0.5), (W - 1, H * 0.5), (W / 2, H - 1)], fill=(60, 60, 70, 255), outline=(20, 20, 20, 255))
    return finish(im, w, h)


def halo_ring(w, h):
    """The light about the diary's button while it calls: a soft warm ring round the plate, its middle clear
    so that the button's sign and word show through whole."""
    im = Image.new("RGBA", (w, h), WARM + (0,))
    ring = Image.new("L", (w, h), 0)
    t = max(2, min(w, h) // 14)
    ImageDraw.Draw(ring).ellipse((t, t, w - 1 - t, h - 1 - t), outline=220, width=t)
    im.putalpha(ring.filter(ImageFilter.GaussianBlur(t * 0.5)))
    return im


def charging_cover(w, h):
    """The cover over a charging hint or skip button: a dark slate pane in the plate's shape with bold stripes
    and an hourglass near its top, nearly opaque and darker than the plate everywhere, so that a charging
    button reads as such at a glance. It shrinks towards its top edge while the button charges (its picture
    cut, not squeezed), uncovering the ready plate from below: the hourglass goes last."""
    im, d = canvas(w, h)
    W, H = w * K, h * K
    rim = max(3 * K, int(min(W, H) * 0.07))
    radius = min(W, H) * 0.22
    box = (rim * 0.4, rim * 0.4, W - 1 - rim * 0.4, H - 1 - rim * 0.4)
    shape = Image.new("L", im.size, 0)
    ImageDraw.Draw(shape).rounded_rectangle(box, radius, fill=255)
    stripes = Image.new("RGBA", im.size, (22, 26, 40, 240))
    sd = ImageDraw.Draw(stripes)
    step = max(6 * K, H // 5)
    for x in range(-H, W + H, step):
        sd.polygon([(x, H), (x + step // 2, H), (x + step // 2 + H, 0), (x + H, 0)], fill=(62, 72, 104, 240))
    im.paste(stripes, (0, 0), shape)
    d.rounded_rectangle(box, radius, outline=(12, 14, 22, 255), width=max(2, rim // 3))
    sign = int(min(W, H) * 0.42)
    g = paint.emoji("\u231B", sign, outline=(10, 12, 20))
    im.alpha_composite(g, ((W - g.width) // 2, int(H * 0.12)))
    return finish(im, w, h)


def blank_plaque(w, h):
    """The dialog's skip button: a plaque its caption is written on."""
    return paint.plaque(w, h, "", fill=(110, 70, 36))


BOOK, OPEN_BOOK, MAP, GEAR, SCROLL = "\U0001F4D4", "\U0001F4D6", "\U0001F5FA", "\u2699", "\U0001F4DC"
MAGNIFIER, SKIP = "\U0001F50D", "\u23ED"
WARM = (255, 214, 120)

# model name pattern -> (picture key, painter of a w x h picture); the dark overlays keep their plain
# translucent colour.
PICTURES = [
    (r"^gp_podlojka_niz$", "base", base),
    (r"^gp_verh$", "band", band),
    (r"^gp_left_side$", "console_left", lambda w, h: console(w, h)),
    (r"^gp_right_side$", "console_right", lambda w, h: console(w, h, mirror=True)),
    (r"^gp_podlojka$", "tray", lambda w, h: tray(w, h, OAK, 21)),
    (r"^gp_podlojka2$", "tray_list2", lambda w, h: tray(w, h, PARCHMENT, 22, lines=True)),
    (r"^panel_hog$", "tray_list", lambda w, h: tray(w, h, PARCHMENT, 23, lines=True)),
    (r"^b_dnevnik$", "diary", lambda w, h: plate(w, h, BOOK, "Diary")),
    (r"^b_dnevnik_hover$|^O_DnevnikAnim_", "diary_lit", lambda w, h: plate(w, h, BOOK, "Diary", glow=WARM)),
    (r"^b_dnevnik_close$", "diary_open", lambda w, h: plate(w, h, OPEN_BOOK, "Diary", glow=WARM)),
    (r"^b_map$", "map", lambda w, h: plate(w, h, MAP, "Map")),
    (r"^b_menu$", "menu", lambda w, h: plate(w, h, GEAR, "Menu")),
    (r"^b_strategy$", "guide", lambda w, h: plate(w, h, SCROLL, "Guide")),
    (r"^b_hint$|^B_hint_def$", "hint", lambda w, h: plate(w, h, MAGNIFIER, "Hint", round_=False)),
    (r"^B_hint_dis$", "hint_off", lambda w, h: plate(w, h, MAGNIFIER, "Hint", grey=True, round_=False)),
    (r"^b_skip$|^B_skip_def$", "skip", lambda w, h: plate(w, h, SKIP, "Skip", round_=False)),
    (r"^B_skip_dis$", "skip_off", lambda w, h: plate(w, h, SKIP, "Skip", grey=True, round_=False)),
    (r"^Alpha_hint$|^Alpha_skip$", "charging", charging_cover),
    (r"^b_left$", "arrow_left", lambda w, h: arrow(w, h, False)),
    (r"^b_right$", "arrow_right", lambda w, h: arrow(w, h, True)),
    (r"^A_kompasStrelka$", "needle", needle),
    (r"^b_skip_dialog$", "dialog_skip", blank_plaque),
    (r"^B_dnevnikClose_sel$", "diary_halo", halo_ring),
]
