#!/usr/bin/python3
"""Check the shipped content in assets/ against the formats its slots require.

Usage: /usr/bin/python3 tools/content/check_assets.py [ASSET_DIR]

Checks every picture's bitmap layout (cross-checked with PIL's decoder), the
font sheets' 60 glyphs, the scroll texts, the XM module's structure (parsed
here independently of the writer), that the generator reproduces every file
byte for byte, and, when openmpt123 is installed, that an independent player
sees 13 orders and about 100 s. Exits non-zero when anything fails.
"""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from PIL import Image  # noqa: E402

from bmp import Bitmap, encode, row_bytes  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")

# name: (width, height, bits, colour-table entries, file size, slot size)
PICTURES = {
    "sbob.bmp": (16, 16, 4, 16, 246, 102400),
    "font1.bmp": (320, 192, 4, 16, 30838, 204800),
    "font2.bmp": (320, 192, 4, 16, 30838, 204800),
    "back.bmp": (128, 128, 8, 256, 17462, 204800),
    "logo1.bmp": (128, 128, 8, 256, 17462, 204800),
    "logo2.bmp": (128, 128, 8, 17, 16508, 204800),
    "logo3.bmp": (128, 128, 8, 256, 17462, 204800),
    "texture.bmp": (128, 128, 4, 16, 8316, 204800),
}
# pictures drawn on the black key: their corners must be transparent
KEYED = ("sbob.bmp", "logo1.bmp", "logo2.bmp", "logo3.bmp")
# pictures that cover their whole area: no pure black anywhere
OPAQUE = ("back.bmp", "texture.bmp")
TEXT_SLOT = 1034
MUSIC_SLOT = 102400
BLACK = (0, 0, 0)


class Failure(Exception):
    pass


def expect(cond, message):
    if not cond:
        raise Failure(message)


def read(folder, name):
    path = os.path.join(folder, name)
    expect(os.path.isfile(path), "%s is missing" % name)
    with open(path, "rb") as f:
        return f.read()


# --- pictures ----------------------------------------------------------------

def check_bitmap_layout(data, name, expected):
    width, height, bits, colours, size, slot = expected
    expect(data[:2] == b"BM", "%s: no BM signature" % name)
    bmp = Bitmap(data)
    got = (bmp.width, bmp.height, bmp.bpp, len(bmp.palette))
    expect(got == (width, height, bits, colours),
           "%s: %dx%d %d-bit with %d colours, want %dx%d %d-bit with %d"
           % ((name,) + got + expected[:4]))
    expect(bmp.planes == 1 and bmp.compression == 0, "%s: planes/compression" % name)
    expect(len(data) == size, "%s: %d bytes, want %d" % (name, len(data), size))
    expect(bmp.file_size == len(data), "%s: header says %d bytes, file has %d"
           % (name, bmp.file_size, len(data)))
    expect(bmp.offset == 14 + 40 + 4 * colours,
           "%s: pixel rows at %d, not right after the colour table" % (name, bmp.offset))
    expect(bmp.image_size == row_bytes(width, bits) * height, "%s: image size field" % name)
    expect(len(data) <= slot, "%s: %d bytes do not fit the %d-byte slot" % (name, len(data), slot))
    # an independent decoder must see the same colours at every pixel
    img = Image.open(io.BytesIO(data)).convert("RGB")
    expect(img.size == (width, height), "%s: PIL sees %s" % (name, img.size))
    ours = [bmp.palette[v] for row in bmp.rows for v in row]
    expect(list(img.getdata()) == ours, "%s: PIL decodes different colours" % name)
    return bmp


