"""The demo game's concrete scenes of the last group: the scenes without a puzzle (the floating cache, the
plain hook backs, the flying fish lines, the following pupils), the tutorial scenes and the mini-games of
backs 36, 50, 52 and 55. Each back's files and its episode part "Concrete_<back>.xml"; the entries of the
shared lists (sounds, hint texts, the level and region lists) come from add_lists, which tools/make-demo-data
runs once those lists are written."""
import os

import assets
import concrete_data
from concrete_data import square, series
from writers import add_entries, write

FULL = (-512, -384, 512, 384)
SOUNDS = []  # (name) of every scene sound, added to the sound table
HINTS = {}   # hint name -> text, added to the hint box's texts
LEVELS, REGIONS = [], []  # backs the story's lists must hold


def back(game, name, sprites, zones, records, folder="Level", info=None, kinds=None):
    """The back's files from the shared routine, with its object groups (`info`: group -> [(object, record
    index or [(record index, piece number)])]) and its object kinds (`kinds`: (keyword, record, properties))."""
    concrete_data.back(game, name, sprites, zones, records, folder)
    path = os.path.join(game, "Data", folder, name + ".xml")
    if info:
        lines = ["  <Info>"]
        for group, objects in info.items():
            lines.append("    <%s>" % group)
            for obj, ind in objects:
                if isinstance(ind, list):
                    pieces = "".join('        <Kusok ind="%d" num="%d"/>\n' % p for p in ind)
                    lines.append('      <Object Name="%s">\n%s      </Object>' % (obj, pieces))
                else:
                    lines.append('      <Object Name="%s" ind="%d"/>' % (obj, ind))
            lines.append("    </%s>" % group)
        lines.append("  </Info>\n")
        text = open(path, encoding="utf-8").read().replace("</Level>", "\n".join(lines) + "</Level>")
        write(path, text)
    if kinds:
        objects = ['  <Object Type="%s" NameObj="%s">\n    <Properties %s>\n  </Object>' % k for k in kinds]
        write(os.path.join(game, "Data", folder, name + "_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
              '<Objects>\n%s\n</Objects>\n' % "\n".join(objects))


def episode(game, name, actions=(), hide=(), complete=None, mark=None, sounds=()):
    """The back's episode part. "a_back_start", "a_skip" and the scene's start actions (`actions`, which the
    bonus hall runs on entry) have no branches, so they reach the scene's code, as every action without a
    script does; the first visit hides the records the scene draws itself; the completion action (when the
    scene has one) shows the mark and plays "<back>_win", which the bonus hall lists in the sound table."""
    beg = "".join('        <Visible Type="Obj" par1="%s" par_i1="0"/>\n' % h for h in hide)
    if mark:
        beg += '        <Visible Type="Obj" par1="%s" par_i1="0"/>\n' % mark
    parts = ['      <Action Name="a_back_beg">\n%s      </Action>' % beg,
             '      <Action Name="a_back_start">\n      </Action>', '      <Action Name="a_skip">\n      </Action>']
    parts += ['      <Action Name="%s">\n      </Action>' % a for a in actions]
    if complete:
        parts.append('      <Action Name="%s">\n        <Visible Type="Obj" par1="%s" par_i1="1"/>\n'
                     '        <Play Type="Sound" par1="%s_win" par_i1="100"/>\n      </Action>'
                     % (complete, mark, name))
    SOUNDS.extend(sounds)
    write(os.path.join(game, "DataLoc", "Episodes", "Concrete_%s.xml" % name),
          '<?xml version="1.0" encoding="utf-8"?>\n<Episode Name="Concrete">\n'
          '  <Back Name="%s.xml" End="1" Beg="1">\n    <Actions>\n%s\n    </Actions>\n  </Back>\n</Episode>\n'
          % (name, "\n".join(parts)))


def records_of(sprites, zones_by_sprite=None):
    zones_by_sprite = zones_by_sprite or {}
    return [(s[0], zones_by_sprite.get(s[0])) for s in sprites]


# ---- scenes without a puzzle ----

def floating_cache(game):
    sprites = [("fon", FULL), ("S_Back", FULL), ("S_TainikOtkrit2", square(-100, 0, 60), "centred"),
               ("S_Shesterenka", square(-106, -8, 20), "centred"),
               ("A_ZasvetTainik2", square(-106, -8, 40), "centred"), ("A_Kamen_27", square(200, -100, 40), "centred"),
               ("A_Svechenie2", square(196, -97, 30), "centred")]
    floats = '><PropertiesX Amplituda="6" Chastota="1" dAlpha="0"/><PropertiesZ Amplituda="4" Chastota="2" ' \
             'dAlpha="0"/></Properties'
    kinds = [("PLAVAET", "S_TainikOtkrit2", 'NameModel="S_TainikOtkrit2"' + floats),
             ("PLAVAET", "A_Kamen_27", 'NameModel="A_Kamen_27"' + floats),
             ("LUCHI", "A_ZasvetTainik2", 'NameModel="A_ZasvetTainik2" Time1="0.5" Time2="1" Alpha1="0.2" '
              'Alpha2="0.8"/'),
             ("LUCHI", "A_Svechenie2", 'NameModel="A_Svechenie2" Time1="0.5" Time2="1" Alpha1="0.2" Alpha2="0.8"/')]
    back(game, "Back_51", sprites, [], records_of(sprites), kinds=kinds)
    episode(game, "Back_51")


def plain_hooks(game):
    sprites = [("fon", FULL), ("S_Mebeliskra", (-120, -240, 120, 60), "centred")]  # an old chest of drawers
    back(game, "Back_37", sprites, [], records_of(sprites))
    episode(game, "Back_37")
    sprites = [("fon", FULL), ("Model_Name", square(0, 300, 40), "centred"), ("S_Stol", (-170, -200, 170, 60), "centred")]
    back(game, "Back_10MG3", sprites, [], records_of(sprites))
    episode(game, "Back_10MG3")


def fish_arc(z_end, z_top, reach=760, step=9):
    """A flyer's line: a gentle arc over the scene from x -reach to reach, a point every `step` units or so. The
    scene moves its flyer 15 to 20 points a second, so the points' spacing sets the flight's speed (about 150
    units a second); the ends lie beyond the widest screen's edge, where a flyer waits unseen between crossings."""
    count = int(round(2 * reach / step))
    return [(round(-reach + 2 * reach * i / count, 2), 0, round(z_end + (z_top - z_end) * (1 - (2 * i / count - 1) ** 2), 2))
            for i in range(count + 1)]


FISH_LINES = {"Line01": fish_arc(150, 220), "Line02": fish_arc(0, 60), "Line03": fish_arc(-150, -90)}


def fish_lines(game):
    sprites = [("fon", FULL), ("A_EffectLetuchayaFishka", square(0, 0, 4), "centred")]
    back(game, "Back_56", sprites, [], records_of(sprites))
    points = assets.Gltf()
    for line, pts in FISH_LINES.items():
        points.add_points_node(line, pts)
    folder = os.path.join(game, "Data", "ModelsXE", "Level")
    os.makedirs(folder, exist_ok=True)
    points.write(os.path.join(folder, "Back_56.QIVP"))
    episode(game, "Back_56")


# Two carved heads in profile, each with one eye where its pupil stands: the head up on the wall has the pupil
# that follows the cursor in the hall (the story's head up), the head below the other.
PUPILS_33 = {"S_Zrachok_01": (-210, -40), "S_Zrachok_02": (150, 150)}
HEADS_33 = {"S_Golova_Down": PUPILS_33["S_Zrachok_01"], "S_Golova_Up": PUPILS_33["S_Zrachok_02"]}
HEAD_EYE_33, HEAD_SIZE_33 = (0.62, 0.38), (180, 200)  # the eye's place in the head's picture, and its size
# The white of each eye, a record of its own between its head and its pupil (its half width and height), and
# the pupil's half size: a follower moves its pupil by the cursor's place over 90 (the lower head) or 200, so
# with the cursor in a corner of the widest window (683, 384) the pupil still stands wholly in the white.
EYE_HALF_33, PUPIL_HALF_33 = (16, 11.5), 4
EYES_33 = {"S_Glaz_01": PUPILS_33["S_Zrachok_01"], "S_Glaz_02": PUPILS_33["S_Zrachok_02"]}


def head_rect_33(eye):
    (fx, fz), (w, h) = HEAD_EYE_33, HEAD_SIZE_33
    x0, z1 = eye[0] - fx * w, eye[1] + fz * h
    return (x0, z1 - h, x0 + w, z1)


def pupils(game):
    heads = [(name, head_rect_33(eye), "centred") for name, eye in sorted(HEADS_33.items())]
    (ex, ez) = EYE_HALF_33
    whites = [(name, (x - ex, z - ez, x + ex, z + ez), "centred") for name, (x, z) in sorted(EYES_33.items())]
    sprites = [("fon", FULL), ("Model_Name", square(0, 300, 40), "centred")] + heads + whites + \
        [(name, square(x, z, PUPIL_HALF_33), "centred") for name, (x, z) in sorted(PUPILS_33.items())]
    back(game, "Back_33", sprites, [], records_of(sprites))
    episode(game, "Back_33", actions=["a_golova_be_up_b33"])


# ---- the tutorial scenes ----

TUTORIAL_HINTS = {
    "HintFind": "Find the handle: click it when you see it.",
    "HintRegion": "Sparkles mark a place to look closer. Click it.",
    "HintKlik": "Click the handle to take it.",
    "HintKeyPush": "Use the handle here: click with it on the lock.",
    "HintHogScene": "Click the sofa to search it for hidden objects.",
    "HintDialog_Tutorial": "Click the woman to talk to her.",
    "HintHogSpisok": "The list shows what to find. Look for the magnet in the room and click it.",
    "HintRed": "The list is done: the magnet is found. One thing more is to find and put here, in the outline on the wall: press OK.",
    "HintNoj": "Find the toy car and click it: it then rides on your pointer. Its place is the outline on the wall.",
    "HintNojPush": "The car rides on your pointer now. Click the sparkling outline on the wall to put it there.",
    "HintPredmPanel": "Take the bow from the inventory: point below, then click the bow.",
    "HintPredmPush": "Click the sparkling outline with the bow to tie it there.",
}


# The places where the tutorial's items are used: "<item>Socket", the item's outline, and "<item>Glint", a
# golden glow pulsing over it, both in no group; the story hides them once the item is in its place, whose
# record then shows the item itself.
def place_sprites(item, at, half):
    return [(item + "Socket", square(at[0], at[1], half), "centred"),
            (item + "Glint", square(at[0], at[1], 2 * half), "centred")]


def place_glint(item):
    return ("LAMPA", item + "Glint", 'NameModel="%sGlint" TVisible="1" TimeVis="0.6" TimeUnVis="0.4" MaxAlpha="0.8" '
            'MinAlpha="0.1"/' % item)


# Where the panel draws a thing carried from a scene, from the pointer (x, z) (the pointer's own cursor).
CARRIED_OFFSET = (60, -45)


# The sofa of back 2, drawn about where its hint's arrow ends: the arrow stands above and right of the
# hint's point (-300, 0), which the sofa still holds.
SOFA = square(-280, 20, 75)


def tutorial_scenes(game):
    HINTS.update(TUTORIAL_HINTS)
    # Back 1: two things to find, the close-up's spot.
    sprites = [("fon", FULL), ("Model_Name", square(0, 300, 40), "centred"), ("B1Ruchka", square(420, 0, 30), "centred"),
               ("B1Svecha", square(-300, -100, 30), "centred"), ("B1R1", square(-12, 53, 40), "centred")]
    zones = [("TF_B1Ruchka", square(420, 0, 30), 0, 0.0, "centred"), ("TF_B1Svecha", square(-300, -100, 30), 0, 0.0,
             "centred"), ("TR_B1R1", square(-12, 53, 40), 0, 0.0, "centred")]
    back(game, "Back_1", sprites, zones, records_of(sprites, {"B1Ruchka": "TF_B1Ruchka", "B1Svecha": "TF_B1Svecha",
                                                               "B1R1": "TR_B1R1"}),
         info={"find": [("B1Ruchka", 2), ("B1Svecha", 3)], "region": [("B1R1", 4)]})
    episode(game, "Back_1", actions=["a_hint_Find"])
    # Back 2: the sofa to search (SOFA), the woman to talk to, the door (a place the story answers, in no
    # group).
    sprites = [("fon", FULL), ("Model_Name", square(0, 300, 40), "centred"), ("B2HogDivan", SOFA, "centred"),
               ("B2Tovanna", square(-140, 100, 40), "centred"), ("B2Dver", square(300, 0, 60), "centred")]
    zones = [("TH_B2HogDivan", SOFA, 0, 0.0, "centred"), ("TM_B2Tovanna", square(-140, 100, 40), 0, 0.0,
             "centred"), ("TM_B2Dver", square(300, 0, 60), 0, 0.0, "centred")]
    back(game, "Back_2", sprites, zones, records_of(sprites, {"B2HogDivan": "TH_B2HogDivan", "B2Tovanna": "TM_B2Tovanna",
                                                               "B2Dver": "TM_B2Dver"}),
         info={"hog": [("B2HogDivan", 2)], "mouse": [("B2Tovanna", 3)]})
    episode(game, "Back_2", actions=["a_hint_HogScene"])
    # Back 2's hidden-object scene: a magnet in pieces, the car to find and use. The car's place on the wall is
    # drawn (its outline on a shelf) and sparkles until the car stands there (place_sprites).
    sprites = [("fon", FULL), ("Model_Name", square(0, 300, 40), "centred"),
               ("Magnit_05", square(150, 330, 20), "centred"), ("H2Car", square(20, -30, 25), "centred"),
               ("H2CarPlace", square(13, 206, 25), "centred")] + place_sprites("H2Car", (13, 206), 25)
    zones = [("THK_Magnit_05", square(150, 330, 20), 0, 0.0, "centred"), ("TSF_H2Car", square(20, -30, 25), 0, 0.0,
             "centred"), ("TSP_H2Car", square(13, 206, 25), 0, 0.0, "centred")]
    back(game, "Back_2_Hog", sprites, zones, records_of(sprites, {"Magnit_05": "THK_Magnit_05", "H2Car": "TSF_H2Car",
                                                                   "H2CarPlace": "TSP_H2Car"}),
         info={"hog": [("Magnit", [(2, 1)])], "sfind": [("H2Car", 3)], "spush": [("H2Car", 4)]},
         kinds=[place_glint("H2Car")])
    # The car is put in its frame by a click of the pointer, and the panel draws a thing taken from the scene
    # at the pointer plus CARRIED_OFFSET: its picture lies that much back from its position, so that the car
    # is drawn on the pointer while carried, and where it stands before and after (its flight back ends
    # there too).
    car = next(s for s in sprites if s[0] == "H2Car")
    x0, z0, x1, z1 = car[1]
    sprites[sprites.index(car)] = ("H2Car", car[1], ((x0 + x1) / 2 + CARRIED_OFFSET[0], (z0 + z1) / 2 + CARRIED_OFFSET[1]))
    concrete_data.pivoted_models(os.path.join(game, "Data", "Level", "Back_2_Hog.qivm"), sprites)
    episode(game, "Back_2_Hog", actions=["a_HintHogSpisok"])
    # Back 4's hidden-object scene: the bow to use, a close-up spot; the bow's place is drawn as the car's is.
    sprites = [("fon", FULL), ("Model_Name", square(0, 300, 40), "centred"), ("H4R", square(300, 100, 40), "centred"),
               ("H4BantPlace", square(-120, 200, 25), "centred"), ("H4Vaza", square(-300, -100, 25), "centred")]
    sprites += place_sprites("H4Bant", (-120, 200), 25)
    zones = [("TR_H4R", square(300, 100, 40), 0, 0.0, "centred"), ("THP_H4Bant", square(-120, 200, 25), 0, 0.0,
             "centred"), ("TM_H4Vaza", square(-300, -100, 25), 0, 0.0, "centred")]
    back(game, "Back_4_Hog", sprites, zones, records_of(sprites, {"H4R": "TR_H4R", "H4BantPlace": "THP_H4Bant",
                                                                   "H4Vaza": "TM_H4Vaza"}),
         info={"region": [("H4R", 2)], "hpush": [("H4Bant", 3)], "mouse": [("H4Vaza", 4)]},
         kinds=[place_glint("H4Bant")])
    episode(game, "Back_4_Hog", actions=["a_HintPredmPanel"])
    LEVELS.append("Back_1.xml")


# The close-up of back 1, opened from its sparkling spot: the lock, and the place of the handle in it.
LOCK_COLOURS = {"fon": (0.35, 0.25, 0.18, 1), "B1Zamok": (0.55, 0.5, 0.45, 1), "B1RuchkaIn": (0.75, 0.6, 0.3, 1)}


def tutorial_lock(game):
    sprites = [("fon", (-300, -200, 300, 200)), ("B1Zamok", square(100, 50, 25), "centred"),
               ("B1RuchkaIn", square(100, 50, 14), "centred")]
    zones = [("TP_B1Ruchka", square(100, 50, 30), 0, 0.0, "centred")]
    back(game, "Back_1_reg_1", sprites, zones, records_of(sprites, {"B1RuchkaIn": "TP_B1Ruchka"}), folder="Regions",
         info={"push": [("B1Ruchka", 2)]})
    model = assets.Gltf()  # the plain sprites of the shared routine, coloured
    for i, (name, (x0, z0, x1, z1), *_) in enumerate(sprites):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        pos, uvs, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=float(i))
        model.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx, "color": LOCK_COLOURS[name]}],
                            translation=(cx, 0, cz))
    model.write(os.path.join(game, "Data", "Regions", "Back_1_reg_1.qivm"))
    REGIONS.append("Back_1_reg_1.xml")


