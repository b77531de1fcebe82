"""The demo game's second set of concrete scenes: each back's models, click zones and scene file from the
shared routines of concrete_data (numbered series on one pivot, the back writer), and each scene's episode
file: a first visit that hides the pieces the scene draws itself and opens the story items that make the
puzzle playable, the start and skip actions without branches (they reach the scene's code), the completion
action that shows a mark and plays the scene's win sound. A region's script lives in its level's entry. The
other sounds the scenes play join the game's sound table through add_lists, run after the table is written."""
import math
import os

import assets
import concrete2_art
from assets import wav
from concrete_data import back, series, square
from writers import add_entries, write

FON = ("fon", (-512, -384, 512, 384))
REGION_FON = ("fon", (-300, -200, 300, 200))
SOUNDS = set()


def mark(name, z=330):
    return (name, (-60, z - 15, 60, z + 15), "centred")


def visible(name, value, effect=None):
    return '<Visible Type="Obj" par1="%s" par_i1="%d"%s/>' % (name, value, ' par2="%s"' % effect if effect else "")


def episode(game, name, actions, parent=None):
    """The scene's episode file; `actions` is a list of (action, steps). A region's actions sit in the entry of
    its level `parent`, under the region's name."""
    body = "\n".join('      <Action Name="%s">\n%s      </Action>' % (a, "".join("        %s\n" % s for s in steps))
                     for a, steps in actions)
    if parent:
        inner = ('  <Back Name="%s.xml" End="0" Beg="0">\n    <Actions>\n    </Actions>\n'
                 '    <Region Name="%s.xml" End="1" Beg="0">\n      <Actions>\n%s\n      </Actions>\n    </Region>\n'
                 '  </Back>\n' % (parent, name, body.replace("\n      ", "\n        ").replace("      <Action", "        <Action", 1)))
    else:
        inner = '  <Back Name="%s.xml" End="1" Beg="0">\n    <Actions>\n%s\n    </Actions>\n  </Back>\n' % (name, body)
    write(os.path.join(game, "DataLoc", "Episodes", "Concrete_%s.xml" % name),
          '<?xml version="1.0" encoding="utf-8"?>\n<Episode Name="Concrete">\n%s</Episode>\n' % inner)


def script(game, name, starts, complete, done, hidden=(), items=(), extra=(), parent=None, sounds=(), shown=(),
           won=()):
    """The scene's actions: the first visit hides `hidden` (drawn by the scene), shows `shown`, hides the mark
    `done` and opens the story items `items` of the group "find"; `starts` (and "a_skip") have no branches; the
    completion shows the mark and plays "<name>_win" (the bonus hall lists it in the sound table); `extra` adds
    actions with steps of the scene's own script. Only start actions are listed besides those: a hall that
    opens the scene runs every other listed action on entry, and the scene's other actions reach its code
    without an entry."""
    first = [visible(h, 0) for h in hidden] + [visible(s, 1) for s in shown] + [visible(done, 0)]
    first += ['<Open Type="Sadanie_simple" par1="find" par2="%s"/>' % i for i in items]
    actions = [("a_back_start", first), ("a_skip", [])] + [(s, []) for s in starts]
    actions.append((complete, [visible(done, 1)] + list(won) +
                    ['<Play Type="Sound" par1="%s_win" par_i1="100" par_i3="1"/>' % name]))
    actions += list(extra)
    episode(game, name, actions, parent)
    SOUNDS.update(sounds)


# ---- back 1: the clock hands ----

CLOCK_CENTRE_1 = (0, 40)
# Each hand from its tail behind the pivot out to its tip (scene units from the pivot along the hand), and its
# height, which holds its sign whole.
CLOCK_HANDS_1 = {"S_B1_1StrelkaAngel": (-28, 152, 44), "S_B1_1StrelkaSerdze": (-22, 108, 40)}


def clock_hands(game):
    # Both hands turn about the clock's centre, where their pivots are; the angel hand reaches further out than
    # the heart hand. At angle 0 a hand points to the right.
    cx, cz = CLOCK_CENTRE_1

    def hand(name):
        tail, tip, height = CLOCK_HANDS_1[name]
        return name, (cx + tail, cz - height / 2, cx + tip, cz + height / 2), (cx, cz)
    angel, heart = hand("S_B1_1StrelkaAngel"), hand("S_B1_1StrelkaSerdze")
    sprites = [FON, ("S_Back", square(cx, cz, 180), "centred"), angel, heart,
               ("S_B1_1Goal", (238, -64, 408, 142), "centred"), mark("S_Clock_done")]
    zones = [("TM_B1_1StrelkaAngel", angel[1], 0, 0.0, "centred"), ("TM_B1_1StrelkaSerdze", heart[1], 0, 0.0, "centred")]
    # Beside the dial, a card shows the time the hands must show.
    records = [("fon", None), ("S_Back", None), ("S_B1_1Goal", None), ("S_B1_1StrelkaSerdze", "TM_B1_1StrelkaSerdze"),
               ("S_B1_1StrelkaAngel", "TM_B1_1StrelkaAngel"), ("S_Clock_done", None)]
    back(game, "Back_1_1", sprites, zones, records)
    level = os.path.join(game, "Data", "Level")
    pivoted_models(os.path.join(level, "Back_1_1.qivm"), sprites)
    pivoted_zones(os.path.join(level, "Back_1_1.qivt"), [(z[0], z[1], (cx, cz)) for z in zones])
    script(game, "Back_1_1", ["a_can_rotate_arrows_b1_1", "a_can_win_arr_b1_1", "a_isAngelPlase_B1",
                              "a_isHeartPlase_B1"], "a_final_clock_minigame_b1_1", "S_Clock_done",
           items=["B1CanRotate", "B1CanWinArrows", "isAngelPlase_B1", "isHeartPlase_B1"],
           sounds=["01_Beremsya_za_strelku", "01_Otpuskaem_strelku", "01_Mini-igra_proidena"])


# ---- back 5: the rope order ----

