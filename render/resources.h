// Resources that several effects share, made once at start-up and alive until
// exit whether their effects are on or not.
#pragma once

#include <cstdint>

namespace gfx {

// Glyph table: texture handles by font (0 ... 20) and character code
// (0 ... 120); 0 means no glyph. Only fonts 0 ... 2 are ever filled.
constexpr int32_t kGlyphFonts = 21;
constexpr int32_t kGlyphCodes = 121;

// Angle tables (the bar phases of the background, the ring angles of the
// cube ring): entries 0 ... 9 are 36 i degrees, entry 10 is 0.
constexpr int32_t kAngleEntries = 11;

// The shared resources. Glyph table: written by the font slicer at start-up,
// read by the scrollers. Display lists: written here only.
struct SharedResources {
    uint32_t glyphTable[kGlyphFonts][kGlyphCodes];
    uint32_t largeQuadList;   // display list: textured quad, corners at +-2 in z = 0
    uint32_t smallQuadList;   // the same with corners at +-1
    uint32_t unitQuadList;    // identical in content to smallQuadList
    uint32_t copyTexture;     // web page only: RGB texture the pixel copies go through; 0 elsewhere
    uint32_t whiteTexture;    // web page only: one opaque white texel, drawn for texture 0; 0 elsewhere
};

// Size of copyTexture: the whole 800 x 600 window fits.
constexpr int32_t kCopyTextureWidth = 1024;
constexpr int32_t kCopyTextureHeight = 1024;
SharedResources& Shared();

// Glyph table entry; 0 outside the table.
uint32_t GlyphTexture(int32_t font, int32_t code);
// Stores a glyph; ignored outside the table.
void SetGlyphTexture(int32_t font, int32_t code, uint32_t texture);

// Storage made before the display exists: the glyph table (all 0).
void InitRendererStorage();
// With the OpenGL context current: the three quad display lists. Called
// right after OpenDisplay; the effects' own start-up state (the tile field,
// the angle tables, the letter storage) comes from their resets, which the
// driver runs next.
void InitSharedResources();
// The shared quads' drawing: a textured quad of half-size a in the plane
// z = 0, facing +z. With a texture made in orientation 0 (s down the
// picture, t across) the picture shows upright and unmirrored from the +z
// side, y up. No normal: nothing is lit.
void DrawQuad(float a);

}  // namespace gfx
