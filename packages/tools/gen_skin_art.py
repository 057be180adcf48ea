#!/usr/bin/env python3
"""Draws the default skin's pictures and writes them as BMP files.

Everything is drawn from simple shapes (lines, arcs, circles, rounded
rectangles, polygons) with signed-distance anti-aliasing, so the script needs
only the Python standard library. The two texts on the splash picture are the
one exception: ImageMagick's "convert" (Debian package imagemagick) renders
them with the DejaVu fonts; when it is missing the splash is drawn without
them.

The output is committed next to the resource scripts, so a skin author can
open, repaint and replace any picture without running this script. Run it
from anywhere:

    python3 packages/tools/gen_skin_art.py

Picture numbers and the cell sizes below must agree with the layout strings of
packages/skins/default/layout_*.rc; a change of size here needs the same change
there.
"""

import math
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGES = os.path.dirname(HERE)
ART = os.path.join(PACKAGES, "skins", "default", "art")
IMAGES = os.path.join(PACKAGES, "res", "images")

# ---------------------------------------------------------------------------
# Palette of the default skin: a light, quiet chrome with one blue accent.


def hexrgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) / 255.0 for i in (0, 2, 4))


TOP_GRADIENT = (hexrgb("#fbfcfe"), hexrgb("#e6ebf2"))  # rows 0..69 of the main frame
TOP_HEIGHT = 70
BARE_GRADIENT = (hexrgb("#fbfcfe"), hexrgb("#e9eef4"))  # the bare popup's 26-pixel title
BARE_TOP = 26
FRAME_FILL = hexrgb("#e6ebf2")  # sides and the status row
FRAME_LINE = hexrgb("#a7b2c1")  # the one-pixel outline around the window
STATUS_BG = hexrgb("#eef1f5")
STATUS_LINE = hexrgb("#d3dae3")
TOOLBAR_BG = hexrgb("#f7f9fb")
PANEL_BG = hexrgb("#dfe6ee")  # side-panel headers (colour 1130)
ICON = hexrgb("#4a5565")
ICON_HOVER = hexrgb("#1f2937")
ICON_OFF = hexrgb("#b8c0cb")
ACCENT = hexrgb("#2f6fdb")
ACCENT_2 = hexrgb("#1fa2c0")
HOVER_BG = hexrgb("#dde4ed")
PRESS_BG = hexrgb("#cbd5e2")
CLOSE_RED = hexrgb("#e5484d")
CLOSE_RED_DOWN = hexrgb("#c53237")
WHITE = (1.0, 1.0, 1.0)
MAGENTA = (1.0, 0.0, 1.0)
# Colours of smaller parts, which a derived skin (below) may change too.
ACCENT_FILLS = [hexrgb("#2f6fdb"), hexrgb("#2860c4"), hexrgb("#2252a8"), hexrgb("#a8bfe6")]
LANG_OUTLINE = hexrgb("#b9c2ce")
LANG_OUTLINE_OFF = hexrgb("#d5dbe3")
GRIP = hexrgb("#98a3b3")
TRACK = hexrgb("#d9dfe7")
TOP_HIGHLIGHT = (WHITE, 0.7)  # the line under the window's top outline
BUTTON_SHAPE = "rounded"  # of a button's hover and pressed highlight: rounded, circle or square
MAIN_RADIUS = 8  # corner radius of the main window (and the size of its corner masks)
BARE_RADIUS = 6  # the same for the bare popup window

# ---------------------------------------------------------------------------
# Canvas and BMP output.


class Canvas:
    def __init__(self, width, height, colour=(1.0, 1.0, 1.0)):
        self.w = width
        self.h = height
        self.px = [[list(colour) for _ in range(width)] for _ in range(height)]

    def fill(self, colour, x0=0, y0=0, x1=None, y1=None):
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1)):
                row[x] = list(colour)

    def vgradient(self, top, bottom, x0, y0, x1, y1, first_row=0, total_rows=None):
        """Fills rows y0..y1 with the stretch first_row.. of a gradient total_rows high."""
        total = total_rows if total_rows is not None else (y1 - y0)
        for y in range(y0, y1):
            t = (first_row + y - y0) / max(1, total - 1)
            t = min(1.0, max(0.0, t))
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            for x in range(x0, x1):
                self.px[y][x] = list(c)

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            p = self.px[y][x]
            for i in range(3):
                p[i] = p[i] * (1 - alpha) + colour[i] * alpha

    def paint(self, shape, colour, alpha=1.0, box=None):
        """Paints a shape given as a signed distance in pixels (negative inside)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                d = shape(x + 0.5, y + 0.5)
                cov = 0.5 - d
                if cov > 0:
                    self.blend(x, y, colour, alpha * min(1.0, cov))

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if 0 <= x + ox < self.w and 0 <= y + oy < self.h:
                    self.px[y + oy][x + ox] = list(other.px[y][x])

    def crop(self, x0, y0, w, h):
        c = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                c.px[y][x] = list(self.px[y0 + y][x0 + x])
        return c

    def downscale(self, w, h):
        """Box-filters the canvas to w x h (used for the preview picture)."""
        out = Canvas(w, h)
        fx = self.w / w
        fy = self.h / h
        for y in range(h):
            for x in range(w):
                sx0, sx1 = int(x * fx), max(int(x * fx) + 1, int((x + 1) * fx))
                sy0, sy1 = int(y * fy), max(int(y * fy) + 1, int((y + 1) * fy))
                acc = [0.0, 0.0, 0.0]
                n = 0
                for sy in range(sy0, min(sy1, self.h)):
                    for sx in range(sx0, min(sx1, self.w)):
                        for i in range(3):
                            acc[i] += self.px[sy][sx][i]
                        n += 1
                out.px[y][x] = [a / max(1, n) for a in acc]
        return out


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


def write_bmp24(path, canvas):
    row_bytes = (canvas.w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray()
        for x in range(canvas.w):
            r, g, b = canvas.px[y][x]
            row += bytes((_byte(b), _byte(g), _byte(r)))
        row += b"\0" * (row_bytes - len(row))
        pixels += row
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    filehdr = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    with open(path, "wb") as f:
        f.write(filehdr + header + pixels)


def write_bmp1(path, bits, width, height):
    """A two-colour bitmap (black, white); bits[y][x] is 1 for white."""
    row_bytes = ((width + 31) // 32) * 4
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(width):
            if bits[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        pixels += row
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 3780, 3780, 2, 2)
    offset = 14 + 40 + len(palette)
    filehdr = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(filehdr + header + palette + pixels)


def write_ppm(path, canvas):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (canvas.w, canvas.h))
        for row in canvas.px:
            f.write(bytes(_byte(v) for p in row for v in p))


def write_ico(path, canvases):
    """An icon file with one 32-bit image (alpha from the canvas' alpha list) per size."""
    entries = []
    images = []
    for cv, alpha in canvases:
        w, h = cv.w, cv.h
        xor = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                r, g, b = cv.px[y][x]
                xor += bytes((_byte(b), _byte(g), _byte(r), _byte(alpha[y][x])))
        and_row = ((w + 31) // 32) * 4
        andmask = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(and_row)
            for x in range(w):
                if alpha[y][x] < 0.5:
                    row[x // 8] |= 0x80 >> (x % 8)
            andmask += row
        hdr = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        images.append(hdr + xor + andmask)
        entries.append((w, h))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (w, h), data in zip(entries, images):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


# ---------------------------------------------------------------------------
# Shapes as signed distances in design units (a 24 x 24 grid for icons).


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / L))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def line(points, width):
    def f(x, y):
        d = min(seg_dist(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1))
        return d - width / 2

    return f


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def arc(cx, cy, r, a0, a1, width):
    """Stroke of a circle from angle a0 to a1 (degrees, clockwise on screen, 0 = east)."""
    a0r, a1r = math.radians(a0), math.radians(a1)
    p0 = (cx + r * math.cos(a0r), cy + r * math.sin(a0r))
    p1 = (cx + r * math.cos(a1r), cy + r * math.sin(a1r))

    def f(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx))
        rel = (ang - a0) % 360
        if rel <= (a1 - a0) % 360 or (a1 - a0) >= 360:
            d = abs(math.hypot(x - cx, y - cy) - r)
        else:
            d = min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1]))
        return d - width / 2

    return f