ROPES_5 = ["01", "03", "04", "06", "08"]
# Each rope ends in a knot of its own colour (by rope, left to right); the note under them gives the order of
# the pulls in those colours.
ROPE_KNOTS_5 = [(200, 45, 40), (45, 90, 205), (230, 190, 40), (45, 150, 60), (130, 60, 180)]
ROPE_ORDER_5 = [1, 2, 0, 4, 3]  # the ropes, left to right from 0, in the order they are pulled


ROPE_BEAM_5 = (-260, 184, 260, 246)  # the beam the ropes hang from, drawn over their tops


def ropes(game):
    points = [(-200 + 100 * i, 100) for i in range(5)]
    sprites, zones = [], []
    for n, (x, z) in zip(ROPES_5, points):
        # Each rope runs from its knot up into the beam, far enough that pulled down 50 it still hangs from
        # it; its zone is the part under the beam, centred where the rope's picture turns: the scene moves
        # the two together.
        sprites.append(("A_Kanat_" + n, (x - 14, z - 90, x + 14, ROPE_BEAM_5[3] - 4), (x, z)))
        reach = ROPE_BEAM_5[1] - z
        zones.append(("T_Kanat_" + n, (x - 14, z - reach, x + 14, z + reach), 0, 0.0, "centred"))
    note = ("S_Zapiska", (-130, -120, 130, -50), "centred")
    beam = ("S_B5Balka", ROPE_BEAM_5, "centred")
    sprites = [FON, ("A_PuhLetaet_02", (-300, 260, 300, 280), "centred"), mark("S_Ropes_done")] + sprites + [note, beam]
    records = [("fon", None), (note[0], None)] + [(s[0], z[0]) for s, z in zip(sprites[3:], zones)]
    # The scene draws the ropes after "A_PuhLetaet_02": the beam comes next, over their tops.
    records += [("A_PuhLetaet_02", None), (beam[0], None), ("S_Ropes_done", None)]
    back(game, "Back_5", sprites, zones, records)
    pivoted_models(os.path.join(game, "Data", "Level", "Back_5.qivm"), sprites)
    script(game, "Back_5", ["a_run_minigame_b5"], "a_win_mg_kanat_b5", "S_Ropes_done",
           hidden=["A_Kanat_" + n for n in ROPES_5],
           sounds=["05_Tyanem_za_verevku", "05_Verevka_zafiksirovalas", "05_Verevki_vozvraschayutsya"])


# ---- the code close-ups of backs 12, 24 and 9 ----

def button_row(names, points, half):
    """Per button its sprites (all on one pivot) and its zone."""
    sprites, zones = [], []
    for k, (x, z) in enumerate(points):
        sprites += [(s % (k + 1), square(x, z, half), "centred") for s in names[:-1]]
        zones.append((names[-1] % (k + 1), square(x, z, half), 0, 0.0, "centred"))
    return sprites, zones


def code_region(game, name, parent, anchor, names, points, half, starts, complete, items, extra, sounds, note,
                anchor_rect=(-280, 170, 280, 185), signs=(), won=()):
    """`note` is the rectangle of the code's note, drawn by the back beside the buttons; the scene draws the
    buttons after its `anchor`. `signs` are sprites the back draws over the buttons when the script shows
    them (hidden on entry); `won` more steps of the completion."""
    buttons, zones = button_row(names, points, half)
    sprites = [REGION_FON, (anchor, anchor_rect, "centred"), ("S_Zapiska", note, "centred"),
               mark("S_Code_done", 150)] + buttons + list(signs)
    records = [("fon", None), (anchor, None), ("S_Zapiska", None)] + [(None, z[0]) for z in zones]
    records += [(b[0], None) for b in buttons] + [(g[0], None) for g in signs] + [("S_Code_done", None)]
    back(game, name, sprites, zones, records, folder="Regions")
    script(game, name, starts, complete, "S_Code_done", hidden=[b[0] for b in buttons] + [g[0] for g in signs],
           items=items, extra=extra, parent=parent, sounds=sounds, won=won)


# The symbols on the buttons of the two button close-ups, by button; their notes show the code in them.
SYMBOLS_12 = ["\u2600", "\u263E", "\u2605", "\u2665", "\u2663", "\u2666"]  # sun, moon, star, heart, club, diamond
CODE_12 = [6, 2, 4, 5, 1, 3]  # the buttons in their order
SYMBOLS_9 = ["\u2660", "\u25B2", "\u25CF", "\u25A0", "\u266A", "\u2693"]  # spade, triangle, dot, square, note, anchor
CODE_9 = [2, 5, 4]
BRICKS_IN_24 = [4, 5, 7, 8]  # the bricks pushed in, numbered row by row from the top left of the wall


