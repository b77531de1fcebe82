"""Pictures that show a hall puzzle's goal on its screen: the clock's time to set, the discs' one picture,
the rings' home sockets and lock marks, the plates' ropes and home sockets, the graph's coloured columns, the
pipe notes' lever and what their colours say. Each takes its geometry from the scene's data
(the win's angles, the rings' bands, the key spots), so that what is drawn lies where the win needs it."""
import math

from PIL import Image, ImageDraw

import backs
import paint

INK = (40, 28, 18, 255)
GOLD = (236, 196, 84, 255)


# A picture drawn k times larger, then brought down to its size (the backs' own pair).
_canvas, _done = backs.big, backs.done


def _sign(char, size):
    sign = paint.emoji(char, size)
    return sign.resize((size, size), Image.LANCZOS)


# ---- the clock: a card with the time to set ----

# The hands' on-screen directions that win (radians, counter-clockwise from the right): the base angle a
# quarter turn up plus each hand's target, a sixth of a half turn either way.
CLOCK_WIN = {"angel": math.pi / 2 + math.pi / 3, "heart": math.pi / 2 - math.pi / 3}


def clock_goal(w, h, angel, heart):
    """A small clock card: the dial with both hands at the time that opens the clock, the angel and the heart
    at their tips as on the big hands, and "Set this time" above it."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), W * 0.08, fill=(250, 240, 214, 255), outline=(120, 84, 40, 255),
                        width=3 * k)
    f = paint.font(paint.SERIF_FONT, int(H * 0.085))
    d.text((W / 2, H * 0.09), "Set this time", font=f, fill=INK, anchor="mm")
    cx, cy, r = W / 2, H * 0.58, min(W * 0.42, H * 0.38)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(238, 228, 200, 255), outline=(150, 110, 50, 255), width=3 * k)
    for hour in range(12):
        a = math.radians(90 - 30 * hour)
        d.line([(cx + math.cos(a) * r * 0.86, cy - math.sin(a) * r * 0.86), (cx + math.cos(a) * r * 0.96,
                cy - math.sin(a) * r * 0.96)], fill=INK, width=3 * k if hour % 3 == 0 else k)
    for a, length, char in ((CLOCK_WIN["angel"], 0.8, angel), (CLOCK_WIN["heart"], 0.55, heart)):
        tip = (cx + math.cos(a) * r * length, cy - math.sin(a) * r * length)
        d.line([(cx, cy), tip], fill=INK, width=int(r * 0.07))
        size = int(r * 0.36)
        im.alpha_composite(_sign(char, size), (int(tip[0] - size / 2), int(tip[1] - size / 2)))
    d.ellipse((cx - r * 0.07, cy - r * 0.07, cx + r * 0.07, cy + r * 0.07), fill=INK)
    return _done(im, w, h)


# ---- the three discs: one picture cut into rings ----

# The picture's stripes: (direction on the screen in degrees, counter-clockwise from the right, colour).
DISC_STRIPES = [(90, (255, 255, 255)), (215, (255, 214, 40)), (330, (20, 20, 24))]


def disc_picture(size):
    """The picture the discs form when each stands at its solution, `size` pixels across: three broad stripes
    from the centre to the rim, each with a dark or light edge, the white one an arrow pointing up."""
    im, d, k = _canvas(size, size, 2)
    S = size * k
    c, r = S / 2, S / 2
    for deg, colour in DISC_STRIPES:
        a = math.radians(deg)
        ux, uy = math.cos(a), -math.sin(a)
        nx, ny = -uy, ux
        half = r * 0.075
        reach = r * (0.78 if deg == 90 else 0.97)
        edge = (20, 20, 24, 255) if colour != (20, 20, 24) else (255, 255, 255, 255)
        for grow, fill in ((k * 3, edge), (0, tuple(colour) + (255,))):
            h = half + grow
            d.polygon([(c + nx * h, c + ny * h), (c + ux * reach + nx * h, c + uy * reach + ny * h),
                       (c + ux * reach - nx * h, c + uy * reach - ny * h), (c - nx * h, c - ny * h)], fill=fill)
            if deg == 90:  # the arrow's head, at the rim
                w2, base, point = h + r * 0.1, reach - grow, r * 0.98
                d.polygon([(c - w2, c - base), (c + w2, c - base), (c, c - point - grow * 0.5)], fill=fill)
    d.ellipse((c - r * 0.09, c - r * 0.09, c + r * 0.09, c + r * 0.09), fill=(20, 20, 24, 255))
    return _done(im, size, size)


def disc_face(size, radius_part, inner_part, colour, solution):
    """One disc of the picture, `size` pixels across: the picture's middle out to `radius_part` of its
    radius, on the disc's own colour, with a light rim and a dark seam where the next disc begins; turned back
    by the disc's solution angle, so that the disc shows the picture upright when it stands there."""
    full = int(round(size / radius_part))
    ground = Image.new("RGBA", (full, full), (0, 0, 0, 0))
    gd = ImageDraw.Draw(ground)
    c = full / 2
    rim = size / 2
    gd.ellipse((c - rim, c - rim, c + rim, c + rim), fill=tuple(colour) + (255,))
    ground.alpha_composite(disc_picture(full))
    gd = ImageDraw.Draw(ground)
    width = max(2, size // 60)
    gd.ellipse((c - rim, c - rim, c + rim, c + rim), outline=(250, 240, 210, 255), width=width)
    if inner_part > 0:
        inner = full / 2 * inner_part
        gd.ellipse((c - inner, c - inner, c + inner, c + inner), outline=(20, 20, 24, 255), width=width)
    mask = Image.new("L", (full, full), 0)
    ImageDraw.Draw(mask).ellipse((c - rim, c - rim, c + rim, c + rim), fill=255)
    ground.putalpha(Image.composite(ground.getchannel("A"), mask, mask))
    left = int(round(c - size / 2))
    face = ground.crop((left, left, left + size, left + size))
    # PIL turns counter-clockwise as the screen does: back by the solution, the disc turns it forward again.
    return face.rotate(-math.degrees(solution), resample=Image.BICUBIC)


def disc_goal(w, h, discs):
    """A card with the picture the discs must form, upright as they show it at their solutions, under "Make
    this picture"; `discs` are (radius part, inner part, colour), outer first."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), W * 0.08, fill=(250, 240, 214, 255), outline=(120, 84, 40, 255),
                        width=3 * k)
    f = paint.font(paint.SERIF_FONT, int(H * 0.075))
    d.text((W / 2, H * 0.09), "Make this picture", font=f, fill=INK, anchor="mm")
    size = int(min(W * 0.9, H * 0.76))
    for radius_part, inner_part, colour in discs:
        face = disc_face(int(size * radius_part), radius_part, inner_part, colour, 0.0)
        im.alpha_composite(face, (int(W / 2 - face.width / 2), int(H * 0.58 - face.height / 2)))
    return _done(im, w, h)


# ---- the five rings: a pip on each, sockets where the pips stand at home ----

def ring_face(size, inner_part, colour, pip_part):
    """One ring, `size` pixels across: a band from `inner_part` of its radius out to its rim, with a gold pip
    (`pip_part` of the radius across its middle) at the top, the ring's home direction: the pip is the gold of
    the sockets, and as large as a socket's hole, so that it reads as the piece a socket takes."""
    im, d, k = _canvas(size, size, 2)
    S = size * k
    c, r = S / 2, S / 2 - k
    ri = r * inner_part
    d.ellipse((c - r, c - r, c + r, c + r), fill=tuple(colour) + (255,), outline=(30, 22, 14, 255), width=3 * k)
    if ri > 0:
        d.ellipse((c - ri, c - ri, c + ri, c + ri), fill=(0, 0, 0, 0), outline=(30, 22, 14, 255), width=2 * k)
    mid, pip = (r + ri) / 2, S / 2 * pip_part
    d.ellipse((c - pip, c - mid - pip, c + pip, c - mid + pip), fill=GOLD, outline=INK, width=2 * k)
    return _done(im, size, size)


def ring_lock(size):
    """A locked ring's mark, `size` pixels across, laid in its socket: the socket filled gold with a dark
    padlock on it."""
    im, d, k = _canvas(size, size, 3)
    S = size * k
    d.ellipse((k, k, S - k, S - k), fill=GOLD, outline=INK, width=int(S * 0.08))
    bw, bh, top = S * 0.44, S * 0.3, S * 0.46
    d.arc((S / 2 - bw * 0.34, top - bh * 0.8, S / 2 + bw * 0.34, top + bh * 0.5), 180, 360, fill=INK,
          width=int(S * 0.07))
    d.rounded_rectangle((S / 2 - bw / 2, top, S / 2 + bw / 2, top + bh), S * 0.04, fill=INK)
    return _done(im, size, size)


def ring_sockets(w, h, mids, socket):
    """The rings' home column, `w` x `h` pixels for a column from the centre up: a thin rail with a hollow
    gold socket at each ring's middle radius (`mids` and `socket`, parts of the height), where the ring's pip
    stands when the ring is home."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    s = H * socket
    ys = sorted(H * (1 - mid) for mid in mids)
    for top, bottom in zip([0] + ys, ys + [H]):  # the rail between the sockets, none over a pip
        if bottom - top > 2 * s:
            d.rectangle((W * 0.44, top + s * (top > 0), W * 0.56, bottom - s), fill=(60, 40, 20, 200))
    for y in ys:
        d.ellipse((W / 2 - s, y - s, W / 2 + s, y + s), outline=(30, 22, 14, 255), width=int(s * 0.3))
        d.ellipse((W / 2 - s, y - s, W / 2 + s, y + s), outline=GOLD, width=int(s * 0.18))
    return _done(im, w, h)


# ---- the sliding plates: ropes and home sockets ----

def rope_tile(along_u):
    """A tile of twisted rope that repeats along its length (U when `along_u`, else V)."""
    n = 64
    im = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle((0, 3, n, n - 4), fill=(186, 140, 80, 255))
    for x0 in range(-n, n, 16):  # the twists, slanted, wrapping at the tile's ends
        d.line([(x0, n - 4), (x0 + 24, 3)], fill=(104, 70, 36, 255), width=5)
        d.line([(x0 + 5, n - 4), (x0 + 29, 3)], fill=(232, 200, 140, 255), width=3)
    d.line([(0, 2), (n, 2)], fill=(60, 38, 18, 255), width=4)
    d.line([(0, n - 3), (n, n - 3)], fill=(60, 38, 18, 255), width=4)
    return im if along_u else im.transpose(Image.ROTATE_90)


def strip(points, width, closed, along_u, period, y=0.0):
    """A rope's mesh along the points (scene x, z): a band `width` wide with its corners mitred; the rope's
    texture runs along it once every `period` units (U when `along_u`, else V), across it the other way."""
    pts = list(points) + ([points[0]] if closed else [])
    n = len(pts)
    normals = []
    for i in range(n):
        before = pts[i - 1] if i > 0 else (pts[-2] if closed else None)
        after = pts[i + 1] if i + 1 < n else (pts[1] if closed else None)
        dirs = []
        for a, b in ((before, pts[i]), (pts[i], after)):
            if a is not None and b is not None:
                dx, dz = b[0] - a[0], b[1] - a[1]
                length = math.hypot(dx, dz)
                dirs.append((dx / length, dz / length))
        tx, tz = sum(t[0] for t in dirs), sum(t[1] for t in dirs)
        length = math.hypot(tx, tz)
        tx, tz = tx / length, tz / length
        scale = 1 / max(0.5, abs(tx * dirs[0][0] + tz * dirs[0][1]))  # the mitre keeps the band's width
        normals.append((-tz * scale, tx * scale))
    positions, uvs, indices, run = [], [], [], 0.0
    for i, ((x, z), (nx, nz)) in enumerate(zip(pts, normals)):
        if i:
            run += math.hypot(x - pts[i - 1][0], z - pts[i - 1][1])
        t = run / period
        for side in (0, 1):
            sign = 1 if side == 0 else -1
            positions.append((x + nx * width / 2 * sign, y, z + nz * width / 2 * sign))
            uvs.append((t, side) if along_u else (side, t))
        if i:
            a = 2 * (i - 1)
            indices += [a, a + 1, a + 3, a, a + 3, a + 2]
    return positions, uvs, indices


def plate_socket(w, h, label):
    """A key spot's home: a hollow gold socket that a plate fills, with the number of the plate it wants on a
    tab below."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    r = W / 2 - k
    d.ellipse((W / 2 - r, r - r + k, W / 2 + r, r + r + k), fill=(40, 28, 18, 140), outline=GOLD, width=int(r * 0.16))
    tab = (W * 0.2, H - (H - 2 * r) * 0.95, W * 0.8, H - k)
    d.rounded_rectangle(tab, (tab[3] - tab[1]) * 0.3, fill=GOLD, outline=INK, width=2 * k)
    f = paint.font(paint.BOLD_FONT, int((tab[3] - tab[1]) * 0.75))
    d.text(((tab[0] + tab[2]) / 2, (tab[1] + tab[3]) / 2), label, font=f, fill=INK, anchor="mm")
    return _done(im, w, h)


# ---- the board game: where each piece is fixed ----

def piece_home(w, h, fill, label, tab_first):
    """A fixing point's home, `w` x `h` pixels: a ring in the colour of the pieces it takes, open in the
    middle for the piece that fills it, and a tab with their numbers ("1/3"), above the ring when
    `tab_first`, else below it."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    r = W / 2 - k
    top = H - 2 * r - k if tab_first else k
    rim = tuple(fill) + (255,)
    d.ellipse((W / 2 - r, top, W / 2 + r, top + 2 * r), fill=(40, 28, 18, 120), outline=GOLD, width=int(r * 0.14))
    d.ellipse((W / 2 - r * 0.84, top + r * 0.16, W / 2 + r * 0.84, top + r * 1.84), outline=rim, width=int(r * 0.2))
    tab = (W * 0.06, k, W * 0.94, top - k) if tab_first else (W * 0.06, top + 2 * r + k, W * 0.94, H - k)
    d.rounded_rectangle(tab, (tab[3] - tab[1]) * 0.3, fill=rim, outline=GOLD, width=2 * k)
    f = paint.font(paint.BOLD_FONT, int((tab[3] - tab[1]) * 0.72))
    ink = INK if sum(fill) > 380 else (250, 240, 220, 255)
    d.text(((tab[0] + tab[2]) / 2, (tab[1] + tab[3]) / 2), label, font=f, fill=ink, anchor="mm")
    return _done(im, w, h)


# ---- the candles: a flame that burns where it lights, and the candlestick that carries one ----

def flame(w, h):
    """A candle's flame, `w` x `h` pixels, its foot (where the wick burns) at the picture's middle: an orange
    halo about a yellow tongue that rises to the top, a white heart low in it."""
    im = paint.glow(max(w, h), (255, 150, 40))
    im = im.resize((w, h), Image.LANCZOS)
    big, d, k = _canvas(w, h, 4)
    W, H = w * k, h * k
    for part, fill in ((0.2, (255, 170, 40, 255)), (0.13, (255, 230, 120, 255)), (0.07, (255, 255, 240, 255))):
        r = W * part
        cy = H * 0.5 - r * 0.6  # the round of the tongue, its foot a little below the middle
        d.ellipse((W / 2 - r, cy - r, W / 2 + r, cy + r), fill=fill)
        d.polygon([(W / 2 - r * 0.95, cy - r * 0.3), (W / 2, H * (0.06 + (0.2 - part) * 1.2)), (W / 2 + r * 0.95, cy - r * 0.3)],
                  fill=fill)
    im.alpha_composite(_done(big, w, h))
    return im


def chamberstick(w, h, wick, hand):
    """The candlestick the player carries, `w` x `h` pixels: a candle on a brass dish with a finger ring
    reaching out to the hand, its wick's tip at `wick` and the ring at `hand` (fractions of the picture, x from
    the left, y from the top), and its flame burning on the wick."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    wx, wy, hx, hy = wick[0] * W, wick[1] * H, hand[0] * W, hand[1] * H
    brass, dark = (210, 160, 60, 255), (110, 74, 24, 255)
    foot = hy - 0.02 * H
    dish = (wx - 0.3 * W, foot - 0.07 * H, wx + 0.3 * W, foot + 0.07 * H)
    ring = 0.09 * W
    d.line([(wx, foot), (hx, hy)], fill=dark, width=int(0.07 * W))
    d.line([(wx, foot), (hx, hy)], fill=brass, width=int(0.04 * W))
    d.ellipse((hx - ring, hy - ring, hx + ring, hy + ring), outline=dark, width=int(0.05 * W))
    d.ellipse((hx - ring * 0.8, hy - ring * 0.8, hx + ring * 0.8, hy + ring * 0.8), outline=brass, width=int(0.025 * W))
    d.ellipse(dish, fill=brass, outline=dark, width=2 * k)
    body = (wx - 0.075 * W, wy + 0.07 * H, wx + 0.075 * W, foot - 0.01 * H)
    d.rounded_rectangle(body, 0.02 * W, fill=(240, 232, 210, 255), outline=(130, 110, 80, 255), width=2 * k)
    d.line([(wx, body[1]), (wx, wy)], fill=(40, 30, 20, 255), width=3 * k)
    out = _done(im, w, h)
    size = int(0.34 * w)
    tongue = flame(size, size)
    out.alpha_composite(tongue, (int(wick[0] * w - size / 2), int(wick[1] * h - size / 2)))
    return out