def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        inside = min(max(qx, qy), 0)
        return outside + inside - r

    return f


def rrect_stroke(x0, y0, x1, y1, r, width):
    inner = rrect(x0, y0, x1, y1, r)
    return lambda x, y: abs(inner(x, y)) - width / 2


def polygon(points):
    n = len(points)

    def f(x, y):
        d = min(seg_dist(x, y, *points[i], *points[(i + 1) % n]) for i in range(n))
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d

    return f


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def scaled(shape, ox, oy, scale):
    """Places a shape drawn on the design grid at (ox, oy) with scale pixels per unit."""
    return lambda x, y: shape((x - ox) / scale, (y - oy) / scale) * scale


# ---------------------------------------------------------------------------
# Icons, drawn on a 24-unit grid with strokes of about two units.

SW = 2.0


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def icon_back():
    return line([(19, 12), (5, 12)], SW), line([(11, 5.5), (4.5, 12), (11, 18.5)], SW)


def icon_forward():
    return line([(5, 12), (19, 12)], SW), line([(13, 5.5), (19.5, 12), (13, 18.5)], SW)


def icon_stop():
    return (line([(6.5, 6.5), (17.5, 17.5)], SW), line([(17.5, 6.5), (6.5, 17.5)], SW))


def icon_refresh():
    head = polygon([(20.5, 3.5), (20.5, 10.5), (13.5, 10.5)])
    return (arc(12, 12, 7.5, -20, 290, SW), head)


def icon_home():
    return (
        line([(3, 11.5), (12, 3.5), (21, 11.5)], SW),
        line([(5.5, 9.5), (5.5, 20), (18.5, 20), (18.5, 9.5)], SW),
        line([(10, 20), (10, 14), (14, 14), (14, 20)], SW * 0.9),
    )


def icon_favor():
    return (subtract(polygon(star_points(12, 12.6, 10, 4.3)), polygon(star_points(12, 12.6, 7.2, 2.6))),)


def icon_histo():
    return (ring(12, 12, 9, SW), line([(12, 6.5), (12, 12), (16, 14.5)], SW))


def icon_addfavor():
    star = subtract(polygon(star_points(10.5, 11, 9, 3.9)), polygon(star_points(10.5, 11, 6.4, 2.3)))
    return (star, "accent", circle(18, 18, 5.5), "white", line([(18, 15), (18, 21)], 1.8), line([(15, 18), (21, 18)], 1.8))


def icon_print():
    return (
        line([(7, 8), (7, 3.5), (17, 3.5), (17, 8)], SW),
        rrect_stroke(3.5, 8.5, 20.5, 16.5, 2, SW),
        subtract(rrect(6.5, 13, 17.5, 21, 0.8), rrect(8.5, 15, 15.5, 19.5, 0.1)),
        circle(17, 11.5, 1.1),
    )


def icon_mail():
    return (rrect_stroke(3, 5.5, 21, 18.5, 2, SW), line([(3.5, 7), (12, 13), (20.5, 7)], SW))


def icon_msg():
    bubble = union(rrect(3, 4, 21, 16.5, 3.5), polygon([(7, 15), (7, 21), (13, 15)]))
    hole = union(rrect(5, 6, 19, 14.5, 1.8))
    dots = union(circle(8.5, 10.3, 1.2), circle(12, 10.3, 1.2), circle(15.5, 10.3, 1.2))
    return (subtract(bubble, hole), dots)


def icon_help():
    return (ring(12, 12, 9, SW), arc(12, 9.5, 3, 180, 405, SW * 0.9), line([(12, 12.3), (12, 13.8)], SW * 0.9), circle(12, 17, 1.2))


def icon_custom():
    return (
        line([(4, 7), (20, 7)], SW * 0.8),
        line([(4, 12), (20, 12)], SW * 0.8),
        line([(4, 17), (20, 17)], SW * 0.8),
        circle(9, 7, 2.4),
        circle(15.5, 12, 2.4),
        circle(7.5, 17, 2.4),
    )


def icon_switch():
    return (rrect_stroke(3.5, 4.5, 20.5, 19.5, 2, SW), line([(9.5, 5), (9.5, 19)], SW), line([(12.5, 9), (17.5, 9)], 1.6), line([(12.5, 12.5), (17.5, 12.5)], 1.6))


def icon_top():
    return (line([(5, 4), (19, 4)], SW), line([(12, 20.5), (12, 8.5)], SW), line([(6.5, 14), (12, 8.5), (17.5, 14)], SW))


def icon_community():
    return (
        ring(9, 8.5, 3.5, SW),
        arc(9, 21, 7, 180, 360, SW),
        ring(17, 9.5, 2.8, SW * 0.85),
        arc(18.5, 20.5, 5, 240, 360, SW * 0.85),
    )


def icon_calendar():
    return (
        rrect_stroke(3.5, 5.5, 20.5, 20.5, 2, SW),
        line([(4, 10), (20, 10)], SW * 0.8),
        line([(8, 3), (8, 7)], SW),
        line([(16, 3), (16, 7)], SW),
        circle(8.5, 14.3, 1.2),
        circle(12, 14.3, 1.2),
        circle(15.5, 14.3, 1.2),
        circle(8.5, 17.5, 1.2),
        circle(12, 17.5, 1.2),
    )


def icon_sidebar():
    return (rrect_stroke(3.5, 4.5, 20.5, 19.5, 2, SW), "accent", rrect(5, 6, 10, 18, 0.8))


def icon_more():
    return (line([(6, 7), (11, 12), (6, 17)], SW), line([(13, 7), (18, 12), (13, 17)], SW))


def icon_checkmail():
    return (
        rrect_stroke(3.5, 4.5, 20.5, 19.5, 2, SW),
        line([(4, 13), (8.5, 13), (10, 16), (14, 16), (15.5, 13), (20, 13)], SW * 0.9),
    )


