"""The demo game's bonus chapter: a hall whose doors open every scene built so far (the object kinds scenes, the
concrete puzzles whose episode parts the concrete modules wrote as DataLoc/Episodes/Concrete_<back>.xml, the
adventure and hidden-object demo scenes with the close-up region, and the plain mini-game frame), each scene's
actions merged into the bonus episode, and a way back to the hall after a win, a skip or, in the scenes without
a puzzle, a click on nothing. The door of the hall's scene X runs the episode action "a_open_E2_X", which the
extras gallery's replay runs through step "Step_007" too. tools/make-demo-data calls write_bonus once every
module has written its scenes, and then missing_doors, which stops the run on a scene the player cannot reach."""
import copy
import glob
import os
import re
import xml.etree.ElementTree as ET

import assets
import panel_room_data
import scenes
from writers import add_entries, read, write

HALL = "Back_Hall"
# The scenes of the other modules the hall opens besides the concrete ones: (back, its episode part or None).
KINDS = ["Back_Kinds", "Back_Kinds2"]
DEMO = [("Back_Demo", "Demo_Back.xml")]
# Hidden-object scenes: (back, the list of the group "hog" it is searched for). The first chapter's shed keeps
# one entry parked until a line of the panel's list is free.
HOG = [("Back_Shed_Hog", "shed")]
# The close-ups of back 10 open as regions of the hall: (region, the action that starts its puzzle, the action
# its win runs, the sprite the win shows; None for the mouth, which has no puzzle and closes on a click on
# nothing). The board game closes a moment after its win.
REGIONS = [("Back_10_reg_1", "a_run_nardi_game_b10", "a_win_nardi_game_b10", "S_Board_won"),
           ("Back_10_1_reg_1", None, None, None)]
MINI_GAME = "MG_Plain"
# Behind that door the lock's frame opens as a frame of its own: its rules (its name's "_Hint_01" text) speak of
# the hall, where no lamps were lit, not of the story's gate, and its padlock stays shut until the player
# clicks it (its list entry's Opens="click").
HALL_LOCK_FRAME = "MG_HallLock"
HALL_LOCK_RULES = ("The lock", "The gate's lock, seen near: click its padlock to spring it open, then close "
                   "the frame with its cross.")
# The doors stand in rows of eight from the top left (room for 56 above the exit); door i's centre is
# door_place(i). The exit stands in the bottom right corner, clear of the panel's sides.
COLUMNS = 8


