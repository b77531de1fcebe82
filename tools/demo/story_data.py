#!/usr/bin/env python3
"""Writes the demo game's story: the step list (Data/Logic/Steps.xml), the episode list and its two episodes
(Data/Logic/logic.xml, DataLoc/Episodes), the scenes they play (a lake shore with a close-up of its jetty, a
gate whose lamps must be lit in order, a shed searched for hidden objects) with their models, the item
catalogues, the mini-game list, the cut-scene list with two cut-scenes (clips made with ffmpeg from drawn
frames, subtitles in English and German, sounds) and the ambience track. The scene, sound and text lists
other modules write get this module's entries added, so it runs after them."""
import os
import re

import clips
import panel_data
from assets import Gltf, quad, wav
from writers import add_entries, write


def add_section(path, section, texts):
    """Adds (or replaces) a text section of a text file."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r'\s*<Section Name="%s">.*?</Section>' % re.escape(section), "", text, flags=re.S)
    body = "".join('    <Text Key="%s">%s</Text>\n' % (k, v) for k, v in texts)
    block = '  <Section Name="%s">\n%s  </Section>\n' % (section, body)
    write(path, text.replace("</Texts>", block + "</Texts>", 1))


# ---- scenes ----

# Where the shed's hidden objects lie in its painting (on the shelves, the workbench, the floor, the walls),
# each as large as the thing it is: piece i is the list's word i (HOG_WORDS).
# The panel stays open over a hidden-object scene and covers its lowest fifth: every object lies above it.
SHED_SPOTS = [(-200, 4, 30), (-420, 82, 18), (150, -4, 16), (-60, 170, 42), (-440, -20, 36), (-100, 258, 24),
              (385, 125, 18), (60, 0, 26), (250, 40, 48), (-300, 262, 28), (-120, 90, 28), (100, 264, 30),
              (470, 200, 24), (-20, 8, 24), (-240, 80, 20), (-470, 150, 32), (400, -22, 22)]
SHED_PLACES = [(x - h, z - h, x + h, z + h) for x, z, h in SHED_SPOTS]
# Things lying over a corner of some hidden objects (drawn above them, with no click zone of their own): the
# object is partly covered, as in a real search. Piece number, the covering thing, the corner (x side, z side).
SHED_COVERS = [(1, "wood", 1, -1), (5, "package", -1, -1), (9, "basket", 1, -1), (10, "book", 1, -1),
               (11, "bottle", -1, -1), (12, "yarn", 1, -1), (17, "book_green", -1, -1)]


# Where the letter, once read, hangs pinned to the shed's wall while the story's closing words are said.
SHED_LETTER = (116, 112, 172, 186)


def shed_cover_place(piece, sx, sz):
    x, z, h = SHED_SPOTS[piece - 1]
    cx, cz, half = x + sx * 0.85 * h, z + sz * 0.75 * h, 0.6 * h
    return (cx - half, cz - half, cx + half, cz + half)



# Where the rope ties the open gate back: from the ring of its right leaf to the hook on the wall beside it.
GATE_ROPE = (196, -76, 330, -6)

# name, colour of its background, models (name, rectangle), click zones (name, rectangle). A zone without a
# model of its name gets a record of its own (a place to click). The lake is the road's busiest scene: its
# water, reeds, leaves, fireflies and a glint run while the player looks around.
SCENES = {
    "Back_Lake": ((40, 90, 140), [("fon", (-512, -384, 512, 384)), ("water", (-512, -384, 512, -150)),
                                  ("boat", (-300, -200, -100, -100)),
                                  ("lantern", (200, -50, 240, 20)), ("rope", (-50, -250, 0, -220)),
                                  ("jetty", (30, -330, 270, -190)),
                                  ("reflect", (-320, -230, -80, -200)),
                                  ("reeds", (-480, -160, -400, 0)), ("leaf_a", (-8, -8, 8, 8)),
                                  ("leaf_b", (-8, -8, 8, 8)), ("leaves", (-512, 200, 512, 384)),
                                  ("lamp_glow", (180, -70, 260, 40)), ("fireflies", (-300, 0, 0, 150)),
                                  ("glint", (190, -60, 250, 30)), ("R_jetty", (110, -290, 190, -210))],
                  [("T_boat", (-300, -200, -100, -100)), ("T_lantern", (200, -50, 240, 20)),
                   ("T_jetty", (50, -300, 250, -200)), ("T_path", (400, -100, 500, 100)),
                   ("T_sign", (290, -4, 442, 66)),
                   ("T_R_jetty", (110, -290, 190, -210))]),
    # The gate: its lamps (each lit by the lantern at its click zone), the gate closed and, tied back by the
    # rope to the hook on the wall, open; through it the way to the shed.
    "Back_Gate": ((90, 70, 50), [("fon", (-512, -384, 512, 384)), ("gate", (-150, -300, 150, 200)),
                                 ("gate_open", (-250, -340, 250, 240)), ("rope", GATE_ROPE),
                                 ("lamp_1", (-300, 250, -250, 300)), ("lamp_2", (-25, 250, 25, 300)),
                                 ("lamp_3", (250, 250, 300, 300))],
                  [("TP_lamp_1", (-300, 250, -250, 300)), ("TP_lamp_2", (-25, 250, 25, 300)),
                   ("TP_lamp_3", (250, 250, 300, 300)), ("T_rope", GATE_ROPE), ("T_way", (-130, -300, 130, 60))]),
    "Back_Shed_Hog": ((70, 60, 50), [("fon", (-512, -384, 512, 384))] +
                      [("HK_shed_%02d" % (i + 1), place) for i, place in enumerate(SHED_PLACES)] +
                      [("S_cover_%02d" % n, shed_cover_place(n, sx, sz)) for n, _, sx, sz in SHED_COVERS] +
                      [("letter", SHED_LETTER)],
                      [("T_HK_shed_%02d" % (i + 1), place) for i, place in enumerate(SHED_PLACES)]),
}
REGION = ("Back_Lake_reg_1", (60, 110, 160), [("fon", (-300, -200, 300, 200)), ("knot", (-40, -40, 40, 40))],
          [("T_knot", (-40, -40, 40, 40))])

# The colours of the scenes' plain models (white when not listed): the lake's water, reeds and boat, the
# gate's wood and lamps.
MODEL_COLOURS = {
    "water": (0.2, 0.35, 0.55, 1), "reflect": (0.45, 0.55, 0.7, 0.6), "reeds": (0.3, 0.45, 0.22, 1),
    "leaf_a": (0.8, 0.5, 0.15, 1), "leaf_b": (0.6, 0.3, 0.1, 1), "boat": (0.45, 0.3, 0.18, 1),
    "lamp_glow": (1, 0.9, 0.5, 0.35), "rope": (0.7, 0.6, 0.4, 1),
    "gate": (0.4, 0.28, 0.15, 1), "lamp_1": (1, 0.85, 0.4, 1), "lamp_2": (1, 0.85, 0.4, 1),
    "lamp_3": (1, 0.85, 0.4, 1),
}

# The leaf fall's leaves: models of the lake's model file that the kind draws itself, each leaf where it
# falls; a record of the scene would draw them once more, still, where the file put them.
KIND_MODELS = {"leaf_a", "leaf_b"}

# The object kinds of the lake (its _anim.xml).
LAKE_KINDS = """<?xml version="1.0" encoding="utf-8"?>
<Objects>
  <Object Type="MOVE_TEXTURE" NameObj="water">
    <Properties NameModel="water" Vu="0.05" Vv="0" Dx="0.25"/>
  </Object>
  <Object Type="OTRAGENIE" NameObj="reflect">
    <Properties NameModel="reflect" Amplituda="4" Skorost="3.1415927"/>
  </Object>
  <Object Type="PLAVAET" NameObj="boat">
    <Properties NameModel="boat"><PropertiesX Amplituda="3" Chastota="0.5" dAlpha="0"/><PropertiesZ Amplituda="2" Chastota="1" dAlpha="0"/></Properties>
  </Object>
  <Object Type="KACHANIE" NameObj="reeds">
    <Properties NameModel="reeds" Chastota="1" dAlpha="0"/>
  </Object>
  <Object Type="LISTOPAD" NameObj="leaves">
    <Properties Num="12" M1="leaf_a" M2="leaf_b" vx="20" vy="-60" dAngle="0.4"/>
  </Object>
  <Object Type="LAMPA" NameObj="lamp_glow">
    <Properties NameModel="lamp_glow" TVisible="1" TimeVis="1" TimeUnVis="0.5" MaxAlpha="0.8" MinAlpha="0.2"/>
  </Object>
  <Object Type="PARTICLE" NameObj="fireflies">
    <Properties MaxParticles="64" X="-150" Y="60" Z="75" Infinity="1">
      <Emiter Name="dust_motes" Rect="-150 -80 150 80" Seed="11"/>
    </Properties>
  </Object>
  <Object Type="PARTICLE_EFFECT" NameObj="glint">
    <Properties fPosT="1" Path="Data\\Particles\\Hint-shows_objects_STAR" Infinity="1"/>
  </Object>
