"""Pictures of the second set of concrete scenes that neither the emoji font nor the shared pieces give: the
slats' grooves and home places, the bones and their numbered homes, the taps and the reset button of the
tanks, the levers and the jets' nozzles, the clock's hands turning about one end, the spear dials and the
spears, the snake ring's curved snake, its place numbers and its card of rules, the beam the ropes hang from,
the colour the mosaic's pointer holds. Each is drawn at `w` x `h` pixels for the
rectangle the scene gives it (about a pixel a scene unit), drawn large and brought down."""
import math

from PIL import Image

import backs
import paint
from paint import shade

INK = (40, 28, 18, 255)
GOLD = (236, 196, 84)
BRASS = (176, 146, 86)

# A picture drawn k times larger, then brought down to its size (the backs' own pair).
_canvas, _done = backs.big, backs.done


def _font(size):
    return paint.font(paint.BOLD_FONT, max(6, int(size)))


# ---- the slats: a groove each, and the slat's home in it ----

def slat_groove(w, h):
    """The groove a slat slides in: a dark channel with a lighter lower lip."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), H * 0.4, fill=(40, 22, 22, 200), outline=(150, 90, 80, 255), width=k)
    d.line([(H * 0.4, H * 0.8), (W - H * 0.4, H * 0.8)], fill=(120, 70, 64, 200), width=k)
    return _done(im, w, h)


def slat_home(w, h, number):
    """A slat's home in its groove: a gold outline of the slat with its number, which the slat covers once
    it lies there."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    lw = max(2 * k, int(H * 0.14))
    d.rounded_rectangle((lw / 2, lw / 2, W - lw / 2, H - lw / 2), H * 0.3, fill=GOLD + (60,), outline=GOLD + (255,),
                        width=lw)
    d.text((W / 2, H / 2), str(number), font=_font(H * 0.62), fill=GOLD + (255,), anchor="mm",
           stroke_width=k, stroke_fill=(60, 40, 20, 255))
    return _done(im, w, h)


# ---- the bones: each with its number, on a numbered home ----

def bone(w, h, number):
    """A bone lying flat, its number on its shaft."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    fill, rim = (238, 228, 204, 255), (120, 104, 80, 255)
    r = H * 0.27
    lw = max(k, int(H * 0.05))
    for cx in (r * 1.05, W - r * 1.05):  # the knobs at either end
        for cy in (H / 2 - r * 0.8, H / 2 + r * 0.8):
            d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill, outline=rim, width=lw)
    d.rectangle((r, H / 2 - H * 0.22, W - r, H / 2 + H * 0.22), fill=fill)
    d.line([(r * 1.6, H / 2 - H * 0.22), (W - r * 1.6, H / 2 - H * 0.22)], fill=rim, width=lw)
    d.line([(r * 1.6, H / 2 + H * 0.22), (W - r * 1.6, H / 2 + H * 0.22)], fill=rim, width=lw)
    d.text((W / 2, H / 2), str(number), font=_font(H * 0.42), fill=(70, 50, 30, 255), anchor="mm")
    return _done(im, w, h)


def bone_home(w, h, number):
    """A bone's home: a dark hollow of a bone's size with a brass plate below it that carries its number, in
    sight while another bone lies in the hollow."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    hollow = H * 0.62
    d.rounded_rectangle((0, 0, W - 1, hollow), hollow * 0.45, fill=(30, 14, 14, 150), outline=(90, 50, 44, 255),
                        width=k)
    plate = (W * 0.36, hollow + H * 0.04, W * 0.64, H - 1)
    d.rounded_rectangle(plate, (plate[3] - plate[1]) * 0.3, fill=BRASS + (255,), outline=(90, 70, 36, 255), width=k)
    d.text(((plate[0] + plate[2]) / 2, (plate[1] + plate[3]) / 2), str(number), font=_font((plate[3] - plate[1]) * 0.8),
           fill=(50, 34, 16, 255), anchor="mm")
    return _done(im, w, h)


# ---- the water tanks: a tap over each tank, shut or pouring ----

