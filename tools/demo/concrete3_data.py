"""The demo game's concrete scenes of the third set: segment rings, raking, symbols, parts and sockets, cube
blocks, disc swap, colour chip sorting and the floating items pool. Each back's models, zones, scene file and
episode script come from the shared routines of concrete_data; the scenes' sounds join the sound table
through SOUND_NAMES."""
import math
import os

import assets
from concrete_data import back, series, square, write

FON = ("fon", (-512, -384, 512, 384))
SOUND_NAMES = []


def done_mark(name):
    return ("S_%s_done" % name, (-60, 330, 60, 360), "centred")


def episode(game, name, mark, actions, sounds=()):
    """The back's part of its episode. "a_back_start" (first visit and every later one) hides the mark; every
    named action in `actions` has no branches, so it reaches the scene's code; the completion action (the
    one given as True) shows the mark and plays the back's win sound. `sounds` are the scene's own."""
    SOUND_NAMES.extend([name + "_win"] + list(sounds))
    lines = ['      <Action Name="a_back_start">\n        <Visible Type="Obj" par1="%s" par_i1="0"/>\n'
             '      </Action>' % mark]
    for action, steps in actions:
        if steps is True:
            steps = ('        <Visible Type="Obj" par1="%s" par_i1="1"/>\n'
                     '        <Play Type="Sound" par1="%s_win" par_i1="100"/>\n' % (mark, name))
        lines.append('      <Action Name="%s">\n%s      </Action>' % (action, steps or ""))
    write(os.path.join(game, "DataLoc", "Episodes", "Concrete_%s.xml" % name),
          '<?xml version="1.0" encoding="utf-8"?>\n<Episode Name="Concrete">\n'
          '  <Back Name="%s.xml" End="1" Beg="0">\n    <Actions>\n%s\n    </Actions>\n  </Back>\n</Episode>\n'
          % (name, "\n".join(lines)))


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
    cells = cross_board((0, -20), 85, 4)
    zones = [zone("T_Pole_%02d" % CELL_ZONES_38[c], x, z, 38) for c, (x, z) in enumerate(cells)]
    sprites, records = [FON, done_mark(name)], [("fon", None)] + [(None, z[0]) for z in zones]
    for i, cell in enumerate(START_CELLS_38):
        chip = "Fis_%s_%02d" % (CHIP_COLOURS_38[i // 3], i % 3 + 1)
        x, z = cells[cell]
        sprites.append(("S_" + chip, square(x, z, 30), "centred"))
        zones.append(zone("T_" + chip, x, z, 30))
        records.append(("S_" + chip, "T_" + chip))
    records.append((done_mark(name)[0], None))
    back(game, name, sprites, zones, records)
    episode(game, name, done_mark(name)[0],
            [("a_skip", '        <Run Type="Action" par1="a_Back_38_MG22_skip2"/>\n'),
             ("a_Back_38_MG22_skip2", None), ("a_start_mg_b38mg22", None), ("a_Back_38_MG22_complete", True)],
            ["38_Klikaem_po_fishke_1", "38_Klikaem_po_fishke_0", "38_Fishka_peremeschaetsya"])


def generate(game):
    del SOUND_NAMES[:]
    chip_sorting(game)