</Objects>
"""

# The groups of the scenes' records (the Info element): which record is found, taken or searched.
def scene_info(name, records):
    at = {r: i for i, r in enumerate(records)}
    if name == "Back_Lake":
        # The jetty's close-up spot: it sparkles while the close-up holds the rope, and the hint points at it.
        return ('    <find>\n      <Object Name="lantern" ind="%d"/>\n    </find>\n'
                '    <region>\n      <Object Name="R_jetty" ind="%d"/>\n    </region>\n' % (at["lantern"], at["R_jetty"]))
    if name == "Back_Gate":
        # The lantern is used on the three lamps in turn (a piece each), the rope on the hook by the gate.
        lamps = "".join('        <Kusok ind="%d" num="%d"/>\n' % (at["TP_lamp_%d" % i], i) for i in (1, 2, 3))
        return ('    <push>\n      <Object Name="lantern">\n' + lamps + '      </Object>\n'
                '      <Object Name="rope" ind="%d"/>\n    </push>\n' % at["rope"])
    if name == "Back_Lake_reg_1":
        return '    <find>\n      <Object Name="rope" ind="%d"/>\n    </find>\n' % at["knot"]
    if name == "Back_Shed_Hog":
        pieces = "".join('        <Kusok ind="%d" num="%d"/>\n' % (at["HK_shed_%02d" % i], i) for i in range(1, 18))
        return '    <hog>\n      <Object Name="shed">\n' + pieces + '      </Object>\n    </hog>\n'
    return ""


# Models whose node stands at their centre (the rest have their place in their vertices): the lake's glint,
# whose particle effect is placed where its model stands.
PLACED_MODELS = {"glint"}


def placed_quad(model, rect, y):
    """A model's rectangle: its vertices, and its node's place (the origin unless it is a placed model)."""
    x0, z0, x1, z1 = rect
    cx, cz = ((x0 + x1) / 2, (z0 + z1) / 2) if model in PLACED_MODELS else (0, 0)
    pos, uvs, idx = quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=y)
    return pos, uvs, idx, (cx, 0, cz)


def scene_files(folder, name, colour, named, zones, prefix, kinds=None):
    os.makedirs(folder, exist_ok=True)
    g = Gltf()
    for i, (model, rect) in enumerate(named):
        pos, uvs, idx, place = placed_quad(model, rect, float(i))
        part = {"positions": pos, "uvs": uvs, "indices": idx, "color": MODEL_COLOURS.get(model, (1, 1, 1, 1))}
        g.add_mesh_node(model, [part], translation=place)
    g.write(os.path.join(folder, name + ".qivm"))
    t = Gltf()
    for zone, (x0, z0, x1, z1) in zones:
        pos, _, idx = quad(x0, z0, x1, z1)
        t.add_mesh_node(zone, [{"positions": pos, "indices": idx}])
    t.write(os.path.join(folder, name + ".qivt"))
    objects, records = [], []
    zone_names = [z for z, _ in zones]
    for model, _ in named:
        if model in KIND_MODELS:
            continue
        tri = "T_" + model if "T_" + model in zone_names else ""
        objects.append('    <Object NameModel="%s"%s/>' % (model, ' TriangleModel="%s"' % tri if tri else ""))
        records.append(model)
    models = {m for m, _ in named}
    for zone in zone_names:
        if zone[2:] not in models:
            objects.append('    <Object TriangleModel="%s"/>' % zone)
            records.append(zone)
    info = scene_info(name, records)
    info = "  <Info>\n%s  </Info>\n" % info if info else ""
    write(os.path.join(folder, name + ".xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="%s\\%s.qivm" FileTriangle="%s\\%s.qivt">\n  <RenderObject>\n%s\n  </RenderObject>\n'
          '%s</Level>\n' % (prefix, name, prefix, name, "\n".join(objects), info))
    write(os.path.join(folder, name + "_anim.xml"), kinds or '<?xml version="1.0" encoding="utf-8"?>\n<Objects/>\n')
    write(os.path.join(folder, name + "_path.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Level/>\n')


# ---- story files ----

STEPS = """<?xml version="1.0" encoding="utf-8"?>
<!-- The demo story. The main story ends when index 3 is reached; the bonus chapter starts at Step_004 and
     ends when index 6 is reached; Step_007 replays a scene from the extras. -->
<Steps>
  <Rolik NameStep="Step_001" Name="intro" Value="Intro"/>
  <Level NameStep="Step_002" Name="chapter one" NameState="InitEpisod" Value="Chapter1"/>
  <Level NameStep="Step_003" Name="chapter one" NameState="CalculateEpisod" Value="Chapter1"/>
  <Level NameStep="Step_004" Name="bonus" NameState="InitEpisod" Value="Bonus"/>
  <Level NameStep="Step_005" Name="bonus" NameState="CalculateEpisod" Value="Bonus"/>
  <Rolik NameStep="Step_006" Name="letter" Value="Letter"/>
  <Level NameStep="Step_007" Name="extras" NameState="CalculateEpisod" Value="Bonus"/>
