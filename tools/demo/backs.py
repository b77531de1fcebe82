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
    c.rect(230, -200, 270, -140, shade(WOOD, 1.1) + (255,))  # where the jetty meets the shore
    # The way on: a signpost at the foot of the path, its board an arrow pointing up the path to the gate.
    c.rect(344, -150, 356, 4, shade(WOOD, 0.7) + (255,), outline=(40, 26, 14, 255), width=2)
    c.polygon([(292, 2), (404, 2), (440, 32), (404, 62), (292, 62)], (196, 146, 84, 255),
              outline=(60, 36, 16, 255), width=4)
    c.text(358, 32, "Gate", 26, fill=(70, 40, 16), stroke=(236, 214, 170))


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
    # The iron hook on the right wall that the gate can be tied back to.
    c.ellipse(306, -50, 326, -30, None, outline=(35, 35, 38, 255), width=4)
    c.rect(312, -34, 320, -22, (45, 45, 48, 255))
    for n, x in enumerate((-275, 0, 275)):
        c.rect(x - 8, 200, x + 8, 250, (50, 45, 40, 255))
        c.rect(x - 20, 250, x + 20, 300, (60, 60, 70, 255), outline=(30, 30, 30, 255), width=3, radius=6)
        c.rect(x - 12, 258, x + 12, 292, (40, 40, 50, 255), radius=4)
        # The lamp's number plate on its post, above the gate's roof (which reaches z 200).
        c.rect(x - 26, 206, x + 26, 234, (70, 50, 30, 255), radius=5)
        c.text(x, 220, "I" * (n + 1), 20)


def shed_place(c):
    """Inside the shed: board walls, shelves, a workbench, a window: the hidden objects lie about it."""
    c.fill([(0, (70, 52, 36)), (1, (40, 30, 22))])
    paint.planks(c, -512, -150, 512, 384, (150, 138, 118), 14, vertical=True, seed=21)  # old boards, greyed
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
    shed_clutter(c)


# The shed's clutter, painted into its back among the hidden objects: things of no use to the player, in the
# dusty tones of the boards they lie on (word, x, z, size in scene units). None is a word of the shed's list.
SHED_CLUTTER = [
    ("book", -390, 262, 46), ("bottle", -235, 270, 56), ("package", 10, 266, 62), ("basket", 170, 258, 48),
    ("yarn", -455, 88, 40), ("book_green", -330, 92, 50), ("teapot", 20, 88, 52), ("potion", 160, 84, 44),
    ("wrench", -265, 4, 40), ("screwdriver", -130, 0, 34), ("package", 160, 14, 60), ("paperclip", 30, -8, 22),
    ("wood", -330, -250, 96), ("rock", -140, -300, 50), ("basket", 130, -255, 84), ("package", 260, -210, 72),
    ("wood", -470, -330, 70), ("axe", 470, 70, 64), ("ladder", -500, 300, 90), ("sock", 440, -90, 40),
    ("glove", 330, 330, 40), ("wrench", 220, 190, 36), ("book_blue", -30, 330, 40), ("yarn", -160, 190, 34),
]


def shed_clutter(c):
    import looks  # the emoji of each word (looks.py imports this module)
    dust = (120, 104, 84)
    for word, x, z, size in SHED_CLUTTER:
        px = paint.pixels(size, 12, 160)
        sprite = paint.emoji(looks.EMOJI[word], px, outline=(60, 48, 36), shadow=True)
        r, g, b, a = sprite.split()
        muted = Image.blend(Image.merge("RGB", (r, g, b)), Image.new("RGB", sprite.size, dust), 0.45)
        sprite = Image.merge("RGBA", (*muted.split(), a))
        c.paste(sprite, x, z)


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
    # Puzzles of coloured pieces lie on grey or wooden cloths, never on one of their pieces' colours.
    "back_38_mg22": lambda c: table(c, (70, 75, 80)),
    "back_10_mg": lambda c: table(c, (110, 80, 50)),
    "back_30_mg20": lambda c: table(c, (70, 75, 80)),
    "back_32_mg21": lambda c: table(c, (70, 75, 80)),
}
CLOTHS = [(40, 100, 60), (120, 40, 45), (40, 70, 120), (90, 60, 110), (40, 100, 105), (130, 95, 50), (70, 75, 80)]


