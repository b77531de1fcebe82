"""The demo's clips, painted frame by frame with Pillow and encoded to Ogg Theora by the ffmpeg command: the main
menu's intro (a dawn over the lake's hills), the story's opening (the lake at dusk, its lanterns going out one
by one), the letter pinned inside the shed door, and the night lake of the video benchmark. Each clip is made
at 640 x 360, the size it fills on a wide screen; a still back is painted once and what moves is drawn over
it in each frame. The same inputs give the same files (ffmpeg's bit-exact flags, no random seeds left open)."""
import math
import os
import random
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFilter

import paint

SIZE = (640, 360)
EXACT = ["-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1"]


def encode(path, rate, count, frame, quality=6):
    """Writes `count` frames (frame(n, t) gives an RGB picture of SIZE) at `rate` a second as Ogg Theora."""
    if shutil.which("ffmpeg") is None:
        sys.exit("clips: the ffmpeg command is needed (tools/install-deps)")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = SIZE
    run = subprocess.Popen(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (w, h),
                            "-r", str(rate), "-i", "-", "-c:v", "libtheora", "-q:v", str(quality), "-pix_fmt", "yuv420p"]
                           + EXACT + [path], stdin=subprocess.PIPE)
    for n in range(count):
        run.stdin.write(frame(n, n / rate).convert("RGB").tobytes())
    run.stdin.close()
    if run.wait() != 0:
        sys.exit("clips: ffmpeg could not write %s" % path)


def ridge(w, base, amplitude, waves, phase):
    return [(x, base + sum(a * math.sin(x / l + phase * (k + 1)) for k, (a, l) in enumerate(zip(amplitude, waves))))
            for x in range(0, w + 8, 8)]


def hills(image, base, colour, amplitude, waves, phase):
    w, h = image.size
    d = ImageDraw.Draw(image)
    d.polygon([(0, h)] + ridge(w, base, amplitude, waves, phase) + [(w, h)], fill=colour)


def sky(top, bottom, horizon=1.0):
    w, h = SIZE
    return paint.gradient(SIZE, [(0, top), (horizon, bottom), (1, bottom)])


def glow(image, centre, radius, colour, strength):
    return paint.light(image, centre, radius, colour, strength)


def softened(image, radius=0.8):
    return image.filter(ImageFilter.GaussianBlur(radius))


# ---- the main menu's intro: a dawn over the hills by the lake (14.1 s) ----

def dawn_frames():
    w, h = SIZE
    hills_far = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    hills(hills_far, h * 0.62, (60, 52, 70, 255), (10, 6), (60, 23), 0.4)
    hills_near = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    hills(hills_near, h * 0.74, (22, 34, 26, 255), (14, 5), (41, 17), 1.3)
    d = ImageDraw.Draw(hills_near)
    rnd = random.Random(3)
    for x in range(18, w, 46):  # firs along the near ridge
        base = h * 0.74 + 14 * math.sin(x / 41 + 1.3) + 5 * math.sin(x / 17 + 2.6)
        tall = rnd.uniform(22, 40)
        d.polygon([(x - tall * 0.28, base + 4), (x + tall * 0.28, base + 4), (x, base - tall)], fill=(16, 28, 20, 255))
    lake = (int(w * 0.22), int(h * 0.8), int(w * 0.78), int(h * 0.93))

    def frame(n, t):
        k = min(1.0, t / 10.0)
        im = sky(paint.mix((34, 26, 70), (120, 150, 200), k), paint.mix((90, 50, 90), (250, 180, 110), k), 0.72)
        sun = (w * 0.62, h * (0.86 - 0.4 * k))
        im = glow(im, sun, 150 + 60 * k, (255, 200, 120), 0.35 + 0.3 * k)
        ImageDraw.Draw(im).ellipse((sun[0] - 16, sun[1] - 16, sun[0] + 16, sun[1] + 16), fill=(255, 236, 180))
        im.paste(hills_far, (0, 0), hills_far)
        im.paste(hills_near, (0, 0), hills_near)
        d = ImageDraw.Draw(im, "RGBA")
        d.ellipse(lake, fill=paint.mix((40, 40, 80), (150, 150, 190), k) + (255,))
        for i in range(6):  # the sun's path on the water
            y = lake[1] + 5 + i * 6
            half = 30 - 4 * i + 4 * math.sin(t * 2 + i)
            d.line([(sun[0] - half, y), (sun[0] + half, y)], fill=(255, 220, 160, int(120 * k)), width=2)
        for i in range(3):  # birds crossing the sky
            bx = (t * 24 + i * 70) % (w + 80) - 40
            by = h * 0.3 + 18 * i + 4 * math.sin(t * 3 + i)
            flap = 5 * math.sin(t * 9 + i)
            d.line([(bx - 8, by - flap), (bx, by), (bx + 8, by - flap)], fill=(30, 24, 30, 220), width=2)
        return softened(im)
    return frame


# ---- the opening cut-scene: the lake at dusk, its lanterns going out (3 s) ----

LANTERNS = [(90, 212), (190, 226), (310, 218), (430, 230), (545, 214)]