</Steps>
"""

LOGIC = """<?xml version="1.0" encoding="utf-8"?>
<Logic>
  <Episodes>
    <Episode XML="Chapter1.xml"/>
    <Episode XML="Bonus.xml"/>
  </Episodes>
</Logic>
"""

# The first chapter, played by the player: at the lake the lantern is found (the hint button points at it)
# and the jetty's close-up gives the rope; the path leads to the gate once both are found. At the gate the
# lamps are lit in order (a wrong lamp puts them out again), then the lock's frame is opened and closed and
# the rope ties the gate back: it leaves the inventory. In the shed the hidden objects of the list are
# searched; the letter cut-scene ends the chapter. The simple tasks remember what is done, so a resumed game
# goes on where it was.
CHAPTER1 = """<?xml version="1.0" encoding="utf-8"?>
<!-- The first chapter. Its End counter falls once the gate is open and once the letter is read. -->
<Episode Name="Chapter1">
  <End Value="2"/>
  <Level File="Chapter1_Sounds.xml"/>
  <Actions>
    <Action Name="a_init">
      <Open Type="Sadanie_simple" par1="find" par2="lantern" key_tips="t_lantern"/>
      <Open Type="Sadanie_simple" par1="find" par2="rope"/>
      <Open Type="Sadanie_simple" par1="region" par2="R_jetty"/>
      <Open Type="Sadanie_simple" par1="push" par2="gate"/>
      <Open Type="Sadanie_simple" par1="push" par2="shed"/>
      <Open Type="Sadanie_complex" par1="push" par2="lantern" key_tips="t_gate_lamps"/>
    </Action>
    <Action Name="a_episod_start">
      <if Ret="1">
        <NoVisible Type="Sadanie_simple" par1="push" par2="started"/>
        <Actions>
          <Open Type="Sadanie_simple" par1="push" par2="started"/>
          <Open Type="Sadanie_simple" par1="find" par2="B1Ruchka"/>
          <Open Type="Sadanie_simple" par1="find" par2="B1Svecha"/>
          <Open Type="Level" par1="Back_1.xml"/>
          <Add Type="Music" par1="amb_lake"/>
          <Run Type="Music" par1="amb_lake"/>
        </Actions>
      </if>
      <!-- A resumed chapter declares its track again; the saved one starts again by itself. -->
      <Add Type="Music" par1="amb_lake"/>
    </Action>
    <Action Name="e_to_lake">
      <Open Type="Level" par1="Back_Lake.xml"/>
    </Action>
    <Action Name="e_to_gate">
      <if Ret="1">
        <Delete Type="Sadanie_simple" par1="find" par2="lantern"/>
        <Delete Type="Sadanie_simple" par1="find" par2="rope"/>
        <Actions>
          <Open Type="Level" par1="Back_Gate.xml"/>
        </Actions>
      </if>
    </Action>
    <Action Name="e_gate_open">
      <if Ret="1">
        <Open Type="Sadanie_simple" par1="push" par2="gate"/>
        <Actions>
          <Delete Type="Sadanie_simple" par1="push" par2="gate"/>
          <Run Type="End" par1="Episode"/>
          <Open Type="Sadanie_complex" par1="hog" par2="shed"/>
          <Open Type="Level" par1="Back_Shed_Hog.xml" par2="hog"/>
        </Actions>
      </if>
      <Open Type="Level" par1="Back_Shed_Hog.xml" par2="hog"/>
    </Action>
    <Action Name="del_find_rope">
      <Add Type="Predmet" par1="rope" par2="knot"/>
      <Delete Type="Sadanie_simple" par1="region" par2="R_jetty"/>
    </Action>
    <Action Name="del_hog_shed">
      <Delete Type="Sadanie_simple" par1="push" par2="shed"/>
      <Run Type="Rolik" par1="Letter"/>
    </Action>
    <!-- The shed's closing words (its a_dialog_end) end the story. -->
    <Action Name="e_story_end">
      <Run Type="End"/>
    </Action>
    <Action Name="end_episod">
      <Stop Type="Music" par_f1="1"/>
    </Action>
    <!-- Travel from the map. -->
    <Action Name="a_open_back_Lake">
      <Open Type="Level" par1="Back_Lake.xml"/>
    </Action>
    <Action Name="a_open_back_Gate">
      <Open Type="Level" par1="Back_Gate.xml"/>
    </Action>
    <!-- The shed lies beyond the gate, the way through it as the open gate leads; while its rope is still to
         tie (a game saved before the map waited for the open gate) the way leads to the gate. -->
    <Action Name="a_open_back_Shed">
      <if Ret="1">
        <Open Type="Sadanie_simple" par1="push" par2="rope"/>
        <Actions>
          <Open Type="Level" par1="Back_Gate.xml"/>
        </Actions>
      </if>
      <Run Type="Action" par1="e_gate_open"/>
    </Action>
  </Actions>
{tutorial}  <Back Name="Back_Lake.xml">
    <End Value="0"/>
    <Beg Value="1"/>
    <Actions>
      <Action Name="a_back_start">
        <Visible Type="GamePanel" par1="push"/>
        <Run Type="Action" par1="lake_tips"/>
      </Action>
      <!-- The Tips strip says what the lake still asks: its two finds, then the way on, and once the gate
           stands open, the shed beyond it. -->
      <Action Name="lake_tips">
        <if Ret="1">
          <Delete Type="Sadanie_simple" par1="push" par2="gate"/>
          <Actions>
            <Visible Type="TopText" par1="t_lake_done"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="find" par2="lantern"/>
          <Actions>
            <Visible Type="TopText" par1="t_lake_goal"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="find" par2="rope"/>
          <Actions>
            <Visible Type="TopText" par1="t_lake_goal"/>
          </Actions>
        </if>
        <Visible Type="TopText" par1="t_lake_path"/>
      </Action>
      <Action Name="close_region_Back_Lake_reg_1.xml">
        <Run Type="Action" par1="lake_tips"/>
      </Action>
      <Action Name="a_back_beg">
        <Visible Type="Obj" par1="rope" par_i1="0"/>
        <Open Type="MapLevel" par1="Back_Lake"/>
        <Open Type="MapLevel" par1="Back_Gate"/>
        <Open Type="Page" par1="page_lake" par_i1="1"/>
        <Run Type="Action" par1="a_OpenMap"/>
      </Action>
      <Action Name="mc_T_jetty">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="find" par2="rope"/>
          <Actions>
            <Run Type="Region" par1="Back_Lake_reg_1.xml" par2="R_jetty"/>
          </Actions>
        </if>
      </Action>
      <Action Name="mc_region_R_jetty">
        <Run Type="Region" par1="Back_Lake_reg_1.xml" par2="R_jetty"/>
      </Action>
      <Action Name="mc_T_path">
        <Run Type="Action" par1="e_to_gate"/>
      </Action>
      <!-- The signpost at the path's foot points the way: it leads on as the path does. -->
      <Action Name="mc_T_sign">
        <Run Type="Action" par1="e_to_gate"/>
      </Action>
      <!-- The cursor over the jetty is the magnifier (a close-up opens there), over the path and its signpost
           the exit arrow. -->