def candles_place(c):
    """The candles' chamber: twelve unlit candles under the flames' places, each with its turn in the lighting
    order engraved on its foot, so that the board shows the order the player must keep."""
    import concrete_data
    key = "back_23mg16"
    chamber(c, shade(CLOTHS[seed_of(key) % len(CLOTHS)], 1.3))
    table_inset(c, key)
    for number, (x, z) in enumerate(concrete_data.candle_points(), 1):
        c.rect(x - 11, z - 62, x + 11, z - 10, (236, 226, 200, 255), outline=(130, 110, 80, 255), width=2, radius=3,
               shadow=(6, 90, (3, 4)))
        c.line([(x, z - 10), (x, z - 2)], (40, 30, 20, 255), width=3)
        c.rect(x - 22, z - 96, x + 22, z - 64, (120, 90, 40, 255), outline=(230, 190, 110, 255), width=2, radius=6)
        c.text(x, z - 80, str(concrete_data.CANDLE_ORDER.index(number) + 1), 24)


PLACES["back_23mg16"] = candles_place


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
    paint.planks(c, -300, -200, 300, 200, (165, 118, 74), 8, vertical=False, seed=9)  # the jetty's brown boards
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


def gate_open(w, h):
    """The gate swung open toward the viewer, a leaf against each wall seen edgewise, the right leaf's ring
    tied to the hook on the wall (the rope is drawn on its own). Drawn over the place (-250, -340, 250, 240)."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k

    def at(x, z):  # a scene point of the place, in the picture's pixels
        return ((x + 250) / 500 * W, (240 - z) / 580 * H)

    for side in (-1, 1):
        hinge, edge = 150 * side, 240 * side
        # The leaf's boards, narrowing toward the hinge; its top and foot lean out toward the viewer.
        for b in range(5):
            x0, x1 = hinge + (edge - hinge) * b / 5, hinge + (edge - hinge) * (b + 1) / 5
            t0, t1 = b / 5, (b + 1) / 5
            tone = 100 + (b * 17 % 30)
            d.polygon([at(x0, 200 + 35 * t0), at(x1, 200 + 35 * t1), at(x1, -300 - 35 * t1), at(x0, -300 - 35 * t0)],
                      fill=(tone, int(tone * 0.68), 40, 255), outline=(50, 32, 18, 255))
        for z in (110, -170):  # the iron bands
            d.polygon([at(hinge, z + 12), at(edge, z + 12 + 20), at(edge, z - 12 + 20), at(hinge, z - 12)],
                      fill=(60, 60, 65, 255))
    ring = at(222, -42)
    r = 9 / 500 * W
    d.ellipse((ring[0] - r, ring[1] - r, ring[0] + r, ring[1] + r), outline=(40, 40, 45, 255), width=2 * k)
    return done(im, w, h)


def tied_rope(w, h):
    """The rope tying the gate back: from the leaf's ring on the left, sagging, to the hook on the right, a
    knot at each end."""
    im, d, k = big(w, h, 3)
    W, H = w * k, h * k
    pts = [(W * 0.16, H * 0.5)]
    for i in range(1, 20):
        t = i / 20
        pts.append((W * (0.16 + 0.68 * t), H * (0.5 + 0.28 * math.sin(math.pi * t))))
    pts.append((W * 0.88, H * 0.5))
    d.line(pts, fill=(95, 70, 40, 255), width=int(9 * k), joint="curve")
    d.line(pts, fill=(196, 160, 104, 255), width=int(6 * k), joint="curve")
    for x in (0.16, 0.88):
        d.ellipse((W * x - 8 * k, H * 0.5 - 9 * k, W * x + 8 * k, H * 0.5 + 9 * k), fill=(170, 134, 84, 255),
                  outline=(95, 70, 40, 255), width=k)
    return done(im, w, h)


def couch(w, h):
    """The tutorial's blue sofa, filling its picture: a high back, two cushions, round arms, short legs (no
    lamp beside it: the tutorial's arrow points at the sofa's back)."""
    im, d, k = big(w, h)
    W, H = w * k, h * k
    dark, blue, light = (30, 70, 140, 255), (50, 120, 210, 255), (110, 170, 240, 255)
    d.rounded_rectangle((W * 0.05, H * 0.05, W * 0.95, H * 0.62), W * 0.08, fill=blue, outline=dark, width=2 * k)
    for x0 in (0.14, 0.52):  # the back's two cushions
        d.rounded_rectangle((W * x0, H * 0.12, W * (x0 + 0.34), H * 0.55), W * 0.05, fill=light, outline=dark, width=k)
    d.rounded_rectangle((W * 0.1, H * 0.5, W * 0.9, H * 0.78), W * 0.05, fill=blue, outline=dark, width=2 * k)
    for x0 in (0.0, 0.82):  # the arms
        d.rounded_rectangle((W * x0, H * 0.32, W * (x0 + 0.18), H * 0.82), W * 0.07, fill=blue, outline=dark, width=2 * k)
    for x0 in (0.14, 0.8):  # the legs
        d.rectangle((W * x0, H * 0.82, W * (x0 + 0.06), H * 0.95), fill=(70, 45, 25, 255))
    return done(im, w, h)


def pinned_letter(w, h):
    """The letter pinned to the shed's wall once it is read: a sheet with lines of writing and a red pin."""
    im, d, k = big(w, h)
    W, H = w * k, h * k
    d.polygon([(W * 0.08, H * 0.1), (W * 0.92, H * 0.06), (W * 0.95, H * 0.94), (W * 0.05, H * 0.96)],
              fill=(238, 228, 200, 255), outline=(120, 100, 70, 255))
    for i in range(6):
        y = H * (0.26 + 0.11 * i)
        d.line([(W * 0.2, y), (W * (0.8 if i < 5 else 0.5), y - H * 0.01)], fill=(70, 70, 110, 255), width=max(1, k))
    d.ellipse((W * 0.43, H * 0.03, W * 0.57, H * 0.15), fill=(200, 40, 40, 255), outline=(90, 20, 20, 255))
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


