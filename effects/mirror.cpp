// Mirror: reflects part of the frame drawn so far, like a water surface, by
// copying screen rows (or 3-row strips) from above a mirror line to below it
// in reverse order, then darkening and tinting the reflected band.
//
// Two coordinate systems meet here. The raster position is in 2D
// coordinates (y down, 0 ... 600); the source of a pixel copy is in window
// coordinates (y up). A raster position at y = Y lands on window row
// 600 - Y, and window row r is screen row 599 - r, so copying window row
// 100 + i to raster y = 500 + i moves screen row 499 - i to row 499 + i.
// The copies pass through whatever fragment operations are on.
#include <cmath>

#include "effects/effects.h"
#include "render/primitives.h"

namespace fx {

using gfx::FillRect;

namespace {

MirrorState gMirror{};   // see MirrorState; written by DrawMirror

// Raster position (x, y) in 2D coordinates, then a copy of the window
// rectangle (sx, sy, w, h) to it.
void Copy(double x, double y, int32_t sx, int32_t sy, int32_t w, int32_t h) { gfx::CopyPixels(x, y, sx, sy, w, h, false); }

// Rows 499 - i onto 499 + i for i = 1 ... 100: window rows 101 ... 200 onto
// window rows 99 ... 0, which is the same as the hundred one-row copies
// (raster y 500 + i, source window row 100 + i), as no source row is
// written. One copy flipped by a pixel zoom of -1 does it: source row j
// lands on window row 100 - j - 1 below the raster position's row 100.
void MirrorBottom() { gfx::CopyPixels(0, 500, 0, 101, 800, 100, true); }

// Rows 99 + i onto 99 - i for i = 1 ... 99: the one-row copies (raster y
// 100 - i, source window row 500 - i) put window rows 499 ... 401 on window
// rows 501 ... 599; the copy for i = 100 lands on window row 600, outside
// the window. Done as one flipped copy from the raster position's row 600
// (2D y = 0, the top edge).
void MirrorTop() { gfx::CopyPixels(0, 0, 0, 401, 800, 99, true); }

// An opaque dark blue under (1 - source) * source + destination^2: each
// channel of the band becomes about its square, blue gains 0.1 * 0.9 = 0.09.
void TintBottom() {
    gfx::BlendInvSrcColorDstColor();
    FillRect(0, 500, 800, 100, 0, 0, 0.1f, 1);
    gfx::BlendOff();
}

void TintBoth() {
    gfx::BlendInvSrcColorDstColor();
    FillRect(0, 500, 800, 100, 0, 0, 0.1f, 1);
    FillRect(0, 0, 800, 100, 0, 0, 0.1f, 1);
    gfx::BlendOff();
}

}  // namespace

MirrorState& Mirror() { return gMirror; }
void ResetMirror() { gMirror = {}; }

void DrawMirror(const cfg::MirrorBlock& block) {
    using gfx::CosDeg;
    using gfx::SinDeg;
    float& rippleM1 = gMirror.rippleM1;
    float& rippleM2 = gMirror.rippleM2;
    switch (block.mode) {
    case 1:   // rows 498 ... 399 onto 500 ... 599: a plain mirror about row 499
        MirrorBottom();
        TintBottom();
        break;
    case 2:   // mode 1 with each row shifted 1 to 3 pixels on a travelling cosine
        gfx::WrapDegrees(rippleM1);
        rippleM1 += 4;
        for (int32_t i = 1; i <= 100; ++i)
            Copy(double(CosDeg(float(10 * i) + rippleM1) + 2), 500 + i, 2, 100 + i, 796, 1);
        TintBottom();
        break;
    case 3:   // every fourth row of 495 ... 99, reversed: squashed four times
        for (int32_t i = 1; i <= 100; ++i) Copy(0, 500 + i, 0, 100 + 4 * i, 800, 1);
        TintBottom();
        break;
    case 4:   // squashed four times in 3-row strips lowered 0 to 2 pixels on a wave
        gfx::WrapDegrees(rippleM2);
        for (int32_t i = 0; i <= 100; ++i) {
            rippleM2 += 0.05f;
            Copy(0, double(float(500 + i) + std::fabs(2 * SinDeg(rippleM2 * float(i)))), 0, 100 + 4 * i, 800, 3);
        }
        TintBottom();
        break;
    case 5:   // mode 1, plus rows 100 ... 199 mirrored about row 99 onto 98 ... 0
        MirrorBottom();
        MirrorTop();
        TintBoth();
        break;
    case 6:   // squashed twice at the bottom with the wave of mode 4, and at the top without
        gfx::WrapDegrees(rippleM2);
        for (int32_t i = 1; i <= 100; ++i) {
            rippleM2 += 0.05f;
            Copy(0, double(float(500 + i) + std::fabs(2 * SinDeg(rippleM2 * float(i)))), 0, 100 + 2 * i, 800, 3);
        }
        for (int32_t i = 1; i <= 100; ++i) Copy(0, 102 - i, 0, 500 - 2 * i, 800, 3);
        TintBoth();
        break;
    default:
        break;
    }
}

}  // namespace fx