def icon_mailto():
    return (
        line([(12, 5), (5.5, 5), (4.5, 6), (4.5, 19.5), (18, 19.5), (19, 18.5), (19, 12)], SW),
        line([(10.5, 13.5), (19.5, 4.5)], SW * 1.3),
    )


def icon_sendpage():
    return (
        subtract(polygon([(3, 10.5), (21, 3), (14.5, 21), (11, 13)]), polygon([(7.2, 10.6), (17.6, 6.3), (13.9, 16.5), (11.9, 12.2)])),
        line([(11, 13), (20.5, 3.5)], SW * 0.8),
    )


def icon_voice():
    return (
        subtract(rrect(8.5, 3, 15.5, 14, 3.5), rrect(10.3, 4.8, 13.7, 12.2, 1.7)),
        arc(12, 10.5, 6.5, 0, 180, SW),
        line([(12, 17), (12, 20.5)], SW),
        line([(8.5, 20.5), (15.5, 20.5)], SW),
    )


def icon_signout():
    return (arc(12, 13, 8, -50, 230, SW), line([(12, 3.5), (12, 12)], SW))


def icon_min():
    return (line([(7, 12.5), (17, 12.5)], 1.4),)


def icon_max():
    return (rrect_stroke(7, 7, 17, 17, 1.2, 1.4),)


def icon_restore():
    return (
        rrect_stroke(6.5, 9.5, 14.5, 17.5, 1.0, 1.4),
        line([(9.5, 9.5), (9.5, 6.5), (17.5, 6.5), (17.5, 14.5), (14.5, 14.5)], 1.4),
    )


def icon_close():
    return (line([(7.5, 7.5), (16.5, 16.5)], 1.5), line([(16.5, 7.5), (7.5, 16.5)], 1.5))


def icon_go():
    return (line([(6, 12), (18, 12)], SW * 1.1), line([(12.5, 6.5), (18, 12), (12.5, 17.5)], SW * 1.1))


def icon_search():
    return (ring(10.5, 10.5, 6, SW), line([(15, 15), (20, 20)], SW * 1.2))


def icon_apps():
    pts = [(6.5, 6.5), (12, 6.5), (17.5, 6.5), (6.5, 12), (12, 12), (17.5, 12), (6.5, 17.5), (12, 17.5), (17.5, 17.5)]
    return tuple(rrect(x - 1.9, y - 1.9, x + 1.9, y + 1.9, 0.7) for x, y in pts)


def icon_menu():
    return (line([(5, 7), (19, 7)], SW), line([(5, 12), (19, 12)], SW), line([(5, 17), (19, 17)], SW))


def icon_xclose():
    return (line([(7, 7), (17, 17)], SW), line([(17, 7), (7, 17)], SW))


# Letters for the language buttons and digits for the mail badges, drawn as strokes
# on a 6 x 10 grid.
GLYPHS = {
    "E": [[(5, 0), (0, 0), (0, 10), (5, 10)], [(0, 5), (4, 5)]],
    "N": [[(0, 10), (0, 0), (5, 10), (5, 0)]],
    "S": [[(5, 1.2), (4, 0), (1, 0), (0, 1.2), (0, 3.8), (1, 5), (4, 5), (5, 6.2), (5, 8.8), (4, 10), (1, 10), (0, 8.8)]],
    "F": [[(5, 0), (0, 0), (0, 10)], [(0, 5), (4, 5)]],
    "R": [[(0, 10), (0, 0), (4, 0), (5, 1.2), (5, 3.8), (4, 5), (0, 5)], [(2.5, 5), (5, 10)]],
    "1": [[(1, 2), (3, 0), (3, 10)]],
    "2": [[(0, 2), (1, 0), (4, 0), (5, 1.5), (5, 3.5), (0, 10), (5, 10)]],
    "3": [[(0, 0.8), (1, 0), (4, 0), (5, 1.2), (5, 3.8), (4, 5), (2, 5)], [(4, 5), (5, 6.2), (5, 8.8), (4, 10), (1, 10), (0, 9.2)]],
    "4": [[(4, 10), (4, 0), (0, 7), (5.5, 7)]],
    "5": [[(5, 0), (0.5, 0), (0, 4.5), (4, 4), (5, 5.5), (5, 8.6), (4, 10), (1, 10), (0, 9)]],
    "6": [[(4.5, 0), (2, 0), (0, 3), (0, 8.6), (1, 10), (4, 10), (5, 8.6), (5, 6.4), (4, 5), (1, 5), (0, 6)]],
    "7": [[(0, 0), (5, 0), (1.5, 10)]],
    "8": [[(2.5, 5), (0.5, 3.8), (0.5, 1.2), (1.5, 0), (3.5, 0), (4.5, 1.2), (4.5, 3.8), (2.5, 5), (0, 6.4), (0, 8.8), (1, 10), (4, 10), (5, 8.8), (5, 6.4), (2.5, 5)]],
    "9": [[(0.5, 10), (3, 10), (5, 7), (5, 1.4), (4, 0), (1, 0), (0, 1.4), (0, 3.6), (1, 5), (4, 5), (5, 4)]],
    "+": [[(0.5, 5), (5.5, 5)], [(3, 2.5), (3, 7.5)]],
}


def text_shape(text, x, y, height, width):
    """Strokes of a short text whose glyph cells are height units high, starting at (x, y)."""
    s = height / 10.0
    shapes = []
    cx = x
    for ch in text:
        for stroke in GLYPHS[ch]:
            shapes.append(line([(cx + px * s, y + py * s) for px, py in stroke], width))
        cx += 6.0 * s + 1.6 * s
    return shapes


def text_width(text, height):
    s = height / 10.0
    return len(text) * 7.6 * s - 1.6 * s


# ---------------------------------------------------------------------------
# Drawing icons into button cells.


def draw_icon(canvas, parts, ox, oy, size, colour, accent=None):
    """Draws an icon's parts; the markers "accent" and "white" switch colour for what follows."""
    scale = size / 24.0
    current = colour
    shapes = []

    def flush():
        if shapes:
            shape = union(*shapes) if len(shapes) > 1 else shapes[0]
            s = scaled(shape, ox, oy, scale)
            box = (int(ox) - 1, int(oy) - 1, int(ox + size) + 2, int(oy + size) + 2)
            canvas.paint(s, current, box=box)
            shapes.clear()

    for part in parts:
        if part == "accent":
            flush()
            current = accent or ACCENT
        elif part == "white":
            flush()
            current = WHITE
        else:
            shapes.append(part)
    flush()


class Background:
    """What lies under a button: a flat colour or a stretch of the vertical gradient of a row."""

    def __init__(self, flat=None, gradient=None, first_row=0, total_rows=0):
        self.flat = flat
        self.gradient = gradient
        self.first_row = first_row
        self.total_rows = total_rows

    def draw(self, canvas, x0, w, h):
        if self.flat is not None:
            canvas.fill(self.flat, x0, 0, x0 + w, h)
        else:
            canvas.vgradient(self.gradient[0], self.gradient[1], x0, 0, x0 + w, h, self.first_row, self.total_rows)


