"""What the pieces, homes and goals of the hall's third and fourth sets of puzzles show (concrete3_data.py and
concrete4_data.py): the arrow chain's arrows and the arrow wanted next, the cubes' colours and the colour each
column wants, the chip board's cells with the colour of each arm, the sockets of the parts, the picture the
two rings make. Each table is read by looks.SCENES; each picture takes its geometry and its rule's values
from the scene's module, so that what is drawn is what the scene's rule reads."""
import math

from PIL import Image, ImageDraw

import backs
import paint

INK = (40, 28, 18, 255)
GOLD = (236, 196, 84)


def _canvas(w, h, k=3):
    return backs.big(w, h, k)


def _arrow(d, cx, cy, size, glyph, fill, stroke):
    f = paint.font(paint.BOLD_FONT, int(size))
    d.text((cx, cy), glyph, font=f, fill=fill, anchor="mm", stroke_width=max(1, int(size / 12)), stroke_fill=stroke)


# ---- back 50: the arrow chain ----

def arrow_chip(w, h, glyph, lit):
    """A chip of the chain with its arrow: dark slate with a white arrow, or lit gold with a dark one."""
    size = min(w, h)
    fill = (236, 190, 70) if lit else (62, 70, 84)
    im = paint.piece(size, fill, "disc")
    d = ImageDraw.Draw(im)
    _arrow(d, size / 2, size / 2 + size * 0.02, size * 0.62, glyph, (60, 36, 10) if lit else (250, 248, 240),
           (255, 240, 190) if lit else (20, 20, 28))
    return im


def next_plaque(w, h):
    """The card above the marker: "Next" and the order of the arrows round the chain."""
    import concrete4_data as c
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), W * 0.1, fill=(226, 206, 160, 255), outline=(120, 84, 40, 255), width=3 * k)
    f = paint.font(paint.SERIF_FONT, int(H * 0.13))
    d.text((W / 2, H * 0.11), "Next", font=f, fill=INK, anchor="mm")
    order = " ".join(c.CODE_ARROWS_50)
    d.text((W / 2, H * 0.9), order, font=paint.font(paint.BOLD_FONT, int(H * 0.1)), fill=INK, anchor="mm")
    return backs.done(im, w, h)


def chain_looks():
    import concrete4_data as c
    import looks

    def code_of(name):
        return c.CHIP_CODES_50[looks.number(name) - 1]

    def chip(n, r, s, lit):
        glyph = c.CODE_ARROWS_50[code_of(n)]
        return looks.drawn("chain_chip_%d_%d" % (code_of(n), lit), r, lambda w, h: arrow_chip(w, h, glyph, lit))

    def marker(n, r, s):  # marker k shows the arrow of code k
        glyph = c.CODE_ARROWS_50[looks.number(n) - 1]
        return looks.drawn("chain_next_%d" % looks.number(n), r, lambda w, h: arrow_chip(w, h, glyph, True))

    # The small arrows round the last lit chip point at its dark neighbours: 01 right, 02 left, 03 down, 04 up.
    pointers = {1: "\u25B6", 2: "\u25C0", 3: "\u25BC", 4: "\u25B2"}

    def pointer(n, r, s):
        glyph = pointers[looks.number(n)]

        def draw(w, h):
            im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
            _arrow(ImageDraw.Draw(im), w / 2, h / 2, min(w, h) * 0.95, glyph, GOLD + (255,), (70, 40, 10))
            return im
        return looks.drawn("chain_pointer_%d" % looks.number(n), r, draw)

    return [(r"^S_Fishka_\d+$", lambda n, r, s: chip(n, r, s, 0)), (r"^S_Push_\d+$", lambda n, r, s: chip(n, r, s, 1)),
            (r"^S_Sel_\d+$", lambda n, r, s: looks.frame_look(r, (255, 236, 150), round_=True)),
            (r"^S_StrelkaUp_\d+$", marker), (r"^S_Strelka_0[1-4]$", pointer),
            (r"^S_NextPlaque$", lambda n, r, s: looks.drawn("chain_next_card", r, next_plaque))]


