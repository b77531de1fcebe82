"""The bonus chapter's attic (Back_Attic), a room behind a door of the hall that shows the whole game panel at
work: the keeper's dialog on the first visit (two talks, three subtitles, two voices, a lamp lit by the
dialog, two skip points and an end), two ghosts to find, a chest that hands over a counted item through the
item pop-up, a lantern to carry and hang on its hook (or put back where it stood), a box whose puzzle frame
puts the panel in its mini-game mode until the skip button is ready, and the map's places around it so the
hint button of a room with nothing to do shows the way to the attic. The hall gives every DataLoc/Episodes/Hall_<back>.xml a
door of its own (tools/demo/bonus_hall.py); this module writes the attic's files and that part, and its
entries of the shared lists through add_lists (the panel's add_lists calls it)."""
import os
import re

import assets
import scenes

BACK = "Back_Attic"
DIALOG_FILE = "Data\\Interface\\Dialogs\\Attic.xml"

# The keeper's words: talks, subtitles, two voices, the lamp lit at 3.6 s, clicks jump to 3.0 and 5.0 (the
# timeline keeps each skip point 0.1 s earlier), the end at 7.5 s.
DIALOG = """<?xml version="1.0" encoding="utf-8"?>
<!-- The attic keeper greets the player on the first visit. -->
<Dialog EndTime="7.5">
  <Talk Time1="0.5" Time2="2.8"/>
  <Talk Time1="3.2" Time2="6.8"/>
  <Text Time1="0.5" Time2="2.8" Text="d_attic_1"/>
  <Text Time1="3.2" Time2="4.9" Text="d_attic_2"/>
  <Text Time1="5.0" Time2="6.8" Text="d_attic_3"/>
  <Sound Time="0.5" Name="I_Dialog_voice"/>
  <Sound Time="3.2" Name="attic_voice_2"/>
  <Action Time="3.6" Name="a_attic_lamp"/>
  <SkipTime Time="3.0"/>
  <SkipTime Time="5.0"/>
</Dialog>
"""
DIALOG_TEXTS = [("d_attic_1", "Mind the dust, it remembers every step."),
                ("d_attic_2", "Two lost souls still drift up here."),
                ("d_attic_3", "Find them, and the chest is yours.")]
TEXTS = {"k_dialog": DIALOG_TEXTS,
         "k_minigame": [("attic_box", "Click the box's dials to turn them: all three arrows up open the lid.")]}

# The box's close-up: three dials, each a quarter turn further at a click (its arrow up, right, down, left),
# standing apart from up when the box is first seen; all three up open the lid. Its cross closes it.
DIALS = 3
DIAL_ARROWS = "\u2191\u2192\u2193\u2190"
DIAL_START = (2, 1, 3)


def dial_place(i):
    """The rectangle of dial i (0 to 2) in the box's close-up."""
    x = -110 + 90 * i
    return (x - 35, 0, x + 35, 70)


def dial(i, k):
    """The model of dial i (0 to 2) showing arrow k (0 up, then a quarter turn each)."""
    return "dial_%d_%d" % (i + 1, k)


def dial_zone(i, k):
    """The click zone of dial i showing arrow k: each arrow carries its own, shown with it (a click on a model
    goes to that model's zone)."""
    return "T_dial_%d_%d" % (i + 1, k)


def dial_task(i, k):
    return "d%d_%d" % (i + 1, k)