def lock_closeup():
    """The gate's lock seen near, in the frame that opens once the lamps are lit: the boards of the gate, its
    iron hasp with the staple the padlock hangs on (the padlock, shut and then open, is drawn over it), the
    lamps' light falling on it from above."""
    c = Canvas(paint.BACK_SIZE, (1024, 768), seed=seed_of("lock_closeup"))
    c.fill([(0, (60, 44, 30)), (1, (30, 22, 16))])
    paint.planks(c, -512, -384, 512, 384, (105, 72, 44), 9, vertical=True, seed=23)
    for z in (200, -220):  # iron bands with their nails
        c.rect(-512, z - 26, 512, z + 26, (62, 60, 62, 255), shadow=(8, 120, (4, 8)))
        for x in range(-480, 512, 120):
            c.ellipse(x - 7, z - 7, x + 7, z + 7, (120, 116, 110, 255), outline=(30, 30, 30, 255))
    # The hasp's plate and the staple the padlock hangs on, right of the middle, where the frame's rules box
    # leaves them in view.
    c.rect(190, -70, 480, 70, (80, 78, 80, 255), outline=(30, 30, 32, 255), width=4, radius=16,
           shadow=(12, 140, (8, 12)))
    c.rect(295, -40, 375, 40, (40, 38, 40, 255), radius=10)
    for x in (-300, 0, 300):
        c.light(x, 384, 220, (255, 210, 120), 0.45)
    image = c.image.filter(ImageFilter.GaussianBlur(0.6))
    return paint.vignette(paint.overlay(image, paint.grain(paint.BACK_SIZE, c.seed, 4, 8, 2.0)), 0.45)


# ---- the kinds scene: a twilight garden whose cells show the kinds of moving things ----