# ---- the seven books: each book's number, and the shelf ----

def book_cover(w, h, colour, label):
    """A book standing face on, `w` x `h` pixels: a cover in its colour with a darker spine at the left and
    its number large on a cream label."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    dark = tuple(int(c * 0.55) for c in colour) + (255,)
    d.rounded_rectangle((W * 0.12, H * 0.03, W * 0.9, H * 0.97), W * 0.05, fill=(240, 232, 210, 255), outline=INK,
                        width=2 * k)  # the pages
    d.rounded_rectangle((W * 0.1, H * 0.02, W * 0.86, H * 0.95), W * 0.05, fill=tuple(colour) + (255,), outline=INK,
                        width=2 * k)
    d.rectangle((W * 0.1, H * 0.02, W * 0.24, H * 0.95), fill=dark)
    label_box = (W * 0.3, H * 0.2, W * 0.8, H * 0.74)
    d.rounded_rectangle(label_box, W * 0.06, fill=(250, 240, 214, 255), outline=INK, width=2 * k)
    f = paint.font(paint.BOLD_FONT, int(H * (0.42 if len(label) < 2 else 0.34)))
    d.text(((label_box[0] + label_box[2]) / 2, (label_box[1] + label_box[3]) / 2), label, font=f, fill=INK, anchor="mm")
    return _done(im, w, h)


def book_shelf(w, h, units, boards):
    """The books' shelf, `w` x `h` pixels for `units` (x0, z0, x1, z1) of the scene: a wooden back and a
    board at each of the z `boards`."""
    im, d, k = _canvas(w, h, 2)
    W, H = w * k, h * k
    x0, z0, x1, z1 = units
    px = lambda x: (x - x0) / (x1 - x0) * W
    py = lambda z: (z1 - z) / (z1 - z0) * H
    d.rounded_rectangle((0, 0, W - 1, H - 1), W * 0.01, fill=(70, 44, 26, 235), outline=(40, 24, 12, 255), width=3 * k)
    for z in boards:
        d.rectangle((px(x0 + 8), py(z), px(x1 - 8), py(z - 12)), fill=(150, 100, 55, 255), outline=(40, 24, 12, 255),
                    width=k)
    return _done(im, w, h)


# ---- the mouth close-up: its lips, closed to open ----

def lips(w, h, closed_h):
    """A mouth `w` x `h` pixels: red lips round a dark opening as high as the picture is above `closed_h`
    (the height in pixels of the closed mouth), with a row of teeth once it is open."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    dark = (110, 20, 30, 255)
    d.ellipse((k, k, W - k, H - k), fill=(190, 50, 60, 255), outline=dark, width=3 * k)
    gap = max(0, H - closed_h * k) * 0.8
    if gap > 2 * k:
        inner = (W * 0.14, H / 2 - gap / 2, W * 0.86, H / 2 + gap / 2)
        d.ellipse(inner, fill=(40, 10, 16, 255), outline=dark, width=2 * k)
        d.chord((W * 0.26, H / 2 - gap / 2, W * 0.74, H / 2 + gap * 0.1), 180, 360, fill=(240, 235, 220, 255))
    else:
        d.line([(W * 0.12, H / 2), (W * 0.88, H / 2)], fill=dark, width=3 * k)
    d.ellipse((W * 0.3, H * 0.12, W * 0.55, H * 0.3), fill=(240, 150, 150, 110))  # the shine on the upper lip
    return _done(im, w, h)