def tap(w, h, open_):
    """A tap over a tank: a pipe from above ending in a spout that points down, and its valve wheel, red and
    across while shut, green and turned upright while it pours."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    pipe, rim = (150, 150, 160, 255), (70, 70, 80, 255)
    d.rectangle((W * 0.4, 0, W * 0.6, H * 0.55), fill=pipe, outline=rim, width=k)  # down from above
    d.rounded_rectangle((W * 0.3, H * 0.5, W * 0.7, H * 0.9), W * 0.06, fill=pipe, outline=rim, width=k)  # the spout
    wheel = (60, 170, 70) if open_ else (200, 50, 40)
    r = W * 0.26
    cx, cy = W / 2, H * 0.3
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=wheel + (255,), outline=shade(wheel, 0.5) + (255,), width=2 * k)
    bar = [(cx, cy - r * 1.25), (cx, cy + r * 1.25)] if open_ else [(cx - r * 1.25, cy), (cx + r * 1.25, cy)]
    d.line(bar, fill=shade(wheel, 0.45) + (255,), width=int(W * 0.09))
    if open_:  # the first of the water at the spout
        d.ellipse((W * 0.4, H * 0.84, W * 0.6, H * 0.99), fill=(90, 160, 235, 255))
    return _done(im, w, h)


def stream(w, h):
    """The water falling from an open tap: a bright stripe, lighter at its middle."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((W * 0.15, 0, W * 0.85, H - 1), W * 0.3, fill=(80, 150, 230, 220))
    d.rectangle((W * 0.4, 0, W * 0.55, H - 1), fill=(200, 230, 255, 200))
    return _done(im, w, h)


# ---- the levers and the jets ----

def lever(w, h, up):
    """A lever in its slot: the slot plate down the middle, the handle from the pivot at the centre to its red
    knob at the top (up) or at the bottom (pulled); the two are mirror pictures."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    plate = (W * 0.32, H * 0.1, W * 0.68, H * 0.9)
    d.rounded_rectangle(plate, W * 0.14, fill=(60, 56, 52, 255), outline=(150, 140, 120, 255), width=k)
    d.rounded_rectangle((W * 0.45, H * 0.16, W * 0.55, H * 0.84), W * 0.05, fill=(20, 18, 16, 255))  # the slot
    knob = H * 0.2
    d.line([(W / 2, H / 2), (W / 2, knob)], fill=(200, 200, 210, 255), width=int(W * 0.14))
    r = W * 0.32
    d.ellipse((W / 2 - r, knob - r, W / 2 + r, knob + r), fill=(200, 50, 40, 255), outline=(90, 20, 16, 255), width=2 * k)
    d.ellipse((W / 2 - r * 0.5, knob - r * 0.7, W / 2, knob - r * 0.2), fill=(255, 160, 150, 200))
    rp = W * 0.14
    d.ellipse((W / 2 - rp, H / 2 - rp, W / 2 + rp, H / 2 + rp), fill=(120, 110, 100, 255), outline=(40, 36, 30, 255), width=k)
    im = _done(im, w, h)
    return im if up else im.transpose(Image.FLIP_TOP_BOTTOM)


def nozzle(w, h):
    """A jet's nozzle: a brass cone pointing up."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.polygon([(W * 0.05, H - 1), (W * 0.95, H - 1), (W * 0.65, 0), (W * 0.35, 0)], fill=BRASS + (255,),
              outline=(90, 70, 36, 255))
    d.rectangle((W * 0.4, 0, W * 0.6, H * 0.15), fill=(40, 30, 20, 255))
    return _done(im, w, h)