def door_place(i):
    return (-420 + 120 * (i % COLUMNS), 310 - 72 * (i // COLUMNS))


EXIT_PLACE = (440, -190)
# The marks' legend, left of the exit and below the seventh row, where no door can stand.
LEGEND_PLACE = (250, -190)
# What the story has set before a puzzle is played (the hall stands in for it): tasks opened when the chapter
# starts, and actions run on entry besides the scene's own start actions (the three discs may complete at once;
# back 33's head is up, so its pupil follows the cursor).
STORY_TASKS = [("find", "B1MGActiveNow"), ("find", "B14MGIncomplete"), ("find", "B10MG2IsActiveNow"),
               ("find", "B23MG6ActiveNow"), ("find", "b4_mg1_magnit_viden"), ("region", "closeup")]
ENTRY_ACTIONS = {"Back_11_MG": ["a_can_finish_b11mg"], "Back_33": ["a_golova_be_up_b33"]}
# Actions a puzzle's part gets in the bonus episode, standing in for what the rest of its story does: the pipe
# notes' lever (elsewhere in its scene) is pulled by a click on nothing, and once more after the skip's moves.
PUZZLE_ACTIONS = {"Back_14_MG": [("mc_empty", "a_richag_cpp"), ("a_richag_for_skip", "a_richag_cpp")]}
# The close-ups whose puzzle is skipped by an action of its own: the panel's skip (its mini-game mode while the
# close-up is open) runs it.
REGION_SKIPS = {"Back_12_reg_2": "a_skip_buttons_b12_reg2", "Back_24_reg_1": "a_skip_buttons_b24r1",
                "Back_9_reg_1": "a_skip_buttons_b9_reg1"}
# Steps the kinds scenes run on entry: the imported animation plays in a loop.
KIND_ENTRY_STEPS = {"Back_Kinds2": [("Run", "MaxAnim", {"par1": "max_anim", "par_i1": 1})]}
BACK_TO_HALL_MS = 2500  # after a win or a skip the scene stays on screen this long
# The way back every scene behind a door shows in its top left corner, clear of the panel and of the
# puzzles: a plaque (a record of the scene's file with its click zone) that leads to the hall.
TO_HALL_MODEL, TO_HALL_ZONE = "S_To_hall", "T_To_hall"
TO_HALL_RECT = (-505, 326, -365, 378)
TO_HALL_TITLE = "Back to the hall"
# The hall's page of the diary, written on its first visit: its lines in English and German, the first
# HALL_PAGE_LEFT on the left page of the spread, the rest on the right one.
HALL_PAGE = "page_hall"
HALL_PAGE_LINES = (["Each door of the hall opens a puzzle.", "A solved door wears a tick, a skipped one ».",
                    "The hint points at a door still to solve.", "The red Exit leads to the menu; the ticks stay.",
                    "A room's plaque at the top left leads back here."],
                   ["Jede Tür der Halle öffnet ein Rätsel.",
                    "Gelöst trägt sie ein Häkchen, übersprungen ».",
                    "Der Tipp zeigt auf eine Tür, die noch offen ist.",
                    "Der rote Ausgang führt ins Menü; die Häkchen bleiben.",
                    "Das Schild oben links führt zurück hierher."])
HALL_PAGE_LEFT = 2
# What the hint says over a door still to solve (its text key of the section "k_game_text").
HINT_KEY = "t_hall_door"
HINT_TEXT = ("A puzzle waits behind this door.", "Hinter dieser Tür wartet ein Rätsel.")
# The chapter whose scenes the hall opens too: there the plaque is hidden.
STORY_EPISODE = "Chapter1.xml"
# What each door's plaque says: the place or the puzzle behind it.
DOOR_TITLES = {
    "Back_Kinds": "Moving things", "Back_Kinds2": "Fire and rain", "Back_1": "Tutorial room",
    "Back_10MG3": "The table", "Back_10_MG": "Colour graph", "Back_10_MG2": "Seven books",
    "Back_11_MG": "Three discs", "Back_14_MG": "Pipe notes", "Back_16": "Spear dials", "Back_1_1": "Clock hands",
    "Back_1_MG": "Chip slide", "Back_2": "Sofa room", "Back_22MG11": "Five rings", "Back_23MG16": "Candles",
    "Back_25_MG13": "Sliding plates", "Back_27_MG14": "Slats", "Back_27_MG17": "Bone swap",
    "Back_29_MG18": "Water tanks", "Back_2_Hog": "Magnet search", "Back_30_MG20": "Colour mosaic",
    "Back_32_MG21": "Levers and jets", "Back_33": "Watching eyes", "Back_36_Hog": "Floating pool",
    "Back_36_MG": "Ball maze", "Back_37": "Old furniture", "Back_38_MG": "Raking", "Back_38_MG22": "Chip sorting",
    "Back_39_MG24": "Cube blocks", "Back_3_MG3": "Snake ring", "Back_40_MG25": "Parts and sockets",
    "Back_44MG4": "Disc swap", "Back_47_MG": "Segment rings", "Back_4_Hog": "Bow search", "Back_4_MG": "Magnet",
    "Back_5": "Rope order", "Back_50_MG": "Arrow chain", "Back_51": "Floating cache", "Back_52_MG": "Gears",
    "Back_55_MG": "Statue", "Back_56": "Flying fish", "Back_9_MG": "Four snakes", "MG_Puzzles_100": "Jigsaw",
    "Back_Demo": "Adventure", "Back_Shed_Hog": "The shed", "Back_10_reg_1": "Board game",
    "Back_10_1_reg_1": "The mouth", "Back_12_reg_2": "Code buttons", "Back_24_reg_1": "Code bricks",
    "Back_40_reg_1": "Symbols", "Back_9_reg_1": "Snake code", "MG_Plain": "Lock frame", "Back_Attic": "Attic",
    "exit": "Exit",
}


def door_title(door):
    """The plaque's text of the door to `door` (its back's name where none is given)."""
    return DOOR_TITLES.get(door, door.replace("_", " "))


def done_mark(door):
    return "S_Done_%s" % door


def hint_spot(door):
    """The record the hall's hint points at for a door still to solve: a model over the door that is
    never drawn (the group "region" keeps it hidden), in the hall's group of doors."""
    return "S_Hint_%s" % door


def skip_mark(door):
    """The mark of a door whose puzzle was skipped rather than solved (a solve later gives it the tick)."""
    return "S_Skipped_%s" % door


def info_tasks(game, back):
    """The steps that open the tasks of a scene's objects (its level's Info: a piece list opens a complex task,
    a single object a simple one), so that a scene whose tasks the story opens shows them in the hall too:
    the tutorial's rooms draw their handle, candle, sofa, magnets and bow only while a task names them."""
    path = os.path.join(game, "Data", "Level", back + ".xml")
    info = ET.parse(path).getroot().find("Info") if os.path.exists(path) else None
    out = []
    for group in info if info is not None else []:
        for obj in group.findall("Object"):
            kind = "Sadanie_complex" if obj.find("Kusok") is not None else "Sadanie_simple"
            out.append(step("Open", kind, par1=group.tag, par2=obj.get("Name")))
    return out


def show_done(door):
    """A step of a close-up closing over the hall: the hall shows its door's mark at once."""
    return step("Run", "Action", par1="a_show_done_%s" % door, par2=HALL + ".xml")


def mark_done(a, back):
    """A step of a win: the door to `back` shows it solved (the hall reads the task on entry), unless the win
    is the end the skip itself plays out (see mark_skipped)."""
    a.append(step("Run", "Action", par1="a_mark_won_%s" % back))


def mark_skipped(a, back):
    """The steps of a skip: the door to `back` shows it skipped, and the win some puzzles play out after their
    skip gives no tick on this visit."""
    a.append(step("Open", "Sadanie_simple", par1="skipped", par2=back))
    a.append(step("Open", "Sadanie_simple", par1="skipping", par2=back))


def won_marks(actions, back, start):
    """The action that records a win on the door to `back`, and the entry step that forgets an earlier
    visit's skip, so that a real win after a skip gets its tick."""
    skipping = ET.Element("if", {"Ret": "1"})
    skipping.append(step("Open", "Sadanie_simple", par1="skipping", par2=back))
    ET.SubElement(skipping, "Actions")
    actions.append(action("a_mark_won_%s" % back, skipping, step("Open", "Sadanie_simple", par1="done", par2=back)))
    start.insert(0, step("Delete", "Sadanie_simple", par1="skipping", par2=back))


# The scenes' sources: the registry names the class that serves each back, the class records its id.
SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "Source")
REGISTRY_ROW = re.compile(r'\{L"([^"]+)\.xml", Make<\w+, (\w+)>\}')
MARK_FINISHED = re.compile(r'concrete::MarkFinished\(L"([^"]+)"\)')


def read_finished_ids(source=SOURCE):
    """The ids the concrete scenes add to the profile's finished mini-games when won, read from their own
    code: {back in lower case: id}. A back whose class records none is left out; a class that records two
    different ids stops the generator."""
    registry = open(os.path.join(source, "Levels", "ConcreteScene.cpp"), encoding="utf-8").read()
    classes = {cls: back for back, cls in REGISTRY_ROW.findall(registry)}
    out = {}
    for path in sorted(glob.glob(os.path.join(source, "Levels", "*.cpp")) + glob.glob(os.path.join(source, "Regions", "*.cpp"))):
        text = open(path, encoding="utf-8").read()
        for cls, back in classes.items():
            if re.search(r"\b%s::" % cls, text):
                ids = set(MARK_FINISHED.findall(text))
                if len(ids) > 1:
                    raise SystemExit("bonus_hall: %s records more than one finished id: %s" % (path, sorted(ids)))
                if ids:
                    out[back] = ids.pop()
    return out


FINISHED_IDS = read_finished_ids()


def finished_id(back):
    """The id that back's scene records when won (B22_MG11 for Back_22MG11), or None. The extras gallery
    names its mini-games by these ids."""
    return FINISHED_IDS.get(back.lower())


def concrete_backs(game):
    """The backs whose episode part a concrete module has written, in name order."""
    files = glob.glob(os.path.join(game, "DataLoc", "Episodes", "Concrete_*.xml"))
    return sorted(os.path.basename(f)[len("Concrete_"):-len(".xml")] for f in files)


def concrete_levels(game):
    """The concrete backs with a level file of their own: each behind a door of the hall."""
    return [b for b in concrete_backs(game) if os.path.exists(os.path.join(game, "Data", "Level", b + ".xml"))]


def concrete_regions(game):
    """The concrete backs that are close-ups (their scene file is under Data/Regions): regions of the hall."""
    levels = set(concrete_levels(game))
    return [b for b in concrete_backs(game) if b not in levels and
            os.path.exists(os.path.join(game, "Data", "Regions", b + ".xml"))]


def own_backs(game):
    """The scenes whose module wrote their whole part as DataLoc/Episodes/Hall_<back>.xml (with its own ways
    out), in name order: each has a door after the mini-game frame's, and the plaque back to the hall as every
    scene behind a door."""
    files = glob.glob(os.path.join(game, "DataLoc", "Episodes", "Hall_*.xml"))
    return sorted(os.path.basename(f)[len("Hall_"):-len(".xml")] for f in files)


def hall_regions(game):
    return [r for r, _, _, _ in REGIONS] + concrete_regions(game)


def hall_scenes(game):
    """Every back behind a door of the hall, in door order."""
    return KINDS + concrete_levels(game) + [b for b, _ in DEMO] + [b for b, _ in HOG] + hall_regions(game)


def step(name, kind, **attrs):
    e = ET.Element(name, {"Type": kind})
    for key, value in attrs.items():
        e.set(key, str(value))
    return e


def action(name, *steps):
    a = ET.Element("Action", {"Name": name})
    a.extend(steps)
    return a


def counters_as_children(element, region=False):
    """The counters of a back or region as the story reads them: End and Beg child elements with a Value
    (the episode parts of the other modules write them as attributes). No scene behind a door holds the
    chapter's end: a back's End is 0, so the exit ends the chapter whatever was played. A region keeps its
    End (1 when it has none): a region with nothing left to do closes as finished."""
    for key in ("End", "Beg"):
        value = element.attrib.pop(key, None)
        if value is not None and element.find(key) is None:
            element.insert(0, ET.Element(key, {"Value": value}))
    end = element.find("End")
    if end is None:
        end = ET.Element("End", {"Value": "1"})
        element.insert(0, end)
    if not region:
        end.set("Value", "0")
    for r in element.findall("Region"):
        counters_as_children(r, region=True)


def find_action(actions, name):
    for a in actions.findall("Action"):
        if a.get("Name", "").lower() == name.lower():
            return a
    return None


# The words of the actions that start a puzzle once its scene has built it (the story runs them on entry); the
# actions that skip, stop or pause never run on their own.
START_WORDS = ("start", "run_", "can_rotate", "activate", "open_mg")
NOT_START_WORDS = ("skip", "stop", "pause")


def is_start_action(name):
    n = name.lower()
    return (n not in ("a_back_start", "a_back_beg") and any(w in n for w in START_WORDS) and
            not any(w in n for w in NOT_START_WORDS))


def way_back(actions, start):
    """The plaque's answers in a scene behind a door: shown on entry, the exit arrow over it, the hall on a
    click."""
    start.insert(0, step("Visible", "Obj", par1=TO_HALL_MODEL, par_i1=1))
    start.insert(1, step("Visible", "ObjTri", par1=TO_HALL_ZONE, par_i1=1))
    actions.append(action("mm_%s" % TO_HALL_ZONE, step("Cursor", "SetType", par1="portal")))
    actions.append(action("mc_%s" % TO_HALL_ZONE, step("Run", "Action", par1="e_to_hall")))


def own_way_back(b):
    """The plaque's answers in a part a scene's module wrote whole (its own ways out kept), unless the part
    answers the plaque itself."""
    actions = b.find("Actions")
    if actions is None:
        actions = ET.SubElement(b, "Actions")
    if find_action(actions, "mc_%s" % TO_HALL_ZONE) is not None:
        return
    start = find_action(actions, "a_back_start")
    if start is None:
        start = action("a_back_start")
        actions.insert(0, start)
    way_back(actions, start)


def add_way_back(game, back):
    """Adds the plaque to a level's files: its model, its click zone and its record, after the others so that
    no record changes its number. A level without its object list keeps its files and is named."""
    path = os.path.join(game, "Data", "Level", back + ".xml")
    text = read(path)
    files = [os.path.join(game, *re.search(r'%s="([^"]+)"' % key, text).group(1).split("\\"))
             for key in ("FileRender", "FileTriangle")]
    if "</RenderObject>" not in text or not all(os.path.exists(f) for f in files):
        print("bonus_hall: %s has no object list or model files: no way back drawn" % back)
        return
    x0, z0, x1, z1 = TO_HALL_RECT
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    model, zone = (assets.Gltf.read(f) for f in files)
    pos, uvs, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=float(len(model.doc["nodes"])))
    model.add_mesh_node(TO_HALL_MODEL, [{"positions": pos, "uvs": uvs, "indices": idx}], translation=(cx, 0, cz))
    model.write(files[0])
    pos, _, idx = assets.quad(x0 - cx, z0 - cz, x1 - cx, z1 - cz, y=float(len(model.doc["nodes"])))
    zone.add_mesh_node(TO_HALL_ZONE, [{"positions": pos, "indices": idx}], translation=(cx, 0, cz))
    zone.write(files[1])
    record = '    <Object NameModel="%s" TriangleModel="%s"/>\n' % (TO_HALL_MODEL, TO_HALL_ZONE)
    head, tail = text.rsplit("</RenderObject>", 1)
    write(path, head.rstrip(" ") + record + "  </RenderObject>" + tail)