def top_row(y):
    return Background(gradient=TOP_GRADIENT, first_row=y, total_rows=TOP_HEIGHT)


def bare_row(y):
    return Background(gradient=BARE_GRADIENT, first_row=y, total_rows=BARE_TOP)


FLAT_TOOLBAR = Background(flat=TOOLBAR_BG)
FLAT_STATUS = Background(flat=STATUS_BG)
FLAT_PANEL = Background(flat=PANEL_BG)


def button_strip(parts, w, h, icon, bg, style="plain", radius=None):
    """Four cells side by side: normal, hover, pressed (also latched), disabled."""
    c = Canvas(w * 4, h)
    r = radius if radius is not None else min(6, h / 4)
    ox_icon = (w - icon) / 2.0
    oy_icon = (h - icon) / 2.0
    for cell in range(4):
        x0 = cell * w
        bg.draw(c, x0, w, h)
        if BUTTON_SHAPE == "circle":
            hl = circle(x0 + w / 2.0, h / 2.0, min(w, h) / 2.0 - 1)
        elif BUTTON_SHAPE == "square":
            hl = rrect(x0 + 1, 1, x0 + w - 1, h - 1, 1)
        else:
            hl = rrect(x0 + 1, 1, x0 + w - 1, h - 1, r)
        if style == "plain":
            colours = [ICON, ICON_HOVER, ACCENT, ICON_OFF]
            if cell == 1:
                c.paint(hl, HOVER_BG, box=(x0, 0, x0 + w, h))
            elif cell == 2:
                c.paint(hl, PRESS_BG, box=(x0, 0, x0 + w, h))
            draw_icon(c, parts, x0 + ox_icon, oy_icon, icon, colours[cell], accent=ACCENT if cell != 3 else ICON_OFF)
        elif style == "close":
            colours = [ICON, WHITE, WHITE, ICON_OFF]
            if cell == 1:
                c.paint(hl, CLOSE_RED, box=(x0, 0, x0 + w, h))
            elif cell == 2:
                c.paint(hl, CLOSE_RED_DOWN, box=(x0, 0, x0 + w, h))
            draw_icon(c, parts, x0 + ox_icon, oy_icon, icon, colours[cell])
        elif style == "accent":
            fills = ACCENT_FILLS
            c.paint(hl, fills[cell], box=(x0, 0, x0 + w, h))
            draw_icon(c, parts, x0 + ox_icon, oy_icon, icon, WHITE)
        elif style == "decor":
            draw_icon(c, parts, x0 + ox_icon, oy_icon, icon, ICON)
    return c


def lang_strip(code, w, h, bg):
    """A small pill with a two-letter language code."""
    c = Canvas(w * 4, h)
    th = 7.0
    tw = text_width(code, th)
    for cell in range(4):
        x0 = cell * w
        bg.draw(c, x0, w, h)
        pill = rrect(x0 + 1.5, 1.5, x0 + w - 1.5, h - 1.5, (h - 3) / 2)
        if cell == 0:
            c.paint(lambda x, y: abs(pill(x, y)) - 0.5, LANG_OUTLINE, box=(x0, 0, x0 + w, h))
            colour = ICON
        elif cell == 1:
            c.paint(pill, HOVER_BG, box=(x0, 0, x0 + w, h))
            colour = ICON_HOVER
        elif cell == 2:
            c.paint(pill, ACCENT, box=(x0, 0, x0 + w, h))
            colour = WHITE
        else:
            c.paint(lambda x, y: abs(pill(x, y)) - 0.5, LANG_OUTLINE_OFF, box=(x0, 0, x0 + w, h))
            colour = ICON_OFF
        shapes = text_shape(code, x0 + (w - tw) / 2, (h - th) / 2, th, 1.15)
        c.paint(union(*shapes), colour, box=(x0, 0, x0 + w, h))
    return c


def logo_shape(size):
    """The program's mark: a rounded square in the accent colours with a white hopper."""
    s = size / 24.0
    square = rrect(1 * s, 1 * s, 23 * s, 23 * s, 6 * s)
    hopper = polygon([(5 * s, 6.5 * s), (19 * s, 6.5 * s), (13.6 * s, 13.5 * s), (13.6 * s, 18.5 * s), (10.4 * s, 18.5 * s), (10.4 * s, 13.5 * s)])
    return square, hopper


def draw_logo(canvas, ox, oy, size):
    square, hopper = logo_shape(size)
    for y in range(int(oy), int(oy + size) + 1):
        for x in range(int(ox), int(ox + size) + 1):
            d = square(x + 0.5 - ox, y + 0.5 - oy)
            cov = 0.5 - d
            if cov > 0:
                t = ((x - ox) + (y - oy)) / (2.0 * size)
                col = [ACCENT[i] + (ACCENT_2[i] - ACCENT[i]) * t for i in range(3)]
                canvas.blend(x, y, col, min(1.0, cov))
    canvas.paint(lambda x, y: hopper(x - ox, y - oy), WHITE, box=(int(ox), int(oy), int(ox + size) + 1, int(oy + size) + 1))


def logo_strip(w, h, size, bg):
    c = Canvas(w * 4, h)
    for cell in range(4):
        bg.draw(c, cell * w, w, h)
        draw_logo(c, cell * w + (w - size) / 2.0, (h - size) / 2.0, size)
    return c


# ---------------------------------------------------------------------------
# Frame pieces: the outline, the rounded corners and their masks.


def frame_pieces(top_h, bottom_h, side_w, radius, gradient, bottom_fill, bottom_line_colour, prefix):
    """Returns the twelve edge pictures keyed by their numbers (prefix 100 or 300).

    Numbering of a frame set (n = prefix):
      n+0 top left end   n+1 top middle tile   n+2 top right end
      n+10 right top end n+11 right middle     n+12 right bottom end
      n+20 bottom right  n+21 bottom middle    n+22 bottom left end
      n+30 left bottom   n+31 left middle      n+32 left top end
    """
    end_w = 16
    out = {}

    def top_piece(w, left, right):
        c = Canvas(w, top_h)
        c.vgradient(gradient[0], gradient[1], 0, 0, w, top_h)
        # A bright line under the outline gives the title area a little depth.
        for x in range(w):
            c.blend(x, 1, TOP_HIGHLIGHT[0], TOP_HIGHLIGHT[1])
        edge = rrect(0.5 - (0 if left else 200), 0.5, (w - 0.5) + (0 if right else 200), top_h + 200, radius)
        c.paint(lambda x, y: abs(edge(x, y)) - 0.5, FRAME_LINE)
        return c

    out[prefix + 0] = top_piece(end_w, True, False)
    out[prefix + 2] = top_piece(end_w, False, True)
    out[prefix + 1] = top_piece(8, False, False)

    def side_piece(h, left):
        c = Canvas(side_w, h, FRAME_FILL)
        for y in range(h):
            c.px[y][0 if left else side_w - 1] = list(FRAME_LINE)
        return c

    out[prefix + 32] = side_piece(4, True)
    out[prefix + 31] = side_piece(8, True)
    out[prefix + 30] = side_piece(4, True)
    out[prefix + 10] = side_piece(4, False)
    out[prefix + 11] = side_piece(8, False)
    out[prefix + 12] = side_piece(4, False)

    def bottom_piece(w, left, right):
        c = Canvas(w, bottom_h, bottom_fill)
        if bottom_line_colour is not None:
            x0 = side_w if left else 0
            x1 = w - side_w if right else w
            for x in range(x0, x1):
                c.px[0][x] = list(bottom_line_colour)
        if left:
            for y in range(bottom_h):
                for x in range(side_w):
                    c.px[y][x] = list(FRAME_FILL)
        if right:
            for y in range(bottom_h):
                for x in range(w - side_w, w):
                    c.px[y][x] = list(FRAME_FILL)
        edge = rrect(0.5 - (0 if left else 200), -200, (w - 0.5) + (0 if right else 200), bottom_h - 0.5, radius)
        c.paint(lambda x, y: abs(edge(x, y)) - 0.5, FRAME_LINE)
        return c

    out[prefix + 22] = bottom_piece(end_w, True, False)
    out[prefix + 20] = bottom_piece(end_w, False, True)
    out[prefix + 21] = bottom_piece(8, False, False)
    return out


