// Copper bars: thick horizontal lines across the screen made of short
// segments whose colour runs along the bar and moves over time, optionally
// framed by two thin border lines. Drawn last in a frame, under whatever
// blending is current.
#include <cmath>

#include "effects/effects.h"
#include "render/gl.h"
#include "render/numbers.h"
#include "render/primitives.h"

namespace fx {

using gfx::RoundEven;
using gfx::DrawColouredLine;

namespace {

CopperState gCopper{};   // see CopperState; written by DrawCopper

using gfx::SaturatingAdd;
using gfx::SaturatingSub;

void BorderLine(int32_t y, float red, float green, float blue) { DrawColouredLine(0, y, 800, y, red, green, blue, 1, 1); }

}  // namespace

CopperState& Copper() { return gCopper; }
void ResetCopper() { gCopper = {}; }

void DrawCopper(const cfg::CopperBlock& block) {
    const int32_t mode = block.mode;
    const float thickness = block.thickness;
    const float speedR = block.speedR, speedG = block.speedG, speedB = block.speedB;
    const float borderR = block.borderR, borderG = block.borderG, borderB = block.borderB;
    float& phaseR = gCopper.phaseR;
    float& phaseG = gCopper.phaseG;
    float& phaseB = gCopper.phaseB;

    using gfx::SinDeg;
    const int32_t half = RoundEven(thickness / 2);   // border distance from a bar's centre
    if (mode == 1) {
        // Top and bottom bar, red-green: 21 segments of 40 pixels (the last at
        // 800 ... 840). Negative components are clamped by OpenGL.
        const int32_t yTop = RoundEven(thickness + 1);
        const int32_t yBottom = RoundEven(600 - thickness);
        phaseR += speedR;
        for (int32_t i = 0; i <= 20; ++i) {
            const int32_t x = 40 * i;
            const float wave = SinDeg(phaseR + float(i));
            const float base = SinDeg(phaseR);
            DrawColouredLine(x, yTop, x + 40, yTop, wave, base, 0, 1, thickness);
            DrawColouredLine(x, yBottom, x + 40, yBottom, 1 - wave, 1 - base, 0, 1, thickness);
        }
        if (block.borders != 0) {
            BorderLine(SaturatingSub(yTop, half), borderR, borderG, borderB);
            BorderLine(SaturatingAdd(yTop, half), borderR, borderG, borderB);
            BorderLine(SaturatingSub(yBottom, half), borderR, borderG, borderB);
            BorderLine(SaturatingAdd(yBottom, half), borderR, borderG, borderB);
        }
    } else if (mode >= 2 && mode <= 6) {
        // Rainbow bars: 41 segments of 20 pixels (the last at 800 ... 820), a
        // channel only where its speed is positive, and only the positive
        // half of its sine.
        int32_t bars[4];
        int32_t count;
        if (mode == 2) {
            bars[0] = RoundEven(thickness + 2);
            bars[1] = RoundEven(599 - thickness);
            count = 2;
        } else {
            bars[0] = block.y1;
            bars[1] = block.y2;
            bars[2] = block.y3;
            bars[3] = block.y4;
            count = mode - 2;
        }
        phaseR += speedR;
        phaseG += speedG;
        phaseB += speedB;
        float red = 0, green = 0, blue = 0;
        for (int32_t i = 0; i <= 40; ++i) {
            const int32_t x = 20 * i;
            if (speedR > 0) red = SinDeg(phaseR + float(i));
            if (speedG > 0) green = SinDeg(phaseG + float(i));
            if (speedB > 0) blue = SinDeg(phaseB + float(i));
            if (red < 0) red = 0;
            if (green < 0) green = 0;
            if (blue < 0) blue = 0;
            for (int32_t k = 0; k < count; ++k) DrawColouredLine(x, bars[k], x + 20, bars[k], red, green, blue, 1, thickness);
        }
        if (block.borders != 0)
            for (int32_t k = 0; k < count; ++k) {
                BorderLine(SaturatingSub(bars[k], half), borderR, borderG, borderB);
                BorderLine(SaturatingAdd(bars[k], half), borderR, borderG, borderB);
            }
    }
    gfx::WrapDegrees(phaseR);
    gfx::WrapDegrees(phaseG);
    gfx::WrapDegrees(phaseB);
}

}  // namespace fx
