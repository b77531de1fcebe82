"""Writers for the demo game's small binary assets: PNG and TGA pictures, glTF 2.0 models (JSON with an
embedded base64 buffer, saved under the game's own extensions .qivm/.qivt/.QIVP), WAV sounds.
A scene's model file is painted when written: every drawn part that carries neither a picture nor a colour of its
own gets its look from looks.py, and a part that would still draw plain white stops the generator."""
import base64
import json
import math
import os
import struct
import zlib


def _open(path, mode):
    """Opens a file for writing, making its folder first: the generator may run on an empty Game/."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    return open(path, mode)


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) returns (r, g, b, a) bytes 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with _open(path, "wb") as f:
        f.write(data)


def tga(path, width, height, pixel):
    """Writes an uncompressed 32-bit TGA (origin top-left); pixel(x, y) returns (r, g, b, a)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body.extend((b, g, r, a))
    with _open(path, "wb") as f:
        f.write(header + bytes(body))


def wav(path, seconds, frequency=440.0, rate=22050, volume=0.3):
    """Writes a mono 16-bit PCM WAV with a sine tone (frequency 0: silence)."""
    n = int(seconds * rate)
    samples = bytearray()
    for i in range(n):
        v = volume * math.sin(2 * math.pi * frequency * i / rate) if frequency else 0.0
        samples.extend(struct.pack("<h", int(v * 32767)))
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(samples))
    with _open(path, "wb") as f:
        f.write(header + bytes(samples))


def quad(x0, z0, x1, z1, y=0.0):
    """A rectangle in the game's X-Z plane (facing the camera on +Y): positions, uvs, indices."""
    positions = [(x0, y, z1), (x1, y, z1), (x1, y, z0), (x0, y, z0)]
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    return positions, uvs, [0, 1, 2, 0, 2, 3]