def corner_mask(radius, corner):
    """White marks the pixels cut away from the window; corner: tl, tr, bl, br."""
    size = radius
    bits = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            # Distance from the arc's centre, measured from the pixel centre.
            dx = (size - (x + 0.5)) if corner in ("tl", "bl") else (x + 0.5)
            dy = (size - (y + 0.5)) if corner in ("tl", "tr") else (y + 0.5)
            if math.hypot(dx, dy) > radius + 0.25:
                bits[y][x] = 1
    return bits


# ---------------------------------------------------------------------------
# Larger pictures: splash, preview, icon, image lists.


def render_text_mask(text, font, pointsize):
    """Grey mask of a text rendered by ImageMagick, or None when it is not installed."""
    exe = shutil.which("convert")
    if not exe:
        return None
    try:
        data = subprocess.run(
            [exe, "-background", "black", "-fill", "white", "-font", font, "-pointsize", str(pointsize), "label:" + text, "-trim", "+repage", "-depth", "8", "pgm:-"],
            check=True,
            capture_output=True,
        ).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    parts = data.split(maxsplit=4)
    w, h, maxval = int(parts[1]), int(parts[2]), int(parts[3])
    raw = parts[4]
    return w, h, [[raw[y * w + x] / maxval for x in range(w)] for y in range(h)]


def stamp_text(canvas, mask, x0, y0, colour):
    if mask is None:
        return
    w, h, a = mask
    for y in range(h):
        for x in range(w):
            canvas.blend(x0 + x, y0 + y, colour, a[y][x])


def splash():
    w, h = 420, 240
    c = Canvas(w, h)
    c.vgradient(hexrgb("#ffffff"), hexrgb("#e8eef6"), 0, 0, w, h)
    # Two soft accent arcs sweep across the lower right.
    c.paint(lambda x, y: abs(math.hypot(x - 470, y - 380) - 230) - 26, ACCENT, alpha=0.10)
    c.paint(lambda x, y: abs(math.hypot(x - 470, y - 380) - 180) - 12, ACCENT_2, alpha=0.12)
    draw_logo(c, 40, 62, 72)
    stamp_text(c, render_text_mask("Tolva", "DejaVu-Sans-Bold", 40), 132, 70, hexrgb("#1f2937"))
    stamp_text(c, render_text_mask("Browser", "DejaVu-Sans", 24), 134, 122, hexrgb("#4a5565"))
    for x in range(40, w - 40):
        c.blend(x, 188, hexrgb("#c9d3df"), 1.0)
    for i in range(3):
        c.paint(circle(40 + 6 + i * 14, 206, 3.2), ACCENT if i == 0 else hexrgb("#b8c6da"))
    for y in range(h):
        for x in (0, w - 1):
            c.px[y][x] = list(FRAME_LINE)
    for x in range(w):
        for y in (0, h - 1):
            c.px[y][x] = list(FRAME_LINE)
    return c


def app_icon(size):
    c = Canvas(size, size, (0, 0, 0))
    alpha = [[0.0] * size for _ in range(size)]
    square, hopper = logo_shape(size)
    for y in range(size):
        for x in range(size):
            d = square(x + 0.5, y + 0.5)
            cov = max(0.0, min(1.0, 0.5 - d))
            if cov > 0:
                t = (x + y) / (2.0 * size)
                col = [ACCENT[i] + (ACCENT_2[i] - ACCENT[i]) * t for i in range(3)]
                hd = hopper(x + 0.5, y + 0.5)
                hc = max(0.0, min(1.0, 0.5 - hd))
                col = [col[i] * (1 - hc) + hc for i in range(3)]
                c.px[y][x] = col
                alpha[y][x] = cov
    return c, alpha


def icon_list(icons, size=16, colours=None):
    """An image list strip: cells of size x size on magenta (the transparent colour)."""
    c = Canvas(size * len(icons), size, MAGENTA)
    for i, parts in enumerate(icons):
        colour = colours[i] if colours else ICON
        draw_icon(c, parts, i * size + 0.5, 0.5, size - 1, colour)
    return c


def folder_closed():
    return (line([(3, 6.5), (3, 19), (21, 19), (21, 8.5), (11, 8.5), (9, 5.5), (4, 5.5), (3, 6.5)], SW),)


def folder_open():
    return (line([(3, 19), (3, 5.5), (9, 5.5), (11, 8.5), (19, 8.5), (19, 11)], SW), line([(3, 19), (6.5, 11), (22, 11), (18.5, 19), (3, 19)], SW))


def page():
    return (line([(14, 3.5), (6, 3.5), (6, 20.5), (18, 20.5), (18, 7.5), (14, 3.5), (14, 7.5), (18, 7.5)], SW),)


def globe():
    return (ring(12, 12, 8.5, SW), line([(3.5, 12), (20.5, 12)], 1.6), arc(12, 12, 8.5, 0, 360, 0.1), lambda x, y: abs(math.hypot((x - 12) * 2.2, y - 12) - 8.5) - 1.6)


def padlock():
    return (arc(12, 9.5, 4.5, 180, 360, SW * 1.1), line([(7.5, 9.5), (7.5, 11)], SW * 1.1), line([(16.5, 9.5), (16.5, 11)], SW * 1.1), subtract(rrect(4.5, 10.5, 19.5, 21, 2.2), circle(12, 15.5, 1.6)))


def person():
    return (ring(12, 8, 4, SW), arc(12, 21.5, 8, 180, 360, SW))


def palette():
    blob = subtract(circle(12, 12, 9.5), circle(16.5, 16, 2.6))
    return (subtract(blob, union(circle(8, 9, 1.6), circle(12.5, 6.8, 1.6), circle(16.8, 9.8, 1.6), circle(7.5, 14, 1.6))),)


def check():
    return (line([(4.5, 12.5), (10, 18), (19.5, 6.5)], SW * 1.2),)


