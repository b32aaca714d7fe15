// Logo 3: the logo-3 image once per frame as a sprite at a fixed rectangle,
// blended onto the picture in one of four ways. No state of its own.
#include "effects/overlay/overlay.h"
#include "render/primitives.h"

namespace fx {

// Blend ways: 1 opaque with key-colour pixels cut out (alpha unused); 2 added,
// scaled by alpha; 3 source * (1 - source) + destination * destination;
// 4 added. Ways 2 to 4 end with blending off; way 1 and unknown ways leave
// AlphaReset's blending on. DrawSprite sets its own alpha test (> 0), so the
// 0.1 threshold of AlphaPreset does not reach the logo.
void DrawLogoThree(int32_t x, int32_t y, int32_t w, int32_t h, int32_t blend, int32_t shape, uint32_t texture, float alpha) {
    gfx::AlphaPreset();
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    switch (blend) {
    case 1:
        gfx::DrawSprite(texture, fx, fy, fw, fh, shape, 1, 1, 1, 1);
        break;
    case 2:
        gfx::BlendAddAlpha();
        gfx::DrawSprite(texture, fx, fy, fw, fh, shape, 1, 1, 1, alpha);
        gfx::BlendOff();
        break;
    case 3:
        gfx::BlendInvSrcColorDstColor();
        gfx::DrawSprite(texture, fx, fy, fw, fh, shape, 1, 1, 1, alpha);
        gfx::BlendOff();
        break;
    case 4:
        gfx::BlendAdd();
        gfx::DrawSprite(texture, fx, fy, fw, fh, shape, 1, 1, 1, alpha);
        gfx::BlendOff();
        break;
    default:
        break;
    }
    gfx::AlphaReset();
}

void DrawLogoThree(const cfg::LogoThreeBlock& block, uint32_t texture) {
    DrawLogoThree(block.x, block.y, block.w, block.h, block.blend, block.shape, texture, block.alpha);
}

}  // namespace fx