# ---- back 50: the arrow chip chain ----

# Each chip's row and column on the board (its neighbours of the chain are the chips beside it).
CHIP_CELLS_50 = [(1, c) for c in range(1, 6)] + [(2, c) for c in range(1, 6)] + [(3, 1), (3, 2), (3, 4), (3, 5)] + \
                [(4, c) for c in range(1, 6)] + [(5, c) for c in range(1, 6)]


# Each chip's arrow code, by chip number, and the arrow each code shows: the codes follow one another 0, 1, 2,
# 3, 0... along the chain, and so do the arrows, a quarter turn clockwise each.
CHIP_CODES_50 = [2, 3, 2, 1, 0, 1, 0, 3, 2, 3, 2, 3, 1, 0, 1, 0, 1, 2, 3, 0, 3, 2, 1, 0]
CODE_ARROWS_50 = ["\u2191", "\u2192", "\u2193", "\u2190"]
NEXT_50 = (410, 170)  # where the arrow wanted next is shown, under its plaque


def arrow_chain(game):
    points = [(-240 + 120 * (c - 1), 230 - 110 * (r - 1)) for r, c in CHIP_CELLS_50]
    pushed, zones = series("S_Push_%02d", "T_Knopka_%02d", points, 40)
    selected, _ = series("S_Sel_%02d", None, points, 44)
    # The four markers, one a code, share one place: the one of the code wanted next is the one shown.
    markers, _ = series("S_StrelkaUp_%02d", None, [NEXT_50] * 4, 34)
    x1, z1 = points[0]
    arrows = [("S_Strelka_01", square(x1 + 56, z1, 13), "centred"), ("S_Strelka_02", square(x1 - 56, z1, 13), "centred"),
              ("S_Strelka_03", square(x1, z1 - 54, 13), "centred"), ("S_Strelka_04", square(x1, z1 + 54, 13), "centred")]
    plain, _ = series("S_Fishka_%02d", None, points, 38)  # the chips' arrows, drawn by the back
    plaque = ("S_NextPlaque", (NEXT_50[0] - 62, NEXT_50[1] - 70, NEXT_50[0] + 62, NEXT_50[1] + 100), "centred")
    sprites = [("fon", FULL), ("S_Chain_done", (-60, 330, 60, 360), "centred"), plaque] + plain + pushed + selected + \
        markers + arrows + [("A_PuhLetaet_01", square(0, -360, 4), "centred")]
    # The zones sit on the chips the back draws, so the sprites the scene draws can be hidden records.
    records = [("fon", None), (plaque[0], None)] + [(p[0], z[0]) for p, z in zip(plain, zones)]
    own = [s[0] for s in pushed + selected + markers + arrows]
    records += [(n, None) for n in own] + [("A_PuhLetaet_01", None), ("S_Chain_done", None)]
    back(game, "Back_50_MG", sprites, zones, records)
    episode(game, "Back_50_MG", actions=["a_start_B50MG"], hide=own,
            complete="a_Back_50_MG_complete", mark="S_Chain_done",
            sounds=["50_Nazhimaem_na_fishku", "50_Fishki_sbrasyvayutsya"])