# ---- back 39: the cube blocks ----

def cube_face(w, h, value):
    """A cube of one of the three colours, with its colour's sign (so that the colours tell apart for every eye)."""
    import concrete3_data as c
    fill, glyph = c.CUBE_COLOURS_39[value]
    return paint.piece(min(w, h), fill, "square", glyph)


def column_goal(w, h):
    """The strip under the grid: under each of the six columns an empty frame of the colour its cubes must have,
    with the colour's sign."""
    import concrete3_data as c
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), H * 0.25, fill=(58, 44, 32, 255), outline=(150, 112, 60, 255), width=2 * k)
    x0, x1, _, _ = c.CUBE_STRIP_39
    for column in range(6):
        fill, glyph = c.CUBE_COLOURS_39[c.cube_target_39(column)]
        cx = (c.cube_slot_39(column)[0] - x0) / (x1 - x0) * W
        half = H * 0.38
        d.rounded_rectangle((cx - half, H / 2 - half, cx + half, H / 2 + half), half * 0.3, fill=paint.shade(fill, 0.55) + (255,),
                            outline=fill + (255,), width=3 * k)
        _arrow(d, cx, H / 2, half * 1.2, glyph, paint.shade(fill, 1.4) + (255,), (20, 14, 10))
    return backs.done(im, w, h)


def cube_looks():
    import looks

    def cube(n, r, s):
        value = (looks.number(n) - 1) % 3
        return looks.drawn("cube39_%d" % value, r, lambda w, h: cube_face(w, h, value))

    # The buttons turn their block a quarter to the left: each shows the turning arrow.
    def button(fill):
        return lambda n, r, s: looks.symbol_look(r, fill, "\u21BA")
    return [(r"^S_Kubik_\d+$", cube), (r"^S_Kusok_01$", lambda n, r, s: looks.drawn("cube39_goal", r, column_goal)),
            (r"^S_Knopka_\d+$", button((96, 74, 54))), (r"^S_SelKnopka_\d+$", button((200, 156, 70))),
            (r"^S_PushKnopka_\d+$", button((60, 44, 32)))]


# ---- back 38: the chip board ----

def board_cell(w, h, kind, colour):
    """A cell of the cross: the hub a round brass plate with a star, a gate a plain pale stone square, a home cell
    a square of its arm's colour with a dark round socket in it for a chip."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    m = 2 * k
    if kind == "hub":
        d.ellipse((m, m, W - m, H - m), fill=(150, 122, 70, 255), outline=(230, 200, 120, 255), width=3 * k)
        cx, cy, r = W / 2, H / 2, W * 0.36
        points = []
        for i in range(8):
            a = math.pi / 2 + i * math.pi / 4
            rr = r if i % 2 == 0 else r * 0.4
            points.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
        d.polygon(points, fill=(240, 220, 160, 255), outline=(90, 64, 30, 255))
    elif kind == "gate":
        d.rounded_rectangle((m, m, W - m, H - m), W * 0.12, fill=(150, 142, 128, 255), outline=(222, 212, 190, 255),
                            width=4 * k)
    else:  # the arm's colour in full, so that it shows in a wide band round the chip that sits there
        d.rounded_rectangle((m, m, W - m, H - m), W * 0.12, fill=colour + (255,),
                            outline=paint.shade(colour, 0.5) + (255,), width=3 * k)
        d.ellipse((W * 0.17, H * 0.17, W * 0.83, H * 0.83), fill=paint.shade(colour, 0.55) + (255,))
    return backs.done(im, w, h)


def chip_board_looks():
    import concrete3_data as c
    import looks

    def cell(n, r, s):
        index = c.CELL_ZONES_38.index(looks.number(n))
        kind = "hub" if index == 16 else "gate" if index % 4 == 0 else "home"
        colour = looks.COLOURS[c.CHIP_COLOURS_38[index // 4].lower()] if kind == "home" else (0, 0, 0)
        key = "cell38_%s_%s" % (kind, c.CHIP_COLOURS_38[index // 4] if kind == "home" else "")
        return looks.drawn(key, r, lambda w, h: board_cell(w, h, kind, colour))
    # A chip shows its colour alone: the chips of one colour are alike.
    return [(r"^S_Pole_\d+$", cell), (r"^S_Fis_[A-Za-z]+_\d+$", lambda n, r, s: looks.chip(r, looks.colour_word(n), None, "disc"))]


# ---- back 40: the parts and their sockets ----

PART_40 = (150, 160, 172)


def socket_face(w, h, label):
    """An empty socket in the mechanism: a dark hole with a brass rim and the number of the part it takes."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    m = 2 * k
    d.ellipse((m, m, W - m, H - m), fill=(150, 118, 60, 255))
    d.ellipse((m + 5 * k, m + 5 * k, W - m - 5 * k, H - m - 5 * k), fill=(30, 26, 24, 255))
    _arrow(d, W / 2, H / 2, H * 0.42, label, (200, 180, 130, 255), (10, 8, 6))
    return backs.done(im, w, h)


