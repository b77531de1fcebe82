#!/usr/bin/env python3
"""Writes the demo game's in-game panel: its form (Data/Interface/GamePanel.xml) with every child the panel
looks up, the item pop-up form, the panel's models and click zones (Zelqua_GP, the morph overlay, the ghost
window, the dialog bars, the pop-up window's item place), a dialog file, the cursors and sounds the panel
plays and more push items for the strip. The lists other modules write (sounds, cursors, texts, the item
catalogue) get this module's entries from add_lists, which the story module calls once it has written its
own."""
import os
import re

from assets import Gltf, png, quad, tga, wav


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def add_lines(path, closing, lines):
    text = open(path, encoding="utf-8").read()
    for line in lines:
        if line.strip() not in text:
            text = text.replace(closing, "  " + line + "\n" + closing, 1)
    write(path, text)


def models(path, nodes, textures=None):
    """nodes: (name, rect (x0, z0, x1, z1), colour rgba, depth); textures: a picture by node name."""
    g = Gltf()
    for name, (x0, z0, x1, z1), colour, y in nodes:
        pos, uvs, idx = quad(x0, z0, x1, z1, y=float(y))
        part = {"positions": pos, "uvs": uvs, "indices": idx, "color": colour}
        if textures and name in textures:
            part["texture"] = textures[name]
            part["renderSetting"] = "MT_TEXTURE_ALPHA"
        g.add_mesh_node(name, [part])
    g.write(path)


def zones(path, nodes, translations=None):
    g = Gltf()
    for name, (x0, z0, x1, z1) in nodes:
        pos, _, idx = quad(x0, z0, x1, z1)
        g.add_mesh_node(name, [{"positions": pos, "indices": idx}],
                        translation=(translations or {}).get(name, (0, 0, 0)))
    g.write(path)


WOOD = (0.36, 0.25, 0.16, 1)
DARK = (0.18, 0.12, 0.08, 1)
GOLD = (0.85, 0.7, 0.3, 1)

