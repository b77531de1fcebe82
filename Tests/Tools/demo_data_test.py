"""Tests of the demo-data generator's frame: the shared list writer, the check that every scene can be reached,
the fresh folder that takes the game's place only after a whole run, the gallery kept until its successor is
whole, and (Trial) a whole run with two scene modules of a new maintainer's, one at each end of the order.

    python3 demo_data_test.py SOURCE_DIR [unittest arguments, e.g. Units or Trial]
"""
import hashlib
import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import unittest

try:
    import PIL  # noqa: F401 (the generator paints with it)
except ImportError:  # the generator's own way: Debian's python3 has it
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise SystemExit("demo_data_test: Pillow is needed (Debian: apt-get install python3-pil)")

SOURCE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
TOOLS = os.path.join(SOURCE or "", "tools")
sys.path.insert(0, os.path.join(TOOLS, "demo"))


def load_tool(name="make-demo-data"):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), os.path.join(TOOLS, name))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def put(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def tree(root):
    """{relative path: digest} of every file under root."""
    out = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            out[os.path.relpath(path, root)] = hashlib.sha1(open(path, "rb").read()).hexdigest()
    return out


def scene(name):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Level FileRender="Data\\Level\\%s.qivm" '
            'FileTriangle="Data\\Level\\%s.qivt">\n  <RenderObject/>\n</Level>\n' % (name, name))


