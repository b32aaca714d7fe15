"""The two 320 x 192 font sheets: 10 x 6 cells of 32 x 32, codes 32 ... 91.

Glyph shapes are drawn with a DejaVu face from Debian (used only as a drawing
tool) and then coloured here: font 1 with a chrome face (sky above a dark
horizon line, warm ground below), font 2 with a gold bevel and a dark outline.
"""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from shade import SANS_BOLD, SERIF_BOLD, bevel_light, dilate, ramp

CELL = 32
COLUMNS, ROWS = 10, 6
FIRST, COUNT = 32, 60
SCALE = 4


def glyph_masks(font_path, size, max_width, baseline, stretch=1.0):
    """Boolean 32 x 32 masks for codes 32 ... 91, on a shared baseline."""
    font = ImageFont.truetype(font_path, size * SCALE)
    ascent, _ = font.getmetrics()
    masks = []
    for code in range(FIRST, FIRST + COUNT):
        ch = chr(code)
        mask = np.zeros((CELL, CELL), dtype=bool)
        if ch != " ":
            big = Image.new("L", (size * SCALE * 2, size * SCALE * 2), 0)
            ImageDraw.Draw(big).text((size * SCALE // 2, 0), ch, font=font, fill=255)
            box = big.getbbox()
            if box:
                crop = big.crop(box)
                w = crop.width / SCALE * stretch
                if w > max_width:
                    w = max_width
                w = max(1, int(round(w)))
                h = max(1, int(round(crop.height / SCALE)))
                small = np.asarray(crop.resize((w, h), Image.LANCZOS)) >= 110
                top = int(round(box[1] / SCALE - ascent / SCALE + baseline))
                left = (CELL - w) // 2
                top = max(0, min(CELL - h, top))
                mask[top:top + h, left:left + w] = small
        masks.append(mask)
    return masks


def chrome_font():
    """Chrome: blue-white sky fading to a dark horizon, copper ground, near-black rim."""
    sky = ramp([(40, 60, 140), (150, 190, 255), (255, 255, 255)], 7)
    ground = ramp([(60, 20, 10), (200, 110, 40), (255, 220, 150)], 7)
    palette = [(0, 0, 0), (1, 1, 1)] + sky[::-1] + ground
    masks = glyph_masks(SANS_BOLD, 30, 30, 27, stretch=0.92)
    cells = []
    for mask in masks:
        cell = np.zeros((CELL, CELL), dtype=int)
        if mask.any():
            rows = np.where(mask.any(axis=1))[0]
            top, bottom = rows[0], rows[-1]
            span = max(1, bottom - top)
            yy = np.arange(CELL)[:, None].repeat(CELL, axis=1)
            t = (yy - top) / span
            horizon = 0.52
            up = np.clip(t / horizon, 0, 1)
            down = np.clip((t - horizon) / (1 - horizon), 0, 1)
            sky_i = 2 + np.clip((up * 6.99).astype(int), 0, 6)       # white top -> deep blue
            ground_i = 9 + np.clip((down * 6.99).astype(int), 0, 6)  # dark -> light copper
            face = np.where(t < horizon, sky_i, ground_i)
            lit = bevel_light(mask, 2)
            face = np.where((lit > 0.85) & (t >= horizon), np.minimum(face + 2, 15), face)
            cell[dilate(mask, 1)] = 1
            cell[mask] = face[mask]
        cells.append(cell)
    return cells, palette


def gold_font():
    """Gold bevel with a double rim: dark brown outline, then a violet glow edge."""
    gold = ramp([(50, 20, 2), (150, 85, 10), (235, 175, 45), (255, 250, 200)], 12)
    palette = [(0, 0, 0), (1, 1, 1), (90, 40, 140), (180, 120, 230)] + gold
    masks = glyph_masks(SERIF_BOLD, 28, 27, 26, stretch=0.95)
    cells = []
    for mask in masks:
        cell = np.zeros((CELL, CELL), dtype=int)
        if mask.any():
            lit = bevel_light(mask, 3)
            val = np.clip(0.05 + 0.95 * lit, 0, 0.999)
            face = 4 + (val * 12).astype(int)
            ring1 = dilate(mask, 1) & ~mask
            ring2 = dilate(mask, 2) & ~dilate(mask, 1)
            cell[ring2] = 2
            cell[ring1] = 1
            # the glow is brighter on the upper left of the outline
            yy, xx = np.mgrid[0:CELL, 0:CELL]
            shifted = np.zeros_like(mask)
            shifted[1:, 1:] = mask[:-1, :-1]
            cell[ring2 & ~dilate(shifted, 1)] = 3
            cell[mask] = face[mask]
        cells.append(cell)
    return cells, palette


def sheet(cells):
    pix = np.zeros((CELL * ROWS, CELL * COLUMNS), dtype=int)
    for i, cell in enumerate(cells):
        r, c = divmod(i, COLUMNS)
        pix[r * CELL:(r + 1) * CELL, c * CELL:(c + 1) * CELL] = cell
    return pix


def font1():
    cells, palette = chrome_font()
    return sheet(cells), palette, 4, 0


def font2():
    cells, palette = gold_font()
    return sheet(cells), palette, 4, 0


FONTS = [("font1.bmp", font1), ("font2.bmp", font2)]