%(lake_cursors)s      <!-- The lantern goes to the strip, and its glow and glint go with it. -->
      <Action Name="del_find_lantern">
        <Visible Type="Obj" par1="lamp_glow" par_i1="0"/>
        <Visible Type="Obj" par1="glint" par_i1="0"/>
        <Add Type="Predmet" par1="lantern" par2="lake"/>
        <Run Type="Pause" par1="lake_tips" par_i1="100"/>
      </Action>
    </Actions>
    <Region Name="Back_Lake_reg_1.xml">
      <End Value="0"/>
      <Beg Value="1"/>
    </Region>
  </Back>
  <Back Name="Back_Gate.xml">
    <End Value="0"/>
    <Actions>
      <Action Name="a_back_start">
        <Visible Type="GamePanel" par1="push"/>
        <Run Type="Action" par1="gate_state"/>
        <Run Type="Pause" par1="gate_tips" par_i1="1000"/>
      </Action>
      <!-- The gate as the story has left it: its lamps to light with the lantern (a visit before they all
           burn starts them afresh), then the gate to tie back with the rope, then the way through it. -->
      <Action Name="gate_state">
        <if Ret="1">
          <Open Type="Sadanie_complex" par1="push" par2="lantern"/>
          <Actions>
            <Run Type="Action" par1="lamps_out"/>
            <Visible Type="Obj" par1="gate_open" par_i1="0"/>
            <Visible Type="ObjTri" par1="T_way" par_i1="0"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="push" par2="rope"/>
          <Actions>
            <Visible Type="Obj" par1="gate_open" par_i1="0"/>
            <Visible Type="ObjTri" par1="T_way" par_i1="0"/>
          </Actions>
        </if>
        <Visible Type="Obj" par1="gate" par_i1="0"/>
        <Visible Type="Obj" par1="gate_open" par_i1="1"/>
        <Visible Type="ObjTri" par1="T_way" par_i1="1"/>
        <Run Type="Action" par1="gate_goes_on"/>
      </Action>
      <Action Name="gate_goes_on">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="push" par2="gate"/>
          <Actions>
            <Run Type="Pause" par1="gate_through" par_i1="2000"/>
          </Actions>
        </if>
      </Action>
      <!-- The Tips strip says what the gate asks now (also when the hint is pressed). -->
      <Action Name="gate_tips">
        <if Ret="1">
          <Open Type="Sadanie_complex" par1="push" par2="lantern"/>
          <Actions>
            <Visible Type="TopText" par1="t_gate_lamps"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="push" par2="rope"/>
          <Actions>
            <Visible Type="TopText" par1="t_gate_rope"/>
          </Actions>
        </if>
        <Visible Type="TopText" par1="t_gate_open"/>
      </Action>
      <Action Name="a_click_hint">
        <Run Type="Action" par1="gate_tips"/>
      </Action>
      <!-- The lamps all out, and every one of them waiting for the lantern again. -->
      <Action Name="lamps_out">
        <Visible Type="Obj" par1="lamp_1" par_i1="0"/>
        <Visible Type="Obj" par1="lamp_2" par_i1="0"/>
        <Visible Type="Obj" par1="lamp_3" par_i1="0"/>
        <Open Type="Sadanie_complex" par1="push" par2="lantern" key_tips="t_gate_lamps"/>
      </Action>
      <!-- The lantern lights a lamp when the lamp on its left burns already; a lamp out of turn puts them all
           out again (and is not lit). -->
      <Action Name="del_TP_lamp_1">
        <Visible Type="Obj" par1="lamp_1" par_i1="1"/>
      </Action>
      <Action Name="del_TP_lamp_2" Ret="0">
        <if Ret="1">
          <Visible Type="Obj" par1="lamp_1"/>
          <Actions>
            <Visible Type="Obj" par1="lamp_2" par_i1="1"/>
          </Actions>
        </if>
        <Run Type="Action" par1="lamps_out"/>
      </Action>
      <Action Name="del_TP_lamp_3" Ret="0">
        <if Ret="1">
          <Visible Type="Obj" par1="lamp_2"/>
          <Actions>
            <Visible Type="Obj" par1="lamp_3" par_i1="1"/>
          </Actions>
        </if>
        <Run Type="Action" par1="lamps_out"/>
      </Action>
      <!-- The third lamp lit: the lantern is used up, and the lamps' light opens the lock. -->
      <Action Name="del_push_lantern">
        <Delete Type="Predmet" par1="lantern"/>
        <Open Type="Sadanie_simple" par1="push" par2="rope" key_tips="t_gate_rope"/>
        <Open Type="Page" par1="page_gate" par_i1="1"/>
        <Run Type="MiniGame" par1="MG_Plain"/>
      </Action>
      <Action Name="close_mini_MG_Plain">
        <Run Type="Action" par1="gate_tips"/>
      </Action>
      <!-- The rope on the gate's ring ties the gate back: the rope leaves the inventory and stays tied, the
           gate stands open (the shed beyond it is a place of the map now), and a moment later the way leads
           on to the shed. -->
      <Action Name="del_push_rope">
        <Delete Type="Predmet" par1="rope"/>
        <Open Type="MapLevel" par1="Back_Shed_Hog"/>
        <Visible Type="Obj" par1="gate" par_i1="0"/>
        <Visible Type="Obj" par1="gate_open" par_i1="1"/>
        <Visible Type="ObjTri" par1="T_way" par_i1="1"/>
        <Visible Type="TopText" par1="t_gate_open"/>
        <Run Type="Pause" par1="gate_through" par_i1="2000"/>
      </Action>
      <Action Name="gate_through">
        <Run Type="Action" par1="e_gate_open"/>
      </Action>
      <Action Name="mc_T_way">
        <Run Type="Action" par1="e_gate_open"/>
      </Action>
%(gate_cursors)s    </Actions>
  </Back>
  <Back Name="Back_Shed_Hog.xml">
    <End Value="0"/>
    <Actions>
      <Action Name="a_back_start">
        <Run Type="Action" par1="shed_resume"/>
      </Action>
      <!-- The search done, the shed is entered again after the letter (or by a game left during the
           closing words): the words follow, the panel in its dialog mode from the first frame (the search's
           list is over), the letter just read pinned to the wall. They start here alone: started also at the letter's end, they began twice, their
           first line cut off a moment in. -->
      <Action Name="shed_resume">
        <if Ret="1">
          <Delete Type="Sadanie_simple" par1="push" par2="shed"/>
          <Actions>
            <Visible Type="GamePanel" par1="dialog"/>
            <Visible Type="Obj" par1="letter" par_i1="1"/>
            <Run Type="Pause" par1="shed_words" par_i1="500"/>
          </Actions>
        </if>
        <Visible Type="GamePanel" par1="hog"/>
        <Visible Type="Obj" par1="letter" par_i1="0"/>
      </Action>
      <!-- After the letter the story closes in the shed: a few words, the bonus chapter open and where it is;
           then the main menu. -->
      <Action Name="shed_words">
        <Visible Type="GamePanel" par1="dialog"/>
        <Add Type="Dialog" par1="%(ending)s"/>
        <Run Type="Dialog"/>
      </Action>
      <Action Name="a_dialog_end">
        <Run Type="Action" par1="e_story_end"/>
      </Action>
    </Actions>
  </Back>