class Units(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_add_entries_adds_what_a_list_lacks_and_refuses_a_list_it_cannot_add_to(self):
        import writers
        path = os.path.join(self.root, "Sounds.xml")
        writers.add_entries(path, "</Sounds>", ['<Sound Name="a"/>'], "<Sounds>\n")
        writers.add_entries(path, "</Sounds>", ['<Sound Name="a"/>', '<Sound Name="b"/>'])
        self.assertEqual(open(path).read(), '<Sounds>\n  <Sound Name="a"/>\n  <Sound Name="b"/>\n</Sounds>\n')
        put(self.root, "Cut.xml", "<Sounds>\n")
        for missing, closing in ((os.path.join(self.root, "None.xml"), "</Sounds>"),  # not begun, no header
                                 (os.path.join(self.root, "Cut.xml"), "</Sounds>")):  # no closing tag
            with self.assertRaises(SystemExit) as stop:
                writers.add_entries(missing, closing, ['<Sound Name="c"/>'])
            self.assertIn(os.path.basename(missing), str(stop.exception))

    def test_missing_doors_names_each_scene_the_player_cannot_reach(self):
        import bonus_hall
        game = os.path.join(self.root, "Game")
        put(game, "Data/Level/Levels.xml", '<Levels>\n  <Level Xml="Back_Good.xml"/>\n  <Level Xml="Back_Orphan.xml"/>\n'
            '  <Level Xml="Back_Door.xml"/>\n</Levels>\n')
        for name in ("Back_Good", "Back_Unlisted", "Back_Orphan", "Back_Door"):
            put(game, "Data/Level/%s.xml" % name, scene(name))
        put(game, "Data/Level/Back_Good_path.xml", "<Level>\n  <Pathes/>\n</Level>\n")  # no scene: no model file
        put(game, "Data/Level/Back_Hall.xml", '<Level>\n  <Object NameModel="S_Door_Back_Lost"/>\n</Level>\n')
        put(game, "DataLoc/Episodes/Story.xml", '<Episode>\n  <Back Name="Back_Good.xml"/>\n'
            '  <Back Name="Back_Unlisted.xml"/>\n  <Back Name="Back_Door.xml"/>\n</Episode>\n')
        put(game, "DataLoc/Episodes/Concrete_Back_Lost.xml", "<Episode/>\n")  # its scene was never written
        put(game, "DataLoc/Episodes/Hall_Back_Door.xml", "<Episode/>\n")  # the hall has no door for it
        lines = bonus_hall.missing_doors(game)
        expected = {"Back_Unlisted": "not in Data/Level/Levels.xml", "Back_Orphan": "no episode opens it",
                    "Back_Lost": "its episode part DataLoc/Episodes/Concrete_Back_Lost.xml has no scene",
                    "Back_Door": "no door in the hall"}
        for back, reason in expected.items():
            self.assertTrue(any(line.startswith(back + ": " + reason) for line in lines), (back, lines))
        self.assertFalse([line for line in lines if "Back_Good" in line], lines)

    def test_new_doors_says_where_a_door_the_hall_lacked_stands_and_what_moved_on(self):
        import bonus_hall

        def hall(folder, doors):
            put(os.path.join(self.root, folder), "Data/Level/Back_Hall.xml", "<Level>\n%s</Level>\n" % "".join(
                '  <Object NameModel="S_Door_%s" TriangleModel="T_Door_%s"/>\n' % (d, d) for d in doors))
            return os.path.join(self.root, folder)
        old = ["Back_%02d" % i for i in range(10)] + ["exit"]
        before, after = hall("Before", old), hall("After", old[:3] + ["Back_New"] + old[3:])
        lines = bonus_hall.new_doors(before, after)
        x, z = bonus_hall.door_place(3)
        self.assertEqual(lines[0], 'bonus_hall: the new door to Back_New ("Back New") stands in row 1, column 4: '
                         'click %d %d' % (x, z))
        self.assertEqual(lines[1], "bonus_hall: 7 doors stand further on to make room, from Back_03 on")
        self.assertEqual(len(lines), 2)
        self.assertEqual(bonus_hall.new_doors(after, after), [])
        self.assertEqual(bonus_hall.new_doors(os.path.join(self.root, "None"), after), [])  # a first run

    def test_no_door_of_seven_rows_covers_the_legend_or_the_exit(self):
        import bonus_hall
        lx, lz = bonus_hall.LEGEND_PLACE
        ex, ez = bonus_hall.EXIT_PLACE
        covered = [(lx - 110, lz - 14, lx + 112, lz + 14), (ex - 45, ez - 28, ex + 45, ez + 28)]
        for i in range(7 * bonus_hall.COLUMNS):
            x, z = bonus_hall.door_place(i)
            for x0, z0, x1, z1 in covered:
                self.assertFalse(x - 45 < x1 and x + 48 > x0 and z - 28 < z1 and z + 30 > z0, (i, (x0, z0, x1, z1)))

    def test_a_run_that_stops_leaves_the_folder_as_it_was_and_a_whole_run_replaces_it(self):
        tool = load_tool()
        game = os.path.join(self.root, "Game")
        put(game, "Data/old.xml", "old")
        put(game, "Data/kept.xml", "kept")
        before = tree(game)

        def half(folder):
            put(folder, "Data/kept.xml", "half")
            raise SystemExit("stopped")

        with self.assertRaises(SystemExit):
            tool.replace_folder(game, half)
        self.assertEqual(tree(game), before)
        self.assertEqual(sorted(os.listdir(self.root)), ["Game"])  # nothing left beside it
        tool.replace_folder(game, lambda folder: put(folder, "Data/kept.xml", "new"))
        self.assertEqual(sorted(tree(game)), [os.path.join("Data", "kept.xml")])  # the old file is gone
        self.assertEqual(open(os.path.join(game, "Data", "kept.xml")).read(), "new")
        self.assertEqual(sorted(os.listdir(self.root)), ["Game"])
        tool.replace_folder(os.path.join(self.root, "New", "Game"), lambda folder: put(folder, "a", "a"))
        self.assertTrue(os.path.exists(os.path.join(self.root, "New", "Game", "a")))

    def test_a_module_with_a_generate_function_must_be_in_the_order(self):
        tool = load_tool()
        put(self.root, "study_data.py", "def generate(game):\n    pass\n")
        put(self.root, "helpers.py", "def write(path, text):\n    pass\n")
        put(self.root, "listed_data.py", "def generate(game):\n    pass\n")
        self.assertEqual(tool.unlisted_modules(self.root, ["listed_data"]), ["study_data"])
        self.assertEqual(tool.unlisted_modules(), [])  # every module of tools/demo/ runs

    def test_make_gallery_keeps_the_old_gallery_until_the_new_one_is_whole(self):
        from PIL import Image
        gallery = load_tool("make-gallery")
        gallery.OUT = os.path.join(self.root, "docs", "gallery")
        put(gallery.OUT, "README.md", "old")
        work = os.path.join(self.root, "work")
        shots = [(folder, shot) for folder, shot, _, _ in gallery.PICTURES]
        for folder, shot in shots[:-1]:
            os.makedirs(os.path.join(work, folder), exist_ok=True)
            Image.new("RGB", (64, 48)).save(os.path.join(work, folder, shot + ".png"))
        with self.assertRaises(SystemExit):
            gallery.replace_gallery(work)  # the last screenshot is missing
        self.assertEqual(tree(os.path.dirname(gallery.OUT)), {os.path.join("gallery", "README.md"):
                                                               hashlib.sha1(b"old").hexdigest()})
        Image.new("RGB", (64, 48)).save(os.path.join(work, shots[-1][0], shots[-1][1] + ".png"))
        gallery.replace_gallery(work)
        self.assertEqual(len([n for n in os.listdir(gallery.OUT) if n.endswith(".jpg")]), len(shots))
        self.assertEqual(os.listdir(os.path.dirname(gallery.OUT)), ["gallery"])


# Two scene modules a maintainer adds: the cellar, with an episode and a level list entry of its own and three
# things to find, runs first (before the module that begins the level list); the study, a puzzle of the bonus
# hall, runs last.
CELLAR = '''import os
import scenes
from writers import add_entries, write


def generate(game):
    level = os.path.join(game, "Data", "Level")
    # Things to find that no table of looks.py names: drawn by the word of their names.
    scenes.models(os.path.join(level, "Back_Cellar.qivm"), [("fon", (-512, -384, 512, 384)),
                  ("key", (-300, -100, -220, -20)), ("Bell_02", (100, 0, 180, 80)), ("HK_coin_03", (200, 0, 260, 60))])
    scenes.zones(os.path.join(level, "Back_Cellar.qivt"), [("T_fon", (-512, -384, 512, 384), 0)])
    write(os.path.join(level, "Back_Cellar.xml"), %r)
    add_entries(os.path.join(level, "Levels.xml"), "</Levels>", ['<Level Xml="Back_Cellar.xml"/>'],
                '<?xml version="1.0" encoding="utf-8"?>\\n<Levels>\\n')
    write(os.path.join(game, "DataLoc", "Episodes", "Cellar.xml"),
          '<Episode Name="Cellar">\\n  <Back Name="Back_Cellar.xml"/>\\n</Episode>\\n')
''' % scene("Back_Cellar")
STUDY = '''import os
import scenes
from writers import write


def generate(game):
    level = os.path.join(game, "Data", "Level")
    scenes.models(os.path.join(level, "Back_Study.qivm"), [("fon", (-512, -384, 512, 384))])
    scenes.zones(os.path.join(level, "Back_Study.qivt"), [("T_fon", (-512, -384, 512, 384), 0)])
    write(os.path.join(level, "Back_Study.xml"), %r)
    write(os.path.join(game, "DataLoc", "Episodes", "Concrete_Back_Study.xml"),
          '<Episode Name="Concrete">\\n  <Back Name="Back_Study.xml" End="1" Beg="1">\\n    <Actions>\\n'
          '      <Action Name="a_skip">\\n      </Action>\\n    </Actions>\\n  </Back>\\n</Episode>\\n')
''' % scene("Back_Study")


class Trial(unittest.TestCase):
    def test_scene_modules_at_either_end_of_the_order_reach_the_player(self):
        with tempfile.TemporaryDirectory() as root:
            modules = os.path.join(root, "modules")
            put(modules, "cellar.py", CELLAR)
            put(modules, "study.py", STUDY)
            put(modules, "broken.py", "def generate(game):\n    raise SystemExit('broken: stops')\n")
            sys.path.insert(1, modules)
            tool = load_tool()
            game = os.path.join(root, "Game")
            order = tool.MODULES
            tool.MODULES = ["cellar"] + order + ["study"]
            sys.argv = ["make-demo-data", game]
            tool.main()
            read = lambda relative: open(os.path.join(game, relative), encoding="utf-8").read()  # noqa: E731
            self.assertIn('<Level Xml="Back_Cellar.xml"/>', read("Data/Level/Levels.xml"))
            cellar = read("Data/Level/Back_Cellar.qivm")
            for word in ("key", "bell", "coin"):
                self.assertIn("obj_%s_" % word, cellar)
            self.assertIn('<Level Xml="Back_Study.xml"/>', read("Data/Level/Levels.xml"))
            self.assertIn('<Back Name="Back_Study.xml">', read("DataLoc/Episodes/Bonus.xml"))
            self.assertIn('NameModel="S_Door_Back_Study"', read("Data/Level/Back_Hall.xml"))

            # A run that stops, here at once, leaves the game of the whole run as it was.
            made = tree(game)
            tool.MODULES = ["broken"] + order
            with self.assertRaises(SystemExit):
                tool.main()
            self.assertEqual(tree(game), made)
            self.assertEqual(sorted(os.listdir(root)), ["Game", "Tests", "modules"])


if __name__ == "__main__":
    if SOURCE is None:
        raise SystemExit(__doc__)
    unittest.main()