# The panel's art, all in the 2D design layout (1024 x 768 centred, z up); the panel is drawn open here and
# slides 83 units down when closed.
PANEL_MODELS = [
    ("gp_podlojka_niz", (-512, -384, 512, -296), DARK, 1),
    ("gp_verh", (-512, -300, 512, -288), GOLD, 3),
    ("gp_left_side", (-512, -384, -300, -250), WOOD, 4),
    ("gp_right_side", (300, -384, 512, -250), WOOD, 4),
    ("gp_podlojka", (-280, -384, 280, -300), (0.5, 0.42, 0.3, 1), 2),
    ("gp_podlojka2", (-280, -384, 280, -300), (0.45, 0.4, 0.32, 1), 2),
    ("panel_hog", (-280, -384, 280, -300), (0.55, 0.47, 0.34, 1), 2),
    ("b_dnevnik", (-490, -372, -410, -292), (0.6, 0.35, 0.2, 1), 6),
    ("b_dnevnik_hover", (-490, -372, -410, -292), (0.75, 0.45, 0.25, 1), 6),
    ("b_dnevnik_close", (-500, -380, -400, -280), (0.8, 0.55, 0.3, 1), 6),
    ("b_map", (410, -372, 490, -292), (0.3, 0.5, 0.35, 1), 6),
    ("b_menu", (-395, -372, -320, -335), (0.4, 0.3, 0.25, 1), 6),
    ("b_strategy", (-395, -330, -320, -300), (0.35, 0.3, 0.4, 1), 6),
    ("b_hint", (320, -372, 395, -300), (0.3, 0.45, 0.7, 1), 6),
    ("b_skip", (320, -372, 395, -300), (0.6, 0.4, 0.7, 1), 6),
    ("b_left", (-296, -362, -282, -322), GOLD, 6),
    ("b_right", (282, -362, 296, -322), GOLD, 6),
    ("b_skip_dialog", (400, 300, 500, 350), (0.5, 0.5, 0.5, 1), 6),
    ("A_kompasStrelka", (447, -340, 453, -300), (0.9, 0.1, 0.1, 1), 8),
    ("B_hint_dis", (320, -372, 395, -300), (0.25, 0.25, 0.3, 1), 5),
    ("B_hint_def", (320, -372, 395, -300), (0.3, 0.45, 0.7, 1), 0),
    ("Alpha_hint", (320, -372, 395, -300), (0, 0, 0, 0.6), 0),
    ("B_skip_dis", (320, -372, 395, -300), (0.3, 0.25, 0.3, 1), 5),
    ("B_skip_def", (320, -372, 395, -300), (0.6, 0.4, 0.7, 1), 0),
    ("Alpha_skip", (320, -372, 395, -300), (0, 0, 0, 0.6), 0),
    # The dark overlay the menus' exit question shares (its picture is the menus' module's).
    ("Alpha_ekran", (-2000, -1500, 2000, 1500), (1, 1, 1, 1), 50),
    ("Dirka", (-200, -200, 200, 200), (0, 0, 0, 0.7), 49),
    ("B_dnevnikClose_sel", (-502, -382, -398, -278), (1, 0.9, 0.5, 0.5), 7),
] + [("O_DnevnikAnim_%02d" % (i + 1), (-490 - i // 4, -372 - i // 4, -410 + i // 4, -292 + i // 4),
      (0.6 + i * 0.005, 0.35, 0.2, 1), 6) for i in range(39)]

PANEL_ZONES = [
    ("Kursor_panel_02_T", (-300, -300, 300, -240)),
    ("Kursor_panel_03_T", (-512, -300, 512, -280)),
    ("Kursor_panel_01_1_T", (-512, -384, -300, -250)),
    ("Kursor_panel_01_2_T", (300, -384, 512, -250)),
]


def label(name, rect, text="", color="0xffffffff", height=18, align=1):
    return '    <Label Name="%s" Rect="%d %d %d %d" Text="%s" Align="%d" FontHeight="%d" Color="%s"/>\n' % (
        (name,) + rect + (text, align, height, color))


def hog_labels():
    out = ""
    for i in range(15):
        col, row = i // 5, i % 5
        x0 = -270 + 180 * col
        z1 = -304 - 16 * row
        out += label("L_Hog_L%d" % (i + 1), (x0, z1, x0 + 175, z1 - 16), "", "0xff000000", 14, 0)
    for i in range(4):
        x0 = -270 + 135 * i
        out += label("L_Hog2_L%d" % (i + 1), (x0, -304, x0 + 130, -320), "", "0xff000000", 14, 0)
    return out


GAME_PANEL = ('<?xml version="1.0" encoding="utf-8"?>\n'
              '<!-- The panel over every scene: backgrounds, buttons, labels and the hidden-object list lines. -->\n'
              '<Form Name="GamePanel" DefaultKeyText="k_game_panel" FileModel="Zelqua_GP.qivm"'
              ' FileTriangle="Zelqua_GP.qivt">\n  <Controls>\n' +
              "".join('    <Model Name="%s"/>\n' % n for n in
                      ("gp_podlojka_niz", "gp_verh", "gp_left_side", "gp_right_side", "gp_podlojka", "gp_podlojka2",
                       "panel_hog")) +
              '    <Button Name="BDnevnik" Model="b_dnevnik" ModelHover="b_dnevnik_hover"/>\n'
              '    <Button Name="BDnevnikClose" Model="b_dnevnik_close"/>\n'
              '    <Button Name="BMap" Model="b_map"/>\n'
              '    <Button Name="BMenu" Model="b_menu"/>\n'
              '    <Button Name="BStrategy" Model="b_strategy"/>\n'
              '    <Button Name="BHint" Model="b_hint"/>\n'
              '    <Button Name="BSkip" Model="b_skip"/>\n'
              '    <Button Name="BLeft" Model="b_left"/>\n'
              '    <Button Name="BRight" Model="b_right"/>\n'
              '    <Button Name="BSkipDialog" Model="b_skip_dialog" Caption="Skip"/>\n' +
              label("LInventory", (-270, -292, 270, -304), "Inventory", "0xffffe8b0", 12) +
              label("LOstalos", (-270, -292, 270, -304), "Objects left:", "0xffffe8b0", 12) +
              label("LOstalosUse", (-270, -292, 270, -304), "Items left:", "0xffffe8b0", 12) +
              label("LTipsMiniGame", (-270, -292, 270, -304), "Tips", "0xffffe8b0", 12) +
              label("LTextMiniGame", (-270, -310, 270, -380), "", "0xff2a1a0a", 14) +
              label("LTextDialog", (-400, -300, 400, -360), "", "0xffffffff", 20) +
              label("LGhost", (-460, 230, -240, 200), "0/40", "0xffe0e0ff", 20) +
              label("LGhost2", (-460, 280, -240, 250), "Ghosts", "0xffe0e0ff", 16) +
              label("L_MoveText", (-200, 10, 200, -10), "", "0xff000000", 14, 0) +
              hog_labels() +
              '  </Controls>\n</Form>\n')

PREDMET_MENU = """<?xml version="1.0" encoding="utf-8"?>
<!-- The item-received pop-up: window, title, count and its close button. -->
<Form Name="PredmetMenu" DefaultKeyText="k_predmet_menu" FileModel="PredmetMenu.qivm">
  <Controls>
    <Model Name="pm_window"/>
    <Label Name="Text" Rect="-180 150 180 120" Text="" Align="1" FontHeight="22" Color="0xff2a1a0a"/>
    <Label Name="L_Item" Rect="60 -40 160 -70" Text="" Align="1" FontHeight="22" Color="0xff2a1a0a"/>
    <Button Name="BOk" Model="pm_ok" Caption="OK"/>
  </Controls>
</Form>
"""

HINT_MENU = """<?xml version="1.0" encoding="utf-8"?>
<!-- The tutorial hint boxes' texts (shared by the three boxes) with the box and its arrow. -->
<HintMenu>
  <MessageBox FileModel="HintMenu.qivm" Background="hm_back" Width="360" MinHeight="90" CharWidth="9"
              LineHeight="20" ButtonModel="hm_button" ButtonModelHover="hm_button_hover" CheckModel="hm_check"
              CheckModelOn="hm_check_on" DefaultKeyText="k_hint_menu"/>
  <DefaultProperty ButtonOk="OK" CheckText="Do not show tips" MaxLenghtText="320" MaxLenghtTitle="300"/>
  <Text Name="HintHint" Title="Hints" Value="Stuck? The hint button shows you where to look. It needs time to recharge."/>
  <Text Name="HintHintHOG" Title="Hints" Value="The hint button points at one of the objects on the list."/>
  <Text Name="HintHintPush" Title="Hints" Value="The hint button shows where an item of the list belongs."/>
  <Text Name="HintDnevnik" Title="Diary" Value="Your diary keeps what you learn. Open it with the book."/>
  <Text Name="HintMap" Title="Map" Value="The map takes you to the places you know."/>
  <Text Name="HintKeyPanel" Title="Inventory" Value="Your items wait in the panel below. Move the mouse down to see it."/>
  <Text Name="HintCandle" Title="Items" Value="Take the candle and light the dark corner."/>
  <Text Name="HintKrestik" Value="Close the close-up with the cross."/>
  <Text Name="MG_Lamps_Hint_01" Title="The lamps" Value="Light the lamps in the right order." ButtonOk="Play"/>
  <Arrow Width="40">
    <Object3D NameModel="hm_arrow"/>
    <Move Delta="12" Speed="1.5"/>
  </Arrow>
</HintMenu>
"""

DIALOG = """<?xml version="1.0" encoding="utf-8"?>
<!-- The ferryman's words on the jetty: two talks, three subtitles, a voice, an action, two skip points. -->
<Dialog EndTime="7.5">
  <Talk Time1="0.2" Time2="3.0"/>
  <Talk Time1="3.6" Time2="6.8"/>
  <Text Time1="0.2" Time2="3.0" Text="d_ferry_1"/>
  <Text Time1="3.6" Time2="5.2" Text="d_ferry_2"/>
  <Text Time1="5.2" Time2="6.8" Text="d_ferry_3"/>
  <Sound Time="0.2" Name="I_Dialog_voice"/>
  <Action Time="3.6" Name="a_dialog_ferry_turns"/>
  <SkipTime Time="3.6"/>
  <SkipTime Time="5.2"/>
</Dialog>
"""

# The panel's sounds the demo gives a voice (each table entry costs a loading step; the others are logged as
# missing when played).
SOUNDS = ["I_Podskazka_gotova", "I_Popadanie_obekta", "I_Vzyatie_obekta"]

# Push items enough to scroll the strip past its seven slots (with the story's rope and oar).
ITEMS = [("lamp_oil", (0.7, 0.6, 0.2, 1)), ("key_iron", (0.5, 0.5, 0.55, 1)), ("map_piece", (0.8, 0.75, 0.6, 1)),
         ("candle_stub", (0.95, 0.9, 0.8, 1)), ("fish_hook", (0.6, 0.6, 0.65, 1)), ("bottle", (0.3, 0.6, 0.4, 1)),
         ("coin", (0.9, 0.8, 0.2, 1))]
ITEM_TEXTS = {"lamp_oil": "Lamp oil", "key_iron": "Iron key", "map_piece": "Map piece", "candle_stub": "Candle stub",
              "fish_hook": "Fish hook", "bottle": "Bottle", "coin": "Coins"}


def generate(game):
    data = os.path.join(game, "Data")
    iface, mdl = os.path.join(data, "Interface"), os.path.join(data, "Models")
    write(os.path.join(iface, "GamePanel.xml"), GAME_PANEL)
    write(os.path.join(iface, "PredmetMenu.xml"), PREDMET_MENU)
    write(os.path.join(iface, "HintMenu.xml"), HINT_MENU)
    models(os.path.join(mdl, "HintMenu.qivm"), [("hm_back", (-180, -60, 180, 60), (0.93, 0.87, 0.7, 1), 20),
                                                 ("hm_button", (-40, -15, 40, 15), (0.5, 0.4, 0.25, 1), 21),
                                                 ("hm_button_hover", (-40, -15, 40, 15), (0.65, 0.5, 0.3, 1), 21),
                                                 ("hm_check", (-8, -8, 8, 8), (0.4, 0.4, 0.4, 1), 21),
                                                 ("hm_check_on", (-8, -8, 8, 8), (0.2, 0.6, 0.2, 1), 21),
                                                 ("hm_arrow", (-8, -20, 8, 20), (0.9, 0.3, 0.1, 1), 22)])
    write(os.path.join(iface, "Dialogs", "Ferryman.xml"), DIALOG)
    os.makedirs(mdl, exist_ok=True)
    models(os.path.join(mdl, "Zelqua_GP.qivm"), PANEL_MODELS, {"Alpha_ekran": "gp_alpha_ekran.png"})
    zones(os.path.join(mdl, "Zelqua_GP.qivt"), PANEL_ZONES)
    models(os.path.join(mdl, "morfing_effect.qivm"), [("A_morfEffectOverlay", (-60, -60, 60, 60),
                                                        (0.4, 0.4, 1, 0.5), 0)])
    models(os.path.join(mdl, "ghost_window.qivm"), [("ghost_window_back", (-500, 180, -200, 300),
                                                      (0.15, 0.15, 0.3, 0.9), 0)])
    zones(os.path.join(mdl, "ghost_window.qivt"), [("Close_window_T", (-240, 260, -210, 290))])
    models(os.path.join(mdl, "Rolik_interface.qivm"), [("Rolik_interface_01", (-640, 355, 640, 480), (0, 0, 0, 1), 60),
                                                        ("Rolik_interface_02", (-640, -480, 640, -355), (0, 0, 0, 1), 60),
                                                        # the cut-scene overlay's black fade at the end
                                                        ("Rolik_zatemnenie", (-2000, -1500, 2000, 1500), (0, 0, 0, 1), 61)])
    models(os.path.join(mdl, "PredmetMenu.qivm"), [("pm_window", (-200, -120, 200, 170), (0.85, 0.78, 0.6, 1), 0),
                                                    ("pm_ok", (-40, -110, 40, -80), (0.5, 0.4, 0.25, 1), 1)])
    zones(os.path.join(mdl, "Objects_found_window.qivt"), [("Object_place_T", (-5, -5, 5, 5))],
          {"Object_place_T": (0, 2, 10)})
    textures = os.path.join(data, "Textures")
    tga(os.path.join(textures, "Strelki.tga"), 8, 8, lambda x, y: (255, 220, 80, 255))
    tga(os.path.join(textures, "Strelki_system.tga"), 8, 8, lambda x, y: (240, 240, 240, 255))
    logic = os.path.join(data, "Logic")
    for name, colour in ITEMS:
        models(os.path.join(logic, name + ".qivm"), [(name, (-22, -22, 22, 22), colour, 0)])


def add_lists(game):
    """The entries of the shared lists; run after the modules that write those lists."""
    data, loc = os.path.join(game, "Data"), os.path.join(game, "DataLoc")
    sounds = os.path.join(loc, "Sounds")
    wav(os.path.join(sounds, "panel_chime.wav"), 0.12, 990.0, volume=0.2)
    wav(os.path.join(sounds, "panel_voice.wav"), 1.5, 180.0, volume=0.1)
    add_lines(os.path.join(sounds, "Sounds.xml"), "</Sounds>",
              ['<Sound Name="%s" File="panel_chime.wav" Group="2" Loop="0" Volume="0.6"/>' % s for s in SOUNDS] +
              ['<Sound Name="I_Dialog_voice" File="panel_voice.wav" Group="3" Loop="0" Volume="0.7"/>'])
    cursors = os.path.join(data, "Cursors")
    for name, colour in (("cur_shesternya", (180, 180, 190)), ("cur_glaz", (120, 200, 240)),
                         ("cur_lupa", (220, 200, 120))):
        png(os.path.join(cursors, name + ".png"), 32, 32,
            lambda x, y, c=colour: (*c, 255) if (x - 12) ** 2 + (y - 12) ** 2 < 90 else (0, 0, 0, 0))
    add_lines(os.path.join(cursors, "Cursors.xml"), "</Cursors>",
              ['<Cursor Name="%s" Number="%d" Texture="%s.png" HotX="12" HotY="12" Width="32" Height="32"/>'
               % (n, 10 + i, n) for i, n in enumerate(("cur_shesternya", "cur_glaz", "cur_lupa"))])
    predmets = os.path.join(data, "Logic", "predmets.xml")
    add_lines(predmets, "    <replace",
              ['  <push Name="%s" Model="Data\\Logic\\%s.qivm" TextPanel="%s" Count="%d"/>'
               % (n, n, n, 2 if n == "coin" else 1) for n, _ in ITEMS])
    text = os.path.join(loc, "Text", "Texts_en.xml")
    body = open(text, encoding="utf-8").read()
    dialog = [("d_ferry_1", "Careful on those planks, stranger."), ("d_ferry_2", "The lake keeps what it takes."),
              ("d_ferry_3", "Bring me the oar and I will row you across.")]
    for section, entries in (("k_dialog", dialog), ("Predmets", list(ITEM_TEXTS.items()))):
        block = "".join('    <Text Key="%s">%s</Text>\n' % kv for kv in entries)
        if '<Section Name="%s">' % section in body:
            for k, v in entries:
                if 'Key="%s"' % k not in body:
                    body = re.sub(r'(<Section Name="%s">\n)' % section, r'\1    <Text Key="%s">%s</Text>\n' % (k, v),
                                  body, count=1)
        else:
            body = body.replace("</Texts>", '  <Section Name="%s">\n%s  </Section>\n</Texts>' % (section, block), 1)
    write(text, body)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    generate(os.path.join(os.path.dirname(os.path.dirname(here)), "Game"))
