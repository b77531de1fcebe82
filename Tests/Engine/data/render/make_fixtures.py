#!/usr/bin/env python3
"""Writes the render tests' small fixtures: model files (glTF JSON with an embedded buffer), pictures."""
import base64
import json
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def png(width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, values, kind, count, component=5126):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<" + fmt * len(values), *values)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset})
        self.accessors.append({"bufferView": len(self.views) - 1, "componentType": component, "count": count,
                               "type": kind})
        return len(self.accessors) - 1


def model():
    b = Buffer()
    # A 100 x 50 quad in the X-Z plane facing +Y, two triangles.
    quad_pos = b.add("f", [-50, 0, -25, 50, 0, -25, -50, 0, 25, 50, 0, 25], "VEC3", 4)
    quad_nrm = b.add("f", [0, 1, 0] * 4, "VEC3", 4)
    quad_uv = b.add("f", [0, 1, 1, 1, 0, 0, 1, 0], "VEC2", 4)
    quad_idx = b.add("H", [0, 1, 2, 2, 1, 3], "SCALAR", 6, 5123)
    # A raised strip (y = 10) over the right half, as a triangle strip of four vertices.
    strip_pos = b.add("f", [0, 10, -10, 20, 10, -10, 0, 10, 10, 20, 10, 10], "VEC3", 4)
    # Points in a deliberate, unsorted order.
    pts = b.add("f", [5, 0, 0, 1, 0, 0, 3, 0, 2], "VEC3", 3)
    # A triangle whose indices point past its three vertices.
    bad_pos = b.add("f", [0, 0, 0, 1, 0, 0, 0, 0, 1], "VEC3", 3)
    bad_idx = b.add("H", [0, 1, 7], "SCALAR", 3, 5123)
    if len(b.data) % 4:
        b.data += b"\x00" * (4 - len(b.data) % 4)
    gltf = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0, 2, 3, 4]}],
        "nodes": [
            {"name": "Root", "translation": [100, 0, 50], "children": [1]},
            {"name": "Quad", "translation": [10, 5, 0], "mesh": 0},
            {"name": "Points", "translation": [0, 0, 100], "mesh": 1},
            {"name": "Empty", "translation": [-7, 0, 3]},
            {"name": "BadIndex", "mesh": 2},
        ],
        "meshes": [
            {"primitives": [
                {"attributes": {"POSITION": quad_pos, "NORMAL": quad_nrm, "TEXCOORD_0": quad_uv}, "indices": quad_idx,
                 "material": 0},
                {"attributes": {"POSITION": strip_pos}, "mode": 5, "material": 1},
            ]},
            {"primitives": [{"attributes": {"POSITION": pts}, "mode": 0}]},
            {"primitives": [{"attributes": {"POSITION": bad_pos}, "indices": bad_idx}]},
        ],
        "materials": [
            {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "extras": {"renderSetting": "MT_TEST_ALPHA"}},
            {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 0.5]}},
        ],
        "textures": [{"source": 0}],
        "images": [{"uri": "tex_red.png"}],
        "buffers": [{"byteLength": len(b.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(b.data)).decode()}],
        "bufferViews": b.views,
        "accessors": b.accessors,
    }
    return json.dumps(gltf, indent=1)


def broken_models():
    """Files that are valid JSON glTF but lie about their data: an accessor longer than its buffer, a node
    cycle, an index buffer view past the buffer's end."""
    b = Buffer()
    pos = b.add("f", [0, 0, 0, 1, 0, 0, 0, 0, 1], "VEC3", 3)
    idx = b.add("H", [0, 1, 2], "SCALAR", 3, 5123)
    data = bytes(b.data) + b"\x00" * (-len(b.data) % 4)
    uri = "data:application/octet-stream;base64," + base64.b64encode(data).decode()

    def doc(nodes, accessors, views):
        return json.dumps({"asset": {"version": "2.0"}, "nodes": nodes,
                           "meshes": [{"primitives": [{"attributes": {"POSITION": pos}, "indices": idx}]}],
                           "buffers": [{"byteLength": len(data), "uri": uri}], "bufferViews": views,
                           "accessors": accessors})

    overrun = [dict(a) for a in b.accessors]
    overrun[pos]["count"] = 100000
    far_view = [dict(v) for v in b.views]
    far_view[1]["byteOffset"] = 4096
    return {
        "overrun.qivm": doc([{"name": "Tri", "mesh": 0}], overrun, b.views),
        "farview.qivm": doc([{"name": "Tri", "mesh": 0}], b.accessors, far_view),
        "cycle.qivm": doc([{"name": "A", "mesh": 0, "children": [1], "translation": [1, 0, 0]},
                           {"name": "B", "children": [0], "translation": [0, 0, 1]}], b.accessors, b.views),
    }


def main():
    for name, text in broken_models().items():
        (HERE / name).write_text(text)
    (HERE / "model.qivm").write_text(model())
    (HERE / "broken.qivm").write_text('{"asset": {"version": "2.0"}, "nodes": [ {"name": "Quad", ')
    (HERE / "tex_red.png").write_bytes(png(4, 2, [255, 0, 0, 255] * 8))
    (HERE / "tex_blue.png").write_bytes(png(2, 2, [0, 0, 255, 255] * 4))
    (HERE / "broken.png").write_bytes(b"\x89PNG\r\n\x1a\nthis is not a picture")


if __name__ == "__main__":
    main()
