"""The demo game's painter: the scenes' backs (gradients, shapes, soft shadows, light, painted grain), the objects
drawn from the colour emoji font with an outline and a shadow, the puzzle pieces with their colour, number or
symbol, plaques with a text, glows and marks. Pictures are written at the size they are shown (a scene unit is
PX pixels, the 1024 x 768 scene filling a 1080-line screen) and compressed; the same inputs give the same
files. Uses Pillow (Debian's python3-pil) and the fonts of fonts-noto-color-emoji and fonts-dejavu-core."""
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SERIF_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
PX = 1.4            # pixels per scene unit
BACK_SIZE = (1024, 768)


def clamp8(v):
    return max(0, min(255, int(v)))


def mix(a, b, t):
    return tuple(clamp8(x + (y - x) * t) for x, y in zip(a, b))


def shade(c, f):
    """A colour lighter (f > 1) or darker (f < 1), alpha kept."""
    return tuple(clamp8(x * f) if i < 3 else x for i, x in enumerate(c))


def pixels(units, least=8, most=512):
    """The pixels of a length in scene units, rounded up to a multiple of 8 so that pieces of about one size share
    a picture."""
    return max(least, min(most, int(math.ceil(units * PX / 8.0) * 8)))


_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


# ---- writing ----

def save(image, path):
    """Writes a picture: a .jpg as JPEG (no alpha), a .png as a palette PNG when that keeps it clean, else RGBA."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if path.lower().endswith(".jpg"):
        image.convert("RGB").save(path, "JPEG", quality=74, optimize=True, progressive=False)
        return
    image = image.convert("RGBA")
    # A picture of one colour whose alpha alone changes (a glow, a shadow) keeps every alpha step: a palette
    # would draw its fall-off as rings.
    if all(lo == hi for lo, hi in image.getextrema()[:3]):
        image.save(path, "PNG", optimize=True)
        return
    # 256 colours with their alpha keep a drawn object clean at a third of the bytes. The palette may merge the
    # clear ground with the faintest pixels into one entry of a small alpha, which would show the picture's
    # rectangle: every entry the clear ground uses is made clear.
    palette = image.quantize(256, method=Image.Quantize.FASTOCTREE)
    clear = image.getchannel("A").point(lambda v: 255 if v == 0 else 0)
    used = palette.histogram(mask=clear.convert("1"))
    entries = palette.getpalette(rawmode="RGBA")
    for i, count in enumerate(used[:len(entries) // 4]):
        if count:
            entries[4 * i + 3] = 0
    palette.putpalette(entries, rawmode="RGBA")
    palette.save(path, "PNG", optimize=True)


# ---- backs ----

def gradient(size, stops):
    """A vertical gradient through colour stops [(t, colour)], t from 0 at the top to 1 at the bottom."""
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                column.putpixel((0, y), mix(c0, c1, (t - t0) / max(1e-6, t1 - t0)))
                break
    return column.resize(size, Image.NEAREST)


def grain(size, seed, scale=6, strength=18, blur=1.2):
    """Painted grain: smooth noise of mid grey (128 is neutral) to lay over a picture with overlay()."""
    rnd = random.Random(seed)
    w, h = size
    small = Image.new("L", (max(2, w // scale), max(2, h // scale)))
    small.putdata([clamp8(128 + rnd.gauss(0, strength)) for _ in range(small.width * small.height)])
    return small.resize(size, Image.BICUBIC).filter(ImageFilter.GaussianBlur(blur))


def overlay(image, noise):
    """Lightens and darkens the picture by the grey noise (128 leaves it)."""
    rgb = image.convert("RGB")
    lift = noise.point(lambda v: max(0, v - 128))
    sink = noise.point(lambda v: max(0, 128 - v))
    rgb = ImageChops.add(rgb, Image.merge("RGB", (lift, lift, lift)))
    rgb = ImageChops.subtract(rgb, Image.merge("RGB", (sink, sink, sink)))
    return rgb


def light(image, centre, radius, colour, strength=0.6):
    """A soft pool of light (screen blend) round a pixel centre."""
    w, h = image.size
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    cx, cy = centre
    d.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=clamp8(255 * strength))
    mask = mask.filter(ImageFilter.GaussianBlur(radius / 2.5))
    glow = Image.new("RGB", (w, h), colour)
    return Image.composite(ImageChops.screen(image.convert("RGB"), glow), image.convert("RGB"), mask)


def vignette(image, strength=0.55):
    w, h = image.size
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    d.ellipse((-w * 0.15, -h * 0.2, w * 1.15, h * 1.2), fill=255)
    mask = mask.filter(ImageFilter.GaussianBlur(min(w, h) / 6))
    dark = Image.new("RGB", (w, h), (0, 0, 0))
    faded = Image.blend(image.convert("RGB"), dark, strength)
    return Image.composite(image.convert("RGB"), faded, mask)


def soft_shadow(image, box, radius=14, opacity=110, offset=(8, 10), ellipse=False):
    """A blurred dark shape under a thing standing at box (pixels)."""
    w, h = image.size
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    x0, y0, x1, y1 = box
    shape = (x0 + offset[0], y0 + offset[1], x1 + offset[0], y1 + offset[1])
    (d.ellipse if ellipse else d.rectangle)(shape, fill=opacity)
    mask = mask.filter(ImageFilter.GaussianBlur(radius))
    return Image.composite(Image.new("RGB", (w, h), (10, 8, 6)), image.convert("RGB"), mask)


class Canvas:
    """A back being painted in scene units: (x, z) with x right and z up, the centre of the back at (0, 0)."""

    def __init__(self, size=BACK_SIZE, units=(1024, 768), seed=1):
        self.w, self.h = size
        self.sx, self.sz = size[0] / units[0], size[1] / units[1]
        self.image = Image.new("RGB", size)
        self.seed = seed

    def p(self, x, z):
        return (self.w / 2 + x * self.sx, self.h / 2 - z * self.sz)

    def box(self, x0, z0, x1, z1):
        (a, b), (c, d) = self.p(x0, z1), self.p(x1, z0)
        return (min(a, c), min(b, d), max(a, c), max(b, d))

    def draw(self):
        return ImageDraw.Draw(self.image, "RGBA")

    def fill(self, stops):
        self.image = gradient((self.w, self.h), stops)

    def band(self, z_top, z_bottom, stops):
        """A horizontal band between two heights filled with a vertical gradient."""
        x0, y0, x1, y1 = self.box(-10000, z_bottom, 10000, z_top)
        y0, y1 = int(max(0, y0)), int(min(self.h, y1))
        if y1 > y0:
            self.image.paste(gradient((self.w, y1 - y0), stops), (0, y0))

    def rect(self, x0, z0, x1, z1, fill, outline=None, width=2, radius=0, shadow=None):
        if shadow:
            self.image = soft_shadow(self.image, self.box(x0, z0, x1, z1), *shadow)
        d = self.draw()
        if radius:
            d.rounded_rectangle(self.box(x0, z0, x1, z1), radius * self.sx, fill=fill, outline=outline, width=width)
        else:
            d.rectangle(self.box(x0, z0, x1, z1), fill=fill, outline=outline, width=width)

    def ellipse(self, x0, z0, x1, z1, fill, outline=None, width=2, shadow=None):
        if shadow:
            self.image = soft_shadow(self.image, self.box(x0, z0, x1, z1), *shadow, ellipse=True)
        self.draw().ellipse(self.box(x0, z0, x1, z1), fill=fill, outline=outline, width=width)

    def polygon(self, points, fill, outline=None, width=2):
        self.draw().polygon([self.p(x, z) for x, z in points], fill=fill, outline=outline, width=width)

    def line(self, points, fill, width=2):
        self.draw().line([self.p(x, z) for x, z in points], fill=fill, width=max(1, int(width * self.sx)))

    def light(self, x, z, radius, colour, strength=0.6):
        self.image = light(self.image, self.p(x, z), radius * self.sx, colour, strength)

    def text(self, x, z, text, size, fill=(250, 240, 210), stroke=(40, 26, 10), path=SERIF_FONT):
        f = font(path, max(8, int(size * self.sx)))
        self.draw().text(self.p(x, z), text, font=f, fill=fill, anchor="mm", stroke_width=max(1, int(size * self.sx / 12)),
                         stroke_fill=stroke)

    def paste(self, sprite, x, z):
        """A drawn picture (RGBA) centred on (x, z)."""
        cx, cy = self.p(x, z)
        self.image.paste(sprite, (int(cx - sprite.width / 2), int(cy - sprite.height / 2)), sprite)

    def finish(self, path, grain_strength=9, vignette_strength=0.45, blur=0.8):
        image = self.image.filter(ImageFilter.GaussianBlur(blur)) if blur else self.image
        image = overlay(image, grain((self.w, self.h), self.seed, scale=4, strength=grain_strength, blur=2.0))
        if vignette_strength:
            image = vignette(image, vignette_strength)
        save(image, path)


def planks(c, x0, z0, x1, z1, colour, count, vertical=False, seed=3):
    """Wooden planks: boards of slightly varied colour with dark seams and a few knots."""
    rnd = random.Random(seed)
    for i in range(count):
        t0, t1 = i / count, (i + 1) / count
        tone = shade(colour, 0.85 + 0.3 * rnd.random())
        if vertical:
            a, b = x0 + (x1 - x0) * t0, x0 + (x1 - x0) * t1
            c.rect(a, z0, b, z1, tone + (255,), outline=shade(colour, 0.45) + (255,), width=2)
            for _ in range(2):
                kz = z0 + (z1 - z0) * rnd.random()
                kx = a + (b - a) * (0.3 + 0.4 * rnd.random())
                c.ellipse(kx - 5, kz - 8, kx + 5, kz + 8, shade(colour, 0.6) + (160,))
        else:
            a, b = z0 + (z1 - z0) * t0, z0 + (z1 - z0) * t1
            c.rect(x0, a, x1, b, tone + (255,), outline=shade(colour, 0.45) + (255,), width=2)
            for _ in range(2):
                kx = x0 + (x1 - x0) * rnd.random()
                kz = a + (b - a) * (0.3 + 0.4 * rnd.random())
                c.ellipse(kx - 8, kz - 5, kx + 8, kz + 5, shade(colour, 0.6) + (160,))


def stones(c, x0, z0, x1, z1, colour, rows, seed=5):
    """A wall of stone blocks in courses."""
    rnd = random.Random(seed)
    height = (z1 - z0) / rows
    for r in range(rows):
        za, zb = z0 + r * height, z0 + (r + 1) * height
        x = x0 - rnd.random() * 60
        while x < x1:
            width = 70 + rnd.random() * 70
            tone = shade(colour, 0.8 + 0.35 * rnd.random())
            c.rect(x + 2, za + 2, x + width - 2, zb - 2, tone + (255,), outline=shade(colour, 0.5) + (255,), width=2,
                   radius=6)
            x += width


# ---- objects ----

def emoji(char, size, outline=(30, 20, 10), shadow=True, height=None):
    """An object drawn from the colour emoji font, fitted into a size x size picture (size x height when given)
    with a dark outline and a soft shadow so that it reads on any back."""
    f = font(EMOJI_FONT, 109)
    glyph = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(glyph).text((12, 12), char, font=f, embedded_color=True)
    bbox = glyph.getbbox()
    if not bbox:
        raise SystemExit("paint: the emoji font has no picture for %r" % char)
    glyph = glyph.crop(bbox)
    w, h = size, height or size
    margin = max(2, min(w, h) // 12)
    scale = min((w - 2 * margin) / glyph.width, (h - 2 * margin) / glyph.height)
    glyph = glyph.resize((max(1, round(glyph.width * scale)), max(1, round(glyph.height * scale))), Image.LANCZOS)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    at = ((w - glyph.width) // 2, (h - glyph.height) // 2)
    alpha = Image.new("L", (w, h), 0)
    alpha.paste(glyph.getchannel("A"), at)
    if shadow:
        s = alpha.filter(ImageFilter.GaussianBlur(max(1, min(w, h) / 24))).point(lambda v: v * 0.55)
        out.paste(Image.new("RGBA", (w, h), (0, 0, 0, 255)), (max(1, min(w, h) // 30), max(1, min(w, h) // 22)), s)
    if outline:
        ring = alpha.filter(ImageFilter.MaxFilter(3 if min(w, h) < 64 else 5))
        out.paste(Image.new("RGBA", (w, h), outline + (255,)), (0, 0), ring.point(lambda v: v * 0.85))
    out.alpha_composite(glyph, at)
    return out


def piece(size, fill, shape="disc", label=None, label_colour=(255, 255, 255), rim=None, aspect=1.0):
    """A puzzle piece: a shaded shape (disc, square, round, ring, diamond) in its colour, with a rim, a highlight
    and a label (its number or symbol) when given. aspect > 1 makes it wider than high."""
    w, h = (size, max(4, int(size / aspect))) if aspect >= 1 else (max(4, int(size * aspect)), size)
    k = 4  # drawn large, then scaled down smoothly
    big = Image.new("RGBA", (w * k, h * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    m = max(2, min(w, h) // 14) * k
    box = (m, m, w * k - m - 1, h * k - m - 1)
    rim = rim or shade(fill, 0.45)
    lw = max(2, min(w, h) * k // 16)
    top = shade(fill, 1.35)

    def shape_at(b, colour, outline=None):
        if shape in ("disc", "ring"):
            d.ellipse(b, fill=colour, outline=outline, width=lw)
        elif shape == "diamond":
            x0, y0, x1, y1 = b
            d.polygon([((x0 + x1) / 2, y0), (x1, (y0 + y1) / 2), ((x0 + x1) / 2, y1), (x0, (y0 + y1) / 2)], fill=colour,
                      outline=outline, width=lw)
        else:
            r = (min(w, h) * k) // (5 if shape == "round" else 14)
            d.rounded_rectangle(b, r, fill=colour, outline=outline, width=lw)

    shape_at(box, rim)
    inner = (box[0] + lw, box[1] + lw, box[2] - lw, box[3] - lw)
    shape_at(inner, fill)
    # The highlight: a lighter upper half, faded.
    hl = Image.new("RGBA", big.size, (0, 0, 0, 0))
    hd = ImageDraw.Draw(hl)
    x0, y0, x1, y1 = inner
    hd.ellipse((x0 + (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.06, x1 - (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.55),
               fill=top + (110,))
    hl = hl.filter(ImageFilter.GaussianBlur(min(w, h) * k / 14))
    mask = Image.new("L", big.size, 0)
    md = ImageDraw.Draw(mask)
    if shape in ("disc", "ring"):
        md.ellipse(inner, fill=255)
    else:
        md.rectangle(inner, fill=255)
    big.paste(hl, (0, 0), ImageChops.multiply(hl.getchannel("A"), mask))
    if shape == "ring":
        hole = (box[0] + (box[2] - box[0]) * 0.3, box[1] + (box[3] - box[1]) * 0.3,
                box[2] - (box[2] - box[0]) * 0.3, box[3] - (box[3] - box[1]) * 0.3)
        d.ellipse(hole, fill=(0, 0, 0, 0), outline=rim, width=lw)
    if label:
        fs = int(min(w, h) * k * (0.58 if len(label) < 3 else 0.4))
        d.text((w * k / 2, h * k / 2), label, font=font(BOLD_FONT, fs), fill=label_colour, anchor="mm",
               stroke_width=max(2, fs // 10), stroke_fill=shade(fill, 0.3))
    return big.resize((w, h), Image.LANCZOS)


def symbol(size, fill, glyph, background=(0, 0, 0, 0)):
    """A piece that shows one symbol (a letter or a sign of the DejaVu font) on a plate."""
    im = piece(size, fill, "round")
    d = ImageDraw.Draw(im)
    fs = int(size * 0.6)
    d.text((size / 2, size / 2), glyph, font=font(BOLD_FONT, fs), fill=(255, 250, 230), anchor="mm",
           stroke_width=max(1, fs // 12), stroke_fill=(30, 20, 10))
    return im


def plaque(width, height, text, fill=(120, 78, 40), ink=(255, 240, 200), size=None, font_path=SERIF_FONT):
    """A wooden plaque with a text, shrunk until it fits."""
    k = 2
    im = Image.new("RGBA", (width * k, height * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    r = min(width, height) * k // 5
    d.rounded_rectangle((2, 2, width * k - 3, height * k - 3), r, fill=shade(fill, 0.5) + (255,))
    d.rounded_rectangle((2 + 3 * k, 2 + 3 * k, width * k - 3 - 3 * k, height * k - 3 - 3 * k), r, fill=fill + (255,))
    d.rounded_rectangle((2 + 3 * k, 2 + 3 * k, width * k - 3 - 3 * k, height * k // 2), r, fill=shade(fill, 1.18) + (255,))
    fs = (size or height * 0.5) * k
    lines = text.split("\n")
    while True:
        f = font(font_path, int(fs))
        widest = max(d.textlength(line, font=f) for line in lines)
        if widest <= width * k * 0.86 and fs * 1.15 * len(lines) <= height * k * 0.8 or fs < 8:
            break
        fs *= 0.92
    y = height * k / 2 - (len(lines) - 1) * fs * 0.58
    for line in lines:
        d.text((width * k / 2, y), line, font=f, fill=ink, anchor="mm", stroke_width=max(1, int(fs / 14)),
               stroke_fill=shade(fill, 0.35))
        y += fs * 1.16
    return im.resize((width, height), Image.LANCZOS)


def glow(size, colour, hard=0.0, aspect=1.0):
    """A soft glow (the alpha falls off from the middle): highlights, lights, auras."""
    w, h = (size, max(4, int(size / aspect))) if aspect >= 1 else (max(4, int(size * aspect)), size)
    im = Image.new("RGBA", (w, h), colour + (0,))
    a = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(a)
    d.ellipse((w * 0.12, h * 0.12, w * 0.88, h * 0.88), fill=255)
    a = a.filter(ImageFilter.GaussianBlur(min(w, h) * (0.16 - 0.1 * hard)))
    # The blur's tail would be cut at the picture's border and show its rectangle: an elliptical window
    # takes the alpha down to 0 at every border.
    window = Image.new("L", (w, h), 0)
    wp = window.load()
    for y in range(h):
        for x in range(w):
            r = math.hypot(x / max(1, w - 1) * 2 - 1, y / max(1, h - 1) * 2 - 1)  # 1 on the border pixels
            t = max(0.0, min(1.0, (1.0 - r) / 0.35))
            wp[x, y] = int(255 * t * t * (3 - 2 * t) + 0.5)
    im.putalpha(ImageChops.multiply(a, window))
    return im


def ring_frame(size, colour, width_part=0.12):
    """A bright ring round a piece: the mark of a chosen or lit piece."""
    k = 3
    im = Image.new("RGBA", (size * k, size * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    lw = max(3, int(size * k * width_part))
    d.ellipse((lw // 2, lw // 2, size * k - lw // 2, size * k - lw // 2), outline=colour + (255,), width=lw)
    im = im.filter(ImageFilter.GaussianBlur(k))
    return im.resize((size, size), Image.LANCZOS)


def box_frame(width, height, colour, thickness=0.14):
    """A bright rounded frame round a square piece: its chosen or lit state."""
    k = 3
    im = Image.new("RGBA", (width * k, height * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    lw = max(3, int(min(width, height) * k * thickness))
    d.rounded_rectangle((lw // 2, lw // 2, width * k - lw // 2, height * k - lw // 2), lw, outline=colour + (255,), width=lw)
    im = im.filter(ImageFilter.GaussianBlur(k))
    return im.resize((width, height), Image.LANCZOS)


def bar(width, height, fill, rim=None, radius_part=0.3):
    """A shaded bar or board (rods, pipes, slats, paths): lighter along its top or left edge."""
    k = 2
    im = Image.new("RGBA", (width * k, height * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    r = int(min(width, height) * k * radius_part)
    rim = rim or shade(fill, 0.5)
    d.rounded_rectangle((0, 0, width * k - 1, height * k - 1), r, fill=rim + (255,))
    lw = max(2, min(width, height) * k // 8)
    d.rounded_rectangle((lw, lw, width * k - 1 - lw, height * k - 1 - lw), r, fill=fill + (255,))
    if width >= height:
        d.rounded_rectangle((lw, lw, width * k - 1 - lw, lw + (height * k - 2 * lw) // 3), r, fill=shade(fill, 1.3) + (255,))
    else:
        d.rounded_rectangle((lw, lw, lw + (width * k - 2 * lw) // 3, height * k - 1 - lw), r, fill=shade(fill, 1.3) + (255,))
    return im.resize((width, height), Image.LANCZOS)


def done_seal(width, height, text="Solved!"):
    """The mark a won puzzle shows: a green ribbon with a tick and a word."""
    im = plaque(width, height, "\u2714 " + text, fill=(40, 120, 50), ink=(240, 255, 230), font_path=BOLD_FONT)
    return im