def check_pictures(folder):
    for name, expected in PICTURES.items():
        bmp = check_bitmap_layout(read(folder, name), name, expected)
        colours = {bmp.palette[v] for row in bmp.rows for v in row}
        expect(len(colours) >= 8, "%s: only %d colours used" % (name, len(colours)))
        if name in KEYED:
            w, h = bmp.width - 1, bmp.height - 1
            corners = [bmp.rgb(x, y) for x, y in ((0, 0), (w, 0), (0, h), (w, h))]
            expect(all(c == BLACK for c in corners), "%s: corners are not the black key" % name)
            expect(colours - {BLACK}, "%s: nothing but the key colour" % name)
        if name in OPAQUE:
            expect(BLACK not in colours, "%s: pure black pixels would be transparent" % name)


def check_texture_tiles(folder):
    """Opposite edges must continue each other: compare the edge jump to inner jumps."""
    bmp = Bitmap(read(folder, "texture.bmp"))

    def lum(c):
        return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]

    grid = [[lum(bmp.palette[v]) for v in row] for row in bmp.rows]
    n = bmp.width

    def jump(a, b):
        return sum(abs(x - y) for x, y in zip(a, b)) / n
    inner = max(jump(grid[y], grid[y + 1]) for y in range(n - 1))
    cols = [[grid[y][x] for y in range(n)] for x in range(n)]
    inner = max(inner, max(jump(cols[x], cols[x + 1]) for x in range(n - 1)))
    expect(jump(grid[n - 1], grid[0]) <= inner and jump(cols[n - 1], cols[0]) <= inner,
           "texture.bmp: the wrap-around seam is harsher than any inner edge")


def check_fonts(folder):
    for name in ("font1.bmp", "font2.bmp"):
        bmp = Bitmap(read(folder, name))
        glyphs = 0
        for i in range(60):
            r, c = divmod(i, 10)
            cell = [bmp.rgb(x, y) for y in range(r * 32, r * 32 + 32)
                    for x in range(c * 32, c * 32 + 32)]
            lit = sum(1 for p in cell if p != BLACK)
            if i == 0:
                expect(lit == 0, "%s: the space cell has %d visible pixels" % (name, lit))
            else:
                expect(lit >= 4, "%s: glyph %r (code %d) is empty" % (name, chr(32 + i), 32 + i))
                glyphs += 1
        expect(glyphs == 59, "%s: %d glyphs" % (name, glyphs))
    a, b = read(folder, "font1.bmp"), read(folder, "font2.bmp")
    expect(Bitmap(a).palette != Bitmap(b).palette, "the two fonts share one look")


# --- texts -------------------------------------------------------------------

def check_texts(folder):
    expect(read(folder, "scroll1.txt") == b"ZQ", "scroll1.txt must be exactly 'ZQ'")
    text = read(folder, "scroll2.txt")
    expect(len(text) == 1001, "scroll2.txt has %d characters, want 1001" % len(text))
    expect(len(text) < TEXT_SLOT, "scroll2.txt leaves no room for its NUL")
    bad = sorted({chr(c) for c in text if not 32 <= c <= 91})
    expect(not bad, "scroll2.txt has characters without glyphs: %r" % bad)
    expect(len(set(text.split())) > 60, "scroll2.txt reads like filler")


# --- music -------------------------------------------------------------------

STANDARD_EFFECTS = set(range(0x00, 0x12)) | {0x14, 0x15, 0x19, 0x1B, 0x1D, 0x21}


