"""The demo game's concrete scenes of the third set: segment rings, raking, symbols, parts and sockets, cube
blocks, disc swap, colour chip sorting and the floating items pool. Each back's models, zones, scene file and
episode script come from the shared routines of concrete_data; the scenes' sounds join the sound table
through SOUND_NAMES."""
import math
import os

import assets
from concrete_data import back, series, square
from writers import write

FON = ("fon", (-512, -384, 512, 384))
SOUND_NAMES = []


def done_mark(name):
    return ("S_%s_done" % name, (-60, 330, 60, 360), "centred")


def action_lines(scene, mark, actions, indent, hide=()):
    """The script actions of a scene: "a_back_start" (first visit and every later one) hides the mark and the
    records in `hide` (those the scene draws itself, so the base draws none of them before it does); every
    named action has no branches, so it reaches the scene's code; the completion (steps True) shows the mark
    and plays the scene's win sound."""
    pad = " " * indent
    lines = ['%s<Action Name="a_back_start">\n%s%s</Action>' % (pad, "".join(
        '%s  <Visible Type="Obj" par1="%s" par_i1="0"/>\n' % (pad, m) for m in [mark] + list(hide)), pad)]
    for action, steps in actions:
        if steps is True:
            steps = ('%s  <Visible Type="Obj" par1="%s" par_i1="1"/>\n%s  <Play Type="Sound" par1="%s_win" '
                     'par_i1="100"/>\n' % (pad, mark, pad, scene))
        lines.append('%s<Action Name="%s">\n%s%s</Action>' % (pad, action, steps or "", pad))
    return "\n".join(lines)


def episode(game, name, mark, actions, sounds=(), parent=None, hide=()):
    """The back's part of its episode file Concrete_<back>.xml, with its sounds for the table (the bonus hall
    adds every concrete scene's win sound); a close-up's part lives in its parent level's entry."""
    SOUND_NAMES.extend(sounds)
    if parent:
        body = ('  <Back Name="%s.xml" End="1" Beg="0">\n    <Region Name="%s.xml" End="1" Beg="0">\n      <Actions>\n'
                '%s\n      </Actions>\n    </Region>\n  </Back>\n' % (parent, name, action_lines(name, mark, actions, 8, hide)))
    else:
        body = ('  <Back Name="%s.xml" End="1" Beg="0">\n    <Actions>\n%s\n    </Actions>\n  </Back>\n'
                % (name, action_lines(name, mark, actions, 6, hide)))
    write(os.path.join(game, "DataLoc", "Episodes", "Concrete_%s.xml" % name),
          '<?xml version="1.0" encoding="utf-8"?>\n<Episode Name="Concrete">\n%s</Episode>\n' % body)


def zone(name, x, z, half):
    return (name, square(x, z, half), 0, 0.0, "centred")


# ---- back 38: colour chip sorting ----

CHIP_COLOURS_38 = ["Red", "Blue", "Violet", "Green"]
CELL_ZONES_38 = [7, 5, 3, 1, 8, 6, 4, 2, 11, 13, 15, 17, 10, 12, 14, 16, 9]
START_CELLS_38 = [9, 6, 14, 13, 3, 2, 1, 11, 15, 5, 7, 10]


def cross_board(hub, step, arms):
    """A hub with four arms of `arms` cells each (left, up, right, down), the cell next to the hub first."""
    (x, z), out = hub, []
    for dx, dz in [(-1, 0), (0, 1), (1, 0), (0, -1)]:
        out += [(x + dx * step * (k + 1), z + dz * step * (k + 1)) for k in range(arms)]
    return out + [hub]