# Scene models: name, rectangle (x0, z0, x1, z1), colour. Each is a record of the scene, in this order.
MODELS = [
    ("fon", (-512, -384, 512, 384), (0.35, 0.27, 0.2)),
    ("keeper", (-470, 20, -330, 230), (0.3, 0.25, 0.4)),
    ("keeper_talk", (-420, 150, -380, 170), (0.8, 0.3, 0.3)),
    ("lamp_lit", (-260, 260, -200, 330), (1.0, 0.85, 0.4)),
    ("ghost_1a", (-150, 180, -90, 260), (0.8, 0.8, 1.0)),
    ("ghost_1b", (-150, 180, -90, 260), (0.6, 1.0, 0.8)),
    ("ghost_2a", (220, 120, 280, 200), (0.8, 0.8, 1.0)),
    ("ghost_2b", (220, 120, 280, 200), (0.6, 1.0, 0.8)),
    ("chest", (60, -180, 180, -100), (0.5, 0.32, 0.15)),
    ("lantern", (330, -200, 370, -140), (0.9, 0.75, 0.3)),
    ("hook_lantern", (-220, -60, -180, 0), (0.9, 0.75, 0.3)),
    ("hook_sel", (-230, -70, -170, 10), (1.0, 1.0, 0.6)),
    ("box", (-60, 20, 20, 80), (0.4, 0.3, 0.35)),
    ("box_frame", (-200, -120, 160, 220), (0.2, 0.15, 0.2)),
    ("box_open", (-60, 20, 20, 100), (0.7, 0.55, 0.6)),
    ("door_exit", (-500, -220, -420, -100), (0.25, 0.18, 0.12)),
] + [(dial(i, k), dial_place(i), (0.7, 0.55, 0.3)) for i in range(DIALS) for k in range(4)] + [
    ("box_close", (120, 180, 150, 210), (0.6, 0.15, 0.1)),
]
# Click zones: name, rectangle, the record that carries it.
ZONES = [("T_ghost_1", (-150, 180, -90, 260), "ghost_1a"), ("T_ghost_2", (220, 120, 280, 200), "ghost_2a"),
         ("T_chest", (60, -180, 180, -100), "chest"), ("T_lantern", (330, -200, 370, -140), "lantern"),
         ("T_hook", (-230, -70, -170, 10), "hook_lantern"), ("T_box", (-60, 20, 20, 80), "box"),
         ("T_exit", (-500, -220, -420, -100), "door_exit")] + \
    [(dial_zone(i, k), dial_place(i), dial(i, k)) for i in range(DIALS) for k in range(4)] + [("T_box_close", (120, 180, 150, 210), "box_close")]


def record(name):
    return [m[0] for m in MODELS].index(name)


INFO = ('  <Info>\n'
        '    <morph>\n      <Object Name="ghost1" ind="%d"/>\n      <Object Name="ghost2" ind="%d"/>\n    </morph>\n'
        '    <sfind>\n      <Object Name="lantern" ind="%d"/>\n    </sfind>\n'
        '    <spush>\n      <Object Name="lantern" ind="%d" ind_sel="%d"/>\n    </spush>\n'
        '  </Info>\n' % (record("ghost_1a"), record("ghost_2a"), record("lantern"), record("hook_lantern"),
                         record("hook_sel")))

# The map's places of the bonus chapter around the attic (the panel's module draws them, the hall opens them
# and the map on its entry): the hall between the attic and the kinds room. From the kinds room, with nothing to
# do there, the hint shows the way on to the nearest place with something left to do.
MAP_PLACES = [(BACK, "map_attic", (-300, 80), "", [("Back_Hall", "T_exit")]),
              ("Back_Hall", "map_hall", (0, 80), "Hall", [(BACK, "T_Door_" + BACK), ("Back_Kinds", "T_Door_Back_Kinds")]),
              ("Back_Kinds", "map_kinds", (300, 80), "", [("Back_Hall", "")])]
MAP_TEXTS = {"en": [(BACK, "The attic"), ("Back_Hall", "The hall"), ("Back_Kinds", "The room of kinds")],
             "de": [(BACK, "Der Dachboden"), ("Back_Hall", "Die Halle"), ("Back_Kinds", "Der Raum der Arten")]}


def step(kind, type_, **attrs):
    return "<%s Type=\"%s\"%s/>" % (kind, type_, "".join(' %s="%s"' % kv for kv in attrs.items()))


def action(name, *steps):
    body = "".join("\n        " + s for s in steps)
    return '      <Action Name="%s">%s\n      </Action>\n' % (name, body)


def visible(obj, on, kind="Obj"):
    return step("Visible", kind, par1=obj, par_i1=1 if on else 0)


def if_(conditions, *then):
    """A branch of an action: the steps it runs when its conditions all hold; the action ends after them."""
    return '<if Ret="1">%s\n        <Actions>%s\n        </Actions>\n        </if>' % (
        "".join("\n        " + c for c in conditions), "".join("\n          " + t for t in then))


def box_closed():
    """The steps that put the box's close-up away: its frame, dials and cross and their click zones."""
    return [visible("box_frame", False), visible("box_close", False), visible("T_box_close", False, "ObjTri")] + \
        [v for i in range(DIALS) for k in range(4) for v in dial_shown(i, k, False)]


def dial_shown(i, k, on):
    """The steps that show (or hide) dial i's arrow k with its click zone."""
    return [visible(dial(i, k), on), visible(dial_zone(i, k), on, "ObjTri")]