def hide_way_back_in_story(game, backs):
    """The story opens some of the hall's scenes too: their parts there hide the plaque on entry."""
    path = os.path.join(game, "DataLoc", "Episodes", STORY_EPISODE)
    if not os.path.exists(path):
        return
    text = read(path)
    hide = ('\n        <Visible Type="Obj" par1="%s" par_i1="0"/>\n        <Visible Type="ObjTri" par1="%s" par_i1="0"/>'
            % (TO_HALL_MODEL, TO_HALL_ZONE))
    for back in backs:
        part = re.search(r'<Back Name="%s\.xml">.*?</Back>' % re.escape(back), text, re.S)
        if not part:
            continue
        body = part.group(0)
        start = re.search(r'<Action Name="a_back_start">', body)
        if start:
            body = body[:start.end()] + hide + body[start.end():]
        else:
            body = body.replace("<Actions>", '<Actions>\n      <Action Name="a_back_start">%s\n      </Action>' % hide, 1)
        text = text[:part.start()] + body + text[part.end():]
    write(path, text)


def back_to_hall_after(a, region=False):
    a.append(step("Run", "Pause", par1="a_close" if region else "a_to_hall", par_i1=BACK_TO_HALL_MS))


def concrete_part(game, back, region=False):
    """A concrete scene's part of its episode, ready for the bonus episode: the panel in its mini-game mode
    (with the skip button) on entry, and the way back to the hall after the completion action (the one that
    plays the scene's "_win" sound) and after a skip; the scene's start actions (those of its part that are
    neither the entry, the skip nor the completion) run just after the entry, once the scene has built its
    puzzle. Only steps are added, never branches, so every action still reaches the scene's own code. A
    close-up's part becomes a region of the hall that closes after its win; the panel is in its mini-game
    mode while it is open, so its skip reaches the close-up."""
    root = ET.parse(os.path.join(game, "DataLoc", "Episodes", "Concrete_%s.xml" % back)).getroot()
    parts = root.findall("Back")
    if region:
        # A close-up's part is the Region of its level's Back (or, in an older form, a Back of its own).
        nested = [r for b in parts for r in b.findall("Region") if r.get("Name", "").lower() == (back + ".xml").lower()]
        for b in parts if not nested else []:
            b.tag = "Region"
        parts = nested or parts
    out = []
    for b in parts:
        counters_as_children(b, region=region)
        actions = b.find("Actions")
        if actions is None:
            actions = ET.SubElement(b, "Actions")
        start = find_action(actions, "a_back_start")
        if start is None:
            start = action("a_back_start")
            actions.append(start)
        start.insert(0, step("Visible", "GamePanel", par1="minigame", par2=back))
        won = [a for a in actions.findall("Action")
               if any(s.get("Type") == "Sound" and s.get("par1", "").endswith("_win") for s in a.findall("Play"))]
        if not won and not region and find_action(actions, "mc_empty") is None:
            # A scene without a completion of its own goes back on a click on nothing.
            actions.append(action("mc_empty", step("Run", "Action", par1="e_to_hall")))
        for a in won:
            mark_done(a, back)
            back_to_hall_after(a, region)
        starts = [a.get("Name") for a in actions.findall("Action") if a is not start and a not in won and
                  is_start_action(a.get("Name", ""))]
        for name in starts + ENTRY_ACTIONS.get(back, []):
            start.append(step("Run", "Pause", par1=name, par_i1=1))
        skip = find_action(actions, "a_skip")
        if skip is not None:
            mark_skipped(skip, back)
        won_marks(actions, back, start)
        if skip is not None and not region:
            back_to_hall_after(skip)
        if skip is not None and back in REGION_SKIPS:
            skip.append(step("Run", "Action", par1=REGION_SKIPS[back]))
        if region:
            # A click on nothing closes the close-up as its win does, the panel back in the hall's mode: left
            # open, it would keep the clicks meant for the hall's doors.
            def close(name):
                return action(name, step("Visible", "GamePanel", par1="push"), step("Close", "Region", par_i1=1),
                              show_done(back))
            actions.append(close("a_close"))
            if find_action(actions, "mc_empty") is None:
                actions.append(close("mc_empty"))
        else:
            actions.append(action("a_to_hall", step("Run", "Action", par1="e_to_hall")))
            way_back(actions, start)
        for name, then in PUZZLE_ACTIONS.get(back, []):
            actions.append(action(name, step("Run", "ActionE", par1=then)))
        out.append(b)
    return out


