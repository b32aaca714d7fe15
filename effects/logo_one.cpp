// Logo 1: the logo picture in the first 2D pass, as a sprite of one of nine
// shapes (modes 1-9: shape mode - 1), as a drifting three-layer field of
// 100 x 100 tiles that each show the logo (10-15), with a half-transparent
// upside-down copy below it (16), or bouncing on a sine, squashing and
// changing colour (17-19). Any other mode draws nothing. The blend preset
// comes first and shows only in the tile modes (the sprite modes set their
// own blending); blending is always off at the end.
//
// Shapes 2 and 3 (modes 3 and 4) have no area, so those modes show nothing.
#include <cmath>

#include "effects/effects.h"
#include "platform/platform.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace fx {

namespace {

LogoOneState gLogo;   // see LogoOneState; the tile field made by ResetLogoOne, all of it moved by DrawLogoOne

constexpr float kDriftPeriod = 200.0f;   // mode 14: frames at one drift, then a new one on the next

// Moves every tile by (dx, dy) scaled by its layer's speed factors and draws
// it, in list order (back layer first). A tile beyond the field is wrapped
// before it moves, so it may be drawn once past the edge.
void DriftTiles(float dx, float dy, uint32_t texture) {
    plat::RecordList<TileRecord>& tiles = gLogo.tiles;
    tiles.Reset();
    while (tiles.Next()) {
        TileRecord& tile = *tiles.Current();
        // Vertical period 700 (-100 ... 600), horizontal period 900 (-100 ... 800).
        if (tile.y < -100.0f) tile.y = (tile.y + 100.0f) + 600.0f;
        if (tile.y > 600.0f) tile.y = (tile.y - 600.0f) - 100.0f;
        if (tile.x < -100.0f) tile.x = (tile.x + 100.0f) + 800.0f;
        if (tile.x > 800.0f) tile.x = (tile.x - 800.0f) - 100.0f;
        tile.x = tile.x + dx * tile.sx;
        tile.y = tile.y + dy * tile.sy;
        const float shade = tile.sx / 3.0f + 0.5f;   // back 0.667, middle 0.833, front 1
        gfx::DrawSprite(texture, tile.x, tile.y, tile.size, tile.size, 0, shade, shade, shade, 1);
    }
}

// Modes 17-19: P counts 1 ... 360, then 0, 1, ...
void StepBounce() {
    gLogo.angleP += 1.0f;
    gfx::WrapDegrees(gLogo.angleP);
}

// Three parallax layers (k = 1 back ... 3 front) on a 9 x 7 grid of 100-pixel
// places from (-100, -100); each place gets a tile of a layer with
// probability 3/11.
void FillTileField() {
    for (int k = 1; k <= 3; ++k)
        for (int j = 0; j <= 6; ++j)
            for (int i = 0; i <= 8; ++i) {
                if (plat::Random(10) <= 7) continue;
                TileRecord* tile = gLogo.tiles.Append();
                if (!tile) return;
                tile->x = float(100 * i - 100);
                tile->y = float(100 * j - 100);
                tile->sx = tile->sy = float(k) / 2.0f;
                tile->size = 100.0f;
                tile->flag = 1;
            }
}

}  // namespace

LogoOneState& LogoOne() { return gLogo; }

void ResetLogoOne() {
    gLogo.angleP = gLogo.angleQ = 0.0f;
    gLogo.driftU = gLogo.driftV = 0.0f;
    gLogo.tiles.Create();
    FillTileField();
}

// Leaves blending off and depth writes on, whatever the mode; after a drawing
// mode also colour white, alpha test and texturing off, texture 0 bound.
void DrawLogoOne(const cfg::LogoOneBlock& block, uint32_t texture) {
    const int32_t mode = block.mode;
    const float alpha = block.alpha;
    switch (block.blend) {
    case 1: gfx::BlendAddAlpha(); break;
    case 2: gfx::BlendInvSrcColorDstColor(); break;
    case 3: gfx::BlendAdd(); break;
    default: break;
    }

    // The logo rectangle, pixels.
    const float rx = float(block.x), ry = float(block.y), rw = float(block.w), rh = float(block.h);
    float& p = gLogo.angleP;
    float& q = gLogo.angleQ;
    switch (mode) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        gfx::AlphaPreset();
        gfx::DrawSprite(texture, rx, ry, rw, rh, mode - 1, 1, 1, 1, alpha);
        gfx::AlphaReset();
        break;
    case 10:
        DriftTiles(2, 0, texture);
        break;
    case 11:
        DriftTiles(-2, 0, texture);
        break;
    case 12:
        p += 1.0f;
        q += 1.5f;
        DriftTiles(gfx::SinDeg(p) + 2.0f * gfx::CosDeg(q), 3.0f * (gfx::SinDeg(p) + gfx::CosDeg(q)), texture);
        break;
    case 13:
        p -= 2.0f;
        q += 1.5f;
        DriftTiles(gfx::SinDeg(p), 2.0f * (gfx::SinDeg(p) + gfx::CosDeg(q)), texture);
        break;
    case 14:
        p += 1.0f;
        if (p > kDriftPeriod) {
            p = 0.0f;
            gLogo.driftU = plat::RandomBetween(-4, 4);
            gLogo.driftV = plat::RandomBetween(-4, 4);
        }
        DriftTiles(gLogo.driftU, gLogo.driftV, texture);
        break;
    case 15:
        // P advances on about 2 frames in 11, Q on about 3 in 11.
        if (plat::RandomBetween(0, 10) > 8.0f) {
            p += 1.0f;
            gfx::WrapDegrees(p);
        }
        if (plat::RandomBetween(0, 10) > 7.0f) {
            q += 1.0f;
            gfx::WrapDegrees(q);
        }
        DriftTiles(3.0f * gfx::SinDeg(p), 3.0f * gfx::SinDeg(q), texture);
        break;
    case 16:
        // The copy's top edge is at 2y + h with height -h: it covers rows 2y
        // to 2y + h upside down, touching the logo only when y = h.
        gfx::AlphaPreset();
        gfx::DrawSprite(texture, rx, ry, rw, rh, 16, 1, 1, 1, 1);
        gfx::DrawSprite(texture, rx, 2.0f * ry + rh, rw, -rh, 16, 1, 1, 1, 0.5f);
        gfx::AlphaReset();
        break;
    case 17:
    case 18:
    case 19: {
        StepBounce();
        const float sinP = gfx::SinDeg(p);
        const float top = ry + std::fabs(50.0f * sinP);
        const float height = mode == 17 ? rh : rh + 30.0f * gfx::CosDeg(p);
        const float red = mode == 19 ? 1.0f - std::fabs(sinP) : 1.0f;
        const float blue = mode == 19 ? std::fabs(sinP) : 1.0f;
        gfx::AlphaPreset();
        gfx::DrawSprite(texture, rx, top, rw, height, 1, red, 1, blue, 1);
        gfx::AlphaReset();
        break;
    }
    default:
        break;
    }

    gfx::BlendOff();
}

}  // namespace fx
