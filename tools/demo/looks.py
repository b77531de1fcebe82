"""What every model of the demo's scenes looks like. assets.Gltf asks look(model file, model, rectangle) for each
drawn part of a scene's model file as it writes it; the answer is a picture (painted by paint.py, written once
under Data/Textures/Demo, or the scene's own back beside its model file) or a deliberate colour. The rules are
read in order: a scene's own table (its recognisable objects and its painted back), then the shared rules that
read a puzzle piece's state from its name (its colour word, its number, a chosen or pressed state, a shadow, a
socket, a mark of the win), and last a thing named by its word (EMOJI). A model no rule covers draws white,
and the model writer refuses it."""
import hashlib
import os
import re

import backs
import board_looks
import concrete2_art
import goal_marks
import paint

ALPHA = "MT_TEXTURE_ALPHA"
GLOW = "MT_TEXTURE_ALPHA_SMOOTH_OVERLAY"
HIDDEN = {"color": (0, 0, 0, 0), "renderSetting": ALPHA}  # drawn by the scene's code or an effect, never seen

# The objects a player finds, takes or uses, by the word of their name: drawn from the colour emoji font.
EMOJI = {
    "key": "\U0001F511", "old_key": "\U0001F5DD", "hat": "\U0001F3A9", "bell": "\U0001F514", "saw": "\U0001FA9A",
    "candle": "\U0001F56F", "spoon": "\U0001F944", "boot": "\U0001F97E", "chain": "\u26D3", "bucket": "\U0001FAA3",
    "lantern": "\U0001F3EE", "knot": "\U0001FAA2", "coin": "\U0001FA99", "broom": "\U0001F9F9", "jar": "\U0001FAD9",
    "hammer": "\U0001F528", "hook": "\U0001FA9D", "feather": "\U0001FAB6", "bolt": "\U0001F529",
    "brush": "\U0001F58C", "scissors": "\u2702", "magnet": "\U0001F9F2", "car": "\U0001F697", "bow": "\U0001F380",
    "vase": "\U0001F3FA", "sofa": "\U0001F6CB", "woman": "\U0001F469", "door": "\U0001F6AA", "lock": "\U0001F512",
    "gear": "\u2699", "clock": "\U0001F570", "mouth": "\U0001F444", "sparkles": "\u2728", "boat": "\U0001F6F6",
    "leaf_a": "\U0001F341", "leaf_b": "\U0001F342", "cup": "\u2615", "plate": "\U0001F37D", "bulb": "\U0001F4A1",
    "snail": "\U0001F40C", "whistle": "\U0001F4EF", "eye": "\U0001F441", "rock": "\U0001FAA8", "shell": "\U0001F41A",
    "mushroom": "\U0001F344", "scroll": "\U0001F4DC", "compass": "\U0001F9ED", "yarn": "\U0001F9F6",
    "wood": "\U0001FAB5", "oar": "\U0001F6F6", "net": "\U0001F945", "pebble": "\U0001FAA8", "bottle": "\U0001F37E",
    "map": "\U0001F5FA", "fish_hook": "\U0001FA9D", "lamp_oil": "\U0001FA94", "candle_stub": "\U0001F56F",
    "key_iron": "\U0001F5DD", "rope": "\U0001FAA2", "ghost": "\U0001F47B", "book_red": "\U0001F4D5",
    "book_green": "\U0001F4D7", "book_blue": "\U0001F4D8", "book_orange": "\U0001F4D9", "book": "\U0001F4D4",
    "crystal": "\U0001F48E", "bone": "\U0001F9B4", "spring": "\U0001F300", "statue": "\U0001F5FF",
    "table": "\U0001FA91", "chest": "\U0001F9F0", "star": "\u2B50", "spear": "\U0001F531", "heart": "\u2764",
    "angel": "\U0001F47C", "fish": "\U0001F41F", "ant": "\U0001F41C", "pupil": "\U0001F441", "mirror": "\U0001FA9E",
    "teapot": "\U0001FAD6", "apple": "\U0001F34E", "pear": "\U0001F350", "flower": "\U0001F33C", "ring": "\U0001F48D",
    "glasses": "\U0001F453", "umbrella": "\u2602", "trumpet": "\U0001F3BA", "guitar": "\U0001F3B8", "drum": "\U0001F941",
    "dice": "\U0001F3B2", "puzzle": "\U0001F9E9", "teddy": "\U0001F9F8", "kite": "\U0001FA81", "yo_yo": "\U0001FA80",
    "ball": "\u26BD", "glove": "\U0001F9E4", "sock": "\U0001F9E6", "scarf": "\U0001F9E3", "crown": "\U0001F451",
    "purse": "\U0001F45B", "shoe": "\U0001F45E", "sandal": "\U0001F461", "lipstick": "\U0001F484",
    "camera": "\U0001F4F7", "radio": "\U0001F4FB", "phone": "\u260E", "pencil": "\u270F", "pen": "\U0001F58B",
    "paperclip": "\U0001F4CE", "pin": "\U0001F4CC", "ruler": "\U0001F4CF", "axe": "\U0001FA93", "pick": "\u26CF",
    "wrench": "\U0001F527", "screwdriver": "\U0001FA9B", "ladder": "\U0001FA9C", "shield": "\U0001F6E1",
    "dagger": "\U0001F5E1", "bow_arrow": "\U0001F3F9", "potion": "\U0001F9EA", "pill": "\U0001F48A",
    "soap": "\U0001F9FC", "sponge": "\U0001F9FD", "toothbrush": "\U0001FAA5", "basket": "\U0001F9FA",
    "hourglass": "\u231B", "watch": "\u231A", "telescope": "\U0001F52D", "microscope": "\U0001F52C",
    "candy": "\U0001F36C", "lollipop": "\U0001F36D", "cookie": "\U0001F36A", "cheese": "\U0001F9C0",
    "bread": "\U0001F35E", "carrot": "\U0001F955", "corn": "\U0001F33D", "pepper": "\U0001F336",
    "cherry": "\U0001F352", "lemon": "\U0001F34B", "grapes": "\U0001F347", "acorn": "\U0001F330",
    "bee": "\U0001F41D", "ladybug": "\U0001F41E", "butterfly": "\U0001F98B", "owl": "\U0001F989",
    "frog": "\U0001F438", "mouse": "\U0001F401", "cat": "\U0001F408", "duck": "\U0001F986", "turtle": "\U0001F422",
    "crab": "\U0001F980", "octopus": "\U0001F419", "snake": "\U0001F40D", "tooth": "\U0001F9B7",
    "keeper": "\U0001F475", "speech": "\U0001F4AC", "package": "\U0001F4E6",
}
# Distinct things for scenes with many numbered hidden objects, in order (none of the road's shed words).
MANY = ["apple", "pear", "flower", "ring", "glasses", "umbrella", "trumpet", "guitar", "drum", "dice", "puzzle",
        "teddy", "kite", "yo_yo", "ball", "glove", "sock", "scarf", "crown", "purse", "shoe", "sandal", "lipstick",
        "camera", "radio", "phone", "pencil", "pen", "paperclip", "pin", "ruler", "axe", "pick", "wrench",
        "screwdriver", "ladder", "shield", "dagger", "bow_arrow", "potion", "pill", "soap", "sponge", "toothbrush",
        "basket", "hourglass", "watch", "telescope", "microscope", "candy", "lollipop", "cookie", "cheese", "bread",
        "carrot", "corn", "pepper", "cherry", "lemon", "grapes", "acorn", "bee", "ladybug", "butterfly", "owl",
        "frog", "mouse", "cat", "duck", "turtle", "crab", "octopus", "snake", "tooth", "mushroom", "shell",
        "compass", "scroll", "yarn", "teapot", "mirror", "crystal"]

