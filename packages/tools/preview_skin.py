#!/usr/bin/env python3
"""Composes pictures of a skin's windows from its resource scripts.

It preprocesses a skin's resource script, reads its strings and pictures, lays
the elements and bars out the way the browser does (records, anchors, flowing
rows with a "more" button, frame pictures and corner masks) and paints each
layout set into a PNG, with a mock page, address field and status text so the
whole window can be judged at a glance. It also writes the skin's preview
picture (bitmap 1000) from the main window's picture.

    python3 packages/tools/preview_skin.py [--rc FILE] [--out DIR] [--width W --height H]

Needs cpp and ImageMagick's convert (for the PNGs and the texts on them).
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_skin_art as art  # noqa: E402

PACKAGES = art.PACKAGES
SKIN_DIR = os.path.join(PACKAGES, "skins", "default")

# ---------------------------------------------------------------------------
# Reading the resource script.


def preprocess(rc_path):
    out = subprocess.run(
        ["cpp", "-P", "-xc", "-DRC_INVOKED", "-I", os.path.join(PACKAGES, "include"), "-I", os.path.dirname(rc_path), "-I", SKIN_DIR, rc_path],
        check=True,
        capture_output=True,
    ).stdout.decode("utf-8")
    return out


BITMAP_ENTRY = re.compile(r'^\s*(\d+)\s+BITMAP\s+"([^"]+)"', re.M)
TABLE = re.compile(r"^STRINGTABLE\s*\n\s*BEGIN\b(.*?)^\s*END\b", re.S | re.M)
ENTRY = re.compile(r'\s*([-0-9+*() \t]+?)\s*,\s*((?:"(?:[^"]|"")*"\s*)+)', re.S)


def read_script(rc_path):
    """Strings and bitmap file names of a resource script, after the preprocessor."""
    text = preprocess(rc_path)
    strings = {}
    for body in TABLE.findall(text):
        pos = 0
        while True:
            m = ENTRY.match(body, pos)
            if not m:
                break
            number = eval(m.group(1), {"__builtins__": {}})  # digits, + - * and parentheses only
            parts = re.findall(r'"((?:[^"]|"")*)"', m.group(2))
            strings[number] = "".join(p.replace('""', '"') for p in parts)
            pos = m.end()
        if body[pos:].strip():
            raise ValueError("cannot read the string table near: " + body[pos : pos + 80])
    bitmaps = {int(n): os.path.join(os.path.dirname(rc_path), f) for n, f in BITMAP_ENTRY.findall(text)}
    return strings, bitmaps


def read_bmp(path):
    """Reads the 24-bit and 1-bit bitmaps this skin uses into a Canvas."""
    import struct

    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    w, h = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    c = art.Canvas(w, abs(h))
    if bpp == 24:
        row_bytes = (w * 3 + 3) & ~3
        for y in range(abs(h)):
            src = offset + (abs(h) - 1 - y) * row_bytes
            for x in range(w):
                b, g, r = data[src + 3 * x : src + 3 * x + 3]
                c.px[y][x] = [r / 255, g / 255, b / 255]
    elif bpp == 1:
        row_bytes = ((w + 31) // 32) * 4
        for y in range(abs(h)):
            src = offset + (abs(h) - 1 - y) * row_bytes
            for x in range(w):
                bit = (data[src + x // 8] >> (7 - x % 8)) & 1
                c.px[y][x] = [float(bit)] * 3
    else:
        raise ValueError("%s: %d bits per pixel not handled here" % (path, bpp))
    return c


# ---------------------------------------------------------------------------
# The layout description: tokens, element and bar records.


def token_starts(text, pos=0):
    """Start positions of the tokens from pos: a token ends at ",", " " or the end."""
    starts = []
    while pos < len(text):
        starts.append(pos)
        end = pos
        while end < len(text) and text[end] not in ", ":
            end += 1
        if end >= len(text):
            break
        pos = end + 1
    return starts


def token_at(text, start):
    end = start
    while end < len(text) and text[end] not in ", ":
        end += 1
    return text[start:end]


def to_int(tok):
    m = re.match(r"^[+-]?\d+", tok.strip())
    return int(m.group(0)) if m else 0


def ints_comma(text, count):
    parts = text.split(",")
    return [to_int(parts[i]) if i < len(parts) else 0 for i in range(count)]


class Element:
    def __init__(self):
        self.kind = 0
        self.visible = True
        self.shown = True
        self.name = ""
        self.bitmap = 0
        self.bitmap2 = 0
        self.anchor = 4
        self.bar = 0
        self.x = self.y = self.w = self.h = 0
        self.label = ""
        self.target = ""
        self.rect = None


class Bar:
    def __init__(self):
        self.visible = True
        self.type = 1
        self.keyword = ""
        self.spacing = -1
        self.a = self.b = 0
        self.flows = True
        self.box = (0, 0, 0, 0)
        self.colour = None
        self.elements = []
        self.has_more = False
        self.more_always = False
        self.rect = None


def parse_layout(strings, first_el, first_bar, max_el, bar_count):
    elements = []
    bars = [Bar() for _ in range(bar_count)]
    special = {}
    n = first_el
    while len(elements) < max_el:
        s = strings.get(n, "")
        if not s:
            break
        if s[:4].lower() == "next":
            n = to_int(s[4:])
            continue
        e = Element()
        o = 1 if s.startswith("-") else 0
        e.visible = o == 0
        kind_char = s[o]
        starts = token_starts(s, o)
        e.name = token_at(s, o + 1)
        toks = [token_at(s, p) for p in starts]
        if kind_char in "<>":
            e.kind = 8
            e.shown = False
            e.bitmap = to_int(toks[1]) if len(toks) > 1 else 0
        else:
            e.bitmap = to_int(toks[1]) if len(toks) > 1 else 0
            anchor = to_int(toks[2]) if len(toks) > 2 else 4
            e.anchor = anchor - 10 if anchor >= 10 else anchor
            bar_tok = toks[4] if len(toks) > 4 else "0"
            e.bar = max(0, to_int(bar_tok))
            if kind_char == "m":
                e.kind = 2
                if e.name.lower().startswith("more"):
                    e.shown = False
                    bars[e.bar].has_more = True
                    bars[e.bar].more_always = bar_tok.startswith("+")
            elif kind_char == "w":
                e.kind = 1
                if len(starts) > 5:
                    rest = s[starts[5] :]
                    if rest[:10].lower() == "javascript":
                        e.target = rest
                        e.kind = 4
                    else:
                        e.target = toks[5]
                        mode = to_int(toks[6]) if len(toks) > 6 else 4
                        e.kind = {1: 5, 3: 6}.get(mode, 4)
                        label_at = 8 if mode == 1 else 7
                        if len(starts) > label_at:
                            e.label = s[starts[label_at] :]
            if e.bar >= bar_count:
                print("warning: element %d (%s) names bar %d of %d" % (len(elements), e.name, e.bar, bar_count))
                e.bar = -1
            else:
                bars[e.bar].elements.append(len(elements))
        geom = strings.get(n + 1, "")
        g = [to_int(token_at(geom, p)) for p in token_starts(geom)] + [0] * 4
        e.x, e.y, e.w, e.h = g[:4]
        if e.kind != 8:
            pic = strings.get(n + 2, "")
            if pic and pic[0].isalpha():
                e.label = pic
            elif pic:
                e.bitmap2 = to_int(token_at(pic, 0))
        else:
            e.bitmap2 = e.bitmap
        elements.append(e)
        n += 5
    n = first_bar
    k = 1
    while k < bar_count:
        s = strings.get(n, "")
        if not s:
            break
        if s[:4].lower() == "next":
            n = to_int(s[4:])
            continue
        b = bars[k]
        sign = s[0] if s[0] in "+-" else ""
        body = s[1:] if sign else s
        kw = token_at(body, 0)
        b.keyword = kw.lower()
        low = b.keyword
        if low.startswith("maxix") or low.startswith("maxiy"):
            b.type, b.visible = 5, False
            special[low[:5]] = k
        elif low.startswith("vsep") or low.startswith("hsep"):
            b.type, b.visible = 1, True
            special[low[:4]] = k
        elif low[:3] in ("web", "fav") or low[:4] == "hist":
            b.type, b.visible = 4, False
        elif low.startswith("main"):
            b.type = 1
        elif low.startswith("one"):
            b.type = 2
        else:
            b.type = 3
        if sign:
            b.visible = sign == "+"
        starts = token_starts(body)
        t2 = token_at(body, starts[1]) if len(starts) > 1 else ""
        b.spacing = -1 if t2.startswith("+") else to_int(t2)
        rect = ints_comma(body[starts[2] :], 6) if len(starts) > 2 else [0] * 6
        a, l, t, bb, r, bt = rect
        b.flows = a < 4
        if a >= 4:
            a, bb = a - 4, bb - 4
            if low.startswith("vsep") and "maxiy" in special:
                my = bars[special["maxiy"]]
                l, t = my.box[2], my.box[1]
                r = l + r
        b.a, b.b, b.box = a, bb, (l, t, r, bt)
        col = strings.get(n + 1, "")
        if col:
            b.colour = tuple(to_int(token_at(col, p)) / 255 for p in token_starts(col))[:3]
        k += 1
        n += 5
    return elements, bars, special


def place(a, x, y, P):
    px0, py0, px1, py1 = P
    if a in (1, 3):
        x = px1 - x
    else:
        x = px0 + x
    if a in (2, 3):
        y = py1 - y
    else:
        y = py0 + y
    return x, y


def layout(elements, bars, W, H):
    P = (0, 0, W, H)
    bars[0].rect = P
    for k, b in enumerate(bars):
        if k == 0:
            continue
        l, t, r, bt = b.box
        x0, y0 = place(b.a, l, t, P)
        x1, y1 = place(b.b, r, bt, P)
        b.rect = (x0, y0, x1, y1)
    for k, b in enumerate(bars):
        if not b.visible or not b.rect:
            continue
        bx0, by0, bx1, by1 = b.rect
        s = b.spacing if b.spacing >= 0 else 0
        flowing = b.spacing >= 0
        limit = bx1
        more = None
        if b.has_more:
            more = b.elements[-1]
            limit -= elements[more].w + s
        x = bx0 + s
        row_end = x
        overflow = False
        for i in b.elements:
            e = elements[i]
            if e.kind == 8 or i == more:
                continue
            if not e.visible:
                continue
            if flowing:
                _, y = place(e.anchor if e.anchor < 4 else 0, e.x, e.y, b.rect)
                e.rect = (x, y, x + e.w, y + e.h)
                x += e.w + s
            else:
                ex, ey = place(e.anchor if e.anchor < 4 else 0, e.x, e.y, b.rect)
                e.rect = (ex, ey, ex + e.w, ey + e.h)
            if k > 0:
                if overflow or e.rect[2] > limit:
                    overflow = True
                    e.shown = False
                else:
                    e.shown = True
                    row_end = e.rect[2] + s
        if more is not None:
            m = elements[more]
            m.shown = overflow or b.more_always
            _, y = place(0, 0, m.y, b.rect)
            m.rect = (row_end, y, row_end + m.w, y + m.h)


# ---------------------------------------------------------------------------
# Painting.


class Skin:
    def __init__(self, rc_path):
        self.strings, self.bitmap_paths = read_script(rc_path)
        self.cache = {}

    def bitmap(self, number):
        if number not in self.cache:
            path = self.bitmap_paths.get(number)
            self.cache[number] = read_bmp(path) if path and os.path.exists(path) else None
        return self.cache[number]

    def colour(self, number):
        text = self.strings.get(number, "")
        v = ints_comma(text, 3)
        return tuple(c / 255 for c in v)

    def count(self, number, default):
        v = to_int(self.strings.get(number, ""))
        return v if v > 0 else default


def blit(canvas, pic, sx, sy, w, h, dx, dy, mask=None):
    for y in range(h):
        for x in range(w):
            if 0 <= sy + y < pic.h and 0 <= sx + x < pic.w:
                p = pic.px[sy + y][sx + x]
                if mask is not None and all(abs(p[i] - mask[i]) < 0.01 for i in range(3)):
                    continue
                if 0 <= dx + x < canvas.w and 0 <= dy + y < canvas.h:
                    canvas.px[dy + y][dx + x] = list(p)


def paint_border(skin, canvas, frame, masks):
    W, H = canvas.w, canvas.h
    canvas.fill(skin.colour(1115))
    tl, tr, tm, bl, br, bm, lt, lb, lm, rt, rb, rm = [skin.bitmap(n) for n in frame]
    for x in range(tl.w, W - tr.w, tm.w):
        blit(canvas, tm, 0, 0, min(tm.w, W - tr.w - x), tm.h, x, 0)
    blit(canvas, tl, 0, 0, tl.w, tl.h, 0, 0)
    blit(canvas, tr, 0, 0, tr.w, tr.h, W - tr.w, 0)
    top_h, bot_h = tl.h, bl.h
    for x in range(bl.w, W - br.w, bm.w):
        blit(canvas, bm, 0, 0, min(bm.w, W - br.w - x), bm.h, x, H - bot_h)
    blit(canvas, bl, 0, 0, bl.w, bl.h, 0, H - bot_h)
    blit(canvas, br, 0, 0, br.w, br.h, W - br.w, H - bot_h)
    for side, (t, b, m), x in (("l", (lt, lb, lm), 0), ("r", (rt, rb, rm), W - rt.w)):
        blit(canvas, t, 0, 0, t.w, t.h, x, top_h)
        blit(canvas, b, 0, 0, b.w, b.h, x, H - bot_h - b.h)
        y = top_h + t.h
        while y < H - bot_h - b.h:
            blit(canvas, m, 0, 0, m.w, min(m.h, H - bot_h - b.h - y), x, y)
            y += m.h
    cut = [[False] * W for _ in range(H)]
    for number, corner in zip(masks, ("tl", "tr", "bl", "br")):
        m = skin.bitmap(number)
        if not m:
            continue
        ox = 0 if corner in ("tl", "bl") else W - m.w
        oy = 0 if corner in ("tl", "tr") else H - m.h
        for y in range(m.h):
            for x in range(m.w):
                if m.px[y][x][0] > 0.99 and m.px[y][x][1] > 0.99 and m.px[y][x][2] > 0.99:
                    cut[oy + y][ox + x] = True
    return cut


def paint_element(skin, canvas, e, state=0):
    pic = skin.bitmap(e.bitmap)
    if pic is None or e.rect is None:
        return
    x0, y0 = e.rect[0], e.rect[1]
    blit(canvas, pic, state * e.w, 0, e.w, e.h, x0, y0)


LAYOUT_SETS = {
    "mode0-large": (2000, 4000, 8030, 3999, False),
    "mode0-small": (3000, 4500, 8130, 3999, False),
    "mode1": (6000, 6500, 8040, 6499, False),
    "mode2": (6800, 6950, 8050, 6949, False),
    "popup-bare": (5000, 5800, 8060, 3999, True),
}
MAIN_FRAME = (100, 102, 101, 122, 120, 121, 132, 130, 131, 110, 112, 111)
MAIN_MASKS = (200, 201, 203, 202)
BARE_FRAME = (300, 302, 301, 322, 320, 321, 332, 330, 331, 310, 312, 311)
BARE_MASKS = (400, 401, 402, 403)


def render(skin, set_name, W, H, hover=None, page_title="Tolva Browser"):
    first_el, first_bar, rect_no, count_no, bare = LAYOUT_SETS[set_name]
    elements, bars, special = parse_layout(skin.strings, first_el, first_bar, skin.count(1999, 100), skin.count(count_no, 0) + 1)
    layout(elements, bars, W, H)
    canvas = art.Canvas(W, H)
    cut = paint_border(skin, canvas, BARE_FRAME if bare else MAIN_FRAME, BARE_MASKS if bare else MAIN_MASKS)
    for k, b in enumerate(bars):
        if k == 0 or not b.visible or not b.rect:
            continue
        if b.colour:
            canvas.fill(b.colour, b.rect[0], b.rect[1], b.rect[2], b.rect[3])
        for i in b.elements:
            e = elements[i]
            if e.kind != 8 and e.visible and e.shown:
                paint_element(skin, canvas, e, 1 if hover == i else 0)
    for i in bars[0].elements:
        e = elements[i]
        if e.kind != 8 and e.visible:
            paint_element(skin, canvas, e, 1 if hover == i else 0)
    # The page.
    a, l, t, b2, r, bt = ints_comma(skin.strings.get(rect_no, ""), 6)
    x0, y0 = (W - l if a in (1, 3) else l), (H - t if a in (2, 3) else t)
    x1, y1 = (W - r, H - bt) if b2 == 3 else (r, bt)
    named = {bars[k].keyword[:6]: bars[k] for k in range(1, len(bars)) if bars[k].rect}
    if "maxix" in special and bars[special["maxix"]].visible:
        y0 = bars[special["maxix"]].rect[3]
    texts = []
    canvas.fill((1, 1, 1), x0, y0, x1, y1)
    mock_page(canvas, x0, y0, x1, y1)
    for key in ("url", "search"):
        bar = named.get(key)
        if bar:
            bx0, by0, bx1, by1 = bar.rect
            field = art.rrect(bx0 + 0.5, by0 + 0.5, bx1 - 0.5, by1 - 0.5, 5)
            canvas.paint(field, (1, 1, 1), box=(bx0, by0, bx1, by1))
            canvas.paint(lambda x, y: abs(field(x, y)) - 0.5, art.hexrgb("#c3ccd8"), box=(bx0, by0, bx1, by1))
            texts.append((bx0 + 10, (by0 + by1) // 2 + 5, 12, "#1f2937" if key == "url" else "#8a94a3", "http://portal.example/tolvamain.htm" if key == "url" else "Search"))
    title = named.get("title")
    if title:
        texts.append((title.rect[0], (title.rect[1] + title.rect[3]) // 2 + 5, 13, "#1f2937", page_title))
    status = named.get("status")
    if status:
        texts.append((status.rect[0], (status.rect[1] + status.rect[3]) // 2 + 4, 11, "#4a5565", "Done"))
    return canvas, cut, texts


def mock_page(canvas, x0, y0, x1, y1):
    """A quiet stand-in for a web page: a header band, a heading and text lines."""
    if x1 - x0 < 60 or y1 - y0 < 60:
        return
    canvas.fill(art.hexrgb("#f2f5f9"), x0, y0, x1, min(y1, y0 + 64))
    canvas.paint(art.rrect(x0 + 24, y0 + 22, x0 + 160, y0 + 42, 4), art.hexrgb("#c9d6ea"), box=(x0 + 23, y0 + 21, x0 + 161, y0 + 43))
    y = y0 + 92
    widths = [0.55, 0.9, 0.85, 0.88, 0.6, 0.0, 0.9, 0.82, 0.87, 0.7, 0.0, 0.86, 0.9, 0.5]
    for i, f in enumerate(widths):
        if y + 8 > y1 - 10:
            break
        if f > 0:
            h = 12 if i == 0 else 6
            xe = x0 + 24 + int((x1 - x0 - 48) * f)
            canvas.paint(art.rrect(x0 + 24, y, xe, y + h, 3), art.hexrgb("#dfe5ed") if i else art.hexrgb("#c3cddb"), box=(x0 + 23, y - 1, xe + 1, y + h + 1))
            y += h + 12
        else:
            y += 16


def save_png(canvas, cut, texts, path, backdrop=(0.36, 0.40, 0.46)):
    pad = 24
    out = art.Canvas(canvas.w + 2 * pad, canvas.h + 2 * pad, backdrop)
    for y in range(canvas.h):
        for x in range(canvas.w):
            if not cut[y][x]:
                out.px[y + pad][x + pad] = list(canvas.px[y][x])
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "p.ppm")
        art.write_ppm(ppm, out)
        cmd = ["convert", ppm, "-font", "DejaVu-Sans"]
        for x, y, size, colour, text in texts:
            cmd += ["-pointsize", str(size), "-fill", colour, "-annotate", "+%d+%d" % (x + pad, y + pad), text]
        cmd.append(path)
        subprocess.run(cmd, check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rc", default=os.path.join(SKIN_DIR, "default.rc"))
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "skin-preview"))
    ap.add_argument("--width", type=int, default=900)
    ap.add_argument("--height", type=int, default=600)
    ap.add_argument("--write-preview-bitmap", action="store_true", help="also rewrite art/1000.bmp")
    args = ap.parse_args()
    if not shutil.which("convert") or not shutil.which("cpp"):
        print("needs cpp and ImageMagick's convert", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    skin = Skin(args.rc)
    for name in LAYOUT_SETS:
        W, H = (args.width, args.height) if name != "popup-bare" else (480, 320)
        canvas, cut, texts = render(skin, name, W, H)
        path = os.path.join(args.out, name + ".png")
        save_png(canvas, cut, texts, path)
        print(path)
    if args.write_preview_bitmap:
        canvas, cut, _ = render(skin, "mode0-large", 900, 600)
        for y in range(canvas.h):
            for x in range(canvas.w):
                if cut[y][x]:
                    canvas.px[y][x] = [1.0, 1.0, 1.0]
        small = canvas.downscale(180, 120)
        # The picture belongs to the skin whose script was read.
        preview = os.path.join(os.path.dirname(os.path.abspath(args.rc)), "art", "1000.bmp")
        art.write_bmp24(preview, small)
        print(preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