def code_regions(game):
    six = [(-200 + 80 * k, 0) for k in range(6)]
    code_region(game, "Back_12_reg_2", "Back_12", "A_Pil",
                ["S_KnopkaPush_%02d", "S_Knopka_%02d", "S_SelKnopka_%02d", "S_KnopkaWrong_%02d", "TM_Knopka%d"], six, 30,
                ["a_run_minigame_b12_reg2"], "a_win_game_b12r2",
                ["test_zapiska_mg_b12", "test_dont_win_game_b12r2"], [],
                ["12_Utaplivaem_knopku", "12_Knopki_vozvraschayutsya"], (-160, -160, 160, -80),
                # The scene draws its buttons only while the puzzle runs: once won, all six stand pressed in.
                won=[visible("S_KnopkaPush_%02d" % (k + 1), 1) for k in range(6)])
    wall = [(-180 + 120 * (k % 4), 60 - 120 * (k // 4)) for k in range(8)]
    code_region(game, "Back_24_reg_1", "Back_24", "A_pil_effect_12",
                ["S_KirpichPush_%02d", "S_Kirpich_%02d", "T_Kirpich_%02d"], wall, 50,
                ["a_run_minigame_b24r1"], "a_win_game_b24r1",
                ["test_zapiska_mg_b24r1", "test_dont_win_game_b24r1"], [],
                ["24_Nazhimaem_na_kirpich", "24_Kirpichi_vozvraschayutsya"], (-90, -197, 90, -117))
    # A wrong code runs the scene's text action: "Wrong order" shows over the buttons while they spring back.
    wrong = [visible("S_Code_wrong", 1), visible("S_Code_wrong", 0).replace("/>", ' time="1.2"/>')]
    code_region(game, "Back_9_reg_1", "Back_9", "S_Reg1",
                ["S_PushKnopka_%02d", "S_Knopka_%02d", "T_Knopka_%02d"], six, 30,
                ["a_run_minigame_b9_reg1", "a_run_minigame_scale_b9_reg1"], "a_win_game_b9r1",
                ["test_pudru_visipali_b9", "test_dont_win_game_b9r1"],
                [("a_dont_now_text1_b9r1", wrong), ("a_dont_now_text2_b9r1", wrong)],
                ["09_Nazhimaem_knopku", "09_Knopki_vozvratilis"], (-110, -160, 110, -80),
                anchor_rect=(-250, -48, 250, 48), signs=[("S_Code_wrong", (-110, 60, 110, 100), "centred")])


# ---- back 27: the sliding slats ----

# Each slat's home lies on the grid -202 + 33 k, and its start (8 steps left, 3 and 6 right) too.
SLAT_HOMES_27 = [95, -70, -37]


SLAT_RANGE_27 = (-202, 194)  # the slats' centres slide between these


def slats(game):
    points = [(x, 100 - 100 * i) for i, x in enumerate(SLAT_HOMES_27)]
    sprites, zones, grooves, homes = [], [], [], []
    for i, (x, z) in enumerate(points):
        sprites.append(("S_Plastina_%02d" % (i + 1), (x - 75, z - 12, x + 75, z + 12), "centred"))
        zones.append(("T_Plastina_%02d" % (i + 1), (x - 75, z - 12, x + 75, z + 12), 0, 0.0, "centred"))
        # Each slat's groove as long as it slides, and in it the slat's home, a little larger than the slat.
        grooves.append(("S_PlastinaPaz_%02d" % (i + 1), (SLAT_RANGE_27[0] - 80, z - 16, SLAT_RANGE_27[1] + 80, z + 16),
                        "centred"))
        homes.append(("S_PlastinaDom_%02d" % (i + 1), (x - 79, z - 15, x + 79, z + 15), "centred"))
    sprites = [FON, ("Model_Name", (-20, -300, 20, -280), "centred"), mark("S_Slats_done")] + sprites
    records = [("fon", None), ("Model_Name", None)] + [(g[0], None) for g in grooves + homes]
    records += [(s[0], z[0]) for s, z in zip(sprites[3:], zones)] + [("S_Slats_done", None)]
    back(game, "Back_27_MG14", sprites + grooves + homes, zones, records)
    script(game, "Back_27_MG14", ["a_starto_27_mg_14"], "a_Back_27_MG14_complete", "S_Slats_done",
           sounds=["27_Beremsya_za_reiku", "27_Otpuskaem_reiku"])


# ---- back 32: the levers and jets ----

def levers(game):
    sprites, zones, records, extra = [FON, ("Model_Name", (-20, -300, 20, -280), "centred"), mark("S_Jets_done")], [], [], []
    for i in range(14):
        n = i + 1
        x, z = -330 + 110 * (i % 7), 40 - 220 * (i // 7)
        # The lever up (position 1) or pulled down (5), both over the whole slot; each position's zone on its
        # knob, where the lever is taken.
        for pos, dz in (("P1", 32), ("P5", -32)):
            sprites.append(("S_Klyuch%d%s" % (n, pos), (x - 26, z - 60, x + 26, z + 60), "centred"))
            zones.append(("TM_Klyuch%d%s" % (n, pos), square(x, z + dz, 22), 0, 0.0, "centred"))
            records.append(("S_Klyuch%d%s" % (n, pos), "TM_Klyuch%d%s" % (n, pos)))
        # Listed open before close, as a replay of every action in order leaves the tap at position 1.
        extra.append(("a_kranik%d_open" % n, [visible("S_Klyuch%dP1" % n, 0), visible("S_Klyuch%dP5" % n, 1)]))
        extra.append(("a_kranik%d_close" % n, [visible("S_Klyuch%dP1" % n, 1), visible("S_Klyuch%dP5" % n, 0)]))
    for k in range(1, 10):
        x = -360 + 90 * (k - 1)
        # Each jet rises from its nozzle, which stays when the jet is shut.
        sprites += [("S_Sopla_%02d" % k, (x - 16, 128, x + 16, 152), "centred"),
                    ("S_Strua_%02d" % k, (x - 14, 150, x + 14, 270), "centred"),
                    ("A_dim_effect_%02d" % k, square(x, 270, 10), "centred")]
        records += [("S_Sopla_%02d" % k, None), ("S_Strua_%02d" % k, None), ("A_dim_effect_%02d" % k, None)]
        extra.append(("a_strua%d_close" % k, [visible("S_Strua_%02d" % k, 0)]))
        extra.append(("a_strua%d_open" % k, [visible("S_Strua_%02d" % k, 1)]))
    records = [("fon", None), ("Model_Name", None)] + records + [("S_Jets_done", None)]
    back(game, "Back_32_MG21", sprites, zones, records)
    # The taps start at position 1 and every jet runs; the dim effects wait for the start.
    hidden = ["S_Klyuch%dP5" % (i + 1) for i in range(14)] + ["A_dim_effect_%02d" % k for k in range(1, 10)]
    script(game, "Back_32_MG21", ["a_start_mgplay_b3221"],
           "a_mg32_21_win", "S_Jets_done", hidden=hidden, extra=extra, sounds=["32_Povorachivaem_rychag"])


# ---- back 29: the water tanks ----

TANKS_29 = [30, 20, 40, 20, 30]  # capacities
START_29 = [22, 2, 22, 7, 17]
TARGET_29 = [15, 10, 20, 10, 15]  # the scene's win: every tank at its target level
BOTTOM_29 = -180  # the tanks stand above the game panel, their taps under them


def pivoted_models(path, entries, colours=None):
    """Models whose node stands on a pivot of its own (the water grows up from the tank's bottom):
    (name, rect, pivot); the others as the back writer places them; `colours` by name."""
    g = assets.Gltf()
    for i, entry in enumerate(entries):
        name, (x0, z0, x1, z1) = entry[:2]
        px, pz = entry[2] if len(entry) > 2 and isinstance(entry[2], tuple) else \
            (((x0 + x1) / 2, (z0 + z1) / 2) if len(entry) > 2 else (0, 0))
        pos, uvs, idx = assets.quad(x0 - px, z0 - pz, x1 - px, z1 - pz, y=float(i))
        colour = (colours or {}).get(name, (1, 1, 1, 1))
        g.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx, "color": colour}],
                        translation=(px, 0, pz))
    g.write(path)


def pivoted_zones(path, entries):
    """Click zones (name, rect, pivot): a zone's position is its pivot (its rectangle's centre when None), its
    shape where the rectangle has it."""
    g = assets.Gltf()
    for name, (x0, z0, x1, z1), pivot in entries:
        px, pz = pivot or ((x0 + x1) / 2, (z0 + z1) / 2)
        pos, _, idx = assets.quad(x0 - px, z0 - pz, x1 - px, z1 - pz)
        g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(px, 0, pz))
    g.write(path)