class Gltf:
    """Collects nodes with meshes (or point sets) and writes one glTF 2.0 JSON file."""

    def __init__(self):
        self.buffer = bytearray()
        self.parts = []  # (node name, material index, rectangle in the scene, deliberate)
        self.doc = {"asset": {"version": "2.0", "generator": "Varrowmere demo data"}, "scene": 0,
                    "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "accessors": [],
                    "bufferViews": [], "materials": [], "textures": [], "images": [], "samplers": []}

    @classmethod
    def read(cls, path):
        """A file this class wrote, to add nodes to: its parts already have their looks."""
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        g = cls()
        uri = doc.pop("buffers")[0]["uri"]
        g.buffer = bytearray(base64.b64decode(uri.split(",", 1)[1]))
        g.doc.update(doc)
        return g

    def _view(self, data, target=None):
        while len(self.buffer) % 4:
            self.buffer.append(0)
        view = {"buffer": 0, "byteOffset": len(self.buffer), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.buffer.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def _accessor(self, values, kind, component=5126, target=34962):
        flat = [c for v in values for c in (v if isinstance(v, (tuple, list)) else (v,))]
        fmt = {5126: "f", 5125: "I"}[component]
        view = self._view(struct.pack("<%d%s" % (len(flat), fmt), *flat), target)
        acc = {"bufferView": view, "componentType": component, "count": len(values), "type": kind}
        if kind == "VEC3":
            acc["min"] = [min(v[i] for v in values) for i in range(3)]
            acc["max"] = [max(v[i] for v in values) for i in range(3)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def _material(self, texture, render_setting, color):
        mat = {"pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0.0}}
        if texture:
            self.doc["images"].append({"uri": texture})
            self.doc["textures"].append({"source": len(self.doc["images"]) - 1})
            mat["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.doc["textures"]) - 1}
        if render_setting:
            mat["extras"] = {"renderSetting": render_setting}
        self.doc["materials"].append(mat)
        return len(self.doc["materials"]) - 1

    def add_mesh_node(self, name, parts, translation=(0, 0, 0), rotation=None, scale=None):
        """parts: list of dicts with positions, uvs, indices and optional texture, renderSetting, color."""
        prims = []
        for p in parts:
            prim = {"attributes": {"POSITION": self._accessor(p["positions"], "VEC3")}, "mode": 4}
            if p.get("uvs"):
                prim["attributes"]["TEXCOORD_0"] = self._accessor(p["uvs"], "VEC2")
            prim["indices"] = self._accessor(p["indices"], "SCALAR", 5125, 34963)
            prim["material"] = self._material(p.get("texture"), p.get("renderSetting"), p.get("color", (1, 1, 1, 1)))
            prims.append(prim)
            xs = [v[0] * (scale[0] if scale else 1) + translation[0] for v in p["positions"]]
            zs = [v[2] * (scale[2] if scale else 1) + translation[2] for v in p["positions"]]
            deliberate = bool(p.get("texture")) or tuple(p.get("color", (1, 1, 1, 1)))[:3] != (1, 1, 1)
            self.parts.append((name, prim["material"], (min(xs), min(zs), max(xs), max(zs)), deliberate, bool(p.get("texture"))))
        self.doc["meshes"].append({"name": name, "primitives": prims})
        node = {"name": name, "mesh": len(self.doc["meshes"]) - 1, "translation": list(translation)}
        if rotation:
            node["rotation"] = list(rotation)
        if scale:
            node["scale"] = list(scale)
        self.doc["nodes"].append(node)
        self.doc["scenes"][0]["nodes"].append(len(self.doc["nodes"]) - 1)

    def add_points_node(self, name, points, translation=(0, 0, 0)):
        prim = {"attributes": {"POSITION": self._accessor(points, "VEC3")}, "mode": 0}
        self.doc["meshes"].append({"name": name, "primitives": [prim]})
        self.doc["nodes"].append({"name": name, "mesh": len(self.doc["meshes"]) - 1, "translation": list(translation)})
        self.doc["scenes"][0]["nodes"].append(len(self.doc["nodes"]) - 1)

    def paint(self, path):
        """Gives every drawn part of a model file its look (looks.py), refusing one that would draw white."""
        import looks
        if not path.lower().endswith(".qivm") or looks.game_folder(path) is None:
            return  # click zones and point sets are not drawn; test fixtures keep their plain parts
        white = []
        for name, material, rect, deliberate, textured in self.parts:
            look = looks.look(path, name, rect, textured)
            if look is None:
                if not deliberate:
                    white.append(name)
                continue
            mat = self.doc["materials"][material]
            pbr = mat["pbrMetallicRoughness"]
            pbr.pop("baseColorTexture", None)
            pbr["baseColorFactor"] = list(look.get("color", (1, 1, 1, 1)))
            if look.get("texture"):
                self.doc["images"].append({"uri": look["texture"]})
                self.doc["textures"].append({"source": len(self.doc["images"]) - 1})
                pbr["baseColorTexture"] = {"index": len(self.doc["textures"]) - 1}
            if look.get("renderSetting"):
                mat["extras"] = {"renderSetting": look["renderSetting"]}
            if look.get("place"):
                self._place(name, rect, look["place"])
        if white and os.environ.get("DEMO_LIST_WHITE"):
            print("white:", path, " ".join(white))
        elif white:
            raise SystemExit("%s: %d models would draw plain white (give them a look in tools/demo/looks.py): %s"
                             % (path, len(white), " ".join(white[:12])))

    def _place(self, name, rect, place):
        """Moves the node of a part whose look says where it stands (place(picture) gives its centre, from the
        rectangle of the file's picture "fon")."""
        picture = next((r for n, _, r, _, _ in self.parts if n in ("fon", "r_fon")), None)
        if picture is None:
            return
        x, z = place(picture)
        for node in self.doc["nodes"]:
            if node["name"] == name:
                node["translation"][0] += x - (rect[0] + rect[2]) / 2
                node["translation"][2] += z - (rect[1] + rect[3]) / 2

    def write(self, path):
        self.paint(path)
        doc = {k: v for k, v in self.doc.items() if v != []}
        doc["buffers"] = [{"byteLength": len(self.buffer),
                           "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(self.buffer)).decode()}]
        with _open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