def jet(w, h):
    """A jet of water rising from its nozzle, spreading into drops at its top."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.polygon([(W * 0.35, H - 1), (W * 0.65, H - 1), (W * 0.8, H * 0.15), (W * 0.2, H * 0.15)], fill=(80, 150, 230, 220))
    d.rectangle((W * 0.45, H * 0.15, W * 0.55, H - 1), fill=(210, 235, 255, 200))
    for i, (x, y) in enumerate(((0.2, 0.1), (0.5, 0.04), (0.8, 0.1), (0.35, 0.02), (0.65, 0.02))):
        r = W * (0.1 if i < 3 else 0.07)
        d.ellipse((W * x - r, H * y - r / 2, W * x + r, H * y + r * 1.5), fill=(120, 180, 240, 230))
    return _done(im, w, h)


# ---- the clock: a hand that turns about its tail end ----

def clock_hand(w, h, char, pivot):
    """A clock hand whose pivot lies `pivot` of the way along from its left end: a small weight behind the
    pivot, the bar out to the tip, and its sign (the angel or the heart) whole at the tip, as tall as the
    picture."""
    im, d, k = _canvas(w, h, 2)
    W, H = w * k, h * k
    ink = (40, 30, 24, 255)
    px = W * pivot
    d.rounded_rectangle((H * 0.1, H * 0.38, W - H * 0.9, H * 0.62), H * 0.1, fill=ink)
    d.ellipse((0, H * 0.28, H * 0.44, H * 0.72), fill=ink)  # the tail's weight
    d.ellipse((px - H * 0.2, H * 0.3, px + H * 0.2, H * 0.7), fill=(120, 90, 50, 255), outline=ink, width=k)
    sign = paint.emoji(char, int(H))
    sign = sign.resize((int(H), int(H)), Image.LANCZOS)
    im.alpha_composite(sign, (int(W - H), 0))
    return _done(im, w, h)


# ---- the spear dials: two dials of eight places, ten spears in a stone sill ----

def dial_direction(place):
    """The direction (radians, counter-clockwise from the right) of a dial's place 1 to 8: 1 straight up,
    then on clockwise."""
    return math.pi / 2 - (place - 1) * math.pi / 4


def _dial(d, cx, cy, r, k, place=None):
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(210, 196, 160, 255), outline=(90, 66, 36, 255), width=max(k, int(r * 0.07)))
    for p in range(1, 9):
        a = dial_direction(p)
        x, y = cx + math.cos(a) * r * 0.8, cy - math.sin(a) * r * 0.8
        s = r * (0.1 if p == 1 else 0.07)
        d.ellipse((x - s, y - s, x + s, y + s), fill=(90, 66, 36, 255))
    if place is not None:
        _dial_hand(d, cx, cy, r, place)


def _dial_hand(d, cx, cy, r, place):
    a = dial_direction(place)
    ux, uy = math.cos(a), -math.sin(a)
    tip = (cx + ux * r * 0.7, cy + uy * r * 0.7)
    side = (-uy * r * 0.13, ux * r * 0.13)
    back = (cx - ux * r * 0.15, cy - uy * r * 0.15)
    d.polygon([tip, (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])], fill=(150, 30, 24, 255))
    d.ellipse((cx - r * 0.12, cy - r * 0.12, cx + r * 0.12, cy + r * 0.12), fill=(60, 40, 20, 255))


def dial_face(w, h):
    """A dial: a brass-rimmed face with its eight places, the first (the top) a larger dot."""
    im, d, k = _canvas(w, h)
    _dial(d, w * k / 2, h * k / 2, min(w, h) * k / 2 - k, k)
    return _done(im, w, h)


def dial_hand(w, h, place):
    """A dial's red hand pointing at its place, over the dial's face."""
    im, d, k = _canvas(w, h)
    _dial_hand(d, w * k / 2, h * k / 2, min(w, h) * k / 2 - k, place)
    return _done(im, w, h)


def dial_card(w, h, places):
    """The card beside the dials: both dials with their hands at the places that lower the spears, and what
    they do said under them."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), W * 0.08, fill=(250, 240, 214, 255), outline=(120, 84, 40, 255), width=3 * k)
    d.text((W / 2, H * 0.13), "Set the dials", font=paint.font(paint.SERIF_FONT, int(H * 0.12)), fill=INK, anchor="mm")
    r = min(W * 0.2, H * 0.27)
    for i, place in enumerate(places):
        _dial(d, W * (0.27 + 0.46 * i), H * 0.53, r, k, place)
    d.text((W / 2, H * 0.87), "to sink the spears", font=paint.font(paint.SERIF_FONT, int(H * 0.085)), fill=INK, anchor="mm")
    return _done(im, w, h)


def spear(w, h):
    """An upright spear: an iron head over a wooden shaft."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    head = H * 0.22
    d.rectangle((W * 0.38, head * 0.9, W * 0.62, H - 1), fill=(140, 96, 50, 255), outline=(70, 44, 20, 255), width=k)
    d.polygon([(W / 2, 0), (W * 0.95, head), (W * 0.62, head * 0.95), (W * 0.38, head * 0.95), (W * 0.05, head)],
              fill=(170, 176, 186, 255), outline=(60, 64, 72, 255))
    d.line([(W / 2, head * 0.1), (W / 2, head * 0.9)], fill=(230, 232, 240, 255), width=k)
    return _done(im, w, h)


def stone_sill(w, h):
    """The stone sill the spears sink into: dressed blocks with a lit top edge."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rectangle((0, 0, W - 1, H - 1), fill=(110, 104, 96, 255))
    rows = 5
    for r in range(rows):
        y0, y1 = H * r / rows, H * (r + 1) / rows
        off = (r % 2) * W / 10
        for c in range(-1, 6):
            x0 = off + c * W / 5
            d.rectangle((x0 + k, y0 + k, x0 + W / 5 - k, y1 - k), fill=(126 - 6 * (c % 2), 120, 110, 255))
    d.rectangle((0, 0, W - 1, 3 * k), fill=(170, 164, 150, 255))
    return _done(im, w, h)


# ---- the snake ring: the curved snake along its curve, the places' numbers ----

def bezier(p0, c, p2, t):
    return tuple((1 - t) ** 2 * a + 2 * (1 - t) * t * b + t * t * e for a, b, e in zip(p0, c, p2))