# The doors whose visit opens only these tasks (kind, group, name), not every object's of its scene, and the
# level's second parameter: the adventure's glowing key, its bell and its close-up with a coin (its vase,
# gear and wheels wait for items a visit never hands over), the magnet search's list (the car's tasks open once the
# magnet is found, as in the story) and the bow room's place for the bow.
ENTRY_TASKS = {
    "Back_Demo": [("Sadanie_simple", "find", "key"), ("Sadanie_simple", "mouse", "bell"),
                  ("Sadanie_simple", "region", "closeup"), ("Sadanie_simple", "find", "coin")],
    "Back_2_Hog": [("Sadanie_complex", "hog", "Magnit")],
    "Back_4_Hog": [("Sadanie_simple", "hpush", "H4Bant")],
}
ENTRY_LEVEL_PARAMS = {}
# The tutorial's rooms whose goal needs an item from the inventory strip: the panel serves them in its normal
# mode, as the story does, and their goal (the Tips strip's line of the other rooms) is said in the tips box.
STRIP_ROOMS = ("Back_1", "Back_4_Hog")
TUTORIAL_ROOMS = ("Back_1", "Back_2", "Back_2_Hog", "Back_4_Hog")
# What a visit says on entry, in the tips box, where the panel has no Tips strip (its normal and its list
# modes): the goal, or what there is to see. Text keys of the section "k_game_text" and their texts.
ENTRY_TIPS = {
    "Back_Kinds": ("t_hall_kinds", "Everything here moves by itself: watch. A click on nothing leads back.",
                   "Hier bewegt sich alles von selbst: schau zu. Ein Klick ins Leere f\u00fchrt zur\u00fcck."),
    "Back_Kinds2": ("t_hall_kinds2", "Fire, rain, clouds and glints play here. A click on nothing leads back.",
                    "Hier spielen Feuer, Regen, Wolken und Glanz. Ein Klick ins Leere f\u00fchrt zur\u00fcck."),
    "Back_Demo": ("t_hall_demo", "Find the key in the grass, then click the door: the key opens it.",
                  "Finde den Schl\u00fcssel im Gras, dann klicke die T\u00fcr: der Schl\u00fcssel \u00f6ffnet sie."),
}
DEMO_DOOR_LOCKED = ("t_hall_demo_locked", "The door is locked: its key lies in the grass.",
                    "Die T\u00fcr ist verschlossen: ihr Schl\u00fcssel liegt im Gras.")
DEMO_DOOR_OPEN = ("t_hall_demo_open", "The key turns and the door opens: the adventure is done.",
                  "Der Schl\u00fcssel dreht sich, die T\u00fcr geht auf: das Abenteuer ist geschafft.")
DEMO_KEY = "key_iron"  # the inventory's key that the adventure's key becomes once found


def if_(conditions, *then, ret="1"):
    """A branch of an action: its conditions (steps) and the steps it runs when they all hold."""
    b = ET.Element("if", {"Ret": ret})
    b.extend(conditions)
    ET.SubElement(b, "Actions").extend(then)
    return b


def ensure_action(actions, name):
    a = find_action(actions, name)
    if a is None:
        a = action(name)
        actions.append(a)
    return a


def won(back):
    """The steps of a tutorial room's win: its tick, its sound and, a moment later, the way back."""
    return [step("Run", "Action", par1="a_mark_won_%s" % back),
            step("Play", "Sound", par1=back + "_win", par_i1=100, par_i3=1)]