# ---- back 52: gears and axles ----

GEAR_SIZES_52 = [62, 94, 94, 78, 78, 118, 32, 48]
AXLE_SIZES_52 = [118, 94, 78, 48, 78, 62, 94, 32]  # the size of the gear each axle is for
SOLUTION_52 = [5, 1, 6, 2, 4, 0, 7, 3]  # gear -> its axle
# The axles stand so that the gears, drawn at GEAR_SCALE_52 of their size as a radius, mesh with the gears of
# their neighbours (the neighbours the rooms depend on): a chain 6-2-3-7-5-4-0 with 1 on 3. Axle 0 takes the
# handle that drives the chain; the chain's ends 1 and 6 turn the lock's bolts, the goal.
AXLES_52 = [(308, 77), (-59, 204), (-189, 101), (-81, 82), (140, 107), (46, 29), (-330, 153), (-36, 29)]
GEAR_SCALE_52 = 0.9
TRAY_SCALE_52 = 0.42  # a gear lying on the tray, smaller
DRIVE_52, GOALS_52 = 0, (1, 6)


def gears_and_axles(game):
    table = [(-420 + 120 * k, -190) for k in range(8)]  # above the game panel, which covers the bottom
    lying = [("S_ShestrnyaLejit_%02d" % (k + 1), square(x, z, round(GEAR_SIZES_52[k] * TRAY_SCALE_52)), "centred")
             for k, (x, z) in enumerate(table)]
    # A gear hangs at its full size; the scene file puts it on its own axle, where a scene opened solved shows it.
    hanging = [("S_ShesternyaVisit_%02d" % (k + 1),
                square(*AXLES_52[SOLUTION_52[k]], round(GEAR_SIZES_52[k] * GEAR_SCALE_52)), "centred") for k in range(8)]
    marks, table_zones = series("S_Mesto_%02d", "T_ShesternyaVzat_%02d", table, 34)
    pins, axle_zones = series("S_Os_%02d", "T_Os_%02d", AXLES_52, 6)
    # Round each axle the outline of the gear it is for: which gear fits where reads from the wall.
    outlines = [("S_OsKontur_%02d" % (k + 1), square(x, z, round(AXLE_SIZES_52[k] * GEAR_SCALE_52)), "centred")
                for k, (x, z) in enumerate(AXLES_52)]
    x0, z0 = AXLES_52[DRIVE_52]
    handle = [("S_B52Ruchka_mark", (x0 - 14, z0 - 14, x0 + 96, z0 + 14), "centred")]  # a crank on the driving axle
    goals = []
    for n, k in enumerate(GOALS_52):  # a bolt beside each end of the chain, pointing at its axle
        x, z = AXLES_52[k]
        r = round(AXLE_SIZES_52[k] * GEAR_SCALE_52)
        goals.append(("S_B52Cel_%02d" % (n + 1), square(x - r - 10 if k == 6 else x + r + 10, z + r - 10, 22), "centred"))
    sprites = [("fon", FULL), ("S_meblya", (-460, -240, 460, -140), "centred"), ("S_Tenj", square(0, 0, 4), "centred"),
               ("A_PuhLetaet_01", square(0, 340, 6), "centred"), ("S_Gears_done", (-60, 330, 60, 360), "centred")]
    sprites += outlines + marks + pins + lying + hanging + handle + goals
    records = [("fon", None), ("S_meblya", None)] + [(o[0], None) for o in outlines + goals]
    records += [(m[0], z[0]) for m, z in zip(marks, table_zones)]
    own = [s[0] for s in lying + hanging]
    # The axles' ends stand out of the gears on them (and of the crank's hub); a carried gear hangs over them.
    records += [(n, None) for n in own] + [("S_Tenj", None), (handle[0][0], None)]
    records += [(p[0], z[0]) for p, z in zip(pins, axle_zones)] + [("A_PuhLetaet_01", None), ("S_Gears_done", None)]
    back(game, "Back_52_MG", sprites, table_zones + axle_zones, records)
    episode(game, "Back_52_MG", actions=["a_B52_MG_start_game"],
            hide=own + ["S_meblya"], complete="a_Back_52_MG_complete", mark="S_Gears_done",
            sounds=["52_Vstavlyaem_shesterenku", "52_Shesterenka_padaet"])


