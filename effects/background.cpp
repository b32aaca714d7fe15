// Background: the first thing drawn in a frame. The background image
// stretched or tiled over the screen, and in most modes an overlay on top:
// raster bars swinging on sines, a field of coloured points (plasma), or a
// band of screen rows copied lower down.
#include <array>
#include <cmath>

#include "effects/effects.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace fx {

namespace {

BackgroundState gBack{};   // see BackgroundState; written by DrawBackground

// The whole image over the screen.
void Image(uint32_t texture) { gfx::DrawSprite(texture, 0, 0, 800, 600, 0, 1, 1, 1, 1); }

// A full-width untextured bar.
void Bar(float y, float h, float red, float green, float blue, float alpha) {
    gfx::DrawSprite(0, 0, y, 800, h, 0, red, green, blue, alpha);
}

void Tile(uint32_t texture, int32_t x, int32_t y) { gfx::DrawSprite(texture, float(x), float(y), 100, 100, 0, 1, 1, 1, 1); }

// Variant A (modes 10): 4-pixel opaque red-blue interference points over
// the band y = 100 ... 500. Variant B (mode 11): 10-pixel translucent
// points, each displaced by up to 40 pixels across and 20 down and wrapped
// back into the band. The angles x and y are the pixel coordinates as
// degrees; colour components outside 0 ... 1 are clamped by OpenGL.
void Plasma(bool variantB) {
    using gfx::CosDeg;
    using gfx::SinDeg;
    float& phaseS = gBack.phaseS;
    float& phaseS2 = gBack.phaseS2;
    float& phaseS3 = gBack.phaseS3;
    if (variantB) {
        phaseS2 = phaseS2 + 4;
        phaseS = phaseS + std::fabs(SinDeg(phaseS2) / 3);
    } else {
        phaseS2 = phaseS2 + SinDeg(phaseS) + 4;
        phaseS = phaseS + std::fabs(SinDeg(phaseS2) / 2);
    }
    phaseS3 = phaseS3 + std::fabs(SinDeg(phaseS2) / 4);
    gfx::WrapDegrees(phaseS);
    gfx::WrapDegrees(phaseS3);
    gfx::WrapDegrees(phaseS2);

    gfx::BlendAddAlpha();
    glPointSize(variantB ? 10.0f : 4.0f);   // left as set
    glBegin(GL_POINTS);
        for (int32_t x = 0; x <= 800; x += 4) {
            phaseS += 0.01f;
            const float fx = float(x);
            for (int32_t y = 0; y <= 400; y += 4) {
                const float fy = float(y);
                if (!variantB) {
                    glColor4f(1 - std::fabs(CosDeg(phaseS3 + fx + phaseS2) + SinDeg(fy + phaseS)), 0,
                              1 - std::fabs(CosDeg(phaseS3 + fy + phaseS2) + SinDeg(fx + phaseS3)), 1);
                    glVertex2i(x, y + 100);
                } else {
                    glColor4f(std::fabs(CosDeg(phaseS3 + fx + phaseS2) + SinDeg(fy + phaseS)), 0.3f,
                              1 - std::fabs(CosDeg(phaseS3 + fy + phaseS2) + SinDeg(fx + phaseS3)), 0.4f);
                    // Displacements truncate toward zero.
                    int32_t px = x + int32_t(40.0 * double(SinDeg(fy + phaseS)));
                    if (px > 800) px -= 800;
                    if (px < 0) px += 800;
                    int32_t py = y + int32_t(20.0 * double(CosDeg(fy + phaseS3)));
                    if (py > 400) py -= 400;
                    if (py < 0) py += 400;
                    glVertex2i(px, py + 100);
                }
            }
        }
    glEnd();
    gfx::BlendOff();
}

// Screen rows 200 ... 299 again as rows 500 ... 599, in ten 10-row copies.
// The raster position is in 2D coordinates (y down), the copy's source in
// window coordinates (y up): raster y = Y lands on window row 600 - Y, and
// window row r is screen row 599 - r.
void CopyRows() {
    for (int32_t i = 1; i <= 10; ++i) {
        gfx::CopyPixels(0, 500 + 10 * i, 0, 400 - 10 * i, 800, 10, false);
    }
}

}  // namespace

