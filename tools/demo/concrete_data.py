"""The demo game's concrete scenes (the puzzles with logic of their own): each back's models, click zones,
scene file and script, made from shared routines: numbered sprite-and-zone series on one pivot, and the
script template with the start, skip and completion actions."""
import math
import os

import assets
import goal_marks
import scenes
from writers import add_entries, write


def square(x, z, half):
    return (x - half, z - half, x + half, z + half)


def series(model, zone, points, half, first=1):
    """A numbered sprite-and-zone series: sprite `model % n` and zone `zone % n` (zone None: sprites only), each
    pair centred on one pivot so the scene moves both with one position."""
    sprites, zones = [], []
    for i, (x, z) in enumerate(points):
        n = first + i
        sprites.append((model % n, square(x, z, half), "centred"))
        if zone:
            zones.append((zone % n, square(x, z, half), 0, 0.0, "centred"))
    return sprites, zones


def back(game, name, sprites, zones, records, folder="Level"):
    """Writes a back's models, zones and scene file (a level's under Data/Level, a region's under
    Data/Regions); `records` are (model, zone) pairs in draw order."""
    level = os.path.join(game, "Data", folder)
    scenes.models(os.path.join(level, name + ".qivm"), sprites)
    scenes.zones(os.path.join(level, name + ".qivt"), zones)
    lines = []
    for model, zone in records:
        attrs = ('NameModel="%s"' % model if model else "") + (' TriangleModel="%s"' % zone if zone else "")
        lines.append("    <Object %s/>" % attrs.strip())
    write(os.path.join(level, name + ".xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="Data\\%s\\%s.qivm" FileTriangle="Data\\%s\\%s.qivt">\n'
          '  <RenderObject>\n%s\n  </RenderObject>\n</Level>\n' % (folder, name, folder, name, "\n".join(lines)))


def shown(obj, on):
    return '<Visible Type="Obj" par1="%s" par_i1="%d"/>' % (obj, 1 if on else 0)


def script(game, name, start, complete, mark, first=(), won=(), extra=()):
    """The scene's part of its episode: "a_back_start", "a_skip" and the start action have no branches, so
    they reach the scene's code; the completion action shows the mark sprite and plays the win sound. `first`
    and `won` are more steps of the entry and of the completion, `extra` more actions (name, steps), none
    with branches either."""
    steps = lambda more: "".join("        %s\n" % m for m in more)
    actions = ['      <Action Name="a_back_start">\n        <Visible Type="Obj" par1="%s" par_i1="0"/>\n%s'
               '      </Action>' % (mark, steps(first)),
               '      <Action Name="a_skip">\n      </Action>',
               '      <Action Name="%s">\n      </Action>' % start,
               '      <Action Name="%s">\n        <Visible Type="Obj" par1="%s" par_i1="1"/>\n%s'
               '        <Play Type="Sound" par1="%s_win" par_i1="100" par_i3="1"/>\n      </Action>'
               % (complete, mark, steps(won), name)]
    actions += ['      <Action Name="%s">\n%s      </Action>' % (n, steps(more)) for n, more in extra]
    write(os.path.join(game, "DataLoc", "Episodes", "Concrete_%s.xml" % name),
          '<?xml version="1.0" encoding="utf-8"?>\n<Episode Name="Concrete">\n'
          '  <Back Name="%s.xml" End="1" Beg="0">\n    <Actions>\n%s\n    </Actions>\n  </Back>\n</Episode>\n'
          % (name, "\n".join(actions)))


# ---- back 25: the sliding plates ----

RING_25 = [(27, -61), (-25, -126), (-97, -164), (-184, -168), (-261, -139), (-321, -79), (-351, -1), (-345, 83),
           (-307, 157), (-242, 209), (-161, 231), (-79, 218), (-8, 171), (36, 102), (49, 18)]
LINE_25 = [(357, -64), (280, -64), (204, -64), (129, -64), (18, -64), (-51, -23), (-121, 11), (-191, 43), (-256, 77)]
START_LINE_25 = [None, None, None, None, 16, 5, 15, 14, 17]
START_RING_25 = [None, 8, 9, 10, 11, 12, 13, 7, 6, 4, 3, 0, 1, 2, None]


def plate_models(path, sprites):
    """The plates' models as the back writer makes them, and the ropes: the line's along its spots, the ring's
    round its loop, their texture running along U on the line and along V on the ring, as the scene scrolls
    them while a track shifts."""
    g = assets.Gltf()
    for i, entry in enumerate(sprites):
        name, (x0, z0, x1, z1) = entry[:2]
        cx, cz = ((x0 + x1) / 2, (z0 + z1) / 2) if len(entry) > 2 else (0, 0)
        pos, uvs, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=float(i))
        g.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx}], translation=(cx, 0, cz))
    for k, (name, points, closed, along_u) in enumerate((("A_Verevka1", LINE_25, False, True),
                                                         ("A_Verevka2", RING_25, True, False))):
        pos, uvs, idx = goal_marks.strip(points, 16, closed, along_u, 60, y=float(len(sprites) + k))
        g.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx}])
    g.write(path)