# ---- the chip slide: the board's places, its lines and each place's number ----

def chip_board(w, h, half, places, links):
    """The chip slide's board, `w` x `h` pixels for a square of `half` scene units about the board's centre:
    a groove along every line of `links` (pairs of place indices), a socket at each place of `places`
    (scene x, z about that centre), and beside each place but the last the number of the chip whose home it
    is, outward from the centre."""
    im, d, k = _canvas(w, h)
    W, H = w * k, h * k
    to_px = lambda x, z: (W / 2 + x / half * W / 2, H / 2 - z / half * H / 2)
    unit = W / (2 * half)
    for a, b in links:
        (ax, az), (bx, bz) = places[a], places[b]
        path = [(ax, az), (bx, bz)]
        # A line that would cross another place bows round it, so it does not seem to join that place.
        for i, (px, pz) in enumerate(places):
            length = math.hypot(bx - ax, bz - az)
            t = ((px - ax) * (bx - ax) + (pz - az) * (bz - az)) / length ** 2
            if i not in (a, b) and 0 < t < 1 and abs((px - ax) * (bz - az) - (pz - az) * (bx - ax)) / length < 40:
                nx, nz = -(bz - az) / length * 58, (bx - ax) / length * 58
                path = [(ax + (bx - ax) * s + nx * 4 * s * (1 - s), az + (bz - az) * s + nz * 4 * s * (1 - s))
                        for s in (j / 24 for j in range(25))]
        for width, fill in ((14, (50, 34, 20, 255)), (6, (200, 160, 90, 255))):
            d.line([to_px(*p) for p in path], fill=fill, width=int(width * unit), joint="curve")
    f = paint.font(paint.BOLD_FONT, int(24 * unit))
    for i, (x, z) in enumerate(places):
        cx, cy = to_px(x, z)
        r = 36 * unit
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(50, 34, 20, 230), outline=GOLD, width=int(5 * unit))
        if i + 1 < len(places):
            length = math.hypot(x, z) or 1
            lx, ly = to_px(x + x / length * 56, z + z / length * 56)
            d.ellipse((lx - 17 * unit, ly - 17 * unit, lx + 17 * unit, ly + 17 * unit), fill=GOLD, outline=INK,
                      width=int(2 * unit))
            d.text((lx, ly), str(i + 1), font=f, fill=INK, anchor="mm")
    return _done(im, w, h)