def chip_sorting(game):
    name = "Back_38_MG22"
    cells = cross_board((0, 70), 68, 4)  # its lowest cell above the game panel, which covers the bottom
    zones = [zone("T_Pole_%02d" % CELL_ZONES_38[c], x, z, 34) for c, (x, z) in enumerate(cells)]
    # Each cell drawn on its zone (named by it): the hub, the gate of each arm and its three home cells in the
    # colour of the chips that belong there.
    places = [("S_Pole_%02d" % CELL_ZONES_38[c], square(x, z, 34), "centred") for c, (x, z) in enumerate(cells)]
    sprites, records = [FON, done_mark(name)] + places, [("fon", None)] + [(p[0], z[0]) for p, z in zip(places, zones)]
    for i, cell in enumerate(START_CELLS_38):
        chip = "Fis_%s_%02d" % (CHIP_COLOURS_38[i // 3], i % 3 + 1)
        x, z = cells[cell]
        sprites.append(("S_" + chip, square(x, z, 23), "centred"))  # smaller than its cell: the cell's colour shows round it
        zones.append(zone("T_" + chip, x, z, 30))
        records.append(("S_" + chip, "T_" + chip))
    records.append((done_mark(name)[0], None))
    back(game, name, sprites, zones, records)
    episode(game, name, done_mark(name)[0],
            [("a_skip", '        <Run Type="Action" par1="a_Back_38_MG22_skip2"/>\n'),
             ("a_Back_38_MG22_skip2", None), ("a_start_mg_b38mg22", None), ("a_Back_38_MG22_complete", True)],
            ["38_Klikaem_po_fishke_1", "38_Klikaem_po_fishke_0", "38_Fishka_peremeschaetsya"])


# ---- loose fields: the raking spot of back 38 and the floating pool of back 36 ----

def ring_points(corners, step):
    """A closed line through the corners, a point every `step` units along each side; each corner once and no
    point twice (the line closes from the last point back to the first)."""
    points = []
    for (x0, z0), (x1, z1) in zip(corners, corners[1:] + corners[:1]):
        count = max(1, int(round(max(abs(x1 - x0), abs(z1 - z0)) / step)))
        points += [(x0 + (x1 - x0) * k / count, 0.0, z0 + (z1 - z0) * k / count) for k in range(count)]
    assert len(set(points)) == len(points)
    return points


def point_file(game, file, name, points):
    g = assets.Gltf()
    g.add_points_node(name, points)
    path = os.path.join(game, "Data", "Models", file)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    g.write(path)


# The points of the spot that no item may cover (the scene's own), the first and the last; the key lies along
# them.
KEY_LINE_38 = ((58, 105), (250, 133))
KEY_RECT_38 = (20, 70, 272, 165)


def raking(game):
    name = "Back_38_MG"
    # The bottom edge runs left to right, so the bounce's normal points into the field.
    point_file(game, "Back_38_MG.QIVP", "P_Graniza", ring_points([(-480, -300), (480, -300), (480, 360),
                                                                   (-480, 360)], 20))
    spots = [(46 + 30 * (k % 8), 45 + 30 * (k // 8)) for k in range(48)]
    items, item_zones = series("S_Predmet%d", "T_Predmet%d", spots, 13)
    # Under the items lies what the spot hides: a key along the six points the scene tests.
    key = ("S_Klyuch", KEY_RECT_38, "centred")
    sprites = [FON, ("S_Spot", square(155, 120, 110), "centred"), key, done_mark(name)] + items
    records = [("fon", None), ("S_Spot", None), (key[0], None)] + [(i[0], z[0]) for i, z in zip(items, item_zones)]
    back(game, name, sprites, item_zones, records + [(done_mark(name)[0], None)])
    episode(game, name, done_mark(name)[0], [("a_skip", None), ("a_b38_can_not_find", None),
                                              ("a_b38_can_find", True)],
            ["38_Otodvigaem_kusochek_%d" % n for n in range(1, 6)])


# Chips peek out of the gaps between the pool's columns of items: (gap, row).
POOL_CHIPS_36 = [(0, 0), (1, 2), (2, 4), (3, 1), (4, 3), (5, 5), (6, 0), (7, 2), (8, 4), (9, 1), (0, 3), (5, 1)]


def pool(game):
    name = "Back_36_Hog"
    # The edge the pushed items bounce off: the water's own edge inside the pool's rim, just outside the field
    # where the scene tests no item (x -401 to 396, z -40 to 290), so that no item is pushed over the rim.
    point_file(game, "P_H36spline.QIVP", "P_H36spline", ring_points([(-402, -42), (398, -42), (398, 292),
                                                                      (-402, 292)], 10))
    spots = [(-350 + 70 * (k % 11), 250 - 50 * (k // 11)) for k in range(62)]
    items, item_zones = series("S_Predmet_%02d", "T_Predmet_%02d", spots, 30)
    chips, chip_zones = series("S_Fishka_%02d", "T_Fishka_%02d",
                               [(-315 + 70 * gap, 250 - 50 * row) for gap, row in POOL_CHIPS_36], 12)
    water = zone("T_PuziriGranica", -2, 125, 395)
    # The pool round the field the items bounce in, and the dish beside it that the clicked chips fly to.
    pool_sprite = ("S_Bassein", (-418, -58, 414, 308), "centred")
    tray = ("S_Lotok", square(-460, 16, 36), "centred")
    sprites = [FON, pool_sprite, tray, ("A_PuhLetaet_01", square(0, -300, 4), "centred"), done_mark(name)] + chips + items
    records = [("fon", None), (pool_sprite[0], None), (tray[0], None), (None, water[0])]
    records += [(c[0], z[0]) for c, z in zip(chips, chip_zones)]
    records += [(i[0], z[0]) for i, z in zip(items, item_zones)] + [("A_PuhLetaet_01", None), (done_mark(name)[0], None)]
    back(game, name, sprites, [water] + chip_zones + item_zones, records)
    episode(game, name, done_mark(name)[0], [("a_skip", None), ("a_del_fihki_b36", None),
                                              ("a_Back_36Hog_complete", True)],
            ["36_Klikaem_po_fishke"] + ["36_Otodvigaem_kuchu_%d" % n for n in range(1, 6)])


# ---- back 47: two rings of twelve segments ----

# The clock face the two rings make when every segment is home: a ring's segment n stands (n - 1) twelfths of a
# turn round the centre (counter-clockwise from the right). A segment keeps its face upright wherever it goes:
# the outer ones are round tokens carrying the hours, the inner ones tokens in the colour wheel's colour of their
# place, the same colour as the outer one beside them.
RING_CENTRE_47 = (-16, 64)
RINGS_47 = {"Big": (234, 38, 30), "Small": (164, 30, 26)}  # radius, half of the token, half of its zone


def ring_place_47(radius, n):
    a = 2 * math.pi * (n - 1) / 12
    return (round(RING_CENTRE_47[0] + radius * math.cos(a), 3), round(RING_CENTRE_47[1] + radius * math.sin(a), 3))


def hour_47(n):
    """The hour an outer segment carries: the one its place shows on a clock face."""
    return (3 - (n - 1)) % 12 or 12


def segment_rings(game):
    name = "Back_47_MG"
    # The rings' ends on the line through the centre and the parking places beyond them: on the left the
    # outer end at x -250, the inner at -180, parking at -325 and -395; on the right 218, 148, 293 and 363.
    segments, zones = {}, {}
    for ring, (radius, half, zone_half) in RINGS_47.items():
        places = [ring_place_47(radius, n) for n in range(1, 13)]
        segments[ring], _ = series("S_Seg%s_%%02d" % ring, None, places, half)
        _, zones[ring] = series("S_Seg%s_%%02d" % ring, "T_Seg%s_%%02d" % ring, places, zone_half)
    big, small = segments["Big"], segments["Small"]
    # The parking places: two bays of a groove on each side of the face, level with the centre.
    parking = [("S_Stoyanka_%d" % (i + 1), (x - 40, 64 - 45, x + 40, 64 + 45), "centred")
               for i, x in enumerate([-395, -325, 293, 363])]
    cx, cz = RING_CENTRE_47
    face = ("S_Ciferblat", square(cx, cz, 280), "centred")  # the face the rings turn on
    centre = ("A_PuhLetaet_01", square(cx, cz, 120), "centred")
    sprites = [FON, face, centre, done_mark(name)] + parking + big + small
    records = [("fon", None), (face[0], None)] + [(p[0], None) for p in parking] + [("A_PuhLetaet_01", None)]
    records += [(s[0], z[0]) for s, z in zip(big + small, zones["Big"] + zones["Small"])] + [(done_mark(name)[0], None)]
    back(game, name, sprites, zones["Big"] + zones["Small"], records)
    episode(game, name, done_mark(name)[0], [("a_skip", None), ("a_Back_47_MG_complete", True)],
            ["47_Sdvigaem_1", "47_Sdvigaem_2", "47_Otpuskaem_disk"])


# ---- back 40's close-up: five symbol buttons ----

# The symbols on the five buttons, by button, and the code in button numbers, which the note shows in symbols.
SYMBOLS_40 = ["\u2600", "\u2602", "\u266A", "\u2693", "\u2740"]  # sun, umbrella, note, anchor, flower
CODE_40 = [1, 4, 5, 2, 3]


def symbol_region(game):
    name = "Back_40_reg_1"
    # The furniture is drawn over the buttons: a frame round the whole row, clear of every button. Its record
    # comes after theirs: the buttons' own records draw them plain, and the furniture's draws them again with
    # their lit rings and glows, then itself.
    sprites = [("fon", (-300, -200, 300, 200)), ("S_Mebel", (-285, -70, 285, 70), "centred"),
               ("S_R1_done", (-60, 150, 60, 180), "centred"), ("S_Zapiska", (-140, -165, 140, -95), "centred")]
    zones, records = [], [("fon", None), ("S_Zapiska", None)]
    for i in range(5):
        x = -200 + 100 * i
        sprites += [("S_But_%02d" % (i + 1), square(x, 0, 36), "centred"), ("S_Sel_%02d" % (i + 1), square(x, 0, 40),
                                                                             "centred")]
        zones.append(zone("T_Button_%02d" % (i + 1), x, 0, 36))
        records += [("S_Sel_%02d" % (i + 1), None), ("S_But_%02d" % (i + 1), "T_Button_%02d" % (i + 1))]
    back(game, name, sprites, zones, records + [("S_Mebel", None), ("S_R1_done", None)], folder="Regions")
    episode(game, name, "S_R1_done",
                   [("a_skip", None), ("B40_R1_start_MG", None), ("close_region", None), ("B40_R1_put_hint", None),
                    ("B40_R1_reset_on_back_select", None), ("B40_R1_final_effect", True)]
                   + [("B40_R1_show_on_back_select_%02d" % n, None) for n in range(1, 6)],
                   ["40_Vklyuchaem_simvol", "40_Nabrana_kombinatciya_1", "40_Nabrana_kombinatciya_0"], parent="Back_40")


# ---- back 39: cube blocks ----

# The cubes' three colours, by value, each with a sign of its own: cube n has the value (n - 1) mod 3, and the
# cube in column c of the grid must have the value c mod 3.
CUBE_COLOURS_39 = [((200, 45, 40), "\u25CF"), ((45, 90, 205), "\u25B2"), ((230, 190, 40), "\u25A0")]
CUBE_STRIP_39 = (-250, 250, -82, -42)  # x0, x1, z0, z1 of the strip that shows each column's colour


def cube_slot_39(s):
    return (-200 + 80 * (s % 6), 160 - 80 * (s // 6))  # three rows of six, the first on top


def cube_target_39(column):
    return column % 3


def cube_grid(game):
    name = "Back_39_MG24"
    slot = cube_slot_39
    cubes, _ = series("S_Kubik_%02d", None, [slot(s) for s in range(18)], 30)
    x0, x1, z0, z1 = CUBE_STRIP_39
    sprites = [FON, ("S_Kusok_01", (x0, z0, x1, z1), "centred"), ("A_Zasvet", square(0, 80, 250), "centred"),
               done_mark(name)] + cubes
    zones, buttons = [], []
    for b in range(10):
        corner = b if b < 5 else b + 1  # the block's first slot
        x, z = slot(corner)[0] + 40, slot(corner)[1] - 40
        zones.append(zone("T_Knopka_%02d" % (b + 1), x, z, 15))
        buttons += [("%s_%02d" % (kind, 10 - b), square(x, z, 15), "centred")
                    for kind in ("S_Knopka", "S_PushKnopka", "S_SelKnopka")]
    records = [("fon", None)] + [(c[0], None) for c in cubes] + [("A_Zasvet", None)] + [(b[0], None) for b in buttons]
    records += [(None, z[0]) for z in zones] + [("S_Kusok_01", None), (done_mark(name)[0], None)]
    back(game, name, sprites + buttons, zones, records)
    # The plain buttons stand in their own records; the glow and the pressed and lit buttons only where the
    # scene draws them, at "S_Kusok_01", listed after the buttons.
    drawn_there = ["A_Zasvet"] + [b[0] for b in buttons if not b[0].startswith("S_Knopka")]
    episode(game, name, done_mark(name)[0], [("a_skip", None), ("B39_MG24_start", None), ("B39_MG24_completed", True)],
            ["39_Nazhimaem_na_knopku"], hide=drawn_there)


# ---- back 44: sixteen discs swapped round the centre ----

def pivot_ring(names, radius, half, count):
    """Pieces on a circle round the scene's origin, piece n at the polar angle (n - 1) x 360 / count, each with
    its pivot on the centre, so that turning it about its own axis carries it round the circle."""
    out = []
    for k in range(count):
        x, z = radius * math.cos(2 * math.pi * k / count), radius * math.sin(2 * math.pi * k / count)
        out.append([(name % (k + 1), (round(x - half, 3), round(z - half, 3), round(x + half, 3), round(z + half, 3)))
                    for name in names])
    return out


def disc_swap(game):
    name = "Back_44MG4"
    ring = pivot_ring(["S_Kus_%02d", "S_Sel_%02d", "T_Kusok_%02d"], 200, 34, 16)
    sprites = [FON, ("S_Back", square(0, 0, 250), "centred"), done_mark(name)]
    sprites += [entry for kus, sel, _ in ring for entry in (kus, sel)]
    zones = [(t[0], t[1], 0) for _, _, t in ring]
    records = [("fon", None), ("S_Back", None)] + [(kus[0], t[0]) for kus, _, t in ring]
    records += [(sel[0], None) for _, sel, _ in ring] + [(done_mark(name)[0], None)]
    back(game, name, sprites, zones, records)
    episode(game, name, done_mark(name)[0], [("a_skip", None), ("a_open_MG_b44mg", None),
                                              ("a_Back_44MG4_complete", True)],
            ["44_Klikaem_po_disku", "44_Dva_diska_menyayutsya", "44_Mini-igra_proidena"])


# ---- back 40: parts and sockets ----

PART_NUMBERS_40 = [7, 8, 6, 3, 4, 5, 12, 2, 11, 1, 10]


def parts_and_sockets(game):
    name = "Back_40_MG25"
    sprites = [FON, ("A_Murashka_01", square(200, -300, 6), "centred"), ("S_Mechanism", (40, -200, 460, 250), "centred"),
               done_mark(name)]
    # The empty sockets are drawn in the mechanism, under everything the scene draws there.
    zones, hidden = [], []
    records = [("fon", None), ("S_Mechanism", None)] + [("S_Gnezdo_%02d" % n, None) for n in PART_NUMBERS_40]
    for k, n in enumerate(PART_NUMBERS_40):
        home = (-420 + 90 * (k % 4), 180 - 110 * (k // 4))
        socket = (100 + 100 * (k % 4), 190 - 110 * (k // 4))
        sprites += [("K_B_%02d" % n, square(home[0], home[1], 28), "centred"),
                    ("K_Sel_%02d" % n, square(home[0], home[1], 38), "centred"),
                    ("K_F_%02d" % n, square(socket[0], socket[1], 28), "centred"),
                    ("S_Gnezdo_%02d" % n, square(socket[0], socket[1], 32), "centred")]
        zones += [zone("TK_B_%02d" % n, home[0], home[1], 28), zone("TK_F_%02d" % n, socket[0], socket[1], 30)]
        records += [("K_Sel_%02d" % n, None), ("K_B_%02d" % n, None), ("K_F_%02d" % n, None)]
        hidden += ["K_Sel_%02d" % n, "K_F_%02d" % n]
        if k in (6, 5, 4, 3):
            extra = "S_Kusok_%02d" % (7 - k)
            sprites.append((extra, square(socket[0], socket[1] - 40, 10), "centred"))
            records.append((extra, None))
            hidden.append(extra)
    records += [(None, z[0]) for z in zones] + [("A_Murashka_01", None), (done_mark(name)[0], None)]
    back(game, name, sprites, zones, records)
    episode(game, name, done_mark(name)[0], [("a_skip", None), ("B40_MG_25_start", None)]
            + [("B40_MG25_used_part_%02d" % (k + 1), None) for k in range(11)] + [("B40_MG25_complete", True)],
            ["40_Berem_detal", "40_Vstavlyaem_detal", "40_Detal_padaet"], hide=hidden)


def generate(game):
    del SOUND_NAMES[:]
    chip_sorting(game)
    raking(game)
    pool(game)
    segment_rings(game)
    symbol_region(game)
    cube_grid(game)
    disc_swap(game)
    parts_and_sockets(game)
