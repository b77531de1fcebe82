#!/usr/bin/env python3
"""Writes the demo game's in-game panel: its form (Data/Interface/GamePanel.xml) with every child the panel
looks up, the item pop-up form, the panel's models and click zones (Zelqua_GP, the morph overlay, the ghost
window, the dialog bars, the pop-up window's item place), a dialog file, the cursors and sounds the panel
plays and more push items for the strip; the travel map (Map.xml with the demo story's scenes, its two art
sets) and the diary (Dnevnik.xml, its glints and three page forms with texts in both languages). The lists other modules write (sounds, cursors, texts, the item
catalogue) get this module's entries from add_lists, which tools/make-demo-data runs after the story's
own."""
import math
import os
import re

import cursor_art
import panel_room_data
from assets import Gltf, png, quad, tga, wav
from writers import add_entries, write


def models(path, nodes, textures=None):
    """nodes: (name, rect (x0, z0, x1, z1), colour rgba, depth), and optionally the point (x, z) the model is
    placed at (it scales about it); textures: a picture by node name."""
    g = Gltf()
    for name, (x0, z0, x1, z1), colour, y, *pivot in nodes:
        px, pz = pivot[0] if pivot else (0, 0)
        pos, uvs, idx = quad(x0 - px, z0 - pz, x1 - px, z1 - pz, y=float(y))
        part = {"positions": pos, "uvs": uvs, "indices": idx, "color": colour}
        if textures and name in textures:
            part["texture"] = textures[name]
            part["renderSetting"] = "MT_TEXTURE_ALPHA"
        g.add_mesh_node(name, [part], translation=(px, 0, pz))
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
    ("gp_verh", (-512, -300, 512, -281), GOLD, 3),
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
    # The guide's button stands with the right group, above the hint button and the open panel's gold strip.
    ("b_strategy", (320, -281, 395, -251), (0.35, 0.3, 0.4, 1), 6),
    ("b_hint", (320, -372, 395, -300), (0.3, 0.45, 0.7, 1), 6),
    ("b_skip", (320, -372, 395, -300), (0.6, 0.4, 0.7, 1), 6),
    ("b_left", (-296, -362, -282, -322), GOLD, 6),
    ("b_right", (282, -362, 296, -322), GOLD, 6),
    # The dialog's skip button goes with the right group on a larger screen (128 units right at most) and with
    # the top bar (96 up at most): placed so, it stays in the picture's top right corner at every size.
    ("b_skip_dialog", (272, 226, 372, 276), (0.5, 0.5, 0.5, 1), 6),
    ("A_kompasStrelka", (447, -340, 453, -300), (0.9, 0.1, 0.1, 1), 8),
    ("B_hint_dis", (320, -372, 395, -300), (0.25, 0.25, 0.3, 1), 5),
    ("B_hint_def", (320, -372, 395, -300), (0.3, 0.45, 0.7, 1), 0),
    # The recharge covers shrink towards their top edge while the button charges, uncovering it from below.
    ("Alpha_hint", (320, -372, 395, -300), (0, 0, 0, 0.6), 0, (357.5, -300)),
    ("B_skip_dis", (320, -372, 395, -300), (0.3, 0.25, 0.3, 1), 5),
    ("B_skip_def", (320, -372, 395, -300), (0.6, 0.4, 0.7, 1), 0),
    ("Alpha_skip", (320, -372, 395, -300), (0, 0, 0, 0.6), 0, (357.5, -300)),
    # The dark overlay the menus' exit question shares (its picture is the menus' module's).
    ("Alpha_ekran", (-2000, -1500, 2000, 1500), (1, 1, 1, 1), 50),
    ("Dirka", (-200, -200, 200, 200), (0, 0, 0, 0.7), 49),
    ("B_dnevnikClose_sel", (-502, -382, -398, -278), (1, 0.9, 0.5, 0.5), 7),
] + [("O_DnevnikAnim_%02d" % (i + 1), (-490 - i // 4, -372 - i // 4, -410 + i // 4, -292 + i // 4),
      (0.6 + i * 0.005, 0.35, 0.2, 1), 6) for i in range(39)]

# The trigger zones keep a click on the panel from the scene. The strip (the backgrounds from the bottom edge
# to the gold strip's top, with the inventory, the lists and the Tips) has two: the first follows the panel's
# slide, the second stays where the open strip lies, so that the pointer there opens a closed panel and a
# click there waits for it. They reach as far as the strip is seen between the sides on the widest screen
# (the sides move out by up to 128 units); the sides' zones cover the sides with their buttons. Above them
# the scene takes its clicks.
PANEL_ZONES = [
    ("Kursor_panel_02_T", (-428, -384, 428, -281)),
    ("Kursor_panel_03_T", (-428, -384, 428, -281)),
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
        # Five rows of 14 units from 5 below the list's top edge: the last ends 9 above its bottom edge, which
        # is the screen's, so its letters' feet stay clear of it.
        z1 = -305 - 14 * row
        out += label("L_Hog_L%d" % (i + 1), (x0, z1, x0 + 175, z1 - 14), "", "0xff000000", 14, 0)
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
              label("LInventory", (-270, -283, 270, -298), "Inventory", "0xffffe8b0", 12) +
              label("LOstalos", (-270, -283, 270, -298), "Objects left:", "0xffffe8b0", 12) +
              label("LOstalosUse", (-270, -283, 270, -298), "Items left:", "0xffffe8b0", 12) +
              label("LTipsMiniGame", (-270, -283, 270, -298), "Tips", "0xffffe8b0", 12) +
              label("LTextMiniGame", (-270, -310, 270, -380), "", "0xff2a1a0a", 14) +
              # A dialog's words over the scene: outlined, so that they read over light planks and skies too.
              label("LTextDialog", (-400, -300, 400, -360), "", "0xffffffff", 20).replace("/>", ' Effect="Outline"/>') +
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
  <MessageBox FileModel="HintMenu.qivm" Background="hm_back" Width="360" MinHeight="90" CharWidth="12"
              LineHeight="20" Color="0xff3a2614" ButtonModel="hm_button" ButtonModelHover="hm_button_hover" CheckModel="hm_check"
              CheckModelOn="hm_check_on" DefaultKeyText="k_hint_menu"/>
  <DefaultProperty ButtonOk="OK" CheckText="Do not show tips" MaxLenghtText="320" MaxLenghtTitle="300" PerenosText="1"/>
  <Text Name="HintHint" Title="Hints" Value="Stuck? The hint button shows you where to look. It needs time to recharge."/>
  <Text Name="HintHintHOG" Title="Hints" Value="The hint button points at one of the objects on the list."/>
  <Text Name="HintHintPush" Title="Hints" Value="The hint button shows where an item of the list belongs."/>
  <Text Name="HintDnevnik" Title="Diary" Value="Your diary keeps what you learn. Open it with the book."/>
  <Text Name="HintMap" Title="Map" Value="The map takes you to the places you know."/>
  <Text Name="HintKeyPanel" Title="Inventory" Value="Your items wait in the panel below. Move the mouse down to see it."/>
  <Text Name="HintCandle" Title="Items" Value="Take the candle and light the dark corner."/>
  <Text Name="HintKrestik" Value="Close the close-up with the cross."/>
  <Text Name="MG_Lamps_Hint_01" Title="The lamps" Value="Light the lamps in the right order." ButtonOk="Play"/>
  <Text Name="MG_Plain_Hint_01" Title="The lock" Value="The lamps' light works the old padlock: watch it spring open, then close the frame with its cross."/>
  <Arrow Width="110">
    <Animation3D FileAnim="Data\\Animation\\hint_arrow.xml" NameAnim="hint_arrow_pulse"/>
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
SOUNDS = ["I_Podskazka_gotova", "I_Popadanie_obekta", "I_Vzyatie_obekta", "I_Perehod_na_kartu", "I_Zakrytie_karty",
          "I_Perehod_na_bek", "I_Otkrytie_dnevnika", "I_Zakrytie_dnevnika"]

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
    hint_arrow(os.path.join(data, "Animation"))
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
    write(os.path.join(iface, "Map.xml"), map_xml())
    map_art(mdl)
    dnevnik_art(mdl, iface)
    textures = os.path.join(data, "Textures")
    map_diary_pictures(textures)
    # The portal's arrow (drawn at the cursor over a way out), and its white form beside the system cursor.
    for name, colour in (("Strelki.tga", (255, 220, 80)), ("Strelki_system.tga", (240, 240, 240))):
        tga(os.path.join(textures, name), 64, 64, cursor_art.pixel_function(cursor_art.exit_arrow(64, colour)))
    # The panel's own arrow model, for the ways out whose scene has none; its tip at the cursor's point.
    models(os.path.join(mdl, "portal_arrow.qivm"), [("portal_arrow", (-18, -36, 18, 0), (1, 1, 1, 1), 0)],
           {"portal_arrow": "Strelki.tga"})
    logic = os.path.join(data, "Logic")
    for name, colour in ITEMS:
        models(os.path.join(logic, name + ".qivm"), [(name, (-22, -22, 22, 22), colour, 0)])


def add_lists(game):
    """The entries of the shared lists; run after the modules that write those lists."""
    data, loc = os.path.join(game, "Data"), os.path.join(game, "DataLoc")
    sounds = os.path.join(loc, "Sounds")
    wav(os.path.join(sounds, "panel_chime.wav"), 0.12, 990.0, volume=0.2)
    wav(os.path.join(sounds, "panel_voice.wav"), 1.5, 180.0, volume=0.1)
    add_entries(os.path.join(sounds, "Sounds.xml"), "</Sounds>",
                ['<Sound Name="%s" File="panel_chime.wav" Group="2" Loop="0" Volume="0.6"/>' % s for s in SOUNDS] +
                ['<Sound Name="I_Dialog_voice" File="panel_voice.wav" Group="3" Loop="0" Volume="0.7"/>'])
    cursors = os.path.join(data, "Cursors")
    for name, picture in (("cur_shesternya", cursor_art.gear()), ("cur_glaz", cursor_art.eye()),
                          ("cur_lupa", cursor_art.magnifier())):
        png(os.path.join(cursors, name + ".png"), 32, 32, cursor_art.pixel_function(picture))
    add_entries(os.path.join(cursors, "Cursors.xml"), "</Cursors>",
                ['<Cursor Name="%s" Number="%d" Texture="%s.png" HotX="12" HotY="12" Width="32" Height="32"/>'
                 % (n, 10 + i, n) for i, n in enumerate(("cur_shesternya", "cur_glaz", "cur_lupa"))])
    predmets = os.path.join(data, "Logic", "predmets.xml")
    add_entries(predmets, "    <replace",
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
    for language, texts in MAP_TEXTS.items():
        path = os.path.join(loc, "Text", "Texts_%s.xml" % language)
        set_section(path, "k_map", texts)
        pages = [("%s_%d" % (name, i + 1), line) for name, lines in PAGES.items()
                 for i, line in enumerate(lines[0 if language == "en" else 1])]
        set_section(path, "k_dnevnik", pages)
    panel_room_data.add_lists(game)


def set_section(path, section, entries):
    """Writes (or replaces) a text section of a text file."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r'\s*<Section Name="%s">.*?</Section>' % re.escape(section), "", text, flags=re.S)
    body = "".join('    <Text Key="%s">%s</Text>\n' % kv for kv in entries)
    write(path, text.replace("</Texts>", '  <Section Name="%s">\n%s  </Section>\n</Texts>' % (section, body), 1))


def hint_arrow(folder):
    """The hint box's arrow: a model that swells and shrinks twice a second, and its animation index."""
    os.makedirs(folder, exist_ok=True)
    g = Gltf()
    pos, uvs, idx = quad(-8, -20, 8, 20, y=22.0)
    g.add_mesh_node("hm_arrow_anim", [{"positions": pos, "uvs": uvs, "indices": idx, "color": (0.9, 0.3, 0.1, 1)}])
    times = g._accessor([0.0, 0.25, 0.5], "SCALAR")
    g.doc["accessors"][times]["min"] = [0.0]
    g.doc["accessors"][times]["max"] = [0.5]
    scales = g._accessor([(1, 1, 1), (1.4, 1, 1.2), (1, 1, 1)], "VEC3")
    g.doc["animations"] = [{"name": "pulse", "samplers": [{"input": times, "output": scales, "interpolation": "LINEAR"}],
                            "channels": [{"sampler": 0, "target": {"node": 0, "path": "scale"}}]}]
    g.write(os.path.join(folder, "hint_arrow.qivm"))
    write(os.path.join(folder, "hint_arrow.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Animations File="Data\\Animation\\hint_arrow.qivm">\n'
          '  <Animation Name="hint_arrow_pulse" Clip="pulse" Model="hm_arrow_anim"/>\n</Animations>\n')


# ---- the travel map ----

PARCHMENT = (0.85, 0.78, 0.6, 1)


def placed(g, name, centre, half, colour, depth, texture=None, shift=(0, 0)):
    """A quad modelled about its origin, placed by its node's translation (so its position is its centre), or
    about `shift` from it (the quad is drawn that far from where it is placed)."""
    sx, sz = shift
    pos, uvs, idx = quad(sx - half[0], sz - half[1], sx + half[0], sz + half[1])
    part = {"positions": pos, "uvs": uvs, "indices": idx, "color": colour}
    texture = texture or MAP_DIARY_PICTURES.get(name)
    if texture:
        part["texture"] = texture
        part["renderSetting"] = "MT_TEXTURE_ALPHA"
    g.add_mesh_node(name, [part], translation=(centre[0], float(depth), centre[1]))


def placed_zone(g, name, centre, half):
    pos, _, idx = quad(-half[0], -half[1], half[0], half[1])
    g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(centre[0], 0, centre[1]))


# name, model base, centre (x, z), travel action suffix, neighbours (name, portal: the click zone or model of
# the location that leads there, which the hint points at when that way is all that is left); the lake's
# close-up is a node of the way search inside the lake, the night lake belongs to the bonus chapter.
MAP_LOCATIONS = [
    ("Back_Lake", "map_lake", (-260, 120), "Lake", [("Back_Gate", "T_path"), ("Back_Lake_reg_1", "T_boat")]),
    ("Back_Gate", "map_gate", (40, 200), "Gate", [("Back_Lake", "gate"), ("Back_Shed_Hog", "gate")]),
    ("Back_Shed_Hog", "map_shed", (380, 40), "Shed", [("Back_Gate", "fon")]),
]
# The names written under the maps' places (the hover plate says them in the player's language): the story's
# and the bonus chapter's.
MAP_PLACE_NAMES = {"map_lake": "The lake", "map_gate": "The gate", "map_shed": "The shed"}
MAP_PLACE_NAMES.update({model: dict(panel_room_data.MAP_TEXTS["en"])[name]
                        for name, model, *_ in panel_room_data.MAP_PLACES})
MAP_TEXTS = {
    "en": [("Back_Lake", "The lake"), ("Back_Gate", "The gate"), ("Back_Shed_Hog", "The old shed by the lake"),
           ("Back_Lake_Night", "The lake at night"), ("t_current", "You are here"), ("t_actions", "Something to do"),
           ("t_morf", "Something changes"), ("t_show_actions", "Show tasks"), ("t_show_morf", "Show changes"),
           ("b_close", "Close")],
    "de": [("Back_Lake", "Der See"), ("Back_Gate", "Das Tor"), ("Back_Shed_Hog", "Der alte Schuppen am See"),
           ("Back_Lake_Night", "Der See bei Nacht"), ("t_current", "Sie sind hier"), ("t_actions", "Etwas zu tun"),
           ("t_morf", "Etwas veraendert sich"), ("t_show_actions", "Aufgaben zeigen"),
           ("t_show_morf", "Veraenderungen zeigen"), ("b_close", "Schliessen")],
}


def map_xml():
    levels = ""
    for name, model, _, action, neighbours in MAP_LOCATIONS:
        levels += '  <Level Name="%s" StrModel="%s" AtionBackOpen="%s">\n' % (name, model, action)
        levels += "".join('    <Sosed Name="%s" Portal="%s"/>\n' % n for n in neighbours)
        levels += "  </Level>\n"
    levels += ('  <Level Name="Back_Lake_reg_1">\n    <InMap Value="0"/>\n    <ParentBack Name="Back_Lake"/>\n'
               '    <Sosed Name="Back_Lake" Portal=""/>\n  </Level>\n'
               '  <Level Name="Back_Lake_Night" AtionBackOpen="Lake">\n    <Bonus Value="1"/>\n'
               '    <Model Name="map_night"/>\n  </Level>\n')
    for name, model, _, action, neighbours in panel_room_data.MAP_PLACES:
        levels += '  <Level Name="%s" StrModel="%s" AtionBackOpen="%s">\n    <Bonus Value="1"/>\n' % (name, model, action)
        levels += "".join('    <Sosed Name="%s" Portal="%s"/>\n' % n for n in neighbours)
        levels += "  </Level>\n"
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!-- The travel map: the demo story\'s scenes, the lake\'s close-up inside the lake, the bonus night lake. -->\n'
            '<Form Name="Map" DefaultKeyText="k_map" FileModel="Zelquax_map.QIVM" FileTriangle="Zelquax_map.QIVT">\n'
            '  <Controls>\n'
            '    <Button Name="BClose" Model="map_b_close"/>\n'
            '    <Button Name="BCloseCE" Model="map_b_close"/>\n' +
            label("LLocation", (-150, 12, 150, -12), "", "0xffffe8b0", 18) +
            label("L_tekushayaLokaciya", (-440, -140, -220, -160), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_current"') +
            label("L_LokaciyaDeistviya", (-440, -165, -220, -185), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_actions"') +
            label("L_ostalsyaMorf", (-440, -190, -220, -210), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_morf"') +
            label("L_PokazivatDeystviya", (260, -140, 470, -160), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_show_actions"') +
            label("L_PokazivatMorf", (260, -165, 470, -185), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_show_morf"') +
            label("L_tekushayaLokaciyaCE", (-440, -140, -220, -160), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_current"') +
            label("L_LokaciyaDeistviyaCE", (-440, -165, -220, -185), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_actions"') +
            label("L_PokazivatDeystviyaCE", (260, -140, 470, -160), "", "0xff2a1a0a", 14, 4).replace(' Text=""', ' Key="t_show_actions"') +
            # No ghost counter: the demo's story has no ghosts to collect (the attic's two are the bonus
            # chapter's, whose map shows no counter).
            '  </Controls>\n' + levels + '</Form>\n')


def location_art(g, t, model, centre):
    """A location's icon, its two glows, its marks and its click zone in a map art set. A location of the
    story's map shows its name under its round mark."""
    x, z = centre
    if model in MAP_PLACE_NAMES:
        pos, uvs, idx = quad(-70, -78, 70, 42)
        g.add_mesh_node(model, [{"positions": pos, "uvs": uvs, "indices": idx, "color": (1, 1, 1, 1),
                                 "texture": "map_place_%s.png" % model[4:], "renderSetting": "MT_TEXTURE_ALPHA"}],
                        translation=(x, 3.0, z))
    else:
        placed(g, model, (x, z), (40, 40), (0.55, 0.45, 0.3, 1), 3)
    # The glows round an open place and round one with something to do: soft, not squares.
    placed(g, model + "_ef1", (x, z), (56, 56), (0.9, 0.85, 0.6, 0.8), 2, "map_glow.png")
    placed(g, model + "_ef2", (x, z), (56, 56), (1.0, 0.6, 0.2, 0.9), 2, "map_glow.png")
    # The map puts a place's "!" where its feet stand (on the round mark's upper left): the "!" is drawn 56
    # units right of there, so that where the player stands with something left to do both show; the mark of
    # a change stands below it. All of them stay below the name plate the pointer raises 45 units above.
    placed(g, model + "_vosklznak", (0, 0), (10, 14), (1, 1, 1, 1), 5, "map_mark_task.png", shift=(56, 0))
    placed(g, model + "_nogiBack", (x - 28, z + 16), (12, 12), (1, 1, 1, 1), 4, "map_mark_here_back.png")
    placed_zone(t, model + "_T", (x, z), (40, 40))
    placed_zone(t, model + "_Morf_pos", (x + 28, z - 20), (2, 2))


def map_art(mdl):
    g, t = Gltf(), Gltf()
    placed(g, "WS_Back", (0, 0), (700, 400), (0.3, 0.25, 0.18, 1), 0)
    placed(g, "S_Back", (0, 40), (490, 330), PARCHMENT, 1)
    placed(g, "Galka_deystviya", (250, -150), (10, 10), (1, 1, 1, 1), 5)
    placed(g, "Galka_morf", (250, -175), (10, 10), (1, 1, 1, 1), 5)
    placed(g, "PO_mapBack", (0, 0), (10, 16), (0.9, 0.8, 0.3, 1), 9)
    placed(g, "Strelka_karta", (-120, 250), (12, 24), (0.8, 0.2, 0.1, 1), 5)
    placed(g, "map_b_close", (420, 335), (60, 22), (1, 1, 1, 1), 6)
    for name, half, colour, depth in (("Lokaciya_name_back", (1, 14), (0.3, 0.22, 0.15, 0.85), 7),
                                      ("Lokaciya_name_right", (6, 14), (0.3, 0.22, 0.15, 1), 7),
                                      ("Lokaciya_name_left", (6, 14), (0.3, 0.22, 0.15, 1), 7),
                                      ("Alpha_sprava", (12, 14), (0.3, 0.22, 0.15, 0.5), 6),
                                      ("Alpha_sleva", (12, 14), (0.3, 0.22, 0.15, 0.5), 6)):
        placed(g, name, (0, 0), half, colour, depth)
    # The marks are the legend's symbols: the feet where the player is, a red "!" where something is left to
    # do, a sparkle (swelling and shrinking) where something still changes.
    for i in range(16):
        placed(g, "O_nogi_%02d" % (i + 1), (0, 0), (10, 12), (1, 1, 1, 0.75 + 0.25 * math.sin(i * math.pi / 8)), 6,
               "map_mark_here.png")
    for i in range(10):
        placed(g, "O_morfIcon_%02d" % (i + 1), (0, 0), (8 + i, 8 + i), (1, 1, 1, 1), 6, "map_mark_change.png")
    placed_zone(t, "PokazivatDeystviya_T", (250, -150), (10, 10))
    placed_zone(t, "PokazivatMorf_T", (250, -175), (10, 10))
    # The dark margin around the parchment closes the map.
    placed_zone(t, "TPO_mapBack", (0, 374), (512, 10))
    for _, model, centre, _, _ in MAP_LOCATIONS:
        location_art(g, t, model, centre)
    g.write(os.path.join(mdl, "Zelquax_map.QIVM"))
    t.write(os.path.join(mdl, "Zelquax_map.QIVT"))
    g, t = Gltf(), Gltf()
    placed(g, "WS_Back", (0, 0), (700, 400), (0.1, 0.1, 0.2, 1), 0)
    placed(g, "S_Back", (0, 40), (490, 330), (0.45, 0.45, 0.6, 1), 1, "map_parchment_bonus.png")
    placed(g, "Galka_deystviya", (250, -150), (8, 8), (0.2, 0.5, 0.2, 1), 5)
    # The ghosts' counter box, which the story's map draws, is left clear: the demo's road has no ghosts.
    placed(g, "Counter", (-390, 335), (90, 20), (1, 1, 1, 1), 5, "map_clear.png")
    # The night lake is a place of the bonus set that the demo's chapter never opens: drawn clear, it does not
    # stand on the map as a faint nameless square.
    placed(g, "map_night", (0, 100), (60, 40), (1, 1, 1, 1), 3, "map_clear.png")
    placed(g, "map_night_ef1", (0, 100), (64, 44), (0.6, 0.6, 0.9, 0.6), 2)
    placed(g, "map_night_ef2", (0, 100), (64, 44), (1.0, 0.6, 0.2, 0.6), 2)
    placed(g, "map_night_nogiBack", (-40, 130), (12, 12), (0.95, 0.9, 0.8, 1), 4)
    placed(g, "map_night_vosklznak", (0, 0), (6, 14), (0.9, 0.1, 0.1, 1), 5)
    placed_zone(t, "PokazivatDeystviya_T", (250, -150), (10, 10))
    placed_zone(t, "map_night_T", (0, 100), (60, 40))
    for _, model, centre, _, _ in panel_room_data.MAP_PLACES:
        location_art(g, t, model, centre)
    g.write(os.path.join(mdl, "Zelquax_mapXE.QIVM"))
    t.write(os.path.join(mdl, "Zelquax_mapXE.QIVT"))


# ---- the pictures of the map and the diary ----

# The models drawn with a picture (the map's parchment and location icons, the diary's glints); the forms let
# them go when they close and draw them again on the next opening.
MAP_DIARY_PICTURES = {"S_Back": "map_parchment.png", "WS_Back": "map_frame.png",
                      "map_b_close": "map_close.png", "Galka_deystviya": "map_tick.png", "Galka_morf": "map_tick.png",
                      "dn_blick01": "dnevnik_glint.png",
                      "dn_blick02": "dnevnik_glint.png", "dn_blick03": "dnevnik_glint.png",
                      "dn_fon": "dnevnik_cover.png", "dn_fon2": "dnevnik_spread.png",
                      "dn_close": "dnevnik_close.png", "dn_close_hover": "dnevnik_close_lit.png",
                      "dn_mebel": "dnevnik_close_ring.png",
                      "dn_left": "dnevnik_left.png", "dn_left_dis": "dnevnik_left_off.png",
                      "dn_right": "dnevnik_right.png", "dn_right_dis": "dnevnik_right_off.png"}


def map_pictures(textures):
    """The parchment at one pixel a unit with the legend's symbols left of its lines, the marks, each place's
    round mark with its name on a strip under it, the close button."""
    import panel_art
    import paint
    from PIL import Image, ImageDraw

    here, task, change = "\U0001F463", "\u2757", "\u2728"
    for name, char in (("here", here), ("task", task), ("change", change)):
        paint.save(paint.emoji(char, 32), os.path.join(textures, "map_mark_%s.png" % name))
    paint.save(paint.glow(64, (255, 255, 255), hard=0.3), os.path.join(textures, "map_glow.png"))
    paint.save(paint.emoji("\u2714", 32, outline=None, shadow=False), os.path.join(textures, "map_tick.png"))
    back = paint.glow(32, (255, 245, 220), hard=0.6)
    paint.save(back, os.path.join(textures, "map_mark_here_back.png"))

    path = os.path.join(textures, "map_parchment.png")
    base = Image.open(path).convert("RGBA").resize((980, 660), Image.BICUBIC)
    # The parchment spans x -490..490 and z -290..370; the legend's lines lie at z -150, -175 and -200. The
    # bonus chapter's map has no changes to show: its legend has the first two lines and one box.
    for name, symbols, boxes in (("map_parchment.png", (here, task, change), (-150, -175)),
                                 ("map_parchment_bonus.png", (here, task), (-150,))):
        sheet = base.copy()
        for z, char in zip((-150, -175, -200), symbols):
            sheet.alpha_composite(paint.emoji(char, 22), (-462 + 490 - 11, 370 - z - 11))
        d = ImageDraw.Draw(sheet)
        for z in boxes:  # the boxes of "Show tasks" and "Show changes"; their ticks are drawn over them
            d.rectangle((250 + 490 - 9, 370 - z - 9, 250 + 490 + 9, 370 - z + 9), fill=(250, 244, 225),
                        outline=(90, 60, 30), width=2)
        paint.save(sheet, os.path.join(textures, name))

    f = paint.font(paint.SERIF_FONT, 26)
    for model, title in MAP_PLACE_NAMES.items():
        # 140 x 120 units: the round mark in the top 84, the name's strip under it.
        im = Image.new("RGBA", (140, 120), (0, 0, 0, 0))
        d = ImageDraw.Draw(im)
        d.ellipse((30, 2, 110, 82), fill=(120, 80, 40, 255))
        d.ellipse((36, 8, 104, 76), fill=(250, 235, 200, 255))
        d.ellipse((58, 30, 82, 54), fill=(200, 60, 40, 255))
        size = 26
        while d.textlength(title, font=f) > 132 and size > 12:
            size -= 2
            f = paint.font(paint.SERIF_FONT, size)
        d.rounded_rectangle((2, 88, 137, 118), 8, fill=(92, 62, 36, 235))
        d.text((70, 103), title, font=f, fill=(255, 240, 205), anchor="mm")
        f = paint.font(paint.SERIF_FONT, 26)
        paint.save(im, os.path.join(textures, "map_place_%s.png" % model[4:]))
    paint.save(panel_art.plate(120, 44, "\u2716", "Close"), os.path.join(textures, "map_close.png"))


def diary_pictures(textures):
    """The diary's book: a leather cover with its spine, an open spread of two pages with the fold between
    them, a close button with its cross, brass arrows to turn the pages (grey and faint when there is no page
    to turn to)."""
    import panel_art
    import paint
    from PIL import Image, ImageDraw, ImageEnhance, ImageFilter, ImageOps

    cover = Image.new("RGBA", (272, 200), (96, 58, 34, 255))
    d = ImageDraw.Draw(cover)
    d.rectangle((0, 0, 271, 199), outline=(52, 30, 16, 255), width=4)
    d.rectangle((128, 0, 143, 199), fill=(70, 40, 22, 255))
    paint.overlay(cover, paint.grain(cover.size, 41, scale=4, strength=14))
    paint.save(cover, os.path.join(textures, "dnevnik_cover.png"))

    w, h = 320, 235
    spread = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(spread)
    for x0, x1 in ((0, w // 2 - 1), (w // 2, w - 1)):
        d.rectangle((x0, 0, x1, h - 1), fill=(238, 226, 194, 255))
    for i in range(10):  # the fold darkens towards the middle
        t = i / 10.0
        c = tuple(int(v * (0.78 + 0.22 * t)) for v in (238, 226, 194))
        d.line((w // 2 - 10 + i, 0, w // 2 - 10 + i, h), fill=c + (255,))
        d.line((w // 2 + 9 - i, 0, w // 2 + 9 - i, h), fill=c + (255,))
    d.line((w // 2, 0, w // 2, h), fill=(150, 130, 100, 255))
    for k in range(1, 4):  # the edges of the pages under the top ones
        d.line((k, h - 1 - k, w // 2 - 12, h - 1 - k), fill=(200, 186, 150, 255))
        d.line((w // 2 + 12, h - 1 - k, w - 1 - k, h - 1 - k), fill=(200, 186, 150, 255))
    paint.overlay(spread, paint.grain(spread.size, 43, scale=5, strength=8))
    paint.save(spread, os.path.join(textures, "dnevnik_spread.png"))

    paint.save(panel_art.plate(48, 48, "\u2716"), os.path.join(textures, "dnevnik_close.png"))
    paint.save(panel_art.plate(48, 48, "\u2716", glow=panel_art.WARM), os.path.join(textures, "dnevnik_close_lit.png"))
    # Drawn over the close button: a ring round it, open in the middle.
    paint.save(paint.ring_frame(64, (120, 86, 36), 0.1), os.path.join(textures, "dnevnik_close_ring.png"))
    for name, right in (("left", False), ("right", True)):
        on = panel_art.arrow(48, 32, right)
        paint.save(on, os.path.join(textures, "dnevnik_%s.png" % name))
        off = ImageEnhance.Brightness(ImageOps.grayscale(on.convert("RGB")).convert("RGB")).enhance(0.8)
        off.putalpha(on.getchannel("A").point(lambda a: a * 2 // 5))
        paint.save(off, os.path.join(textures, "dnevnik_%s_off.png" % name))


def map_diary_pictures(textures):
    """Simple pictures: a fibred parchment with a darker rim, faint grid lines and a winding river, the frame
    around it (drawn over it, open where the parchment lies), a round place mark, a four-pointed glint."""
    os.makedirs(textures, exist_ok=True)

    def parchment(x, y):
        rim = min(x, y, 63 - x, 63 - y)
        v = 235 - (6 * (3 - rim) if rim < 3 else 0) - ((x * 7 + y * 13) % 5) * 3 - (8 if (x + 2 * y) % 17 == 0 else 0)
        if abs(y - (34 + 9 * math.sin(x / 7.0))) < 1.2:
            return (90, 120, 150, 255)
        if x % 16 == 8 or y % 16 == 8:
            v -= 25
        return (v, v - 8, v - 30, 255)

    def glint(x, y):
        dx, dy = abs(x - 7.5), abs(y - 7.5)
        a = max(0.0, 1 - min(dx, dy) / 1.5) * max(0.0, 1 - max(dx, dy) / 8) + max(0.0, 1 - (dx + dy) / 5)
        return (255, 250, 220, min(255, int(255 * a)))

    def frame(x, y):
        # The wide back spans 1400 x 800 units about the map's middle, the parchment 980 x 660 about 40 above it.
        u, v = (x + 0.5) / 128.0, (y + 0.5) / 128.0
        inside = 0.15 < u < 0.85 and 0.0375 < v < 0.8625
        edge = 0.145 < u < 0.855 and 0.0325 < v < 0.8675
        if inside:
            return (0, 0, 0, 0)
        return (230, 190, 90, 255) if edge else (200 + (x * 5 + y * 3) % 9 * 4, 190, 180, 255)

    png(os.path.join(textures, "map_parchment.png"), 64, 64, parchment)
    map_pictures(textures)
    png(os.path.join(textures, "map_frame.png"), 128, 128, frame)
    png(os.path.join(textures, "dnevnik_glint.png"), 16, 16, glint)
    png(os.path.join(textures, "map_clear.png"), 4, 4, lambda x, y: (0, 0, 0, 0))
    diary_pictures(textures)


# ---- the diary ----

# page form, its lines in English and German
PAGES = {
    "page_lake": (["The ferryman waits on the jetty.", "His boat is tied with an old rope."],
                  ["Der Faehrmann wartet am Steg.", "Sein Boot ist mit einem alten Seil vertaeut."]),
    "page_gate": (["Three lamps guard the gate.", "They light in the order of the stars."],
                  ["Drei Lampen bewachen das Tor.", "Sie leuchten in der Ordnung der Sterne."]),
    "page_shed": (["The shed is full of forgotten things.", "Something of mine is hidden there."],
                  ["Der Schuppen ist voller vergessener Dinge.", "Dort ist etwas von mir versteckt."]),
}

DNEVNIK = ('<?xml version="1.0" encoding="utf-8"?>\n'
           '<!-- The diary: the book, its close button, the page numbers and the turn buttons. -->\n'
           '<Form Name="Dnevnik" DefaultKeyText="k_dnevnik" FileModel="Zelquax_dnevnik.QIVM"'
           ' FileTriangle="Zelquax_dnevnik.QIVT">\n  <Controls>\n'
           '    <Button Name="BFon" Model="dn_fon"/>\n'
           '    <Button Name="BFon2" Model="dn_fon2"/>\n'
           '    <Button Name="BClose" Model="dn_close" ModelHover="dn_close_hover"/>\n'
           '    <Model Name="S_mebelButtonClose" Model="dn_mebel"/>\n'
           '    <Button Name="BLeft" Model="dn_left" ModelDisabled="dn_left_dis"/>\n'
           '    <Button Name="BRight" Model="dn_right" ModelDisabled="dn_right_dis"/>\n' +
           label("LPageLeft", (-200, -180, -120, -200), "1", "0xff5a4030", 16) +
           label("LPageRight", (120, -180, 200, -200), "2", "0xff5a4030", 16) +
           '  </Controls>\n</Form>\n')

DNEVNIK_ANIM = """<?xml version="1.0" encoding="utf-8"?>
<!-- The diary's glints: two flip-books of the diary's models. -->
<Objects>
  <Blick><Properties NameModel="dn_blick" CountKadr="3" CountKadrSek="6" Play="1" Infinity="1"/></Blick>
  <Blick><Properties NameModel="dn_blick" CountKadr="3" CountKadrSek="4" Play="1" Infinity="1"/></Blick>
</Objects>
"""


def page_form(name, lines):
    # Each entry has room for two lines of its size.
    body = "".join(label("L_%s_%d" % (name, i + 1), (x0, 120 - 50 * i, x0 + 280, 76 - 50 * i), "", "0xff2a1a0a", 16, 0)
                   .replace(' Text=""', ' Key="%s_%d"' % (name, i + 1))
                   for x0 in (-300,) for i in range(len(lines)))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Form Name="%s" DefaultKeyText="k_dnevnik">\n  <Controls>\n%s'
            '  </Controls>\n</Form>\n' % (name, body))


def dnevnik_art(mdl, iface):
    write(os.path.join(iface, "Dnevnik.xml"), DNEVNIK)
    write(os.path.join(iface, "dnevnik_anim.xml"), DNEVNIK_ANIM)
    for name, (en, _) in PAGES.items():
        write(os.path.join(iface, "Note", name + ".xml"), page_form(name, en))
    g, t = Gltf(), Gltf()
    placed(g, "dn_fon", (0, 20), (340, 250), (1, 1, 1, 1), 1)
    placed(g, "dn_fon2", (0, 20), (320, 235), (1, 1, 1, 1), 2)
    placed(g, "dn_close", (330, 250), (22, 22), (1, 1, 1, 1), 4)
    placed(g, "dn_close_hover", (330, 250), (22, 22), (1, 1, 1, 1), 4)
    placed(g, "dn_mebel", (330, 250), (27, 27), (1, 1, 1, 1), 5)
    # The turn buttons lie on the pages' lower outer corners, the page numbers between them and the fold.
    placed(g, "dn_left", (-270, -190), (24, 16), (1, 1, 1, 1), 4)
    placed(g, "dn_left_dis", (-270, -190), (24, 16), (1, 1, 1, 1), 4)
    placed(g, "dn_right", (270, -190), (24, 16), (1, 1, 1, 1), 4)
    placed(g, "dn_right_dis", (270, -190), (24, 16), (1, 1, 1, 1), 4)
    placed(g, "PO_dnevnikBack", (0, 0), (10, 16), (0.9, 0.8, 0.3, 1), 9)
    for i in range(3):
        placed(g, "dn_blick%02d" % (i + 1), (-240 + 240 * i, 262), (6 + 3 * i, 6 + 3 * i), (1, 1, 0.8, 0.7), 5)
    # The room left and right of the book closes the diary.
    sides = [quad(-512, -384, -350, 384), quad(350, -384, 512, 384)]
    t.add_mesh_node("TPO_dnevnikBack", [{"positions": p, "indices": i} for p, _, i in sides])
    g.write(os.path.join(mdl, "Zelquax_dnevnik.QIVM"))
    t.write(os.path.join(mdl, "Zelquax_dnevnik.QIVT"))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    generate(os.path.join(os.path.dirname(os.path.dirname(here)), "Game"))