def parse_xm(data):
    """Walk the whole module; return header fields, patterns and instruments."""
    expect(data[:17] == b"Extended Module: " and data[37] == 0x1A, "music.xm: not an XM file")
    (hsize, length, restart, channels, npat, nins, flags, tempo,
     bpm) = struct.unpack_from("<IHHHHHHHH", data, 60)
    song = dict(header_size=hsize, length=length, restart=restart, channels=channels,
                patterns=npat, instruments=nins, flags=flags, tempo=tempo, bpm=bpm,
                orders=list(data[80:80 + length]))
    pos = 60 + hsize
    patterns = []
    for p in range(npat):
        hlen, packing, rows, packed = struct.unpack_from("<IBHH", data, pos)
        expect(hlen == 9 and packing == 0, "pattern %d: header %d/%d" % (p, hlen, packing))
        pos += hlen
        end = pos + packed
        cells = []
        while pos < end:
            b = data[pos]
            pos += 1
            if b & 0x80:
                fields = []
                for bit in range(5):
                    if b & (1 << bit):
                        fields.append(data[pos])
                        pos += 1
                    else:
                        fields.append(0)
            else:
                fields = [b] + list(data[pos:pos + 4])
                pos += 4
            cells.append(tuple(fields))
        expect(pos == end, "pattern %d: packed data overruns its size" % p)
        expect(len(cells) == rows * channels, "pattern %d: %d cells for %d rows"
               % (p, len(cells), rows))
        patterns.append((rows, cells))
    instruments = []
    for i in range(nins):
        size, name, kind, nsamp, shsize = struct.unpack_from("<I22sBHI", data, pos)
        ins = dict(size=size, samples=nsamp, sample_header=shsize)
        if nsamp:
            base = pos + 33
            ins["volume_points"] = [struct.unpack_from("<HH", data, base + 96 + 4 * k)
                                    for k in range(12)]
            ins["nvol"] = data[base + 192]
            ins["vol_sustain"] = data[base + 194]
            ins["vol_type"] = data[base + 200]
            ins["fadeout"] = struct.unpack_from("<H", data, base + 206)[0]
        pos += size
        heads = []
        for s in range(nsamp):
            heads.append(struct.unpack_from("<IIIBbBBbB", data, pos))
            pos += shsize
        ins["sample_info"] = []
        for (slen, lstart, llen, volume, fine, stype, pan, rel, packmark) in heads:
            ins["sample_info"].append(dict(length=slen, loop_start=lstart, loop_length=llen,
                                           type=stype, packing=packmark, volume=volume))
            pos += slen
        instruments.append(ins)
    expect(pos == len(data), "music.xm: %d bytes parsed, file has %d" % (pos, len(data)))
    return song, patterns, instruments


def check_music(folder):
    data = read(folder, "music.xm")
    expect(len(data) <= MUSIC_SLOT, "music.xm: %d bytes exceed the slot" % len(data))
    song, patterns, instruments = parse_xm(data)
    want = dict(header_size=276, length=13, restart=1, channels=4, patterns=13,
                instruments=9, tempo=6, bpm=125)
    for key, value in want.items():
        expect(song[key] == value, "music.xm: %s is %d, want %d" % (key, song[key], value))
    expect(song["flags"] & 1, "music.xm: linear frequency table flag is off")
    expect(all(o < 13 for o in song["orders"]), "music.xm: order names a missing pattern")
    expect(all(rows == 64 for rows, _ in patterns), "music.xm: a pattern is not 64 rows")
    used = {o for o in song["orders"]}
    expect(used == set(range(13)), "music.xm: patterns %s never play" % sorted(set(range(13)) - used))
    effects, ins_used = set(), set()
    for rows, cells in patterns:
        for n, ins, vol, eff, par in cells:
            expect(n <= 97, "music.xm: note byte %d" % n)
            expect(ins <= 9, "music.xm: instrument %d does not exist" % ins)
            expect(eff in STANDARD_EFFECTS, "music.xm: non-standard effect %02X" % eff)
            if ins:
                ins_used.add(ins)
            if eff or par:
                effects.add(eff if eff != 0xE else 0xE0 | (par >> 4))
    expect(ins_used == set(range(1, 10)), "music.xm: instruments %s never play"
           % sorted(set(range(1, 10)) - ins_used))
    for eff, what in ((0x0, "arpeggio"), (0x4, "vibrato"), (0x3, "tone portamento"),
                      (0xA, "volume slide")):
        expect(eff in effects, "music.xm: no %s (effect %X)" % (what, eff))
    sustained = 0
    for k, ins in enumerate(instruments, start=1):
        expect(ins["samples"] == 1, "instrument %d: %d samples" % (k, ins["samples"]))
        expect(ins["sample_header"] == 40, "instrument %d: sample header size" % k)
        s = ins["sample_info"][0]
        expect(s["type"] & 0x10 == 0, "instrument %d: sample is not 8-bit" % k)
        expect(s["packing"] == 0, "instrument %d: sample is packed" % k)
        expect(s["length"] > 0, "instrument %d: empty sample" % k)
        if s["type"] & 3:
            expect(s["loop_length"] > 0 and s["loop_start"] + s["loop_length"] <= s["length"],
                   "instrument %d: loop outside the sample" % k)
        if ins["vol_type"] & 3 == 3 and ins["fadeout"]:
            expect(ins["vol_sustain"] < ins["nvol"], "instrument %d: sustain point" % k)
            sustained += 1
    expect(sustained >= 3, "music.xm: fewer than 3 instruments with sustain and fadeout")