# ---------------------------------------------------------------------------
# The picture table of the default skin.


def build(out):
    """Fills out with number -> Canvas (24-bit) or ("mask", bits) entries."""
    toolbar_icons = [
        icon_back, icon_forward, icon_stop, icon_refresh, icon_home, icon_favor, icon_histo, icon_addfavor,
        icon_print, icon_mail, icon_msg, icon_help, icon_custom, icon_switch, icon_top, icon_community,
        icon_calendar, icon_sidebar, icon_more,
    ]
    # 500..518 large toolbar (32 x 32), 520..538 large vertical toolbar (32 x 28),
    # 540..558 small toolbar (26 x 26).
    for i, fn in enumerate(toolbar_icons):
        out[500 + i] = button_strip(fn(), 32, 32, 20, FLAT_TOOLBAR)
        out[520 + i] = button_strip(fn(), 32, 28, 20, FLAT_TOOLBAR)
        out[540 + i] = button_strip(fn(), 26, 26, 16, FLAT_TOOLBAR)

    # Title row: 560..569 large (buttons 30 x 24 at y 4, caption 36 x 24),
    # 580..589 small (24 x 20 at y 3, caption 30 x 20).
    title_icons = [icon_checkmail, icon_mailto, icon_sendpage, icon_voice, icon_signout]
    for i, fn in enumerate(title_icons):
        out[560 + i] = button_strip(fn(), 30, 24, 16, top_row(4))
        out[580 + i] = button_strip(fn(), 24, 20, 14, top_row(3))
    for i, (fn, style) in enumerate([(icon_min, "plain"), (icon_max, "plain"), (icon_restore, "plain"), (icon_close, "close")]):
        out[565 + i] = button_strip(fn(), 36, 24, 20, top_row(4), style, radius=5)
        out[585 + i] = button_strip(fn(), 30, 20, 18, top_row(3), style, radius=4)
    out[569] = logo_strip(20, 20, 18, top_row(6))
    out[589] = logo_strip(18, 18, 16, top_row(4))

    # Address row: 600..603 large (fields 26 high at y 38), 604..610 navigation
    # buttons of the one-row layouts (32 x 32 at y 35), 620..623 small (22 high at y 30).
    out[600] = button_strip(icon_go(), 30, 26, 18, top_row(38), "accent", radius=6)
    out[601] = button_strip(icon_search(), 30, 26, 18, top_row(38), "accent", radius=6)
    out[602] = button_strip(icon_apps(), 32, 26, 18, top_row(38))
    out[603] = button_strip(icon_menu(), 32, 26, 20, top_row(38))
    for i, fn in enumerate([icon_back, icon_forward, icon_stop, icon_refresh, icon_home, icon_print, icon_help]):
        out[604 + i] = button_strip(fn(), 32, 32, 20, top_row(35))
    out[620] = button_strip(icon_go(), 26, 22, 16, top_row(30), "accent", radius=5)
    out[621] = button_strip(icon_search(), 26, 22, 16, top_row(30), "accent", radius=5)
    out[622] = button_strip(icon_apps(), 26, 22, 16, top_row(30))
    out[623] = button_strip(icon_menu(), 26, 22, 18, top_row(30))

    # Status row: language buttons, size grip, progress track.
    for i, code in enumerate(["EN", "ES", "FR"]):
        out[630 + i] = lang_strip(code, 28, 18, FLAT_STATUS)
    grip = Canvas(16 * 4, 16, STATUS_BG)
    for cell in range(4):
        for gx, gy in [(12, 12), (8, 12), (12, 8), (4, 12), (8, 8), (12, 4)]:
            grip.paint(circle(cell * 16 + gx + 0.5, gy + 0.5, 1.1), GRIP)
    out[633] = grip
    track = Canvas(120 * 4, 12, STATUS_BG)
    for cell in range(4):
        track.paint(rrect(cell * 120 + 0.5, 2.5, cell * 120 + 119.5, 9.5, 3.5), TRACK)
    out[634] = track

    # Side-panel headers: the close button.
    out[640] = button_strip(icon_xclose(), 20, 20, 14, FLAT_PANEL)

    # Mail badges 650..659 (1 .. 9, then 9+): masked images on magenta.
    for i in range(10):
        b = Canvas(16, 16, MAGENTA)
        b.paint(circle(8, 8, 7.6), CLOSE_RED)
        label = str(i + 1) if i < 9 else "9+"
        th = 8.0
        tw = text_width(label, th)
        b.paint(union(*text_shape(label, (16 - tw) / 2, (16 - th) / 2, th, 1.45)), WHITE)
        # Snap the soft edge to the transparent colour so no pink fringe remains.
        for y in range(16):
            for x in range(16):
                p = b.px[y][x]
                if p[0] > 0.9 and p[2] > 0.5 and p[1] < 0.5:
                    b.px[y][x] = list(MAGENTA)
        out[650 + i] = b

    # Bare popup title row (26 high): caption buttons 28 x 20 at y 3, logo.
    for i, (fn, style) in enumerate([(icon_min, "plain"), (icon_max, "plain"), (icon_restore, "plain"), (icon_close, "close")]):
        out[660 + i] = button_strip(fn(), 28, 20, 18, bare_row(3), style, radius=4)
    out[664] = logo_strip(16, 16, 14, bare_row(5))

    # Frames: main frame 100.., bare popup 300..; masks 200.. and 400...
    out.update(frame_pieces(TOP_HEIGHT, 26, 4, MAIN_RADIUS, TOP_GRADIENT, STATUS_BG, STATUS_LINE, 100))
    out.update(frame_pieces(BARE_TOP, 4, 4, BARE_RADIUS, BARE_GRADIENT, FRAME_FILL, None, 300))
    for number, corner in [(200, "tl"), (201, "tr"), (202, "br"), (203, "bl")]:
        out[number] = ("mask", corner_mask(MAIN_RADIUS, corner))
    for number, corner in [(400, "tl"), (401, "tr"), (402, "bl"), (403, "br")]:
        out[number] = ("mask", corner_mask(BARE_RADIUS, corner))

    # Image lists: 870 skin chooser, 873 address field, 874 small icons (lock
    # first), 410 history tree, 700 favourites tree.
    out[870] = icon_list([palette(), check(), page()], colours=[ACCENT, hexrgb("#2f9e5b"), ICON])
    out[873] = icon_list([globe(), globe()], colours=[ICON, ACCENT])
    out[874] = icon_list(
        [padlock(), page(), folder_closed(), folder_open(), icon_favor(), icon_histo(), icon_mail(), globe()],
        colours=[hexrgb("#2f9e5b"), ICON, hexrgb("#c98a1b"), hexrgb("#c98a1b"), hexrgb("#d9a400"), ICON, ICON, ICON],
    )
    history = []
    history_colours = []
    for i in range(14):
        if i in (2, 3, 4, 5, 6, 7):
            history.append(folder_closed())
            history_colours.append(hexrgb("#c98a1b"))
        elif i in (8, 9, 10, 11, 12):
            history.append(folder_open())
            history_colours.append(hexrgb("#c98a1b"))
        elif i == 0:
            history.append(icon_calendar())
            history_colours.append(ICON)
        elif i == 1:
            history.append(globe())
            history_colours.append(ICON)
        else:
            history.append(page())
            history_colours.append(ICON)
    out[410] = icon_list(history, colours=history_colours)
    out[700] = icon_list(
        [folder_closed(), folder_open(), page(), icon_favor(), person(), person(), folder_closed(), folder_open()],
        colours=[hexrgb("#c98a1b"), hexrgb("#c98a1b"), ICON, hexrgb("#d9a400"), ICON, ACCENT, ACCENT, ACCENT],
    )

    out[872] = splash()
    icon48, _ = app_icon(48)
    flat = Canvas(48, 48, MAGENTA)
    _, alpha = app_icon(48)
    for y in range(48):
        for x in range(48):
            a = alpha[y][x]
            if a >= 0.5:
                flat.px[y][x] = icon48.px[y][x]
    out[876] = flat


