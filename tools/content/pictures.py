"""The intro's pictures: the bob, the background, three logos and the plane texture.

Every picture is computed directly as palette indices over a palette made of
colour ramps, so no colour quantiser is involved and the output is stable.
Index 0 is pure black wherever black must stay transparent; visible darks use
(1, 1, 1) or lighter.
"""
import math

import numpy as np

from shade import (SANS_BOLD, SERIF_BOLD, bevel_light, dilate, distance_inside, never_black,
                   ramp, text_mask)

N = 128


def _grid(n=N):
    y, x = np.mgrid[0:n, 0:n].astype(float)
    return x, y


def sbob():
    """16 x 16 shaded ball, 4-bit: black key around a sphere lit from the top left."""
    palette = [(0, 0, 0)] + ramp([(10, 4, 24), (70, 20, 120), (170, 60, 200),
                                  (240, 140, 240), (255, 255, 255)], 15)
    pix = np.zeros((16, 16), dtype=int)
    centre, radius = 7.5, 7.3
    light = np.array([-0.5, -0.6, 0.63])
    light /= np.linalg.norm(light)
    sub = (np.arange(4) + 0.5) / 4.0 - 0.5
    for y in range(16):
        for x in range(16):
            # keep pixels that the disc covers at least half
            cover = sum(((x + sx - centre) ** 2 + (y + sy - centre) ** 2) <= radius * radius
                        for sx in sub for sy in sub)
            if cover < 8:
                continue
            dx, dy = (x - centre) / radius, (y - centre) / radius
            nz = math.sqrt(max(0.0, 1.0 - dx * dx - dy * dy))
            diffuse = max(0.0, dx * light[0] + dy * light[1] + nz * light[2])
            specular = max(0.0, 2 * diffuse * nz - light[2]) ** 12
            v = 0.08 + 0.72 * diffuse + 0.5 * specular
            pix[y, x] = 1 + min(14, int(v * 14.0 + 0.5))
    return pix, palette, 4, 0


def back():
    """Dark interference pattern in navy, violet and teal, stretched over the screen."""
    x, y = _grid()
    u, v = x / N * 2 * math.pi, y / N * 2 * math.pi
    cx, cy = x - 64, y - 64
    r = np.sqrt(cx * cx + cy * cy) / 64.0
    f = (np.sin(u * 2 + np.sin(v * 1.5) * 1.3) + np.sin(v * 2.5 + u * 0.7)
         + np.sin(r * 9.0) * 0.8 + np.sin((u - v) * 1.5) * 0.6)
    f = (f - f.min()) / (f.max() - f.min())
    # cyclic palette of 255 dark colours (index 0 stays black and is not used)
    stops = [(6, 8, 40), (40, 12, 80), (90, 30, 120), (40, 60, 130), (10, 90, 120),
             (8, 40, 80), (6, 8, 40)]
    palette = [(0, 0, 0)] + ramp(stops, 255)
    vignette = 1.0 - 0.35 * np.clip(r - 0.2, 0, 1)
    idx = 1 + np.clip((f * 2.0 % 1.0) * 254 * vignette + (1 - vignette) * 10, 0, 254).astype(int)
    return idx, palette, 8, 0


def _metal_palette(count, stops):
    return ramp(stops, count)