COLOURS = {"red": (200, 45, 40), "blue": (45, 90, 205), "green": (45, 150, 60), "yelow": (230, 190, 40),
           "yellow": (230, 190, 40), "orange": (235, 125, 30), "violet": (130, 60, 180), "bel": (235, 230, 215),
           "cern": (40, 36, 36)}
GOLD = (255, 225, 120)

_game = None
PATH = [None]  # the model file being painted
_written = {}


def game_folder(path):
    norm = os.path.abspath(path)
    at = norm.rfind(os.sep + "Data" + os.sep)
    return norm[:at] if at >= 0 else None


def picture(key, draw, ext=".png"):
    """The texture path of a shared picture, drawn and written the first time it is asked for."""
    name = re.sub(r"[^A-Za-z0-9_]+", "_", key).strip("_").lower() + ext
    if name not in _written:
        paint.save(draw(), os.path.join(_game, "Data", "Textures", "Demo", name))
        _written[name] = True
    return "Data\\Textures\\Demo\\" + name


def written():
    return set(_written)


def size_of(rect):
    x0, z0, x1, z1 = rect
    return x1 - x0, z1 - z0


def fit(rect, least=12, most=256):
    w, h = size_of(rect)
    return paint.pixels(max(w, h), least, most)


def wh(rect, least=6, most=512):
    w, h = size_of(rect)
    return paint.pixels(w, least, most), paint.pixels(h, least, most)


def tex(path, setting=ALPHA, colour=(1, 1, 1, 1)):
    return {"texture": path, "renderSetting": setting, "color": colour}


# ---- the kinds of look ----

def thing(word, rect, outline=(30, 20, 10)):
    """The object drawn upright in the middle of its rectangle, as large as the rectangle allows, its shape kept."""
    w, h = wh(rect, 16, 200)
    return tex(picture("obj_%s_%d_%d" % (word, w, h), lambda: paint.emoji(EMOJI[word], w, outline, height=h)))


def chip(rect, fill, label=None, shape="disc", key=""):
    w, h = size_of(rect)
    size = fit(rect, 12, 200)
    aspect = w / h if h else 1
    if 0.8 < aspect < 1.25:
        aspect = 1.0
    fill = tuple(fill)
    return tex(picture("piece_%s_%s_%s_%d_%s_%.2f" % (shape, "%02x%02x%02x" % fill, label or "", size, key, aspect),
                       lambda: paint.piece(size, fill, shape, label, aspect=aspect)))


def bar_look(rect, fill):
    w, h = wh(rect, 4)
    return tex(picture("bar_%02x%02x%02x_%d_%d" % (tuple(fill) + (w, h)), lambda: paint.bar(w, h, tuple(fill))))


def glow_look(rect, colour=GOLD, overlay=False):
    w, h = size_of(rect)
    size = fit(rect, 8, 256)
    aspect = w / h if h else 1
    return tex(picture("glow_%02x%02x%02x_%d_%.2f" % (tuple(colour) + (size, aspect)),
                       lambda: paint.glow(size, tuple(colour), aspect=aspect)), GLOW if overlay else ALPHA)


def frame_look(rect, colour=GOLD, round_=False):
    w, h = wh(rect, 8, 256)
    if round_:
        return tex(picture("ringframe_%02x%02x%02x_%d" % (tuple(colour) + (w,)), lambda: paint.ring_frame(w, colour)))
    return tex(picture("boxframe_%02x%02x%02x_%d_%d" % (tuple(colour) + (w, h)), lambda: paint.box_frame(w, h, colour)))


def shadow_look(rect):
    w, h = size_of(rect)
    size = fit(rect, 8, 256)
    aspect = w / h if h else 1
    return tex(picture("shadow_%d_%.2f" % (size, aspect), lambda: paint.glow(size, (0, 0, 0), aspect=aspect)),
               ALPHA, (1, 1, 1, 0.55))


def plaque_look(rect, text, fill=(120, 78, 40), size=None, ink=(255, 240, 200)):
    w, h = wh(rect, 16, 400)
    return tex(picture("plaque_%s_%d_%d_%02x%02x%02x_%02x" % ((text, w, h) + tuple(fill) + (ink[0],)),
                       lambda: paint.plaque(w, h, text, fill, ink, size=size)))


def done_look(rect):
    """The "Solved!" seal a puzzle shows when it is won. Wherever its scene put it, it stands in one place
    (seal_place): the model writer moves it there."""
    w, h = wh(rect, 24, 400)
    look = tex(picture("done_%d_%d" % (w, h), lambda: paint.done_seal(w, h)))
    path = PATH[0]
    look["place"] = lambda picture: seal_place(picture, rect, path)
    return look


def seal_place(picture, rect, path):
    """Where the seal of `rect` stands over the scene's picture `picture` (both x0, z0, x1, z1): its top right
    corner, across from the way back to the hall in the top left, where no puzzle has a piece or a control;
    in a close-up, left of its cross. The centre it gets."""
    w, h = size_of(rect)
    right = 40 if os.path.basename(os.path.dirname(os.path.abspath(path))) == "Regions" else 7
    return (picture[2] - right - w / 2, picture[3] - 12 - h / 2)