def language_card(greeting, name, band=None):
    """Preview of a language package in the language chooser: a greeting on a card,
    with a band of colours along its foot when given."""
    w, h = 180, 120
    c = Canvas(w, h)
    if band:
        stripe = 4
        for i, colour in enumerate(band):
            c.fill(colour, 0, h - stripe * (len(band) - i), w, h - stripe * (len(band) - i - 1))
        h -= stripe * len(band)
    c.vgradient(hexrgb("#ffffff"), hexrgb("#e8eef6"), 0, 0, w, h)
    c.paint(lambda x, y: abs(math.hypot(x - 200, y - 170) - 110) - 14, ACCENT, alpha=0.10)
    draw_logo(c, 14, 14, 22)
    stamp_text(c, render_text_mask(greeting, "DejaVu-Sans-Bold", 26), 16, 50, hexrgb("#1f2937"))
    stamp_text(c, render_text_mask(name, "DejaVu-Sans", 13), 17, 88, hexrgb("#4a5565"))
    return c


LANGUAGES = [("en", "Hello", "English"), ("es", "Hola", "Español"), ("fr", "Bonjour", "Français"), ("de", "Hallo", "Deutsch")]
# The colours of a language's band, for the languages that have one.
LANGUAGE_BANDS = {"de": [hexrgb("#000000"), hexrgb("#dd0000"), hexrgb("#ffce00")]}


# ---------------------------------------------------------------------------
# Derived skins: the default skin's layout with colours, shapes and pictures of
# their own. "--skin NAME" draws a theme's pictures into packages/skins/NAME/art
# and writes its resource scripts from the default skin's, with the colour
# strings the theme names replaced (bar fills in the layouts by colour, the
# settings table by string number).


def rgb_text(colour):
    return "%d,%d,%d" % tuple(_byte(v) for v in colour)


THEMES = {
    # A dark chrome with an amber accent, round button highlights and softly
    # rounded window corners. Shipped with the program.
    "night": {
        "title": "Tolva Night",
        "about": "Tolva Night: a dark skin with amber accents, round buttons and soft corners.",
        "palette": {
            "TOP_GRADIENT": (hexrgb("#343b4c"), hexrgb("#1d222c")),
            "BARE_GRADIENT": (hexrgb("#343b4c"), hexrgb("#232936")),
            "FRAME_FILL": hexrgb("#1d222c"),
            "FRAME_LINE": hexrgb("#07090c"),
            "STATUS_BG": hexrgb("#232936"),
            "STATUS_LINE": hexrgb("#12151b"),
            "TOOLBAR_BG": hexrgb("#232936"),
            "PANEL_BG": hexrgb("#2b3140"),
            "ICON": hexrgb("#c9d1dc"),
            "ICON_HOVER": hexrgb("#ffffff"),
            "ICON_OFF": hexrgb("#5a6374"),
            "ACCENT": hexrgb("#f0a530"),
            "ACCENT_2": hexrgb("#e0603a"),
            "HOVER_BG": hexrgb("#3b4456"),
            "PRESS_BG": hexrgb("#4c566b"),
            "ACCENT_FILLS": [hexrgb("#f0a530"), hexrgb("#f5b54d"), hexrgb("#d48a17"), hexrgb("#6e5a3a")],
            "LANG_OUTLINE": hexrgb("#5a6374"),
            "LANG_OUTLINE_OFF": hexrgb("#3b4456"),
            "GRIP": hexrgb("#5a6374"),
            "TRACK": hexrgb("#12151b"),
            "TOP_HIGHLIGHT": (hexrgb("#f0a530"), 0.9),
            "BUTTON_SHAPE": "circle",
            "MAIN_RADIUS": 16,
            "BARE_RADIUS": 10,
        },
        # Bar fills of the layouts: toolbar, separators, toolbar edge, side-panel headers.
        "layout_colours": {"247,249,251": "35,41,54", "211,218,227": "12,14,19", "226,231,238": "18,21,27", "221,227,235": "43,49,64"},
        "settings": {
            1100: "35,41,54", 1101: "201,209,220", 1105: "35,41,54",
            1110: "28,33,43", 1111: "220,226,234", 1115: "28,33,43",
            1120: "240,165,48", 1121: "20,20,20", 1125: "224,96,58", 1126: "240,165,48",
            1130: "43,49,64", 1135: "22,26,34", 1136: "230,234,240", 1137: "240,165,48", 1138: "20,20,20",
            1140: "90,99,116", 1141: "60,67,82",
            1200: "40,46,59", 1201: "58,66,82", 1202: "232,236,242", 1203: "120,128,142",
            1204: "28,33,43", 1205: "214,220,230", 1206: "240,165,48", 1207: "20,20,20",
        },
    },
    # A light green skin with square buttons and nearly square corners. Offered
    # only by the portal's download area.
    "meadow": {
        "title": "Tolva Meadow",
        "about": "Tolva Meadow: a fresh green skin with square buttons and crisp corners.",
        "palette": {
            "TOP_GRADIENT": (hexrgb("#f4fbf2"), hexrgb("#cfe7c9")),
            "BARE_GRADIENT": (hexrgb("#f4fbf2"), hexrgb("#dcefd7")),
            "FRAME_FILL": hexrgb("#cfe7c9"),
            "FRAME_LINE": hexrgb("#4f7d46"),
            "STATUS_BG": hexrgb("#e3f2df"),
            "STATUS_LINE": hexrgb("#b5d6ad"),
            "TOOLBAR_BG": hexrgb("#ecf7e9"),
            "PANEL_BG": hexrgb("#d6ebd1"),
            "ICON": hexrgb("#2f4f2f"),
            "ICON_HOVER": hexrgb("#10240f"),
            "ICON_OFF": hexrgb("#a9c2a4"),
            "ACCENT": hexrgb("#2e8b57"),
            "ACCENT_2": hexrgb("#8bbf3f"),
            "HOVER_BG": hexrgb("#d2e9cc"),
            "PRESS_BG": hexrgb("#b7dbae"),
            "ACCENT_FILLS": [hexrgb("#2e8b57"), hexrgb("#2a7d4f"), hexrgb("#226a42"), hexrgb("#a6cdb5")],
            "LANG_OUTLINE": hexrgb("#9cc293"),
            "LANG_OUTLINE_OFF": hexrgb("#cfe3ca"),
            "GRIP": hexrgb("#7fa677"),
            "TRACK": hexrgb("#c9e2c2"),
            "TOP_HIGHLIGHT": (WHITE, 0.9),
            "BUTTON_SHAPE": "square",
            "MAIN_RADIUS": 3,
            "BARE_RADIUS": 3,
        },
        "layout_colours": {"247,249,251": "236,247,233", "211,218,227": "181,214,173", "226,231,238": "214,234,209", "221,227,235": "214,235,209"},
        "settings": {
            1100: "227,242,223", 1101: "47,79,47", 1105: "227,242,223",
            1110: "250,255,249", 1111: "31,51,31", 1115: "207,231,201",
            1120: "46,139,87", 1121: "255,255,255", 1125: "139,191,63", 1126: "46,139,87",
            1130: "214,235,209", 1135: "255,255,255", 1136: "31,51,31", 1137: "46,139,87", 1138: "255,255,255",
            1140: "127,166,119", 1141: "181,214,173",
            1200: "244,251,242", 1201: "214,235,209", 1202: "31,51,31", 1203: "140,170,134",
            1204: "255,255,255", 1205: "47,79,47", 1206: "46,139,87", 1207: "255,255,255",
        },
    },
}