def ring_zones(path, rings, segments=64):
    """Click zones shaped as the rings they take: (name, centre, outer radius, inner radius), each a band of
    quads round the centre, so that nested rings each take only their own band all the way round."""
    g = assets.Gltf()
    for name, (cx, cz), outer, inner in rings:
        pos, idx = [], []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            pos += [(outer * math.cos(a), 0.0, outer * math.sin(a)), (inner * math.cos(a), 0.0, inner * math.sin(a))]
        for i in range(segments):
            o0, i0, o1, i1 = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
            idx += [o0, o1, i1, o0, i1, i0]
        g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(cx, 0, cz))
    g.write(path)


def tap_29(i):
    """Where tank i's tap stands: over the tank's top, pouring into it."""
    return -320 + 160 * i, BOTTOM_29 + 10 * TANKS_29[i] + 40


def tanks(game):
    sprites, zones, records, glass, goals = [FON, ("A_final_effect", (-20, 300, 20, 320), "centred"),
                                             mark("S_Tanks_done")], [], [], [], []
    taps, extra = [], []
    for i, (capacity, start) in enumerate(zip(TANKS_29, START_29)):
        x = -320 + 160 * i
        sprites += [("S_Voda_%02d" % (i + 1), (x - 40, BOTTOM_29, x + 40, BOTTOM_29 + 10 * capacity), (x, BOTTOM_29)),
                    ("S_Uroven_%02d" % (i + 1), (x - 48, BOTTOM_29 + 10 * start - 2, x + 48, BOTTOM_29 + 10 * start + 2),
                     "centred")]
        tx, tz = tap_29(i)
        zones.append(("TM_B29MG18Kran%d" % (i + 1), square(tx, tz, 24), 0, 0.0, "centred"))
        # The tank's glass as high as it holds, drawn by the back under the water, and its tap on the zone.
        glass.append(("S_Bak_%02d" % (i + 1), (x - 44, BOTTOM_29 - 4, x + 44, BOTTOM_29 + 10 * capacity + 4), "centred"))
        glass.append(("S_Kran_%02d" % (i + 1), square(tx, tz, 32), "centred"))
        records += [(glass[-1][0], zones[-1][0])]
        # While a tap pours (the scene's second of filling), it shows open and its stream runs down into the
        # tank, under the water.
        taps += [("S_KranOtkryt_%02d" % (i + 1), square(tx, tz, 32), "centred"),
                 ("S_Struya_%02d" % (i + 1), (x - 9, BOTTOM_29, x + 9, tz - 18), "centred")]
        extra.append(("a_Kran%d_mg29" % (i + 1), [visible(t[0], 1) for t in taps[-2:]] +
                      [visible(t[0], 0).replace("/>", ' time="1"/>') for t in taps[-2:]]))
        # The level to reach: a gold mark across the glass, which the moving water mark must meet.
        level = BOTTOM_29 + 10 * TARGET_29[i]
        goals.append(("S_B29Goal_%02d" % (i + 1), (x - 56, level - 3, x + 56, level + 3), "centred"))
    button = square(400, 200, 30)
    sprites += [("S_PushKnopka", button, "centred"), ("S_Knopka", button, "centred"), ("S_SelKnopka", button, "centred")]
    zones.append(("TM_B29MG18Knopka", button, 0, 0.0, "centred"))
    records = [("fon", None)] + [(g[0], None) for g in glass if g[0].startswith("S_Bak_")] + [(g[0], None) for g in goals] + records
    records += [(t[0], None) for t in taps] + [(None, "TM_B29MG18Knopka")]
    records += [(s[0], None) for s in sprites[3:]] + [("A_final_effect", None), ("S_Tanks_done", None)]
    back(game, "Back_29_MG18", sprites + glass + taps + goals, zones, records)
    pivoted_models(os.path.join(game, "Data", "Level", "Back_29_MG18.qivm"), sprites + glass + taps + goals)
    script(game, "Back_29_MG18", ["a_start_mg29"], "a_mg29_win", "S_Tanks_done",
           hidden=[s[0] for s in sprites[3:]] + [t[0] for t in taps], extra=extra,
           sounds=["29_Klikaem_po_kraniku", "29_Nazhimaem_na_knopku_sbrosa"])


# ---- back 16: the two dials and the spear ----

DIALS_16 = {"L": (-330, -150), "R": (330, -150)}  # the dials' centres
DIAL_WIN_16 = (4, 7)  # the places of the left and right hands that lower the spears (counts 3 and 6)
SPEAR_HOME_16 = 20  # where the spears stand, their lower ends just over the sill; lowered to -250 they are under it


