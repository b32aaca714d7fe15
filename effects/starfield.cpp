// Starfield: a cloud of points that moves, wraps and turns inside the cube
// [-75, 75]^3 centred 100 units in front of the eye, in seventeen variants,
// and a wobbling grid of dots (mode 18). First effect of the 3D pass.
//
// Modes and set-up shapes:
//   1-8    straight flight along one axis (1, 2: z; 5, 6: x; 7, 8: y; 3, 4 spin about z)
//   9-12   drifting, spinning or breathing cloud, every coordinate wrapped
//   13-17  tunnel: a star leaving through the near or far face re-enters on a
//          ring of radius about 15 at the running angle B
//   18     dot grid, 19 x 29 points; the star arrays are not used
// Any other mode draws nothing. Mode 24 fills the arrays as a full cube but
// has no variant, so it draws nothing either.
#include "effects/effects.h"

#include "platform/platform.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace fx {

namespace {

StarfieldState gStar{};   // see StarfieldState; written by SetupStarfield and DrawStarfield

constexpr float kFace = 75.0f;        // half the cube's side, local units
constexpr float kDepth = 100.0f;      // eye to cube centre, world units
constexpr float kRingRadius = 15.0f;  // tunnel ring, local units
// The cloud holds at most one star per pixel of the 800 x 600 screen: a
// larger count is capped, so that neither the arrays nor the per-frame loop
// grow without bound.
constexpr int32_t kMaxStarIndex = 800 * 600 - 1;

// Set-up shapes: each coordinate is Random(span) - span / 2.
struct Spread {
    int32_t x, y, z;   // spans, local units; 0 0 0: the arrays stay zero
};

Spread SpreadOf(int32_t mode) {
    switch (mode) {
    case 1: case 2: case 3: case 4: case 12: case 13: case 14: case 15: case 16: case 17:
        return {100, 100, 150};   // square column along z
    case 5: case 6:
        return {150, 50, 150};    // flat horizontal slab
    case 7: case 8:
        return {50, 150, 150};    // flat vertical slab
    case 9: case 10: case 11: case 24:
        return {150, 150, 150};   // the full cube
    default:
        return {0, 0, 0};
    }
}

// A coordinate leaving the cube re-enters exactly on the opposite face; the
// overshoot is dropped, so any speed lands on the face.
inline float Wrap(float v) {
    if (v > kFace) v = -kFace;
    if (v < -kFace) v = kFace;
    return v;
}

// Variants 1-12: angle updates (once per frame) and the cloud's rotation.
void TurnCloud(int32_t mode) {
    float& a = gStar.angleA;
    float& b = gStar.angleB;
    float& c = gStar.angleC;
    switch (mode) {
    case 3:
        a += 0.5f;
        gfx::RotateZ(a);
        break;
    case 4:
        a -= 0.5f;
        gfx::RotateZ(a);
        break;
    case 9:
        a += 0.1f;
        b += 0.2f;
        c += 0.2f;
        break;
    case 11:
        a -= 0.6f;
        c += 0.7f;
        gfx::RotateY(c);
        gfx::RotateZ(a);
        break;
    case 12:
        a += 0.05f;
        break;
    default:
        break;
    }
}

// Variants 1-12: motion and wrap of one star.
void MoveStar(int32_t mode, float speed, float& x, float& y, float& z) {
    switch (mode) {
    case 1: case 3: case 4:
        z = Wrap(z + speed);
        return;
    case 2:
        z = Wrap(z - speed);
        return;
    case 5:
        x = Wrap(x + speed);
        return;
    case 6:
        x = Wrap(x - speed);
        return;
    case 7:
        y = Wrap(y - speed);
        return;
    case 8:
        y = Wrap(y + speed);
        return;
    case 9:
        z += gfx::SinDeg(gStar.angleA);
        x += gfx::SinDeg(gStar.angleB);
        y += gfx::CosDeg(gStar.angleC);
        break;
    case 10:
        z += 0.4f;
        x += 0.5f;
        y -= 0.4f;
        break;
    case 12:
        z += 2.0f * gfx::SinDeg(gStar.angleA);
        break;
    default:   // 11: the cloud only spins
        break;
    }
    y = Wrap(y);
    x = Wrap(x);
    z = Wrap(z);
}

// Variants 13-17: the step of B at one re-entry and its limit past 360.
// `nearExit`: the star left through the near face (z > 75).
void AdvanceRingAngle(int32_t mode, bool nearExit) {
    float& b = gStar.angleB;
    switch (mode) {
    case 13: b += float(plat::Random(100)); break;
    case 14: b += float(plat::Random(75)); break;
    case 15: b += 20.0f; break;
    default: b += gfx::SinDeg(gStar.angleC) + 20.0f; break;   // 16, 17
    }
    if (b > 360.0f) {
        if (mode == 17 || (mode == 13 && nearExit)) b = 0.0f;
        else b -= 360.0f;
    }
}

void PlaceOnRing(int32_t mode, float& x, float& y) {
    const float sinB = gfx::SinDeg(gStar.angleB);
    const float cosB = gfx::CosDeg(gStar.angleB);
    if (mode == 17) {
        const float radius = kRingRadius + sinB;          // 14 ... 16
        const float shift = 5.0f * gfx::SinDeg(gStar.angleC);
        x = sinB * radius + shift;
        y = cosB * radius + shift;
    } else {
        x = kRingRadius * sinB;
        y = kRingRadius * cosB;
    }
}

void DrawTunnel(int32_t mode, float speed) {
    float& a = gStar.angleA;
    float& c = gStar.angleC;
    switch (mode) {
    case 15:
        a += 0.2f;
        gfx::RotateZ(a);
        break;
    case 16:
        a -= 0.2f;
        c += 1.0f;
        gfx::RotateZ(a);
        break;
    case 17:
        a -= 0.5f;
        c += 2.0f;
        gfx::RotateZ(-a);
        break;
    default:
        break;
    }
    const float step = 0.3f * speed;
    for (int32_t i = 0; i <= gStar.last; ++i) {
        float& x = gStar.x[size_t(i)];
        float& y = gStar.y[size_t(i)];
        float& z = gStar.z[size_t(i)];
        z = mode == 14 ? z - step : z + step;
        y = Wrap(y);
        x = Wrap(x);
        if (z > kFace) {
            AdvanceRingAngle(mode, true);
            z = -kFace;
            PlaceOnRing(mode, x, y);
        }
        if (z < -kFace) {
            AdvanceRingAngle(mode, false);
            z = kFace;
            PlaceOnRing(mode, x, y);
        }
        gfx::DrawPoint(x, y, z);
    }
}

// Variant 18: 19 rows x 29 columns of points 3 units apart, each on a small
// circle whose phase runs one degree from point to point.
void DrawDotGrid() {
    float& b = gStar.angleB;
    int32_t k = 0;
    for (int32_t j = -9; j <= 9; ++j) {
        b += 0.01f;
        for (int32_t i = -14; i <= 14; ++i) {
            b += 0.01f;
            gfx::WrapDegrees(b);
            ++k;
            const float phase = b + float(k);
            gfx::DrawPoint(float(3 * i) + gfx::SinDeg(phase), float(3 * j) + gfx::CosDeg(phase), 0.0f);
        }
    }
}

}  // namespace

