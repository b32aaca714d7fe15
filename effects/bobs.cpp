// 3D bobs: a swarm of 251 textured 2 x 2 squares flying through the box
// [-70, 70]^3, each moving in a straight line and wrapping inside the box,
// the swarm placed in front of the eye and, in most variants, turned about
// one or two axes while each bob turns back to face the viewer.
//
// Modes: 1-12 a random box (8: a flat floor) with a common velocity; 13, 14 a
// helix and 15-17 a tube along z. Any other mode sets up a still random box
// and draws nothing. The bobs are cut out by the alpha test and drawn with
// whatever blend state is current.
#include "effects/effects.h"

#include "platform/platform.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace fx {

namespace {

BobState gBob;   // see BobState; the swarm filled by SetupBobs, the angle and the swarm moved by DrawBobs

constexpr int32_t kLastBob = 250;    // index of the last bob: 251 in all
constexpr float kBox = 70.0f;        // half the wrap box's side, swarm units
constexpr float kTurnStep = 0.3f;    // swarm turn, degrees per frame
constexpr float kRingRadius = 15.0f; // tube and helix, swarm units

enum Layout { kFloor = 0, kTube = 2, kHelix = 3 };

using BobRecords = plat::RecordList<BobRecord>;

BobRecords& List() { return gBob.swarm; }

// Appends count + 1 bobs at whole-number positions in the box, which is also
// their wrap box, standing still and unturned.
void AddBobs(int32_t count, float minX, float maxX, float minY, float maxY, float minZ, float maxZ, uint32_t texture) {
    for (int32_t i = 0; i <= count; ++i) {
        BobRecord* bob = List().Append();
        if (!bob) return;
        bob->x = plat::RandomBetween(minX, maxX);
        bob->y = plat::RandomBetween(minY, maxY);
        bob->z = plat::RandomBetween(minZ, maxZ);
        bob->texture = texture;
        bob->minX = minX;
        bob->minY = minY;
        bob->minZ = minZ;
        bob->maxX = maxX;
        bob->maxY = maxY;
        bob->maxZ = maxZ;
    }
}

void SetBobVelocity(float vx, float vy, float vz) {
    BobRecords& list = List();
    list.Reset();
    while (list.Next()) {
        BobRecord& bob = *list.Current();
        bob.vx = vx;
        bob.vy = vy;
        bob.vz = vz;
    }
}

void SetBobTurn(float turnX, float turnY, float turnZ) {
    BobRecords& list = List();
    list.Reset();
    while (list.Next()) {
        BobRecord& bob = *list.Current();
        bob.turnX = turnX;
        bob.turnY = turnY;
        bob.turnZ = turnZ;
    }
}

// Overwrites the positions: floor (y = 0), tube (18 lines around z) or helix
// (z climbing one unit per bob, from 1 to 70 and on from -70).
void ArrangeBobs(Layout layout) {
    float a = 0.0f;    // running angle, degrees
    int32_t h = 0;     // running height of the helix, swarm units
    BobRecords& list = List();
    list.Reset();
    while (list.Next()) {
        BobRecord& bob = *list.Current();
        switch (layout) {
        case kFloor:
            bob.x = plat::RandomBetween(bob.minX, bob.maxX);
            bob.y = 0.0f;
            bob.z = plat::RandomBetween(bob.minZ, bob.maxZ);
            break;
        case kTube:
            a += 20.0f;
            if (a > 360.0f) a -= 360.0f;
            bob.x = kRingRadius * gfx::SinDeg(a);
            bob.y = kRingRadius * gfx::CosDeg(a);
            bob.z = float(plat::Random(140) - 70);
            break;
        case kHelix:
            a += 2.0f;
            if (a > 360.0f) a -= 360.0f;
            h += 1;
            if (h > 70) h = -70;
            bob.x = kRingRadius * gfx::SinDeg(a);
            bob.y = kRingRadius * gfx::CosDeg(a);
            bob.z = float(h);
            break;
        }
    }
}

// Strict wrap into [low, high]: a bob exactly on a face stays; one beyond it
// re-enters on the opposite face with the overshoot dropped.
void WrapBob(BobRecord& bob) {
    if (bob.x > bob.maxX) bob.x = bob.minX;
    if (bob.y > bob.maxY) bob.y = bob.minY;
    if (bob.z > bob.maxZ) bob.z = bob.minZ;
    if (bob.x < bob.minX) bob.x = bob.maxX;
    if (bob.y < bob.minY) bob.y = bob.maxY;
    if (bob.z < bob.minZ) bob.z = bob.maxZ;
}

// Draws each bob at its position before this frame's move, then moves and
// wraps it. The square faces +z, one unit in front of the bob's centre.
void RenderBobs() {
    gfx::AlphaCutout();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    BobRecords& list = List();
    list.Reset();
    while (list.Next()) {
        BobRecord& bob = *list.Current();
        gfx::BindTexture(bob.texture);
        gfx::PushMatrix();
        gfx::Translate(bob.x, bob.y, bob.z);
        gfx::RotateX(bob.turnX);
        gfx::RotateY(bob.turnY);
        gfx::RotateZ(bob.turnZ);
        bob.x += bob.vx;
        bob.y += bob.vy;
        bob.z += bob.vz;
        WrapBob(bob);
        glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex3f(-1, -1, 1);
            glTexCoord2f(1, 0);
            glVertex3f(1, -1, 1);
            glTexCoord2f(1, 1);
            glVertex3f(1, 1, 1);
            glTexCoord2f(0, 1);
            glVertex3f(-1, 1, 1);
        glEnd();
        gfx::PopMatrix();
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

BobState& Bobs() { return gBob; }

void ResetBobs() {
    gBob.angle = 0.0f;
    gBob.swarm.Create();
}

// Appends the swarm to the bob list (a second call would append a second
// swarm), arranges it and sets its velocity.
void SetupBobs(const cfg::BobBlock& block, uint32_t texture) {
    AddBobs(kLastBob, -kBox, kBox, -kBox, kBox, -kBox, kBox, texture);
    switch (block.mode) {
    case 1: case 4: case 6: SetBobVelocity(0, 0, 0.4f); break;
    case 2: case 3: SetBobVelocity(0, 0, 0.5f); break;
    case 5: SetBobVelocity(0.4f, -0.4f, 0.4f); break;
    case 7: SetBobVelocity(0, 0, 2.0f); break;
    case 8: ArrangeBobs(kFloor); SetBobVelocity(0, 0, 0); break;
    case 9: case 11: SetBobVelocity(-0.4f, 0, 0); break;
    case 10: case 12: SetBobVelocity(0.4f, 0, 0); break;
    case 13: ArrangeBobs(kHelix); SetBobVelocity(0, 0, 1); break;
    case 14: ArrangeBobs(kHelix); SetBobVelocity(0, 0, -1); break;
    case 15: ArrangeBobs(kTube); SetBobVelocity(0, 0, 1); break;
    case 16: ArrangeBobs(kTube); SetBobVelocity(0, 0, -1); break;
    case 17: ArrangeBobs(kTube); SetBobVelocity(0, 0, -0.3f); break;
    default: SetBobVelocity(0, 0, 0); break;
    }
}

// Leaves the model-view matrix as found; after a drawing mode the alpha test
// and texturing are off, texture 0 is bound and the colour is white. A mode
// without a variant changes nothing at all.
void DrawBobs(const cfg::BobBlock& block) {
    const int32_t mode = block.mode;
    if (mode < 1 || mode > 17) return;
    const bool turning = !(mode == 1 || mode == 9 || mode == 10 || mode == 13 || mode == 14);
    if (turning) gBob.angle += kTurnStep;
    const float s = gBob.angle;

    gfx::PushMatrix();
    switch (mode) {
    case 1: case 9: case 10:
        gfx::Translate(0, 0, -120);
        break;
    case 2:
        gfx::Translate(0, 0, -120);
        gfx::RotateZ(s);
        SetBobTurn(0, 0, -s);
        break;
    case 3:
        gfx::Translate(0, 0, -120);
        gfx::RotateZ(-s);
        break;
    case 4:
        gfx::Translate(10, -10, -120);
        gfx::RotateZ(s);
        gfx::RotateX(s);
        SetBobTurn(-s, 0, -s);
        break;
    case 5:
        gfx::Translate(2, 2, -120);
        gfx::RotateY(s);
        gfx::RotateZ(-s);
        SetBobTurn(0, -s, s);
        break;
    case 6:
        gfx::Translate(8.0f * gfx::SinDeg(s), 2, -120);
        gfx::RotateY(-s);
        gfx::RotateZ(-s);
        SetBobTurn(0, s, s);
        break;
    case 7:
        gfx::Translate(8.0f * gfx::SinDeg(s), 2, -120);
        gfx::RotateX(-s);
        gfx::RotateZ(-s);
        SetBobTurn(s, 0, s);
        break;
    case 8:
        gfx::Translate(0, -7, -120);
        gfx::RotateY(s);
        SetBobTurn(0, -s, 0);
        break;
    case 11:
        gfx::Translate(0, 0, -120);
        gfx::RotateX(s);
        SetBobTurn(-s, 0, 0);
        break;
    case 12:
        gfx::Translate(0, 0, -120);
        gfx::RotateX(-s);
        SetBobTurn(s, 0, 0);
        break;
    case 13: case 14:
        gfx::Translate(0, 0, -90);
        SetBobTurn(0, 0, 0);
        break;
    case 15: case 16:
        gfx::Translate(0, 0, -90);
        gfx::RotateZ(-s);
        break;
    case 17:
        gfx::Translate(0, 0, -70);
        gfx::RotateY(-s);
        break;
    }
    RenderBobs();
    gfx::PopMatrix();
}

}  // namespace fx
