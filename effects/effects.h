// The effects: one file per effect in this folder (starfield.cpp, copper.cpp
// ...), all declared here, in the order the frame draws them. One header
// for all of them because they share one contract, written once below, and
// because their users (the driver's effect table, the gallery, the tests)
// each need most of them; each effect's section opens with its state
// record, the section belonging to its .cpp. The names of the variants are
// in modes.h.
//
// Shape of an effect: a draw that takes the effect's configuration block
// (plus the texture it draws, where it has one), an optional set-up (slot
// bytes, such as a scroll text or the font sheets, come as arguments), and
// one state record with an accessor and a reset. Each draw runs once per
// drawn frame on the main thread and advances its animation by one step; a
// mode without a variant draws nothing. Logo 3 and the fonts keep no state
// of their own (the glyph table belongs to render/resources.h).
//
// State rule for every record: written only by that effect's set-up, draw
// and reset; the tests and the effect catalog may read them, and may set
// their fields between runs (never during a frame) to start a run afresh or
// to place a star, a bob or a letter where a simulation rule is checked.
// Records that hold a list cannot be copied: their reset starts them afresh.
//
// Passes and coordinates: the first 2D pass (background, logo 1, mask 1),
// the 3D pass (starfield, 3D bobs, textured cubes and planes, logo 2,
// scroller 1), the second 2D pass (mask 2, scroller 2, mirror, logo 3,
// copper bars). The 2D passes are 800 x 600 pixels, origin top-left, y
// down; in the 3D pass the eye is at the origin looking down -z. Angles
// are degrees everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "config/layout.h"
#include "config/settings.h"
#include "platform/lists.h"