</Episode>
"""


def hover_cursors(shapes):
    """The actions that give the cursor its shape over click zones: (zone, shape) pairs."""
    return "".join('      <Action Name="mm_%s">\n        <Cursor Type="SetType" par1="%s"/>\n      </Action>\n' % zs
                   for zs in shapes)


# The story's closing words in the shed, after the letter: three subtitles, a click jumps to the next.
ENDING_FILE = "Data\\Interface\\Dialogs\\StoryEnd.xml"
ENDING = """<?xml version="1.0" encoding="utf-8"?>
<!-- The story's end, spoken in the shed once the letter is read. -->
<Dialog EndTime="8.4">
  <Text Time1="0.3" Time2="2.7" Text="d_end_1"/>
  <Text Time1="3.0" Time2="5.4" Text="d_end_2"/>
  <Text Time1="5.7" Time2="8.1" Text="d_end_3"/>
  <SkipTime Time="3.0"/>
  <SkipTime Time="5.7"/>
</Dialog>
"""
ENDING_WORDS = [("d_end_1", ("The letter was the lake's last secret.", "Der Brief war das letzte Geheimnis des Sees.")),
                ("d_end_2", ("Here the story ends. Thank you for playing!",
                             "Hier endet die Geschichte. Danke fürs Spielen!")),
                ("d_end_3", ("The bonus chapter is open: in the main menu, Play, then Bonus chapter.",
                             "Das Bonuskapitel ist offen: im Hauptmenü Spielen, dann Bonuskapitel."))]

CHAPTER1 = CHAPTER1.replace("%(ending)s", ENDING_FILE).replace("%(lake_cursors)s", hover_cursors([("T_jetty", "lupa"), ("T_path", "portal"), ("T_sign", "portal")])).replace(
    "%(gate_cursors)s", hover_cursors([("T_way", "portal")]))


# The tutorial, where the first chapter starts. The first room: a new player chooses the difficulty; the first
# hint points at the handle (the candle waits while it is up), which goes into the inventory; the second at the
# sparkling spot, the close-up of the door's lock. There the handle is taken from the panel and used on the
# lock: the close-up closes as done and the sofa's room opens. Its sofa is searched in a hidden-object room
# (the magnet of the list, the red hint, the car found and used where it belongs); back in the room the woman
# hands over a bow and leaves, the hint effect shows the door, and behind it the bow is tied in its place;
# the lake follows. A resumed room shows the hint of what is still to do.
TUTORIAL = """  <Back Name="Back_1.xml">
    <End Value="0"/>
    <Actions>
      <Action Name="a_back_start">
        <Visible Type="GamePanel" par1="push"/>
        <Run Type="Action" par1="b1_next_hint"/>
      </Action>
      <Action Name="b1_next_hint">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="find" par2="B1Ruchka"/>
          <Actions>
            <Run Type="Pause" par1="a_hint_Find" par_i1="300"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="hog" par2="B2HogDivan"/>
          <Actions>
            <Run Type="Pause" par1="b1_after_lock" par_i1="300"/>
          </Actions>
        </if>
        <Run Type="Pause" par1="a_hint_Region" par_i1="300"/>
      </Action>
      <Action Name="del_find_B1Ruchka">
        <Open Type="Sadanie_simple" par1="region" par2="B1R1"/>
        <Open Type="Sadanie_simple" par1="push" par2="B1Ruchka"/>
        <Open Type="Page" par1="page_tutorial" par_i1="1"/>
        <Add Type="Predmet" par1="B1Ruchka" par2="B1Ruchka"/>
        <Run Type="Pause" par1="a_hint_Region" par_i1="300"/>
      </Action>
      <Action Name="mc_region_B1R1">
        <Run Type="Region" par1="Back_1_reg_1.xml" par2="B1R1"/>
      </Action>
      <!-- The handle taken from the panel while the close-up is open: its hint moves on to the lock. -->
      <Action Name="gpanel_in_cursor_B1Ruchka">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="tutorial" par2="lock_window"/>
          <Actions>
            <Run Type="ActionE" par1="a_hint_KeyPush" par3="Back_1_reg_1.xml"/>
          </Actions>
        </if>
      </Action>
      <Action Name="close_region_Back_1_reg_1.xml">
        <Delete Type="Sadanie_simple" par1="tutorial" par2="lock_window"/>
        <Run Type="Action" par1="b1_after_lock"/>
      </Action>
      <!-- The handle stays in the lock: once the close-up has closed it leaves the inventory. -->
      <Action Name="b1_after_lock">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="hog" par2="B2HogDivan"/>
          <Actions>
            <Delete Type="Predmet" par1="B1Ruchka"/>
            <Visible Type="TopText" par1="t_lock_open"/>
            <Run Type="Action" par1="e_to_sofa_room"/>
          </Actions>
        </if>
      </Action>
    </Actions>
    <Region Name="Back_1_reg_1.xml">
      <End Value="1"/>
      <Actions>
        <Action Name="a_back_start">
          <if Ret="1">
            <Open Type="Sadanie_simple" par1="push" par2="B1Ruchka"/>
            <Actions>
              <Open Type="Sadanie_simple" par1="tutorial" par2="lock_window"/>
              <Run Type="Pause" par1="a_hint_KeyPanel" par_i1="300"/>
            </Actions>
          </if>
        </Action>
        <Action Name="a_clear_Key_from_cursor">
          <if Ret="1">
            <Open Type="Sadanie_simple" par1="push" par2="B1Ruchka"/>
            <Actions>
              <Run Type="Pause" par1="a_hint_KeyPanel" par_i1="300"/>
            </Actions>
          </if>
        </Action>
        <Action Name="del_push_B1Ruchka">
          <Visible Type="Obj" par1="B1Zamok" par_i1="0"/>
          <Open Type="Sadanie_simple" par1="hog" par2="B2HogDivan"/>
        </Action>
      </Actions>
    </Region>
  </Back>
  <Back Name="Back_2.xml">
    <End Value="0"/>
    <Actions>
      <Action Name="a_back_start">
        <Visible Type="GamePanel" par1="push"/>
        <Run Type="Action" par1="b2_next_hint"/>
      </Action>
      <Action Name="b2_next_hint">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="hog" par2="B2HogDivan"/>
          <Actions>
            <Run Type="Pause" par1="a_hint_HogScene" par_i1="300"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="mouse" par2="B2Tovanna"/>
          <Actions>
            <Run Type="Pause" par1="a_hint_Man" par_i1="300"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="hpush" par2="H4Bant"/>
          <Actions>
            <Run Type="Hint" par1="TM_B2Dver"/>
          </Actions>
        </if>
      </Action>
      <Action Name="del_hog_B2HogDivan">
        <Run Type="Action" par1="e_to_sofa"/>
      </Action>
      <Action Name="del_mouse_B2Tovanna">
        <Visible Type="TopText" par1="t_tutorial_bow"/>
        <Add Type="Predmet" par1="H4Bant" par2="B2Tovanna"/>
        <Open Type="Sadanie_simple" par1="hpush" par2="H4Bant"/>
        <Run Type="Hint" par1="TM_B2Dver"/>
      </Action>
      <!-- Over the door the cursor is the exit arrow: it leads into the next room. -->
      <Action Name="mm_TM_B2Dver">
        <Cursor Type="SetType" par1="portal"/>
      </Action>
      <Action Name="mc_TM_B2Dver">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="hpush" par2="H4Bant"/>
          <Actions>
            <Run Type="Action" par1="e_to_bow_room"/>
          </Actions>
        </if>
      </Action>
    </Actions>
  </Back>
  <Back Name="Back_2_Hog.xml">
    <End Value="0"/>
    <Actions>
      <Action Name="a_back_start">
        <Visible Type="GamePanel" par1="hog"/>
        <Run Type="Action" par1="b2h_next_hint"/>
      </Action>
      <Action Name="b2h_next_hint">
        <if Ret="1">
          <Open Type="Sadanie_complex" par1="hog" par2="Magnit"/>
          <Actions>
            <Run Type="Pause" par1="a_HintHogSpisok" par_i1="300"/>
          </Actions>
        </if>
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="spush" par2="H2Car"/>
          <Actions>
            <Run Type="Pause" par1="a_HintNoj" par_i1="300"/>
          </Actions>
        </if>
      </Action>
      <Action Name="del_hog_Magnit">
        <Open Type="Sadanie_simple" par1="sfind" par2="H2Car"/>
        <Open Type="Sadanie_simple" par1="spush" par2="H2Car"/>
        <Run Type="Pause" par1="a_HintRed" par_i1="300"/>
      </Action>
      <Action Name="a_end_hint_red_hog2">
        <Run Type="Pause" par1="a_HintNoj" par_i1="300"/>
      </Action>
      <Action Name="del_spush_H2Car">
        <Visible Type="Obj" par1="H2CarSocket" par_i1="0"/>
        <Visible Type="Obj" par1="H2CarGlint" par_i1="0"/>
        <Open Type="Sadanie_simple" par1="mouse" par2="B2Tovanna"/>
        <Run Type="Pause" par1="b2h_done" par_i1="1000"/>
      </Action>
      <Action Name="b2h_done">
        <Run Type="Action" par1="e_to_sofa_room"/>
      </Action>
    </Actions>
  </Back>
  <Back Name="Back_4_Hog.xml">
    <End Value="0"/>
    <Actions>
      <Action Name="a_back_start">
        <Visible Type="GamePanel" par1="push"/>
        <Run Type="Action" par1="b4_next_hint"/>
      </Action>
      <Action Name="b4_next_hint">
        <if Ret="1">
          <Open Type="Sadanie_simple" par1="hpush" par2="H4Bant"/>
          <Actions>
            <Run Type="Pause" par1="a_HintPredmPanel" par_i1="300"/>
          </Actions>
        </if>
      </Action>
      <!-- The bow taken from the panel: its hint moves on to the bow's place once the bow is on the cursor (the
           hint still up lets the taking through, the next would not). -->
      <Action Name="gpanel_in_cursor_H4Bant">
        <Run Type="ActionE" par1="a_on_cursor_H4Bant" time="0.05"/>
      </Action>
      <Action Name="a_return_hfind_H4Bant_testing2">
        <Run Type="Pause" par1="a_rehint_panel_H4Bant" par_i1="300"/>
      </Action>
      <Action Name="del_hpush_H4Bant">
        <Visible Type="Obj" par1="H4BantSocket" par_i1="0"/>
        <Visible Type="Obj" par1="H4BantGlint" par_i1="0"/>
        <Run Type="Pause" par1="b4_done" par_i1="1000"/>
      </Action>
      <Action Name="b4_done">
        <Delete Type="Predmet" par1="H4Bant"/>
        <Run Type="Action" par1="e_to_lake"/>
      </Action>
    </Actions>
  </Back>
