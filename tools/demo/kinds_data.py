"""Writes the kinds scene "Back_Kinds" (Data/Level): one record per keyword of the animated object kinds,
each in a cell of its own on the screen, with the models, textures and animation data each kind reads.
Values are small and round so that frame boundaries fall on whole frames."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assets  # noqa: E402
import scenes  # noqa: E402

# The screen (x -512..512, z -384..384) in cells of 128 x 128, eight across and six down.
CELL = 128


def cell(col, row, inset=16):
    x0 = -512 + col * CELL + inset
    z1 = 384 - row * CELL - inset
    return (x0, z1 - (CELL - 2 * inset), x0 + CELL - 2 * inset, z1)


LOOP_CELL = cell(5, 2)

# Scene models: name, rectangle, texture. Records of the scene are every model listed here.
MODELS = [
    ("fon", (-512, -384, 512, 384), "kinds_fon.jpg"),
    # "ANIM_MODEL_LOOP": four frames, one cell (not the top left one, where the plaque back to the hall stands).
    ("loop01", LOOP_CELL, "kinds_loop_1.png"), ("loop02", LOOP_CELL, "kinds_loop_2.png"),
    ("loop03", LOOP_CELL, "kinds_loop_3.png"), ("loop04", LOOP_CELL, "kinds_loop_4.png"),
    # "LISTOPAD": the record that holds the kind.
    ("listopad", cell(1, 0, 60), "kinds_leaf_a.png"),
    ("boat", cell(2, 0, 32), "kinds_boat.png"),
    ("sign_sway_5", cell(3, 0, 24), "kinds_sign.png"),
    ("ghost_a", cell(4, 0, 24), "kinds_ghost_a.png"), ("ghost_b", cell(4, 0, 32), "kinds_ghost_b.png"),
    ("water", cell(5, 0), "kinds_water.png"),
    ("lamp_glow", cell(6, 0), "kinds_glow.png"),
    ("tex_loop", cell(7, 0), "kinds_frame_01.png"),
    ("flip", cell(0, 1), "kinds_flip_01.png"),
    ("beam", cell(1, 1), "kinds_glow.png"),
    ("fa_01", cell(2, 1), "kinds_loop_1.png"), ("fa_02", cell(2, 1, 24), "kinds_loop_2.png"),
    ("fa_03", cell(2, 1, 32), "kinds_loop_3.png"),
    ("sky", cell(3, 1), "kinds_ghost_a.png"), ("bolt", cell(3, 1, 48), "kinds_bolt.png"),
    ("reflect", cell(4, 1), "kinds_water.png"),
    ("stream", cell(5, 1), "kinds_water.png"),
    ("anim_spot", cell(6, 1, 40), "kinds_spot.png"),
    ("prop", cell(7, 1, 32), "kinds_sign.png"),
    ("spark_zone", cell(0, 2, 60), "kinds_spot.png"),
    ("bolt_a", cell(0, 2, 20), "kinds_bolt.png"), ("bolt_b", cell(0, 2, 40), "kinds_ghost_b.png"),
    ("spark_glow", cell(0, 2, 8), "kinds_glow.png"),
    ("glint_zone", cell(1, 2, 62), "kinds_spot.png"),
    ("rays", cell(2, 2), "kinds_glow.png"),
    ("bird", cell(3, 2, 44), "kinds_leaf_b.png"),
    ("trunk", (-512 + 4 * CELL + 56, 384 - 3 * CELL + 8, -512 + 4 * CELL + 72, 384 - 2 * CELL - 8), "kinds_boat.png"),
    ("branch_l", (-512 + 4 * CELL + 16, 384 - 2 * CELL - 48, -512 + 4 * CELL + 64, 384 - 2 * CELL - 40),
     "kinds_leaf_a.png"),
]

# Models of the file that no record draws: the leaves.
EXTRA = [("glint", (-12, -12, 12, 12), "kinds_glow.png"), ("leaf_a", (-24, -24, 24, 24), "kinds_leaf_a.png"), ("leaf_b", (-18, -30, 18, 30), "kinds_leaf_b.png")]

OBJECTS = [
    ("ANIM_MODEL_LOOP", "loop01", 'NameModel="loop" CountKadr="4" CountKadrSek="4" TimeStop="1"'),
    ("LISTOPAD", "listopad", 'Num="12" M1="leaf_a" M2="leaf_b" vx="20" vy="-100" dAngle="0.4"'),
    ("PLAVAET", "boat", 'NameModel="boat"><PropertiesX Amplituda="8" Chastota="1" dAlpha="0"/>'
     '<PropertiesZ Amplituda="4" Chastota="2" dAlpha="0"/></Properties'),
    ("KACHANIE", "sign_sway_5", 'NameModel="sign_sway_5" Chastota="2" dAlpha="0"'),
    ("MORFING", "ghost_a", 'NameModel="ghost_a" NameModel2="ghost_b" T1="4" T2="4"'),
    ("MOVE_TEXTURE", "water", 'NameModel="water" Vu="0.5" Vv="0" Dx="0.25"'),
    ("LAMPA", "lamp_glow", 'NameModel="lamp_glow" TVisible="1" TimeVis="1" TimeUnVis="0.5" MaxAlpha="1" '
     'MinAlpha="0.25"'),
    ("ANIM_TEXTURE_LOOP", "tex_loop", 'NameModel="tex_loop" CountKadr="4" CountKadrSek="4" '
     'TextreName="Data\\Level\\kinds_frame_" TextreName2=".png"'),
    ("ANIMTEXTURE3D", "flip", 'NameModel="flip" BaseTexture="Data\\Level\\kinds_flip_" '
     'ExtTexture=".png" DeltaTime="0.25"'),
    ("LUCHI", "beam", 'NameModel="beam" Time1="0.5" Time2="1" Alpha1="0.2" Alpha2="0.8"'),
    ("FRAME_ANIM", "fa_01", 'TemplateModelName="fa_" NumOfFrames="3" OnStart="Play" SetFactorSpeed="1"'),
    ("MOLNIA", "sky", '><BaseProperties Time1="2" Time2="2" Alpha1="1" Alpha2="1"/>'
     '<Sound File="kinds_thunder"/><Obj Model="sky"/><Obj Model="bolt" IsMoln="1"/></Properties'),
    ("OTRAGENIE", "reflect", 'NameModel="reflect" Amplituda="6" Skorost="3.1415927"'),
    ("STRUYA", "stream", 'NameModel="stream" State="0" TimeBegin="1" TimeScale="0.5" Time="2" TimeEnd="1">'
     '<Struya dv="0" Speed="0.5"/><Struya dv="0.5" Speed="0.25"/></Properties'),
    ("ANIMATION3D", "anim_spot", 'NameModel="anim_spot" NameAnimXml="kinds_anim.xml" NameAnim="kinds_bob"'),
    ("MODEL_ANIMATOIN_LIST", "prop", '><Model NameModel="prop" T1="2" T2="2"/>'
     '<Anim Name="kinds_bob" File="Data\\Animation\\kinds_anim.xml" Click="1"/></Properties'),
    ("MOLNII_ELEKTR", "spark_zone", 'State="1" koef_rand="0.8" speed_unv="4" speed_unv_zasv="2" '
     'NameSound="kinds_spark"><Zasvet NameModel="spark_glow" CountRender="2"/><Molniya NameModel="bolt_a"/>'
     '<Molniya NameModel="bolt_b"/></Properties'),
    ("BLESK", "glint_zone", 'NameModel="glint" NamePoint="Data\\Level\\Back_Kinds_points.QIVP">'
     '<Point BaseScale="0.5" MinScale="1" MaxScale="1" BaseAlpha="0" MinAlpha="1" MaxAlpha="1" '
     'MinDeltaTime="1" MaxDeltaTime="1"/><Begin Scale="1" MinTime="0.5" MaxTime="0.5" MinSpeed="2" '
     'MaxSpeed="2"/><Center MinTime="0.5" MaxTime="0.5"/><End Scale="-1" MinTime="0.5" MaxTime="0.5"/>'
     '</Properties'),
    ("LUCHIPIL", "rays", 'NameModel="rays" TexturePil="Data\\Level\\kinds_dust.png"><Pil su="0.01" sv="0.01" '
     'Speed="0.5"/><Pil du="0.5" su="0.02" sv="0.02" Speed="-0.25"/><Luchi MinDTime="0.5" MaxDTime="1" '
     'MinAlpha="0.3" MaxAlpha="0.9" Speed="1"/></Properties'),
    ("MOVE_SPLINE", "bird", '><Model Model="bird" FileSpline="Data\\Level\\Back_Kinds_points.QIVP" '
     'Spline="path_points"/><Move TimeMove="0.5" Rand="0" TimeStop1="1" TimeStop2="1"/></Properties'),
    ("DEREVO", "trunk", 'KoefSopr="0.5"><Veter MinDTime="2" MaxDTime="2" MinTimeSila="1" MaxTimeSila="1" '
     'MinSila="50" MaxSila="50"><Dir x="1"/></Veter><Korni><Koren NameModel="trunk" KoefUprugosti="0.5" '
     'SilaUprugosti="4"><Child NameModel="branch_l" KoefUprugosti="0.5" SilaUprugosti="4"/>'
     '<Child NameModel="no_such_branch"/></Koren></Korni></Properties'),
]

# The thunder of the lightning, in a sound table of its own.
SOUNDS = """<?xml version="1.0" encoding="utf-8"?>
<Sounds>
  <Sound Name="kinds_thunder" File="kinds_thunder.wav" Group="2" Loop="0" Volume="0.8"/>
  <Sound Name="kinds_spark" File="kinds_spark.wav" Group="2" Loop="0" Volume="0.5"/>