def tutorial_visit(b):
    """The tutorial's rooms behind their doors play as the story has them, each won by its own goal: the
    tutorial room by the handle found and turned in its lock's close-up, the sofa room by taking the woman's bow
    through its door (its sofa is searched in the magnet search), the magnet search by the car put in its frame
    and the bow room by the bow tied in its place. A room entered from the hall gets what the story would
    have handed over before it (the bow). Other parts come back as they are."""
    name = b.get("Name", "")[:-len(".xml")]
    actions = b.find("Actions")
    start = find_action(actions, "a_back_start")
    if name == "Back_1":
        start.append(step("Delete", "Sadanie_simple", par1="push", par2="lock_open"))
        actions.append(action("del_find_B1Ruchka", step("Add", "Predmet", par1="B1Ruchka", par2="B1Ruchka"),
                              step("Open", "Sadanie_simple", par1="push", par2="B1Ruchka")))
        actions.append(action("mc_region_B1R1", step("Run", "Region", par1="Back_1_reg_1.xml", par2="B1R1")))
        # The lock opened: its close-up closes a moment later and the room is won.
        actions.append(action("close_region_Back_1_reg_1.xml",
                              if_([step("Open", "Sadanie_simple", par1="push", par2="lock_open")],
                                  step("Delete", "Sadanie_simple", par1="push", par2="lock_open"), *won(name),
                                  step("Run", "Pause", par1="a_to_hall", par_i1=BACK_TO_HALL_MS))))
        region = ET.SubElement(b, "Region", {"Name": "Back_1_reg_1.xml"})
        region.append(ET.Element("End", {"Value": "1"}))
        region_actions = ET.SubElement(region, "Actions")
        region_actions.append(action("a_back_start", if_([step("Open", "Sadanie_simple", par1="push",
                                                               par2="B1Ruchka")],
                                                         step("Visible", "Obj", par1="B1Zamok", par_i1=1))))
        region_actions.append(action("del_push_B1Ruchka", step("Visible", "Obj", par1="B1Zamok", par_i1=0),
                                     step("Delete", "Predmet", par1="B1Ruchka"),
                                     step("Open", "Sadanie_simple", par1="push", par2="lock_open"),
                                     step("Run", "Pause", par1="a_lock_opened", par_i1=1200)))
        region_actions.append(action("a_lock_opened", step("Close", "Region", par_i1=1)))
    elif name == "Back_2":
        actions.append(action("del_hog_B2HogDivan", step("Open", "Sadanie_simple", par1="push", par2="from_sofa"),
                              step("Run", "Action", par1="a_open_E2_Back_2_Hog")))
        actions.append(action("del_mouse_B2Tovanna", step("Visible", "TopText", par1="t_tutorial_bow"),
                              step("Add", "Predmet", par1="H4Bant", par2="B2Tovanna"),
                              step("Open", "Sadanie_simple", par1="hpush", par2="H4Bant"),
                              step("Run", "Hint", par1="TM_B2Dver")))
        actions.append(action("mm_TM_B2Dver", step("Cursor", "SetType", par1="portal")))
        # Through the door with the bow: the room is won and the bow room follows.
        actions.append(action("mc_TM_B2Dver",
                              if_([step("Exist", "Predmet", par1="H4Bant")], *won(name),
                                  step("Run", "Action", par1="a_open_E2_Back_4_Hog"))))
    elif name == "Back_2_Hog":
        start.extend([step("Visible", "Obj", par1="H2CarSocket", par_i1=1),
                      step("Visible", "Obj", par1="H2CarGlint", par_i1=1)])
        actions.append(action("del_hog_Magnit", step("Open", "Sadanie_simple", par1="sfind", par2="H2Car"),
                              step("Open", "Sadanie_simple", par1="spush", par2="H2Car")))
        actions.append(action("del_spush_H2Car", step("Visible", "Obj", par1="H2CarSocket", par_i1=0),
                              step("Visible", "Obj", par1="H2CarGlint", par_i1=0), *won(name),
                              step("Run", "Pause", par1="a_after_search", par_i1=BACK_TO_HALL_MS)))
        # Back where the search began: the sofa room, or the hall.
        actions.append(action("a_after_search",
                              if_([step("Open", "Sadanie_simple", par1="push", par2="from_sofa")],
                                  step("Delete", "Sadanie_simple", par1="push", par2="from_sofa"),
                                  step("Run", "Action", par1="a_open_E2_Back_2")),
                              step("Run", "Action", par1="e_to_hall")))
    elif name == "Back_4_Hog":
        start.extend([step("Visible", "Obj", par1="H4BantSocket", par_i1=1),
                      step("Visible", "Obj", par1="H4BantGlint", par_i1=1),
                      step("Run", "Action", par1="a_hand_over_bow")])
        actions.append(action("a_hand_over_bow", if_([step("NoExist", "Predmet", par1="H4Bant")],
                                                     step("Add", "Predmet", par1="H4Bant", par2="B2Tovanna"))))
        actions.append(action("del_hpush_H4Bant", step("Visible", "Obj", par1="H4BantSocket", par_i1=0),
                              step("Visible", "Obj", par1="H4BantGlint", par_i1=0),
                              step("Delete", "Predmet", par1="H4Bant"), *won(name),
                              step("Run", "Pause", par1="a_to_hall", par_i1=BACK_TO_HALL_MS)))
    if name in TUTORIAL_ROOMS:
        # Each room has a goal now: a click on nothing (a carried thing let go) leads nowhere; the plaque in
        # the corner leads back.
        empty = find_action(actions, "mc_empty")
        if empty is not None:
            actions.remove(empty)
    if name in STRIP_ROOMS:
        panel = start.find("Visible[@Type='GamePanel']")
        panel.set("par1", "push")
        del panel.attrib["par2"]
        start.append(step("Visible", "TopText", par1=name, par2="k_minigame"))
    return b


def hog_part(back):
    """A hidden-object scene: the panel shows its list; the search is left through the Esc menu."""
    b = ET.Element("Back", {"Name": back + ".xml"})
    counters_as_children(b)
    actions = ET.SubElement(b, "Actions")
    start = action("a_back_start", step("Visible", "GamePanel", par1="hog"))
    actions.append(start)
    way_back(actions, start)
    # The whole list found: the door's tick, the win's sound and, a moment later, the hall.
    actions.append(action("del_hog_%s" % dict(HOG)[back], *won(back),
                          step("Run", "Pause", par1="a_to_hall", par_i1=BACK_TO_HALL_MS)))
    actions.append(action("a_to_hall", step("Run", "Action", par1="e_to_hall")))
    won_marks(actions, back, start)
    return b


def plain_part(back, file, game):
    """A scene without a puzzle: its own episode part (if any), the panel in its normal mode, and a click on
    nothing going back to the hall (after the scene's own answer to it)."""
    if file:
        root = ET.parse(os.path.join(game, "DataLoc", "Episodes", file)).getroot()
        b = root.find("Back")
    else:
        b = ET.Element("Back", {"Name": back + ".xml"})
    counters_as_children(b)
    actions = b.find("Actions")
    if actions is None:
        actions = ET.SubElement(b, "Actions")
    start = find_action(actions, "a_back_start")
    if start is None:
        start = action("a_back_start")
        actions.append(start)
    start.insert(0, step("Visible", "GamePanel", par1="push"))
    for name, kind, attrs in KIND_ENTRY_STEPS.get(back, []):
        start.append(step(name, kind, **attrs))
    if back == "Back_Demo":
        demo_goal(b, actions, start)
    else:
        empty = find_action(actions, "mc_empty")
        if empty is None:
            empty = action("mc_empty")
            actions.append(empty)
        empty.append(step("Run", "Action", par1="e_to_hall"))
    way_back(actions, start)
    if back in ENTRY_TIPS:
        start.append(step("Visible", "TopText", par1=ENTRY_TIPS[back][0]))
    return b


def demo_goal(b, actions, start):
    """The adventure's goal behind its door: the key found in the grass goes to the inventory, and the door
    clicked with it opens (the key used up): the goal, the door's tick and, a moment later, the hall. Until then
    a click on the door says where its key lies. The close-up shows the frame's cross alone, and the scene's loose plaque, which does nothing here, is not shown; a click on nothing stays (the
    plaque in the corner leads back)."""
    name = "Back_Demo"
    start.append(step("TopRender", "Obj", par1="door", par_i1=0))
    start.append(step("Visible", "Obj", par1="sign", par_i1=0))
    actions.append(action("del_find_key", step("Add", "Predmet", par1=DEMO_KEY, par2="key")))
    door = find_action(actions, "mc_T_door")
    for s in list(door):
        door.remove(s)
    door.append(if_([step("Exist", "Predmet", par1=DEMO_KEY)], step("Delete", "Predmet", par1=DEMO_KEY),
                    step("Visible", "ObjTri", par1="T_door", par_i1=0),
                    step("Visible", "TopText", par1=DEMO_DOOR_OPEN[0]), *won(name),
                    step("Run", "Pause", par1="a_to_hall", par_i1=BACK_TO_HALL_MS)))
    door.append(step("Visible", "TopText", par1=DEMO_DOOR_LOCKED[0]))
    actions.append(action("a_to_hall", step("Run", "Action", par1="e_to_hall")))
    won_marks(actions, name, start)
    # The door, drawn over the scene's other pictures, waits hidden while the close-up is open.
    find_action(actions, "mc_region_closeup").insert(0, step("Visible", "Obj", par1="door", par_i1=0))
    find_action(actions, "close_region_Region_Demo.xml").append(step("Visible", "Obj", par1="door", par_i1=1))
    region_actions = b.find("Region[@Name='Region_Demo.xml']/Actions")
    region_actions.append(action("a_back_start", step("Visible", "Obj", par1="r_close", par_i1=0),
                                 step("Visible", "ObjTri", par1="T_r_close", par_i1=0)))