def lake_at_dusk():
    w, h = SIZE
    im = sky((30, 34, 80), (180, 110, 110), 0.55)
    hills_far = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    hills(hills_far, h * 0.5, (40, 38, 60, 255), (12, 5), (70, 21), 0.2)
    im.paste(hills_far, (0, 0), hills_far)
    d = ImageDraw.Draw(im, "RGBA")
    d.rectangle((0, h * 0.6, w, h), fill=(28, 40, 70, 255))
    for y in range(int(h * 0.62), h, 7):
        d.line([(0, y), (w, y)], fill=(90, 110, 150, 50), width=1)
    d.polygon([(0, h * 0.64), (w, h * 0.66), (w, h * 0.72), (0, h * 0.7)], fill=(36, 32, 26, 255))  # the shore
    for x, y in LANTERNS:
        d.line([(x, y + 12), (x, y + 40)], fill=(40, 30, 20, 255), width=3)
        d.rounded_rectangle((x - 7, y - 6, x + 7, y + 12), 3, fill=(50, 44, 40, 255))
    return im


def intro_frames():
    back = lake_at_dusk()

    def frame(n, t):
        im = back.copy()
        for i, (x, y) in enumerate(LANTERNS):
            out_at = 1.6 + 0.25 * i  # the second line of the subtitles: they go out from left to right
            lit = max(0.0, min(1.0, (out_at - t) / 0.2))
            if lit <= 0:
                continue
            flicker = 0.85 + 0.15 * math.sin(t * 17 + i * 2)
            im = glow(im, (x, y + 3), 34, (255, 190, 90), 0.55 * lit * flicker)
            im = glow(im, (x, 250 + (y - 212) * 0.3), 24, (255, 170, 80), 0.25 * lit)  # in the water
            ImageDraw.Draw(im).rounded_rectangle((x - 5, y - 4, x + 5, y + 10), 2, fill=paint.mix((70, 60, 50), (255, 225, 140), lit))
        return softened(im)
    return frame


# ---- the letter pinned inside the shed door (2.5 s) ----

# The letter's words (the story's closing cut-scene says them in its subtitle too).
LETTER_LINES = ["The lanterns", "are lit again.", "Thank you,", "whoever reads", "this. - F."]


def letter_frames():
    w, h = SIZE
    c = paint.Canvas(SIZE, (w, h), seed=17)
    c.fill([(0, (70, 50, 32)), (1, (40, 28, 18))])
    paint.planks(c, -w / 2, -h / 2, w / 2, h / 2, (110, 76, 46), 9, vertical=True, seed=19)
    c.rect(-w / 2, 60, w / 2, 80, (60, 60, 64, 255))  # an iron band
    c.rect(-60, -80, 70, 70, (236, 226, 196, 255), shadow=(8, 120, (6, 8)))  # the letter
    # Its words, in ink, as the subtitle reads them out.
    for k, words in enumerate(LETTER_LINES):
        c.text(5, 40 - 22 * k, words, 15, fill=(60, 50, 90), stroke=(236, 226, 196))
    c.ellipse(0, 58, 10, 68, (170, 40, 30, 255))  # its pin
    back = c.image

    def frame(n, t):
        # The view draws closer to the letter as it is read.
        zoom = 1.0 + 0.12 * t / 2.5
        cw, ch = w / zoom, h / zoom
        box = ((w - cw) / 2, (h - ch) / 2 - 6 * t, (w + cw) / 2, (h + ch) / 2 - 6 * t)
        im = back.resize(SIZE, Image.BICUBIC, box=box)
        im = glow(im, (w * 0.7, h * 0.2), 220, (255, 220, 160), 0.25)
        return softened(im, 0.6)
    return frame


# ---- the night lake of the video benchmark: a lantern drifting over the water (6 s) ----

def night_lake_frames():
    w, h = SIZE
    back = sky((8, 10, 30), (30, 40, 80), 0.6)
    d = ImageDraw.Draw(back)
    rnd = random.Random(5)
    for _ in range(60):  # stars
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.5)
        d.point((x, y), fill=(230, 230, 255))
    d.rectangle((0, h * 0.6, w, h), fill=(12, 20, 44))

    def frame(n, t):
        im = back.copy()
        d = ImageDraw.Draw(im, "RGBA")
        for y in range(int(h * 0.6), h, 6):
            shift = 20 * math.sin(y * 0.9 + t * 3)
            d.line([(shift, y), (w + shift, y)], fill=(60, 90, 150, 70), width=2)
        x = 40 + t * 95
        im = glow(im, (x, h * 0.55), 60, (255, 190, 100), 0.7)
        im = glow(im, (x, h * 0.75), 40, (255, 170, 90), 0.3)
        ImageDraw.Draw(im).rounded_rectangle((x - 6, h * 0.55 - 8, x + 6, h * 0.55 + 8), 3, fill=(255, 226, 150))
        return softened(im)
    return frame


def menu_intro(path):
    encode(path, 12, int(14.1 * 12), dawn_frames(), quality=5)


def story_intro(path):
    encode(path, 10, 30, intro_frames())


def story_letter(path):
    encode(path, 10, 25, letter_frames())


def night_lake(path):
    encode(path, 12, 72, night_lake_frames(), quality=5)
