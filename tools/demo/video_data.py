"""The demo game's clips (Ogg Theora): the main menu's intro (a dawn over the hills by the lake) and the night
lake the video benchmark decodes, painted by clips.py.

Run as a script with a folder, it writes the clip fixtures of the engine's video tests instead:
    python3 tools/demo/video_data.py Tests/Engine/data/video
Every clip is written bit-exact, so running the generator again changes no committed file."""
import os
import shutil
import subprocess
import sys
import tempfile

# Deterministic output: no random stream serials, no encoder or date tags.
EXACT = ["-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1"]


def ffmpeg(args, out):
    if shutil.which("ffmpeg") is None:
        sys.exit("video_data: the ffmpeg command is needed (tools/install-deps)")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y"] + args + EXACT + [out], check=True)


def painted(size, rate, seconds, r, g, b):
    """A lavfi source whose every pixel is given by the expressions (X, Y, W, H, T, N of ffmpeg's geq)."""
    expr = "geq=r='%s':g='%s':b='%s'" % (r, g, b)
    return ["-f", "lavfi", "-i", "color=c=black:s=%s:r=%d:d=%s,format=rgb24,%s" % (size, rate, seconds, expr)]


def generate(game):
    import clips  # paints with Pillow, which the test fixtures below do without
    video = os.path.join(game, "Data", "Video")
    clips.menu_intro(os.path.join(video, "zelquax_MM.ogv"))
    clips.night_lake(os.path.join(video, "rolik_lake.ogv"))


# The test clips: every picture N is one flat colour, red = 20 + 22 N, so a test reads the picture shown from
# a texel. Ten pictures at ten a second.
STEPS = dict(r="min(255,20+22*N)", g="60", b="128")


def fixtures(folder):
    steps = painted("64x48", 10, "1", **STEPS)
    ffmpeg(steps + ["-c:v", "libtheora", "-q:v", "7"], os.path.join(folder, "steps.ogv"))
    ffmpeg(steps + ["-c:v", "libvpx", "-b:v", "200k", "-threads", "1"], os.path.join(folder, "steps.webm"))
    ffmpeg(steps + ["-f", "lavfi", "-i", "sine=f=440:d=1", "-c:v", "libtheora", "-q:v", "5",
                    "-c:a", "libvorbis", "-q:a", "0", "-ac", "1", "-ar", "22050"], os.path.join(folder, "with_sound.ogv"))
    # Refused: a sound without pictures, a codec we do not play in an allowed container, another container.
    ffmpeg(["-f", "lavfi", "-i", "sine=f=440:d=0.5", "-c:a", "libvorbis", "-q:a", "0", "-ac", "1", "-ar", "22050"],
           os.path.join(folder, "sound_only.ogg"))
    ffmpeg(steps + ["-c:v", "mpeg4"], os.path.join(folder, "mpeg4.mkv"))
    ffmpeg(steps + ["-c:v", "mjpeg"], os.path.join(folder, "mjpeg.avi"))
    with open(os.path.join(folder, "steps.ogv"), "rb") as f:
        good = f.read()
    # Only the first page of headers: the stream is announced but no picture follows.
    with open(os.path.join(folder, "headers_only.ogv"), "wb") as f:
        f.write(good[:good.find(b"OggS", 4)])
    with open(os.path.join(folder, "garbage.ogv"), "wb") as f:
        f.write(b"OggS" + bytes((i * 73 + 11) & 0xFF for i in range(600)))
    # Files that would make a demuxer open other files or addresses: a concatenation script and a playlist.
    with open(os.path.join(folder, "concat.ogv"), "w") as f:
        f.write("ffconcat version 1.0\nfile 'steps.ogv'\nfile '/etc/hostname'\n")
    with open(os.path.join(folder, "playlist.ogv"), "w") as f:
        f.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nhttp://127.0.0.1:9/steps.ogv\n#EXT-X-ENDLIST\n")
    # A pack holding a clip under the game's video folder.
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "Video"))
        shutil.copy(os.path.join(folder, "steps.webm"), os.path.join(tmp, "Video", "packed.webm"))
        make_pack = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-pack")
        subprocess.run([sys.executable, make_pack, os.path.join(folder, "clips.pak"), tmp, "--prefix", "Data"],
                       check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: video_data.py FIXTURE_FOLDER")
    fixtures(sys.argv[1])
