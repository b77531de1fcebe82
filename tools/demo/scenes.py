#!/usr/bin/env python3
"""Writes the demo scene of the game (Data/Level: the level list, the scene's four XML files, its model and
click-zone files and its picture; DataLoc/Episodes: the scene's actions) and the model files the scene tests
load. Run from the repository root: python3 tools/demo/scenes.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assets  # noqa: E402
import psys_data  # noqa: E402
from writers import add_entries, write  # noqa: E402

# Every keyword of the object file, each with a record of its own.
KEYWORDS = ["FIRE", "DEREVO", "MOLNII_ELEKTR", "LUCHIPIL", "PARTICLE", "STRUYA", "MOVE_TEXTURE", "OBLAKA",
            "ANIMATION3D", "ANIMTEXTURE3D", "LAMPA", "BLESK", "ROTATE", "KACHANIE", "MOVE_SPLINE",
            "ANIM_TEXTURE_LOOP", "ROBLIKI", "MODEL_ANIMATOIN_LIST", "LUCHI", "ANIM_MODEL_LOOP", "FRAME_ANIM",
            "MOLNIA", "RAIN", "OTRAGENIE", "FIRE_PART", "PLAVAET", "LISTOPAD", "MAX_ANIM", "VIDEO_OBJ",
            "PARTICLE_EFFECT", "MORFING"]


# What the player does in the demo scene: a push place with its highlight, a wheel of three pieces to put
# together with one item, a bell to ring, the spot that opens the close-up region, and the exit's camera
# zone. Their records follow the kinds' (42 on).
PLAY_MODELS = [("gear", (-320, 40, -280, 80)), ("gear_sel", (-330, 30, -270, 90)),
               ("wheel_1", (20, 120, 50, 150)), ("wheel_2", (60, 120, 90, 150)), ("wheel_3", (100, 120, 130, 150)),
               ("bell", (250, 150, 290, 200), "centred"), ("spot", (380, -250, 460, -180), "centred")]
PLAY_ZONES = [("T_gear", (-320, 40, -280, 80), 0), ("T_wheel_1", (20, 120, 50, 150), 0),
              ("T_wheel_2", (60, 120, 90, 150), 0), ("T_wheel_3", (100, 120, 130, 150), 0),
              ("T_bell", (250, 150, 290, 200), 0, 0.0, "centred"), ("T_spot", (380, -250, 460, -180), 0, 0.0, "centred"),
              ("TPOC_exit", (-60, -60, 60, 60), -300, 0.0, "centred")]
PLAY_OBJECTS = [("gear", "T_gear"), ("gear_sel", ""), ("wheel_1", "T_wheel_1"), ("wheel_2", "T_wheel_2"),
                ("wheel_3", "T_wheel_3"), ("bell", "T_bell"), ("spot", "T_spot"), ("", "TPOC_exit")]
PLAY_INFO = ('    <push>\n      <Object Name="gear" ind="42" ind_sel="43"/>\n'
             '      <Object Name="wheel">\n        <Kusok ind="44" num="1"/>\n        <Kusok ind="45" num="2"/>\n'
             '        <Kusok ind="46" num="3"/>\n      </Object>\n    </push>\n'
             '    <mouse>\n      <Object Name="bell" ind="47"/>\n    </mouse>\n'
             '    <region>\n      <Object Name="closeup" ind="48"/>\n    </region>\n')
PLAY_ACTIONS = ('      <Action Name="mc_empty">\n        <Visible Type="Obj" par1="lamp" par_i1="0"/>\n      </Action>\n'
                '      <Action Name="mc_region_closeup">\n'
                '        <Run Type="Region" par1="Region_Demo.xml" par2="closeup"/>\n      </Action>\n'
                '      <Action Name="close_region_Region_Demo.xml">\n'
                '        <Visible Type="Obj" par1="sign" par_i1="0"/>\n      </Action>\n'
                '      <Action Name="beg_camera_portal_exit">\n'
                '        <Visible Type="Obj" par1="banner" par_i1="0"/>\n      </Action>\n')
# The close-up region: a coin to find and a broken cup of two shards; its actions live in the scene's entry.
PLAY_REGION = ('    <Region Name="Region_Demo.xml" End="1" Beg="1">\n      <Actions>\n'
               '        <Action Name="close_region">\n'
               '          <Visible Type="Obj" par1="r_fon" par_i1="1"/>\n        </Action>\n'
               '        <Action Name="mc_T_r_close">\n          <Close Type="Region" par_i1="7"/>\n'
               '        </Action>\n      </Actions>\n    </Region>\n')


def models(path, names, texture=None):
    g = assets.Gltf()
    for i, entry in enumerate(names):
        name, rect = entry[:2]
        x0, z0, x1, z1 = rect
        # A model placed at its centre ("centred") has its place as its position: hints point there.
        cx, cz = ((x0 + x1) / 2, (z0 + z1) / 2) if len(entry) > 2 else (0, 0)
        pos, uvs, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=float(i))
        if len(entry) > 3:  # the part of the picture it shows: (u0, v0, u1, v1), v from the top
            u0, v0, u1, v1 = entry[3]
            uvs = [(u0, v0), (u1, v0), (u1, v1), (u0, v1)]
        part = {"positions": pos, "uvs": uvs, "indices": idx}
        if texture and name == "fon":
            part["texture"] = texture
        g.add_mesh_node(name, [part], translation=(cx, 0, cz))
    g.write(path)


def zones(path, names):
    """Click zones: (name, rect, z shift) or (name, rect, z shift, height); of two overlapping zones the higher
    one wins the pick."""
    g = assets.Gltf()
    for entry in names:
        name, rect, z = entry[:3]
        y = entry[3] if len(entry) > 3 else 0.0
        x0, z0, x1, z1 = rect
        if len(entry) > 4:  # placed at its centre: the zone's position is where it stands
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            pos, _, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=y)
            g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(cx, 0, cz + z))
            continue
        pos, _, idx = assets.quad(x0, z0, x1, z1, y=y)
        g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(0, 0, z))
    g.write(path)


def demo(game):
    level = os.path.join(game, "Data", "Level")
    episodes = os.path.join(game, "DataLoc", "Episodes")
    os.makedirs(level, exist_ok=True)
    os.makedirs(episodes, exist_ok=True)
    named = [("fon", (-512, -384, 512, 384)), ("door", (100, -100, 200, 100)), ("key", (-200, -150, -150, -100)),
             ("key_sel", (-210, -160, -140, -90)), ("vase_1", (300, -50, 330, 0)), ("vase_2", (340, -50, 370, 0)),
             ("lamp", (-400, 200, -350, 250)), ("mover", (-50, -300, 0, -250)), ("banner", (-100, 300, 100, 350)),
             ("sign", (400, 300, 480, 340))]
    named += [("kind_" + k.lower(), (-500 + 30 * i, -380, -480 + 30 * i, -360)) for i, k in enumerate(KEYWORDS)]
    named += PLAY_MODELS
    models(os.path.join(level, "Back_Demo.qivm"), named)
    zones(os.path.join(level, "Back_Demo.qivt"),
          [("T_door", (100, -100, 200, 100), 0), ("T_key", (-200, -150, -150, -100), 0),
           ("T_vase", (300, -50, 370, 0), 0), ("TPO_exit", (-30, -30, 30, 30), -300)] + PLAY_ZONES)
    objects = [("fon", ""), ("door", "T_door"), ("", ""), ("key", "T_key"), ("key_sel", ""), ("vase_1", ""),
               ("vase_2", "T_vase"), ("", "TPO_exit"), ("lamp", ""), ("mover", ""), ("banner", ""), ("sign", "")]
    objects += [("kind_" + k.lower(), "") for k in KEYWORDS]
    objects += PLAY_OBJECTS
    lines = []
    for model, tri in objects:
        attrs = (' NameModel="%s"' % model if model else "") + (' TriangleModel="%s"' % tri if tri else "")
        lines.append("    <Object%s/>" % attrs)
    # Record numbers: the third Object has neither name and takes no number, so "key" is record 2.
    add_entries(os.path.join(level, "Levels.xml"), "</Levels>", ['<Level Xml="Back_Demo.xml"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\n<Levels>\n')
    write(os.path.join(level, "Back_Demo.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="Data\\Level\\Back_Demo.qivm" FileTriangle="Data\\Level\\Back_Demo.qivt">\n'
          '  <RenderObject>\n' + "\n".join(lines) + '\n  </RenderObject>\n'
          '  <Info>\n'
          '    <find>\n      <Object Name="key" ind="2" ind_sel="3"/>\n    </find>\n'
          '    <hog>\n      <Object Name="vase">\n        <Kusok ind="4" num="1"/>\n'
          '        <Kusok ind="5" num="2"/>\n      </Object>\n    </hog>\n'
          '    <portal>\n      <Object Name="exit" ind="6"/>\n    </portal>\n' + PLAY_INFO +
          '  </Info>\n</Level>\n')
    anim = []
    for k in KEYWORDS:
        if k == "ROTATE":
            anim.append('  <Object Type="ROTATE" NameObj="kind_rotate">\n    <Properties Speed="1.5"/>\n  </Object>')
        elif k == "PARTICLE":
            anim.append(psys_data.SCENE_OBJECT)
        elif k == "VIDEO_OBJ":  # a clip of the story's cut-scenes, waiting for a script to play it
            anim.append('  <Object Type="VIDEO_OBJ" NameObj="kind_video_obj">\n'
                        '    <Properties File="Data\\Roliki\\story_intro.ogv" Width="60" Height="34"/>\n  </Object>')
        elif k == "PARTICLE_EFFECT":
            anim.append('  <Object Type="PARTICLE_EFFECT" NameObj="kind_particle_effect">\n'
                        '    <Properties Path="Data\\Particles\\Hint-shows_objects_STAR" Infinity="1"/>\n  </Object>')
        else:
            anim.append('  <Object Type="%s" NameObj="kind_%s">\n    <Properties/>\n  </Object>' % (k, k.lower()))
    anim.append('  <Object Type="rotate" NameObj="lamp">\n    <Properties Speed="0.5"/>\n  </Object>')
    write(os.path.join(level, "Back_Demo_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Objects>\n' +
          "\n".join(anim) + '\n</Objects>\n')
    write(os.path.join(level, "Back_Demo_form.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Form FileModel="Data\\Level\\Back_Demo.qivm">\n  <Controls>\n    <Model Name="sign"/>\n'
          '  </Controls>\n</Form>\n')
    write(os.path.join(level, "Back_Demo_path.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Level>\n'
          '  <Pathes>\n    <GroupPath Name="gp_walk" Time="1">\n      <walk>\n'
          '        <Point x="-25" y="9" z="-275"/>\n        <Point x="-25" y="9" z="-175"/>\n'
          '      </walk>\n    </GroupPath>\n  </Pathes>\n'
          '  <PathObject Name="po_walk" PathGroup="gp_walk">\n'
          '    <walk Obj="mover" StartVisible="1" EndVisible="1" SaveEndPos="1"/>\n  </PathObject>\n'
          '  <PathObject Name="po_spark" PathGroup="gp_walk">\n    <walk Obj="kind_particle_effect"/>\n'
          '  </PathObject>\n</Level>\n')
    write(os.path.join(episodes, "Demo_Back.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<!-- The demo scene\'s part of its episode: its counters and its actions. -->\n'
          '<Episode Name="Demo">\n  <End Value="1"/>\n'
          '  <Back Name="Back_Demo.xml" End="1" Beg="1">\n    <Actions>\n'
          '      <Action Name="a_global_ambient">\n'
          '        <Run Type="GlobalAmbientSound" par1="demo_ambient" par_f1="0.5"/>\n      </Action>\n'
          '      <Action Name="a_back_start">\n'
          '        <Visible Type="Obj" par1="banner" par_i1="0"/>\n'
          '        <TopRender Type="Obj" par1="door" par_i1="1"/>\n      </Action>\n'
          '      <Action Name="a_back_beg">\n'
          '        <Visible Type="Obj" par1="key" par_i1="1" par2="alpha+_0.5"/>\n'
          '        <Visible Type="Obj" par1="vase_1" par_i1="0"/>\n'
          '        <Run Type="Path" par1="po_walk" par2="a_walked"/>\n'
          '        <Visible Type="Obj" par1="banner" par_i1="1" time="0.2" time2="0.4"/>\n      </Action>\n'
          '      <Action Name="a_walked">\n'
          '        <Run Type="ParticleEffect" par1="kind_particle_effect" par_i1="1"/>\n'
          '        <Visible Type="Obj" par1="key_sel" par_i1="0" par2="alpha1-"/>\n      </Action>\n'
          '      <Action Name="mc_T_door">\n'
          '        <if Ret="1">\n          <Visible Type="Obj" par1="key"/>\n          <Actions>\n'
          '            <Visible Type="Obj" par1="door" par_i1="0"/>\n          </Actions>\n        </if>\n'
          '        <Visible Type="ObjTri" par1="T_door" par_i1="0"/>\n      </Action>\n' + PLAY_ACTIONS +
          '    </Actions>\n' + PLAY_REGION + '  </Back>\n</Episode>\n')


def test_models(root):
    data = os.path.join(root, "Tests", "Scenes", "data")
    os.makedirs(data, exist_ok=True)
    models(os.path.join(data, "scene.qivm"),
           [("fon", (-512, -384, 512, 384)), ("door", (100, -100, 200, 100)), ("key", (-200, -150, -150, -100)),
            ("key_sel", (-210, -160, -140, -90)), ("mover", (-50, -300, 0, -250)), ("top", (0, 0, 10, 10)),
            ("sign", (400, 300, 480, 340)), ("tree", (0, 0, 5, 5))])
    zones(os.path.join(data, "scene.qivt"),
          [("T_door", (100, -100, 200, 100), 0), ("T_key", (-200, -150, -150, -100), 0),
           ("TPO_low", (-30, -30, 30, 30), -250), ("TPO_edge", (-30, -30, 30, 30), -249)])


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    demo(os.path.join(repo, "Game"))
    test_models(repo)
