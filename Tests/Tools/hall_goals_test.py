"""The hall puzzles that show their goal, checked on the demo's data as the game draws it: each model's
rectangle and texture read from the scene's model file, turned as the scene turns it.

    python3 hall_goals_test.py GAME_DIR [unittest arguments]

The winning positions are the puzzles' rules, written here, not taken from the generator: the clock's hands
at ten and two, the discs at their solution angles, the rings at their scene-file orientation, the key plates
18, 17, 16, 15 on the line's first four spots."""
import base64
import json
import math
import os
import struct
import sys
import unittest

try:
    from PIL import Image
except ImportError:  # the generator's own way: Debian's python3 has it
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise SystemExit("hall_goals_test: Pillow is needed (Debian: apt-get install python3-pil)")

GAME = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None


class Models:
    """A scene's model file: each node's rectangle in the scene (x0, z0, x1, z1), its vertices and texture."""

    def __init__(self, scene):
        self.doc = json.load(open(os.path.join(GAME, "Data", "Level", scene + ".qivm"), encoding="utf-8"))
        uri = self.doc["buffers"][0]["uri"]
        self.data = base64.b64decode(uri.split(",", 1)[1])
        self.nodes = {n["name"]: n for n in self.doc["nodes"]}

    def vertices(self, name):
        node = self.nodes[name]
        prim = self.doc["meshes"][node["mesh"]]["primitives"][0]
        acc = self.doc["accessors"][prim["attributes"]["POSITION"]]
        view = self.doc["bufferViews"][acc["bufferView"]]
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        t = node.get("translation", [0, 0, 0])
        return [(x + t[0], z + t[2]) for x, _, z in struct.iter_unpack("<3f", self.data[start:start + 12 * acc["count"]])]

    def rect(self, name):
        v = self.vertices(name)
        return min(p[0] for p in v), min(p[1] for p in v), max(p[0] for p in v), max(p[1] for p in v)

    def texture(self, name):
        node = self.nodes[name]
        mat = self.doc["materials"][self.doc["meshes"][node["mesh"]]["primitives"][0]["material"]]
        tex = self.doc["textures"][mat["pbrMetallicRoughness"]["baseColorTexture"]["index"]]
        uri = self.doc["images"][tex["source"]]["uri"].replace("\\", "/")
        return Image.open(os.path.join(GAME, uri)).convert("RGBA")


def scene_image(models, names, angles=None, box=(-512, -384, 512, 384)):
    """The models drawn one over the other at one pixel a scene unit (Z up), each turned counter-clockwise on
    the screen about its centre by its angle in `angles` (radians)."""
    x0, z0, x1, z1 = box
    out = Image.new("RGBA", (x1 - x0, z1 - z0), (0, 0, 0, 255))
    for name in names:
        a, b, c, d = models.rect(name)
        w, h = round(c - a), round(d - b)
        im = models.texture(name).resize((w, h), Image.LANCZOS)
        angle = (angles or {}).get(name, 0.0)
        if angle:
            im = im.rotate(math.degrees(angle), resample=Image.BICUBIC)
        out.alpha_composite(im, (round(a - x0), round(z1 - d)))
    return out


def pixel(im, box, x, z):
    return im.getpixel((round(x - box[0]), round(box[3] - z)))[:3]


def far(p, q, by=90):
    return sum(abs(a - b) for a, b in zip(p, q)) > by