StarfieldState& Starfield() { return gStar; }
void ResetStarfield() { gStar = {}; }

void SetupStarfield(const cfg::StarBlock& block) {
    int32_t count = block.count;
    if (count > kMaxStarIndex) count = kMaxStarIndex;
    const size_t stars = count >= 0 ? size_t(count) + 1 : 0;
    gStar.x.assign(stars, 0.0f);
    gStar.y.assign(stars, 0.0f);
    gStar.z.assign(stars, 0.0f);
    gStar.last = count;
    const Spread spread = SpreadOf(block.mode);
    if (spread.z == 0) return;
    for (size_t i = 0; i < stars; ++i) {
        gStar.x[i] = float(plat::Random(spread.x) - spread.x / 2);
        gStar.y[i] = float(plat::Random(spread.y) - spread.y / 2);
        gStar.z[i] = float(plat::Random(spread.z) - spread.z / 2);
    }
}

// Sets the point size in every mode (it stays in force for the effects that
// follow); sets no colour, texture or blend state. The model-view matrix is
// left as found.
void DrawStarfield(const cfg::StarBlock& block) {
    const int32_t mode = block.mode;
    const float speed = block.speed;
    glPointSize(block.pointSize);
    if (mode < 1 || mode > 18) return;

    gfx::PushMatrix();
    gfx::Translate(0.0f, 0.0f, -kDepth);
    if (mode == 18) {
        DrawDotGrid();
    } else if (mode >= 13) {
        DrawTunnel(mode, speed);
    } else {
        TurnCloud(mode);
        for (int32_t i = 0; i <= gStar.last; ++i) {
            float& x = gStar.x[size_t(i)];
            float& y = gStar.y[size_t(i)];
            float& z = gStar.z[size_t(i)];
            MoveStar(mode, speed, x, y, z);
            gfx::DrawPoint(x, y, z);
        }
    }
    gfx::PopMatrix();
}

}  // namespace fx