</Sounds>
"""


# The glints' places: four points across the cell of "BLESK".
GLINT_POINTS = [(-512 + CELL + 24 + 26 * i, 0, 384 - 2 * CELL - 64) for i in range(4)]
# The spline mover's path: five points 128 apart along the third row, from the fourth cell on.
PATH_POINTS = [(-512 + 3 * CELL + 64 + CELL * i, 0, 384 - 2 * CELL - 64) for i in range(5)]


def write_models(path):
    g = assets.Gltf()
    # Each model stands at its rectangle's centre: its vertices about its own origin, the node translated
    # there, so that kinds that turn or scale a model do it about the model's middle.
    for i, (name, rect, texture) in enumerate(MODELS + EXTRA):
        x0, z0, x1, z1 = rect
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        pos, uvs, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz)
        part = {"positions": pos, "uvs": uvs, "indices": idx, "texture": texture}
        translation = (0, 0, 0) if name in {n for n, _, _ in EXTRA} else (cx, float(i), cz)
        g.add_mesh_node(name, [part], translation=translation)
    g.write(path)
    points = assets.Gltf()
    points.add_points_node("glint_points", GLINT_POINTS)
    points.add_points_node("path_points", PATH_POINTS)
    points.write(os.path.splitext(path)[0] + "_points.QIVP")


def write_animation(folder):
    """A model bobbing up 32 units and back in one second (keys every half second), and its index."""
    g = assets.Gltf()
    pos, uvs, idx = assets.quad(-32, -32, 32, 32)
    import backs  # the float bobbing on the pond, painted with Pillow
    import paint
    paint.save(backs.bobber(64), os.path.join(folder, "kinds_bobber.png"))
    g.add_mesh_node("bobber", [{"positions": pos, "uvs": uvs, "indices": idx, "texture": "kinds_bobber.png"}])
    times = g._accessor([0.0, 0.5, 1.0], "SCALAR")
    g.doc["accessors"][times]["min"] = [0.0]
    g.doc["accessors"][times]["max"] = [1.0]
    moves = g._accessor([(0, 0, 0), (0, 0, 32), (0, 0, 0)], "VEC3")
    g.doc["animations"] = [{"name": "bob", "samplers": [{"input": times, "output": moves,
                                                          "interpolation": "LINEAR"}],
                            "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]
    g.write(os.path.join(folder, "kinds_anim.qivm"))
    scenes.write(os.path.join(folder, "kinds_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
                 '<Animations File="Data\\Animation\\kinds_anim.qivm">\n'
                 '  <Animation Name="kinds_bob" Clip="bob" Model="bobber"/>\n</Animations>\n')


def generate(game):
    level = os.path.join(game, "Data", "Level")
    os.makedirs(level, exist_ok=True)
    import backs  # the pictures are painted with Pillow
    import paint
    for name, picture in backs.kinds_pictures().items():
        paint.save(picture, os.path.join(level, name))
    sounds = os.path.join(game, "DataLoc", "Sounds")
    os.makedirs(sounds, exist_ok=True)
    scenes.write(os.path.join(sounds, "Kinds_Sounds.xml"), SOUNDS)
    assets.wav(os.path.join(sounds, "kinds_thunder.wav"), 0.5, 60.0)
    assets.wav(os.path.join(sounds, "kinds_spark.wav"), 0.1, 1500.0)
    write_models(os.path.join(level, "Back_Kinds.qivm"))
    animation = os.path.join(game, "Data", "Animation")
    os.makedirs(animation, exist_ok=True)
    write_animation(animation)
    scenes.zones(os.path.join(level, "Back_Kinds.qivt"), [("T_ghost", cell(4, 0, 24), 0)])
    records = "\n".join('    <Object NameModel="%s"/>' % name for name, _, _ in MODELS)
    scenes.write(os.path.join(level, "Back_Kinds.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
                 '<Level FileRender="Data\\Level\\Back_Kinds.qivm" '
                 'FileTriangle="Data\\Level\\Back_Kinds.qivt">\n  <RenderObject>\n' + records +
                 '\n  </RenderObject>\n</Level>\n')
    anim = []
    for keyword, record, props in OBJECTS:
        closing = "" if props.endswith("</Properties") else "/"
        text = '    <Properties%s%s%s>' % ("" if props.startswith(">") else " ", props, closing)
        anim.append('  <Object Type="%s" NameObj="%s">\n%s\n  </Object>' % (keyword, record, text))
    scenes.write(os.path.join(level, "Back_Kinds_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
                 '<Objects>\n' + "\n".join(anim) + '\n</Objects>\n')


if __name__ == "__main__":
    generate(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Game"))
