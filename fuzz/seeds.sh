#!/usr/bin/env bash
# fuzz/seeds.sh BUILD_DIR: remakes the seeds of fuzz/corpus/ that are built
# from the test fixtures and the shipped packages (files named "seed-fixture-*"):
# packages compiled from tests/skin/fixtures/*.rc, their dialogs, menus and
# bitmaps on their own, the skin strings of the fixtures and the shipped skin
# as layout inputs, and settings files written by tqtool. BUILD_DIR is a
# configured build (the fuzz build will do) in which tqtool and the packages
# are built first. Hand-written seeds and regression inputs are left alone.
# Needs windres, ld, wrestool and python3, as the package build does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/seeds.sh BUILD_DIR}
corpus="$top/fuzz/corpus"
cmake --build "$build" --target tqtool tolva_packages -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$corpus"/*/seed-fixture-*

# The bitmaps the fixture scripts name, in every pixel format the reader knows.
python3 - "$work" <<'EOF'
import struct, sys, os
folder = sys.argv[1]

def bmp(name, width, height, bits, compression, palette, pixels, header=40):
    if header == 12:
        info = struct.pack('<IHHHH', 12, width, height, 1, bits)
        table = b''.join(struct.pack('<BBB', c & 255, c >> 8 & 255, c >> 16) for c in palette)
    else:
        info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(pixels),
                           2835, 2835, len(palette), 0)
        table = b''.join(struct.pack('<I', c) for c in palette)
    dib = info + table + pixels
    data = b'BM' + struct.pack('<IHHI', 14 + len(dib), 0, 0, 14 + len(info) + len(table)) + dib
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)

def rows(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    out = bytearray(stride * abs(height))
    for row in range(abs(height)):
        for x in range(width):
            v = value(x, row)
            if bits < 8:
                out[stride * row + x * bits // 8] |= v << (8 - bits - x * bits % 8)
            else:
                out[stride * row + x * bits // 8: stride * row + (x + 1) * bits // 8] = v.to_bytes(bits // 8, 'little')
    return bytes(out)

greys = [i * 0x111111 for i in range(16)]
bmp('mono.bmp', 10, 3, 1, 0, [0, 0xFFFFFF], rows(10, 3, 1, lambda x, r: (x + r) % 2))
bmp('four.bmp', 5, 2, 4, 0, greys, rows(5, 2, 4, lambda x, r: x + 5 * r))
bmp('eight_topdown.bmp', 3, -3, 8, 0, [i * 0x010203 for i in range(256)], rows(3, 3, 8, lambda x, r: x + 3 * r))
bmp('true24.bmp', 3, 2, 24, 0, [], rows(3, 2, 24, lambda x, r: x * 80 << 16 | r * 100 << 8 | 7))
bmp('true32.bmp', 2, 2, 32, 0, [], rows(2, 2, 32, lambda x, r: x * 200 << 8 | r * 90))
bmp('rle8.bmp', 4, 2, 8, 1, [0x102030, 0x405060, 0x708090, 0xA0B0C0],
    bytes([4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 0, 0, 1]))
bmp('rle4.bmp', 6, 2, 4, 2, greys, bytes([6, 0x12, 0, 0, 0, 2, 3, 4, 0, 6, 0x5A, 0, 1]))
# 16 bits with bit fields: the masks follow the header in place of a palette.
bmp('fields16.bmp', 2, 2, 16, 3, [0xF800, 0x07E0, 0x001F], rows(2, 2, 16, lambda x, r: 0xF800 >> (5 * x + r)))
bmp('core8.bmp', 2, 1, 8, 0, [0x0000FF, 0x00FF00], bytes([0, 1, 0, 0]), header=12)
bmp('small.bmp', 2, 2, 24, 0, [], rows(2, 2, 24, lambda x, r: 0))
EOF
cp "$top/tests/skin/fixtures/note.txt" "$work/"

for bmp in "$work"/*.bmp; do
    tail -c +15 "$bmp" >"$corpus/bitmap/seed-fixture-$(basename "$bmp" .bmp)"
done

for rc in "$top"/tests/skin/fixtures/*.rc; do
    name=$(basename "$rc" .rc)
    cp "$rc" "$work/$name.rc"
    (cd "$work" && x86_64-w64-mingw32-windres --preprocessor=cpp "$name.rc" -O coff -o "$name.o" &&
        x86_64-w64-mingw32-ld --dll -e 0 --subsystem windows -s -o "$name.dll" "$name.o")
    install -m 644 "$work/$name.dll" "$corpus/package/seed-fixture-$name"
    for kind in dialog:5 menu:4; do
        for id in $(wrestool -l --type="${kind#*:}" "$work/$name.dll" | sed -n 's/.*--name=\([0-9]*\).*/\1/p'); do
            wrestool -x --raw --type="${kind#*:}" --name="$id" "$work/$name.dll" \
                >"$corpus/${kind%:*}/seed-fixture-$name-$id"
        done
    done
done

# Skin strings as the layout target reads them: "NUMBER TEXT" lines.
strings_of() {
    python3 - "$1" <<'EOF'
import struct, subprocess, sys
dll = sys.argv[1]
listing = subprocess.run(['wrestool', '-l', '--type=6', dll], capture_output=True, text=True).stdout
for block in sorted({int(part.split('=')[1]) for part in listing.split() if part.startswith('--name=')}):
    data = subprocess.run(['wrestool', '-x', '--raw', '--type=6', '--name=%d' % block, dll],
                          capture_output=True).stdout
    at = 0
    for i in range(16):
        if at + 2 > len(data):
            break
        (length,) = struct.unpack_from('<H', data, at)
        text = data[at + 2: at + 2 + 2 * length].decode('utf-16-le', 'replace')
        at += 2 + 2 * length
        if length and '\n' not in text:
            print('%d %s' % ((block - 1) * 16 + i, text))
EOF
}
for name in layout settings small; do
    strings_of "$work/$name.dll" >"$corpus/layout/seed-fixture-$name"
done
strings_of "$build/install/skin/default.dll" >"$corpus/layout/seed-fixture-default-skin"

# Settings files: the default one, one with a distribution configuration
# applied, and one with a remembered account in a profile slot.
tqtool="$build/install/tqtool"
settings="$corpus/settings_file"
"$tqtool" settings init "$settings/seed-fixture-default" >/dev/null
cp "$settings/seed-fixture-default" "$settings/seed-fixture-configured"
"$tqtool" settings apply-config "$settings/seed-fixture-configured" "$top/dist/tq10_default_en.txt" >/dev/null
cp "$settings/seed-fixture-configured" "$settings/seed-fixture-profile"
"$tqtool" settings set "$settings/seed-fixture-profile" 40 '1104&jane*16&0123456789abcdef$01!!*03&u77*06&secret*' \
    --slot 2 >/dev/null
"$tqtool" settings set "$settings/seed-fixture-profile" 3 2 >/dev/null
"$tqtool" settings set "$settings/seed-fixture-profile" 41 default.dll --slot 2 >/dev/null
