"""The demo game's shell data: the configuration, texts, render settings, cursors and the wide-screen frame."""
import os

from assets import Gltf, png, quad


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


CONFIG = """<?xml version="1.0" encoding="utf-8"?>
<!-- The demo installation: where the engine looks for files, which render settings, fonts and texts it loads. -->
<Config>
  <Path>
    <Textures><Path Value="Data\\Textures"/><Path Value="Data\\Cursors"/></Textures>
    <Models><Path Value="Data\\Models"/></Models>
    <Sounds><Path Value="DataLoc\\Sounds"/></Sounds>
    <Videos><Path Value="Data\\Video"/></Videos>
    <Xml><Path Value="Data\\Settings"/></Xml>
    <Animations><Path Value="Data\\Animations"/></Animations>
  </Path>
  <Text>
    <File Name="DataLoc\\Text\\Texts.xml"/>
    <DefaultInit KeyText="k_game_text" NameText=""/>
  </Text>
  <Logo TimePlus="0.5" TimeVisible="2.0" TimeMinus="0.5" Skip="1"/>
</Config>
"""

TEXTS = """<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <Section Name="k_game_text">
    <Text Key="window_app_name_XE">Varrowmere</Text>
  </Section>
</Texts>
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
          ZEnable="0" ZWrite="0" Cull="None" Lighting="0" Filter="Linear" Address="Clamp"/>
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
          Lighting="0" Filter="Linear" Address="Wrap"/>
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


def arrow(colour):
    """A 32x32 arrow pointer with a dark outline."""
    def pixel(x, y):
        inside = x <= y and x + y <= 44 and y < 26
        edge = inside and (x == 0 or x == y or x + y >= 43 or y == 25)
        if edge:
            return (20, 16, 12, 255)
        return colour + (255,) if inside else (0, 0, 0, 0)
    return pixel


def hand(x, y):
    dx, dy = x - 16, y - 16
    d = dx * dx + dy * dy
    if d <= 100:
        return (250, 214, 150, 255)
    if d <= 144:
        return (60, 40, 20, 255)
    return (0, 0, 0, 0)


def wood(x, y):
    grain = (x * 7 + (y // 3) * 13) % 23
    return (70 + grain, 44 + grain // 2, 24, 255)


def generate(game):
    write(os.path.join(game, "DataLoc", "config.xml"), CONFIG)
    write(os.path.join(game, "DataLoc", "Text", "Texts.xml"), TEXTS)
    write(os.path.join(game, "Data", "Settings", "BaseSetings.xml"), RENDER_SETTINGS)
    write(os.path.join(game, "Data", "Cursors", "Cursors.xml"), CURSORS)
    png(os.path.join(game, "Data", "Cursors", "cur_def.png"), 32, 32, arrow((236, 226, 200)))
    png(os.path.join(game, "Data", "Cursors", "cur_click.png"), 32, 32, arrow((255, 206, 84)))
    png(os.path.join(game, "Data", "Cursors", "cur_vzat.png"), 32, 32, hand)

    # The wide-screen frame: carved panels beside the 4:3 picture, seen on screens wider than 4:3. The model
    # sits at height 490, so its sizes are those of the picture at height 0 scaled by the camera's view
    # (1010 - 490) / 1010; the panels reach far out so that any wide screen is covered.
    os.makedirs(os.path.join(game, "Data", "Textures"), exist_ok=True)
    png(os.path.join(game, "Data", "Textures", "obrezka_wood.png"), 64, 64, wood)
    k = (1010.0 - 490.0) / 1010.0
    parts = []
    for x0, x1 in ((-3000 * k, -640 * k), (640 * k, 3000 * k)):
        positions, uvs, indices = quad(x0, -2000 * k, x1, 2000 * k)
        parts.append({"positions": positions, "uvs": uvs, "indices": indices, "texture": "obrezka_wood.png",
                      "renderSetting": "MT_DEFAULT"})
    model = Gltf()
    model.add_mesh_node("obrezka_screen", parts)
    os.makedirs(os.path.join(game, "Data", "Models"), exist_ok=True)
    model.write(os.path.join(game, "Data", "Models", "obrezka_screen.qivm"))