def hall_part(game, backs):
    """The hall's own part: a door a scene, the mini-game frame's door and the exit back to the main menu. On
    entry the chapter's map (the hall, the attic and the kinds room) is on and the diary has the hall's page,
    so that the panel looks alike in every scene of the chapter."""
    b = ET.Element("Back", {"Name": HALL + ".xml"})
    b.append(ET.Element("End", {"Value": "0"}))
    actions = ET.SubElement(b, "Actions")
    doors = list(backs) + [MINI_GAME] + own_backs(game)
    actions.append(action("a_back_start", step("Visible", "GamePanel", par1="push"),
                          *[step("Open", "MapLevel", par1=place[0]) for place in panel_room_data.MAP_PLACES],
                          step("Run", "Action", par1="a_OpenMap"), step("Open", "Page", par1=HALL_PAGE, par_i1=1),
                          *[step("Run", "Action", par1="a_show_done_%s" % d) for d in doors]))
    for door in doors:
        # A solved door shows its tick, a skipped one its skip mark (a solve wins over an earlier skip), an
        # unplayed one neither.
        def marks(done, skipped):
            return [step("Visible", "Obj", par1=done_mark(door), par_i1=done),
                    step("Visible", "Obj", par1=skip_mark(door), par_i1=skipped)]
        branches = []
        for task, shown in (("done", (1, 0)), ("skipped", (0, 1))):
            branch = ET.Element("if", {"Ret": "1"})
            branch.append(step("Open", "Sadanie_simple", par1=task, par2=door))
            ET.SubElement(branch, "Actions").extend(marks(*shown))
            branches.append(branch)
        actions.append(action("a_show_done_%s" % door, *branches, *marks(0, 0)))
    regions = set(hall_regions(game))
    for back in backs:
        if back in regions:  # a region of the hall opens over it
            actions.append(action("mc_T_Door_%s" % back, step("Run", "Region", par1=back + ".xml")))
        else:
            actions.append(action("mc_T_Door_%s" % back, step("Run", "Action", par1="a_open_E2_%s" % back)))
    actions.append(action("mc_T_Door_%s" % MINI_GAME, step("Run", "Action", par1="e_mini_game")))
    for back in own_backs(game):
        actions.append(action("mc_T_Door_%s" % back, step("Run", "Action", par1="a_open_E2_%s" % back)))
    actions.append(action("mc_T_Door_exit", step("Run", "Action", par1="e_leave_hall")))
    # Over a door the cursor is the exit arrow: a click there leads into another scene.
    for door in doors + ["exit"]:
        actions.append(action("mm_T_Door_%s" % door, step("Cursor", "SetType", par1="portal")))
    for region, start, win, mark in REGIONS:
        r = ET.SubElement(b, "Region", {"Name": region + ".xml"})
        r.append(ET.Element("End", {"Value": "1"}))
        region_actions = ET.SubElement(r, "Actions")
        if not start:
            region_actions.append(action("mc_empty", step("Close", "Region", par_i1=1)))
        else:
            region_start = action("a_back_start", step("Visible", "Obj", par1=mark, par_i1=0),
                                  step("Run", "Pause", par1=start, par_i1=1))
            region_actions.append(region_start)
            won_marks(region_actions, region, region_start)
            region_actions.append(action(start))
            region_actions.append(action(win, step("Visible", "Obj", par1=mark, par_i1=1),
                                         step("Run", "Action", par1="a_mark_won_%s" % region),
                                         step("Play", "Sound", par1=region + "_win", par_i1=100, par_i3=1),
                                         step("Run", "Pause", par1="a_close", par_i1=BACK_TO_HALL_MS)))
            region_actions.append(action("a_close", step("Close", "Region", par_i1=1), show_done(region)))
    for region in concrete_regions(game):
        b.extend(concrete_part(game, region, region=True))
    board_and_mouth(b)
    return b


# Back 10's close-ups in the hall: each puts the panel in its mini-game mode while it is open (its Tips say
# what there is to do) and closes on a click outside it (the board's face takes the clicks between its points);
# the panel's skip sends the board its own skip action and closes the mouth, which opens and closes on the
# scene's mouth action.
BOARD_REGION, BOARD_SKIP = "Back_10_reg_1", "a_skip_nardi_game_b10"
MOUTH_REGION, MOUTH_ACTION, MOUTH_FRAMES = "Back_10_1_reg_1", "B10_1_motion_mouth", "S_Mouth_01"


def board_and_mouth(hall):
    for r in hall.findall("Region"):
        actions = r.find("Actions")
        name = r.get("Name")
        if name == BOARD_REGION + ".xml":
            start = find_action(actions, "a_back_start")
            start.insert(0, step("Visible", "GamePanel", par1="minigame", par2=BOARD_REGION))
            skip = action("a_skip")
            mark_skipped(skip, BOARD_REGION)
            skip.append(step("Run", "ActionE", par1=BOARD_SKIP))
            actions.append(skip)
            close = find_action(actions, "a_close")
            close.insert(0, step("Visible", "GamePanel", par1="push"))
            actions.append(action("mc_empty", *[copy.deepcopy(e) for e in close]))
        elif name == MOUTH_REGION + ".xml":
            actions.append(action("a_back_start", step("Visible", "GamePanel", par1="minigame", par2=MOUTH_REGION)))
            close = find_action(actions, "mc_empty")
            close.insert(0, step("Visible", "GamePanel", par1="push"))
            close.append(show_done(MOUTH_REGION))
            skip = action("a_skip")
            mark_skipped(skip, MOUTH_REGION)
            skip.extend(copy.deepcopy(e) for e in close)
            actions.append(skip)
            actions.append(action(MOUTH_ACTION, step("Run", "FrameAnim", par1=MOUTH_FRAMES, par_i1=0)))