def seated_part(w, h, label):
    """A part seated in its socket: its steel face sunk in the socket's brass collar, held by four rivets, so that
    it reads apart from a loose or carried part (a plain steel chip, carried in its gold ring)."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    m = k
    d.ellipse((m, m, W - m, H - m), fill=(168, 132, 66, 255), outline=(90, 66, 30, 255), width=2 * k)
    inset = W * 0.16
    d.ellipse((inset, inset, W - inset, H - inset), fill=paint.shade(PART_40, 0.75) + (255,), outline=(40, 34, 30, 255),
              width=2 * k)
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        cx, cy, r = W / 2 + W * 0.42 * math.cos(a), H / 2 + H * 0.42 * math.sin(a), W * 0.035
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(236, 210, 140, 255))
    _arrow(d, W / 2, H / 2, H * 0.36, label, (245, 240, 225, 255), (20, 16, 12))
    return backs.done(im, w, h)


def part_looks():
    import looks

    def part(n, r, s):  # a loose part, on its place or carried
        return looks.chip(r, PART_40, looks.label_of(n), "round")

    def seated(n, r, s):
        label = looks.label_of(n)
        return looks.drawn("seated40_%s" % label, r, lambda w, h: seated_part(w, h, label))

    def socket(n, r, s):
        label = looks.label_of(n)
        return looks.drawn("socket40_%s" % label, r, lambda w, h: socket_face(w, h, label))
    # A seated part of the first row's four is fixed with a bolt under it.
    return [(r"^K_B_\d+$", part), (r"^K_F_\d+$", seated), (r"^S_Gnezdo_\d+$", socket),
            (r"^S_Kusok_0[1-4]$", lambda n, r, s: looks.thing("bolt", r))]


# ---- back 47: the clock face of the two rings ----

def place_colour_47(n, saturation):
    import colorsys
    r, g, b = colorsys.hsv_to_rgb(((n - 1) / 12.0) % 1.0, saturation, 0.92)
    return (int(r * 255), int(g * 255), int(b * 255))


def hour_token(w, h, hour, colour):
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=colour + (255,), outline=(40, 28, 18, 255), width=2 * k)
    m = W * 0.17
    d.ellipse((m, m, W - m, H - m), fill=(246, 238, 218, 255))
    f = paint.font(paint.SERIF_FONT, int(H * (0.42 if hour > 9 else 0.5)))
    d.text((W / 2, H / 2), str(hour), font=f, fill=INK, anchor="mm")
    return backs.done(im, w, h)


def clock_board(w, h):
    """The face the rings turn on: a round board with the grooves of the two rings and the twelve hour ticks
    round its rim, where the hours stand when the clock is whole."""
    import concrete3_data as c
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    u = W / (2 * 280.0)
    cx, cy = W / 2, H / 2
    d.ellipse((k, k, W - k, H - k), fill=(92, 66, 44, 255), outline=(170, 130, 70, 255), width=4 * k)
    for ring in ("Big", "Small"):
        radius, half, _ = c.RINGS_47[ring]
        for rr, fill in ((radius + half + 3, (56, 40, 28, 255)), (radius - half - 3, (92, 66, 44, 255))):
            d.ellipse((cx - rr * u, cy - rr * u, cx + rr * u, cy + rr * u), fill=fill)
    for hour in range(12):
        a = math.radians(90 - 30 * hour)
        r0, r1 = 274 * u, 262 * u
        d.line([(cx + r0 * math.cos(a), cy - r0 * math.sin(a)), (cx + r1 * math.cos(a), cy - r1 * math.sin(a))],
               fill=(236, 210, 150, 255), width=(4 if hour % 3 == 0 else 2) * k)
    return backs.done(im, w, h)


def clock_centre(w, h):
    """The fixed middle of the clock, inside the inner ring: a brass disc with its two hands."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=(150, 116, 60, 255), outline=(220, 184, 100, 255), width=3 * k)
    cx, cy = W / 2, H / 2
    for angle, length, width in ((math.radians(90 - 300), 0.55, 0.07), (math.radians(90 - 60), 0.8, 0.045)):
        d.line([(cx, cy), (cx + math.cos(angle) * W / 2 * length, cy - math.sin(angle) * H / 2 * length)], fill=INK,
               width=int(W * width))
    d.ellipse((cx - W * 0.05, cy - W * 0.05, cx + W * 0.05, cy + W * 0.05), fill=INK)
    return backs.done(im, w, h)