def place_look(word, rect):
    """Where an item is to be used: the item's outline, light over a dark shade of its shape, on a small shelf,
    so that the place reads on any wall before the item is there."""
    w, h = wh(rect, 16, 200)

    def draw():
        from PIL import Image, ImageChops, ImageFilter
        shape = paint.emoji(EMOJI[word], w, None, shadow=False, height=h).getchannel("A")
        shape = shape.point(lambda v: 255 if v > 60 else 0)
        edge = ImageChops.subtract(shape.filter(ImageFilter.MaxFilter(5 if min(w, h) >= 48 else 3)), shape)
        out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        shelf = max(3, h // 12)
        out.paste((120, 80, 45, 255), (w // 8, h - shelf - 1, w - w // 8, h - 1))
        out.paste((40, 25, 15, 150), (0, 0), shape)
        out.paste((255, 240, 190, 255), (0, 0), edge)
        return out
    return tex(picture("place_%s_%d_%d" % (word, w, h), draw))


def place_glow_look(rect, colour=GOLD):
    """The glow that pulses over a place an item goes to: round, falling off to nothing before the picture's
    edge, so no square shows about it."""
    def draw():
        from PIL import Image
        n = 96
        im = Image.new("RGBA", (n, n), tuple(colour) + (0,))
        im.putalpha(Image.radial_gradient("L").resize((n, n)).point(lambda v: int(230 * max(0.0, 1 - v / 255 * 1.15) ** 2)))
        return im
    return tex(picture("place_glow_%02x%02x%02x" % tuple(colour), draw))


def symbol_look(rect, fill, glyph):
    size = fit(rect, 12, 200)
    return tex(picture("symbol_%02x%02x%02x_%d_%s" % (tuple(fill) + (size, "%x" % ord(glyph[0]))),
                       lambda: paint.symbol(size, tuple(fill), glyph)))


def board_look(rect, fill, key="board"):
    w, h = wh(rect, 8, 800)
    return tex(picture("%s_%02x%02x%02x_%d_%d" % ((key,) + tuple(fill) + (w, h)), lambda: backs.board(w, h, tuple(fill))))


def drawn(name, rect, draw):
    """A picture drawn for one object by backs.py (a handle, a gate, a spring...)."""
    w, h = wh(rect, 8, 600)
    return tex(picture("%s_%d_%d" % (name, w, h), lambda: draw(w, h)))


# ---- reading a piece's state from its name ----

def number(name):
    m = re.search(r"(\d+)$", name)
    return int(m.group(1)) if m else None


def colour_word(name):
    low = name.lower()
    for word in ("yellow", "yelow", "orange", "violet", "green", "blue", "red"):
        if word in low:
            return COLOURS[word]
    if re.search(r"(^|_)bel(_|$)", low):
        return COLOURS["bel"]
    if re.search(r"(^|_)cern(_|$)", low):
        return COLOURS["cern"]
    return None


def hue_of(text):
    """A steady colour of a name: pieces of one scene differ, the same name always looks the same."""
    palette = [(190, 70, 50), (60, 120, 190), (70, 150, 80), (200, 160, 50), (140, 80, 170), (60, 160, 160),
               (200, 110, 60), (120, 120, 130)]
    return palette[int(hashlib.md5(text.encode()).hexdigest(), 16) % len(palette)]


def label_of(name):
    n = number(name)
    return str(n) if n is not None else None


# Shared rules: (pattern on the model's name, look(name, rect, scene)). The first that matches gives the look.
def _sel(name, rect, scene):
    w, h = size_of(rect)
    return frame_look(rect, GOLD, round_=abs(w - h) < 2 and "Knopka" not in name and "But" not in name)


SHARED = [
    # The hall's way back in every scene behind its doors: a parchment plaque like the doors' own.
    (r"^S_To_hall$", lambda n, r, s: plaque_look(r, "\u25C0 Back to the hall", (226, 206, 160), ink=(70, 40, 16))),
    (r"^Model_Name$|^A_EffectLetuchayaFishka$|^S_EffectSvechka_|^A_final_effect$|^A_pil_effect|^A_dim_effect|"
     r"^A_Effect|^fireflies$|^glint$|^glints$|^glint_tmpl$|^kind_", lambda n, r, s: HIDDEN),
    (r"_done$|_won$|_found$", lambda n, r, s: done_look(r)),
    (r"^A_PuhLetaet", lambda n, r, s: glow_look(r, (255, 250, 235))),
    (r"^A_Pil$|^A_pil", lambda n, r, s: glow_look(r, (200, 170, 120))),
    (r"^(S_|A_)?[Tt]en|Ten$|^S_Tenj", lambda n, r, s: shadow_look(r)),
    (r"Sel|_sel$|ZasvetFinal|^A_Zasvet|^S_OverlayZasvet|^A_Svet|Svechenie|^A_B23MGOverNiza", _sel),
    (r"Push|Down", lambda n, r, s: chip(r, paint.shade(colour_word(n) or hue_of(s), 0.55), label_of(n), "round", "down")),
    (r"Disable", lambda n, r, s: chip(r, (110, 110, 110), None, "round")),
]


def look(path, name, rect, textured=False):
    """The look of model `name` of the model file `path` standing at `rect` (scene units), or None. A part
    that its module gave a picture keeps it unless the scene's own table names it."""
    global _game
    folder = game_folder(path)
    if folder is None:
        return None  # test fixtures outside the game keep their plain parts
    _game = folder
    PATH[0] = path
    scene = os.path.splitext(os.path.basename(path))[0]
    if os.path.basename(os.path.dirname(os.path.abspath(path))) == "Logic":  # an item of the inventory
        if scene in ITEMS:
            return ITEMS[scene](rect)
        return thing(scene, rect) if scene in EMOJI else None
    table = SCENES.get(scene)
    if callable(table):
        table = table()
    for pattern, rule in (table or []) + ([] if textured else SHARED + PIECES):
        if re.search(pattern, name):
            return rule(name, rect, scene)
    if textured:
        return None
    if name in ("fon", "h_fon", "r_fon"):
        return back_of(path, scene, rect)
    word = thing_word(name)
    return thing(word, rect) if word else None


def thing_word(name):
    """The thing a model's name names, for a scene whose table does not: "key", "Key_02" (a hidden object with
    its number) or "HK_key_03" (a piece of the key's task) are all the key; None when it names no drawn thing."""
    word = re.sub(r"_\d+$", "", re.sub(r"^(HK|S|A)_", "", name)).lower()
    return word if word in EMOJI else None


def back_of(path, scene, rect):
    """The scene's painted back, beside its model file."""
    w, h = size_of(rect)
    file = "%s.jpg" % scene.lower()
    out = os.path.join(os.path.dirname(path), file)
    backs.paint_back(scene, (int(w), int(h)), out)
    return {"texture": file, "color": (1, 1, 1, 1)}


# ---- puzzle pieces by the words of their names ----

def _numbered(n, r, s, shape="disc"):
    return chip(r, colour_word(n) or hue_of(s + re.sub(r"\d+$", "", n)), label_of(n), shape)


PIECES = [
    (r"^S_Door_", lambda n, r, s: door_look(n, r)),
    (r"Strelka", lambda n, r, s: symbol_look(r, (70, 60, 50), "\u2191" if "Up" in n else "\u27A4")),
    (r"Shest|Shester|^gear$", lambda n, r, s: thing("gear", r)),
    (r"Book", lambda n, r, s: thing(["book_red", "book_green", "book_blue", "book_orange"][(number(n) or 0) % 4], r)),
    (r"Mehanizm", lambda n, r, s: chip(r, (150, 140, 120), None, "disc")),
    (r"Mesto|Slot|Stoyanka|Place$|stenka", lambda n, r, s: chip(r, (176, 146, 86), None, "ring")),  # brass sockets
    (r"Koridor|^S_Path_|^S_Os_|^S_Cep", lambda n, r, s: bar_look(r, (150, 120, 80) if "Cep" not in n else (150, 150, 160))),
    (r"Truba|Strua", lambda n, r, s: bar_look(r, (190, 150, 60) if "Truba" in n else (90, 160, 230))),
    (r"Voda", lambda n, r, s: bar_look(r, (60, 130, 210))),
    (r"Uroven", lambda n, r, s: bar_look(r, (230, 230, 240))),
    (r"Kanat", lambda n, r, s: bar_look(r, (190, 150, 90))),
    (r"Nota", lambda n, r, s: symbol_look(r, colour_word(n) or (60, 50, 90), "\u266A")),
    (r"Zrachok", lambda n, r, s: chip(r, (30, 30, 40), None, "disc")),
    (r"Kryg|Krug", lambda n, r, s: chip(r, colour_word(n) or hue_of(n), None, "ring")),
    (r"Zmey|zmeya|Zmiy|Telo|Puzo|Kucha|Ogon|OnCursor", lambda n, r, s: chip(r, colour_word(n) or (70, 140, 60), None, "round")),
    (r"Knopka|^S_But_|ButtonDef|ButtonSel|ButtonFon|Kirpich|^B_\d+_def", lambda n, r, s: chip(r, colour_word(n) or hue_of(s), label_of(n), "round")),
    (r"Kubik|Kusok|^S_Kus_|^Puzzle_|Plastina|Seg|Tarelka|Kod|Fishka|fishka|^S_Fis_|^K_[BF]_|Kost|Klyuch",
     lambda n, r, s: _numbered(n, r, s, "disc" if re.search("Fishka|fishka|Tarelka|Fis_|Kost", n) else "round")),
    (r"^S_(red|Blue|Green|Yelow)_", lambda n, r, s: _numbered(n, r, s)),
    (r"^S_Predmet", lambda n, r, s: thing(MANY[(number(n) or 0) % len(MANY)], r)),
    (r"^S_(Back|Back_\w+|Mebel|Mebeliskra|meblya|Mechanism|Reg1|Stol|PodlojkaB)$|^WS_Back|^A_podlojka|^S_Zasov|^S_Spot$",
     lambda n, r, s: board_look(r, hue_of(s + n), "panel")),
    (r"^A_Magnit$", lambda n, r, s: thing("magnet", r)),
    (r"^A_Murashka", lambda n, r, s: thing("ant", r)),
    (r"^S_Molniya|^S_Idikator|SvetShara|^S_Shar", lambda n, r, s: chip(r, colour_word(n) or (240, 220, 90), None, "disc")),
]


def door_look(name, rect):
    import bonus_hall
    title = bonus_hall.door_title(name[len("S_Door_"):])
    w, h = wh(rect)
    text = title.replace(" ", "\n", 1) if len(title) > 11 else title
    if name == "S_Door_exit":  # the way out: a red plaque
        return plaque_look(rect, text, (150, 46, 36), h * 0.3)
    # A parchment plaque with dark letters, bright on the hall's dark wood.
    return plaque_look(rect, text, (226, 206, 160), h * 0.24, ink=(70, 40, 16))


def _snake_outline(w, h):
    import concrete2_data as c
    return backs.snake_outline(w, h, c.SNAKE_30, c.SNAKE_LETTERS_30, c.SNAKE_COLOURS_30)


def _gear_outline(name, rect):
    import concrete4_data as c
    k = number(name) - 1
    colour = (200, 70, 50) if k == c.DRIVE_52 else GOLD if k in c.GOALS_52 else (235, 235, 240)
    size = fit(rect, 12, 256)
    return tex(picture("gear_outline_%02x%02x%02x_%d" % (colour + (size,)),
                       lambda: paint.ring_frame(size, colour, 0.035)))


def _code_looks(scene):
    """A button close-up: each button shows its symbol, lights up gold while it is pressed and brightens under
    the cursor; the note shows the code in the same symbols."""
    import concrete2_data as c
    symbols, code = (c.SYMBOLS_12, c.CODE_12) if scene == "Back_12_reg_2" else (c.SYMBOLS_9, c.CODE_9)

    def glyph(name):
        return symbols[number(name) - 1]
    return [(r"^S_Zapiska$", lambda n, r, s: drawn("code_note_" + scene, r,
                                                    lambda w, h: backs.code_note(w, h, [symbols[k - 1] for k in code]))),
            (r"Push", lambda n, r, s: symbol_look(r, (236, 184, 52), glyph(n))),
            (r"^S_KnopkaWrong_", lambda n, r, s: symbol_look(r, (200, 50, 40), glyph(n))),  # a refused press
            (r"^S_Code_wrong$", lambda n, r, s: plaque_look(r, "Wrong order", (170, 44, 34))),
            (r"^S_SelKnopka_", lambda n, r, s: symbol_look(r, (150, 120, 170), glyph(n))),
            (r"^S_Knopka_", lambda n, r, s: symbol_look(r, (100, 76, 120), glyph(n)))]


def _dial_win_16():
    import concrete2_data as c
    return c.DIAL_WIN_16


def _curved_3(name, rect):
    """The curved snake's underlay, shadow or body along its curve, the rectangle's centre its pivot."""
    import concrete2_data as c
    kind = {"podlojka": "underlay", "tenZmeya": "shadow", "zmeya": "body"}[name.split("_")[1]]
    cx, cz = c.CENTRE_3
    box = (rect[0] - cx, rect[1] - cz, rect[2] - cx, rect[3] - cz)
    return drawn("curved_snake_" + kind, rect, lambda w, h: concrete2_art.curved_body(w, h, box, c.curve_3(), kind))


def _rules_3():
    import concrete2_data as c
    return c.RULES_3


def _hand_pivot_1(name):
    import concrete2_data as c
    tail, tip, _ = c.CLOCK_HANDS_1[name]
    return -tail / (tip - tail)


def _holes_5():
    """Where the ropes run into the beam, as fractions of its width."""
    import concrete2_data as c
    x0, _, x1, _ = c.ROPE_BEAM_5
    return [(-200 + 100 * i - x0) / (x1 - x0) for i in range(len(c.ROPES_5))]


def _rope_5(name):
    import concrete2_data as c
    return c.ROPES_5.index(name[-2:])


def _knot_5(rope):
    import concrete2_data as c
    return c.ROPE_KNOTS_5[rope]


def _order_5():
    import concrete2_data as c
    return c.ROPE_ORDER_5


def _snake_colour_9(number_text):
    import concrete2_data as c
    return c.SNAKE_COLOURS_9[int(number_text) - 1]


def _symbol_40(button):
    import concrete3_data as c
    return c.SYMBOLS_40[(button if isinstance(button, int) else number(button)) - 1]


def _code_40():
    import concrete3_data as c
    return c.CODE_40


def _thin_frame(rect, colour):
    w, h = wh(rect, 8, 256)
    return tex(picture("thinframe_%02x%02x%02x_%d_%d" % (tuple(colour) + (w, h)),
                       lambda: paint.box_frame(w, h, colour, 0.05)))


def _brick_note(w, h):
    import concrete2_data as c
    return backs.brick_note(w, h, 4, 2, c.BRICKS_IN_24)


def _board_piece(name, rect):
    light = name.startswith("S_Bel")
    fill, label, size = colour_word(name), str(int(name.split("_")[2])), fit(rect, 12, 200)
    ink = (40, 28, 18) if light else (255, 255, 255)
    return tex(picture("board_piece_%s_%s_%d" % ("light" if light else "dark", label, size),
                       lambda: paint.piece(size, fill, "disc", label, label_colour=ink)))


def _board_home(name, rect):
    import concrete_data
    word, numbers = concrete_data.board_homes()[number(name) - 1]
    label = "/".join(str(k) for k in numbers)
    tab_first = rect[1] < 0  # the bottom row's tab stands above its ring
    key = "board_home_%s_%s_%s" % (word.lower(), label.replace("/", "_"), "up" if tab_first else "down")
    return drawn(key, rect, lambda w, h: goal_marks.piece_home(w, h, COLOURS[word.lower()], label, tab_first))


def _candlestick(rect):
    import concrete_data
    x0, z0, x1, z1 = concrete_data.CANDLESTICK_23
    (hx, hz), w, h = concrete_data.CARRY_23, x1 - x0, z1 - z0
    wick, hand = (-x0 / w, z1 / h), ((-hx - x0) / w, (z1 + hz) / h)
    return drawn("candlestick23", rect, lambda pw, ph: goal_marks.chamberstick(pw, ph, wick, hand))


def _book(name, rect):
    n = number(name)
    colour = [(190, 50, 45), (50, 130, 70), (50, 90, 180), (220, 130, 40)][n % 4]
    return drawn("book10_%d" % n, rect, lambda w, h: goal_marks.book_cover(w, h, colour, str(n)))


def _shelf_sum(name, rect):
    import concrete_data as c
    return plaque_look(rect, "sum\n= %d" % c.SHELF_SUMS_10[number(name)], (210, 170, 80), ink=(40, 28, 18))


def _shelf(rect):
    import concrete_data as c
    boards = [z - c.BOOK_HALF_10 - 2 for z in c.SHELF_HEIGHTS_10]
    return drawn("shelf10", rect, lambda w, h: goal_marks.book_shelf(w, h, rect, boards))


def _mouth(rect):
    import concrete_data
    closed = 2 * min(concrete_data.MOUTH_FRAMES)
    return drawn("mouth10", rect, lambda w, h: goal_marks.lips(w, h, closed * h / (rect[3] - rect[1])))


def obj(word):
    return lambda n, r, s: thing(word, r)


# ---- the scenes' own objects ----

SCENES = {
    "Back_1": [(r"^B1Ruchka$", lambda n, r, s: drawn("handle", r, backs.handle)), (r"^B1Svecha$", obj("candle")),
               (r"^B1R1$", obj("sparkles"))],
    "Back_1_reg_1": [(r"^B1Ruchka(In)?$", lambda n, r, s: drawn("handle", r, backs.handle)), (r"^B1Zamok$", obj("lock"))],
    "Back_2": [(r"^B2HogDivan$", lambda n, r, s: drawn("couch", r, backs.couch)), (r"^B2Tovanna$", obj("woman")),
               (r"^B2Dver$", obj("door"))],
    "Back_2_Hog": [(r"^Magnit_05$", obj("magnet")), (r"^H2Car(Place)?$", obj("car")),
                   (r"^H2CarSocket$", lambda n, r, s: place_look("car", r)), (r"^H2CarGlint$", lambda n, r, s: place_glow_look(r))],
    "Back_4_Hog": [(r"^H4R$", obj("sparkles")), (r"^H4BantPlace$", obj("bow")),
                   (r"^H4BantSocket$", lambda n, r, s: place_look("bow", r)), (r"^H4BantGlint$", lambda n, r, s: place_glow_look(r)),
                   (r"^H4Vaza$", obj("vase"))],
    "Back_4_MG": [(r"^S_Prujina$", obj("spring")), (r"^S_Svistok$", obj("whistle")), (r"^S_Moneta$", obj("coin"))],
    # the seven books: each book shows its number; behind them the shelf's boards and the sums to make
    "Back_10_MG2": [(r"^S_Book13$", lambda n, r, s: HIDDEN),  # the scene draws the books in its entry
                    (r"^S_(Book|BookFinal)(\d+)$", lambda n, r, s: _book(n, r)),
                    (r"^S_B10Shelf$", lambda n, r, s: _shelf(r)),
                    (r"^S_B10Sum_\d$", lambda n, r, s: _shelf_sum(n, r)),
                    (r"^S_Mehanizm\d+_\d+$", obj("gear"))],
    "Back_10_1_reg_1": [(r"^S_Mouth(_\d+)?$", lambda n, r, s: _mouth(r))],
    # the board game: light and dark pieces, each with its number, as carried and as standing on a point
    "Back_10_reg_1": [(r"^S_(Bel|Cern)_\d+(_left|_right)?$", lambda n, r, s: _board_piece(n, r)),
                      (r"^S_B10Home_\d+$", lambda n, r, s: _board_home(n, r))],
    "Back_1_1": [(r"^S_Back$", lambda n, r, s: drawn("clock_face", r, backs.clock_face)),
                 (r"StrelkaAngel", lambda n, r, s: drawn("hand_angel", r, lambda w, h: concrete2_art.clock_hand(
                     w, h, EMOJI["angel"], _hand_pivot_1(n)))),
                 (r"StrelkaSerdze", lambda n, r, s: drawn("hand_heart", r, lambda w, h: concrete2_art.clock_hand(
                     w, h, EMOJI["heart"], _hand_pivot_1(n)))),
                 (r"^S_B1_1Goal$", lambda n, r, s: drawn("clock_goal", r, lambda w, h: goal_marks.clock_goal(
                     w, h, EMOJI["angel"], EMOJI["heart"])))],
    "Back_11_MG": goal_marks.disc_looks, "Back_22MG11": goal_marks.ring_looks, "Back_25_MG13": goal_marks.plate_looks,
    "Back_1_MG": goal_marks.chip_looks, "Back_10_MG": goal_marks.graph_looks, "Back_14_MG": goal_marks.notes_looks,
    "Back_16": [(r"PolKopja", lambda n, r, s: drawn("spear", r, concrete2_art.spear)),
                (r"^S_Strelka[LR]_\d+$", lambda n, r, s: drawn("dial_hand_%d" % number(n), r,
                                                                lambda w, h: concrete2_art.dial_hand(w, h, number(n)))),
                (r"^S_B16Dial[LR]$", lambda n, r, s: drawn("dial_face", r, concrete2_art.dial_face)),
                (r"^S_B16Porog$", lambda n, r, s: drawn("spear_sill", r, concrete2_art.stone_sill)),
                (r"^S_B16Goal$", lambda n, r, s: drawn("dial_card", r, lambda w, h: concrete2_art.dial_card(w, h, _dial_win_16())))],
    # the candlestick drawn about its flame, which is the point that lights; a lit candle's glow is its flame
    "Back_23MG16": [(r"^S_B23MGSvechPod$|^S_B23PodsvechnikNaKursor$", lambda n, r, s: _candlestick(r)),
                    (r"^A_B23MGOverNiza_\d+$", lambda n, r, s: drawn("flame23", r, goal_marks.flame)),
                    (r"^O_OgonSvechi", lambda n, r, s: glow_look(r, (255, 170, 60)))],
    "Back_33": board_looks.plain_scene_looks,
    "Back_51": [(r"^S_TainikOtkrit2$", obj("chest")), (r"^A_Kamen_27$", obj("crystal")),
                (r"^A_ZasvetTainik2$|^A_Svechenie2$", lambda n, r, s: glow_look(r, GOLD))],
    "Back_55_MG": board_looks.statue_looks,
    "Back_27_MG17": [(r"^S_Kost_", lambda n, r, s: drawn("bone_%d" % number(n), r, lambda w, h: concrete2_art.bone(w, h, number(n)))),
                     (r"^S_KostDom_", lambda n, r, s: drawn("bone_home_%d" % number(n), r,
                                                            lambda w, h: concrete2_art.bone_home(w, h, number(n)))),
                     (r"^S_Kusok_01$", lambda n, r, s: HIDDEN)],  # the scene draws the bones at its entry
    "Back_32_MG21": [(r"^S_Klyuch\d+P1$", lambda n, r, s: drawn("lever_up", r, lambda w, h: concrete2_art.lever(w, h, True))),
                     (r"^S_Klyuch\d+P5$", lambda n, r, s: drawn("lever_down", r, lambda w, h: concrete2_art.lever(w, h, False))),
                     (r"^S_Sopla_", lambda n, r, s: drawn("jet_nozzle", r, concrete2_art.nozzle)),
                     (r"^S_Strua_", lambda n, r, s: drawn("jet_water", r, concrete2_art.jet))],
    "Back_3_MG3": [(r"^S_NomerMesta_", lambda n, r, s: drawn("place_number_%d" % number(n), r,
                                                             lambda w, h: concrete2_art.place_number(w, h, number(n)))),
                   (r"^A_(podlojka|tenZmeya|zmeya)_02$", lambda n, r, s: _curved_3(n, r)),
                   (r"^S_B3Rules$", lambda n, r, s: drawn("snake_rules", r, lambda w, h: concrete2_art.rule_card(
                       w, h, *_rules_3()))),
                   (r"^WS_Back$", lambda n, r, s: HIDDEN)],  # the entry the scene's own drawing hangs on
    "Back_27_MG14": [(r"^S_PlastinaPaz_", lambda n, r, s: drawn("slat_groove", r, concrete2_art.slat_groove)),
                     (r"^S_PlastinaDom_", lambda n, r, s: drawn("slat_home_%d" % number(n), r,
                                                                lambda w, h: concrete2_art.slat_home(w, h, number(n))))],
    "Back_Lake": [(r"^R_jetty$", obj("sparkles")), (r"^lantern$", obj("lantern")), (r"^rope$", obj("rope")), (r"^boat$", lambda n, r, s: drawn("rowboat", r, backs.rowboat)),
                  (r"^leaf_a$", obj("leaf_a")), (r"^leaf_b$", obj("leaf_b")),
                  (r"^water$", lambda n, r, s: tex(picture("lake_water", lambda: backs.water_tile()), "MT_STRUYA")),
                  (r"^reflect$", lambda n, r, s: glow_look(r, (20, 30, 50))),  # the boat's dark reflection
                  (r"^jetty$", lambda n, r, s: drawn("jetty", r, backs.jetty)),
                  (r"^reeds$", lambda n, r, s: drawn("reeds", r, backs.reeds)),
                  (r"^lamp_glow$", lambda n, r, s: glow_look(r, (255, 220, 140), overlay=True)),
                  (r"^leaves$", lambda n, r, s: HIDDEN)],
    "Back_Attic": [(r"^fon$", lambda n, r, s: back_of(PATH[0], s, r)), (r"^keeper$", obj("keeper")),
                   (r"^keeper_talk$", obj("speech")), (r"^lamp_lit$", lambda n, r, s: glow_look(r, (255, 210, 120))),
                   (r"^ghost_\da$", obj("ghost")),
                   (r"^ghost_\db$", lambda n, r, s: drawn("ghost_green", r, backs.ghost_green)),
                   (r"^chest$", lambda n, r, s: drawn("chest", r, backs.chest)), (r"^lantern$", obj("lantern")),
                   (r"^hook_lantern$", obj("hook")), (r"^hook_sel$", lambda n, r, s: frame_look(r, GOLD)),
                   (r"^box$", obj("package")), (r"^box_frame$", lambda n, r, s: board_look(r, (90, 70, 60), "panel")),
                   (r"^box_open$", lambda n, r, s: drawn("box_open", r, backs.box_open)),
                   (r"^door_exit$", obj("door")),
                   # the box's dials, arrow k a quarter turn on from up (panel_room_data's DIAL_ARROWS), and the close-up's cross
                   (r"^dial_\d_\d$", lambda n, r, s: chip(r, (200, 160, 80), "\u2191\u2192\u2193\u2190"[number(n)], key="arrow%d" % number(n))),
                   (r"^box_close$", lambda n, r, s: symbol_look(r, (150, 40, 30), "\u2716"))],
    # A solved door's tick and a skipped door's arrows (the skip button's sign), with their legend.
    "Back_Hall": [(r"^S_Done_|^S_Key_done$", lambda n, r, s: symbol_look(r, (40, 140, 50), "\u2714")),
                  (r"^S_Skipped_|^S_Key_skipped$", lambda n, r, s: symbol_look(r, (200, 130, 30), "\u00bb")),
                  (r"^S_Key_done_text$", lambda n, r, s: plaque_look(r, "solved", (226, 206, 160), ink=(70, 40, 16))),
                  (r"^S_Key_skipped_text$", lambda n, r, s: plaque_look(r, "skipped", (226, 206, 160), ink=(70, 40, 16))),
                  (r"^S_Hint_", lambda n, r, s: HIDDEN)],  # where the hint points at a door, never drawn
    "Back_12_reg_2": lambda: _code_looks("Back_12_reg_2"),
    "Back_9_reg_1": lambda: _code_looks("Back_9_reg_1"),
    "Back_24_reg_1": [(r"^S_Zapiska$", lambda n, r, s: drawn("brick_note", r, _brick_note)),
                      (r"^S_KirpichPush_\d+$", lambda n, r, s: chip(r, (96, 62, 44), label_of(n), "square", "in")),
                      (r"^S_Kirpich_\d+$", lambda n, r, s: chip(r, (196, 120, 80), label_of(n), "square"))],
    "Back_Lake_reg_1": [(r"^knot$", obj("knot"))],
    # the four snakes: each chip a ninth of its snake's picture, one colour a snake
    "Back_9_MG": [(r"^S_Zmey(\d)_0\d$", lambda n, r, s: tex(picture(
                      "snake9_%s" % n[6], lambda: backs.snake_tiles(240, _snake_colour_9(n[6]))))),
                  (r"^S_Ugol_\d$", lambda n, r, s: _thin_frame(r, _snake_colour_9(n[-1]))),
                  (r"^S_ZmeyaCelaya_(\d)$", lambda n, r, s: tex(picture(
                      "snake9_%s" % n[-1], lambda: backs.snake_tiles(240, _snake_colour_9(n[-1]))))),
                  # a button shows the way it exchanges its two corners' snakes
                  (r"^B_[13]_def$", lambda n, r, s: symbol_look(r, (70, 110, 120), "\u21C5")),
                  (r"^B_[24]_def$", lambda n, r, s: symbol_look(r, (70, 110, 120), "\u21C4"))],
    "Back_5": [(r"^S_B5Balka$", lambda n, r, s: drawn("rope_beam", r, lambda w, h: concrete2_art.rope_beam(w, h, _holes_5()))),
               (r"^A_Kanat_\d+$", lambda n, r, s: drawn("rope_knot_%d" % _rope_5(n), r,
                                                         lambda w, h: backs.rope_with_knot(w, h, _knot_5(_rope_5(n))))),
               (r"^S_Zapiska$", lambda n, r, s: drawn("rope_note", r, lambda w, h: backs.code_note(
                   w, h, ["\u25CF"] * 5, [_knot_5(k) for k in _order_5()])))],
    # the disc swap: each disc a step of the colour wheel, the board under them the wheel's homes to match
    "Back_44MG4": [(r"^S_Kus_\d+$", lambda n, r, s: drawn("swap44_disc_%02d" % number(n), r, lambda w, h: board_looks.swap_disc(
                       w, h, backs.wheel_colour((number(n) - 1) / 16)))),
                   (r"^S_Back$", lambda n, r, s: drawn("swap44_board", r, board_looks.swap_board))],
    "Back_29_MG18": [(r"^S_B29Goal_\d+$", lambda n, r, s: bar_look(r, (236, 196, 84))),  # the level to reach
                     (r"^S_Bak_\d+$", lambda n, r, s: _thin_frame(r, (205, 225, 240))),  # a tank's glass
                     (r"^S_Kran_\d+$", lambda n, r, s: drawn("tap_shut", r, lambda w, h: concrete2_art.tap(w, h, False))),
                     (r"^S_KranOtkryt_\d+$", lambda n, r, s: drawn("tap_open", r, lambda w, h: concrete2_art.tap(w, h, True))),
                     (r"^S_Struya_\d+$", lambda n, r, s: drawn("tap_stream", r, concrete2_art.stream)),
                     # the reset button: the turning arrow on red, brighter under the cursor, dark while pressed
                     (r"^S_(Knopka|SelKnopka|PushKnopka)$", lambda n, r, s: symbol_look(
                         r, {"S_Knopka": (180, 50, 40), "S_SelKnopka": (230, 90, 66), "S_PushKnopka": (110, 30, 24)}[n],
                         "\u21BA"))],
    "Back_40_reg_1": [(r"^S_Mebel$", lambda n, r, s: _thin_frame(r, (170, 120, 60))),  # drawn over the buttons
                      (r"^S_But_\d+$", lambda n, r, s: symbol_look(r, (70, 96, 120), _symbol_40(n))),
                      (r"^S_Zapiska$", lambda n, r, s: drawn("code_note_Back_40_reg_1", r, lambda w, h: backs.code_note(
                          w, h, [_symbol_40(k) for k in _code_40()])))],
    "Back_30_MG20": [(r"^S_Zmeya_Kontur$", lambda n, r, s: drawn("snake_outline", r, _snake_outline)),
                     (r"^S_\w+_OnCursor$", lambda n, r, s: drawn("held_%s" % n.split("_")[1].lower(), r,
                                                                  lambda w, h: concrete2_art.held_colour(w, h, colour_word(n)))),
                     # a belly cell's red piece is the one of its name without a colour word
                     (r"^S_Puzo_1_\d+$", lambda n, r, s: chip(r, COLOURS["red"], None, "round")),
                     # the restart button: a turning arrow, lit under the cursor, dark while pressed
                     (r"^S_B30MG20Button(Disable|Sel|Down)$", lambda n, r, s: symbol_look(
                         r, {"Disable": (120, 110, 100), "Sel": (190, 160, 80), "Down": (70, 64, 58)}[n[len("S_B30MG20Button"):]], "\u21BB"))],
    "Back_52_MG": [(r"^S_meblya$", lambda n, r, s: drawn("gear_table", r, backs.gear_table)),
                   # the outline of the gear an axle is for; the driving axle's in the handle's red, the goals' gold
                   (r"^S_OsKontur_\d+$", lambda n, r, s: _gear_outline(n, r)),
                   (r"^S_B52Ruchka_mark$", lambda n, r, s: drawn("crank", r, backs.crank)),
                   # beside each end of the chain a gold turning arrow: the gear there must turn
                   (r"^S_B52Cel_\d+$", lambda n, r, s: symbol_look(r, (200, 156, 50), "\u21BB")),
                   (r"^A_PuhLetaet_01$", lambda n, r, s: HIDDEN)],  # no fluff flies here: no dot on the wall
    "Back_50_MG": board_looks.chain_looks, "Back_39_MG24": board_looks.cube_looks,
    "Back_38_MG22": board_looks.chip_board_looks, "Back_40_MG25": board_looks.part_looks,
    "Back_47_MG": board_looks.clock_rings_looks, "Back_36_Hog": board_looks.pool_looks,
    "Back_38_MG": board_looks.raking_looks, "Back_36_MG": board_looks.maze_looks,
    "Back_10MG3": board_looks.plain_scene_looks, "Back_37": board_looks.plain_scene_looks,
    "Back_Gate": [(r"^gate$", lambda n, r, s: drawn("gate", r, backs.gate_leaves)),
                  (r"^gate_open$", lambda n, r, s: drawn("gate_open", r, backs.gate_open)),
                  (r"^rope$", lambda n, r, s: drawn("tied_rope", r, backs.tied_rope)),
                  (r"^lamp_\d$", lambda n, r, s: drawn("lamp_lit", r, backs.lamp_lit))],
    "Back_Demo": [(r"^door$", obj("door")), (r"^key$", obj("key")), (r"^vase_\d$", obj("vase")),
                  (r"^lamp$", obj("bulb")), (r"^mover$", obj("snail")),
                  (r"^banner$", lambda n, r, s: plaque_look(r, "Welcome")),
                  (r"^sign$", lambda n, r, s: plaque_look(r, "Sign")),
                  (r"^wheel_\d$", lambda n, r, s: _numbered(n, r, s)), (r"^bell$", obj("bell")),
                  (r"^spot$", obj("sparkles"))],
    "Back_Hog": [(r"^item_\d$", lambda n, r, s: thing(["key", "coin", "bell", "spoon", "hook", "jar"][number(n) - 1], r)),
                 (r"^cup$", obj("cup")), (r"^plate$", obj("plate"))],
    "Region_Demo": [(r"^coin$", obj("coin")), (r"^shard_\d$", lambda n, r, s: drawn("shard", r, backs.shard)),
                    (r"^r_close$", lambda n, r, s: symbol_look(r, (150, 40, 30), "\u2716"))],
    "Back_Kinds2": [(r"fire|rain|clouds|max_", lambda n, r, s: chip(r, hue_of(n), None, "round"))],
    "MG_Puzzles_100": [(r"^Puzzle_\d+$", lambda n, r, s: {"texture": "Data\\Textures\\MG_Puzzles_1.jpg",
                                                          "color": (1, 1, 1, 1)})],
}


# The tutorial's inventory items, named by their story names: the pictures their scenes show.
ITEMS = {"B1Ruchka": lambda r: drawn("handle", r, backs.handle), "H4Bant": lambda r: thing("bow", r)}


def ground_of(rect):
    """The mean colour of the scene's painted back under `rect` (the back of the model file being written)."""
    from PIL import Image, ImageStat
    back = Image.open(os.path.join(os.path.dirname(PATH[0]), "%s.jpg" % os.path.splitext(os.path.basename(PATH[0]))[0].lower()))
    sx, sz = back.width / 1024.0, back.height / 768.0
    x0, z0, x1, z1 = rect
    box = (int((x0 + 512) * sx), int((384 - z1) * sz), int((x1 + 512) * sx), int((384 - z0) * sz))
    return tuple(int(v) for v in ImageStat.Stat(back.convert("RGB").crop(box)).mean)


SHED_TONE = 0.4  # how far a listed object's colours go toward the boards it lies on


def toned_thing(word, rect):
    """A hidden object in colours near its ground, as dust and dim light leave it: its own hues mostly kept, and
    an outline a shade darker than the ground, so its shape still reads to a searching eye."""
    w, h = wh(rect, 16, 200)
    ground = ground_of(rect)

    def draw():
        from PIL import Image
        sprite = paint.emoji(EMOJI[word], w, paint.shade(ground, 0.3), shadow=False, height=h)
        r, g, b, a = sprite.split()
        toned = Image.blend(Image.merge("RGB", (r, g, b)), Image.new("RGB", sprite.size, ground), SHED_TONE)
        return Image.merge("RGBA", (*toned.split(), a))
    return tex(picture("toned_%s_%d_%d_%02x%02x%02x" % ((word, w, h) + ground), draw))


def shed_look():
    """The shed's hidden objects, each the thing its list word names, toned to the boards it lies on."""
    import story_data
    covers = {n: word for n, word, _, _ in story_data.SHED_COVERS}
    return [(r"^HK_shed_(\d+)$", lambda n, r, s: toned_thing(story_data.HOG_NAMES[number(n) - 1][1], r)),
            (r"^S_cover_(\d+)$", lambda n, r, s: thing(covers[number(n)], r, outline=(60, 48, 36))),
            (r"^letter$", lambda n, r, s: drawn("pinned_letter", r, backs.pinned_letter))]


SCENES["Back_Shed_Hog"] = shed_look
# The frame every close-up opens in: its close button is a cross.
SCENES["FormRegion"] = [(r"^region_close$", lambda n, r, s: symbol_look(r, (150, 40, 30), "\u2716"))]
# The plain mini-game frame (the gate's lock): the lock seen near, the close, skip and hint buttons.
SCENES["MGButtons"] = [(r"^mg_lock$", lambda n, r, s: tex(picture("lock_closeup", backs.lock_closeup, ".jpg"))),
                       (r"^mg_padlock_(shut|open)$", lambda n, r, s: tex(picture(
                           n[3:], lambda: paint.emoji("\U0001F512" if n.endswith("shut") else "\U0001F513", 260,
                                                      outline=(30, 28, 26))))),
                       (r"^mg_close$", lambda n, r, s: symbol_look(r, (150, 40, 30), "\u2716")),
                       (r"^mg_skip$", lambda n, r, s: symbol_look(r, (60, 90, 140), "\u00bb")),
                       (r"^mg_hint$", lambda n, r, s: symbol_look(r, (60, 120, 60), "?"))]


def panel_look():
    """The in-game panel's console, tray, band and buttons (panel_art.py), at the size each is shown."""
    import panel_art

    def rule(key, draw):
        def look_of(n, r, s):
            w, h = (panel_art.size(v) for v in size_of(r))
            return tex(picture("gp_%s_%d_%d" % (key, w, h), lambda: draw(w, h)))
        return look_of
    return [(pattern, rule(key, draw)) for pattern, key, draw in panel_art.PICTURES]


SCENES["Zelqua_GP"] = panel_look
