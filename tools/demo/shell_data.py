"""The demo game's shell data: the configuration, texts, render settings, cursors and the wide-screen frame."""
import os
import shutil
import subprocess
import sys
import tempfile

import cursor_art
from assets import Gltf, png, quad, tga
from writers import write

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


CONFIG = """<?xml version="1.0" encoding="utf-8"?>
<!-- The demo installation: where the engine looks for files, which render settings, fonts and texts it loads.
     An empty SaveDir keeps the saves directly in the company folder. -->
<Config>
  <SaveDir Value=""/>
  <DefaultLanguage Name="en"/>
  <Path>
    <Textures><Path Value="Data\\Textures"/><Path Value="Data\\Cursors"/></Textures>
    <Models><Path Value="Data\\Models"/></Models>
    <Sounds><Path Value="DataLoc\\Sounds"/><Path Value="DataLoc\\SoundsXE"/></Sounds>
    <Videos><Path Value="Data\\Video"/></Videos>
    <Xml><Path Value="Data\\Settings"/></Xml>
    <Animations><Path Value="Data\\Animations"/></Animations>
  </Path>
  <RenderSetings><File Name="BaseSetings.xml"/></RenderSetings>
  <Data><File Name="Data\\Demo.pak"/></Data>
  <Fonts>
    <Font FontName="Main">
      <SubFont FileFont="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" FileMetrik="Data\\Fonts\\Main.xml"/>
      <SubFont FileFont="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" FileEffect="Data\\Fonts\\Glow.png"
               FileMetrik="Data\\Fonts\\MainBold.xml"/>
    </Font>
    <DefaultInit Name="Main" Size="24"/>
  </Fonts>
  <Text>
    <File Name="Texts.xml"/>
    <File Name="Menus.xml"/>
    <AddRoot Name="DataLoc\\Text"/>
    <DefaultInit KeyText="k_game_text" NameText=""/>
  </Text>
  <Guide URL="https://varrowmere.example/guide"/>
  <GuideOn/>
  <Logo TimePlus="0.5" TimeVisible="2.0" TimeMinus="0.5" Skip="1"/>
  <Languages>
    <Language name="en">
      <Path><Textures><Path Value="DataLoc\\Textures"/></Textures></Path>
      <Text><File Name="Texts.xml"/><File Name="Texts_en.xml"/><File Name="Menus.xml"/></Text>
    </Language>
    <Language name="de">
      <Text><File Name="Texts_de.xml"/><File Name="Menus_de.xml"/></Text>
    </Language>
  </Languages>
</Config>
"""

TEXTS = """<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <Section Name="k_game_text">
    <Text Key="window_app_name_XE">Varrowmere</Text>
  </Section>
</Texts>
"""

TEXTS_EN = """<?xml version="1.0" encoding="utf-8"?>
<!-- The English texts that differ from the base ones. -->
<Texts>
  <Section Name="k_game_text">
    <Text Key="loading">Loading...</Text>
  </Section>
</Texts>
"""

TEXTS_DE = """<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <Section Name="k_game_text">
    <Text Key="window_app_name_XE">Varrowmere</Text>
    <Text Key="loading">Wird geladen...</Text>
  </Section>
</Texts>
"""

FONT_METRICS = """<?xml version="1.0" encoding="utf-8"?>
<!-- Metrics are taken from the font file itself; this file names the face for the log. -->
<FontMetrics Face="%s"/>
"""