namespace fx {

// ===========================================================================
// First 2D pass

// ---------------------------------------------------------------------------
// Background (background.cpp)
struct BackgroundState {
    // Phases, degrees, 0 at start, advanced only by the modes that use them;
    // each is set to 0 when above 360 (phaseS before the plasma's points,
    // which add 2.01 to it).
    float phaseS = 0;    // modes 5-11
    float phaseS2 = 0;   // plasma (modes 10, 11)
    float phaseS3 = 0;   // plasma (modes 10, 11)
    // The bar phases of modes 6-9, degrees, 0 ... 360, 36 i at start (entry
    // 10 is never used).
    std::array<float, 11> barPhase = {0, 36, 72, 108, 144, 180, 216, 252, 288, 324, 0};
};
BackgroundState& Background();
void ResetBackground();   // phases and bar phases to their start values

// The spare fields are read by no mode.
void DrawBackground(const cfg::BackBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Logo 1 and the tile field (logo_one.cpp)

// One tile of logo 1's tile field.
struct TileRecord {
    float x, y;      // top-left corner, 2D screen pixels
    float sx, sy;    // speed factors: 0.5, 1.0 or 1.5 by layer
    float size;      // edge length, pixels (100)
    int16_t flag;    // 1
};

struct LogoOneState {
    // Angles, degrees, 0 at start: unbounded in modes 12 and 13, 0 ... 360
    // in modes 15 and 17-19 (P only); in mode 14 P counts frames 0 ... 200.
    float angleP = 0;
    float angleQ = 0;
    float driftU = 0;   // mode 14: tile drift in pixels per frame along x, whole values -4 ... 4; 0 at start
    float driftV = 0;   // mode 14: the same along y
    plat::RecordList<TileRecord> tiles;   // the tile field, back layer first; about 51 tiles, at most 189
};
LogoOneState& LogoOne();
// Angles and drift 0, and a new tile field (which draws random numbers:
// three layers on a 9 x 7 grid, a place taken with probability 3/11).
void ResetLogoOne();

void DrawLogoOne(const cfg::LogoOneBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Masks 1 and 2 (masks.cpp): mask 1 in this pass, mask 2 in the second.
// Both share one state.
struct MaskState {
    // Wave phase K, degrees, 0 at start, never wrapped (it grows without
    // bound). Every mode-3 draw adds 2 and every mode-4 draw 4, so with
    // both masks waving it moves twice per frame.
    float phaseK = 0;
};
MaskState& Masks();
void ResetMasks();   // the phase both masks share to 0

void DrawMask(const cfg::MaskBlock& block);

// ===========================================================================
// 3D pass

// ---------------------------------------------------------------------------
// Starfield (starfield.cpp): a cloud of points in the cube [-75, 75]^3 of
// its local frame, which is the eye frame moved 100 units down -z (local
// z = 75 is the near face, 25 units from the eye).
struct StarfieldState {
    std::vector<float> x, y, z;   // per star, local units, -75 ... 75 after each draw; count + 1 of each
    int32_t last = -1;            // index of the last star drawn (the set-up's count); -1 or lower: none
    // Degrees, 0 at start; only angleB is ever brought back below 360 (A
    // and C grow or fall without bound).
    float angleA = 0, angleB = 0, angleC = 0;
};
StarfieldState& Starfield();
void ResetStarfield();   // no stars, angles 0

// Reads mode and count.
void SetupStarfield(const cfg::StarBlock& block);
// Reads mode, speed and pointSize.
void DrawStarfield(const cfg::StarBlock& block);

// ---------------------------------------------------------------------------
// 3D bobs (bobs.cpp)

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
    float angle = 0;   // degrees, the swarm's turn; 0 at start, +0.3 per frame in the turning modes, never wrapped
    plat::RecordList<BobRecord> swarm;   // in the order the set-up made it (251 bobs); empty before the set-up
};
BobState& Bobs();
void ResetBobs();   // no swarm, angle 0

// Reads the mode; appends the swarm, drawn with `texture`.
void SetupBobs(const cfg::BobBlock& block, uint32_t texture);
void DrawBobs(const cfg::BobBlock& block);

// ---------------------------------------------------------------------------
// Textured cubes and planes (tex_object.cpp)
struct TexObjectState {
    float angleT = 0;   // degrees, 0 at start; kept within 0 ... 360 only by modes 2 to 5
    float angleU = 0;   // degrees, 0 at start, never reset
    int32_t ringAngle[11] = {0, 36, 72, 108, 144, 180, 216, 252, 288, 324, 0};   // degrees, 0 ... 357, the cube ring's places (mode 8)
};
TexObjectState& TexObject();
void ResetTexObject();

// The unused field is not read.
void DrawTexObject(const cfg::TexObjectBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Logo 2 in 3D (logo_two.cpp)
struct LogoTwoState {
    float spinX = 0, spinY = 0, spinZ = 0;   // degrees, 0 at start; spinX goes back to 0 past 360 in the modes that wrap it
};
LogoTwoState& LogoTwo();
void ResetLogoTwo();

void DrawLogoTwo(const cfg::LogoTwoBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Scroller 1, 3D letters (scroller_one.cpp)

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

// Most letters kept at once; see scroller_one.cpp.
constexpr int32_t kMaxLetters = 256;

struct ScrollerOneState {
    std::string text;           // the padded scroll text; empty before the set-up
    int32_t readPosition = 0;   // 1-based index into text of the last character read; 0 before the set-up
    int32_t tick = 0;           // frames since the last letter, 0 ... 20 (66 after the set-up: a letter on the first draw)
    int32_t spawnCount = 0;     // letters made, 1 ... 360, then 0, 1, ... again
    float phaseP = 0;           // wave phase, degrees, 0 ... 360; +1 per frame, 0 once above 360 (checked per letter)
    float phaseQ = 0;           // wave phase, degrees, 0 ... 360; +2 per frame, the same wrap
    plat::RecordList<LetterRecord> letters;   // the letters alive, oldest first; at most kMaxLetters
};
ScrollerOneState& ScrollerOne();
void ResetScrollerOne();   // no text, no letters, counters and phases 0

// The scroll text as the scroller takes it: "    " + text + "        x  "
// (the lowercase x ends the text and starts it again).
std::string PadScrollOneText(const std::string& text);
// Takes the padded scroll text; the first letter comes on the next draw.
// Also empties the letter list and restarts the spawn counter and wave
// phases (all still at their start values when the intro calls it).
void SetupScrollerOne(const std::string& text);
void DrawScrollerOne(const cfg::ScrollOneBlock& block);
// Appends one letter of character `code` with the spawn values of the
// block's mode (1 ... 14; any other mode appends nothing).
void SpawnLetter(const cfg::ScrollOneBlock& block, int32_t code);

// ===========================================================================
// Second 2D pass (mask 2 is above)

// ---------------------------------------------------------------------------
// Scroller 2, flat sprites (scroller_two.cpp)

// One letter on screen.
struct SpriteRecord {
    char text[2];   // the character (one, NUL-terminated)
    float x;        // left edge (modes 1-8) or orbit centre x (modes 9, 10), pixels
    float y;        // base line (1-7), target height (8) or orbit centre y (9, 10), pixels
    float angle;    // turn angle, degrees (1-7, 9, 10); fall speed, pixels per frame (8)
    float w;        // current height, pixels (8); second orbit angle, degrees (10)
};

struct ScrollerTwoState {
    std::string text;             // the padded scroll text; empty before the set-up
    int32_t length = 0;           // its length in characters
    int32_t readPosition = 1;     // 1-based index into text of the last character used, 1 ... length
    int32_t accumulator = 0;      // pixels scrolled since the last letter: 0 after one, at most size (size / 2
                                  // in modes 9, 10) plus speed; the speed is added saturating
    plat::RecordList<SpriteRecord> sprites;   // oldest first; at most 256
};
ScrollerTwoState& ScrollerTwo();
void ResetScrollerTwo();   // no text, no sprites

// The scroll text as the scroller takes it: "   " + text + "   ".
std::string PadScrollTwoText(const std::string& text);
// Takes the padded scroll text; empties the sprite list, rewinds the text
// and the scroll accumulator.
void SetupScrollerTwo(const std::string& text);
// Speed and y are rounded to the nearest integer, ties to even.
void DrawScrollerTwo(const cfg::ScrollTwoBlock& block);

// ---------------------------------------------------------------------------
// Mirror (mirror.cpp)
struct MirrorState {
    // Ripple phases, degrees, 0 at start; each is set to 0 when above 360
    // before its mode steps it, so it stays below 366.
    float rippleM1 = 0;   // +4 per frame (mode 2)
    float rippleM2 = 0;   // +0.05 per copied strip (modes 4, 6)
};
MirrorState& Mirror();
void ResetMirror();   // ripple phases 0

void DrawMirror(const cfg::MirrorBlock& block);

// ---------------------------------------------------------------------------
// Logo 3 (logo_three.cpp): no state of its own.
void DrawLogoThree(const cfg::LogoThreeBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Copper bars (copper.cpp)
struct CopperState {
    // Colour phases, degrees, 0 at start; each is set to 0 once above 360
    // (only upward: negative speeds let a phase fall without bound). Mode 1
    // moves phaseR only.
    float phaseR = 0, phaseG = 0, phaseB = 0;
};
CopperState& Copper();
void ResetCopper();   // colour phases 0

void DrawCopper(const cfg::CopperBlock& block);

// ===========================================================================
// Fonts (fonts.cpp): set up before the scrollers draw; no draw of their own.

// Cuts a font sheet (bitmap bytes, `size` of them readable) into the glyph
// table's row `font`. Layout 1: 32 x 32 cells, 10 x 6, codes 32 ... 91;
// 2: 16 x 16 cells, 20 x 3, codes 32 ... 91; 3: 8 x 8 cells, 40 x 2, codes
// 32 ... 111. Any other layout, or a font outside the table, slices nothing.
// Cells outside a too-small sheet, and every cell of a sheet that does not
// decode, become fully transparent glyphs.
void SliceFont(int32_t font, const uint8_t* image, uint32_t size, int32_t layout, int32_t orientation, int32_t filter);
// Fonts 0, 1, 2 from sheets[0 ... 2] (the font sheet slots, in the order of
// cfg::kFontSheets), each whose on-flag is set and whose layout is 1, 2 or 3,
// in that order, with orientation 0 and linear filtering.
void SetupFonts(const cfg::FontBlock& block, std::span<const cfg::Slot, 3> sheets);

}  // namespace fx
