#!/usr/bin/python3
"""Write the intro's shipped content: pictures, font sheets, scroll texts, music.

Usage: /usr/bin/python3 tools/content/generate.py [OUTPUT_DIR]

OUTPUT_DIR defaults to the repository's assets/ folder. The output is the same,
byte for byte, on every run: fixed seeds, no time stamps.
"""
import argparse
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bmp  # noqa: E402
import fonts  # noqa: E402
import pictures  # noqa: E402
import preview  # noqa: E402
import texts  # noqa: E402

DEFAULT_OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
PREVIEW = os.path.join("preview", "contact-sheet.png")


def build():
    """Return {relative file name: bytes} for every generated file."""
    files = {}
    for name, make in pictures.PICTURES + fonts.FONTS:
        pixels, palette, bpp, trailer = make()
        files[name] = bmp.encode([list(r) for r in pixels], palette, bpp, trailer)
    for name, make in texts.TEXTS:
        files[name] = make().encode("ascii")
    try:
        import song
    except ImportError:
        song = None
    if song is not None:
        files["music.xm"] = song.build()
    out = io.BytesIO()
    preview.contact_sheet(files).save(out, format="PNG", optimize=False)
    files[PREVIEW] = out.getvalue()
    return files


def write(files, folder):
    for name, data in sorted(files.items()):
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", default=DEFAULT_OUT, help="output folder")
    args = parser.parse_args(argv)
    files = build()
    write(files, args.out)
    for name in sorted(files):
        print("%-28s %7d bytes" % (name, len(files[name])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
