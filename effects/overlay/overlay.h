// Text and overlay effects: fonts and both scrollers, the background, logo 3,
// masks, the mirror and copper bars. Each draw runs once per drawn frame on
// the main thread and advances its animation by one step; a mode without a
// variant draws nothing.
//
// Coordinates: the 2D passes are 800 x 600 pixels, origin top-left, y down;
// scroller 1 draws in the 3D pass (eye at the origin looking down -z). Angles
// are degrees everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "config/layout.h"
#include "platform/lists.h"

namespace fx {

// ---------------------------------------------------------------------------
// Fonts (fonts.cpp)

// Cuts a font sheet (bitmap bytes, `size` of them readable) into the glyph
// table's row `font`. Layout 1: 32 x 32 cells, 10 x 6, codes 32 ... 91;
// 2: 16 x 16 cells, 20 x 3, codes 32 ... 91; 3: 8 x 8 cells, 40 x 2, codes
// 32 ... 111. Any other layout, or a font outside the table, slices nothing.
// Cells outside a too-small sheet, and every cell of a sheet that does not
// decode, become fully transparent glyphs.
void SliceFont(int32_t font, const uint8_t* image, uint32_t size, int32_t layout, int32_t orientation, int32_t filter);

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

// The scroll text as the scroller takes it: "    " + text + "        x  "
// (the lowercase x ends the text and starts it again).
std::string PadScrollOneText(const std::string& text);
// The letters alive, oldest first.
plat::RecordList<LetterRecord>& LetterList();
// No text, no letters, counters and phases 0.
void ResetScrollerOne();
// Takes the padded scroll text; the first letter comes on the next draw.
// Also empties the letter list and restarts the spawn counter and wave
// phases (all still at their start values when the intro calls it).
void SetupScrollerOne(const std::string& text);
void DrawScrollerOne(int32_t mode, float x0, float y0, float depth, int32_t font);
void DrawScrollerOne(const cfg::ScrollOneBlock& block);
// Appends one letter with the spawn values of `mode` (1 ... 14; any other
// mode appends nothing).
void SpawnLetter(int32_t mode, int32_t code);
// Most letters kept at once; see scroller_one.cpp.
constexpr int32_t kMaxLetters = 256;

// ---------------------------------------------------------------------------
// Scroller 2, flat sprites (scroller_two.cpp)

// The scroll text as the scroller takes it: "   " + text + "   ".
std::string PadScrollTwoText(const std::string& text);
// No text, no sprites.
void ResetScrollerTwo();
// Takes the padded scroll text; empties the sprite list, rewinds the text
// and the scroll accumulator.
void SetupScrollerTwo(const std::string& text);
void DrawScrollerTwo(int32_t mode, int32_t speed, int32_t y, int32_t size, int32_t font);
// With the "SCR2DAT" record: speed and y rounded to the nearest integer, ties to even.
void DrawScrollerTwo(const cfg::ScrollTwoBlock& block);
// Appends one sprite for the next character of the text.
void SpawnSprite(int32_t y, int32_t mode);
// The glyph of text's first character (code 0 for an empty text) as a
// sprite over x ... x + w, y ... y + h; a character without glyph draws an
// untextured quad. Leaves what DrawSprite leaves.
void DrawGlyph(int32_t font, const char* text, float x, float y, float w, float h, int32_t shape, float red,
               float green, float blue, float alpha);

// ---------------------------------------------------------------------------
// Background (background.cpp)

void ResetBackground();   // phases and bar phases to their start values
void DrawBackground(int32_t spare1, int32_t spare2, int32_t spare3, int32_t spare4, int32_t mode, uint32_t texture);
void DrawBackground(const cfg::BackBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Logo 3 (logo_three.cpp)

void DrawLogoThree(int32_t x, int32_t y, int32_t w, int32_t h, int32_t blend, int32_t shape, uint32_t texture, float alpha);
void DrawLogoThree(const cfg::LogoThreeBlock& block, uint32_t texture);

// ---------------------------------------------------------------------------
// Masks (masks.cpp)

void ResetMasks();   // the phase both masks share to 0
void DrawMask(int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha,
              int32_t blend);
void DrawMask(const cfg::MaskBlock& block);

// ---------------------------------------------------------------------------
// Mirror (mirror.cpp)

void ResetMirror();   // ripple phases 0
void DrawMirror(int32_t mode);

// ---------------------------------------------------------------------------
// Copper bars (copper.cpp)

void ResetCopper();   // colour phases 0
void DrawCopper(int32_t mode, float thickness, float speedR, float speedG, float speedB, int32_t borders, int32_t y1,
                int32_t y2, int32_t y3, int32_t y4, float borderR, float borderG, float borderB);
void DrawCopper(const cfg::CopperBlock& block);

}  // namespace fx