def spear(game):
    # Ten spears side by side; a wrong turn makes them jump, the right one lowers them into the sill in front.
    pieces = []
    for i in range(10):
        x = -216 + 48 * i
        pieces.append(("S_PolKopja%d_%02d" % (i // 5 + 1, i % 5 + 1), (x - 17, SPEAR_HOME_16 - 100, x + 17, SPEAR_HOME_16 + 100),
                       "centred"))
    sill = ("S_B16Porog", (-250, -300, 250, SPEAR_HOME_16 - 102), "centred")
    # Each dial's face under its eight hands, one shown at a time.
    dials, arrows = [], []
    for side, (cx, cz) in DIALS_16.items():
        dials.append(("S_B16Dial%s" % side, square(cx, cz, 72), "centred"))
        arrows += [("S_Strelka%s_%02d" % (side, n + 1), square(cx, cz, 72), "centred") for n in range(8)]
    card = ("S_B16Goal", (265, 20, 445, 200), "centred")
    zones = [("TM_B16LClick", square(DIALS_16["L"][0], DIALS_16["L"][1], 70), 0, 0.0, "centred"),
             ("TM_B16RClick", square(DIALS_16["R"][0], DIALS_16["R"][1], 70), 0, 0.0, "centred")]
    sprites = [FON, mark("S_Spear_done")] + pieces + [sill, card] + dials + arrows
    records = [("fon", None), (None, "TM_B16LClick"), (None, "TM_B16RClick")] + [(p[0], None) for p in pieces]
    records += [(o[0], None) for o in [sill, card] + dials + arrows] + [("S_Spear_done", None)]
    back(game, "Back_16", sprites, zones, records)
    script(game, "Back_16", ["a_activate_rotate_b16"], "a_Back_16_complete", "S_Spear_done",
           hidden=[a[0] for a in arrows if not a[0].endswith("_01")], shown=["S_StrelkaL_01", "S_StrelkaR_01"],
           items=["B16KrutilkiActive", "B16KrutilkiCanWin"], sounds=["16_Povorachivaem_strelku"])


# ---- back 27: the bone swap ----

def bones(game):
    homes = [(-280 + 140 * (k % 5), 120 - 200 * (k // 5)) for k in range(10)]
    sprites, zones, places = [], [], []
    for k, (x, z) in enumerate(homes):
        sprites += [("S_Kost_%02d" % (k + 1), (x - 50, z - 20, x + 50, z + 20), "centred"),
                    ("S_SelKost_%02d" % (k + 1), (x - 54, z - 24, x + 54, z + 24), "centred")]
        zones.append(("T_Kost_%02d" % (k + 1), (x - 50, z - 20, x + 50, z + 20), 0, 0.0, "centred"))
        # Bone k's home: a hollow under where it lies, its number on a plate below it.
        places.append(("S_KostDom_%02d" % (k + 1), (x - 56, z - 52, x + 56, z + 24), "centred"))
    sprites = [FON, ("S_Kusok_01", (-330, -260, 330, -240), "centred"), mark("S_Bones_done")] + sprites
    records = [("fon", None)] + [(p[0], None) for p in places] + [(None, z[0]) for z in zones]
    records += [(s[0], None) for s in sprites[3:]] + [("S_Kusok_01", None), ("S_Bones_done", None)]
    back(game, "Back_27_MG17", sprites + places, zones, records)
    script(game, "Back_27_MG17", ["a_start_render_ex_b27mg17"], "a_Back_27_MG17_complete",
           "S_Bones_done", hidden=[s[0] for s in sprites[3:]], items=["B27MG17IsActiveNow"],
           sounds=["27_Vydelyaem_pervuyu_kost", "27_Vydelyaem_vtoruyu_kost", "27_Fiksatciya"])


# ---- back 30: the colour mosaic ----

WORDS_30 = ["Red", "Orange", "Yellow", "Blue", "Violet"]
# The snake's parts: sprite prefix, zone prefix, cells; its required colour is the mosaic's business.
PARTS_30 = [("S_Ogon_1_", "T_Ogon_1_", 11), ("S_Ogon_2_", "T_Ogon_2_", 8), ("S_Telo_1_", "T_Telo_1_", 17),
            ("S_Telo_2_", "T_Telo_2_", 18), ("S_Puzo_1_", "T_Puzo_1_", 3)]
# The picture the cells make, row by row from the top: a snake facing left and breathing fire. Each letter is
# a cell of a part (V and B its two flames, R and Y its two body parts, O its belly), in the order of
# PARTS_30; a part's cells are numbered in reading order. The snake's eye (*) is no cell.
SNAKE_30 = ["..V..............",
            ".V..V............",
            "VVBB.Y*Y.........",
            ".VBBBYYYY........",
            "VVBBBOOYYY.......",
            ".V..V.OYYYY......",
            "..V.....YYYYYRRR.",
            ".........RRRRRRR.",
            "..........RRRRRRR"]
SNAKE_LETTERS_30 = "VBRYO"  # by part, as PARTS_30
SNAKE_COLOURS_9 = [(200, 45, 40), (45, 90, 205), (230, 190, 40), (130, 60, 180)]  # the four snakes, by number
SNAKE_COLOURS_30 = [(130, 60, 180), (45, 90, 205), (200, 45, 40), (230, 190, 40), (235, 125, 30)]  # the colours due
HELD_OFFSET_30 = (50, -50)  # where the scene keeps a held piece from the cursor's point
CELL_30 = 48  # cell pitch; the cells are squares of 44
SNAKE_ORIGIN_30 = (-384, 280)  # the top left cell's centre


def snake_cells():
    """Per part the centres of its cells, in their numbering."""
    cells = [[] for _ in PARTS_30]
    for r, row in enumerate(SNAKE_30):
        for c, letter in enumerate(row):
            if letter in SNAKE_LETTERS_30:
                cells[SNAKE_LETTERS_30.index(letter)].append((SNAKE_ORIGIN_30[0] + CELL_30 * c,
                                                              SNAKE_ORIGIN_30[1] - CELL_30 * r))
    assert [len(c) for c in cells] == [p[2] for p in PARTS_30], "the snake's picture must hold every cell"
    return cells


def snake_outline_rect():
    x0, z1 = SNAKE_ORIGIN_30[0] - CELL_30 / 2, SNAKE_ORIGIN_30[1] + CELL_30 / 2
    return (x0, z1 - CELL_30 * len(SNAKE_30), x0 + CELL_30 * len(SNAKE_30[0]), z1)


def mosaic(game):
    cells, zones = [], []
    for (sprite, zone, count), centres in zip(PARTS_30, snake_cells()):
        for k, (x, z) in enumerate(centres):
            for word in WORDS_30:
                name = "%s%02d" % (sprite, k + 1) if sprite == "S_Puzo_1_" and word == "Red" else \
                    "%s%s_%02d" % (sprite, word, k + 1)
                cells.append((name, square(x, z, 22), "centred"))
            zones.append(("%s%02d" % (zone, k + 1), square(x, z, 22), 0, 0.0, "centred"))
    piles, held, effects = [], [], []
    for c, word in enumerate(WORDS_30):
        x = -300 + 150 * c
        piles += [("S_Kucha_%s_%02d" % (word, n), square(x, -250 + 10 * (4 - n), 30), "centred") for n in (4, 3, 2, 1)]
        zones.append(("T_%s_OnCursor" % word, square(x, -235, 40), 0, 0.0, "centred"))
        # The scene keeps a held piece at the cursor's point plus HELD_OFFSET_30: its picture lies that much
        # back from its position, so that it is drawn on the point where it is laid.
        # It is a ring of the colour a little larger than a cell, open in the middle over the cell it paints.
        held.append(("S_%s_OnCursor" % word, square(x, -235, 30), (x + HELD_OFFSET_30[0], -235 + HELD_OFFSET_30[1])))
        effects.append(("A_EffectZmiy%s" % word, square(-420 + 40 * c, 330, 6), "centred"))
    button = square(400, -250, 35)
    buttons = [(n, button, "centred") for n in ("S_B30MG20ButtonDown", "S_B30MG20ButtonDisable", "S_B30MG20ButtonSel")]
    zones.append(("TM_B30MG20ButtonRestart", button, 0, 0.0, "centred"))
    own = cells + piles + held + buttons
    # The snake's outline lies under the cells: every empty cell shows as a socket rimmed in the colour due.
    outline = ("S_Zmeya_Kontur", snake_outline_rect(), "centred")
    sprites = [FON, outline, ("S_PodlojkaB", (-420, -300, 420, -290), "centred"), mark("S_Mosaic_done")] + \
        effects + own
    records = [("fon", None), (outline[0], None)] + [(None, z[0]) for z in zones] + [(e[0], None) for e in effects]
    records += [(o[0], None) for o in own] + [("S_PodlojkaB", None), ("S_Mosaic_done", None)]
    back(game, "Back_30_MG20", sprites, zones, records)
    level = os.path.join(game, "Data", "Level")
    pivoted_models(os.path.join(level, "Back_30_MG20.qivm"), sprites)
    # A piece sent back flies from the held piece's position to its pile zone's: each pile zone stands as far
    # from its pile as a held piece from its picture, so the flight ends on the pile.
    def pile(r):
        return (r[0] + r[2]) / 2 + HELD_OFFSET_30[0], (r[1] + r[3]) / 2 + HELD_OFFSET_30[1]
    pivoted_zones(os.path.join(level, "Back_30_MG20.qivt"),
                  [(n, r, pile(r) if n.endswith("_OnCursor") else None) for n, r, *_ in zones])
    script(game, "Back_30_MG20", ["a_hide_all_b30mg20"], "a_Back_30_MG20_complete", "S_Mosaic_done",
           hidden=[o[0] for o in own], items=["B30MGActiveNow"],
           sounds=["30_Berem_mozaiku", "30_Vstavlyaem_mozaiku", "12_Utaplivaem_knopku", "12_Knopki_vozvraschayutsya"])


# ---- back 22: the five rings ----

RING_HALVES_22 = [300, 240, 180, 120, 60]  # ring 01 outermost
CENTRE_22 = (2, 70)
RING_SOCKET_22, RING_PIP_22 = 20, 12  # the radii of a home socket and of the pip it takes


def ring_mids_22():
    """The middle radius of each ring's band, outermost first: where its pip and its socket lie."""
    ends = RING_HALVES_22 + [0]
    return [(ends[k] + ends[k + 1]) / 2 for k in range(len(RING_HALVES_22))]


def five_rings(game):
    rings = [("A_B22MG11Krug_%02d" % (k + 1), square(CENTRE_22[0], CENTRE_22[1], h), "centred")
             for k, h in enumerate(RING_HALVES_22)]
    frames = [("TM_B22MG11_%02d" % (k + 1), CENTRE_22, h, RING_HALVES_22[k + 1] if k + 1 < 5 else 0)
              for k, h in enumerate(RING_HALVES_22)]  # each ring's band: its outer and inner radius
    zones = [(name, square(c[0], c[1], outer), 0, 0.0, "centred") for name, c, outer, _ in frames]
    # Over the rings, a column of sockets straight up from the centre: each ring's pip sits in its socket when
    # the ring stands at home, its orientation in the scene file.
    home = ("S_B22MG11Home", (CENTRE_22[0] - 24, CENTRE_22[1], CENTRE_22[0] + 24, CENTRE_22[1] + RING_HALVES_22[0]),
            "centred")
    # A locked ring's socket is filled with a padlock (the scene draws it while the ring is locked).
    locks = [("S_B22MG11Zamok_%02d" % (k + 1), square(CENTRE_22[0], round(CENTRE_22[1] + mid), RING_SOCKET_22),
              "centred") for k, mid in enumerate(ring_mids_22())]
    sprites = [FON, ("S_Ten", square(CENTRE_22[0] + 8, CENTRE_22[1] - 8, 20), "centred"), ("S_Rings_done", (-440, 300, -320, 330), "centred")]
    sprites += rings + [home] + locks
    records = [("fon", None)] + [(r[0], z[0]) for r, z in zip(rings, zones)] + [("S_Ten", None), (home[0], None)]
    records += [(l[0], None) for l in locks] + [("S_Rings_done", None)]
    back(game, "Back_22MG11", sprites, zones, records)
    shades = {r[0]: (0.35 + 0.13 * k, 0.3 + 0.1 * k, 0.25, 1) for k, r in enumerate(rings)}
    pivoted_models(os.path.join(game, "Data", "Level", "Back_22MG11.qivm"), sprites, shades)
    ring_zones(os.path.join(game, "Data", "Level", "Back_22MG11.qivt"), frames)
    # Rings 02 to 05, the shadow and the locked rings' padlocks are drawn with ring 01 while the puzzle runs,
    # by the base once it is done (every ring locked then).
    own = [r[0] for r in rings[1:]] + ["S_Ten"] + [l[0] for l in locks]
    script(game, "Back_22MG11", ["a_start_minigame_b22mg11"], "a_Back_22MG11_complete", "S_Rings_done", hidden=own,
           sounds=["22_Berem_lyuboi_iz_diskov", "22_Otpuskaem_lyuboi_iz_diskov", "22_Disk_zafiksirovalsya"])
    # The completion hands the rings back to the base's drawing.
    path = os.path.join(game, "DataLoc", "Episodes", "Concrete_Back_22MG11.xml")
    text = open(path, encoding="utf-8").read()
    text = text.replace('<Play Type="Sound" par1="Back_22MG11_win"',
                        "".join(visible(o, 1) + "\n        " for o in own) + '<Play Type="Sound" par1="Back_22MG11_win"')
    write(path, text)


# ---- back 3: the snake ring ----

CENTRE_3 = (16, 88)
RING_3 = 150
# The curved snake's curve about the centre at its angle 0, from place 9 (straight down) to place 5: a
# quadratic curve through this control point, bending out towards place 7, clear of the centre.
CURVE_CTRL_3 = (100.0, -60.0)
# The card beside the ring: the rules as the scene keeps them.
RULES_3 = ("How the snakes move",
           ["Drag a snake round to turn it.",
            "It stops only where none of its ends lies on an end of the other snake: it skips those stops.",
            "Click a chip under a snake's end: the snake carries its two end chips, which change places.",
            "Bring each chip to the plate of its number."])


def curve_3():
    """The curved snake's curve in its model's own frame (a quarter turn back from the scene's at angle 0):
    its three points."""
    p9 = (0.0, -RING_3)
    p5 = (RING_3 * math.cos(math.pi / 6), RING_3 * math.sin(math.pi / 6))
    return [(z, -x) for x, z in (p9, CURVE_CTRL_3, p5)]


def place_3(p):
    """Place p of the ring: numbered clockwise from the left, place 3 at the top."""
    a = math.pi - p * math.pi / 6
    return (CENTRE_3[0] + RING_3 * math.cos(a), CENTRE_3[1] + RING_3 * math.sin(a))


def snake_ring(game):
    cx, cz = CENTRE_3
    chips, places = [], []
    for i in range(12):
        x, z = (round(v, 2) for v in place_3(i))
        chips.append(("S_fishka_%02d" % (i + 1), square(x, z, 20), "centred"))
        places += [("S_tenFishki_%02d" % (i + 1), square(x + 4, z - 4, 22), "centred"),
                   ("S_stenkaFishki_%02d" % (i + 1), square(x, z, 24), "centred")]
    # Outside the ring, each place's number: the chip that belongs there.
    numbers = []
    for i in range(12):
        a = math.pi - i * math.pi / 6
        x, z = cx + (RING_3 + 48) * math.cos(a), cz + (RING_3 + 48) * math.sin(a)
        numbers.append(("S_NomerMesta_%02d" % (i + 1), square(round(x, 2), round(z, 2), 16), "centred"))
    # Drawn as the scene file has them, each snake lies at its base angle less a quarter turn: the straight
    # one along x through the centre, the curved one along its curve (its picture over the curve's box); each
    # body reaches under the chips of its two end places, the chips it swaps. The straight one is taken
    # between its end chips, the curved one by the middle of its body.
    straight_body = (-RING_3 - 12, -10, RING_3 + 12, 10)
    straight = (-115, -10, 115, 10)
    xs, zs = zip(*[concrete2_art.bezier(*curve_3(), t / 20) for t in range(21)])
    curved = (min(xs) - 20, min(zs) - 20, max(xs) + 20, max(zs) + 20)
    mx, mz = concrete2_art.bezier(*curve_3(), 0.5)
    handle = (mx - 45, mz - 20, mx + 45, mz + 20)
    bodies = []
    for n, rect in (("01", straight_body), ("02", curved)):
        for prefix in ("A_podlojka_", "A_tenZmeya_", "A_zmeya_"):
            x0, z0, x1, z1 = rect
            bodies.append((prefix + n, (cx + x0, cz + z0, cx + x1, cz + z1), (cx, cz)))
    # Beside the ring, a card says how the snakes move.
    rules = ("S_B3Rules", (-425, -40, -215, 250), "centred")
    sprites = [FON, ("WS_Back", (-200, -280, 200, -270), "centred"), mark("S_Snakes_done")] + places + numbers + \
        bodies + chips + [rules]
    zones = [("TM_MG3fishka%02d" % (i + 1), c[1], 0, 0.0, "centred") for i, c in enumerate(chips)]
    records = [("fon", None), (rules[0], None)] + [(p[0], None) for p in places + numbers] + [(b[0], None) for b in bodies]
    records += [(c[0], z[0]) for c, z in zip(chips, zones)]
    records += [(None, "TM_MG3zmeya1"), (None, "TM_MG3zmeya2"), ("WS_Back", None), ("S_Snakes_done", None)]
    back(game, "Back_3_MG3", sprites, zones + [("TM_MG3zmeya1", square(cx, cz, 10), 0, 0.0, "centred"),
                                               ("TM_MG3zmeya2", square(cx, cz, 10), 0, 0.0, "centred")], records)
    level = os.path.join(game, "Data", "Level")
    pivoted_models(os.path.join(level, "Back_3_MG3.qivm"), sprites,
                   {"A_zmeya_01": (0.3, 0.6, 0.3, 1), "A_zmeya_02": (0.6, 0.5, 0.2, 1)})
    # The zones file: the chips' squares and the snakes' bodies about the centre.
    g = assets.Gltf()
    for name, (x0, z0, x1, z1), *_ in zones:
        mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
        pos, _, idx = assets.quad(x0 - mx, z0 - mz, x1 - mx, z1 - mz)
        g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(mx, 0, mz))
    for name, rect in (("TM_MG3zmeya1", straight), ("TM_MG3zmeya2", handle)):
        pos, _, idx = assets.quad(*rect)
        g.add_mesh_node(name, [{"positions": pos, "indices": idx}], translation=(cx, 0, cz))
    g.write(os.path.join(level, "Back_3_MG3.qivt"))
    # The splines about the centre at the snakes' angle 0: the straight one from place 9 up to place 3, the
    # curved one from place 9 round to place 5.
    models = os.path.join(game, "Data", "Models")
    os.makedirs(models, exist_ok=True)
    straight_points = [(0.0, 0.0, -RING_3 + 2 * RING_3 * t / 8) for t in range(9)]
    curved_points = [(-z, 0.0, x) for x, z in (concrete2_art.bezier(*curve_3(), i / 8) for i in range(9))]
    for file, node, points in (("Back_3_MG3_zmeyaRovnaya.QIVP", "P_zmeyaRovnaya", straight_points),
                               ("Back_3_MG3_zmeyaKrivaya.QIVP", "P_zmeyaKrivaya", curved_points)):
        g = assets.Gltf()
        g.add_points_node(node, points)
        g.write(os.path.join(models, file))
    script(game, "Back_3_MG3", ["a_start_mg_b3mg"], "a_Back_3_MG3_complete", "S_Snakes_done",
           sounds=["03_Beremsya_za_zmeyu", "03_Otpuskaem_zmeyu", "03_Klikaem_po_fishke", "03_Klikaem_po_fishke2"])


# ---- back 9: the four snakes ----

CORNERS_9 = [(-127, 207), (131, 207), (-127, -50), (131, -50)]
# Each button between the two corners it exchanges: 1 and 3, 2 and 3, 0 and 2, 0 and 1.
BUTTONS_9 = [(131, 78), (2, -50), (-127, 78), (2, 207)]


def four_snakes(game):
    chips, zones = [], []
    for k, (cx, cz) in enumerate(CORNERS_9):
        for j in range(9):
            x, z = cx + 70 * (j % 3 - 1), cz + 70 * (1 - j // 3)
            # Each chip shows its ninth of its snake's picture: row j // 3 from the top, column j % 3.
            r, c = j // 3, j % 3
            chips.append(("S_Zmey%d_0%d" % (k + 1, j + 1), square(x, z, 30), "centred",
                          (c / 3, r / 3, (c + 1) / 3, (r + 1) / 3)))
            zones.append(("T_Zmey%d_0%d" % (k + 1, j + 1), square(x, z, 30), 0, 0.0, "centred"))
    buttons, glows = [], []
    for b, (x, z) in enumerate(BUTTONS_9):
        buttons.append(("B_%d_def" % (b + 1), square(x, z, 18), "centred"))
        glows.append(("B_%d_sel" % (b + 1), square(x, z, 22), "centred"))
        zones.append(("B_%d_T" % (b + 1), square(x, z, 18), 0, 0.0, "centred"))
    # Each corner framed in the colour of the snake that belongs there (the snake whose chips the file puts there).
    corners = [("S_Ugol_%d" % (k + 1), square(cx, cz, 112), "centred") for k, (cx, cz) in enumerate(CORNERS_9)]
    # The scene draws nothing of the puzzle once it is solved: each snake whole in its corner takes its place.
    whole = [("S_ZmeyaCelaya_%d" % (k + 1), square(cx, cz, 100), "centred") for k, (cx, cz) in enumerate(CORNERS_9)]
    sprites = [FON, ("S_Snakes9_done", (-440, 300, -320, 330), "centred")] + buttons + glows + chips + corners + whole
    records = [("fon", None)] + [(c[0], None) for c in corners + whole] + [(b[0], None) for b in buttons]
    records += [(None, z[0]) for z in zones]
    records += [(c[0], None) for c in chips] + [(g[0], None) for g in glows] + [("S_Snakes9_done", None)]
    back(game, "Back_9_MG", sprites, zones, records)
    # The chips and the glows are drawn in the entry of the last glow, "B_4_sel".
    script(game, "Back_9_MG", ["b9_mg_start"], "B9_MG_final_effect", "S_Snakes9_done",
           hidden=[c[0] for c in chips] + [g[0] for g in glows[:3]] + [w[0] for w in whole], items=["B9_MG_is_active"],
           won=[visible(w[0], 1) for w in whole],
           sounds=["09_Vydelyaem_fishku", "09_Snimaetsya_vydelenie", "09_Fishki_zafiksirovalis",
                   "09_Fishki_menyayutsya", "09_Klikaem_po_knopke"])


def generate(game):
    SOUNDS.clear()
    clock_hands(game)
    ropes(game)
    code_regions(game)
    slats(game)
    levers(game)
    tanks(game)
    spear(game)
    bones(game)
    mosaic(game)
    five_rings(game)
    snake_ring(game)
    four_snakes(game)


def add_lists(game):
    """The scenes' sounds in the game's sound table; run after the modules that write the table."""
    sounds = os.path.join(game, "DataLoc", "Sounds")
    wav(os.path.join(sounds, "concrete2_move.wav"), 0.1, 520.0, volume=0.2)
    add_entries(os.path.join(sounds, "Sounds.xml"), "</Sounds>",
                ['<Sound Name="%s" File="concrete2_move.wav" Group="2" Loop="0" Volume="0.7"/>' % s
                 for s in sorted(SOUNDS)])


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    generate(os.path.join(os.path.dirname(os.path.dirname(here)), "Game"))