def parking_bay(w, h):
    """A bay of the groove that runs out from the face on either side: a dark channel between two rails."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rectangle((0, 0, W - 1, H - 1), fill=(40, 30, 24, 235))
    for y in (k, H - 5 * k):
        d.rectangle((0, y, W - 1, y + 4 * k), fill=(170, 130, 70, 255))
    return backs.done(im, w, h)


def clock_rings_looks():
    import concrete3_data as c
    import looks

    # An hour on a light face, in a thick rim of its place's colour: the inner token beside it has that colour.
    def outer(n, r, s):
        number = looks.number(n)
        return looks.drawn("clock47_hour_%02d" % number, r, lambda w, h: hour_token(w, h, c.hour_47(number),
                                                                                   place_colour_47(number, 0.8)))

    def inner(n, r, s):
        return looks.chip(r, place_colour_47(looks.number(n), 0.8), None, "disc", key="clock47")
    return [(r"^S_SegBig_\d+$", outer), (r"^S_SegSmall_\d+$", inner),
            (r"^S_Ciferblat$", lambda n, r, s: looks.drawn("clock47_face", r, clock_board)),
            (r"^A_PuhLetaet_01$", lambda n, r, s: looks.drawn("clock47_centre", r, clock_centre)),
            (r"^S_Stoyanka_\d$", lambda n, r, s: looks.drawn("clock47_bay", r, parking_bay))]


# ---- back 36: the floating pool ----

def pool_water(w, h):
    """The pool the items float on: water in a rim of stone, a few ripples on it."""
    im, d, k = _canvas(w, h, 2)
    W, H = w * k, h * k
    rim = 14 * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), 30 * k, fill=(120, 112, 100, 255), outline=(70, 64, 58, 255), width=3 * k)
    for i in range(40):
        t = i / 39.0
        colour = paint.mix((40, 110, 150), (20, 70, 110), t) + (255,)
        y0 = rim + (H - 2 * rim) * i / 40.0
        d.rectangle((rim, y0, W - rim, y0 + (H - 2 * rim) / 40.0 + 1), fill=colour)
    import random
    rnd = random.Random(36)
    for _ in range(60):
        x, y = rnd.uniform(rim * 2, W - rim * 2), rnd.uniform(rim * 2, H - rim * 2)
        length = rnd.uniform(20, 60) * k
        d.arc((x - length, y - length * 0.2, x + length, y + length * 0.2), 200, 340, fill=(150, 200, 225, 140), width=k)
    d.rounded_rectangle((rim, rim, W - rim, H - rim), 18 * k, outline=(60, 56, 50, 255), width=2 * k)
    return backs.done(im, w, h)


def chip_tray(w, h):
    """The dish the chips fly to, beside the pool."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=(120, 80, 44, 255), outline=(70, 44, 24, 255), width=3 * k)
    d.ellipse((W * 0.16, H * 0.16, W * 0.84, H * 0.84), fill=(84, 54, 30, 255))
    return backs.done(im, w, h)