ACTIONS = [
    action("a_back_start", step("Visible", "GamePanel", par1="push"), visible("keeper_talk", False), *box_closed()),
    # The first visit: the ghosts and the lantern wait, and the keeper talks (the hall has put the chapter's map
    # with its places on).
    action("a_back_beg", visible("lamp_lit", False), visible("box_open", False),
           step("Open", "Sadanie_simple", par1="morph", par2="ghost1"),
           step("Open", "Sadanie_simple", par1="morph", par2="ghost2"),
           step("Open", "Sadanie_simple", par1="sfind", par2="lantern"),
           step("Open", "Sadanie_simple", par1="spush", par2="lantern"),
           step("Visible", "GamePanel", par1="dialog"), step("Add", "Dialog", par1=DIALOG_FILE),
           step("Run", "Dialog")),
    action("a_dialog_start_talk", visible("keeper_talk", True)),
    action("a_dialog_stop_talk", visible("keeper_talk", False)),
    action("a_dialog_end", visible("keeper_talk", False), step("Visible", "GamePanel", par1="push")),
    action("a_attic_lamp", visible("lamp_lit", True)),
    action("del_morph_ghost1", step("Stop", "Morf", par1="ghost_1a")),
    action("del_morph_ghost2", step("Stop", "Morf", par1="ghost_2a")),
    # The chest hands over the coins once.
    action("mc_T_chest", visible("T_chest", False, "ObjTri"), step("Add", "Predmet", par1="coin", par2="predmet_menu")),
    # The lantern put back where it stood glints; hung on its hook it lights the corner.
    action("a_return_sfind_lantern", step("Play", "Sound", par1="attic_lantern_back", par_i1=100, par_i3=1)),
    # The box's close-up: the panel's mini-game mode, the dials as they were left and the cross, until the
    # dials or the skip button open the lid. The lid open is the attic's goal: the hall's door wears its tick
    # (the hall's part answers "a_mark_won_").
    action("mc_T_box", visible("box_frame", True), visible("T_box", False, "ObjTri"), visible("box_close", True),
           visible("T_box_close", True, "ObjTri"), step("Run", "Action", par1="a_dials_set"),
           *[step("Run", "Action", par1="a_show_dial_%d" % (i + 1)) for i in range(DIALS)],
           step("Visible", "GamePanel", par1="minigame", par2="attic_box")),
    action("mc_T_box_close", *box_closed(), visible("T_box", True, "ObjTri"), step("Visible", "GamePanel", par1="push")),
    # The dials' first places, once.
    action("a_dials_set", if_([step("NoVisible", "Sadanie_simple", par1="dial", par2="set")],
                              step("Open", "Sadanie_simple", par1="dial", par2="set"),
                              *[step("Open", "Sadanie_simple", par1="dial", par2=dial_task(i, k))
                                for i, k in enumerate(DIAL_START)])),
] + [action("a_show_dial_%d" % (i + 1), *[v for k in range(4) for v in dial_shown(i, k, False)],
            *[if_([step("Open", "Sadanie_simple", par1="dial", par2=dial_task(i, k))], *dial_shown(i, k, True))
              for k in range(4)]) for i in range(DIALS)] + \
    [action("mc_%s" % dial_zone(i, k), step("Delete", "Sadanie_simple", par1="dial", par2=dial_task(i, k)),
            step("Open", "Sadanie_simple", par1="dial", par2=dial_task(i, (k + 1) % 4)),
            *dial_shown(i, k, False), *dial_shown(i, (k + 1) % 4, True),
            step("Play", "Sound", par1="I_Klik", par_i1=100, par_i3=1), step("Run", "Action", par1="a_dials_check"))
     for i in range(DIALS) for k in range(4)] + [
    action("a_dials_check", if_([step("Open", "Sadanie_simple", par1="dial", par2=dial_task(i, 0)) for i in range(DIALS)],
                                step("Run", "Action", par1="a_box_open"))),
    # The panel's skip opens the lid as the dials do. The lid's steps have a name of the attic's own: a step
    # that runs "a_skip" by name runs every scene's skip of the episode, marking all their doors skipped.
    action("a_skip", step("Run", "Action", par1="a_box_open")),
    action("a_box_open", *box_closed(), visible("box", False), visible("T_box", False, "ObjTri"),
           visible("box_open", True), step("Visible", "GamePanel", par1="push"),
           step("Run", "Action", par1="a_mark_won_" + BACK),
           step("Play", "Sound", par1=BACK + "_win", par_i1=100, par_i3=1)),
    action("mc_T_exit", step("Run", "Action", par1="e_to_hall")),
    action("mm_T_exit", step("Cursor", "SetType", par1="portal")),  # the way out shows the exit arrow
    action("a_open_back_Hall", step("Run", "Action", par1="e_to_hall")),
]