def episode(game, backs):
    root = ET.Element("Episode", {"Name": "Bonus"})
    root.append(ET.Comment(" The bonus chapter: a hall with a door to every scene built so far. Written by "
                           "tools/demo/bonus_hall.py. "))
    root.append(ET.Element("End", {"Value": "1"}))
    actions = ET.SubElement(root, "Actions")
    actions.append(action("a_init", step("Open", "Sadanie_simple", par1="push", par2="hall"),
                          *[step("Open", "Sadanie_simple", par1=g, par2=t) for g, t in STORY_TASKS]))
    start = ET.Element("if", {"Ret": "1"})
    start.append(step("NoVisible", "Sadanie_simple", par1="push", par2="started"))
    then = ET.SubElement(start, "Actions")
    then.extend([step("Open", "Sadanie_simple", par1="push", par2="started"),
                 step("Open", "Level", par1=HALL + ".xml")])
    actions.append(action("a_episod_start", start))
    for back in backs:
        hog = dict(HOG).get(back)
        if back in hall_regions(game):
            # A region opens over the hall: the hall's door does it when the hall is the scene on screen.
            actions.append(action("a_open_E2_%s" % back, step("Run", "Action", par1="mc_T_Door_%s" % back,
                                                            par2=HALL + ".xml")))
        elif hog:
            # The list is opened on every visit through the door.
            actions.append(action("a_open_E2_%s" % back, step("Open", "Sadanie_complex", par1="hog", par2=hog),
                                  step("Open", "Level", par1=back + ".xml", par2="hog")))
        elif back in ENTRY_TASKS:
            actions.append(action("a_open_E2_%s" % back, *[step("Open", kind, par1=g, par2=n)
                                                            for kind, g, n in ENTRY_TASKS[back]],
                                  step("Open", "Level", par1=back + ".xml", **ENTRY_LEVEL_PARAMS.get(back, {}))))
        else:
            actions.append(action("a_open_E2_%s" % back, *info_tasks(game, back),
                                  step("Open", "Level", par1=back + ".xml")))
        if finished_id(back):
            # The gallery replays a mini-game by the id it records.
            actions.append(action("a_open_E2_%s" % finished_id(back), step("Run", "Action", par1="a_open_E2_%s" % back)))
    for back in own_backs(game):
        actions.append(action("a_open_E2_%s" % back, step("Open", "Level", par1=back + ".xml")))
    actions.append(action("e_to_hall", step("Open", "Level", par1=HALL + ".xml")))
    actions.append(action("e_mini_game", step("Run", "MiniGame", par1=HALL_LOCK_FRAME)))
    # The exit leaves for the main menu as the Esc menu's does, the chapter kept with its marks: Play and
    # Bonus chapter go on in the hall.
    actions.append(action("e_leave_hall", step("Run", "BackMainMenu")))
    hall = hall_part(game, backs)
    root.append(hall)
    concrete = set(concrete_backs(game))
    for back in backs:
        if back in hall_regions(game):
            continue  # its part lives in the hall's
        if back in concrete:
            root.extend(tutorial_visit(p) for p in concrete_part(game, back))
        else:
            root.append(hog_part(back) if back in dict(HOG) else plain_part(back, dict(DEMO).get(back), game))
    for back in own_backs(game):
        for b in ET.parse(os.path.join(game, "DataLoc", "Episodes", "Hall_%s.xml" % back)).getroot().findall("Back"):
            own_way_back(b)
            # A scene that says when its goal is reached ("a_mark_won_" and its name) gets its door's tick.
            if any(s.get("par1") == "a_mark_won_%s" % back for s in b.iter("Run")):
                won_marks(b.find("Actions"), back, find_action(b.find("Actions"), "a_back_start"))
            root.append(b)
    hint_unsolved_doors(root, hall)
    ET.indent(root, space="  ")
    return '<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(root, encoding="unicode") + "\n"


def hint_unsolved_doors(root, hall):
    """Every door that a win can tick (an action of the episode records its win) has an open task of the group
    "region" while it is neither solved nor skipped, with the hint's words over it: the hall's hint points at
    one of them. The hall shows the marks on entry, so that is where each task is opened or closed."""
    winnable = {s.get("par1")[len("a_mark_won_"):] for s in root.iter("Run")
                if s.get("Type") == "Action" and s.get("par1", "").startswith("a_mark_won_")}
    for door in sorted(winnable):
        show = find_action(hall.find("Actions"), "a_show_done_%s" % door)
        if show is None:
            continue
        for branch in show.findall("if"):
            branch.find("Actions").append(step("Delete", "Sadanie_simple", par1="region", par2=door))
        show.append(ET.Element("Open", {"Type": "Sadanie_simple", "par1": "region", "par2": door,
                                        "key_tips": HINT_KEY}))


def add_lists(game):
    """The hall's lock frame (its entry in the frames' list, its rules), the hall's page of the diary (its form
    and its lines) and the hint's words, in both text files."""
    import panel_data
    add_entries(os.path.join(game, "Data", "MiniGame", "MiniGames.xml"), "</MiniGame>",
                ['<Game Name="%s" Opens="click"/>' % HALL_LOCK_FRAME])
    add_entries(os.path.join(game, "Data", "Interface", "HintMenu.xml"), "  <Arrow",
                ['<Text Name="%s_Hint_01" Title="%s" Value="%s"/>' % ((HALL_LOCK_FRAME,) + HALL_LOCK_RULES)])
    write(os.path.join(game, "Data", "Interface", "Note", HALL_PAGE + ".xml"), hall_page_form())
    for i, language in enumerate(("en", "de")):
        path = os.path.join(game, "DataLoc", "Text", "Texts_%s.xml" % language)
        panel_room_data.add_text(path, "k_dnevnik", [("%s_%d" % (HALL_PAGE, n + 1), line)
                                                     for n, line in enumerate(HALL_PAGE_LINES[i])])
        panel_room_data.add_text(path, "k_game_text", [(HINT_KEY, HINT_TEXT[i])] +
                                 [(key, texts[i]) for key, *texts in list(ENTRY_TIPS.values()) + [DEMO_DOOR_LOCKED, DEMO_DOOR_OPEN]])


def hall_page_form():
    """The hall's page of the diary: a spread whose two pages both hold lines, each entry room for two lines."""
    import panel_data
    body = ""
    for i in range(len(HALL_PAGE_LINES[0])):
        x0, row = (-300, i) if i < HALL_PAGE_LEFT else (30, i - HALL_PAGE_LEFT)
        body += panel_data.label("L_%s_%d" % (HALL_PAGE, i + 1), (x0, 120 - 50 * row, x0 + 280, 76 - 50 * row), "",
                                 "0xff2a1a0a", 16, 0).replace(' Text=""', ' Key="%s_%d"' % (HALL_PAGE, i + 1))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Form Name="%s" DefaultKeyText="k_dnevnik">\n  <Controls>\n%s'
            '  </Controls>\n</Form>\n' % (HALL_PAGE, body))


