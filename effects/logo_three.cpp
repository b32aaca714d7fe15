// Logo 3: the logo-3 image once per frame as a sprite at a fixed rectangle,
// blended onto the picture in one of four ways. No state of its own.
#include "effects/effects.h"
#include "render/primitives.h"

namespace fx {

// Blend ways: 1 opaque with key-colour pixels cut out (alpha unused); 2 added,
// scaled by alpha; 3 source * (1 - source) + destination * destination;
// 4 added. Ways 2 to 4 end with blending off; way 1 and unknown ways leave
// AlphaReset's blending on. DrawSprite sets its own alpha test (> 0), so the
// 0.1 threshold of AlphaPreset does not reach the logo.
void DrawLogoThree(const cfg::LogoThreeBlock& block, uint32_t texture) {
    gfx::AlphaPreset();
    const float fx = float(block.x), fy = float(block.y), fw = float(block.w), fh = float(block.h);
    const int32_t shape = block.shape;
    const float alpha = block.alpha;
    switch (block.blend) {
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

}  // namespace fx
