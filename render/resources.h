// Resources that several effects share, made once at start-up and alive until
// exit whether their effects are on or not, and the records of the lists
// they hold.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lists.h"

namespace gfx {

// One bob of the 3D bob swarm. Floats but the texture.
struct BobRecord {
    float x, y, z;            // position in the swarm's frame
    float vx, vy, vz;         // velocity, added once per drawn frame
    uint32_t texture;         // texture handle drawn on the bob
    float minX, minY, minZ;   // lower corner of the wrap box
    float maxX, maxY, maxZ;   // upper corner of the wrap box
    float turnX, turnY, turnZ;   // the bob's own turn angles, degrees, about x, then y, then z
};

// One letter of scroller 1. Floats unless said otherwise.
struct LetterRecord {
    float x, y, z;               // centre, world units
    float rotX, rotY, rotZ;      // rotation about x, y, z, degrees
    float vx;                    // horizontal speed, world units per frame
    float sx, sy;                // scale: the quad spans 2 sx by 2 sy (sx also scales z)
    float red, green, blue, alpha;   // colour modulating the glyph
    int32_t code;                // character code 0 ... 255
    int32_t life;                // frames left (one mode only)
    float phaseA, phaseB, phaseC;    // the letter's own wave phases, degrees
};

// One tile of logo 1's tile field.
struct TileRecord {
    float x, y;      // top-left corner, 2D screen pixels
    float sx, sy;    // speed factors: 0.5, 1.0 or 1.5 by layer
    float size;      // edge length, pixels (100)
    int16_t flag;    // 1
};

// Glyph table: texture handles by font (0 ... 20) and character code
// (0 ... 120); 0 means no glyph. Only fonts 0 ... 2 are ever filled.
constexpr int32_t kGlyphFonts = 21;
constexpr int32_t kGlyphCodes = 121;

// Angle tables: entries 0 ... 9 are 36 i degrees, entry 10 is 0.
constexpr int32_t kAngleEntries = 11;

// Scroller 1's storage. Initial values are set by its set-up.
struct ScrollerOneStore {
    std::string text;                           // the padded scroll text
    int32_t readPosition;                       // 1-based index into text
    int32_t tick;                               // frames since the last letter
    plat::RecordList<LetterRecord> letterList;  // oldest first
};

// The shared resources. Glyph table: written by the font slicer at start-up,
// read by the scrollers. bobList: filled by the bob set-up, moved by the bob
// draw. tileField: built here, moved by logo 1 only. Display lists and angle
// tables: written here only. scrollerOne: scroller 1 only.
struct SharedResources {
    uint32_t glyphTable[kGlyphFonts][kGlyphCodes];
    plat::RecordList<BobRecord> bobList;
    plat::RecordList<TileRecord> tileField;
    uint32_t largeQuadList;   // display list: textured quad, corners at +-2 in z = 0
    uint32_t smallQuadList;   // the same with corners at +-1
    uint32_t unitQuadList;    // identical in content to smallQuadList
    float barPhase[kAngleEntries];       // degrees
    int32_t ringAngle[kAngleEntries];    // degrees
    ScrollerOneStore scrollerOne;
};
SharedResources& Shared();

// Glyph table entry; 0 outside the table.
uint32_t GlyphTexture(int32_t font, int32_t code);
// Stores a glyph; ignored outside the table.
void SetGlyphTexture(int32_t font, int32_t code, uint32_t texture);

// Storage made before the display exists: the glyph table (all 0) and the
// empty bob list.
void InitRendererStorage();
// Everything else, with the OpenGL context current: the tile field, the three
// quad display lists, the angle tables and scroller 1's storage. Called right
// after OpenDisplay.
void InitSharedResources();

}  // namespace gfx