"""

# The tutorial's ways from room to room (episode actions).
TUTORIAL_ACTIONS = """    <Action Name="e_to_sofa_room">
      <Open Type="Level" par1="Back_2.xml"/>
    </Action>
    <Action Name="e_to_sofa">
      <Open Type="Sadanie_complex" par1="hog" par2="Magnit"/>
      <Open Type="Level" par1="Back_2_Hog.xml" par2="hog"/>
    </Action>
    <Action Name="e_to_bow_room">
      <Open Type="Level" par1="Back_4_Hog.xml"/>
    </Action>
"""


def chapter_one():
    """The first chapter's file with the tutorial's rooms and ways in it."""
    text = CHAPTER1.replace("{tutorial}", TUTORIAL, 1)
    return text.replace('    <Action Name="e_to_lake">', TUTORIAL_ACTIONS + '    <Action Name="e_to_lake">', 1)

# An included file: the chapter's sounds.
CHAPTER1_SOUNDS = """<?xml version="1.0" encoding="utf-8"?>
<Sounds>
  <Actions>
    <Action Name="a_init_sounds">
      <Add Type="Music" par1="amb_lake"/>
    </Action>
  </Actions>
</Sounds>
"""

PREDMETS = """<?xml version="1.0" encoding="utf-8"?>
<Panel>
  <Predmets Def_Key_Text="Predmets" Def_Key_Text_Hint="PredmetsHint">
    <push Name="rope" Model="Data\\Logic\\rope.qivm" TextPanel="rope" TextLevelHint="h_rope" KeyTextTips="t_rope" Count="1"/>
    <push Name="oar" Model="Data\\Logic\\oar.qivm" TextPanel="oar" TextLevelHint="Hoar" Count="2"/>
    <free Name="pebble" Model="Data\\Logic\\pebble.qivm"/>
    <find Name="lantern" Model="Data\\Logic\\lantern.qivm" TextPanel="lantern" count="1"/>
    <push Name="lantern" Model="Data\\Logic\\lantern.qivm" TextPanel="lantern" TextLevelHint="h_lantern" KeyTextTips="t_gate_lamps" Count="1"/>
    <find Name="net" Model="Data\\Logic\\net.qivm" TextPanel="net"/>
    <replace Name="long_rope">
      <push Name="rope"/>
      <push Name="oar"/>
    </replace>
  </Predmets>