# ---- back 36: the programmed ball maze ----

# The corridor from its start: ten legs of 100 along the axes, so one program of ten moves runs it.
CORRIDOR_36 = [(-300, -200), (-300, -100), (-200, -100), (-200, 0), (-100, 0), (-100, -100), (0, -100), (0, 100),
               (100, 100), (100, 0), (200, 0)]


def ball_maze(game):
    lines = [("S_Koridor_%02d" % (k + 1), (min(a[0], b[0]) - 10, min(a[1], b[1]) - 10, max(a[0], b[0]) + 10,
                                            max(a[1], b[1]) + 10), "centred")
             for k, (a, b) in enumerate(zip(CORRIDOR_36, CORRIDOR_36[1:]))]
    start = CORRIDOR_36[0]
    ball = [(n, square(start[0], start[1], h), "centred") for n, h in
            [("S_SvetShara", 18), ("S_Shar", 11), ("S_SvetSharaRed", 18), ("S_SharRed", 11)]]
    buttons = [(380, 120), (440, 60), (380, 0), (320, 60)]
    plates, button_zones = series("S_ButtonFon_%02d", "T_ButtonPush_%02d", buttons, 26)
    sel, _ = series("S_ButtonSel_%02d", None, buttons, 28)
    normal, _ = series("S_ButtonDef_%02d", None, buttons, 24)
    down, _ = series("S_ButtonDown_%02d", None, buttons, 22)
    slot_points = [(-330 + 75 * k, 320) for k in range(10)]  # right of the way back to the hall
    slots = [("S_Slot%02d" % (k + 1), square(x, z, 30), "centred") for k, (x, z) in enumerate(slot_points)]
    slot_zones = [("T_Orientir%02d" % (k + 1), square(x, z, 30), 0, 0.0, "centred") for k, (x, z) in enumerate(slot_points)]
    indicators, _ = series("S_Idikator1_%02d", None, [(460, -200)] * 4, 20)
    failures, _ = series("S_Idikator2_%02d", None, [(460, -260)] * 4, 20)
    bolts, _ = series("S_Molniya_%02d", None, [(-400 + 150 * k, 250) for k in range(6)], 30)
    finish = ("S_Finish", square(CORRIDOR_36[-1][0], CORRIDOR_36[-1][1], 26), "centred")  # where the ball must go
    sprites = [("fon", FULL), ("WS_Back36_MG", square(0, -360, 4), "centred"), ("S_OverlayZasvet", FULL),
               ("S_Maze_done", (320, 200, 440, 230), "centred"), finish]
    sprites += lines + plates + slots + ball + sel + normal + down + indicators + failures + bolts
    own = [x[0] for x in ball + sel + normal + down + indicators + failures + bolts] + ["S_OverlayZasvet"]
    records = [("fon", None)] + [(l[0], None) for l in lines] + [(finish[0], None)]
    records += [(p[0], z[0]) for p, z in zip(plates, button_zones)]
    records += [(sl[0], z[0]) for sl, z in zip(slots, slot_zones)] + [(n, None) for n in own]
    records += [("WS_Back36_MG", None), ("S_Maze_done", None)]
    back(game, "Back_36_MG", sprites, button_zones + slot_zones, records)
    # The path file keeps the corridor from its end: the scene reads it backwards.
    points = assets.Gltf()
    points.add_points_node("P_B36MGgranicy", [(x, 0, z) for x, z in reversed(CORRIDOR_36)])
    points.write(os.path.join(game, "Data", "Models", "P_B36MGgranicy.QIVP"))
    episode(game, "Back_36_MG", actions=["B36_MG_start"], hide=own, complete="B36_MG_complite",
            mark="S_Maze_done", sounds=["36_Berem_levuyu_strelku", "36_Otpuskaem_levuyu_strelku",
                                        "36_Sharik_kosnulsya_stenki", "36_Mini-igra_proidena"])


