"""The demo's painted backs, one painter a kind of place (a room, the lake, the gate, the shed, the hall, a puzzle
table, a stone chamber), each given its colours by the scene that uses it, and the few objects that the emoji
font has no picture for (the tutorial's handle, the gate, its lit lamps, the reeds, a pupil, a shard). A back
is painted at the size it is shown, 1 pixel a scene unit, and written as JPEG beside its scene's model file."""
import hashlib
import math
import random

from PIL import Image, ImageDraw, ImageFilter

import paint
from paint import Canvas, shade

WOOD = (120, 80, 45)


def seed_of(text):
    return int(hashlib.md5(text.encode()).hexdigest()[:8], 16)


# ---- places ----

def room(c, wall, floor, window=(-300, 120), rnd=None, picture=True):
    """A room: a papered wall with a wainscot, a plank floor in depth, a window's light."""
    c.fill([(0, shade(wall, 1.15)), (0.62, wall), (0.63, shade(floor, 0.7)), (1, shade(floor, 1.1))])
    # Wallpaper stripes and a wainscot.
    for x in range(-512, 512, 48):
        c.rect(x, -100, x + 20, 384, shade(wall, 1.06) + (90,))
    c.rect(-512, -110, 512, -60, shade(wall, 0.7) + (255,))
    c.rect(-512, -118, 512, -108, shade(WOOD, 1.2) + (255,))
    # The floor's boards run into the distance.
    for k in range(-12, 13):
        c.line([(k * 40, -118), (k * 110, -384)], shade(floor, 0.6) + (200,), 2)
    for z in (-150, -200, -270, -360):
        c.line([(-512, z), (512, z)], shade(floor, 0.75) + (120,), 1)
    if window:
        wx, wz = window
        c.rect(wx - 90, wz - 110, wx + 90, wz + 110, (150, 190, 230, 255), outline=shade(WOOD, 0.8) + (255,), width=10,
               shadow=(10, 90, (6, 8)))
        c.rect(wx - 90, wz - 110, wx + 90, wz + 110, None, outline=shade(WOOD, 1.1) + (255,), width=6)
        c.line([(wx, wz - 110), (wx, wz + 110)], shade(WOOD, 1.1) + (255,), 6)
        c.line([(wx - 90, wz), (wx + 90, wz)], shade(WOOD, 1.1) + (255,), 6)
        c.light(wx + 40, wz - 160, 300, (255, 230, 170), 0.45)
    if picture:
        px = -window[0] if window else 250
        c.rect(px - 70, 140, px + 70, 240, (90, 120, 80, 255), outline=(170, 130, 60, 255), width=8, shadow=(8, 90, (5, 6)))
        c.polygon([(px - 62, 150), (px - 10, 210), (px + 30, 170), (px + 62, 200), (px + 62, 150)], (60, 90, 60, 255))


def table(c, cloth, frame=WOOD, inset=(-440, -330, 440, 340)):
    """A puzzle on a table: a wooden top with a cloth board framed in it, lit from above."""
    c.fill([(0, shade(frame, 0.8)), (1, shade(frame, 0.55))])
    paint.planks(c, -512, -384, 512, 384, frame, 9, vertical=True, seed=c.seed)
    x0, z0, x1, z1 = inset
    c.rect(x0 - 18, z0 - 18, x1 + 18, z1 + 18, shade(frame, 0.5) + (255,), radius=14, shadow=(18, 140, (10, 14)))
    c.rect(x0, z0, x1, z1, cloth + (255,), outline=shade(frame, 1.3) + (255,), width=4, radius=8)
    for k in range(1, 4):
        c.rect(x0 + 14 * k, z0 + 14 * k, x1 - 14 * k, z1 - 14 * k, None, outline=shade(cloth, 1.12) + (60,), width=1, radius=6)
    c.light(0, 120, 420, (255, 240, 210), 0.3)


def chamber(c, stone, glow=(255, 200, 120)):
    """A stone chamber lit by torches."""
    c.fill([(0, shade(stone, 0.7)), (0.7, stone), (1, shade(stone, 0.5))])
    paint.stones(c, -512, -200, 512, 384, stone, 8, seed=c.seed)
    c.rect(-512, -384, 512, -200, shade(stone, 0.55) + (255,))
    for k in range(-8, 9):
        c.line([(k * 60, -200), (k * 140, -384)], shade(stone, 0.4) + (160,), 2)
    for x in (-420, 420):
        c.rect(x - 8, 100, x + 8, 170, (70, 45, 25, 255))
        c.ellipse(x - 16, 170, x + 16, 210, (255, 190, 80, 255))
        c.light(x, 190, 230, glow, 0.55)


