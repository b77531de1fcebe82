"""The demo game's character balloons: Data/Interface/GPDialogs.xml (the dialog manager's file) with the two tips
balloons the scenes start, their model file and their pictures."""
import math
import os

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
      <Label Name="LText" Rect="-300 -180 60 -260" Align="5" FontHeight="18" Color="0xff3a2a14"/>
    </Controls>
  </Dialog>
  <Dialog Name="tips2_gp" Time="3.5" TimePerChar="0.06" MaxTime="10" FadeIn="0.3" FadeOut="0.5" Queue="0">
    <Controls>
      <Model Name="tips_balloon" Model="gp_tips_balloon"/>
      <Model Name="tips_personage" Model="gp_tips_personage"/>
      <Label Name="LText" Rect="-300 -180 60 -260" Align="5" FontHeight="18" Color="0xff3a2a14"/>
    </Controls>
  </Dialog>
</Dialogs>
"""


def balloon(x, y):
    """A parchment balloon with a soft dark rim, its tail pointing left towards the personage."""
    w, h = 128, 64
    cx, cy = (x - w / 2) / (w / 2 - 6), (y - h / 2) / (h / 2 - 6)
    r = math.hypot(cx * 1.0, cy * 1.0)
    tail = x < 30 and abs(y - 42) < (30 - x) * 0.35
    if r > 1.0 and not tail:
        return (0, 0, 0, 0)
    rim = r > 0.9 and not tail
    return (70, 52, 30, 255) if rim else (240, 226, 190, 240)


def personage(x, y):
    """A small hooded figure: a round face under a dark hood."""
    face = math.hypot(x - 32, y - 28) < 13
    hood = math.hypot(x - 32, y - 30) < 22 and y < 50
    body = abs(x - 32) < 20 - (64 - y) * 0.2 and y >= 40
    if face:
        return (236, 200, 160, 255)
    if hood or body:
        return (60, 48, 80, 255)
    return (0, 0, 0, 0)


def generate(game):
    write(os.path.join(game, "Data", "Interface", "GPDialogs.xml"), DIALOGS)
    png(os.path.join(game, "Data", "Textures", "gp_tips_balloon.png"), 128, 64, balloon)
    png(os.path.join(game, "Data", "Textures", "gp_tips_personage.png"), 64, 64, personage)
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