def curved_body(w, h, rect, curve, kind):
    """The curved snake's picture over `rect` (scene units, Z up) along the quadratic curve `curve` (three
    points in the same units): its underlay (a pale band), its shadow or its body, a green snake with a light
    stripe, its ends on the curve's ends, under the chips it swaps."""
    im, d, k = _canvas(w, h, 2)
    x0, z0, x1, z1 = rect
    sx, sz = w * k / (x1 - x0), h * k / (z1 - z0)
    pts = [bezier(*curve, i / 40) for i in range(41)]
    px = [((x - x0) * sx, (z1 - z) * sz) for x, z in pts]
    width = {"underlay": 34, "shadow": 26, "body": 24}[kind] * sx
    colour = {"underlay": (190, 170, 120, 200), "shadow": (0, 0, 0, 110), "body": (150, 125, 50, 255)}[kind]
    d.line(px, fill=colour, width=int(width), joint="curve")
    for x, y in (px[0], px[-1]):
        d.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=colour)
    if kind == "body":
        d.line(px[2:-2], fill=(220, 200, 120, 255), width=int(width * 0.2), joint="curve")
        x, y = px[-5]  # its head's eyes, just short of the chip at the curve's far end
        for dy in (-0.2, 0.2):
            d.ellipse((x - width * 0.1, y + width * dy - width * 0.1, x + width * 0.1, y + width * dy + width * 0.1),
                      fill=(20, 16, 12, 255))
    return _done(im, w, h)


def place_number(w, h, number):
    """The number of the chip a place of the ring wants, on a small brass plate outside the ring."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.ellipse((k, k, W - k, H - k), fill=BRASS + (255,), outline=(90, 70, 36, 255), width=2 * k)
    d.text((W / 2, H / 2), str(number), font=_font(H * 0.5), fill=(50, 34, 16, 255), anchor="mm")
    return _done(im, w, h)


# ---- a card of rules beside a puzzle ----

def rule_card(w, h, title, lines):
    """A paper card that says a puzzle's rules: its title, then each rule as a paragraph with a bullet, the
    words wrapped to the card's width. Laid out for a card 210 units wide, as the scene's units show."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    u = W / 210
    d.rounded_rectangle((k, k, W - k, H - k), 10 * u, fill=(250, 240, 214, 255), outline=(120, 84, 40, 255), width=3 * k)
    head = paint.font(paint.SERIF_FONT, int(15 * u))
    body = paint.font(paint.BOLD_FONT, int(12.5 * u))
    d.text((W / 2, 14 * u), title, font=head, fill=INK, anchor="mt")
    margin, y, step = 10 * u, 44 * u, 17 * u
    for line in lines:
        rows, row = [], ""
        for word in line.split():
            trial = (row + " " + word).strip()
            if row and d.textlength(trial, font=body) > W - 2 * margin - 12 * u:
                rows.append(row)
                row = word
            else:
                row = trial
        rows.append(row)
        d.text((margin, y), "\u2022", font=body, fill=(150, 60, 30, 255))
        for r in rows:
            d.text((margin + 12 * u, y), r, font=body, fill=INK)
            y += step
        y += 7 * u
    return _done(im, w, h)


# ---- the rope order: the beam the ropes hang from ----

def rope_beam(w, h, holes):
    """A wooden beam across the top of the ropes; each rope runs up into a brass-ringed hole in its lower
    face (`holes`: the holes' places, fractions of the width), so a pulled rope slides out of its hole."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    wood, rim = (120, 80, 44, 255), (60, 38, 18, 255)
    d.rounded_rectangle((0, 0, W - 1, H - 1), H * 0.12, fill=wood, outline=rim, width=2 * k)
    for y in (0.3, 0.52, 0.74):  # the grain
        d.line([(H * 0.2, H * y), (W - H * 0.2, H * (y + 0.04))], fill=(96, 62, 32, 255), width=k)
    d.rectangle((k, H * 0.84, W - k, H - k), fill=(84, 54, 28, 255))  # the lower face in shade
    for f in holes:
        x, r = W * f, H * 0.2
        d.ellipse((x - r * 1.4, H - r * 1.1, x + r * 1.4, H - 1), fill=(20, 12, 6, 255), outline=BRASS + (255,), width=3 * k)
    return _done(im, w, h)


# ---- the colour mosaic: the colour held at the pointer ----

def held_colour(w, h, colour):
    """The colour held at the pointer: a thick ring of it, rimmed white outside and dark inside, larger than a
    cell and open in the middle, so the cell a click paints shows inside it on any ground."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    c, r = W / 2, min(W, H) / 2 - k
    d.ellipse((c - r, c - r, c + r, c + r), fill=(255, 255, 255, 255))
    r1 = r * 0.86
    d.ellipse((c - r1, c - r1, c + r1, c + r1), fill=tuple(colour) + (255,))
    r2 = r * 0.56
    d.ellipse((c - r2, c - r2, c + r2, c + r2), fill=(30, 20, 14, 255))
    r3 = r * 0.48
    d.ellipse((c - r3, c - r3, c + r3, c + r3), fill=(0, 0, 0, 0))
    return _done(im, w, h)
