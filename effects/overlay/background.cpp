// Background: the first thing drawn in a frame. The background image
// stretched or tiled over the screen, and in most modes an overlay on top:
// raster bars swinging on sines, a field of coloured points (plasma), or a
// band of screen rows copied lower down.
#include <array>
#include <cmath>

#include "effects/overlay/overlay.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace fx {

namespace {

// Phases, degrees, 0 at start, advanced only by the modes that use them.
float gPhaseS = 0.0f;    // background phase (modes 5-11)
float gPhaseS2 = 0.0f;   // plasma phases (modes 10, 11)
float gPhaseS3 = 0.0f;
// The bar phases b[0 ... 9], degrees, 36 i at start (entry 10 is never used).
constexpr std::array<float, 11> kBarPhaseStart = {0, 36, 72, 108, 144, 180, 216, 252, 288, 324, 0};
std::array<float, 11> gBarPhase = kBarPhaseStart;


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
    if (variantB) {
        gPhaseS2 = gPhaseS2 + 4;
        gPhaseS = gPhaseS + std::fabs(SinDeg(gPhaseS2) / 3);
    } else {
        gPhaseS2 = gPhaseS2 + SinDeg(gPhaseS) + 4;
        gPhaseS = gPhaseS + std::fabs(SinDeg(gPhaseS2) / 2);
    }
    gPhaseS3 = gPhaseS3 + std::fabs(SinDeg(gPhaseS2) / 4);
    gfx::WrapDegrees(gPhaseS);
    gfx::WrapDegrees(gPhaseS3);
    gfx::WrapDegrees(gPhaseS2);

    gfx::BlendAddAlpha();
    glPointSize(variantB ? 10.0f : 4.0f);   // left as set
    glBegin(GL_POINTS);
        for (int32_t x = 0; x <= 800; x += 4) {
            gPhaseS += 0.01f;
            const float fx = float(x);
            for (int32_t y = 0; y <= 400; y += 4) {
                const float fy = float(y);
                if (!variantB) {
                    glColor4f(1 - std::fabs(CosDeg(gPhaseS3 + fx + gPhaseS2) + SinDeg(fy + gPhaseS)), 0,
                              1 - std::fabs(CosDeg(gPhaseS3 + fy + gPhaseS2) + SinDeg(fx + gPhaseS3)), 1);
                    glVertex2i(x, y + 100);
                } else {
                    glColor4f(std::fabs(CosDeg(gPhaseS3 + fx + gPhaseS2) + SinDeg(fy + gPhaseS)), 0.3f,
                              1 - std::fabs(CosDeg(gPhaseS3 + fy + gPhaseS2) + SinDeg(fx + gPhaseS3)), 0.4f);
                    // Displacements truncate toward zero.
                    int32_t px = x + int32_t(40.0 * double(SinDeg(fy + gPhaseS)));
                    if (px > 800) px -= 800;
                    if (px < 0) px += 800;
                    int32_t py = y + int32_t(20.0 * double(CosDeg(fy + gPhaseS3)));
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

void ResetBackground() {
    gPhaseS = gPhaseS2 = gPhaseS3 = 0.0f;
    gBarPhase = kBarPhaseStart;
}

// spare1 ... spare4 are passed by the driver and read by no mode.
void DrawBackground(int32_t, int32_t, int32_t, int32_t, int32_t mode, uint32_t texture) {
    float* b = gBarPhase.data();
    switch (mode) {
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
        gPhaseS += 1;
        gfx::WrapDegrees(gPhaseS);
        for (int32_t i = 0; i <= 8; ++i) {
            const float shade = float(i) / 10;
            Bar(300 + 40 * gfx::SinDeg(gPhaseS * float(i)), 20, shade, shade, shade, shade);
        }
        break;
    case 6:
        Image(texture);
        gPhaseS += 1;
        gfx::WrapDegrees(gPhaseS);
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
        gPhaseS += 1;
        gfx::WrapDegrees(gPhaseS);
        for (int32_t i = 0; i <= 9; ++i) {
            b[i] += 1;
            gfx::WrapDegrees(b[i]);
            const float shade = float(i) / 10;
            Bar(300 + 200 * gfx::SinDeg(gPhaseS) + 40 * gfx::SinDeg(b[i]), 20, shade, shade, shade, shade);
        }
        break;
    case 8:   // the bar phases are wrapped but not advanced
        Image(texture);
        gPhaseS += 1;
        gfx::WrapDegrees(gPhaseS);
        for (int32_t i = 0; i <= 9; ++i) {
            gfx::WrapDegrees(b[i]);
            const float shade = float(i) / 10;
            Bar(300 + 200 * gfx::SinDeg(gPhaseS) + 40 * gfx::SinDeg(b[i]), 20, b[i] / 360, shade, b[i] / 360, shade);
        }
        break;
    case 9:   // bars slide down from y = 0 to 720 and restart at the top
        Image(texture);
        gPhaseS += 1;
        gfx::WrapDegrees(gPhaseS);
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

void DrawBackground(const cfg::BackBlock& block, uint32_t texture) {
    DrawBackground(block.spare1, block.spare2, block.spare3, block.spare4, block.mode, texture);
}

}  // namespace fx