DEFAULT_DIR = os.path.join(PACKAGES, "skins", "default")
GENERATED = "/* Written by packages/tools/gen_skin_art.py --skin %s from the default skin's %s: change the theme there, not this file. */\n"
SETTING_LINE = re.compile(r'^(\s*)(\d+), "(\d{1,3},\d{1,3},\d{1,3})"', re.M)
COLOUR_STRING = re.compile(r'"(\d{1,3},\d{1,3},\d{1,3})"')


def apply_theme(theme):
    globals().update(theme["palette"])
    global FLAT_TOOLBAR, FLAT_STATUS, FLAT_PANEL
    FLAT_TOOLBAR = Background(flat=TOOLBAR_BG)
    FLAT_STATUS = Background(flat=STATUS_BG)
    FLAT_PANEL = Background(flat=PANEL_BG)


def write_scripts(name, theme, folder):
    """The derived skin's resource scripts: the default's, with the theme's colours."""
    for file in sorted(os.listdir(DEFAULT_DIR)):
        if not (file == "skin.rc" or file == "settings.rc" or file.startswith("layout_")):
            continue
        with open(os.path.join(DEFAULT_DIR, file), encoding="utf-8") as f:
            text = f.read()
        if file == "settings.rc":
            text = SETTING_LINE.sub(lambda m: '%s%s, "%s"' % (m.group(1), m.group(2), theme["settings"].get(int(m.group(2)), m.group(3))), text)
        elif file.startswith("layout_"):
            text = COLOUR_STRING.sub(lambda m: '"%s"' % theme["layout_colours"].get(m.group(1), m.group(1)), text)
        with open(os.path.join(folder, file), "w", encoding="utf-8") as f:
            f.write(GENERATED % (name, file) + text)
    with open(os.path.join(folder, name + ".rc"), "w", encoding="utf-8") as f:
        f.write(GENERATED % (name, "default.rc"))
        f.write('#include "texts_en.h"\n#undef SKIN_NAME\n#define SKIN_NAME "%s"\n#include "skin.rc"\n' % theme["title"])
    with open(os.path.join(folder, "about.txt"), "w", encoding="utf-8") as f:
        f.write(theme["about"] + "\n")


def write_pictures(pictures, art):
    os.makedirs(art, exist_ok=True)
    for number, pic in sorted(pictures.items()):
        path = os.path.join(art, "%d.bmp" % number)
        if isinstance(pic, tuple) and pic[0] == "mask":
            bits = pic[1]
            write_bmp1(path, bits, len(bits[0]), len(bits))
        else:
            write_bmp24(path, pic)
    write_ico(os.path.join(art, "876.ico"), [app_icon(16), app_icon(32), app_icon(48)])


def derived_skin(name):
    theme = THEMES[name]
    apply_theme(theme)
    folder = os.path.join(PACKAGES, "skins", name)
    os.makedirs(folder, exist_ok=True)
    pictures = {}
    build(pictures)
    write_pictures(pictures, os.path.join(folder, "art"))
    write_scripts(name, theme, folder)
    print("wrote %d pictures and the scripts of %s to %s" % (len(pictures) + 1, name, folder))
    print("now: python3 packages/tools/preview_skin.py --rc %s --write-preview-bitmap" % os.path.join(folder, name + ".rc"))
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--skin" and sys.argv[2] in THEMES:
        return derived_skin(sys.argv[2])
    if len(sys.argv) > 1:
        print("usage: gen_skin_art.py [--skin %s]" % "|".join(sorted(THEMES)), file=sys.stderr)
        return 2
    os.makedirs(ART, exist_ok=True)
    os.makedirs(IMAGES, exist_ok=True)
    pictures = {}
    build(pictures)
    for number, pic in sorted(pictures.items()):
        path = os.path.join(ART, "%d.bmp" % number)
        if isinstance(pic, tuple) and pic[0] == "mask":
            bits = pic[1]
            write_bmp1(path, bits, len(bits[0]), len(bits))
        else:
            write_bmp24(path, pic)
    for code, greeting, name in LANGUAGES:
        write_bmp24(os.path.join(PACKAGES, "lang", code, "preview.bmp"), language_card(greeting, name, LANGUAGE_BANDS.get(code)))
    write_ico(os.path.join(ART, "876.ico"), [app_icon(16), app_icon(32), app_icon(48)])

    # Backgrounds of the built-in panel pages: 1.gif a soft vertical wash for the
    # side panel, 2.gif a quiet tile on the pages' grey (#DEDFDE).
    tile1 = Canvas(16, 320)
    tile1.vgradient(hexrgb("#ffffff"), hexrgb("#edf2f8"), 0, 0, 16, 320)
    tile2 = Canvas(24, 24, hexrgb("#dedfde"))
    tile2.paint(circle(12, 12, 1.3), hexrgb("#d2d4d3"))
    tile2.paint(circle(0, 0, 1.3), hexrgb("#d2d4d3"))
    tile2.paint(circle(24, 0, 1.3), hexrgb("#d2d4d3"))
    tile2.paint(circle(0, 24, 1.3), hexrgb("#d2d4d3"))
    tile2.paint(circle(24, 24, 1.3), hexrgb("#d2d4d3"))
    exe = shutil.which("convert")
    for name, tile in (("1.gif", tile1), ("2.gif", tile2)):
        ppm = os.path.join(IMAGES, name + ".ppm")
        write_ppm(ppm, tile)
        if exe:
            subprocess.run([exe, ppm, "-colors", "64", os.path.join(IMAGES, name)], check=True)
        os.remove(ppm)
    print("wrote %d pictures to %s" % (len(pictures) + 1, ART))
    return 0


if __name__ == "__main__":
    sys.exit(main())