def logo1():
    """Round badge: chrome ring, deep blue disc with stars and gold bevelled "ZQ"."""
    x, y = _grid()
    cx, cy = x - 63.5, y - 63.5
    r = np.sqrt(cx * cx + cy * cy)
    ang = np.arctan2(cy, cx)
    chrome = ramp([(20, 24, 40), (90, 100, 130), (200, 210, 235), (255, 255, 255)], 64)
    disc = ramp([(2, 4, 30), (10, 30, 90), (40, 80, 170)], 64)
    gold = ramp([(40, 18, 2), (140, 80, 10), (230, 170, 40), (255, 245, 190)], 64)
    glow = ramp([(30, 20, 60), (120, 90, 200), (255, 255, 255)], 63)
    palette = never_black([(0, 0, 0)] + chrome + disc + gold + glow, keep=(0,))
    C, D, G, S = 1, 65, 129, 193
    idx = np.zeros((N, N), dtype=int)
    ring = (r <= 63.5) & (r >= 52)
    # ring lit from the top left: brightness from the angle and the bevel profile
    t = (r - 52) / 11.5
    profile = np.sin(t * math.pi)
    lightang = np.cos(ang - (-2.3))
    cval = np.clip(0.45 + 0.35 * lightang * (1 - 2 * (t > 0.5)) + 0.2 * profile, 0, 1)
    idx[ring] = C + (cval[ring] * 63).astype(int)
    inner = r < 52
    dval = np.clip(0.9 - r / 60.0 + 0.15 * np.sin(ang * 6), 0, 1)
    idx[inner] = D + (dval[inner] * 63).astype(int)
    # a few fixed sparkles on the disc
    rng = np.random.RandomState(1234)
    for _ in range(22):
        sx, sy = rng.randint(20, 108, size=2)
        if (sx - 63.5) ** 2 + (sy - 63.5) ** 2 < 46 ** 2:
            b = rng.randint(20, 63)
            idx[sy, sx] = S + b
            if b > 45:
                for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    idx[sy + oy, sx + ox] = S + b // 3
    letters = text_mask("ZQ", SANS_BOLD, 58, (N, N), (64, 66), stretch=0.95, spacing=-2)
    shadow = dilate(np.roll(np.roll(letters, 3, 0), 3, 1), 1) & inner & ~letters
    idx[shadow] = D + 2
    outline = dilate(letters, 1) & ~letters
    idx[outline] = G + 2
    lit = bevel_light(letters, 4)
    vert = (y - 40) / 52.0
    gval = np.clip(0.25 + 0.75 * lit - 0.15 * vert, 0, 1)
    idx[letters] = G + (gval[letters] * 63).astype(int)
    return idx, palette, 8, 0


def logo2():
    """Bevelled violet plate with cyan "<ZQ>" lettering; 17 colours (black + two ramps)."""
    x, y = _grid()
    plate_pal = ramp([(20, 4, 40), (90, 30, 140), (200, 120, 255), (255, 230, 255)], 8)
    text_pal = ramp([(2, 30, 50), (0, 120, 170), (80, 230, 255), (240, 255, 255)], 8)
    palette = [(0, 0, 0)] + plate_pal + text_pal
    idx = np.zeros((N, N), dtype=int)
    # a diamond plate with a rounded outline
    d = np.abs(x - 63.5) + np.abs(y - 63.5)
    plate = d <= 66
    plate &= np.maximum(np.abs(x - 63.5), np.abs(y - 63.5)) <= 60
    lit = bevel_light(plate, 7)
    pv = np.clip(0.1 + 0.9 * lit, 0, 0.999)
    idx[plate] = 1 + (pv[plate] * 8).astype(int)
    letters = text_mask("<ZQ>", SANS_BOLD, 34, (N, N), (64, 64), stretch=0.92, spacing=0)
    edge = dilate(letters, 1) & ~letters
    idx[edge & plate] = 1
    tl = bevel_light(letters, 3)
    tv = np.clip(0.2 + 0.8 * tl - (y - 52) / 120.0, 0, 0.999)
    idx[letters] = 9 + (tv[letters] * 8).astype(int)
    # two zero bytes after the rows give the customary 16508-byte file
    return idx, palette, 8, 2


