// Fonts: font sheets cut into the glyph table, one texture per cell.
//
// A sheet is a grid of equal cells in character-code order from the space
// (code 32), read row by row from the top-left. The cell in row r, column c
// has its top-left pixel at (c * cell, r * cell) and holds code
// 32 + r * columns + c.
#include "effects/effects.h"

#include "platform/image.h"
#include "render/resources.h"
#include "render/texture.h"

namespace fx {

namespace {

constexpr int32_t kSheetSlot = 999;   // image slot of the whole sheet
constexpr int32_t kFirstCode = 32;    // the space: the first cell

// Grid layouts by layout number 1 ... 3.
struct Grid {
    int32_t cell;      // edge of a square cell, pixels
    int32_t columns;   // cells per row
    int32_t rows;
};
constexpr Grid kGrids[] = {
    {32, 10, 6},   // 1: 60 glyphs, codes 32 ... 91, sheet 320 x 192
    {16, 20, 3},   // 2: 60 glyphs, codes 32 ... 91, sheet 320 x 48
    {8, 40, 2},    // 3: 80 glyphs, codes 32 ... 111, sheet 320 x 16
};

}  // namespace

void SliceFont(int32_t font, const uint8_t* image, uint32_t size, int32_t layout, int32_t orientation, int32_t filter) {
    if (layout < 1 || layout > 3) return;
    if (font < 0 || font >= gfx::kGlyphFonts) return;
    const Grid& grid = kGrids[layout - 1];

    // A sheet that does not decode leaves slot 999 empty; its cells then read
    // as transparent black, as do cells beyond a too-small sheet.
    plat::LoadImageFromMemory(kSheetSlot, image, image ? size : 0);
    int32_t glyph = 0;
    for (int32_t r = 0; r < grid.rows; ++r)
        for (int32_t c = 0; c < grid.columns; ++c) {
            plat::CopyImageRegion(kSheetSlot, gfx::kTextureSlot, c * grid.cell, r * grid.cell, grid.cell, grid.cell);
            // Key colour black: the cell's background becomes transparent.
            const uint32_t texture = gfx::MakeTexture(0, orientation, filter, 1);
            gfx::SetGlyphTexture(font, kFirstCode + glyph, texture);
            ++glyph;
        }
}

void SetupFonts(const cfg::FontBlock& block, std::span<const cfg::Slot, 3> sheets) {
    const int32_t fonts[3][2] = {{block.on1, block.layout1}, {block.on2, block.layout2}, {block.on3, block.layout3}};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t layout = fonts[k][1];
        if (fonts[k][0] == 0 || layout < 1 || layout > 3) continue;
        SliceFont(k, sheets[size_t(k)].data, sheets[size_t(k)].size, layout, 0, 1);
    }
}

}  // namespace fx