RENDER_SETTINGS = """<?xml version="1.0" encoding="utf-8"?>
<!-- Named render settings and vertex declarations of the demo game. -->
<RenderSetings>
  <Seting Name="MT_DEFAULT" Blend="0" ZEnable="1" ZWrite="1" Cull="None" Lighting="1" Filter="Linear" Address="Wrap"/>
  <Seting Name="MT_TEXTURE_ALPHA" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" AlphaTest="1" AlphaRef="4"
          ZEnable="0" ZWrite="0" Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_TEXTURE_ALPHA_CULL_NONE" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" AlphaTest="1"
          AlphaRef="4" ZEnable="0" ZWrite="0" Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_TEXTURE_ALPHA_SMOOTH_OVERLAY" Blend="1" SrcBlend="SrcAlpha" DestBlend="One" ZEnable="0"
          ZWrite="0" Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_TEXTURE_ALPHA_SMOOTH_SECONDTEX_MULTALPHA" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha"
          ZEnable="0" ZWrite="0" Cull="None" Lighting="0" Filter="Linear" Address="Clamp"
          SecondTexture="ModulateAlpha"/>
  <Seting Name="MT_TEXTURE_ALPHA_LOGO" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" ZEnable="0" ZWrite="0"
          Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_CURSOR" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" ZEnable="0" ZWrite="0" Cull="None"
          Lighting="0" Filter="Point" Address="Clamp"/>
  <Seting Name="MT_PARTICLE" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" ZEnable="0" ZWrite="0"
          Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_PARTICLE_OVERLAY" Blend="1" SrcBlend="SrcAlpha" DestBlend="One" ZEnable="0" ZWrite="0"
          Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_PARTICLE_GAME" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" ZEnable="0" ZWrite="0"
          Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_FIRE" Blend="1" SrcBlend="SrcAlpha" DestBlend="One" ZEnable="0" ZWrite="0" Cull="None"
          Lighting="0" Filter="Linear" Address="Clamp"/>
  <Seting Name="MT_LUCHI_PIL" Blend="1" SrcBlend="SrcAlpha" DestBlend="One" ZEnable="0" ZWrite="0" Cull="None"
          Lighting="0" Filter="Linear" Address="Wrap" SecondTexture="Modulate"/>
  <Seting Name="MT_STRUYA" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" ZEnable="0" ZWrite="0" Cull="None"
          Lighting="0" Filter="Linear" Address="Wrap"/>
  <Seting Name="RS_FONTRENDER" Blend="1" SrcBlend="SrcAlpha" DestBlend="InvSrcAlpha" ZEnable="0" ZWrite="0"
          Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
  <Declaration Name="XYZDiffuseTex1">
    <Element Stream="0" Offset="0" Type="Float3" Usage="Position"/>
    <Element Stream="0" Offset="12" Type="Color" Usage="Color"/>
    <Element Stream="0" Offset="16" Type="Float2" Usage="TexCoord"/>
  </Declaration>
  <Declaration Name="XYZTex1">
    <Element Stream="0" Offset="0" Type="Float3" Usage="Position"/>
    <Element Stream="0" Offset="12" Type="Float2" Usage="TexCoord"/>
  </Declaration>
  <Declaration Name="XYZTex1_Diffuse">
    <Element Stream="0" Offset="0" Type="Float3" Usage="Position"/>
    <Element Stream="0" Offset="12" Type="Float2" Usage="TexCoord"/>
    <Element Stream="1" Offset="0" Type="Color" Usage="Color"/>
  </Declaration>
</RenderSetings>
"""

CURSORS = """<?xml version="1.0" encoding="utf-8"?>
<Cursors Default="cur_def">
  <Cursor Name="cur_def" Number="0" Texture="cur_def.png" HotX="1" HotY="1" Width="32" Height="32"/>
  <Cursor Name="cur_click" Number="1" Texture="cur_click.png" HotX="8" HotY="1" Width="32" Height="32"/>
  <Cursor Name="cur_point" Number="2" Texture="cur_click.png" HotX="8" HotY="1" Width="32" Height="32"/>
  <Cursor Name="cur_vzat" Number="3" Texture="cur_vzat.png" HotX="16" HotY="16" Width="32" Height="32"/>
</Cursors>
"""