def kinds_pictures():
    """The pictures of the kinds scene by their file names (each at the size its cell shows it): its back, the
    turning wheel's four frames, the leaves, the boat, the inn sign, the two ghosts, water, glow, the lantern's
    four frames, the bird's flip-book, dust."""
    out = {}
    c = Canvas(paint.BACK_SIZE, (1024, 768), seed=seed_of("kinds"))
    c.fill([(0, (28, 30, 64)), (0.55, (70, 60, 100)), (0.56, (34, 52, 40)), (1, (16, 26, 20))])
    rnd = random.Random(9)
    d = c.draw()
    for _ in range(90):
        x, y = rnd.uniform(0, c.w), rnd.uniform(0, c.h * 0.5)
        d.ellipse((x - 1, y - 1, x + 1, y + 1), fill=(230, 230, 255, rnd.randint(90, 220)))
    trees(c, [-470, -300, 330, 470], -40, (30, 60, 40), rnd)
    c.ellipse(-260, -330, 260, -200, (30, 50, 80, 255))  # a pond
    c.light(0, 300, 360, (200, 180, 255), 0.25)
    image = c.image.filter(ImageFilter.GaussianBlur(0.8))
    out["kinds_fon.jpg"] = paint.vignette(paint.overlay(image, paint.grain(paint.BACK_SIZE, c.seed, 4, 8, 2.0)), 0.4)
    cell = 136
    wheel = paint.emoji("\u2638", cell)  # a wheel turning in four frames
    for i in range(4):
        out["kinds_loop_%d.png" % (i + 1)] = wheel.rotate(-22.5 * i, Image.BICUBIC)
    out["kinds_leaf_a.png"] = paint.emoji("\U0001F341", 48)
    out["kinds_leaf_b.png"] = paint.emoji("\U0001F342", 48)
    out["kinds_boat.png"] = paint.emoji("\u26F5", 96)
    out["kinds_sign.png"] = paint.plaque(112, 80, "Inn")
    ghost = paint.emoji("\U0001F47B", 112)
    out["kinds_ghost_a.png"] = ghost
    out["kinds_ghost_b.png"] = Image.merge("RGBA", (ghost.getchannel("G"), ghost.getchannel("B"), ghost.getchannel("R"),
                                                    ghost.getchannel("A")))
    out["kinds_water.png"] = water_tile()
    out["kinds_glow.png"] = paint.glow(128, (255, 230, 150))
    for i, level in enumerate((1.0, 0.75, 0.5, 0.75)):  # a lantern flickering in four frames
        lamp = paint.emoji("\U0001F3EE", cell)
        lit = paint.glow(cell, (255, 200, 90))
        lit.putalpha(lit.getchannel("A").point(lambda v, k=level: int(v * k)))
        lit.alpha_composite(lamp)
        out["kinds_frame_%02d.png" % (i + 1)] = lit
    bird = paint.emoji("\U0001F426", cell)  # a bird's flip-book: it rises and dips
    for i, angle in ((1, 0), (2, 15), (3, -15), (5, 30)):
        out["kinds_flip_%02d.png" % i] = bird.rotate(angle, Image.BICUBIC)
    out["kinds_bolt.png"] = paint.emoji("\u26A1", 96)
    out["kinds_dust.png"] = paint.glow(32, (255, 250, 220))
    out["kinds_spot.png"] = paint.ring_frame(96, (200, 220, 255), 0.05)
    return out


def clock_face(w, h):
    """The clock of the tutorial's puzzle: a round dial with its twelve hours."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    d.ellipse((0, 0, W - 1, H - 1), fill=(70, 48, 26, 255))
    d.ellipse((W * 0.04, H * 0.04, W * 0.96, H * 0.96), fill=(238, 228, 200, 255), outline=(150, 110, 50, 255),
              width=3 * k)
    f = paint.font(paint.SERIF_FONT, int(min(W, H) * 0.09))
    for hour in range(1, 13):
        a = math.radians(90 - 30 * hour)
        x, y = W / 2 + math.cos(a) * W * 0.39, H / 2 - math.sin(a) * H * 0.39
        d.text((x, y), str(hour), font=f, fill=(50, 34, 20, 255), anchor="mm")
    d.ellipse((W * 0.46, H * 0.46, W * 0.54, H * 0.54), fill=(60, 40, 20, 255))
    return done(im, w, h)


def bobber(size):
    """A fishing float: red above, white below, with a dark rim."""
    im, d, k = big(size, size, 3)
    S = size * k
    d.ellipse((S * 0.2, S * 0.2, S * 0.8, S * 0.8), fill=(245, 245, 240, 255), outline=(40, 30, 30, 255), width=2 * k)
    d.pieslice((S * 0.2, S * 0.2, S * 0.8, S * 0.8), 180, 360, fill=(210, 40, 40, 255), outline=(40, 30, 30, 255),
               width=2 * k)
    d.line([(S * 0.5, S * 0.02), (S * 0.5, S * 0.2)], fill=(40, 30, 30, 255), width=2 * k)
    return done(im, size, size)


def jetty(w, h):
    """The lake's jetty, over the water: boards on posts, lit along their upper edges."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    post = (60, 40, 24, 255)
    for x in (0.08, 0.5, 0.92):
        d.rectangle((W * x - W * 0.025, H * 0.55, W * x + W * 0.025, H), fill=post)
    boards = 7
    rnd = random.Random(11)
    for b in range(boards):
        x0, x1 = W * 0.02 + b * W * 0.96 / boards, W * 0.02 + (b + 1) * W * 0.96 / boards
        tone = int(150 + 30 * rnd.random())
        d.rectangle((x0 + 2, H * 0.1, x1 - 2, H * 0.72), fill=(tone, int(tone * 0.72), int(tone * 0.45), 255),
                    outline=(60, 40, 22, 255), width=2 * k)
        d.line([(x0 + 4, H * 0.12), (x1 - 4, H * 0.12)], fill=(230, 200, 150, 255), width=2 * k)
    d.rectangle((0, H * 0.66, W, H * 0.74), fill=(70, 46, 26, 255))  # the beam under the boards
    return done(im, w, h)