def pool_chip(w, h):
    """A chip of the pool: a gold coin with a star, all alike, so that the taken ones make a heap of coins in
    the dish rather than a jumble of numbers."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=(226, 178, 60, 255), outline=(110, 70, 20, 255), width=2 * k)
    d.ellipse((W * 0.18, H * 0.18, W * 0.82, H * 0.82), outline=(250, 226, 140, 255), width=k)
    points = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = W * (0.26 if i % 2 == 0 else 0.11)
        points.append((W / 2 + rr * math.cos(a), H / 2 - rr * math.sin(a)))
    d.polygon(points, fill=(120, 76, 20, 255))
    return backs.done(im, w, h)


def pool_looks():
    import looks
    return [(r"^S_Bassein$", lambda n, r, s: looks.drawn("pool36_water", r, pool_water)),
            (r"^S_Fishka_\d+$", lambda n, r, s: looks.drawn("pool36_chip", r, pool_chip)),
            (r"^S_Lotok$", lambda n, r, s: looks.drawn("pool36_tray", r, chip_tray))]


# ---- back 38: the raking spot ----

def buried_key(w, h):
    """An old iron key lying on the slate under the items, along the six points the spot is tested at."""
    import concrete3_data as c
    x0, z0, x1, z1 = c.KEY_RECT_38
    (ax, az), (bx, bz) = c.KEY_LINE_38
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    sx, sz = W / float(x1 - x0), H / float(z1 - z0)
    at = lambda x, z: ((x - x0) * sx, (z1 - z) * sz)
    ux, uz = bx - ax, bz - az
    length = math.hypot(ux, uz)
    ux, uz = ux / length, uz / length
    nx, nz = -uz, ux
    along = lambda t, off=0.0: at(ax + ux * t + nx * off, az + uz * t + nz * off)
    iron, dark = (96, 84, 70, 255), (40, 34, 28, 255)
    # The bow: a ring at the start; the shaft; the bit at the end.
    cx, cz = ax - ux * 6, az - uz * 6
    r = 22
    p0, p1 = at(cx - r, cz + r), at(cx + r, cz - r)
    d.ellipse((p0[0], p0[1], p1[0], p1[1]), outline=dark, width=int(11 * sx))
    d.ellipse((p0[0], p0[1], p1[0], p1[1]), outline=iron, width=int(7 * sx))
    d.line([along(14), along(length)], fill=dark, width=int(12 * sx))
    d.line([along(14), along(length)], fill=iron, width=int(8 * sx))
    for t in (length - 26, length - 10):
        d.polygon([along(t - 6, 0), along(t + 6, 0), along(t + 6, -22), along(t - 6, -22)], fill=iron, outline=dark)
    return backs.done(im, w, h)


def raking_looks():
    import looks
    return [(r"^S_Spot$", lambda n, r, s: looks.board_look(r, (176, 186, 200), "panel")),  # a pale slate
            (r"^S_Klyuch$", lambda n, r, s: looks.drawn("rake38_key", r, buried_key))]


# ---- back 36: the ball maze ----

MAZE_ARROWS_36 = ["\u2191", "\u2192", "\u2193", "\u2190"]  # the buttons 1 to 4: up, right, down, left


def maze_looks():
    import looks

    def arrow(fill):
        return lambda n, r, s: looks.symbol_look(r, fill, MAZE_ARROWS_36[looks.number(n) - 1])

    def finish(w, h):
        im, d, k = _canvas(w, h)
        W, H = w * k, h * k
        for i, colour in enumerate(((236, 196, 84, 255), (60, 40, 20, 255), (236, 196, 84, 255), (60, 40, 20, 255))):
            m = W * 0.12 * i
            d.ellipse((m, m, W - m, H - m), fill=colour)
        return backs.done(im, w, h)

    def bolt(w, h):
        return paint.emoji("\u26A1", w, (60, 40, 0), height=h)
    return [(r"^S_Button(Fon|Def)_0[1-4]$", arrow((82, 70, 58))), (r"^S_ButtonSel_0[1-4]$", arrow((196, 158, 72))),
            (r"^S_ButtonDown_0[1-4]$", arrow((50, 42, 34))),
            (r"^S_Idikator1_0[1-4]$", arrow((50, 130, 60))),  # a move entered in its slot
            (r"^S_Idikator2_0[1-4]$", arrow((190, 50, 40))),  # the move that failed
            (r"^S_Molniya_\d+$", lambda n, r, s: looks.drawn("maze36_bolt", r, bolt)),
            (r"^S_OverlayZasvet$", lambda n, r, s: looks.glow_look(r, (220, 235, 255), overlay=True)),
            (r"^S_Finish$", lambda n, r, s: looks.drawn("maze36_finish", r, finish))]


# ---- back 55: the statue ----

STATUE_COLOURS_55 = [(196, 96, 60), (70, 110, 190), (60, 150, 90)]  # the three columns' stones


def statue_piece(w, h, column, number, home):
    """Piece `number` (1 the top) of column `column`: a capital, a shaft or a base in its column's stone, with its
    number. As a home (the place it belongs on) the same shape empty: a dark fill with a rim of the colour."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    fill = STATUE_COLOURS_55[column - 1]
    shapes = {1: [(0.22, 0.1), (0.78, 0.1), (0.92, 0.9), (0.08, 0.9)],  # the capital, wider below
              2: [(0.24, 0.06), (0.76, 0.06), (0.76, 0.94), (0.24, 0.94)],  # the shaft
              3: [(0.1, 0.12), (0.9, 0.12), (0.98, 0.92), (0.02, 0.92)]}  # the base
    points = [(x * W, y * H) for x, y in shapes[number]]
    if home:
        d.polygon(points, fill=paint.shade(fill, 0.35) + (200,), outline=fill + (255,), width=3 * k)
    else:
        d.polygon(points, fill=fill + (255,), outline=paint.shade(fill, 0.45) + (255,), width=3 * k)
        d.polygon(points[:2] + [(points[1][0], H * 0.35), (points[0][0], H * 0.35)], fill=paint.shade(fill, 1.25) + (255,))
    _arrow(d, W / 2, H * 0.55, H * 0.42, str(number), (255, 250, 235, 255) if not home else fill + (255,), (30, 20, 10))
    return backs.done(im, w, h)