def sliding_plates(game):
    places = [None] * 18
    for spot, plate in enumerate(START_LINE_25):
        if plate is not None:
            places[plate] = LINE_25[spot]
    for spot, plate in enumerate(START_RING_25):
        if plate is not None:
            places[plate] = RING_25[spot]
    plates, plate_zones = series("S_Tarelka_%02d", "T_Tarelka_%02d", places, 22)
    # Each key spot's lock tag: it stands above the spot, a tick, while its key plate is home.
    codes, _ = series("S_Kod_%02d", None, [LINE_25[3 - i] for i in range(4)], 16)
    gears, _ = series("S_Shesternya_%02d", None, [(LINE_25[3 - i][0], 120) for i in range(4)], 12)
    chains, _ = series("S_Cep_%02d", None, [(LINE_25[3 - i // 2][0] + (i % 2) * 10, 90) for i in range(8)], 4)
    # Under each key spot a socket with the number of the plate it wants (its model's number).
    homes = [("S_B25Home_%02d" % (i + 1), (x - 30, z - 62, x + 30, z + 30), "centred")
             for i, (x, z) in enumerate(LINE_25[:4])]
    # The bolt slides 100 units right as it opens: it starts far enough in to stay inside the board's frame.
    # The completion shows "S_Zasov_open" where the other puzzles show their solved seal.
    sprites = [("fon", (-512, -384, 512, 384)), ("S_Zasov", (180, 170, 280, 200), "centred"),
               ("S_Zasov_open", (-60, 320, 60, 350), "centred")] + homes + codes + gears + chains + plates
    records = [("fon", None), ("S_Zasov", None)] + [(h[0], None) for h in homes]
    records += [(s[0], None) for s in codes + gears + chains] + [("A_Verevka1", None), ("A_Verevka2", None)]
    records += [(p[0], z[0]) for p, z in zip(plates, plate_zones)] + [("S_Zasov_open", None)]
    back(game, "Back_25_MG13", sprites, plate_zones, records)
    # The models again, with the two ropes the plates slide along (the scene draws them under the plates).
    plate_models(os.path.join(game, "Data", "Level", "Back_25_MG13.qivm"), sprites)
    script(game, "Back_25_MG13", "a_start_game_b25mg13", "a_Back_25_MG13_complete", "S_Zasov_open")


# ---- back 1: the chip slide ----

CENTRE_1_MG = (0, 48)
# The board's lines, as the scene joins its places (place 6 is the centre).
LINKS_1_MG = [(0, 4), (0, 5), (0, 6), (1, 2), (1, 3), (1, 6), (2, 5), (3, 4), (3, 6), (5, 6)]


def places_1_mg():
    """Places 0..5 on a ring round the centre place 6; the scene file puts each chip on its home place."""
    ring = [(round(160 * math.cos(math.radians(90 - 60 * k))),
             round(CENTRE_1_MG[1] + 160 * math.sin(math.radians(90 - 60 * k)))) for k in range(6)]
    return ring + [CENTRE_1_MG]


def chip_slide(game):
    ring = places_1_mg()[:6]
    chips, chip_zones = series("A_Fishka_%02d", "T_Fishka_%02d", ring, 30)
    # Under the chips, the board: its lines, its places, each with the number of the chip whose home it is.
    board = ("S_B1MGBoard", square(CENTRE_1_MG[0], CENTRE_1_MG[1], 240), "centred")
    sprites = [("fon", (-512, -384, 512, 384)), ("Model_Name", (-60, 300, 60, 340), "centred"),
               ("S_Board_done", (-60, -300, 60, -260), "centred"), board] + chips
    records = [("fon", None), ("Model_Name", None), (board[0], None)]
    records += [(c[0], z[0]) for c, z in zip(chips, chip_zones)]
    records += [("S_Board_done", None)]
    back(game, "Back_1_MG", sprites, chip_zones, records)
    script(game, "Back_1_MG", "a_start_mg_b1", "a_Back_1_MG_complete", "S_Board_done")


# ---- back 10: the seven books ----

BOOKS_10 = [1, 4, 5, 7, 9, 11, 12]
SHELF_HEIGHTS_10 = (245, 57, -109)  # where the scene stands a book: top, middle (the start), bottom
BOOK_HALF_10 = 40
SHELF_SUMS_10 = {0: 17, 2: 19}  # what the books at the top and at the bottom must add up to


def seven_books(game):
    # Behind the books, the shelf: a board under each height, and beside the top and the bottom one the sum
    # their books must make.
    shelf = ("S_B10Shelf", (-480, SHELF_HEIGHTS_10[2] - BOOK_HALF_10 - 16, 480, SHELF_HEIGHTS_10[0] + BOOK_HALF_10 + 12))
    sums = [("S_B10Sum_%d" % row, (-472, SHELF_HEIGHTS_10[row] - 36, -376, SHELF_HEIGHTS_10[row] + 36))
            for row in sorted(SHELF_SUMS_10)]
    sprites = [("fon", (-512, -384, 512, 384)), shelf, ("S_Book13", (-400, -200, 400, -180), "centred"),
               ("S_Shelf_done", (-60, 320, 60, 350), "centred")] + sums
    zones, records = [], [("fon", None), (shelf[0], None)] + [(m[0], None) for m in sums]
    finals = []
    for i, n in enumerate(BOOKS_10):
        x = -330 + 110 * i
        sprites += [("S_Book%d" % n, square(x, 57, BOOK_HALF_10), "centred"), ("S_SelBook%d" % n, square(x, 57, 42), "centred"),
                    ("S_BookFinal%d" % n, square(x, 57, 36), "centred"),
                    ("S_ZasvetFinal%d" % n, square(x, 57, 44), "centred")]
        # Under each book its mechanism, four small gears in a row that turn as the book moves.
        sprites += [("S_Mehanizm%d_%02d" % (n, k + 1), square(x - 30 + 20 * k, 0, 11), "centred") for k in range(4)]
        zones.append(("T_Book%d" % n, square(x, 57, BOOK_HALF_10), 0, 0.0, "centred"))
        records += [("S_BookFinal%d" % n, None), ("S_ZasvetFinal%d" % n, None), ("S_Book%d" % n, "T_Book%d" % n),
                    ("S_SelBook%d" % n, None)]
        records += [("S_Mehanizm%d_%02d" % (n, k + 1), None) for k in range(4)]
        finals += ["S_BookFinal%d" % n, "S_ZasvetFinal%d" % n]
    records += [("S_Book13", None), ("S_Shelf_done", None)]
    back(game, "Back_10_MG2", sprites, zones, records)
    # The finished shelf's glows light each book once the sums are made, not before.
    script(game, "Back_10_MG2", "a_start_b10mg2", "a_Back_10_MG2_complete", "S_Shelf_done",
           first=[shown(f, 0) for f in finals], won=[shown(f, f.startswith("S_Zasvet")) for f in finals])


# ---- back 10: coloured chips on a node graph ----

COLOURS_10 = ["red", "Blue", "Green", "Yelow"]  # by grid column: the colour of the chips that column wants
GRAPH_CAP_10 = 56  # the top of a column's band that holds its colour's empty chip, above the grid


def graph_board(nodes, edges, half=4):
    """A graph board: one thin sprite per edge between the two node points (its lines drawn under the chips)."""
    sprites = []
    for a, b in edges:
        (xa, za), (xb, zb) = nodes[a], nodes[b]
        sprites.append(("S_Path_%02d_%02d" % (a, b), (min(xa, xb) - half, min(za, zb) - half, max(xa, xb) + half,
                                                        max(za, zb) + half), "centred"))
    return sprites


def node_graph(game):
    nodes = [(-177 + 120 * (n % 4), 176 - 120 * (n // 4)) for n in range(16)] + [(311, 58)]
    edges = [(0, 1), (0, 4), (1, 2), (1, 5), (2, 3), (2, 6), (3, 7), (4, 5), (4, 8), (5, 6), (5, 9), (6, 7), (6, 10),
             (7, 11), (8, 9), (8, 12), (9, 10), (9, 13), (10, 11), (10, 14), (11, 15), (12, 13), (13, 14), (14, 15),
             (7, 16)]
    lines = graph_board(nodes, edges)
    names = ["%s_%02d" % (COLOURS_10[i % 4], i // 4 + 1) for i in range(16)]
    chips = [("S_" + n, square(x, z, 30), "centred") for n, (x, z) in zip(names, nodes)]
    zones = [("T_" + n, square(x, z, 30), 0, 0.0, "centred") for n, (x, z) in zip(names, nodes)]
    # Under each grid column a band in the colour of the chips it wants, an empty chip of that colour on top.
    low, high = min(z for _, z in nodes[:16]) - 48, max(z for _, z in nodes[:16]) + 48 + GRAPH_CAP_10
    columns = [("S_B10Column_%02d" % (c + 1), (x - 48, low, x + 48, high), "centred") for c, (x, _) in enumerate(nodes[:4])]
    # At each node a socket where a chip can stand: the empty one shows where the next chip can slide.
    sockets = [("S_B10Node_%02d" % (n + 1), square(x, z, 34), "centred") for n, (x, z) in enumerate(nodes)]
    sprites = [("fon", (-512, -384, 512, 384)), ("WS_Back", (-260, -270, 380, -250), "centred"),
               ("S_Graph_done", (-60, 320, 60, 350), "centred")] + columns + lines + sockets + chips
    # The chips are drawn in the entry of "WS_Back", after the board's lines.
    records = [("fon", None)] + [(c[0], None) for c in columns] + [(l[0], None) for l in lines]
    records += [(k[0], None) for k in sockets] + [("WS_Back", None)]
    records += [(c[0], z[0]) for c, z in zip(chips, zones)] + [("S_Graph_done", None)]
    back(game, "Back_10_MG", sprites, zones, records)
    script(game, "Back_10_MG", "b10_mg_start", "a_Back_10_MG_complete", "S_Graph_done")


# ---- back 23: the candlestick and the twelve candles ----

# The scene's fixed order of lighting, by candle number (1 to 12, left to right).
CANDLE_ORDER = (7, 8, 9, 1, 2, 3, 10, 11, 12, 4, 5, 6)
# The scene holds the carried candlestick's flame this far from the pointer (its hand: x, z), lights a candle
# whose wick is near that point, and puts the carried flame's object this far from the point; the picture
# is drawn about the flame (x0, z0, x1, z1 from the wick's tip), its finger ring where the hand holds it.
CARRY_23, FLAME_SHIFT_23 = (-60, 90), (-10, 5)
CANDLESTICK_23 = (-40, -105, 75, 25)
STAND_23 = (240, -130)  # where the flame burns while the candlestick stands in its place


def candle_points():
    """Where candle k's flame burns (k from 1, left to right along an arch)."""
    return [(round(-330 + 60 * k), round(120 + 60 * math.sin(math.pi * k / 11))) for k in range(12)]


def candlestick_rect(flame):
    x0, z0, x1, z1 = CANDLESTICK_23
    return (flame[0] + x0, flame[1] + z0, flame[0] + x1, flame[1] + z1)


def pivoted_models(path, sprites):
    """The models as the back writer makes them, but an entry (name, rect, (x, z)) has its position at that
    point rather than at its rectangle's centre: the scene moves it by that point."""
    g = assets.Gltf()
    for i, (name, (x0, z0, x1, z1), *rest) in enumerate(sprites):
        px, pz = rest[0] if rest and isinstance(rest[0], tuple) else \
            (((x0 + x1) / 2, (z0 + z1) / 2) if rest else (0, 0))
        pos, uvs, idx = assets.quad(x0 - px, z0 - pz, x1 - px, z1 - pz, y=float(i))
        g.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx}], translation=(px, 0, pz))
    g.write(path)


def candles(game):
    points = candle_points()
    glows, _ = series("A_B23MGOverNiza_%02d", None, points, 18)
    # Flame placeholders: small sprites where the candles' flame effects burn.
    flames, _ = series("S_EffectSvechka_%02d", None, points, 6)
    # The candlestick stands with its flame at STAND_23; carried, the scene puts the carried picture at the
    # hand, the flame at the hand plus CARRY_23: both pictures are drawn about that flame, so that the flame
    # shown is the point that lights, and the picture does not jump as it lands on its stand.
    stand = STAND_23
    hand = (stand[0] - CARRY_23[0], stand[1] - CARRY_23[1])
    flame = (stand[0] + FLAME_SHIFT_23[0], stand[1] + FLAME_SHIFT_23[1])
    picture = candlestick_rect(stand)
    sprites = [("fon", (-512, -384, 512, 384)), ("S_B23MGSvechPod", picture, stand),
               ("S_B23PodsvechnikNaKursor", picture, hand),
               ("A_B23MGOverNiza_13", square(stand[0], stand[1], 14), "centred"),
               ("A_B23MGOverNiza_14", square(stand[0], stand[1], 14), "centred"),
               ("O_OgonSvechi_01", square(stand[0], stand[1], 6), flame),
               ("S_EffectSvechka_13", square(stand[0], stand[1], 6), "centred"),
               ("S_Candles_done", (-60, 320, 60, 350), "centred")] + glows + flames
    zones = [("TM_B23MGSvechPod", picture, 0, 0.0, "centred")]
    records = [("fon", None), ("S_B23MGSvechPod", "TM_B23MGSvechPod"), ("S_B23PodsvechnikNaKursor", None),
               ("A_B23MGOverNiza_13", None), ("A_B23MGOverNiza_14", None), ("O_OgonSvechi_01", None)]
    records += [(g[0], None) for g in glows] + [(f[0], None) for f in flames]
    records += [("S_EffectSvechka_13", None), ("S_Candles_done", None)]
    back(game, "Back_23MG16", sprites, zones, records)
    pivoted_models(os.path.join(game, "Data", "Level", "Back_23MG16.qivm"), sprites)
    script(game, "Back_23MG16", "a_Back_23_MG6_start", "a_Back_23_MG6_complete", "S_Candles_done")


# ---- back 11: three concentric discs ----

def concentric_discs(names, centre, halves):
    """Concentric discs, the largest drawn first: (sprite, zone) name pairs round one centre, each disc's sprite
    and zone sharing the centre as their pivot so they turn about it."""
    sprites, zones = [], []
    for (sprite, zone), half in sorted(zip(names, halves), key=lambda e: -e[1]):
        sprites.append((sprite, square(centre[0], centre[1], half), "centred"))
        zones.append((zone, square(centre[0], centre[1], half), 0, 0.0, "centred"))
    return sprites, zones


# The discs, inner to outer: sprite, zone, half size and the solution angle at which the scene wins (radians,
# counter-clockwise on the screen); each disc's face shows its part of one picture upright at that angle.
DISCS_11 = [("S_KrygBlue", "T_KrygBlue", 50, -1.9 * math.pi), ("S_KrygGreen", "T_KrygGreen", 100, -0.7 * math.pi),
            ("S_KrygRed", "T_KrygRed", 200, -1.2 * math.pi)]


def three_discs(game):
    discs, zones = concentric_discs([d[:2] for d in DISCS_11], (0, 49), [d[2] for d in DISCS_11])
    # Beside the discs, a card with the picture they must form.
    sprites = [("fon", (-512, -384, 512, 384)), ("S_Discs_done", (-60, 320, 60, 350), "centred"),
               ("S_B11Goal", (232, -60, 412, 164), "centred")] + discs
    records = [("fon", None), ("S_B11Goal", None)] + [(d[0], z[0]) for d, z in zip(discs, zones)]
    records += [("S_Discs_done", None)]
    back(game, "Back_11_MG", sprites, zones, records)
    script(game, "Back_11_MG", "a_can_rotate_b11mg", "a_Back_11_MG_complete", "S_Discs_done")


# ---- back 4: magnet fishing ----

def magnet(game):
    items = [("S_Prujina", None, "T_B4MGPrujina", (-300, -20)), ("S_Shesternya", "S_ShesternyaTen", "T_B4MGShesternya",
             (-100, -40)), ("S_Svistok", "S_SvistokTen", "T_B4MGSvistok", (100, -20)),
             ("S_Moneta", "S_MonetaTen", "T_B4MGPMoneta1", (300, -60))]
    sprites = [("fon", (-512, -384, 512, 384)), ("A_Pil", (-512, -384, 512, -300), "centred"),
               ("A_Magnit", square(0, 200, 30), "centred"), ("S_Coin_found", (-60, 320, 60, 350), "centred")]
    zones = [("T_Magnit", square(0, 200, 30), 0, 0.0, "centred")]
    records = [("fon", None), ("A_Magnit", "T_Magnit")]
    for sprite, shadow, zone, (x, z) in items:
        if shadow:
            sprites.append((shadow, square(x + 6, z - 6, 20), "centred"))
            records.append((shadow, None))
        # The zones stay where the objects lie; only the sprites fly to the magnet.
        sprites.append((sprite, square(x, z, 20), "centred"))
        zones.append((zone, square(x, z, 25), 0, 0.0, "centred"))
        records.append((sprite, zone))
    records += [("A_Pil", None), ("S_Coin_found", None)]
    back(game, "Back_4_MG", sprites, zones, records)
    script(game, "Back_4_MG", "b4_mg1_start", "b4_kluch_finding", "S_Coin_found")


# ---- back 14: pipe notes ----

def vertical_sliders(names, xs, z, half):
    """Vertical sliders: per slider its sprites (all on one pivot, drawn in the order given) and its zone, at
    the slider's x and the common start height z."""
    sprites, zones = [], []
    for x, (parts, zone) in zip(xs, names):
        sprites += [(p, square(x, z, half), "centred") for p in parts]
        zones.append((zone, square(x, z, half), 0, 0.0, "centred"))
    return sprites, zones


def pipe_notes(game):
    names = [(["A_tenNota_%02d" % n, "A_NotaRed_%02d" % n, "A_NotaOrange_%02d" % n, "A_NotaGreen_%02d" % n,
               "A_Nota_%02d" % n], "T_Nota_%02d" % n) for n in range(1, 7)]
    xs = [-250 + 100 * k for k in range(6)]
    notes, zones = vertical_sliders(names, xs, 150, 22)
    pipes = [("S_Truba_%02d" % (k + 1), (x - 4, -110, x + 4, 170), "centred") for k, x in enumerate(xs)]
    # Right of the pipes the lever (a click on the board pulls it; it stays down while the pipes play), left
    # of them a card with what the notes' colours say after a pull.
    lever = [("S_B14Richag", (310, -60, 390, 170), "centred"), ("S_B14Richag_down", (310, -60, 390, 170), "centred")]
    legend = ("S_B14Legend", (-440, -40, -300, 130), "centred")
    sprites = [("fon", (-512, -384, 512, 384)), ("S_Notes_done", (-60, 320, 60, 350), "centred"), legend] + lever
    sprites += pipes + notes
    records = [("fon", None), (legend[0], None)] + [(l[0], None) for l in lever] + [(p[0], None) for p in pipes]
    # The plain note with its zone first, its colours over it: a colour shows only once a pull gave it.
    for k in range(6):
        parts, zone = names[k]
        records += [(parts[0], None), (parts[-1], zone)] + [(p, None) for p in parts[1:-1]]
    records += [("S_Notes_done", None)]
    back(game, "Back_14_MG", sprites, zones, records)
    colours = {c: ["A_Nota%s_%02d" % (c.capitalize(), n) for n in range(1, 7)] for c in ("red", "orange", "green")}
    every = [o for c in colours.values() for o in c]
    up = [shown("S_B14Richag", 1), shown("S_B14Richag_down", 0)]
    # A pull lowers the lever and clears the colours of the notes still free (a green note is locked);
    # each colour action lights its note in that colour alone.
    lit = [("a_nota_%02d_%s" % (n, c), [shown(colours[o][n - 1], o == c) for o in colours])
           for n in range(1, 7) for c in colours]
    script(game, "Back_14_MG", "a_start_minigame_b14mg", "a_Back_14_MG_complete", "S_Notes_done",
           first=up + [shown(o, 0) for o in every], won=[shown(o, o in colours["green"]) for o in every],
           extra=[("a_richag_cpp", [shown("S_B14Richag", 0), shown("S_B14Richag_down", 1)] +
                   [shown(o, 0) for o in colours["red"] + colours["orange"]]),
                  ("a_open_richag_from_cpp", up)] + lit)


# ---- back 10's close-ups: the moving mouth and the board game ----

# The pieces: name, start point and the one or two points where each is fixed (light "Bel", dark "Cern").
NARDI_10 = [("Bel_01", 0, (11, 14)), ("Cern_01", 1, (0, 23)), ("Cern_02", 8, (3,)), ("Bel_02", 9, (22,)),
            ("Cern_03", 12, (23, 0)), ("Bel_03", 13, (14, 11)), ("Bel_04", 22, (13,)), ("Cern_04", 23, (6,))]
PIECE_HALF_10, HOME_HALF_10, HOME_TAB_10 = 19, 24, 22  # a piece, its home's ring round it, the home's tab


def board_points(count):
    """A board of points in two rows, the first left to right along the top, the second back along the bottom."""
    half = count // 2
    return [(-275 + 50 * j, 100) if j < half else (275 - 50 * (j - half), -100) for j in range(count)]


def board_homes():
    """The points where pieces are fixed: {point: (colour word, the numbers of the pieces it takes)}."""
    homes = {}
    for name, _, targets in NARDI_10:
        word, number = name.split("_")
        for t in targets:
            homes.setdefault(t, (word, []))[1].append(int(number))
    return {t: (word, sorted(numbers)) for t, (word, numbers) in homes.items()}


def board_home_rect(point):
    """A home's ring about its point, with its tab of numbers toward the board's middle."""
    x, z = board_points(24)[point]
    inward = -1 if z > 0 else 1
    near, far = z - inward * HOME_HALF_10, z + inward * (HOME_HALF_10 + HOME_TAB_10)
    return (x - HOME_HALF_10, min(near, far), x + HOME_HALF_10, max(near, far))


def board_regions(game):
    points = board_points(24)
    # Under the pieces, each fixing point's home: a ring in the colour of the pieces it takes and their
    # numbers; the board's face takes the clicks between the points, so a click outside the board closes it.
    homes = [("S_B10Home_%02d" % (t + 1), board_home_rect(t)) for t in sorted(board_homes())]
    sprites = [("fon", (-300, -200, 300, 200)), ("A_Svet", (-290, -10, 290, 10), "centred")] + homes
    zones = [("T_B10Board", (-300, -200, 300, 200), 0, -1.0)]
    zones += [("T_Fish_%02d" % (j + 1), square(x, z, 20), 0, 0.0, "centred") for j, (x, z) in enumerate(points)]
    records = [("fon", None)] + [(h[0], None) for h in homes] + [(None, z[0]) for z in zones]
    for name, start, _ in NARDI_10:
        x, z = points[start]
        for suffix in ("", "_left", "_right"):
            sprites.append(("S_%s%s" % (name, suffix), square(x, z, PIECE_HALF_10), "centred"))
        for suffix in ("_left", "_right"):
            zones.append(("T_%s%s" % (name, suffix), square(x, z, PIECE_HALF_10), 0, 1.0, "centred"))
        records += [("S_%s_left" % name, "T_%s_left" % name), ("S_%s_right" % name, "T_%s_right" % name),
                    ("S_%s" % name, None)]
    sprites.append(("S_Board_won", (-60, 160, 60, 190), "centred"))
    records += [("A_Svet", None), ("S_Board_won", None)]
    back(game, "Back_10_reg_1", sprites, zones, records, folder="Regions")
    mouth_region(game)


# The mouth of back 10's other close-up: five frames that open and close it, played on the scene's mouth
# action.
MOUTH_FRAMES = [16, 36, 58, 36, 16]  # half heights, closed to open and closed again
MOUTH_HALF_WIDTH = 110
MOUTH_COLOURS = {"fon": (0.3, 0.22, 0.25, 1), "lips": (0.7, 0.25, 0.25, 1)}


def mouth_region(game):
    frames = [("S_Mouth_%02d" % (i + 1), (-MOUTH_HALF_WIDTH, -h, MOUTH_HALF_WIDTH, h), "centred")
              for i, h in enumerate(MOUTH_FRAMES)]
    back(game, "Back_10_1_reg_1", [("fon", (-300, -200, 300, 200))] + frames, [],
         [("fon", None), ("S_Mouth_01", None)], folder="Regions")
    model = assets.Gltf()  # the shared routine's sprites, coloured
    for i, (name, (x0, z0, x1, z1), *_) in enumerate([("fon", (-300, -200, 300, 200))] + frames):
        pos, uvs, idx = assets.quad(x0, z0, x1, z1, y=float(i))
        colour = MOUTH_COLOURS["fon" if name == "fon" else "lips"]
        model.add_mesh_node(name, [{"positions": pos, "uvs": uvs, "indices": idx, "color": colour}])
    regions = os.path.join(game, "Data", "Regions")
    model.write(os.path.join(regions, "Back_10_1_reg_1.qivm"))
    write(os.path.join(regions, "Back_10_1_reg_1_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Objects>\n'
          '  <Object Type="FRAME_ANIM" NameObj="S_Mouth_01">\n'
          '    <Properties TemplateModelName="S_Mouth_" NumOfFrames="%d" SetFactorSpeed="2"/>\n  </Object>\n'
          '</Objects>\n' % len(MOUTH_FRAMES))


# ---- the gallery's jigsaw ----

def tile_grid(model, columns, rows, left, top, size):
    """A grid of numbered tiles, row by row from the top left, each sprite centred on its cell and showing its
    cell of a picture laid over the whole grid."""
    return [(model % (r * columns + c + 1), square(left + size * c + size / 2, top - size * r - size / 2, size / 2 - 1),
             "centred", (c / columns, r / rows, (c + 1) / columns, (r + 1) / rows))
            for r in range(rows) for c in range(columns)]


def jigsaw_pictures(game):
    import backs
    textures = os.path.join(game, "Data", "Textures")
    os.makedirs(textures, exist_ok=True)
    for n in range(1, 5):
        backs.jigsaw_landscape(n).save(os.path.join(textures, "MG_Puzzles_%d.jpg" % n), quality=90)


def jigsaw(game):
    jigsaw_pictures(game)
    tiles = tile_grid("Puzzle_%02d", 7, 4, -350, 200, 100)
    zones = [(t[0] + "_T", t[1], 0, 0.0, "centred") for t in tiles]
    sprites = [("fon", (-512, -384, 512, 384)), ("S_Jigsaw_done", (-60, 320, 60, 350), "centred")] + tiles
    records = [("fon", None)] + [(t[0], z[0]) for t, z in zip(tiles, zones)] + [("S_Jigsaw_done", None)]
    back(game, "MG_Puzzles_100", sprites, zones, records)
    script(game, "MG_Puzzles_100", "a_start_minigame_b15mg3", "a_final_effect_b15mg3", "S_Jigsaw_done")


# The sounds the scenes play (besides each back's "_win", which the hall adds).
SOUNDS = ["01_Fishka_peremeschaetsya", "01_Mini-igra_proidena_2", "04_K_magnitu_prikleilos", "10_Berem_nardy", "10_Stavim_nardy", "10_Klikaem_po_fishke",
          "10_Kniga_peremeschaetsya", "10_Vse_vystavleno_pravilno_1", "11_Beremsya_za_disk", "11_Otpuskaem_disk",
          "11_Tri_diska_vystavleny", "14_Beremsya_za_notu", "14_Otpuskaem_notu", "23_Berem_podsvechnik",
          "23_Izo_rtov_duet_vozduh", "23_Podpalivaem_svechu", "23_Podsvechnik_padaet", "25_Fishki_sdvigayutsya"]
REFUSALS = ["25_Fishki_upirayutsya"]  # a move the rules refuse: a low dull knock


def add_lists(game):
    """The scenes' sounds in the game's sound table; run after the modules that write the table."""
    sounds = os.path.join(game, "DataLoc", "Sounds")
    assets.wav(os.path.join(sounds, "concrete_move.wav"), 0.1, 440.0, volume=0.2)
    assets.wav(os.path.join(sounds, "concrete_refuse.wav"), 0.15, 140.0, volume=0.3)
    lines = ['<Sound Name="%s" File="concrete_move.wav" Group="2" Loop="0" Volume="0.7"/>' % s for s in SOUNDS]
    lines += ['<Sound Name="%s" File="concrete_refuse.wav" Group="2" Loop="0" Volume="0.7"/>' % s for s in REFUSALS]
    # Back 14's pipes play their notes: one tone a height, whichever pipe plays it.
    for height in range(1, 6):
        assets.wav(os.path.join(sounds, "concrete_note_%d.wav" % height), 0.3, 262.0 * 2 ** ((height - 1) / 4.0),
                   volume=0.2)
        lines += ['<Sound Name="14_Igraet_trubka_%d_%d" File="concrete_note_%d.wav" Group="2" Loop="0" Volume="0.7"/>'
                  % (height, pipe, height) for pipe in range(1, 7)]
    add_entries(os.path.join(sounds, "Sounds.xml"), "</Sounds>", lines)


def generate(game):
    jigsaw(game)
    board_regions(game)
    pipe_notes(game)
    magnet(game)
    three_discs(game)
    candles(game)
    node_graph(game)
    seven_books(game)
    sliding_plates(game)
    chip_slide(game)