PART = ('<?xml version="1.0" encoding="utf-8"?>\n'
        '<!-- The attic\'s part of the bonus episode (the hall gives it a door). -->\n'
        '<Episode Name="Bonus">\n  <Back Name="%s.xml">\n    <End Value="0"/>\n    <Beg Value="1"/>\n'
        '    <Actions>\n%s    </Actions>\n  </Back>\n</Episode>\n' % (BACK, "".join(ACTIONS)))

SOUNDS = [("attic_voice_2", "panel_voice.wav", 3), ("attic_lantern_back", "panel_chime.wav", 2),
          ("I_Vzyatie_prizrachnogo_obekta", "panel_chime.wav", 2), ("I_Zakrytie_okna", "panel_chime.wav", 2)] + \
         [("I_Poluchenie_obekta_%d" % i, "panel_chime.wav", 2) for i in range(1, 6)]


def colour_png(rgb):
    return lambda x, y: (int(255 * rgb[0]), int(255 * rgb[1]), int(255 * rgb[2]), 255)


def generate(game):
    level = os.path.join(game, "Data", "Level")
    os.makedirs(level, exist_ok=True)
    g = assets.Gltf()
    for i, (name, (x0, z0, x1, z1), rgb) in enumerate(MODELS):
        # Each model stands at its centre, so hints and the ghosts' effect point there.
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        pos, uvs, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=float(i))
        texture = "attic_%s.png" % name
        assets.png(os.path.join(level, texture), 4, 4, colour_png(rgb))
        g.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx, "texture": texture,
                                "renderSetting": "MT_TEXTURE_ALPHA"}], translation=(cx, 0, cz))
    g.write(os.path.join(level, BACK + ".qivm"))
    scenes.zones(os.path.join(level, BACK + ".qivt"), [(z, rect, 0, 0.0, "centred") for z, rect, _ in ZONES])
    zone_of = {r: z for z, _, r in ZONES}
    lines = ['    <Object NameModel="%s"%s/>' % (m[0], ' TriangleModel="%s"' % zone_of[m[0]] if m[0] in zone_of else "")
             for m in MODELS]
    scenes.write(os.path.join(level, BACK + ".xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
                 '<Level FileRender="Data\\Level\\%s.qivm" FileTriangle="Data\\Level\\%s.qivt">\n'
                 '  <RenderObject>\n%s\n  </RenderObject>\n%s</Level>\n' % (BACK, BACK, "\n".join(lines), INFO))
    ghosts = "".join('  <Object Type="MORFING" NameObj="ghost_%da">\n'
                     '    <Properties NameModel="ghost_%da" NameModel2="ghost_%db" T1="2" T2="3"/>\n  </Object>\n'
                     % (i, i, i) for i in (1, 2))
    scenes.write(os.path.join(level, BACK + "_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Objects>\n' +
                 ghosts + '</Objects>\n')
    os.makedirs(os.path.join(game, "Data", "Interface", "Dialogs"), exist_ok=True)
    scenes.write(os.path.join(game, "Data", "Interface", "Dialogs", "Attic.xml"), DIALOG)
    episodes = os.path.join(game, "DataLoc", "Episodes")
    os.makedirs(episodes, exist_ok=True)
    scenes.write(os.path.join(episodes, "Hall_%s.xml" % BACK), PART)


def add_text(path, section, entries):
    """Adds the entries a text section lacks (the section is made when missing)."""
    text = open(path, encoding="utf-8").read()
    if '<Section Name="%s">' % section not in text:
        text = text.replace("</Texts>", '  <Section Name="%s">\n  </Section>\n</Texts>' % section, 1)
    for key, value in reversed(entries):  # each goes to the top of the section
        if 'Key="%s"' % key not in text:
            text = re.sub(r'(<Section Name="%s">\n)' % section, lambda m: m.group(1) +
                          '    <Text Key="%s">%s</Text>\n' % (key, value), text, count=1)
    scenes.write(path, text)


def add_lists(game):
    """The attic's sounds and texts in the shared lists."""
    loc = os.path.join(game, "DataLoc")
    sounds = os.path.join(loc, "Sounds", "Sounds.xml")
    text = open(sounds, encoding="utf-8").read()
    for name, wav, group in SOUNDS:
        if 'Name="%s"' % name not in text:
            text = text.replace("</Sounds>", '  <Sound Name="%s" File="%s" Group="%d" Loop="0" Volume="0.6"/>\n'
                                '</Sounds>' % (name, wav, group), 1)
    scenes.write(sounds, text)
    for section, entries in TEXTS.items():
        add_text(os.path.join(loc, "Text", "Texts_en.xml"), section, entries)
    for language, entries in MAP_TEXTS.items():
        add_text(os.path.join(loc, "Text", "Texts_%s.xml" % language), "k_map", entries)