# ---- back 55: the statue ----

STATUE_DONE_55 = (-300, -150, 300, 190)  # the solved statue's mark: the three columns whole, a ribbon above


def statue_place_55(stack, index):
    """Place `index` (0 the top) of stack `stack` (the three columns, then the post)."""
    return ([-250, 0, 250, 430][stack], 100 - 100 * index)


def statue(game):
    xs = [-250, 0, 250, 430]  # columns 1 to 3 and the post; index 0 of a stack is its top
    place = statue_place_55
    marks, zones, pieces, own = [], [], [], []
    for s in range(4):
        for i in range(3):
            x, z = place(s, i)
            zone = "T_KusokKol%d_%02d" % (s + 1, i + 1) if s < 3 else "T_KusokPost_%02d" % (i + 1)
            marks.append(("S_Mesto%d_%d" % (s + 1, i + 1), square(x, z, 46), "centred"))
            zones.append((zone, square(x, z, 46), 0, 0.0, "centred"))
    for k in range(9):
        c, n = k // 3 + 1, k % 3 + 1
        x, z = place(c - 1, n - 1)
        pieces += [("S_TenjKol%d_%02d" % (c, n), square(x + 6, z - 6, 42), "centred"),
                   ("S_TenjPost%d_%02d" % (c, n), square(xs[3] + 6, -106, 42), "centred"),
                   ("S_KusokKol%d_%02d" % (c, n), square(x, z, 40), "centred")]
    own = [p[0] for p in pieces]
    sprites = [("fon", FULL), ("A_PuhLetaet_01", square(0, -360, 4), "centred"),
               ("S_Statue_done", STATUE_DONE_55, "centred")] + marks + pieces
    records = [("fon", None)] + [(m[0], z[0]) for m, z in zip(marks, zones)] + [(n, None) for n in own]
    records += [("A_PuhLetaet_01", None), ("S_Statue_done", None)]
    back(game, "Back_55_MG", sprites, zones, records)
    episode(game, "Back_55_MG", actions=["a_start_mg_b55mg"], hide=own, complete="a_Back_55_MG_complete",
            mark="S_Statue_done", sounds=["55_Chast_statui"])


