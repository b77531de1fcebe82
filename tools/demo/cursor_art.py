"""The demo's cursor pictures, 32 x 32 with a dark outline so that each reads on a light or a dark scene: the
pointer, a pointing hand (click here: a door, a person, a switch), an open hand (take), a gear (something works
here, an item is used), an eye (look: a close-up, a hidden-object search), a magnifier, and the portal's exit
arrow. Each is drawn four times as large and scaled down, so its edges are smooth; the hot spots are those of
Data/Cursors/Cursors.xml (the pointer's and the pointing hand's tip, the middle of the others)."""
import math

from PIL import Image, ImageDraw

K = 4              # drawn at K times the size, then scaled down
INK = (28, 20, 12, 255)


def _canvas(size=32):
    image = Image.new("RGBA", (size * K, size * K), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def _finish(image, size=32):
    return image.resize((size, size), Image.LANCZOS)


def _pts(points):
    return [(x * K, y * K) for x, y in points]


def _outlined_polygon(d, points, fill, width=1.6):
    d.polygon(_pts(points), fill=fill)
    d.line(_pts(points + points[:1]), fill=INK, width=int(width * K), joint="curve")


def _round_rect(d, box, radius, fill, width=1.4):
    x0, y0, x1, y1 = box
    d.rounded_rectangle((x0 * K, y0 * K, x1 * K, y1 * K), radius * K, fill=fill, outline=INK, width=int(width * K))


def pointer(colour=(236, 226, 200)):
    """The plain arrow pointer, its tip at (1, 1)."""
    image, d = _canvas()
    _outlined_polygon(d, [(1.5, 1.5), (1.5, 24), (7, 19), (11, 28), (15, 26.5), (11, 17.5), (18.5, 17.5)],
                      colour + (255,))
    return _finish(image)


def pointing_hand(skin=(250, 214, 160)):
    """A hand with its index finger up, the fingertip at (8, 1): the cursor over what answers a click."""
    image, d = _canvas()
    fill = skin + (255,)
    _round_rect(d, (5, 10, 25, 30), 5, fill)                      # the palm and the curled fingers
    for x in (12, 16.5, 21):                                      # the knuckles' folds
        d.line(_pts([(x, 14), (x, 19)]), fill=INK, width=int(1.1 * K))
    _round_rect(d, (5, 1, 11, 18), 3, fill)                       # the index finger
    d.rectangle((6.4 * K, 12 * K, 9.6 * K, 16 * K), fill=fill)    # finger and palm as one shape
    _outlined_polygon(d, [(5, 18), (1.5, 14.5), (3, 12.5), (6.5, 15)], fill, 1.2)  # the thumb
    return _finish(image)


def open_hand(skin=(250, 214, 160)):
    """An open hand, its middle at (16, 16): the cursor over what can be taken."""
    image, d = _canvas()
    fill = skin + (255,)
    for x0, top in ((8, 5), (12.5, 2.5), (17, 3), (21.5, 6)):     # four fingers
        _round_rect(d, (x0, top, x0 + 4.6, 19), 2.3, fill, 1.2)
    _outlined_polygon(d, [(8, 18), (3, 12.5), (5, 10.5), (10, 15)], fill, 1.2)  # the thumb
    _round_rect(d, (7.5, 14, 26.5, 29), 6, fill)                  # the palm
    d.rectangle((9 * K, 14 * K, 25 * K, 17.5 * K), fill=fill)     # the fingers join the palm
    return _finish(image)


def gear(colour=(200, 200, 210)):
    """A gear wheel round (12, 12): the cursor over something that works or takes an item."""
    image, d = _canvas()
    cx, cy, outer, inner, teeth = 12, 12, 11, 8, 8
    points = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = outer if i % 4 in (1, 2) else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    _outlined_polygon(d, points, colour + (255,), 1.4)
    d.ellipse(((cx - 3.2) * K, (cy - 3.2) * K, (cx + 3.2) * K, (cy + 3.2) * K), fill=(0, 0, 0, 0),
              outline=INK, width=int(1.4 * K))
    return _finish(image)


def eye(colour=(120, 200, 240)):
    """An eye round (12, 12): the cursor over a place to look at closer or search."""
    image, d = _canvas()
    upper = [(1 + 22 * t, 12 - 8 * math.sin(math.pi * t)) for t in [i / 16 for i in range(17)]]
    lower = [(1 + 22 * t, 12 + 8 * math.sin(math.pi * t)) for t in [i / 16 for i in range(16, -1, -1)]]
    _outlined_polygon(d, upper + lower, (250, 248, 240, 255), 1.5)
    d.ellipse((7 * K, 7 * K, 17 * K, 17 * K), fill=colour + (255,), outline=INK, width=int(1.1 * K))
    d.ellipse((10 * K, 10 * K, 14 * K, 14 * K), fill=INK)
    d.ellipse((13.5 * K, 8.5 * K, 15.5 * K, 10.5 * K), fill=(255, 255, 255, 255))
    return _finish(image)


def magnifier(rim=(220, 190, 110)):
    """A magnifying glass, the middle of its lens at (12, 12): the cursor over a close-up."""
    image, d = _canvas()
    d.line(_pts([(18, 18), (28.5, 28.5)]), fill=INK, width=int(6.5 * K))          # the handle
    d.line(_pts([(18.5, 18.5), (28, 28)]), fill=(120, 78, 40, 255), width=int(3.8 * K))
    d.ellipse((2 * K, 2 * K, 22 * K, 22 * K), fill=(200, 230, 250, 150), outline=INK, width=int(1.3 * K))
    d.ellipse((3.3 * K, 3.3 * K, 20.7 * K, 20.7 * K), outline=rim + (255,), width=int(3.2 * K))
    d.arc((6 * K, 6 * K, 18 * K, 18 * K), 190, 250, fill=(255, 255, 255, 230), width=int(1.5 * K))
    return _finish(image)


def exit_arrow(size=64, colour=(255, 220, 80)):
    """The portal's arrow, pointing up: a broad arrow with a dark rim on a clear ground."""
    k = K
    image = Image.new("RGBA", (size * k, size * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    s = size / 32.0
    shape = [(16, 2), (29, 15), (21, 15), (21, 30), (11, 30), (11, 15), (3, 15)]
    points = [(x * s * k, y * s * k) for x, y in shape]
    d.polygon(points, fill=colour + (255,))
    d.line(points + points[:1], fill=INK, width=int(2 * s * k), joint="curve")
    return image.resize((size, size), Image.LANCZOS)


def pixel_function(image):
    """The picture as the (x, y) -> RGBA function the plain writers of assets take."""
    data = image.convert("RGBA").load()
    return lambda x, y: data[x, y]