def statue_done(w, h):
    """The mark of the solved statue: the three columns standing whole on their homes, every piece in its place,
    under the green ribbon of a won puzzle."""
    import concrete4_data as c
    x0, z0, x1, z1 = c.STATUE_DONE_55
    sx, sz = w / float(x1 - x0), h / float(z1 - z0)
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for column in range(1, 4):
        for number in range(1, 4):
            x, z = c.statue_place_55(column - 1, number - 1)
            pw, ph = int(round(80 * sx)), int(round(80 * sz))
            piece = statue_piece(pw, ph, column, number, False)
            im.alpha_composite(piece, (int(round((x - 40 - x0) * sx)), int(round((z1 - z - 40) * sz))))
    ribbon = paint.done_seal(int(240 * sx), int(32 * sz))
    im.alpha_composite(ribbon, (int((w - ribbon.width) / 2), int(2 * sz)))
    return im


def statue_looks():
    import looks

    def piece(n, r, s):
        column, number = int(n[len("S_KusokKol")]), looks.number(n)
        return looks.drawn("statue55_%d_%d" % (column, number), r, lambda w, h: statue_piece(w, h, column, number, False))

    def home(n, r, s):
        column, number = int(n[len("S_Mesto")]), looks.number(n)
        if column == 4:  # the post: a plain place
            return looks.chip(r, (176, 146, 86), None, "ring")
        return looks.drawn("statue55_home_%d_%d" % (column, number), r, lambda w, h: statue_piece(w, h, column, number, True))
    return [(r"^S_KusokKol\d_\d+$", piece), (r"^S_Mesto\d_\d$", home),
            (r"^S_Statue_done$", lambda n, r, s: looks.drawn("statue55_done", r, statue_done))]


