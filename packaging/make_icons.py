#!/usr/bin/env python3
"""Writes the program's desktop icon as PNG files for the hicolor icon theme.

The mark is the one the default skin's art generator draws for the window
icon (packages/tools/gen_skin_art.py, app_icon), rendered at each size a
desktop asks for, so small sizes are drawn for their grid rather than scaled
down. Only the Python standard library is needed. The output is committed
under packaging/icons/; run this again after a change of the mark:

    python3 packaging/make_icons.py
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "packages", "tools"))

import gen_skin_art  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)
OUT = os.path.join(HERE, "icons", "hicolor")


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, canvas, alpha):
    rows = bytearray()
    for y in range(canvas.h):
        rows.append(0)  # no filter
        for x in range(canvas.w):
            r, g, b = canvas.px[y][x]
            rows += bytes((gen_skin_art._byte(r), gen_skin_art._byte(g), gen_skin_art._byte(b),
                           gen_skin_art._byte(alpha[y][x])))
    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", header))
        f.write(png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(png_chunk(b"IEND", b""))


def main():
    for size in SIZES:
        folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        canvas, alpha = gen_skin_art.app_icon(size)
        write_png(os.path.join(folder, "tolva.png"), canvas, alpha)
    print("wrote %d icons to %s" % (len(SIZES), OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