BackgroundState& Background() { return gBack; }
void ResetBackground() { gBack = {}; }

void DrawBackground(const cfg::BackBlock& block, uint32_t texture) {
    float& phaseS = gBack.phaseS;
    float* b = gBack.barPhase.data();
    switch (block.mode) {
    case 1:
        Image(texture);
        break;
    case 2:   // 63 tiles; the last row and column lie partly off screen
        for (int32_t r = 0; r <= 6; ++r)
            for (int32_t c = 0; c <= 8; ++c) Tile(texture, 100 * c, 100 * r);
        break;
    case 3:   // top and bottom border
        for (int32_t c = 0; c <= 8; ++c) {
            Tile(texture, 100 * c, 0);
            Tile(texture, 100 * c, 500);
        }
        break;
    case 4:   // left and right border
        for (int32_t r = 0; r <= 6; ++r) {
            Tile(texture, 0, 100 * r);
            Tile(texture, 700, 100 * r);
        }
        break;
    case 5:   // bar i swings i times as fast as S; bar 0 (alpha 0) is cut by the alpha test
        Image(texture);
        phaseS += 1;
        gfx::WrapDegrees(phaseS);
        for (int32_t i = 0; i <= 8; ++i) {
            const float shade = float(i) / 10;
            Bar(300 + 40 * gfx::SinDeg(phaseS * float(i)), 20, shade, shade, shade, shade);
        }
        break;
    case 6:
        Image(texture);
        phaseS += 1;
        gfx::WrapDegrees(phaseS);
        gfx::BlendAddAlpha();
        for (int32_t i = 0; i <= 9; ++i) {
            b[i] += 1;
            gfx::WrapDegrees(b[i]);
            Bar(300 + 100 * gfx::SinDeg(b[i]), 30, float(i) / 10, 1, 1, 0.4f);
        }
        gfx::BlendOff();
        break;
    case 7:
        Image(texture);
        phaseS += 1;
        gfx::WrapDegrees(phaseS);
        for (int32_t i = 0; i <= 9; ++i) {
            b[i] += 1;
            gfx::WrapDegrees(b[i]);
            const float shade = float(i) / 10;
            Bar(300 + 200 * gfx::SinDeg(phaseS) + 40 * gfx::SinDeg(b[i]), 20, shade, shade, shade, shade);
        }
        break;
    case 8:   // the bar phases are wrapped but not advanced
        Image(texture);
        phaseS += 1;
        gfx::WrapDegrees(phaseS);
        for (int32_t i = 0; i <= 9; ++i) {
            gfx::WrapDegrees(b[i]);
            const float shade = float(i) / 10;
            Bar(300 + 200 * gfx::SinDeg(phaseS) + 40 * gfx::SinDeg(b[i]), 20, b[i] / 360, shade, b[i] / 360, shade);
        }
        break;
    case 9:   // bars slide down from y = 0 to 720 and restart at the top
        Image(texture);
        phaseS += 1;
        gfx::WrapDegrees(phaseS);
        gfx::BlendAddAlpha();
        for (int32_t i = 0; i <= 9; ++i) {
            b[i] += 1;
            gfx::WrapDegrees(b[i]);
            Bar(2 * b[i], 20, b[i] / 360, 1 - b[i] / 360, b[i] / 360, 0.4f);
        }
        gfx::BlendOff();
        break;
    case 10:
        Image(texture);
        Plasma(false);
        break;
    case 11:
        Image(texture);
        Plasma(true);
        break;
    case 12:
        Image(texture);
        CopyRows();
        break;
    default:
        break;
    }
}

}  // namespace fx