# ---- the scenes without a puzzle: the table, the old furniture, the watching heads ----

def wooden_table(w, h):
    """A light oak table seen from the front: its top and four legs."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    wood, dark = (214, 168, 104, 255), (60, 36, 18, 255)
    for x in (0.08, 0.26, 0.7, 0.86):
        d.rectangle((W * x, H * 0.25, W * (x + 0.06), H * 0.98), fill=paint.shade(wood, 0.8), outline=dark, width=k)
    d.rectangle((W * 0.02, H * 0.12, W * 0.98, H * 0.3), fill=wood, outline=dark, width=2 * k)
    d.rectangle((W * 0.02, H * 0.04, W * 0.98, H * 0.14), fill=paint.shade(wood, 1.2), outline=dark, width=2 * k)
    return backs.done(im, w, h)


def old_cabinet(w, h):
    """An old chest of drawers with brass handles (no sparkle: sparkles mark what a click opens)."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    wood, dark = (120, 76, 44, 255), (56, 34, 18, 255)
    d.rectangle((W * 0.08, H * 0.9, W * 0.16, H), fill=dark)
    d.rectangle((W * 0.84, H * 0.9, W * 0.92, H), fill=dark)
    d.rectangle((W * 0.04, H * 0.1, W * 0.96, H * 0.92), fill=wood, outline=dark, width=2 * k)
    d.rectangle((0, H * 0.04, W, H * 0.12), fill=paint.shade(wood, 1.25), outline=dark, width=2 * k)
    for row in range(3):
        y0, y1 = H * (0.17 + 0.25 * row), H * (0.38 + 0.25 * row)
        d.rectangle((W * 0.1, y0, W * 0.9, y1), fill=paint.shade(wood, 1.1), outline=dark, width=k)
        for x in (0.3, 0.7):
            d.ellipse((W * x - 4 * k, (y0 + y1) / 2 - 4 * k, W * x + 4 * k, (y0 + y1) / 2 + 4 * k), fill=(220, 180, 80, 255))
    return backs.done(im, w, h)


def carved_head(w, h, eye):
    """A stone head in profile on a small plinth, facing right, round its eye's place (`eye`, a fraction of the
    picture from its left and top); the eye's white is a record of its own, drawn over the head."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    stone, dark = (186, 176, 160, 255), (80, 72, 62, 255)
    ex, ey = eye[0] * W, eye[1] * H
    # The skull and the face, drawn round the eye's place.
    d.ellipse((ex - W * 0.42, ey - H * 0.3, ex + W * 0.12, ey + H * 0.2), fill=stone, outline=dark, width=2 * k)
    d.polygon([(ex + W * 0.08, ey - H * 0.12), (ex + W * 0.2, ey + H * 0.1), (ex + W * 0.08, ey + H * 0.14),
               (ex + W * 0.1, ey + H * 0.24), (ex + W * 0.02, ey + H * 0.36), (ex - W * 0.2, ey + H * 0.36),
               (ex - W * 0.22, ey + H * 0.1)], fill=stone)
    d.rectangle((ex - W * 0.26, ey + H * 0.34, ex + W * 0.04, ey + H * 0.46), fill=paint.shade(stone, 0.8), outline=dark)
    d.rectangle((ex - W * 0.34, ey + H * 0.46, ex + W * 0.12, ey + H * 0.56), fill=paint.shade(stone, 0.7), outline=dark)
    d.arc((ex - W * 0.4, ey - H * 0.34, ex + W * 0.1, ey - H * 0.05), 190, 330, fill=dark, width=2 * k)  # the hair line
    import concrete4_data as c
    rx, ry = c.EYE_HALF_33[0] / float(c.HEAD_SIZE_33[0]) * W, c.EYE_HALF_33[1] / float(c.HEAD_SIZE_33[1]) * H
    d.arc((ex - rx * 1.3, ey - ry * 2.4, ex + rx * 1.3, ey - ry * 0.5), 200, 340, fill=dark, width=k)  # the brow
    return backs.done(im, w, h)


def eye_white(w, h):
    """The white of an eye, an almond filling its record, with a thin dark lid line."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=(250, 248, 240, 255), outline=(80, 72, 62, 255), width=k)
    return backs.done(im, w, h)