def logo3():
    """Flaming "ZQ" with a chrome "INTRO" bar below it, on the black key."""
    x, y = _grid()
    fire = ramp([(60, 0, 0), (180, 20, 0), (255, 120, 0), (255, 220, 60), (255, 255, 220)], 96)
    steel = ramp([(20, 24, 34), (110, 120, 140), (230, 235, 250), (255, 255, 255)], 64)
    edge = ramp([(1, 1, 1), (30, 10, 6)], 8)
    palette = [(0, 0, 0)] + fire + steel + edge + ramp([(2, 2, 8), (20, 20, 40)], 256 - 1 - 96 - 64 - 8)
    F, S, E = 1, 97, 161
    idx = np.zeros((N, N), dtype=int)
    big = text_mask("ZQ", SERIF_BOLD, 64, (N, N), (64, 46), stretch=1.0, spacing=-2)
    bar = (y >= 92) & (y <= 118) & (x >= 6) & (x <= 121)
    word = text_mask("INTRO", SANS_BOLD, 20, (N, N), (64, 105), stretch=1.15, spacing=3)
    # flame tongues licking up from the letters
    rng = np.random.RandomState(77)
    phase = rng.uniform(0, 2 * math.pi, 5)
    flame = np.zeros((N, N), dtype=bool)
    cols = big.any(axis=0)
    top = np.where(big.any(axis=1))[0][0]
    for cx in range(N):
        if not cols[cx]:
            continue
        ys = np.where(big[:, cx])[0]
        h = 6 + 5 * math.sin(cx * 0.45 + phase[0]) + 3 * math.sin(cx * 0.9 + phase[1])
        flame[int(max(0, ys[0] - h)):ys[0], cx] = True
    flame &= y >= top - 12
    outline = dilate(big | flame, 1) & ~(big | flame)
    idx[outline] = E
    fv = np.clip(1.0 - (y - (top - 12)) / 80.0, 0, 1)
    lit = bevel_light(big, 3)
    val = np.clip(0.2 + 0.55 * fv + 0.45 * lit, 0, 0.999)
    idx[big] = F + (val[big] * 96).astype(int)
    fl = np.clip(0.55 + 0.45 * (1 - (y - (top - 12)) / 14.0), 0, 0.999)
    idx[flame & ~big] = F + (np.clip(1 - fl, 0.05, 0.7)[flame & ~big] * 96).astype(int)
    bl = bevel_light(bar, 3)
    bv = np.clip(0.15 + 0.7 * bl + 0.2 * np.sin((y - 92) / 26.0 * math.pi), 0, 0.999)
    idx[bar] = S + (bv[bar] * 64).astype(int)
    wedge = dilate(word, 1) & ~word & bar
    idx[wedge] = E + 1
    idx[word] = F + 60 + ((y[word] - 96) * 1.2).clip(0, 35).astype(int)
    return idx, palette, 8, 0


def texture():
    """Tileable 4-bit steel checker: bevelled plates, rivets and brushed grain."""
    palette = ramp([(14, 16, 24), (50, 56, 72), (110, 120, 140), (190, 200, 215),
                    (250, 252, 255)], 16)
    x, y = _grid()
    tile = 32
    lx, ly = x % tile, y % tile
    checker = ((x // tile + y // tile) % 2).astype(bool)
    base = np.where(checker, 0.42, 0.58)
    # bevel: light on the top and left edges of each plate, shadow bottom and right
    b = 3
    val = base.copy()
    val = np.where(ly < b, base + 0.3, val)
    val = np.where(lx < b, base + 0.22, val)
    val = np.where(ly >= tile - b, base - 0.3, val)
    val = np.where(lx >= tile - b, base - 0.22, val)
    # brushed grain, horizontal on one colour and vertical on the other, tileable
    rng = np.random.RandomState(4242)
    grain_row = rng.uniform(-1, 1, N)
    grain_col = rng.uniform(-1, 1, N)
    inside = (lx >= b) & (lx < tile - b) & (ly >= b) & (ly < tile - b)
    grain = np.where(checker, grain_col[x.astype(int)], grain_row[y.astype(int)])
    val = np.where(inside, val + 0.06 * grain, val)
    # rivets in the centre of the darker plates
    d = np.sqrt((lx - 15.5) ** 2 + (ly - 15.5) ** 2)
    rivet = checker & (d <= 3.2)
    val = np.where(rivet, 0.85 - (lx + ly - 31) * 0.05, val)
    val = np.where(checker & (d > 3.2) & (d <= 4.3), 0.12, val)
    idx = np.clip((val * 15.0 + 0.5).astype(int), 0, 15)
    # six zero bytes after the rows give the customary 8316-byte file
    return idx, palette, 4, 6


PICTURES = [
    ("sbob.bmp", sbob),
    ("back.bmp", back),
    ("logo1.bmp", logo1),
    ("logo2.bmp", logo2),
    ("logo3.bmp", logo3),
    ("texture.bmp", texture),
]