def rowboat(w, h):
    """The lake's rowing boat, moored: a red-brown hull with a pale gunwale, its oars shipped."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    d.line([(W * 0.15, H * 0.18), (W * 0.8, H * 0.55)], fill=(200, 170, 110, 255), width=int(H * 0.07))  # an oar
    d.polygon([(W * 0.02, H * 0.42), (W * 0.98, H * 0.42), (W * 0.84, H * 0.92), (W * 0.16, H * 0.92)],
              fill=(150, 52, 34, 255), outline=(50, 20, 12, 255))
    d.rectangle((W * 0.02, H * 0.38, W * 0.98, H * 0.5), fill=(235, 215, 170, 255), outline=(60, 40, 20, 255),
                width=k)
    d.line([(W * 0.2, H * 0.68), (W * 0.8, H * 0.68)], fill=(110, 36, 24, 255), width=int(H * 0.04))
    return done(im, w, h)


def ghost_green(w, h):
    """The attic's ghost in its other colour, the one it turns into."""
    g = paint.emoji("\U0001F47B", w, height=h)
    r, gr, b, a = g.split()
    return Image.merge("RGBA", (gr.point(lambda v: int(v * 0.6)), gr, b.point(lambda v: int(v * 0.8)), a))


def chest(w, h):
    """A wooden chest with iron bands and a lock plate."""
    im, d, k = big(w, h, 2)
    W, H = w * k, h * k
    d.rounded_rectangle((W * 0.04, H * 0.28, W * 0.96, H * 0.96), W * 0.04, fill=(120, 70, 30, 255), outline=(50, 28, 12, 255),
                        width=2 * k)
    d.rounded_rectangle((W * 0.04, H * 0.04, W * 0.96, H * 0.4), W * 0.1, fill=(140, 84, 38, 255), outline=(50, 28, 12, 255),
                        width=2 * k)
    for x in (0.2, 0.8):
        d.rectangle((W * (x - 0.04), H * 0.04, W * (x + 0.04), H * 0.96), fill=(70, 70, 76, 255))
    d.rectangle((W * 0.44, H * 0.32, W * 0.56, H * 0.56), fill=(220, 180, 80, 255), outline=(60, 40, 10, 255), width=k)
    return done(im, w, h)


def box_open(w, h):
    """The puzzle box opened: its lid up and a glow from inside."""
    im = paint.glow(w, (255, 220, 140), aspect=w / h)
    box = paint.emoji("\U0001F4E6", w, height=h)
    im.alpha_composite(box)
    return im


