"""The demo game's playable scenes: the adventure scene (scenes.py) with its push place, wheel, bell, region spot
and portal camera zone; a hidden-object scene of six pieces with a decoy and two overlapping zones; the close-up
region with its shared frame form; and the mini-game list with one plain frame and its buttons form."""
import os

import assets
import scenes
from writers import add_entries, write

HOG_PIECES = [("item_%d" % (i + 1), (-420 + 140 * i, -150, -360 + 140 * i, -90)) for i in range(6)]


def hog_level(game):
    level = os.path.join(game, "Data", "Level")
    named = [("h_fon", (-512, -384, 512, 384))] + HOG_PIECES + [("cup", (100, 100, 200, 200)),
                                                                 ("plate", (120, 120, 220, 220))]
    scenes.models(os.path.join(level, "Back_Hog.qivm"), named)
    # The hidden-object pieces' zones are named THK_ + object + _ + number; "TS_decoy" is scenery (a click
    # there counts as a click on nothing too); the cup's zone lies over the plate's.
    zones = [("THK_hog_list_%02d" % (i + 1), rect, 0) for i, (_, rect) in enumerate(HOG_PIECES)]
    zones += [("TS_decoy", (-500, 250, -400, 350), 0), ("T_cup", (100, 100, 200, 200), 0, 5.0),
              ("T_plate", (120, 120, 220, 220), 0, 1.0)]
    scenes.zones(os.path.join(level, "Back_Hog.qivt"), zones)
    objects = ['    <Object NameModel="h_fon"/>']
    objects += ['    <Object NameModel="%s" TriangleModel="THK_hog_list_%02d"/>' % (name, i + 1)
                for i, (name, _) in enumerate(HOG_PIECES)]
    objects += ['    <Object TriangleModel="TS_decoy"/>', '    <Object NameModel="cup" TriangleModel="T_cup"/>',
                '    <Object NameModel="plate" TriangleModel="T_plate"/>']
    pieces = "".join('        <Kusok ind="%d" num="%d"/>\n' % (i + 1, i + 1) for i in range(6))
    write(os.path.join(level, "Back_Hog.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="Data\\Level\\Back_Hog.qivm" FileTriangle="Data\\Level\\Back_Hog.qivt">\n'
          '  <RenderObject>\n' + "\n".join(objects) + '\n  </RenderObject>\n'
          '  <Info>\n    <hog>\n      <Object Name="hog_list">\n' + pieces + '      </Object>\n'
          '      <Object Name="cup" ind="8"/>\n      <Object Name="plate" ind="9"/>\n    </hog>\n'
          '  </Info>\n</Level>\n')
    # The scene's part of its episode: the list's last piece deletes the whole object, the decoy answers
    # with a tip, the cup and the plate each leave a mark the trace can see.
    write(os.path.join(game, "DataLoc", "Episodes", "Demo_Hog.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Episode Name="Demo">\n  <Back Name="Back_Hog.xml" End="1" Beg="0">\n    <Actions>\n'
          '      <Action Name="mc_empty">\n        <Visible Type="Obj" par1="h_fon" par_i1="1"/>\n'
          '      </Action>\n'
          '      <Action Name="mc_TS_decoy">\n        <Visible Type="TopText" par1="t_decoy"/>\n      </Action>\n'
          '      <Action Name="mc_T_cup">\n        <Visible Type="Obj" par1="plate" par_i1="1"/>\n      </Action>\n'
          '      <Action Name="mc_T_plate">\n        <Visible Type="Obj" par1="cup" par_i1="1"/>\n      </Action>\n'
          '    </Actions>\n  </Back>\n</Episode>\n')


def region(game):
    regions = os.path.join(game, "Data", "Regions")
    os.makedirs(regions, exist_ok=True)
    named = [("r_fon", (-300, -200, 300, 200)), ("coin", (-200, -100, -150, -50)),
             ("shard_1", (0, 0, 40, 40)), ("shard_2", (100, 0, 140, 40)), ("r_close", (260, 160, 290, 190))]
    scenes.models(os.path.join(regions, "Region_Demo.qivm"), named)
    scenes.zones(os.path.join(regions, "Region_Demo.qivt"),
                 [("T_coin", (-200, -100, -150, -50), 0), ("THK_shards_01", (0, 0, 40, 40), 0),
                  ("THK_shards_02", (100, 0, 140, 40), 0), ("T_r_close", (200, -180, 240, -140), 0)])
    write(os.path.join(regions, "Region_Demo.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="Data\\Regions\\Region_Demo.qivm" FileTriangle="Data\\Regions\\Region_Demo.qivt">\n'
          '  <RenderObject>\n    <Object NameModel="r_fon"/>\n    <Object NameModel="coin" TriangleModel="T_coin"/>\n'
          '    <Object NameModel="shard_1" TriangleModel="THK_shards_01"/>\n'
          '    <Object NameModel="shard_2" TriangleModel="THK_shards_02"/>\n'
          '    <Object NameModel="r_close" TriangleModel="T_r_close"/>\n  </RenderObject>\n'
          '  <Info>\n    <find>\n      <Object Name="coin" ind="1"/>\n    </find>\n'
          '    <hog>\n      <Object Name="shards">\n        <Kusok ind="2" num="1"/>\n'
          '        <Kusok ind="3" num="2"/>\n      </Object>\n    </hog>\n  </Info>\n</Level>\n')
    add_entries(os.path.join(regions, "Regions.xml"), "</Regions>", ['<Region Xml="Region_Demo.xml"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\n<Regions>\n')
    # The frame every region shares: its border and the close cross "B_Close" in the top right corner.
    # The border is drawn over the region's picture, so it is four strips around the 600 x 400 picture
    # and leaves the picture itself to be seen.
    frame = assets.Gltf()
    strips = [(-320, -220, 320, -200), (-320, 200, 320, 220), (-320, -200, -300, 200), (300, -200, 320, 200)]
    border = [assets.quad(*rect) for rect in strips]
    frame.add_mesh_node("region_frame", [{"positions": pos, "uvs": uvs, "indices": idx, "color": (0.4, 0.3, 0.2, 1)}
                                         for pos, uvs, idx in border])
    pos, uvs, idx = assets.quad(270, 170, 310, 210, y=1.0)
    frame.add_mesh_node("region_close", [{"positions": pos, "uvs": uvs, "indices": idx, "color": (0.4, 0.3, 0.2, 1)}])
    frame.write(os.path.join(game, "Data", "Models", "FormRegion.qivm"))
    write(os.path.join(regions, "FormRegion.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Form Name="FormRegion" FileModel="FormRegion.qivm">\n  <Controls>\n'
          '    <Model Name="Frame" Model="region_frame"/>\n'
          '    <Button Name="B_Close" Rect="270 210 310 170" Model="region_close"/>\n'
          '  </Controls>\n</Form>\n')


# Where the lock's padlock hangs from the hasp's staple in the frame's picture (right of the rules box).
PADLOCK = (215, -290, 455, 10)


def mini_games(game):
    folder = os.path.join(game, "Data", "MiniGame")
    add_entries(os.path.join(folder, "MiniGames.xml"), "</MiniGame>", ['<Game Name="MG_Plain"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\n'
                '<!-- The mini-game frames; a frame without a game of its own opens with its rules and ends by '
                'its\n     close or skip button. -->\n<MiniGame>\n')
    os.makedirs(os.path.join(game, "Data", "Models"), exist_ok=True)
    window = assets.Gltf()
    pos, uvs, idx = assets.quad(-512, -384, 512, 384)
    window.add_mesh_node("Alpha_ekran", [{"positions": pos, "uvs": uvs, "indices": idx, "color": (0, 0, 0, 1)}])
    window.write(os.path.join(game, "Data", "Models", "minigame_window.qivm"))
    buttons = assets.Gltf()
    # The frame's picture: the gate's lock seen near (the plain frame is the lock the lamps open), its padlock
    # drawn shut as the frame opens and open a moment later (or, in a frame that opens on a click, once the
    # padlock is clicked: a button).
    pos, uvs, idx = assets.quad(-512, -384, 512, 384, y=1.0)
    buttons.add_mesh_node("mg_lock", [{"positions": pos, "uvs": uvs, "indices": idx}])
    for name in ("mg_padlock_shut", "mg_padlock_open"):
        pos, uvs, idx = assets.quad(*PADLOCK, y=1.5)
        buttons.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx}])
    for i, name in enumerate(["mg_close", "mg_skip", "mg_hint"]):
        pos, uvs, idx = assets.quad(300 + 60 * i, -380, 350 + 60 * i, -340, y=2.0)
        buttons.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx, "color": (0.8, 0.7, 0.5, 1)}])
    buttons.write(os.path.join(game, "Data", "Models", "MGButtons.qivm"))
    # The form is moved up by 300 when it is loaded: the buttons stand at z -80..-40 on the screen. Along the
    # bottom the frame says what it asks (its goal, from the mini-game texts) and names its cross "Close".
    write(os.path.join(folder, "MGButtons_v_01.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Form Name="MGButtons" FileModel="MGButtons.qivm" DefaultKeyText="k_minigame">\n  <Controls>\n'
          '    <Model Name="Lock" Model="mg_lock"/>\n'
          '    <Button Name="Shut" Model="mg_padlock_shut"/>\n'
          '    <Model Name="Opened" Model="mg_padlock_open" Visible="0"/>\n'
          '    <Label Name="L_Goal" Rect="-490 -335 190 -385" Key="MG_Plain" Align="4" FontHeight="24" '
          'Color="0xfffff4dc" Effect="Outline"/>\n'
          '    <Label Name="L_Close" Rect="195 -340 294 -380" Key="MG_Plain_close" Align="6" FontHeight="24" '
          'Color="0xfffff4dc" Effect="Outline"/>\n'
          '    <Button Name="BClose" Rect="300 -340 350 -380" Model="mg_close"/>\n'
          '    <Button Name="BSkip" Rect="360 -340 410 -380" Model="mg_skip"/>\n'
          '    <Button Name="BHint" Rect="420 -340 470 -380" Model="mg_hint"/>\n'
          '  </Controls>\n</Form>\n')


def generate(game):
    scenes.demo(game)
    scenes.test_models(os.path.dirname(game))
    hog_level(game)
    region(game)
    mini_games(game)
    add_entries(os.path.join(game, "Data", "Level", "Levels.xml"), "</Levels>", ['<Level Xml="Back_Hog.xml"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\n<Levels>\n')
