// Logo 2 in 3D: the logo picture on a flat square 60 to 80 units in front of
// the eye (one of the shared quad display lists: corners +-2 or +-1), spun,
// flipped, circled or pulsed. Transparent texels are cut away by the alpha
// test; the rest replace what is behind them.
//
// Modes: 1 still; 2, 3 spinning about the view axis; 4, 5 flipping about the
// horizontal axis; 6, 7 tumbling; 8, 9 pulsing in size; 10-12 circling the
// view axis; 13-15 flipping and pulsing (13 one square, 14 and 15 two, the
// second placed from the first one's frame); 16-19 fixed placements above or
// below the centre. Any other mode draws nothing, but the state changes
// around the variant still happen.
//
// Modes 13-15 draw the small quad: their scales (up to 13) make it a square
// of at most 26 units, like the pulsing modes 8 and 9.
#include <cmath>

#include "effects/effects.h"
#include "render/gl.h"
#include "render/primitives.h"
#include "render/resources.h"

namespace fx {

namespace {

LogoTwoState gLogo{};   // see LogoTwoState; written by DrawLogoTwo

enum Quad { kNone, kLarge, kSmall };

using gfx::Scale;

// X goes back to 0 whenever it passes 360.
void WrapX() { gfx::WrapDegrees(gLogo.spinX); }

void CallQuad(Quad quad) {
    glColor4f(1, 1, 1, 1);
    gfx::DrawSharedQuad(quad == kLarge ? gfx::Shared().largeQuadList : gfx::Shared().smallQuadList);
}

// Angle updates and transforms of one variant; returns the quad to draw, or
// kNone when the variant drew itself (13-15) or there is none.
Quad PlaceLogo(int32_t mode) {
    float& x = gLogo.spinX;
    float& y = gLogo.spinY;
    float& z = gLogo.spinZ;
    switch (mode) {
    case 1:
        gfx::Translate(0, 0, -60);
        Scale(10, 10, 10);
        return kLarge;
    case 2:
    case 3:
        z += mode == 2 ? 1.0f : -1.0f;
        gfx::Translate(0, 0, -60);
        gfx::RotateZ(z);
        Scale(10, 10, 10);
        return kLarge;
    case 4:
    case 5:
        x += mode == 4 ? 1.0f : -1.0f;
        gfx::Translate(0, 0, -60);
        gfx::RotateX(x);
        Scale(10, 10, 10);
        return kSmall;
    case 6:
    case 7:
        x += 0.4f;
        y -= 0.4f;
        z += 0.3f;
        gfx::Translate(0, 0, -60);
        gfx::RotateX(x);
        gfx::RotateY(y);
        gfx::RotateZ(z);
        Scale(10, 10, 10);
        return mode == 6 ? kSmall : kLarge;
    case 8:
        x += 1.0f;
        WrapX();
        gfx::Translate(0, 0, -60);
        Scale(5.0f * gfx::SinDeg(x) + 6.0f, 5.0f * gfx::CosDeg(x) + 6.0f, 1);
        return kSmall;
    case 9:
        x += 1.0f;
        WrapX();
        gfx::Translate(0, 0, -60);
        Scale(5.0f * std::fabs(gfx::SinDeg(x)) + 6.0f, 5.0f * std::fabs(gfx::CosDeg(x)) + 6.0f, 1);
        return kSmall;
    case 10:
        x += 1.0f;
        WrapX();
        gfx::Translate(25.0f * gfx::CosDeg(x), 25.0f * gfx::SinDeg(x), -60);
        Scale(10, 10, 1);
        return kSmall;
    case 11:
        x += 1.0f;
        y -= 0.4f;
        WrapX();
        gfx::Translate(25.0f * gfx::CosDeg(x), 25.0f * gfx::SinDeg(y), -60);
        Scale(5.0f * gfx::SinDeg(x) + 6.0f, 5.0f * gfx::CosDeg(x) + 6.0f, 1);
        return kSmall;
    case 12:
        x += 0.4f;
        y -= 0.4f;
        z += 0.3f;
        WrapX();
        gfx::Translate(25.0f * gfx::CosDeg(x), 25.0f * gfx::SinDeg(y), -60);
        Scale(5.0f * gfx::SinDeg(x) + 12.0f, 5.0f * gfx::CosDeg(x) + 12.0f, 1);
        gfx::RotateX(x);
        gfx::RotateY(y);
        gfx::RotateZ(z);
        return kSmall;
    case 13:
        x += 1.0f;
        WrapX();
        gfx::Translate(0, 0, -80);
        gfx::RotateX(x);
        Scale(5.0f * std::fabs(gfx::SinDeg(x)) + 8.0f, 5.0f * std::fabs(gfx::CosDeg(x)) + 8.0f, 1);
        return kSmall;
    case 14: {
        x -= 1.0f;
        const float sinX = gfx::SinDeg(x), cosX = gfx::CosDeg(x);
        const float sx = 5.0f * std::fabs(sinX) + 8.0f, sy = 5.0f * std::fabs(cosX) + 8.0f;
        gfx::Translate(sinX, 5.0f * std::fabs(cosX) + 6.0f, -60);
        gfx::RotateX(x);
        Scale(sx, sy, 1);
        CallQuad(kSmall);
        gfx::Translate(cosX, 5.0f * std::fabs(sinX) + 6.0f, -60);   // from the first square's frame
        gfx::RotateX(x);
        Scale(sx, sy, 1);
        CallQuad(kSmall);
        return kNone;
    }
    case 15: {
        x -= 1.0f;
        const float sinX = gfx::SinDeg(x), cosX = gfx::CosDeg(x);
        const float absSin = std::fabs(sinX), absCos = std::fabs(cosX);
        const float sx = 5.0f * absSin + 6.0f, sy = 5.0f * absCos + 6.0f;
        gfx::Translate(sinX + 5.0f * absSin, 0, 25.0f * absCos - 60.0f);
        gfx::RotateX(x);
        Scale(sx, sy, 1);
        CallQuad(kSmall);
        gfx::Translate(cosX + 5.0f * absCos, 0, 25.0f * absSin - 60.0f);   // from the first square's frame
        gfx::RotateX(x);
        Scale(sx, sy, 1);
        CallQuad(kSmall);
        return kNone;
    }
    case 16:
    case 17:
        gfx::Translate(0, mode == 16 ? -20.0f : 20.0f, -80);
        Scale(10, 10, 10);
        return kLarge;
    case 18:
    case 19:
        gfx::Translate(0, mode == 18 ? -20.0f : 20.0f, -60);
        gfx::RotateX(mode == 18 ? -60.0f : 60.0f);
        Scale(10, 10, 10);
        return kLarge;
    default:
        return kNone;
    }
}

}  // namespace

LogoTwoState& LogoTwo() { return gLogo; }
void ResetLogoTwo() { gLogo = {}; }

// Leaves texturing, the alpha test and blending off, texture 0 bound, the
// blend function (GL_DST_ALPHA, GL_ZERO) and the model-view matrix as found.
void DrawLogoTwo(const cfg::LogoTwoBlock& block, uint32_t texture) {
    gfx::PushMatrix();
    glEnable(GL_TEXTURE_2D);
    gfx::BindTexture(texture);
    gfx::AlphaCutout();
    gfx::BlendReplace();   // surviving texels are opaque

    const Quad quad = PlaceLogo(block.mode);
    if (quad != kNone) CallQuad(quad);

    glDisable(GL_TEXTURE_2D);
    gfx::AlphaReset();   // (GL_DST_ALPHA, GL_ZERO), alpha test off
    gfx::BlendOff();
    glBindTexture(GL_TEXTURE_2D, 0);
    gfx::PopMatrix();
}

}  // namespace fx