def plain_scene_looks():
    import concrete4_data as c
    import looks

    def head(n, r, s):
        pupil = c.HEADS_33[n]
        x0, z0, x1, z1 = r
        eye = ((pupil[0] - x0) / float(x1 - x0), (z1 - pupil[1]) / float(z1 - z0))
        return looks.drawn("head33_%s" % n.lower(), r, lambda w, h: carved_head(w, h, eye))
    return [(r"^S_Stol$", lambda n, r, s: looks.drawn("table10mg3", r, wooden_table)),
            (r"^S_Mebeliskra$", lambda n, r, s: looks.drawn("cabinet37", r, old_cabinet)),
            (r"^S_Golova_(Up|Down)$", head), (r"^S_Glaz_0[12]$", lambda n, r, s: looks.drawn("eye33", r, eye_white)),
            (r"Zrachok", lambda n, r, s: looks.drawn("pupil", r, backs.pupil))]


# ---- back 44: the disc swap ----

DISC_COUNT_44, DISC_RADIUS_44, DISC_HALF_44, BOARD_HALF_44 = 16, 200, 34, 250  # the ring, as concrete3_data lays it


def swap_disc(w, h, colour):
    """A disc of the swap: its colour alone, in a white rim with a dark edge and a glossy spot, the same every
    way round (the discs turn as they travel round the ring, so they carry no writing)."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=(30, 24, 20, 255))
    d.ellipse((3 * k, 3 * k, W - 3 * k, H - 3 * k), fill=(250, 246, 236, 255))
    d.ellipse((W * 0.16, H * 0.16, W * 0.84, H * 0.84), fill=colour + (255,))
    d.ellipse((W * 0.36, H * 0.36, W * 0.64, H * 0.64), fill=paint.shade(colour, 1.25) + (255,))
    return backs.done(im, w, h)


def swap_board(w, h):
    """The board under the ring: the colour wheel in sixteen steps, and on each step a round home in its colour,
    the place of the disc of that colour; a disc is home when it sits in the home of its own colour."""
    im = backs.board(w, h, (96, 78, 62)).convert("RGBA")
    d = ImageDraw.Draw(im)
    cx, cy = w / 2.0, h / 2.0
    u = w / (2.0 * BOARD_HALF_44)
    rad, band = DISC_RADIUS_44 * u, (DISC_HALF_44 + 14) * u
    step = 2 * math.pi / DISC_COUNT_44
    for n in range(DISC_COUNT_44):
        colour = backs.wheel_colour(n / float(DISC_COUNT_44))
        a0, a1 = (n - 0.5) * step, (n + 0.5) * step
        pts = [(cx + (rad - band) * math.cos(a0 + (a1 - a0) * t / 8.0), cy - (rad - band) * math.sin(a0 + (a1 - a0) * t / 8.0))
               for t in range(9)]
        pts += [(cx + (rad + band) * math.cos(a1 - (a1 - a0) * t / 8.0), cy - (rad + band) * math.sin(a1 - (a1 - a0) * t / 8.0))
                for t in range(9)]
        d.polygon(pts, fill=paint.shade(colour, 0.7) + (255,), outline=(40, 30, 24, 255))
        x, y, r = cx + rad * math.cos(n * step), cy - rad * math.sin(n * step), (DISC_HALF_44 + 6) * u
        d.ellipse((x - r, y - r, x + r, y + r), fill=colour + (255,), outline=(250, 246, 236, 255), width=max(2, int(3 * u)))
    return im
