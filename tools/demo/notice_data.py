"""The notice beside the demo data: where each of its pictures comes from, and under which licence."""
import os

NOTICE = """# Where the demo's pictures come from

Every picture under `Data/` and `DataLoc/` is made by the demo-data generator (`python3 tools/make-demo-data`,
sources in `tools/demo/`) and belongs to this project:

- The scenes' backs, the puzzle pieces, plaques, glows and marks are painted by `tools/demo/paint.py` and
  `tools/demo/backs.py` with Pillow; the main menu's start screen, title, prompt, back and the more-games banner
  by `tools/demo/menu_art.py`.
- The clips (the menu's intro, the cut-scenes) are painted frame by frame by `tools/demo/clips.py` with Pillow
  and encoded by the `ffmpeg` command.
- The objects a player finds, takes or uses (the shed's tools, the lantern, the knot, the candle, the lock, the
  tutorial rooms' things, the hall's hidden objects, the inventory items) are glyphs of the Noto Color Emoji font
  (Debian package `fonts-noto-color-emoji`), drawn by `tools/demo/paint.py` with an outline and a shadow. The font
  is licensed under the SIL Open Font License 1.1; its glyphs drawn as pictures may be used and shipped with the
  game under that licence.
- Texts on plaques are set in DejaVu Sans and DejaVu Serif (Debian package `fonts-dejavu-core`, the Bitstream
  Vera licence with the DejaVu changes, public domain).

`tools/demo/looks.py` says which picture every model of every scene shows.
"""


def generate(game):
    with open(os.path.join(game, "PICTURES.md"), "w", encoding="utf-8") as f:
        f.write(NOTICE)