def sky_land(c, sky, land, horizon=-20, hills=True):
    c.fill([(0, shade(sky, 0.85)), (0.5, shade(sky, 1.25)), (0.52, shade(land, 1.1)), (1, shade(land, 0.7))])
    rnd = random.Random(c.seed)
    if hills:
        for layer, (tone, base) in enumerate(((0.95, 40), (0.8, 10))):
            pts = [(-520, horizon)]
            for x in range(-520, 540, 40):
                pts.append((x, horizon + base + 40 * math.sin(x / (120 + 50 * layer) + layer) + rnd.uniform(-8, 8)))
            pts.append((520, horizon))
            c.polygon(pts, shade(land, tone + 0.2 * (1 - layer)) + (255,))


def trees(c, xs, base, colour, rnd):
    for x in xs:
        h = rnd.uniform(120, 200)
        c.rect(x - 8, base, x + 8, base + h * 0.4, (70, 45, 30, 255))
        for k in range(3):
            w = 70 - 18 * k
            z = base + h * 0.3 + k * h * 0.22
            c.polygon([(x - w, z), (x + w, z), (x, z + h * 0.45)], shade(colour, 0.85 + 0.12 * k) + (255,))


def lake_place(c):
    rnd = random.Random(7)
    sky_land(c, (90, 140, 200), (70, 110, 60), horizon=-150)
    c.light(-250, 300, 260, (255, 235, 190), 0.5)
    trees(c, [-460, -380, 330, 380, 450], -150, (40, 90, 50), rnd)
    # The water, its shore, the jetty into it and the path up to the gate on the right.
    c.rect(-512, -384, 512, -150, (45, 85, 135, 255))
    for k in range(14):
        z = -160 - k * 16
        c.line([(-512, z), (512, z)], (120, 170, 220, 70), 2)
    c.polygon([(330, -150), (512, -150), (512, 140), (470, 120), (400, -80)], (110, 95, 60, 255))
    c.polygon([(400, -100), (500, -100), (480, 100), (440, 100)], (170, 150, 105, 255))
    for z in range(-90, 100, 30):
        c.line([(420 + z * 0.1, z), (490 - z * 0.05, z)], (140, 120, 80, 200), 2)
    c.rect(40, -300, 260, -200, shade(WOOD, 1.1) + (255,), shadow=(10, 120, (6, 10)))
    paint.planks(c, 40, -300, 260, -200, shade(WOOD, 1.1), 7, vertical=True, seed=11)
    for x in (50, 150, 250):
        c.rect(x - 6, -330, x + 6, -300, (70, 45, 25, 255))
    c.rect(230, -200, 270, -140, shade(WOOD, 1.1) + (255,))
    c.text(150, -315, "jetty", 16, fill=(240, 230, 200))


def gate_place(c):
    sky_land(c, (120, 110, 150), (80, 90, 60), horizon=-60, hills=False)
    c.light(0, 250, 300, (255, 220, 170), 0.35)
    paint.stones(c, -512, -300, -160, 210, (120, 115, 105), 10, seed=3)
    paint.stones(c, 160, -300, 512, 210, (120, 115, 105), 10, seed=4)
    # Through the gateway: the path to the shed and its roof.
    c.polygon([(-60, -300), (60, -300), (20, -60), (-20, -60)], (170, 150, 100, 255))
    c.polygon([(-60, -40), (0, 20), (60, -40)], (120, 50, 40, 255))
    c.rect(-45, -70, 45, -40, (110, 80, 50, 255))
    c.rect(-512, -384, 512, -300, (90, 80, 60, 255))
    for n, x in enumerate((-275, 0, 275)):
        c.rect(x - 8, 200, x + 8, 250, (50, 45, 40, 255))
        c.rect(x - 20, 250, x + 20, 300, (60, 60, 70, 255), outline=(30, 30, 30, 255), width=3, radius=6)
        c.rect(x - 12, 258, x + 12, 292, (40, 40, 50, 255), radius=4)
        c.rect(x - 26, 170, x + 26, 198, (70, 50, 30, 255), radius=5)
        c.text(x, 184, "I" * (n + 1), 20)


