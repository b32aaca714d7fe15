// Masks: a filled box, a framed box, or a curtain
// of horizontal 2-pixel lines whose ends wave, under an optional blend.
// Mask 1 is drawn in the first 2D pass, mask 2 in the second; both share one
// wave phase.
#include <cmath>

#include "effects/effects.h"
#include "render/gl.h"
#include "render/numbers.h"
#include "render/primitives.h"

namespace fx {

using gfx::RoundEven;
using gfx::FillRect;
using gfx::FrameRect;
using gfx::DrawLine;
using gfx::SetColour;
using gfx::SetLineWidth;

namespace {

MaskState gMask{};   // see MaskState; written by DrawMask for either mask

using gfx::SaturatingAdd;

// Rows of lines that can touch the screen: a 2-pixel line on row r covers
// r - 1 ... r + 1. Rows outside are skipped before the loop, so any y and h
// cost at most 302 lines.
constexpr int64_t kFirstVisibleRow = -2;
constexpr int64_t kLastVisibleRow = 601;

// The first row of y, y + 2, y + 4 ... that is not above the screen.
int64_t FirstRow(int32_t y) {
    if (y >= kFirstVisibleRow) return y;
    const int64_t skipped = (kFirstVisibleRow - int64_t(y) + 1) / 2;   // whole steps of 2
    return int64_t(y) + 2 * skipped;
}

int64_t LastRow(int32_t h) { return h < kLastVisibleRow ? int64_t(h) : kLastVisibleRow; }

}  // namespace

MaskState& Masks() { return gMask; }
void ResetMasks() { gMask = {}; }

void DrawMask(const cfg::MaskBlock& block) {
    using gfx::CosDeg;
    using gfx::SinDeg;
    const int32_t x = block.x, y = block.y, w = block.w, h = block.h;
    const float red = block.red, green = block.green, blue = block.blue, alpha = block.alpha;
    float& phaseK = gMask.phaseK;
    switch (block.blend) {   // any other value keeps the blending the mask finds
    case 1: gfx::BlendAddAlpha(); break;
    case 2: gfx::BlendInvSrcColorDstColor(); break;
    case 3: gfx::BlendAdd(); break;
    default: break;
    }

    switch (block.mode) {
    case 1:   // filled box
        FillRect(x, y, w, h, red, green, blue, alpha);
        break;
    case 2:   // box with a white frame of the mask's alpha
        SetLineWidth(2);
        FillRect(x, y, w, h, red, green, blue, alpha);
        FrameRect(x, y, w, h, 1, 1, 1, alpha);
        break;
    case 3:   // curtain from the left edge to a right end swinging 15 pixels around w
        SetColour(red, green, blue, alpha);
        SetLineWidth(2);
        phaseK += 2;
        for (int64_t row = FirstRow(y); row <= LastRow(h); row += 2) {
            const float r = float(row);
            DrawLine(0, int32_t(row), RoundEven(15 * SinDeg(phaseK + SinDeg(phaseK) + 2 * r) + float(w)), int32_t(row));
        }
        break;
    case 4:   // band between ends swinging around x and w, a quarter period apart
        SetColour(red, green, blue, alpha);
        SetLineWidth(2);
        phaseK += 4;
        for (int64_t row = FirstRow(y); row <= LastRow(h); row += 2) {
            const float r = float(row);
            DrawLine(RoundEven(15 * SinDeg(phaseK + SinDeg(phaseK) + r) + float(x)), int32_t(row),
                     RoundEven(15 * CosDeg(phaseK + SinDeg(phaseK) + r) + float(w)), int32_t(row));
        }
        break;
    default:
        break;
    }
    gfx::BlendOff();   // for every mode, also unknown ones
}

}  // namespace fx