def hall_files(game, backs):
    level = os.path.join(game, "Data", "Level")
    doors = list(backs) + [MINI_GAME] + own_backs(game)
    if len(doors) > 7 * COLUMNS:
        print("bonus_hall: %d doors; the rows below the seventh reach the legend and the exit" % len(doors))
    places = [door_place(i) for i in range(len(doors))]
    sprites = [("fon", (-512, -384, 512, 384))]
    zones = []
    for name, (x, z) in list(zip(doors, places)) + [("exit", EXIT_PLACE)]:
        sprites.append(("S_Door_%s" % name, (x - 45, z - 28, x + 45, z + 28), "centred"))
        zones.append(("T_Door_%s" % name, (x - 45, z - 28, x + 45, z + 28), 0, 0.0, "centred"))
    marks = [(mark(name), (x + 26, z + 8, x + 48, z + 30), "centred") for name, (x, z) in zip(doors, places)
             for mark in (done_mark, skip_mark)]
    # The legend beside the exit: what the two marks mean.
    lx, lz = LEGEND_PLACE
    marks += [("S_Key_done", (lx - 110, lz - 11, lx - 88, lz + 11), "centred"),
              ("S_Key_done_text", (lx - 84, lz - 14, lx - 4, lz + 14), "centred"),
              ("S_Key_skipped", (lx + 6, lz - 11, lx + 28, lz + 11), "centred"),
              ("S_Key_skipped_text", (lx + 32, lz - 14, lx + 112, lz + 14), "centred")]
    # A spot is its door's size: the hint's stars circle inside what it points at, so on the door alone.
    spots = [(hint_spot(name), (x - 45, z - 28, x + 45, z + 28), "centred") for name, (x, z) in zip(doors, places)]
    scenes.models(os.path.join(level, HALL + ".qivm"), sprites + marks + spots)
    scenes.zones(os.path.join(level, HALL + ".qivt"), zones)
    records = ['    <Object NameModel="fon"/>']
    records += ['    <Object NameModel="%s" TriangleModel="%s"/>' % (s[0], z[0]) for s, z in zip(sprites[1:], zones)]
    records += ['    <Object NameModel="%s"/>' % m[0] for m in marks]
    first_spot = len(records)
    records += ['    <Object NameModel="%s"/>' % m[0] for m in spots]
    # The doors as the hint reads them: a door whose task of the group "region" is open is still to solve.
    group = "".join('      <Object Name="%s" ind="%d"/>\n' % (name, first_spot + i) for i, name in enumerate(doors))
    write(os.path.join(level, HALL + ".xml"), '<?xml version="1.0" encoding="utf-8"?>\n'
          '<Level FileRender="Data\\Level\\%s.qivm" FileTriangle="Data\\Level\\%s.qivt">\n  <RenderObject>\n%s\n'
          '  </RenderObject>\n  <Info>\n    <region>\n%s    </region>\n  </Info>\n</Level>\n'
          % (HALL, HALL, "\n".join(records), group))
    write(os.path.join(level, HALL + "_anim.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Objects/>\n')


def door_order(game):
    """The doors of the hall a game folder holds, in the order they stand (the exit left out)."""
    path = os.path.join(game, "Data", "Level", HALL + ".xml")
    doors = re.findall(r'NameModel="S_Door_([^"]+)"', read(path)) if os.path.exists(path) else []
    return [d for d in doors if d != "exit"]


def new_doors(before, after):
    """Where the doors of `after`'s hall that `before`'s lacks stand, a line a door, and how many doors moved
    on to make room: what a maintainer adding a scene looks for. Nothing when `before` has no hall yet."""
    old = door_order(before)
    if not old:
        return []
    out = []
    for i, door in enumerate(door_order(after)):
        if door not in old:
            x, z = door_place(i)
            out.append("bonus_hall: the new door to %s (\"%s\") stands in row %d, column %d: click %d %d"
                       % (door, door_title(door), i // COLUMNS + 1, i % COLUMNS + 1, x, z))
    moved = [d for i, d in enumerate(door_order(after)) if d in old and old.index(d) != i]
    if moved:
        out.append("bonus_hall: %d doors stand further on to make room, from %s on" % (len(moved), moved[0]))
    return out


def write_bonus(game):
    """Writes the hall, registers every scene behind its doors, the puzzles' win sounds and the bonus episode."""
    backs = hall_scenes(game)
    hall_files(game, backs)
    regions = hall_regions(game)
    levels = [b for b in backs if b not in regions]
    own = [b for b in own_backs(game) if os.path.exists(os.path.join(game, "Data", "Level", b + ".xml"))]
    for back in levels + own:
        add_way_back(game, back)
    hide_way_back_in_story(game, levels + own)
    add_entries(os.path.join(game, "Data", "Level", "Levels.xml"), "</Levels>",
                ['<Level Xml="%s.xml"/>' % b for b in [HALL] + backs + own_backs(game) if b not in regions],
                '<?xml version="1.0" encoding="utf-8"?>\n<Levels>\n')
    add_entries(os.path.join(game, "Data", "Regions", "Regions.xml"), "</Regions>",
                ['<Region Xml="%s.xml"/>' % r for r in regions], '<?xml version="1.0" encoding="utf-8"?>\n<Regions>\n')
    text = episode(game, backs)
    # Every "_win" sound a scene's completion plays is listed here, once: the scenes' modules list none.
    wins = sorted(set(re.findall(r'<Play Type="Sound" par1="([^"]+_win)"', text)))
    sounds = os.path.join(game, "DataLoc", "Sounds")
    assets.wav(os.path.join(sounds, "hall_win.wav"), 0.4, 523.0, volume=0.2)
    add_entries(os.path.join(sounds, "Sounds.xml"), "</Sounds>",
                ['<Sound Name="%s" File="hall_win.wav" Group="2" Loop="0" Volume="0.8"/>' % w for w in wins],
                '<?xml version="1.0" encoding="utf-8"?>\n<Sounds>\n')
    write(os.path.join(game, "DataLoc", "Episodes", "Bonus.xml"), text)


def scene_files(game):
    """Every scene the modules wrote: {back: its list file}, a level under Data/Level and a close-up under
    Data/Regions (an XML file whose root is a Level with a model file; the path files beside have none)."""
    out = {}
    for folder, listing in (("Level", "Levels.xml"), ("Regions", "Regions.xml")):
        for path in sorted(glob.glob(os.path.join(game, "Data", folder, "*.xml"))):
            root = ET.parse(path).getroot()
            if root.tag == "Level" and root.get("FileRender"):
                out[os.path.basename(path)[:-len(".xml")]] = os.path.join("Data", folder, listing)
    return out


def missing_doors(game):
    """What keeps a scene from the player, one line a scene: a scene its list lacks, a scene no episode opens, a
    scene of the hall without its door, an episode part for the hall without its scene."""
    scenes_of = scene_files(game)
    listed = {}
    for listing in ("Data/Level/Levels.xml", "Data/Regions/Regions.xml"):
        path = os.path.join(game, listing)
        text = read(path) if os.path.exists(path) else ""
        listed[os.path.normpath(listing)] = set(re.findall(r'Xml="([^"]+)\.xml"', text))
    episodes = os.path.join(game, "DataLoc", "Episodes")
    parts = {}  # the episode parts the hall turns into doors: {back: file}
    opened = set()  # the backs and regions an episode of the game opens
    for path in sorted(glob.glob(os.path.join(episodes, "*.xml"))):
        file = os.path.basename(path)
        prefix = next((p for p in ("Concrete_", "Hall_") if file.startswith(p)), None)
        if prefix:
            parts[file[len(prefix):-len(".xml")]] = file
        else:
            opened |= set(re.findall(r'<(?:Back|Region) Name="([^"]+)\.xml"', read(path)))
    hall = os.path.join(game, "Data", "Level", HALL + ".xml")
    doors = set(re.findall(r'NameModel="S_Door_([^"]+)"', read(hall))) if os.path.exists(hall) else set()
    out = []
    for back, file in sorted(parts.items()):
        if back not in scenes_of:
            out.append("%s: its episode part DataLoc/Episodes/%s has no scene (Data/Level/%s.xml or "
                       "Data/Regions/%s.xml)" % (back, file, back, back))
    for back, listing in sorted(scenes_of.items()):
        if back not in listed[listing]:
            out.append("%s: not in %s" % (back, listing))
        if back not in opened and back in parts:
            out.append("%s: no episode opens it (its part %s is not in Bonus.xml)" % (back, parts[back]))
        elif back not in opened:
            out.append("%s: no episode opens it (a door of the bonus hall comes with its episode part "
                       "DataLoc/Episodes/Concrete_%s.xml or Hall_%s.xml)" % (back, back, back))
    for back in hall_scenes(game) + own_backs(game):
        if back not in scenes_of:
            out.append("%s: behind a door of the hall, but no module wrote its scene" % back)
        elif back not in doors:
            out.append("%s: no door in the hall" % back)
    return out
