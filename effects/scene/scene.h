// Scene effects: the starfield, 3D bobs, textured cubes and planes and logo 2
// (3D pass), and logo 1 with its tile field (first 2D pass). Each draw runs
// once per drawn frame on the main thread and advances its animation by one
// step; a mode without a variant draws nothing.
//
// Each effect keeps its state in one record below, defined at the top of the
// effect's own file. Rule for all of them: written only by that effect's
// set-up and draw; the tests and the effect catalog may read them, and may
// replace them between runs (never during a frame) to start a run afresh or to
// place a star or a bob where a simulation rule is checked.
#pragma once

#include <cstdint>
#include <vector>

#include "config/layout.h"
#include "platform/lists.h"

namespace fx {

// ---------------------------------------------------------------------------
// Starfield: a cloud of points in the cube [-75, 75]^3 of its local frame,
// which is the eye frame moved 100 units down -z (local z = 75 is the near
// face, 25 units from the eye).
struct StarfieldState {
    std::vector<float> x, y, z;   // per star, local units, -75 ... 75 after each draw; count + 1 of each
    int32_t last = -1;            // index of the last star drawn (the set-up's count); -1 or lower: none
    float angleA, angleB, angleC; // degrees, 0 at start; only angleB is ever brought back below 360
};
StarfieldState& Starfield();
void ResetStarfield();   // no stars, angles 0

void SetupStarfield(int32_t mode, int32_t count);
void DrawStarfield(int32_t mode, float speed, float pointSize);
// The same with the "STARDAT" record: SetupStarfield (mode, count), DrawStarfield (mode, speed, pointSize).
void SetupStarfield(const cfg::StarBlock& block);
void DrawStarfield(const cfg::StarBlock& block);

// ---------------------------------------------------------------------------
// 3D bobs.
// One bob of the 3D bob swarm. Floats but the texture.
struct BobRecord {
    float x, y, z;            // position in the swarm's frame
    float vx, vy, vz;         // velocity, added once per drawn frame
    uint32_t texture;         // texture handle drawn on the bob
    float minX, minY, minZ;   // lower corner of the wrap box
    float maxX, maxY, maxZ;   // upper corner of the wrap box
    float turnX, turnY, turnZ;   // the bob's own turn angles, degrees, about x, then y, then z
};

struct BobState {
    float angle;   // degrees, the swarm's turn; 0 at start, +0.3 per frame in the turning modes, never reset
};
BobState& Bobs();
// The swarm, in the order the set-up made it; empty before the set-up.
plat::RecordList<BobRecord>& BobList();
void ResetBobs();   // no swarm, angle 0

void SetupBobs(int32_t mode, uint32_t texture);
void DrawBobs(int32_t mode);

// ---------------------------------------------------------------------------
// Textured cubes and planes.
struct TexObjectState {
    float angleT;   // degrees, 0 at start; kept within 0 ... 360 only by modes 2 to 5
    float angleU;   // degrees, 0 at start, never reset
    int32_t ringAngle[11] = {0, 36, 72, 108, 144, 180, 216, 252, 288, 324, 0};   // degrees, the cube ring's places (mode 8)
};
TexObjectState& TexObject();
void ResetTexObject();

void DrawTexObject(int32_t mode, uint32_t texture, float offsetX, float offsetY, float distance);
void DrawTexObject(const cfg::TexObjectBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Logo 2 in 3D.
struct LogoTwoState {
    float spinX, spinY, spinZ;   // degrees, 0 at start; spinX goes back to 0 past 360 in the modes that wrap it
};
LogoTwoState& LogoTwo();
void ResetLogoTwo();

void DrawLogoTwo(int32_t mode, uint32_t texture);

// ---------------------------------------------------------------------------
// Logo 1 and the tile field.
// One tile of logo 1's tile field.
struct TileRecord {
    float x, y;      // top-left corner, 2D screen pixels
    float sx, sy;    // speed factors: 0.5, 1.0 or 1.5 by layer
    float size;      // edge length, pixels (100)
    int16_t flag;    // 1
};

struct LogoOneState {
    float angleP;   // degrees (modes 12, 13, 15, 17-19) or frames 0 ... 200 (mode 14); 0 at start
    float angleQ;   // degrees, 0 at start
    float driftU;   // mode 14: tile drift in pixels per frame along x, whole values -4 ... 4; 0 at start
    float driftV;   // mode 14: the same along y
};
LogoOneState& LogoOne();
plat::RecordList<TileRecord>& TileField();
// Angles and drift 0, and a new tile field (which draws random numbers:
// three layers on a 9 x 7 grid, a place taken with probability 3/11).
void ResetLogoOne();

void DrawLogoOne(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, uint32_t texture, float alpha, int32_t blend);
void DrawLogoOne(const cfg::LogoOneBlock& block, uint32_t texture);

}  // namespace fx
