"""The demo game's character balloons: Data/Interface/GPDialogs.xml (the dialog manager's file) with the two tips
balloons the scenes start, their model file and their pictures."""
import os

from PIL import Image, ImageDraw

from assets import Gltf, png, quad
from writers import write

DIALOGS = """<?xml version="1.0" encoding="utf-8"?>
<!-- The game panel's character balloons. "tips_gp" is the default tips balloon (also used with an item's text),
     "tips2_gp" a balloon with a keyed hint text. Both replace a balloon that is still up (Queue="0") and stay
     for their text's length. The whole file sits above the panel; the panel moves it with its layout. -->
<Dialogs FileModel="GPDialogs.qivm" DefaultKeyText="k_game_text" Z="0">
  <Dialog Name="tips_gp" Key="t_tips_default" Text="Nothing to do here yet. Look around a little more."
          Time="3" TimePerChar="0.06" MaxTime="8" FadeIn="0.3" FadeOut="0.5" Queue="0">
    <Controls>
      <Model Name="tips_balloon" Model="gp_tips_balloon"/>
      <Model Name="tips_personage" Model="gp_tips_personage"/>
      <Label Name="LText" Rect="-284 -172 44 -268" Align="5" FontHeight="18" Color="0xff3a2a14"/>
    </Controls>
  </Dialog>
  <Dialog Name="tips2_gp" Time="3.5" TimePerChar="0.06" MaxTime="10" FadeIn="0.3" FadeOut="0.5" Queue="0">
    <Controls>
      <Model Name="tips_balloon" Model="gp_tips_balloon"/>
      <Model Name="tips_personage" Model="gp_tips_personage"/>
      <Label Name="LText" Rect="-284 -172 44 -268" Align="5" FontHeight="18" Color="0xff3a2a14"/>
    </Controls>
  </Dialog>
</Dialogs>
"""


K = 4  # the pictures are drawn K times as large and scaled down, so that their outlines are smooth


def balloon():
    """A parchment balloon with a dark rim, its tail pointing left towards the personage (256 x 128). Its body
    is a rounded box, not an ellipse: the label's rectangle (LText, wrapped to its full width) must lie inside
    the parchment on every line, the first and the last too, which an ellipse's narrow top and bottom do not
    allow."""
    w, h = 256, 128
    big = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)

    def shape(inset, colour):
        i = inset * K
        d.rounded_rectangle((22 * K + i, 4 * K + i, (w - 4) * K - i, (h - 4) * K - i), radius=26 * K - i,
                            fill=colour)
        d.polygon([(3 * K + 1.6 * i, 86 * K), (44 * K, 62 * K + i), (52 * K, 96 * K - i)], fill=colour)

    shape(0, (70, 52, 30, 255))
    shape(4, (242, 229, 196, 245))
    return big.resize((w, h), Image.LANCZOS)


def personage():
    """The woman's portrait (128 x 128): her face with eyes, brows and a smile under dark hair, her shoulders
    in a violet dress, on a clear ground."""
    size = 128
    big = Image.new("RGBA", (size * K, size * K), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    ink, hair, skin, dress = (45, 30, 22, 255), (92, 56, 34, 255), (240, 204, 170, 255), (92, 64, 130, 255)

    def box(x0, y0, x1, y1):
        return (x0 * K, y0 * K, x1 * K, y1 * K)

    d.ellipse(box(18, 92, 110, 170), fill=dress, outline=ink, width=3 * K)      # the shoulders
    d.rectangle(box(54, 80, 74, 98), fill=skin)                                   # the neck
    d.ellipse(box(26, 10, 102, 96), fill=hair, outline=ink, width=3 * K)         # the hair behind
    d.ellipse(box(38, 24, 90, 86), fill=skin, outline=ink, width=2 * K)          # the face
    d.chord(box(34, 12, 94, 56), 180, 360, fill=hair)                             # the fringe
    for x in (52, 76):
        d.ellipse(box(x - 4, 50, x + 4, 58), fill=(255, 255, 255, 255))
        d.ellipse(box(x - 2.5, 51.5, x + 2.5, 56.5), fill=(60, 90, 60, 255))
        d.line([((x - 6) * K, 45 * K), ((x + 5) * K, 43.5 * K)], fill=ink, width=2 * K)
    d.line([(64 * K, 58 * K), (62 * K, 67 * K), (65 * K, 68 * K)], fill=(190, 140, 110, 255), width=2 * K)
    d.arc(box(54, 64, 74, 78), 20, 160, fill=(170, 70, 70, 255), width=2 * K)   # the smile
    for x in (46, 82):
        d.ellipse(box(x - 5, 62, x + 5, 70), fill=(245, 170, 160, 110))          # the cheeks
    return big.resize((size, size), Image.LANCZOS)


def pixels_of(image):
    data = image.load()
    return lambda x, y: data[x, y]


def generate(game):
    write(os.path.join(game, "Data", "Interface", "GPDialogs.xml"), DIALOGS)
    png(os.path.join(game, "Data", "Textures", "gp_tips_balloon.png"), 256, 128, pixels_of(balloon()))
    png(os.path.join(game, "Data", "Textures", "gp_tips_personage.png"), 128, 128, pixels_of(personage()))
    model = Gltf()
    # Drawn in the 2D space over the panel's top edge: the balloon right of the personage, nearer the camera.
    positions, uvs, indices = quad(-350, -290, 110, -150)
    model.add_mesh_node("gp_tips_balloon", [{"positions": positions, "uvs": uvs, "indices": indices,
                                             "texture": "gp_tips_balloon.png", "renderSetting": "MT_TEXTURE_ALPHA"}],
                        translation=(0, 2, 0))
    positions, uvs, indices = quad(-490, -300, -370, -180)
    model.add_mesh_node("gp_tips_personage", [{"positions": positions, "uvs": uvs, "indices": indices,
                                               "texture": "gp_tips_personage.png",
                                               "renderSetting": "MT_TEXTURE_ALPHA"}],
                        translation=(0, 1, 0))
    model.write(os.path.join(game, "Data", "Models", "GPDialogs.qivm"))
