#!/usr/bin/env python3
"""Writes the demo scene of the kinds that build their own geometry each frame ("Back_Kinds2": cellular fire,
particle fire, rain, drifting clouds, glints on a point model and the 3D package animation) with their assets:
the fire boxes, the palette, the flame strip, the spot and drop pictures, the cloud strip, the point model and
an animation in both forms (XML and its binary twin) beside a broken twin that falls back to its XML file. The
animation reader's fuzz corpus is written from the same builders."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assets  # noqa: E402
from writers import write  # noqa: E402

FRAMES = 11      # animation samples: 1 second at 10 frames per second
RATE = 10
TICKS = 160


def anim_xml(frames=FRAMES, node="Box01"):
    """The node moves 20 units a frame along the package's x and turns visible over its first half."""
    rows = "".join('      <S v="1 0 0  0 1 0  0 0 1  %d 0 0"/>\n' % (20 * i) for i in range(frames))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<MaxAnimation>\n'
            '  <SceneInfo frameRate="%d" ticksPerFrame="%d"/>\n'
            '  <Node name="%s" parentNode="Scene Root">\n    <Samples count="%d">\n%s    </Samples>\n'
            '    <Controller name="%s Visibility" outOfRangeAfter="constant">\n      <Keys count="2">\n'
            '        <Key t="0" v="0.2"/>\n        <Key t="%d" v="1"/>\n      </Keys>\n    </Controller>\n'
            '  </Node>\n</MaxAnimation>\n') % (RATE, TICKS, node, frames, rows, node, TICKS * (frames // 2))


def anim_binary(frames=FRAMES, vertices=None):
    """The twin of anim_xml's node: the same positions (the game's axes), alpha 1, scale 1."""
    out = struct.pack("<iiiif", frames, RATE, TICKS, 0, (frames - 1) / RATE)
    for i in range(frames):
        out += struct.pack("<3f3f3f3ff", 20.0 * i, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1.0)
        out += struct.pack("<i", 0) + struct.pack("<ff", 0, 0)
    if vertices:
        out += struct.pack("<ii", 1, vertices)
        for i in range(frames):
            out += struct.pack("<%df" % (3 * vertices), *([float(i)] * (3 * vertices)))
    else:
        out += struct.pack("<i", 0)
    return out


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


# Scene models: (name, rect x0, z0, x1, z1), each a flat quad on its own height.
MODELS = [("fon", (-512, -384, 512, 384)), ("fire_box", (-440, -60, -340, 100)),
          ("fire_part", (-240, -60, -200, -20)), ("fire_part_box", (-270, -60, -170, 60)),
          ("rain", (-10, 300, 10, 320)), ("clouds", (-500, 200, 500, 380)), ("glints", (150, -300, 250, -200)),
          ("glint_tmpl", (150, -300, 166, -284)), ("max_anim", (300, 0, 340, 40)), ("max_box", (300, 0, 340, 40)),
          ("max_anim_broken", (300, -100, 340, -60)), ("max_box_broken", (300, -100, 340, -60))]

# The models the MAX_ANIM and FIRE_PART objects load and draw themselves (not records of the scene: a record
# would draw its box over the flames).
ANIMATED_MODELS = ["max_box", "max_box_broken", "fire_part_box"]

OBJECTS = '''  <Object Type="FIRE" NameObj="fire_box">
    <Properties NameModel="fire_box" DeltaTime="0.05" TSizeX="32" TSizeY="32" KoefRand="0.5" KoefUgasanie="2"
                TexturePalitra="fire_palitra.tga"/>
  </Object>
  <Object Type="FIRE_PART" NameObj="fire_part">
    <Properties Scale="1">
      <Fire NameModel="fire_part_box" DeltaTime="0.05" TSizeX="32" TSizeY="32" KoefRand="0.5" KoefUgasanie="3"
            TexturePalitra="fire_palitra.tga"/>
      <FirePart>
        <F x="0" y="0" z="20" Ks="0.01"/>
        <Fire Texture="FX_part_fire_x32_2.tga" Dx="20" Dz="10" DVx="5" DVz="20" DTime="0.1"/>
        <Overlay Texture="spot_part.tga" Dx="12" Dz="0" DVx="20" DVz="50" DTime="0.15"/>
      </FirePart>
    </Properties>
  </Object>
  <Object Type="RAIN" NameObj="rain">
    <Properties Texture="rain_drop.tga" T="0.8" dt="0.02" VzMin="-900" VzMax="-700" VxMin="-40" VxMax="40"
                Size="3" Alpha="0.4" Xmin="-500" Xmax="500"/>
  </Object>
  <Object Type="OBLAKA" NameObj="clouds">
    <Properties NameModel="clouds" MaxCountOblaka="4" BeginCountOblaka="2" MinDeltaTime="3" MaxDeltaTime="5"
                Render="MT_PARTICLE" Texture="cloud_strip.tga" CountCadr="4">
      <Veter MinSila="20" MaxSila="30"><Dir x="1" y="0" z="0"/></Veter>
      <Oblako W="300" H="120" MaxCountPart="10"/>
      <Particle W="120" H="80" MinAlpha="0.3" MaxAlpha="0.6" MinSpeedAngle="0" MaxSpeedAngle="0.2">
        <Scale MinX="0.8" MaxX="1.2" MinY="0.8" MaxY="1.2"/>
      </Particle>
    </Properties>
  </Object>
  <Object Type="ROBLIKI" NameObj="glints">
    <Properties NameModel="glint_tmpl" FileModelP="Data\\Level\\Back_Kinds2.QIVP" NameSpline="Pglint_tmpl"
                T="0.5" ProcentVisible="50" Alpha="0.8" MinScale="0.5" MaxScale="1.5"/>
  </Object>
  <Object Type="MAX_ANIM" NameObj="max_anim">
    <Properties NameModel="max_box">
      <Anim FileAnim="Data\\Animation\\Kinds2.xml" NameAnim="Box01" AlwaysVisible="1"/>
    </Properties>
  </Object>
  <Object Type="MAX_ANIM" NameObj="max_anim_broken">
    <Properties NameModel="max_box_broken">
      <Anim FileAnim="Data\\Animation\\Kinds2Broken.xml" NameAnim="Box01" AlwaysVisible="1"/>
    </Properties>
  </Object>
'''


def textures(folder):
    os.makedirs(folder, exist_ok=True)
    # 32 flame frames of 8 x 16 side by side; each frame a soft tongue, clear at its edges, so that a flame
    # drawn on its quad shows no square.
    def tongue(x, y):
        edge = ((x % 8 - 3.5) / 4) ** 2 + ((y - 7.5) / 8) ** 2
        heat = max(0.0, 1 - edge)
        return (255, int(80 + 150 * heat), int(30 * heat), int(255 * heat ** 1.5))
    assets.tga(os.path.join(folder, "FX_part_fire_x32_2.tga"), 256, 16, tongue)
    # A round glow: its alpha falls off with the distance from its middle.
    assets.tga(os.path.join(folder, "spot_part.tga"), 16, 16,
               lambda x, y: (255, 255, 255, int(max(0.0, 255 - 36 * math.hypot(x - 7.5, y - 7.5)))))
    assets.tga(os.path.join(folder, "rain_drop.tga"), 4, 16, lambda x, y: (200, 210, 255, 40 + 12 * y))
    # 64 heat levels: cold transparent black to hot opaque yellow-white.
    assets.tga(os.path.join(folder, "fire_palitra.tga"), 64, 1,
               lambda x, y: (min(255, 8 * x), min(255, max(0, 8 * (x - 32))), 0, min(255, 6 * x)))
    assets.tga(os.path.join(folder, "cloud_strip.tga"), 64, 16,
               lambda x, y: (230, 230, 240, max(0, 200 - 24 * max(abs(x % 16 - 8), abs(y - 8)))))


def corpus(root):
    good = os.path.join(root, "Tests", "Fuzz", "corpus", "anim")
    broken = os.path.join(root, "Tests", "Fuzz", "corpus", "anim-broken")
    os.makedirs(good, exist_ok=True)
    os.makedirs(broken, exist_ok=True)
    write(os.path.join(good, "box.xml"), anim_xml())
    write(os.path.join(good, "controllers.xml"), anim_xml(5).replace(
        "  </Node>", '    <Controller name="Vertex 1"><Keys count="2"><K t="0" v="0 0 0"/><K t="320" v="0 4 2"/>'
        '</Keys></Controller>\n    <Controller name="U Offset" outOfRangeBefore="oscillate" outOfRangeAfter="loop">'
        '<Keys count="3"><Key t="160" v="0"/><Key t="320" v="1"/><Key t="480" v="0.5"/></Keys></Controller>\n'
        '    <Controller name="Box01 Scale" outOfRangeAfter="relativeRepeat"><Keys count="2"><K t="0" v="1 1 1"/>'
        '<K t="160" v="2 2 2"/></Keys></Controller>\n  </Node>'))
    write_bytes(os.path.join(good, "box.anim"), anim_binary())
    write_bytes(os.path.join(good, "vertices.anim"), anim_binary(3, vertices=4))
    write_bytes(os.path.join(broken, "no_frames.anim"), struct.pack("<iiiif", 0, 10, 160, 0, 1.0))
    write_bytes(os.path.join(broken, "huge_count.anim"), struct.pack("<iiiif", 0x7FFFFFFF, 10, 160, 0, 1.0))
    write_bytes(os.path.join(broken, "cut.anim"), anim_binary()[:300])
    write(os.path.join(broken, "unclosed.xml"), anim_xml()[:200])


def generate(game):
    root = os.path.dirname(game)
    level = os.path.join(game, "Data", "Level")
    animation = os.path.join(game, "Data", "Animation")
    os.makedirs(level, exist_ok=True)
    os.makedirs(animation, exist_ok=True)
    textures(os.path.join(game, "Data", "Textures"))

    g = assets.Gltf()
    for i, (name, (x0, z0, x1, z1)) in enumerate(MODELS):
        pos, uvs, idx = assets.quad(x0, z0, x1, z1, y=float(i))
        part = {"positions": pos, "uvs": uvs, "indices": idx, "color": (1, 1, 1, 1)}
        if name == "glint_tmpl":
            part["texture"] = "spot_part.tga"
        g.add_mesh_node(name, [part])
    g.write(os.path.join(level, "Back_Kinds2.qivm"))
    zones = assets.Gltf()
    pos, _, idx = assets.quad(-512, -384, 512, 384)
    zones.add_mesh_node("T_fon", [{"positions": pos, "indices": idx}])
    zones.write(os.path.join(level, "Back_Kinds2.qivt"))
    points = assets.Gltf()
    points.add_points_node("Pglint_tmpl", [(150 + 10 * (i % 10), 2.0 * (i // 10), -300 + 10 * (i // 10))
                                           for i in range(100)])
    points.write(os.path.join(level, "Back_Kinds2.QIVP"))

    # The animations load their boxes from the model file themselves: a record of a box would draw it twice.
    records = "\n".join('    <Object NameModel="%s"/>' % name for name, _ in MODELS if name not in ANIMATED_MODELS)
    write(os.path.join(level, "Back_Kinds2.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="Data\\Level\\Back_Kinds2.qivm" FileTriangle="Data\\Level\\Back_Kinds2.qivt">\n  <RenderObject>\n' + records +
          '\n  </RenderObject>\n</Level>\n')
    write(os.path.join(level, "Back_Kinds2_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Objects>\n' +
          OBJECTS + '</Objects>\n')

    write(os.path.join(animation, "Kinds2.xml"), anim_xml())
    write_bytes(os.path.join(animation, "Kinds2.Box01.anim"), anim_binary())
    # The broken twin: cut inside its samples, so the XML file beside it is read instead.
    write(os.path.join(animation, "Kinds2Broken.xml"), anim_xml())
    write_bytes(os.path.join(animation, "Kinds2Broken.Box01.anim"), anim_binary()[:100])
    corpus(root)


if __name__ == "__main__":
    generate(os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "Game"))