# ---- the scenes' looks (looks.py asks for them by scene) ----

DISC_COLOURS = {"S_KrygBlue": (40, 80, 190), "S_KrygGreen": (30, 140, 60), "S_KrygRed": (190, 40, 40)}
RING_COLOURS = [(150, 40, 40), (200, 120, 30), (50, 130, 60), (40, 90, 170), (120, 60, 150)]


def disc_looks():
    import concrete_data
    import looks
    radii = {sprite: half for sprite, _, half, _ in concrete_data.DISCS_11}
    outer = max(radii.values())

    def face(n, r, s):
        half = radii[n]
        inner = max([h for h in radii.values() if h < half], default=0)
        solution = next(sol for sprite, _, _, sol in concrete_data.DISCS_11 if sprite == n)
        return looks.drawn("disc_%s" % n.lower(), r, lambda w, h: disc_face(w, half / outer, inner / outer,
                                                                              DISC_COLOURS[n], solution))
    def card(n, r, s):
        parts = sorted(((half / outer, max([h for h in radii.values() if h < half], default=0) / outer,
                         DISC_COLOURS[sprite]) for sprite, half in radii.items()), reverse=True)
        return looks.drawn("discs_goal", r, lambda w, h: disc_goal(w, h, parts))
    return [(r"^S_Kryg(Blue|Green|Red)$", face), (r"^S_B11Goal$", card)]