</Panel>
"""

# The shed's 17 pieces show 16 texts (the second and third are both bolts): one text more than the list's
# 15 lines, so one entry waits parked until a line is free. Each word names the picture its piece shows.
HOG_WORDS = [("hammer", "Hammer", "Hammer"), ("bolt", "Bolt", "Schraube"), ("bolt", "Bolt", "Schraube"),
             ("saw", "Saw", "Säge"), ("bucket", "Bucket", "Eimer"), ("brush", "Brush", "Pinsel"),
             ("key", "Key", "Schlüssel"), ("scissors", "Scissors", "Schere"), ("broom", "Broom", "Besen"),
             ("jar", "Jar", "Glas"), ("boot", "Boot", "Stiefel"), ("hat", "Hat", "Hut"), ("bell", "Bell", "Glocke"),
             ("candle", "Candle", "Kerze"), ("spoon", "Spoon", "Löffel"), ("chain", "Chain", "Kette"),
             ("feather", "Feather", "Feder")]
HOG_NAMES = [("HK_shed_%02d" % (i + 1), k, en, de) for i, (k, en, de) in enumerate(HOG_WORDS)]
HOG_PIECES = len(HOG_NAMES)

ROLIKI = """<?xml version="1.0" encoding="utf-8"?>
<Roliki>
  <Rolik Name="Intro" File="Intro.xml"/>
  <Rolik Name="Letter" File="Letter.xml"/>
</Roliki>
"""

INTRO = """<?xml version="1.0" encoding="utf-8"?>
<Rolik>
  <Video Name="v_intro" File="Data\\Roliki\\story_intro.ogv" Width="640" Height="360"/>
  <Sound Name="snd_intro"/>
  <Text Key="intro_1" Time1="0.2" Time2="1.4"/>
  <Text Key="intro_2" Time1="1.6" Time2="2.8"/>
  <Text Key="intro_never"/>
</Rolik>
"""

LETTER = """<?xml version="1.0" encoding="utf-8"?>
<Rolik>
  <Video Name="v_letter" File="Data\\Roliki\\story_letter.ogv" Width="640" Height="360"/>
  <Sound Name="snd_letter"/>
  <VolumeAmbienBack Value="0.5"/>
  <Text Key="letter_1" Time1="0.2" Time2="1.1"/>
  <Text Key="letter_2" Time1="1.2" Time2="2.4"/>