def jigsaw_landscape(n, w=700, h=400):
    """Picture n (1..4) of the gallery's jigsaw, a countryside in colours of its own: clouds and birds in the
    sky, far and near hills, a cottage, trees, a path and flowers, so that every piece of a 7 x 4 cut shows
    something of its own place."""
    rng = random.Random(n)
    sky = [(90, 150, 220), (230, 140, 80), (40, 40, 90), (150, 200, 160)][n - 1]
    far = [(120, 170, 140), (190, 120, 80), (90, 80, 150), (170, 190, 130)][n - 1]
    hill = [(60, 140, 60), (150, 90, 40), (70, 70, 140), (200, 170, 90)][n - 1]
    im = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(im)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=shade(sky, 1.25 - 0.5 * y / h) + (255,))
    sun = (80 + 150 * n, 70)
    d.ellipse((sun[0] - 34, sun[1] - 34, sun[0] + 34, sun[1] + 34), fill=(255, 230, 90, 255), outline=(240, 170, 40, 255),
              width=3)
    for c in range(14):  # a cloud or a flight of birds in each column of the first two rows
        x, y = 100 * (c % 7) + rng.randint(25, 75), 50 + 100 * (c // 7) + rng.randint(-12, 12)
        for k in range(4):
            r = rng.randint(14, 24)
            cx, cy = x + 18 * k - 27, y + rng.randint(-6, 6)
            d.ellipse((cx - r, cy - r * 0.7, cx + r, cy + r * 0.7), fill=(250, 250, 255, 235))
        if (c + n) % 3 == 0:  # and birds over some of them
            x, y = x + rng.randint(-20, 20), y - 30
            for k in range(3):
                bx, by = x + 16 * k - 16, y + 8 * (k % 2)
                d.line([(bx - 7, by - 4), (bx, by), (bx + 7, by - 4)], fill=(40, 40, 50, 255), width=2)
    ridge = [(x, 200 + 26 * math.sin(x / 47.0 + n) + 12 * math.sin(x / 13.0)) for x in range(0, w + 10, 10)]
    d.polygon(ridge + [(w, h), (0, h)], fill=far + (255,))
    near = [(x, 270 + 20 * math.sin(x / 61.0 + 2 * n) + 6 * math.sin(x / 9.0)) for x in range(0, w + 10, 10)]
    d.polygon(near + [(w, h), (0, h)], fill=hill + (255,))
    dusk = Image.new("RGBA", (w, h), (0, 0, 0, 0))  # the near hill darkens towards the front
    for y in range(270, h):
        ImageDraw.Draw(dusk).line([(0, y), (w, y)], fill=(0, 0, 0, int(60 * (y - 270) / (h - 270))))
    im.alpha_composite(dusk)
    d.polygon([(330, h), (370, h), (355, 290), (345, 290)], fill=(205, 180, 130, 255))  # a path to the cottage
    cx = 300 + 40 * n
    d.rectangle((cx, 230, cx + 70, 285), fill=(235, 220, 190, 255), outline=(60, 40, 30, 255), width=2)
    d.polygon([(cx - 10, 232), (cx + 35, 195), (cx + 80, 232)], fill=(180, 50, 40, 255), outline=(60, 30, 20, 255))
    d.rectangle((cx + 28, 255, cx + 42, 285), fill=(110, 70, 40, 255))
    d.rectangle((cx + 8, 244, cx + 22, 256), fill=(120, 170, 220, 255))
    for k in range(9):  # trees along the hills, one or two a column
        tx = 40 + 78 * k + rng.randint(-10, 10)
        if abs(tx - cx - 35) < 60:
            continue
        ty = 250 + rng.randint(-10, 25)
        d.rectangle((tx - 3, ty, tx + 3, ty + 26), fill=(90, 60, 30, 255))
        d.ellipse((tx - 18, ty - 34, tx + 18, ty + 6), fill=shade(hill, 0.7) + (255,), outline=shade(hill, 0.45) + (255,))
    for k in range(60):  # flowers in the front row
        fx, fy = rng.randint(0, w), rng.randint(310, h - 4)
        colour = rng.choice([(240, 80, 90), (250, 220, 80), (250, 250, 250), (190, 110, 220)])
        d.ellipse((fx - 3, fy - 3, fx + 3, fy + 3), fill=colour + (255,))
    return im.convert("RGB")


def gear_table(w, h):
    """The gears' tray: a board with a brass-rimmed socket for each of its eight gears, 120 units apart on a
    tray 920 units wide."""
    im = board(w, h, (120, 126, 140))
    d = ImageDraw.Draw(im)
    rx, ry = w * 30 / 920, h * 30 / 100  # the picture is stretched over the tray: a socket of 30 units each way
    for k in range(8):
        x, y = w * (40 + 120 * k) / 920, h / 2
        d.ellipse((x - rx, y - ry, x + rx, y + ry), fill=(52, 50, 56, 255), outline=(214, 178, 96, 255),
                  width=max(2, int(rx * 0.22)))
    return im


def snake_outline(w, h, grid, letters, colours):
    """The colour mosaic's picture before a piece is laid: per cell of `grid` (rows of letters, "." for none) a
    dark socket rimmed in the colour its part is due (`colours` by the part's letter in `letters`), a faint wash
    of that colour inside, and the snake's silhouette drawn round the whole; a "*" is its eye."""
    rows, cols = len(grid), len(grid[0])
    cw, ch = w / cols, h / rows
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)

    def part(r, c):
        return grid[r][c] if 0 <= r < rows and 0 <= c < cols else "."

    line = max(2, int(cw * 0.09))
    for r in range(rows):  # the silhouette: a dark band along every edge between the snake and the ground
        for c in range(cols):
            if part(r, c) == ".":
                continue
            x0, y0 = c * cw, r * ch
            for dr, dc, edge in ((-1, 0, (x0, y0, x0 + cw, y0)), (1, 0, (x0, y0 + ch, x0 + cw, y0 + ch)),
                                 (0, -1, (x0, y0, x0, y0 + ch)), (0, 1, (x0 + cw, y0, x0 + cw, y0 + ch))):
                if part(r + dr, c + dc) == ".":
                    d.line(edge, fill=(30, 24, 20, 230), width=line * 2)
    for r in range(rows):
        for c in range(cols):
            letter = part(r, c)
            if letter not in letters:
                continue
            colour = colours[letters.index(letter)]
            x0, y0 = c * cw, r * ch
            d.rectangle((x0, y0, x0 + cw, y0 + ch), fill=shade(colour, 0.22) + (255,))
            inset = cw * 0.08
            d.rounded_rectangle((x0 + inset, y0 + inset, x0 + cw - inset, y0 + ch - inset), radius=cw * 0.18,
                                fill=shade(colour, 0.36) + (255,), outline=colour + (255,), width=line)
    for r in range(rows):
        for c in range(cols):
            if part(r, c) == "*":
                x0, y0 = c * cw, r * ch
                d.rectangle((x0, y0, x0 + cw, y0 + ch), fill=(30, 24, 20, 255))
                d.ellipse((x0 + cw * 0.12, y0 + ch * 0.12, x0 + cw * 0.88, y0 + ch * 0.88), fill=(245, 240, 220, 255))
                d.ellipse((x0 + cw * 0.3, y0 + ch * 0.25, x0 + cw * 0.6, y0 + ch * 0.75), fill=(20, 16, 12, 255))
    for r in range(rows):  # a light seam where one part meets another, so each part reads as one shape
        for c in range(cols):
            letter = part(r, c)
            if letter not in letters:
                continue
            x0, y0 = c * cw, r * ch
            for dr, dc, edge in ((1, 0, (x0, y0 + ch, x0 + cw, y0 + ch)), (0, 1, (x0 + cw, y0, x0 + cw, y0 + ch))):
                other = part(r + dr, c + dc)
                if other in letters and other != letter:
                    d.line(edge, fill=(250, 240, 220, 255), width=line)
    return im