def wood(x, y):
    grain = (x * 7 + (y // 3) * 13) % 23
    return (70 + grain, 44 + grain // 2, 24, 255)


LOAD_PROGRESS = """<?xml version="1.0" encoding="utf-8"?>
<!-- The loading screen: a background, the full bar and the cover over its unfilled part (Alpha marks the
     model that shrinks as loading goes on). -->
<LoadProgress>
  <Models QIVM="loadprogress.qivm">
    <Model Name="load_back"/>
    <Model Name="load_fill"/>
    <Model NameXE="load_cover" Name="unused_name" Alpha="1"/>
  </Models>
</LoadProgress>
"""


def logo_picture(hue):
    """A 512x256 plate: a soft gradient with a diamond emblem."""
    def pixel(x, y):
        dx, dy = abs(x - 256) / 96.0, abs(y - 128) / 96.0
        if dx + dy < 1.0:
            shade = int(255 * (1.0 - (dx + dy) * 0.5))
            return (shade, int(shade * hue), int(shade * 0.35), 255)
        g = 30 + y // 8
        return (g, g, int(g * 1.3), 255)
    return pixel


def background(x, y):
    v = 40 + (x + y) % 16
    return (v, int(v * 0.8), int(v * 0.6), 255)


def generate(game):
    write(os.path.join(game, "DataLoc", "config.xml"), CONFIG)
    write(os.path.join(game, "DataLoc", "Text", "Texts.xml"), TEXTS)
    write(os.path.join(game, "DataLoc", "Text", "Texts_en.xml"), TEXTS_EN)
    write(os.path.join(game, "DataLoc", "Text", "Texts_de.xml"), TEXTS_DE)
    write(os.path.join(game, "Data", "Fonts", "Main.xml"), FONT_METRICS % "DejaVu Sans")
    write(os.path.join(game, "Data", "Fonts", "MainBold.xml"), FONT_METRICS % "DejaVu Sans Bold")
    png(os.path.join(game, "Data", "Fonts", "Glow.png"), 16, 16,
        lambda x, y: (255, 230, 160, max(0, 255 - 30 * (abs(x - 8) + abs(y - 8)))))
    write(os.path.join(game, "Data", "Settings", "BaseSetings.xml"), RENDER_SETTINGS)
    write(os.path.join(game, "Data", "Cursors", "Cursors.xml"), CURSORS)
    for name, picture in (("cur_def", cursor_art.pointer()), ("cur_click", cursor_art.pointing_hand()),
                          ("cur_vzat", cursor_art.open_hand())):
        png(os.path.join(game, "Data", "Cursors", name + ".png"), 32, 32, cursor_art.pixel_function(picture))

    # The wide-screen frame: carved panels round the 4:3 picture (1024 x 768), seen on screens of any other
    # shape. The game draws it under everything, so that it shows only where nothing else is drawn: beside and
    # above the picture, under the panel's sides. The model sits at height 490, so its sizes are those of the
    # picture at height 0 scaled by the camera's view (1010 - 490) / 1010; the panels reach far out so that
    # any screen is covered.
    os.makedirs(os.path.join(game, "Data", "Textures"), exist_ok=True)
    k = (1010.0 - 490.0) / 1010.0
    parts = []
    for x0, z0, x1, z1 in ((-3000, -2000, -512, 2000), (512, -2000, 3000, 2000), (-512, 384, 512, 2000),
                           (-512, -2000, 512, -384)):
        positions, uvs, indices = quad(x0 * k, z0 * k, x1 * k, z1 * k)
        parts.append({"positions": positions, "uvs": uvs, "indices": indices, "texture": "obrezka_wood.png",
                      "renderSetting": "MT_DEFAULT"})
    model = Gltf()
    model.add_mesh_node("obrezka_screen", parts)
    os.makedirs(os.path.join(game, "Data", "Models"), exist_ok=True)
    model.write(os.path.join(game, "Data", "Models", "obrezka_screen.qivm"))

    # The logo splash: two pictures.
    os.makedirs(os.path.join(game, "DataLoc", "Logo"), exist_ok=True)
    tga(os.path.join(game, "DataLoc", "Logo", "Logo001.tga"), 512, 256, logo_picture(0.75))
    tga(os.path.join(game, "DataLoc", "Logo", "Logo002.tga"), 512, 256, logo_picture(0.45))

    # The loading screen. The cover's origin is the bar's right end, so scaling it in X uncovers the bar from
    # the left; each layer sits a little nearer the camera than the one below.
    write(os.path.join(game, "Data", "Interface", "LoadProgress.xml"), LOAD_PROGRESS)
    png(os.path.join(game, "Data", "Textures", "load_back.png"), 64, 64, background)
    # The bar's pictures and the frame's wood come from the demo pack, so that every run shows the pack at work.
    staging = tempfile.mkdtemp()
    png(os.path.join(staging, "load_fill.png"), 8, 8, lambda x, y: (230, 180, 60, 255))
    png(os.path.join(staging, "load_cover.png"), 8, 8, lambda x, y: (25, 20, 18, 255))
    png(os.path.join(staging, "obrezka_wood.png"), 64, 64, wood)
    subprocess.run([sys.executable, os.path.join(TOOLS, "make-pack"), os.path.join(game, "Data", "Demo.pak"),
                    staging, "--prefix", "Data/Textures"], check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(staging)
    screen = Gltf()
    positions, uvs, indices = quad(-640, -480, 640, 480)
    screen.add_mesh_node("load_back", [{"positions": positions, "uvs": uvs, "indices": indices,
                                        "texture": "load_back.png", "renderSetting": "MT_DEFAULT"}])
    positions, uvs, indices = quad(-400, -330, 400, -300)
    screen.add_mesh_node("load_fill", [{"positions": positions, "uvs": uvs, "indices": indices,
                                        "texture": "load_fill.png", "renderSetting": "MT_DEFAULT"}],
                         translation=(0, 1, 0))
    positions, uvs, indices = quad(-800, -330, 0, -300)
    screen.add_mesh_node("load_cover", [{"positions": positions, "uvs": uvs, "indices": indices,
                                         "texture": "load_cover.png", "renderSetting": "MT_DEFAULT"}],
                         translation=(400, 2, 0))
    screen.write(os.path.join(game, "Data", "Models", "loadprogress.qivm"))