def add_lists(game):
    """The scenes' entries of the shared lists; run after the modules that write those lists."""
    loc, data = os.path.join(game, "DataLoc"), os.path.join(game, "Data")
    sounds = os.path.join(loc, "Sounds")
    assets.wav(os.path.join(sounds, "concrete4_chime.wav"), 0.1, 1200.0, volume=0.2)
    # A name the table has already is not listed twice.
    table = os.path.join(sounds, "Sounds.xml")
    text = open(table, encoding="utf-8").read() if os.path.exists(table) else ""
    add_entries(table, "</Sounds>", ['<Sound Name="%s" File="concrete4_chime.wav" Group="2" Loop="0" Volume="0.6"/>'
                                     % s for s in SOUNDS if 'Name="%s"' % s not in text],
                '<?xml version="1.0" encoding="utf-8"?>\n<Sounds>\n')
    hints = os.path.join(data, "Interface", "HintMenu.xml")
    if os.path.exists(hints):
        text = open(hints, encoding="utf-8").read()
        for name, value in HINTS.items():
            if 'Name="%s"' % name not in text:
                text = text.replace("  <Arrow", '  <Text Name="%s" Title="Tutorial" Value="%s"/>\n  <Arrow' % (name, value), 1)
        write(hints, text)
    add_entries(os.path.join(data, "Level", "Levels.xml"), "</Levels>", ['<Level Xml="%s"/>' % n for n in LEVELS],
                '<?xml version="1.0" encoding="utf-8"?>\n<Levels>\n')
    add_entries(os.path.join(data, "Regions", "Regions.xml"), "</Regions>", ['<Region Xml="%s"/>' % n for n in REGIONS],
                '<?xml version="1.0" encoding="utf-8"?>\n<Regions>\n')


def generate(game):
    floating_cache(game)
    plain_hooks(game)
    fish_lines(game)
    pupils(game)
    tutorial_scenes(game)
    tutorial_lock(game)
    arrow_chain(game)
    gears_and_axles(game)
    ball_maze(game)
    statue(game)