def crank(w, h):
    """A crank handle seen from the front: its hub on the left, the arm to the right, a wooden grip at its end."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    r = h / 2
    d.rounded_rectangle((r * 0.4, r * 0.6, w - r * 1.2, h - r * 0.6), radius=r * 0.3, fill=(120, 110, 105, 255),
                        outline=(50, 40, 36, 255), width=max(1, int(h * 0.06)))
    d.ellipse((0, 0, h, h), fill=(150, 140, 130, 255), outline=(50, 40, 36, 255), width=max(1, int(h * 0.08)))
    d.ellipse((w - h * 1.2, h * 0.05, w - h * 0.05, h * 0.95), fill=(190, 60, 40, 255), outline=(70, 24, 16, 255),
              width=max(1, int(h * 0.08)))
    return im


def _note_paper(w, h):
    """A slip of old paper, a little torn at its ends."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    m = max(2, h // 14)
    d.rounded_rectangle((m, m, w - m, h - m), radius=m * 2, fill=(232, 218, 180, 255), outline=(150, 120, 80, 255),
                        width=max(1, m // 2))
    return im, d


def code_note(w, h, glyphs, inks=None):
    """A note that gives a code: its symbols in a row, read left to right, small arrows between them; `inks`
    colours them one by one (dark ink when not given)."""
    im, d = _note_paper(w, h)
    step = w / (len(glyphs) + 0.4)
    size = int(min(step * 0.7, h * 0.62))
    for i, g in enumerate(glyphs):
        x = step * (i + 0.7)
        ink = tuple(inks[i]) if inks else (70, 40, 20)
        d.text((x, h / 2), g, font=paint.font(paint.BOLD_FONT, size), fill=ink + (255,), anchor="mm",
               stroke_width=max(1, size // 14) if inks else 0, stroke_fill=(60, 40, 24, 255))
        if i + 1 < len(glyphs):
            d.text((x + step / 2, h / 2), "\u203A", font=paint.font(paint.BOLD_FONT, size // 2), fill=(140, 100, 60, 255),
                   anchor="mm")
    return im


def brick_note(w, h, columns, rows, pushed):
    """A note with a sketch of the wall: the bricks to push in (numbered row by row from 1) drawn dark and
    crossed, the others light."""
    im, d = _note_paper(w, h)
    mx, my = w * 0.1, h * 0.14
    bw, bh = (w - 2 * mx) / columns, (h - 2 * my) / rows
    line = max(1, int(h * 0.03))
    for k in range(columns * rows):
        x0, y0 = mx + bw * (k % columns), my + bh * (k // columns)
        box = (x0 + line, y0 + line, x0 + bw - line, y0 + bh - line)
        if k + 1 in pushed:
            d.rectangle(box, fill=(90, 56, 36, 255), outline=(60, 30, 16, 255), width=line)
            d.line((box[0] + line * 2, box[1] + line * 2, box[2] - line * 2, box[3] - line * 2), fill=(232, 218, 180, 255), width=line * 2)
            d.line((box[0] + line * 2, box[3] - line * 2, box[2] - line * 2, box[1] + line * 2), fill=(232, 218, 180, 255), width=line * 2)
        else:
            d.rectangle(box, fill=(222, 200, 160, 255), outline=(110, 80, 50, 255), width=line)
    return im


def snake_tiles(size, colour):
    """A snake coiled over a square of three by three chips: from its tail at the top left along the top row,
    back along the middle one and out along the bottom to its head at the bottom right, on a pale ground. It
    grows from a thin tail to a thick neck, so that no two chips show the same part. Cut into nine, each chip
    shows its part; the snake is whole only with every chip on its place."""
    k = 3
    big = size * k
    im = Image.new("RGBA", (big, big), (236, 226, 196, 255))
    d = ImageDraw.Draw(im)
    t = big / 6
    path = [(t * 0.6, t), (t * 5, t), (t * 5, t * 3), (t, t * 3), (t, t * 5), (t * 4.8, t * 5)]
    # Points along the path every few pixels, each with its share of the whole length.
    points = []
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 4))
        points += [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n)]
    points.append(path[-1])
    last = len(points) - 1

    def half(i, grow=1.0):
        return big * (0.025 + 0.05 * i / last) * grow
    for grow, fill in ((1.25, shade(colour, 0.45)), (1.0, colour)):
        for i, (x, y) in enumerate(points):
            r = half(i, grow)
            d.ellipse((x - r, y - r, x + r, y + r), fill=fill + (255,))
    for i, (x, y) in enumerate(points[4:-8], 4):  # a light stripe along the back, as it grows
        r = half(i, 0.22)
        d.ellipse((x - r, y - r, x + r, y + r), fill=shade(colour, 1.4) + (255,))
    hx, hy = path[-1]  # the head, its eye and its tongue
    r = big * 0.1
    d.ellipse((hx - r, hy - r * 0.8, hx + r, hy + r * 0.8), fill=colour + (255,), outline=shade(colour, 0.45) + (255,),
              width=int(big * 0.015))
    d.ellipse((hx, hy - r * 0.5, hx + r * 0.4, hy - r * 0.1), fill=(250, 250, 240, 255))
    d.ellipse((hx + r * 0.12, hy - r * 0.42, hx + r * 0.3, hy - r * 0.18), fill=(20, 16, 12, 255))
    d.line(((hx + r, hy), (hx + r * 1.5, hy), (hx + r * 1.7, hy - r * 0.2)), fill=(200, 30, 40, 255), width=int(big * 0.012))
    d.line(((hx + r * 1.5, hy), (hx + r * 1.7, hy + r * 0.2)), fill=(200, 30, 40, 255), width=int(big * 0.012))
    return im.resize((size, size), Image.LANCZOS)


def rope_with_knot(w, h, colour):
    """A hanging rope, twisted, ending in a knot of its colour at the bottom."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    rw = w * 0.4
    x0 = (w - rw) / 2
    d.rectangle((x0, 0, x0 + rw, h - w * 0.8), fill=(190, 150, 90, 255), outline=(110, 80, 40, 255), width=max(1, int(w * 0.06)))
    for y in range(0, int(h - w), max(3, int(w * 0.35))):  # the twist
        d.line((x0, y, x0 + rw, y + w * 0.25), fill=(130, 96, 50, 255), width=max(1, int(w * 0.06)))
    d.ellipse((w * 0.05, h - w * 0.95, w * 0.95, h - w * 0.05), fill=colour + (255,), outline=shade(colour, 0.45) + (255,),
              width=max(1, int(w * 0.08)))
    return im


def wheel_colour(turn):
    """The colour of the colour wheel a fraction `turn` of the way round, counter-clockwise from the right."""
    import colorsys
    r, g, b = colorsys.hsv_to_rgb(turn % 1.0, 0.72, 0.92)
    return (int(r * 255), int(g * 255), int(b * 255))


def wheel_board(w, h, radius_part):
    """A board with the colour wheel's band round its centre at `radius_part` of its half width: each disc of
    the ring, on its own place, matches the band beside it."""
    im = board(w, h, (96, 78, 62)).convert("RGBA")
    d = ImageDraw.Draw(im)
    cx, cy = w / 2, h / 2
    rad = radius_part * w / 2
    band = w * 0.09
    steps = 180
    for i in range(steps):
        a0, a1 = 2 * math.pi * i / steps, 2 * math.pi * (i + 1.2) / steps
        pts = [(cx + (rad + s * band) * math.cos(a), cy - (rad + s * band) * math.sin(a)) for s, a in
               ((-1, a0), (-1, a1), (1, a1), (1, a0))]
        d.polygon(pts, fill=wheel_colour(i / steps) + (255,))
    return im