def ring_looks():
    import concrete2_data
    import looks
    halves = concrete2_data.RING_HALVES_22

    def ring(n, r, s):
        k = looks.number(n) - 1
        inner = halves[k + 1] / halves[k] if k + 1 < len(halves) else 0
        pip = concrete2_data.RING_PIP_22 / halves[k]
        return looks.drawn("ring22_%d" % k, r, lambda w, h: ring_face(w, inner, RING_COLOURS[k], pip))

    def sockets(n, r, s):
        mids = [mid / halves[0] for mid in concrete2_data.ring_mids_22()]
        return looks.drawn("ring22_home", r, lambda w, h: ring_sockets(w, h, mids, concrete2_data.RING_SOCKET_22 /
                                                                       halves[0]))
    return [(r"^A_B22MG11Krug_0[1-5]$", ring), (r"^S_B22MG11Home$", sockets),
            (r"^S_B22MG11Zamok_0[1-5]$", lambda n, r, s: looks.drawn("ring22_lock", r, lambda w, h: ring_lock(w)))]


# ---- the coloured chips on the graph: each column in the colour its chips want ----

def graph_column(w, h, units, colour, cap, letter):
    """A column of the graph's board, `w` x `h` pixels for `units` (width, height) of the scene: a band in a
    light tint of the column's colour with a rim of it, and at its top, `cap` units tall, a chip of that colour
    (round on the screen) with its colour's letter, as the chips it wants show it."""
    im, d, k = _canvas(w, h, 2)
    W, H = w * k, h * k
    sx, sy = W / units[0], H / units[1]
    rim = tuple(colour) + (255,)
    d.rounded_rectangle((k, cap * sy, W - k, H - k), W * 0.3, fill=tuple(colour) + (70,), outline=rim, width=3 * k)
    r = min(units[0], cap) / 2 - 2
    cx, cy = W / 2, cap / 2 * sy
    d.ellipse((cx - r * sx, cy - r * sy, cx + r * sx, cy + r * sy), fill=rim, outline=INK, width=2 * k)
    f = paint.font(paint.BOLD_FONT, int(r * sy * 1.1))
    d.text((cx, cy), letter, font=f, fill=(255, 255, 255, 255), anchor="mm", stroke_width=k, stroke_fill=INK)
    return _done(im, w, h)


