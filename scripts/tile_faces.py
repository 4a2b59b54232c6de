#!/usr/bin/env python3
"""Draws content/textures/tile_faces.png: the top face of each tile kind, its symbol in white (the
skull's face in bone and black) on the tile's colour, one 128 px cell each. The middle 96 px of a
cell span the tile's flat top; the tile meshes map a smaller quad around the symbol (0.28 tile
units a half side; the symbols keep within 0.25) onto the middle 76.8 px, so that fewer pixels
sample the picture and the body's own top shows the plain colour around it. The margin keeps
neighbouring cells out of the smaller mipmaps.

Run it again after changing a symbol: python3 scripts/tile_faces.py
"""
import json
import math
import os
import struct
import zlib

CELL, INNER, COLUMNS, ROWS = 128, 96, 4, 2
SUPER = 4  # samples per pixel along each axis
HALF = 0.35  # the face's half size in tile units (the flat top of the bevelled box)

# Shapes in tile units (x right, z away from the camera), each (kind, colour, ...); a cell's
# background is its tile body's colour, read from the tile's mesh so that the two never part.
WHITE, BONE, DARK = (255, 255, 255), (0xF4, 0xEE, 0xDC), (0x16, 0x16, 0x1B)


def rect(cx, cz, w, d, colour, angle=0.0):
    return ("rect", colour, cx, cz, w / 2, d / 2, math.radians(angle))


def ellipse(cx, cz, rx, rz, colour):
    return ("ellipse", colour, cx, cz, rx, rz)


def rounded(cx, cz, w, d, r, colour):
    return ("rounded", colour, cx, cz, w / 2, d / 2, r)


KINDS = [
    ("red", [ellipse(0, 0, 0.2, 0.2, WHITE)]),
    ("blue", [rect(0, 0, 0.5, 0.13, WHITE), rect(0, 0, 0.13, 0.5, WHITE)]),
    ("green", [rect(0, 0, 0.32, 0.32, WHITE, 45)]),
    ("yellow", [rect(0, 0.12, 0.5, 0.1, WHITE), rect(0, -0.12, 0.5, 0.1, WHITE)]),
    ("orange",
     [ellipse(0, 0.15, 0.09, 0.09, WHITE), ellipse(-0.14, -0.1, 0.09, 0.09, WHITE),
      ellipse(0.14, -0.1, 0.09, 0.09, WHITE)]),
    ("purple", [ellipse(-0.14, 0, 0.1, 0.1, WHITE), ellipse(0.14, 0, 0.1, 0.1, WHITE)]),
    ("skull",
     [ellipse(0, 0.08, 0.24, 0.24, BONE), rounded(0, -0.11, 0.3, 0.25, 0.05, BONE),
      ellipse(-0.1, 0.055, 0.08, 0.08, DARK), ellipse(0.1, 0.055, 0.08, 0.08, DARK),
      rect(0, -0.075, 0.05, 0.05, DARK, 45),
      rect(-0.05, -0.19, 0.02, 0.09, DARK), rect(0, -0.19, 0.02, 0.09, DARK), rect(0.05, -0.19, 0.02, 0.09, DARK)]),
]


def inside(shape, x, z):
    kind = shape[0]
    if kind == "ellipse":
        _, _, cx, cz, rx, rz = shape
        return ((x - cx) / rx) ** 2 + ((z - cz) / rz) ** 2 <= 1.0
    if kind == "rect":
        _, _, cx, cz, hw, hd, a = shape
        dx, dz = x - cx, z - cz
        u = dx * math.cos(a) - dz * math.sin(a)
        v = dx * math.sin(a) + dz * math.cos(a)
        return abs(u) <= hw and abs(v) <= hd
    _, _, cx, cz, hw, hd, r = shape
    qx, qz = max(abs(x - cx) - (hw - r), 0.0), max(abs(z - cz) - (hd - r), 0.0)
    return abs(x - cx) <= hw and abs(z - cz) <= hd and qx * qx + qz * qz <= r * r


def cell_pixels(background, shapes):
    margin = (CELL - INNER) / 2
    rows = []
    for py in range(CELL):
        row = bytearray()
        for px in range(CELL):
            total = [0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    fx = (px + (sx + 0.5) / SUPER - margin) / INNER
                    fy = (py + (sy + 0.5) / SUPER - margin) / INNER
                    x, z = -HALF + fx * 2 * HALF, HALF - fy * 2 * HALF
                    colour = background
                    for s in shapes:  # later shapes lie over earlier ones
                        if inside(s, x, z):
                            colour = s[1]
                    for c in range(3):
                        total[c] += colour[c]
            n = SUPER * SUPER
            row += bytes((round(total[0] / n), round(total[1] / n), round(total[2] / n), 255))
        rows.append(row)
    return rows


def write_png(path, width, height, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def body_colour(kind):
    """The colour of the tile's body: its mesh's first part."""
    with open(os.path.join(ROOT, "content", "meshes", f"tile_{kind}.json")) as f:
        c = json.load(f)["parts"][0]["color"]
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def main():
    width, height = CELL * COLUMNS, CELL * ROWS
    image = [bytearray(width * 4) for _ in range(height)]
    for index, (kind, shapes) in enumerate(KINDS):
        ox, oy = (index % COLUMNS) * CELL, (index // COLUMNS) * CELL
        for y, row in enumerate(cell_pixels(body_colour(kind), shapes)):
            image[oy + y][ox * 4:(ox + CELL) * 4] = row
    write_png(os.path.join(ROOT, "content", "textures", "tile_faces.png"), width, height, image)


if __name__ == "__main__":
    main()
