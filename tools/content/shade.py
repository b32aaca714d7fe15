"""Small raster helpers shared by the picture and font generators."""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SANS_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
SERIF_BOLD = os.path.join(FONT_DIR, "DejaVuSerif-Bold.ttf")


def ramp(stops, count):
    """`count` colours interpolated through the (r, g, b) `stops`, evenly spaced."""
    stops = np.array(stops, dtype=float)
    pos = np.linspace(0.0, len(stops) - 1, count)
    out = []
    for p in pos:
        i = min(int(p), len(stops) - 2)
        f = p - i
        c = stops[i] * (1 - f) + stops[i + 1] * f
        out.append(tuple(int(round(v)) for v in c))
    return out


def never_black(palette, keep=()):
    """Lift pure black entries to (1, 1, 1) except at the indices in `keep`."""
    return [c if (i in keep or c != (0, 0, 0)) else (1, 1, 1) for i, c in enumerate(palette)]


def distance_inside(mask):
    """Chamfer distance (in pixels, approximate) from each inside pixel to the outside."""
    h, w = mask.shape
    big = 1e6
    d = np.where(mask, big, 0.0)
    a, b = 1.0, 1.4142
    for y in range(h):
        for x in range(w):
            if d[y, x] == 0:
                continue
            best = d[y, x]
            for dy, dx, c in ((-1, -1, b), (-1, 0, a), (-1, 1, b), (0, -1, a)):
                yy, xx = y + dy, x + dx
                v = d[yy, xx] + c if 0 <= yy < h and 0 <= xx < w else c
                best = min(best, v)
            d[y, x] = best
    for y in range(h - 1, -1, -1):
        for x in range(w - 1, -1, -1):
            if d[y, x] == 0:
                continue
            best = d[y, x]
            for dy, dx, c in ((1, 1, b), (1, 0, a), (1, -1, b), (0, 1, a)):
                yy, xx = y + dy, x + dx
                v = d[yy, xx] + c if 0 <= yy < h and 0 <= xx < w else c
                best = min(best, v)
            d[y, x] = best
    return d


def bevel_light(mask, width, light=(-1.0, -1.2, 1.0)):
    """Lighting factor 0..1 of a bevelled relief over `mask` (bevel `width` pixels)."""
    height = np.minimum(distance_inside(mask), width) / float(width)
    gy, gx = np.gradient(height * width * 0.9)
    normal = np.stack([-gx, -gy, np.ones_like(gx)], axis=-1)
    normal /= np.linalg.norm(normal, axis=-1, keepdims=True)
    lv = np.array(light, dtype=float)
    lv /= np.linalg.norm(lv)
    lit = (normal @ lv).clip(0, 1)
    return np.where(mask, lit, 0.0)


def dilate(mask, steps=1, diagonal=True):
    out = mask.copy()
    for _ in range(steps):
        grown = out.copy()
        grown[1:, :] |= out[:-1, :]
        grown[:-1, :] |= out[1:, :]
        grown[:, 1:] |= out[:, :-1]
        grown[:, :-1] |= out[:, 1:]
        if diagonal:
            grown[1:, 1:] |= out[:-1, :-1]
            grown[:-1, :-1] |= out[1:, 1:]
            grown[1:, :-1] |= out[:-1, 1:]
            grown[:-1, 1:] |= out[1:, :-1]
        out = grown
    return out


def text_mask(text, font_path, size, canvas, centre, stretch=1.0, spacing=0):
    """Boolean mask of `text` drawn at `size`, centred at `centre` on a `canvas` (w, h).

    Letters are drawn at 4x and reduced, then cut at half coverage, which keeps
    the outlines smooth at low resolutions. `stretch` scales horizontally.
    """
    scale = 4
    font = ImageFont.truetype(font_path, size * scale)
    widths = [font.getlength(ch) for ch in text]
    total = sum(widths) + spacing * scale * (len(text) - 1)
    w, h = canvas
    img = Image.new("L", (int(total) + 8 * scale, size * scale * 2), 0)
    draw = ImageDraw.Draw(img)
    x = 4 * scale
    for ch, cw in zip(text, widths):
        draw.text((x, size * scale // 2), ch, font=font, fill=255)
        x += cw + spacing * scale
    box = img.getbbox()
    img = img.crop(box)
    tw = max(1, int(round(img.width / scale * stretch)))
    th = max(1, int(round(img.height / scale)))
    small = img.resize((tw, th), Image.LANCZOS)
    out = np.zeros((h, w), dtype=bool)
    arr = np.asarray(small) >= 128
    x0 = int(round(centre[0] - tw / 2))
    y0 = int(round(centre[1] - th / 2))
    ys, xs = slice(max(0, y0), min(h, y0 + th)), slice(max(0, x0), min(w, x0 + tw))
    out[ys, xs] = arr[ys.start - y0:ys.stop - y0, xs.start - x0:xs.stop - x0]
    return out