def graph_looks():
    import concrete_data
    import looks

    def column(n, r, s):
        word = concrete_data.COLOURS_10[looks.number(n) - 1].lower()
        units = (r[2] - r[0], r[3] - r[1])
        return looks.drawn("graph_column_%d" % looks.number(n), r,
                           lambda w, h: graph_column(w, h, units, looks.COLOURS[word], concrete_data.GRAPH_CAP_10,
                                                     word[0].upper()))

    # A chip shows its colour and that colour's letter: only the colour counts, so no number suggests an order.
    def chip(n, r, s):
        word = n.split("_")[1].lower()
        return looks.chip(r, looks.COLOURS[word], word[0].upper(), "disc")
    # The chips' board is anchored on a record the scene draws before its chips; nothing of it is seen.
    return [(r"^S_B10Column_0[1-4]$", column), (r"^WS_Back$", lambda n, r, s: looks.HIDDEN),
            (r"^S_(red|Blue|Green|Yelow)_\d+$", chip),
            (r"^S_B10Node_\d+$", lambda n, r, s: looks.chip(r, (60, 44, 30), None, "disc"))]


# ---- the pipe notes: the lever and what the notes' colours say ----

def lever(w, h, down):
    """The pipes' lever, `w` x `h` pixels: a slot in a brass plate with the handle's red knob at its top, or at
    its bottom once pulled, and "PULL" on the plate below."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    plate = (W * 0.12, H * 0.02, W * 0.88, H * 0.82)
    d.rounded_rectangle(plate, W * 0.12, fill=(150, 110, 50, 255), outline=INK, width=2 * k)
    slot = (W * 0.42, H * 0.1, W * 0.58, H * 0.74)
    d.rounded_rectangle(slot, W * 0.08, fill=(40, 28, 18, 255))
    knob = H * (0.66 if down else 0.18)
    r = W * 0.3
    d.line([(W / 2, H * 0.42), (W / 2, knob)], fill=(200, 200, 210, 255), width=int(W * 0.1))
    d.ellipse((W / 2 - r, knob - r, W / 2 + r, knob + r), fill=(200, 50, 40, 255), outline=INK, width=2 * k)
    f = paint.font(paint.BOLD_FONT, int(H * 0.09))
    d.rounded_rectangle((W * 0.02, H * 0.85, W * 0.98, H - k), W * 0.1, fill=(236, 220, 180, 255), outline=INK,
                        width=2 * k)
    d.text((W / 2, H * 0.92), "PULL", font=f, fill=INK, anchor="mm")
    return _done(im, w, h)


def note_legend(w, h, rows):
    """A card that says what a note's colour tells after a pull: `rows` of (colour, word), each a note of
    that colour and its word, under "After a pull"."""
    im, d, k = _canvas(w, h, 3)
    W, H = w * k, h * k
    d.rounded_rectangle((0, 0, W - 1, H - 1), W * 0.08, fill=(250, 240, 214, 255), outline=(120, 84, 40, 255),
                        width=3 * k)
    f = paint.font(paint.SERIF_FONT, int(H * 0.1))
    d.text((W / 2, H * 0.12), "After a pull", font=f, fill=INK, anchor="mm")
    step = H * 0.76 / len(rows)
    for i, (colour, word) in enumerate(rows):
        y = H * 0.3 + step * i
        s = step * 0.36
        d.rounded_rectangle((W * 0.08, y - s, W * 0.08 + 2 * s, y + s), s * 0.3, fill=tuple(colour) + (255,),
                            outline=INK, width=2 * k)
        d.text((W * 0.08 + 2 * s + W * 0.06, y), word, font=f, fill=INK, anchor="lm")
    return _done(im, w, h)


def notes_looks():
    import looks
    rows = [(looks.COLOURS[c], word) for c, word in (("green", "right"), ("orange", "one off"), ("red", "further"))]
    return [(r"^S_B14Richag$", lambda n, r, s: looks.drawn("lever14_up", r, lambda w, h: lever(w, h, False))),
            (r"^S_B14Richag_down$", lambda n, r, s: looks.drawn("lever14_down", r, lambda w, h: lever(w, h, True))),
            (r"^S_B14Legend$", lambda n, r, s: looks.drawn("notes14_legend", r, lambda w, h: note_legend(w, h, rows)))]


def plate_looks():
    import concrete_data
    import looks
    wanted = {"S_B25Home_%02d" % (i + 1): str(18 - i) for i in range(4)}  # spot 0 wants model 18, ...
    keys = {"S_Tarelka_%s" % n for n in wanted.values()}

    def plate(n, r, s):
        key = n in keys
        return looks.chip(r, (220, 170, 50) if key else (120, 110, 100), looks.label_of(n), "disc", "key" if key else "")

    return [(r"^S_Zasov_open$", lambda n, r, s: looks.done_look(r)),
            (r"^S_Kod_0[1-4]$", lambda n, r, s: looks.symbol_look(r, (40, 140, 50), "\u2714")),
            (r"^S_B25Home_0[1-4]$", lambda n, r, s: looks.drawn("plate_home_%s" % wanted[n], r,
                                                                  lambda w, h: plate_socket(w, h, wanted[n]))),
            (r"^S_Tarelka_\d+$", plate),
            (r"^A_Verevka1$", lambda n, r, s: looks.tex(looks.picture("rope_u", lambda: rope_tile(True)))),
            (r"^A_Verevka2$", lambda n, r, s: looks.tex(looks.picture("rope_v", lambda: rope_tile(False))))]


def chip_looks():
    import concrete_data
    import looks
    cx, cz = concrete_data.CENTRE_1_MG
    places = [(x - cx, z - cz) for x, z in concrete_data.places_1_mg()]
    return [(r"^S_B1MGBoard$", lambda n, r, s: looks.drawn("chip_board", r, lambda w, h: chip_board(
        w, h, (r[2] - r[0]) / 2, places, concrete_data.LINKS_1_MG)))]