def check_openmpt(folder):
    """Black-box cross-check with an independent player, when one is installed."""
    tool = shutil.which("openmpt123")
    if not tool:
        return "skipped (openmpt123 not installed)"
    out = subprocess.run([tool, "--info", os.path.join(folder, "music.xm")],
                         capture_output=True, text=True, timeout=60).stdout
    fields = dict(line.split("...", 1) for line in out.splitlines() if "..." in line)
    fields = {k.strip(): v.strip(". :") for k, v in fields.items()}
    expect(fields.get("Orders") == "13", "openmpt123 sees orders %r" % fields.get("Orders"))
    m, s = fields.get("Duration", "0:0").split(":")
    seconds = int(m) * 60 + float(s)
    expect(95 <= seconds <= 105, "openmpt123 sees a duration of %.1f s" % seconds)
    return None


# --- writer and generator ----------------------------------------------------

def check_bmp_writer():
    """Odd widths need row padding and a half-filled last byte; indices must survive."""
    palette = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)]
    for bits, width in ((4, 3), (4, 5), (8, 3)):
        rows = [[(x + 2 * y) % 5 for x in range(width)] for y in range(2)]
        data = encode(rows, palette, bits)
        img = Image.open(io.BytesIO(data)).convert("RGB")
        want = [palette[v] for row in rows for v in row]
        expect(list(img.getdata()) == want, "writer: %d-bit width %d decodes wrongly"
               % (bits, width))
        expect(Bitmap(data).rows == rows, "writer: reader disagrees at %d-bit" % bits)


def check_reproducible(folder):
    import generate
    with tempfile.TemporaryDirectory() as tmp:
        generate.write(generate.build(), tmp)
        for root, _, names in os.walk(tmp):
            for n in names:
                rel = os.path.relpath(os.path.join(root, n), tmp)
                fresh = open(os.path.join(root, n), "rb").read()
                expect(fresh == read(folder, rel),
                       "%s differs from a fresh run of generate.py: regenerate the assets" % rel)


CHECKS = [
    ("bitmap writer round trip", lambda folder: check_bmp_writer()),
    ("pictures: layout, sizes, key colour", check_pictures),
    ("texture tiles without a seam", check_texture_tiles),
    ("font sheets slice into 60 glyphs", check_fonts),
    ("scroll texts", check_texts),
    ("music.xm structure", check_music),
    ("music.xm in openmpt123", check_openmpt),
    ("generator reproduces every file", check_reproducible),
]


def main(argv):
    folder = argv[1] if len(argv) > 1 else ASSETS
    passed = failed = skipped = 0
    for title, check in CHECKS:
        try:
            note = check(folder)
        except Failure as e:
            failed += 1
            print("FAIL  %s: %s" % (title, e))
            continue
        except Exception:
            failed += 1
            print("FAIL  %s: error\n%s" % (title, traceback.format_exc()))
            continue
        if note:
            skipped += 1
            print("SKIP  %s: %s" % (title, note))
        else:
            passed += 1
            print("ok    %s" % title)
    line = "%d passed, %d failed" % (passed, failed)
    if skipped:
        line += ", %d skipped" % skipped
    print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