def shed_place(c):
    """Inside the shed: board walls, shelves, a workbench, a window: the hidden objects lie about it."""
    c.fill([(0, (70, 52, 36)), (1, (40, 30, 22))])
    paint.planks(c, -512, -150, 512, 384, (105, 75, 48), 14, vertical=True, seed=21)
    c.rect(-512, -384, 512, -150, (70, 55, 40, 255))
    for k in range(-10, 11):
        c.line([(k * 50, -150), (k * 120, -384)], (45, 34, 26, 200), 2)
    c.rect(260, 140, 420, 300, (170, 200, 220, 255), outline=(60, 40, 25, 255), width=10)
    c.light(340, 120, 320, (255, 230, 170), 0.5)
    for z in (230, 60):  # shelves
        c.rect(-480, z - 12, 200, z, (140, 100, 60, 255), shadow=(8, 120, (4, 10)))
    c.rect(-300, -40, 300, -18, (130, 95, 55, 255), shadow=(14, 150, (8, 16)))  # the workbench top
    for x in (-280, 260):
        c.rect(x, -330, x + 20, -40, (90, 65, 40, 255))
    c.rect(340, -330, 460, -40, (110, 75, 40, 255), radius=20, shadow=(12, 120, (6, 8)))  # a barrel
    c.ellipse(340, -52, 460, -28, (140, 100, 60, 255))
    for z in (-280, -150):
        c.rect(340, z, 460, z + 12, (70, 70, 75, 255))


def hall_place(c):
    """The bonus hall: a panelled gallery under arches, lit from a lantern above."""
    c.fill([(0, (60, 40, 50)), (0.75, (95, 70, 70)), (0.76, (70, 50, 40)), (1, (45, 32, 26))])
    for x in range(-500, 520, 125):
        c.rect(x - 14, -200, x + 14, 384, (120, 95, 85, 255), shadow=(10, 80, (8, 0)))
    for x in range(-437, 500, 125):
        c.ellipse(x - 62, 300, x + 62, 420, (50, 32, 42, 255))
    for k in range(-9, 10):
        c.line([(k * 60, -200), (k * 150, -384)], (40, 28, 22, 180), 2)
    c.light(0, 260, 420, (255, 220, 160), 0.4)


def paint_sky_garden(c, sky, land):
    rnd = random.Random(c.seed)
    sky_land(c, sky, land)
    trees(c, [rnd.uniform(-500, 500) for _ in range(7)], -30, shade(land, 0.8), rnd)
    c.light(200, 280, 260, (255, 240, 200), 0.5)


def region_frame(c, inner, wood=WOOD):
    """A close-up: a thing seen near, framed by a wooden rim."""
    c.fill([(0, shade(inner, 1.2)), (1, shade(inner, 0.75))])
    c.light(-80, 90, 260, (255, 240, 210), 0.35)


# The places of the scenes: the road's own, the tutorial's rooms, the hall; every puzzle a table or a chamber
# of colours of its own.
PLACES = {
    "back_lake": lake_place, "back_gate": gate_place, "back_shed_hog": shed_place, "back_hall": hall_place,
    "back_1": lambda c: room(c, (150, 120, 90), (120, 85, 55), window=(-300, 160)),
    "back_2": lambda c: room(c, (110, 130, 150), (115, 80, 50), window=(150, 160)),
    "back_2_hog": lambda c: room(c, (140, 110, 140), (110, 75, 50), window=(-200, 180)),
    "back_4_hog": lambda c: room(c, (120, 140, 110), (105, 75, 55), window=(330, 170)),
    "back_attic": lambda c: room(c, (100, 85, 70), (90, 65, 45), window=(0, 200), picture=False),
    "back_demo": lambda c: paint_sky_garden(c, (100, 150, 210), (80, 130, 70)),
    "back_kinds": lambda c: paint_sky_garden(c, (70, 80, 120), (60, 90, 70)),
    "back_kinds2": lambda c: chamber(c, (90, 90, 100)),
    "back_hog": lambda c: room(c, (160, 140, 100), (110, 80, 50), window=(320, 170)),
    "back_37": lambda c: room(c, (120, 100, 120), (100, 70, 50)),
    "back_51": lambda c: chamber(c, (80, 95, 110), (160, 220, 255)),
    "back_56": lambda c: paint_sky_garden(c, (80, 120, 180), (50, 110, 120)),
    "back_33": lambda c: chamber(c, (110, 100, 90)),
}
CLOTHS = [(40, 100, 60), (120, 40, 45), (40, 70, 120), (90, 60, 110), (40, 100, 105), (130, 95, 50), (70, 75, 80)]