</Rolik>
"""

TEXTS_EN = {
    "Video": [("intro_1", "The lake was quiet that autumn."), ("intro_2", "Then the lanterns went out."),
              ("letter_1", "A letter, pinned inside the shed door."),
              ("letter_2", "\"The lanterns are lit again. Thank you, whoever reads this.\" - F.")],
    "Predmets": [("rope", "Rope"), ("oar", "Oar"), ("lantern", "Lantern"), ("net", "Net")],
    "PredmetsHint": [("h_rope", "The gate swings shut: tie it back to the hook with the rope from the inventory."),
                     ("h_lantern", "The lamps need a flame: take the lantern from the inventory and click them with it.")],
    "HogPredmets": [(k, en) for _, k, en, _ in HOG_NAMES],
}
TEXTS_DE = {
    "Video": [("intro_1", "Der See war still in jenem Herbst."), ("intro_2", "Dann erloschen die Laternen."),
              ("letter_1", "Ein Brief, an die Schuppentür geheftet."),
              ("letter_2", "\"Die Laternen brennen wieder. Danke, wer immer dies liest.\" - F.")],
    "Predmets": [("rope", "Seil"), ("oar", "Ruder"), ("lantern", "Laterne"), ("net", "Netz")],
    "PredmetsHint": [("h_rope", "Das Tor fällt zu: binde es mit dem Seil aus dem Inventar am Haken fest."),
                     ("h_lantern", "Die Lampen brauchen eine Flamme: nimm die Laterne aus dem Inventar und klick sie damit an.")],
    "HogPredmets": [(k, de) for _, k, _, de in HOG_NAMES],
}


# The diary's first page, written when the tutorial's handle is found: the diary has two spreads at the lake.
TUTORIAL_PAGE = (["The old handle turned up at the first try.", "The lake lies beyond the sparkling spot."],
                 ["Der alte Griff fand sich beim ersten Versuch.", "Hinter der funkelnden Stelle liegt der See."])


def tutorial_page(game):
    """The page form beside the panel module's pages, its lines added to their text section (which the panel's
    add_lists writes)."""
    write(os.path.join(game, "Data", "Interface", "Note", "page_tutorial.xml"),
          panel_data.page_form("page_tutorial", TUTORIAL_PAGE[0]))
    for language, lines in (("en", TUTORIAL_PAGE[0]), ("de", TUTORIAL_PAGE[1])):
        path = os.path.join(game, "DataLoc", "Text", "Texts_%s.xml" % language)
        text = open(path, encoding="utf-8").read()
        section = '<Section Name="k_dnevnik">\n'
        entries = "".join('    <Text Key="page_tutorial_%d">%s</Text>\n' % (i + 1, line) for i, line in enumerate(lines))
        if section in text and "page_tutorial_1" not in text:
            write(path, text.replace(section, section + entries, 1))
    ending_words(game)


def ending_words(game):
    """The story's closing dialog and its subtitles in the dialogs' text section (made where it is missing)."""
    write(os.path.join(game, "Data", "Interface", "Dialogs", "StoryEnd.xml"), ENDING)
    for i, language in enumerate(("en", "de")):
        path = os.path.join(game, "DataLoc", "Text", "Texts_%s.xml" % language)
        text = open(path, encoding="utf-8").read()
        if '<Section Name="k_dialog">' not in text:
            write(path, text.replace("</Texts>", '  <Section Name="k_dialog">\n  </Section>\n</Texts>', 1))
        add_texts(path, "k_dialog", [(key, words[i]) for key, words in ENDING_WORDS])


# The tutorial's items and texts: the handle for the lock and the bow the woman hands over (inventory items
# with their models), the magnet of the sofa's list, and the woman's words.
TUTORIAL_ITEMS = [("B1Ruchka", "handle", ("Handle", "Griff")), ("H4Bant", "bow", ("Bow", "Schleife"))]
TUTORIAL_HOG = [("HK_Magnit_01", "magnet", ("Magnet", "Magnet"))]
TUTORIAL_WORDS = ("t_tutorial_bow", ("Take this bow to the next room and tie it in its place.",
                                     "Bring diese Schleife ins nächste Zimmer und binde sie an ihren Platz."))
# The lake's Tips lines: what it asks while its finds wait, then the way on.
LAKE_WORDS = [("t_lake_goal", ("Take the lantern, and the rope on the jetty's planks.",
                               "Nimm die Laterne und das Seil auf den Planken des Stegs.")),
              ("t_lake_path", ("The path on the right leads on to the gate.",
                               "Der Weg rechts führt weiter zum Tor.")),
              ("t_lake_done", ("The gate stands open: the shed beyond it waits to be searched.",
                               "Das Tor steht offen: der Schuppen dahinter wartet darauf, durchsucht zu werden.")),
              ("t_gate_lamps", ("Light the three lamps above the gate with the lantern, from left to right.",
                                "Zünde die drei Lampen über dem Tor mit der Laterne an, von links nach rechts.")),
              ("t_gate_rope", ("The lock is open, but the gate swings shut: tie it back to the hook with the rope.",
                               "Das Schloss ist offen, doch das Tor fällt zu: binde es mit dem Seil am Haken fest.")),
              ("t_gate_open", ("The gate stands open, tied back: the way leads on to the shed.",
                               "Das Tor steht offen und festgebunden: der Weg führt weiter zum Schuppen.")),
              ("t_hint_charging", ("The hint is still charging: it is ready when the cover has left its button.",
                                   "Der Hinweis lädt noch: er ist bereit, wenn die Abdeckung den Knopf freigibt.")),
              ("t_lock_open", ("The handle turned: the lock is open, on to the next room.",
                               "Der Griff drehte sich: das Schloss ist offen, weiter ins nächste Zimmer."))]


def add_texts(path, section, entries):
    """Adds the (key, text) entries missing from a text section that the file has already."""
    text = open(path, encoding="utf-8").read()
    head = '<Section Name="%s">\n' % section
    body = "".join('    <Text Key="%s">%s</Text>\n' % (k, v) for k, v in entries if 'Key="%s"' % k not in text)
    if head in text and body:
        write(path, text.replace(head, head + body, 1))


def tutorial_catalogues(game):
    logic = os.path.join(game, "Data", "Logic")
    path = os.path.join(logic, "predmets.xml")
    items = "".join('    <push Name="%s" Model="Data\\Logic\\%s.qivm" TextPanel="%s" Count="1"/>\n' % (n, n, k)
                    for n, k, _ in TUTORIAL_ITEMS)
    text = open(path, encoding="utf-8").read()
    if items not in text:
        write(path, text.replace("    <replace ", items + "    <replace ", 1))
    for name, _, _ in TUTORIAL_ITEMS:  # their pictures are the scenes' own (looks.py, ITEMS)
        g = Gltf()
        pos, uvs, idx = quad(-20, -20, 20, 20)
        g.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx}])
        g.write(os.path.join(logic, name + ".qivm"))
    path = os.path.join(logic, "hog_predmets.xml")
    text = open(path, encoding="utf-8").read()
    lines = "".join('  <Predmet Name="%s" NameText="%s"/>\n' % (n, k) for n, k, _ in TUTORIAL_HOG)
    if lines not in text:
        write(path, text.replace("</Predmets>", lines + "</Predmets>", 1))
    for i, language in enumerate(("en", "de")):
        path = os.path.join(game, "DataLoc", "Text", "Texts_%s.xml" % language)
        add_texts(path, "Predmets", [(k, words[i]) for _, k, words in TUTORIAL_ITEMS])
        add_texts(path, "HogPredmets", [(k, words[i]) for _, k, words in TUTORIAL_HOG])
        add_texts(path, "k_game_text", [(TUTORIAL_WORDS[0], TUTORIAL_WORDS[1][i])] +
                  [(key, words[i]) for key, words in LAKE_WORDS])


def item_models(folder):
    for name, count in (("rope", 1), ("oar", 1), ("pebble", 1), ("lantern", 1), ("net", 4)):
        g = Gltf()
        names = [("F_" + name if name in ("lantern", "net") else name)]
        names += ["K_%s_0%d" % (name, i) for i in range(1, count)]
        for i, model in enumerate(names):
            pos, uvs, idx = quad(-20 + 10 * i, -20, 20 + 10 * i, 20)
            g.add_mesh_node(model, [{"positions": pos, "uvs": uvs, "indices": idx, "color": (0.8, 0.7, 0.4, 1)}])
        g.write(os.path.join(folder, name + ".qivm"))


def generate(game):
    data, loc = os.path.join(game, "Data"), os.path.join(game, "DataLoc")
    level, regions = os.path.join(data, "Level"), os.path.join(data, "Regions")
    for name, (colour, named, zones) in SCENES.items():
        scene_files(level, name, colour, named, zones, "Data\\Level", LAKE_KINDS if name == "Back_Lake" else None)
    scene_files(regions, REGION[0], REGION[1], REGION[2], REGION[3], "Data\\Regions")
    add_entries(os.path.join(level, "Levels.xml"), "</Levels>",
                ['<Level Xml="%s.xml"/>' % n for n in SCENES],
                '<?xml version="1.0" encoding="utf-8"?>\n<Levels>\n')
    add_entries(os.path.join(regions, "Regions.xml"), "</Regions>", ['<Region Xml="%s.xml"/>' % REGION[0]],
                '<?xml version="1.0" encoding="utf-8"?>\n<Regions>\n')
    if not os.path.exists(os.path.join(regions, "FormRegion.xml")):  # the scenes' module writes the frame
        write(os.path.join(regions, "FormRegion.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
              '<!-- The window every close-up region opens in. -->\n<Form Name="FormRegion">\n  <Controls/>\n'
              '</Form>\n')

    logic = os.path.join(data, "Logic")
    write(os.path.join(logic, "Steps.xml"), STEPS)
    write(os.path.join(logic, "logic.xml"), LOGIC)
    write(os.path.join(loc, "Episodes", "Chapter1.xml"), chapter_one())
    write(os.path.join(loc, "Episodes", "Chapter1_Sounds.xml"), CHAPTER1_SOUNDS)
    write(os.path.join(logic, "predmets.xml"), PREDMETS)
    item_models(logic)
    write(os.path.join(logic, "hog_predmets.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Predmets DefKeyValue="HogPredmets">\n' +
          "".join('  <Predmet Name="%s" NameText="%s"/>\n' % (n, k) for n, k, _, _ in HOG_NAMES) + '</Predmets>\n')
    add_entries(os.path.join(data, "MiniGame", "MiniGames.xml"), "</MiniGame>", ['<Game Name="MG_Lamps"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\n<MiniGame>\n')

    roliki = os.path.join(data, "Roliki")
    write(os.path.join(roliki, "Roliki.xml"), ROLIKI)
    write(os.path.join(roliki, "Intro.xml"), INTRO)
    write(os.path.join(roliki, "Letter.xml"), LETTER)
    clips.story_intro(os.path.join(roliki, "story_intro.ogv"))
    clips.story_letter(os.path.join(roliki, "story_letter.ogv"))

    sounds = os.path.join(loc, "Sounds")
    wav(os.path.join(sounds, "story_intro.wav"), 1.0, 330.0, volume=0.1)
    wav(os.path.join(sounds, "story_letter.wav"), 1.0, 392.0, volume=0.1)
    wav(os.path.join(sounds, "story_lake.wav"), 2.0, 110.0, volume=0.08)

    text = os.path.join(loc, "Text")
    for file, texts in (("Texts_en.xml", TEXTS_EN), ("Texts_de.xml", TEXTS_DE)):
        for section, entries in texts.items():
            add_section(os.path.join(text, file), section, entries)
    tutorial_catalogues(game)


def add_lists(game):
    """The story's sounds in the game's sound table, after the bonus hall's."""
    add_entries(os.path.join(game, "DataLoc", "Sounds", "Sounds.xml"), "</Sounds>",
                ['<Sound Name="snd_intro" File="story_intro.wav" Group="3" Loop="0" Volume="0.8"/>',
                 '<Sound Name="snd_letter" File="story_letter.wav" Group="3" Loop="0" Volume="0.8"/>',
                 '<Sound Name="amb_lake" File="story_lake.wav" Group="1" Loop="1" Volume="0.5"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\n<Sounds>\n')


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    generate(os.path.join(os.path.dirname(os.path.dirname(here)), "Game"))