class HallGoals(unittest.TestCase):
    def test_the_clock_card_shows_both_hands_at_the_time_that_wins(self):
        m = Models("Back_1_1")
        card, dial = m.rect("S_B1_1Goal"), m.rect("S_Back")
        self.assertTrue(card[0] >= dial[2] and -512 <= card[0] and card[2] <= 512 and -384 <= card[1] and card[3] <= 384,
                        "the card stands beside the dial, inside the picture: %s" % (card,))
        im = m.texture("S_B1_1Goal")
        w, h = im.size
        # The card's dial: its centre row crosses the hub and the three and nine o'clock marks, the row of the
        # most dark pixels below the title; the dial's radius is half the span of those marks.
        dark = lambda x, y: sum(im.getpixel((x, y))[:3]) < 200
        cy = max(range(int(h * 0.25), h), key=lambda y: sum(dark(x, y) for x in range(w)))
        xs = [x for x in range(w) if dark(x, cy)]
        r = (xs[-1] - xs[0]) / 2

        def ink(hour, part):
            a = math.radians(90 - 30 * hour)
            return dark(round(w / 2 + math.cos(a) * r * part), round(cy - math.sin(a) * r * part))
        # The angel hand (relative pi/3 from straight up) at ten, the heart hand (-pi/3) at two; no hand elsewhere.
        self.assertTrue(ink(10, 0.35) and ink(2, 0.35))
        self.assertFalse(any(ink(hour, 0.35) for hour in (12, 1, 3, 4, 5, 6, 7, 8, 11)))

    def test_the_three_discs_form_one_picture_only_at_their_solutions(self):
        m = Models("Back_11_MG")
        discs = ["S_KrygRed", "S_KrygGreen", "S_KrygBlue"]  # outer to inner, as they are drawn
        solutions = {"S_KrygBlue": -1.9 * math.pi, "S_KrygGreen": -0.7 * math.pi, "S_KrygRed": -1.2 * math.pi}
        starts = {"S_KrygBlue": -0.4 * math.pi, "S_KrygGreen": -1.3 * math.pi, "S_KrygRed": -1.8 * math.pi}
        box = (-200, -151, 200, 249)  # about the centre (0, 49)
        seams = [m.rect("S_KrygBlue")[2], m.rect("S_KrygGreen")[2]]  # the inner discs' radii

        def kind(p):
            """The picture's line a colour belongs to: white, yellow, black; None for a disc's ground."""
            if min(p) > 200:
                return "white"
            if p[0] > 200 and p[1] > 160 and p[2] < 120:
                return "yellow"
            return "black" if max(p) < 60 else None

        def breaks(angles):
            """The seams' crossings where a line does not go on: every degree round each inner disc's rim,
            a line just inside the seam with no line of its colour just outside it within 8 degrees (a line of
            one width spans fewer degrees further out)."""
            im = scene_image(m, discs, angles, box)
            count, lines = 0, 0
            for radius in seams:
                ring = [[kind(pixel(im, box, math.cos(math.radians(s)) * (radius + d),
                                    49 + math.sin(math.radians(s)) * (radius + d))) for s in range(360)]
                        for d in (-7, 7)]
                for step, line in enumerate(ring[0]):
                    if line:
                        lines += 1
                        count += line not in [ring[1][(step + j) % 360] for j in range(-8, 9)]
            return count, lines
        broken, lines = breaks(solutions)
        self.assertGreater(lines, 40, "the picture's lines cross both seams")
        self.assertLessEqual(broken, 3, "at the solutions every line goes on across the seams (but a blurred pixel)")
        for turned in discs:  # one disc off by a tenth of a half turn breaks the picture
            angles = dict(solutions, **{turned: solutions[turned] + math.pi / 10})
            self.assertGreater(breaks(angles)[0], 20, turned)
        self.assertGreater(breaks(starts)[0], 20, "the start is not the picture")
        # Beside the discs, inside the picture, a card shows the solved picture upright: the white arrow up.
        card, red = m.rect("S_B11Goal"), m.rect("S_KrygRed")
        self.assertTrue(card[0] > red[2] and card[2] <= 420 and card[1] >= -300 and card[3] <= 384, card)
        im = m.texture("S_B11Goal")
        white = [min(im.getpixel((im.width // 2, y))[:3]) > 240 for y in range(im.height)]  # not the card's cream
        middle = im.height * 58 // 100
        self.assertGreater(sum(white[:middle]) - sum(white[middle:]), im.height // 6, "the arrow points up")

    def test_each_ring_has_a_pip_that_sits_in_its_socket_at_home(self):
        m = Models("Back_22MG11")
        rings = ["A_B22MG11Krug_%02d" % k for k in range(1, 6)]
        home = m.rect("S_B22MG11Home")
        cx = (home[0] + home[2]) / 2
        centre = m.rect(rings[0])
        cz = (centre[1] + centre[3]) / 2
        self.assertAlmostEqual(cx, (centre[0] + centre[2]) / 2, delta=1)
        box = (-512, -384, 512, 384)
        at_home = scene_image(m, rings, None, box)
        sockets = scene_image(m, rings + ["S_B22MG11Home"], None, box)
        pip = (236, 196, 84)  # the sockets' gold
        for k, ring in enumerate(rings):
            outer = (m.rect(ring)[2] - m.rect(ring)[0]) / 2
            inner = (m.rect(rings[k + 1])[2] - m.rect(rings[k + 1])[0]) / 2 if k + 1 < 5 else 0
            mid = (outer + inner) / 2
            # The ring's pip straight up from the centre at home, where its socket stands, and nowhere else.
            self.assertFalse(far(pixel(at_home, box, cx, cz + mid), pip, 60), ring)
            self.assertFalse(far(pixel(sockets, box, cx, cz + mid), pip, 60), "%s: the socket leaves the pip seen" % ring)
            self.assertTrue(far(pixel(at_home, box, cx + mid, cz), pip), ring)
            edge = pixel(sockets, box, cx, cz + mid + 17)
            self.assertTrue(far(edge, pixel(at_home, box, cx, cz + mid + 17), 60), "%s: a socket is drawn round the pip" % ring)
        # Turned by a tenth of a turn, the pip leaves its socket.
        turned = scene_image(m, rings, {r: 0.6 for r in rings}, box)
        for k, ring in enumerate(rings[:4]):
            outer = (m.rect(ring)[2] - m.rect(ring)[0]) / 2
            inner = (m.rect(rings[k + 1])[2] - m.rect(rings[k + 1])[0]) / 2
            self.assertTrue(far(pixel(turned, box, cx, cz + (outer + inner) / 2), pip, 60), ring)

    def test_the_plates_have_their_ropes_and_the_key_spots_their_numbers(self):
        m = Models("Back_25_MG13")
        line = [(357, -64), (280, -64), (204, -64), (129, -64), (18, -64), (-51, -23), (-121, 11), (-191, 43), (-256, 77)]
        ring = [(27, -61), (-25, -126), (-97, -164), (-184, -168), (-261, -139), (-321, -79), (-351, -1), (-345, 83),
                (-307, 157), (-242, 209), (-161, 231), (-79, 218), (-8, 171), (36, 102), (49, 18)]
        scene = open(os.path.join(GAME, "Data", "Level", "Back_25_MG13.xml"), encoding="utf-8").read()
        for rope, spots in (("A_Verevka1", line), ("A_Verevka2", ring)):
            self.assertIn('NameModel="%s"' % rope, scene)
            v = m.vertices(rope)
            # The band runs through every spot of its track: each spot lies between two of its vertices.
            for x, z in spots:
                self.assertLess(min(math.hypot(px - x, pz - z) for px, pz in v), 10, (rope, x, z))
        for i, (x, z) in enumerate(line[:4]):
            a, b, c, d = m.rect("S_B25Home_%02d" % (i + 1))
            self.assertTrue(a < x - 22 and c > x + 22 and b < z - 22 and d > z + 22, "home %d holds a plate" % i)
            self.assertLess(scene.index('"S_B25Home_%02d"' % (i + 1)), scene.index('"S_Tarelka_01"'), "under the plates")
        # The home marks carry the wanted numbers, right to left 18, 17, 16, 15, and the key plates look apart.
        images = [m.doc["images"][m.doc["textures"][m.doc["materials"][m.doc["meshes"][m.nodes[n]["mesh"]][
            "primitives"][0]["material"]]["pbrMetallicRoughness"]["baseColorTexture"]["index"]]["source"]]["uri"]
            for n in ["S_B25Home_%02d" % (i + 1) for i in range(4)] + ["S_Tarelka_%02d" % n for n in (15, 16, 17, 18, 1)]]
        self.assertEqual([os.path.basename(u).split("_")[2] for u in images[:4]], ["18", "17", "16", "15"])
        key, plain = m.texture("S_Tarelka_15"), m.texture("S_Tarelka_01")
        mid = (key.width // 2, key.height // 4)
        self.assertTrue(far(key.getpixel(mid)[:3], plain.getpixel(mid)[:3]))
        # Each key spot's tag is as large as a plate's number, to be read at a glance.
        for n in range(1, 5):
            a, b, c, d = m.rect("S_Kod_%02d" % n)
            self.assertGreaterEqual(min(c - a, d - b), 28, "tag %d" % n)
        # The bolt slides 100 units right as it opens and stays inside the board's painted frame (its inner edge
        # about 440 units right of the middle).
        a, b, c, d = m.rect("S_Zasov")
        self.assertLessEqual(c + 100, 430, "the open bolt lies over the frame")

    def test_the_chip_boards_lines_join_the_places_the_chips_can_slide_between(self):
        m = Models("Back_1_MG")
        scene = open(os.path.join(GAME, "Data", "Level", "Back_1_MG.xml"), encoding="utf-8").read()
        self.assertLess(scene.index('"S_B1MGBoard"'), scene.index('"A_Fishka_01"'), "the board lies under the chips")
        # Places 0..5 are the chips' places in the scene file, place 6 the board's centre (0, 48).
        places = []
        for k in range(1, 7):
            a, b, c, d = m.rect("A_Fishka_%02d" % k)
            places.append(((a + c) / 2, (b + d) / 2))
        places.append((0, 48))
        links = {(0, 4), (0, 5), (0, 6), (1, 2), (1, 3), (1, 6), (2, 5), (3, 4), (3, 6), (5, 6)}
        box = (-300, -240, 300, 340)
        board = scene_image(m, ["S_B1MGBoard"], None, box)
        ground = (0, 0, 0)
        for i in range(7):
            self.assertTrue(far(pixel(board, box, places[i][0] + 33, places[i][1]), ground), "place %d has a socket" % i)
            for j in range(i + 1, 7):
                if j == i + 3 and j < 6:
                    continue  # opposite places: their straight way crosses the centre's place
                # The points a third and two thirds of the way along: both on a line where the places are
                # joined; elsewhere one of them may fall where another line crosses, not both.
                drawn = [far(pixel(board, box, places[i][0] + (places[j][0] - places[i][0]) * t,
                                   places[i][1] + (places[j][1] - places[i][1]) * t), ground) for t in (1 / 3, 2 / 3)]
                self.assertEqual(all(drawn), (i, j) in links, (i, j))

    def test_each_snake_of_the_ring_lies_under_the_two_chips_it_swaps_at_every_stop(self):
        m = Models("Back_3_MG3")
        cx, _, cz = m.nodes["A_zmeya_01"]["translation"]  # both snakes turn about the ring's centre
        radius = 150
        # The ring's places, numbered clockwise from the left (place 3 at the top). At a turn of i twelfths
        # counter-clockwise the straight snake's ends lie on places 9 - i and 3 - i, the curved one's on 9 - i
        # and 5 - i: the chips a click on an end swaps. Each model is drawn a quarter turn further on.
        place = [(cx + radius * math.cos(math.pi - p * math.pi / 6), cz + radius * math.sin(math.pi - p * math.pi / 6))
                 for p in range(12)]
        for snake, second in (("A_zmeya_01", 3), ("A_zmeya_02", 5)):
            im = m.texture(snake)
            x0, z0, x1, z1 = m.rect(snake)
            tx, _, tz = m.nodes[snake]["translation"]

            def alpha(x, z, turn):
                a = -(turn + math.pi / 2)  # back into the model's own frame
                dx, dz = x - tx, z - tz
                u, v = tx + dx * math.cos(a) - dz * math.sin(a), tz + dx * math.sin(a) + dz * math.cos(a)
                if not (x0 <= u < x1 and z0 <= v < z1):
                    return 0
                return im.getpixel((int((u - x0) / (x1 - x0) * im.width), int((z1 - v) / (z1 - z0) * im.height)))[3]
            for i in range(12):
                ends = {(9 - i) % 12, (second - i) % 12}
                for p, (x, z) in enumerate(place):
                    if p in ends:
                        self.assertGreater(alpha(x, z, i * math.pi / 6), 128, "%s at stop %d leaves place %d" % (snake, i, p))
                    else:
                        self.assertLess(alpha(x, z, i * math.pi / 6), 40, "%s at stop %d lies on place %d" % (snake, i, p))
        # Beside the ring, inside the picture, a card says how the snakes move.
        card = m.rect("S_B3Rules")
        self.assertTrue(-512 <= card[0] and card[2] < cx - radius - 60, card)

    def test_the_graph_chips_show_only_their_colour_and_no_order(self):
        # Only a chip's colour counts (each column wants one colour): the four chips of a colour look alike, so
        # nothing on them suggests an order within the column, and the colours look apart.
        m = Models("Back_10_MG")
        looks = []
        for colour in ("red", "Blue", "Green", "Yelow"):
            faces = [m.texture("S_%s_%02d" % (colour, n)).tobytes() for n in range(1, 5)]
            self.assertEqual(len(set(faces)), 1, "the %s chips look apart" % colour)
            looks.append(faces[0])
        self.assertEqual(len(set(looks)), 4)


if __name__ == "__main__":
    unittest.main()