def paint_back(scene, size, path):
    """Paints the back of a scene (its name in any case) at size (scene units = pixels) and writes it."""
    key = scene.lower()
    c = Canvas(size, size, seed=seed_of(key))
    if key in PLACES:
        PLACES[key](c)
    elif "reg" in key:
        region_frame(c, CLOTHS[seed_of(key) % len(CLOTHS)])
        if key == "back_10_reg_1":
            backgammon(c)
        elif key == "back_lake_reg_1":
            jetty_closeup(c)
        elif key == "back_1_reg_1":
            c.rect(-280, -180, 280, 180, (120, 80, 50, 255), radius=12)
            paint.planks(c, -270, -170, 270, 170, (140, 95, 55), 8, vertical=True, seed=5)
    elif "hog" in key:
        room(c, CLOTHS[seed_of(key) % len(CLOTHS)], (110, 80, 55))
    elif seed_of(key) % 3 == 0:
        chamber(c, shade(CLOTHS[seed_of(key) % len(CLOTHS)], 1.3))
        table_inset(c, key)
    else:
        table(c, CLOTHS[seed_of(key) % len(CLOTHS)])
    c.finish(path)


def table_inset(c, key):
    cloth = CLOTHS[(seed_of(key) // 7) % len(CLOTHS)]
    c.rect(-430, -320, 430, 330, cloth + (230,), outline=(200, 170, 110, 255), width=5, radius=10,
           shadow=(16, 130, (8, 12)))


def backgammon(c):
    c.rect(-295, -195, 295, 195, (110, 70, 40, 255), radius=10)
    c.rect(-285, -150, 285, 150, (40, 100, 60, 255))
    for j in range(12):
        x = -275 + 50 * j
        colour = (220, 200, 160, 255) if j % 2 else (150, 40, 35, 255)
        c.polygon([(x - 22, 150), (x + 22, 150), (x, 20)], colour)
        c.polygon([(x - 22, -150), (x + 22, -150), (x, -20)], (150, 40, 35, 255) if j % 2 else (220, 200, 160, 255))


def jetty_closeup(c):
    paint.planks(c, -300, -200, 300, 200, (130, 95, 60), 8, vertical=False, seed=9)
    c.rect(-300, -200, 300, -140, (50, 90, 140, 200))


# ---- objects with no picture in the emoji font ----

def big(w, h, k=3):
    im = Image.new("RGBA", (w * k, h * k), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im), k


def done(im, w, h):
    return im.resize((w, h), Image.LANCZOS)


def handle(w, h):
    """A brass door handle: a round rose with a lever."""
    im, d, k = big(w, h)
    W, H = w * k, h * k
    d.ellipse((W * 0.08, H * 0.28, W * 0.52, H * 0.72), fill=(90, 60, 20, 255))
    d.ellipse((W * 0.12, H * 0.32, W * 0.48, H * 0.68), fill=(210, 170, 70, 255))
    d.rounded_rectangle((W * 0.28, H * 0.40, W * 0.95, H * 0.60), H * 0.1, fill=(90, 60, 20, 255))
    d.rounded_rectangle((W * 0.30, H * 0.43, W * 0.93, H * 0.55), H * 0.06, fill=(235, 200, 100, 255))
    d.ellipse((W * 0.2, H * 0.36, W * 0.3, H * 0.46), fill=(255, 240, 190, 255))
    return done(im, w, h)


def gate_leaves(w, h):
    """The closed wooden gate: two leaves of boards with iron bands and a ring."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    for leaf in (0, 1):
        x0 = leaf * W / 2
        for b in range(5):
            bx = x0 + b * W / 10
            tone = 100 + (b * 17 % 30)
            d.rectangle((bx + 2, H * 0.05, bx + W / 10 - 2, H), fill=(tone, int(tone * 0.68), 40, 255),
                        outline=(50, 32, 18, 255), width=3)
        for z in (0.2, 0.75):
            d.rectangle((x0 + 6, H * z, x0 + W / 2 - 6, H * z + H * 0.05), fill=(60, 60, 65, 255))
    d.ellipse((W * 0.45, H * 0.45, W * 0.55, H * 0.52), outline=(40, 40, 45, 255), width=6)
    d.polygon([(0, H * 0.05), (W / 2, 0), (W, H * 0.05)], fill=(80, 55, 35, 255))
    return done(im, w, h)


def lamp_lit(w, h):
    """A lit lamp: its glass bright with a halo."""
    im, d, k = big(w, h)
    W, H = w * k, h * k
    halo = Image.new("RGBA", im.size, (255, 200, 90, 0))
    a = Image.new("L", im.size, 0)
    ImageDraw.Draw(a).ellipse((0, 0, W, H), fill=200)
    halo.putalpha(a.filter(ImageFilter.GaussianBlur(W / 8)))
    im.alpha_composite(halo)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((W * 0.3, H * 0.2, W * 0.7, H * 0.85), W * 0.08, fill=(60, 60, 70, 255))
    d.rounded_rectangle((W * 0.36, H * 0.28, W * 0.64, H * 0.78), W * 0.06, fill=(255, 230, 130, 255))
    d.ellipse((W * 0.42, H * 0.4, W * 0.58, H * 0.65), fill=(255, 255, 230, 255))
    return done(im, w, h)


def reeds(w, h):
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    rnd = random.Random(4)
    for i in range(14):
        x = rnd.uniform(0.05, 0.95) * W
        top = rnd.uniform(0.0, 0.35) * H
        d.line([(x, H), (x + rnd.uniform(-10, 10), top)], fill=(70, 110, 45, 255), width=4 * k)
        d.ellipse((x - 5 * k, top, x + 5 * k, top + 28 * k), fill=(110, 70, 40, 255))
    return done(im, w, h)


def pupil(w, h):
    im, d, k = big(w, h)
    W, H = w * k, h * k
    d.ellipse((0, 0, W - 1, H - 1), fill=(60, 120, 160, 255), outline=(20, 30, 40, 255), width=2 * k)
    d.ellipse((W * 0.3, H * 0.3, W * 0.7, H * 0.7), fill=(10, 10, 15, 255))
    d.ellipse((W * 0.35, H * 0.3, W * 0.5, H * 0.45), fill=(255, 255, 255, 220))
    return done(im, w, h)


def shard(w, h):
    im, d, k = big(w, h)
    W, H = w * k, h * k
    d.polygon([(W * 0.1, H * 0.2), (W * 0.9, H * 0.1), (W * 0.75, H * 0.9), (W * 0.3, H * 0.7)], fill=(235, 235, 245, 255),
              outline=(60, 80, 140, 255), width=2 * k)
    d.line([(W * 0.2, H * 0.35), (W * 0.8, H * 0.3)], fill=(70, 110, 200, 255), width=3 * k)
    return done(im, w, h)


def water_tile():
    """The lake's water: a tile of ripples that the water's texture mover slides."""
    size = 128
    im = Image.new("RGB", (size, size), (45, 85, 135))
    d = ImageDraw.Draw(im)
    rnd = random.Random(2)
    for _ in range(40):
        x, y = rnd.uniform(0, size), rnd.uniform(0, size)
        d.line([(x, y), (x + rnd.uniform(10, 30), y)], fill=(110, 160, 210), width=2)
    return im.filter(ImageFilter.GaussianBlur(1))


def board(w, h, fill):
    """A plate or panel behind puzzle pieces: a framed board with a light edge."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    r = min(W, H) * 0.06
    d.rounded_rectangle((0, 0, W - 1, H - 1), r, fill=shade(fill, 0.45) + (255,))
    d.rounded_rectangle((6 * k, 6 * k, W - 1 - 6 * k, H - 1 - 6 * k), r, fill=shade(fill, 0.8) + (255,))
    d.rounded_rectangle((6 * k, 6 * k, W - 1 - 6 * k, 6 * k + (H - 12 * k) * 0.3), r, fill=shade(fill, 0.92) + (255,))
    return done(im, w, h)
