// Fonts: sheets made in code cut into the glyph table.
#include <cstring>

#include "effects/effects.h"
#include "tests/support/overlay_support.h"

namespace {

using namespace overlay_test;

class FontsTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        std::memset(gfx::Shared().glyphTable, 0, sizeof gfx::Shared().glyphTable);
    }
};

// Each layout fills its code range, one texture per cell in reading order,
// and nothing else in the table.
TEST_F(FontsTest, LayoutsFillTheirCodesFromTheirCells) {
    struct Case {
        int32_t layout, cell, columns, rows, lastCode;
    };
    const Case cases[] = {{1, 32, 10, 6, 91}, {2, 16, 20, 3, 91}, {3, 8, 40, 2, 111}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::memset(gfx::Shared().glyphTable, 0, sizeof gfx::Shared().glyphTable);
        const std::vector<uint8_t> sheet = FontSheet(c.cell, c.columns, c.rows);
        fx::SliceFont(1, sheet.data(), uint32_t(sheet.size()), c.layout, 0, 1);
        for (int32_t font = 0; font < gfx::kGlyphFonts; ++font)
            for (int32_t code = 0; code < gfx::kGlyphCodes; ++code) {
                const uint32_t glyph = gfx::Shared().glyphTable[font][code];
                if (font != 1 || code < 32 || code > c.lastCode) {
                    EXPECT_EQ(glyph, 0u) << "font " << font << " code " << code;
                    continue;
                }
                ASSERT_NE(glyph, 0u) << "code " << code;
                EXPECT_EQ(TextureWidth(glyph), c.cell);
                const Texel texel = FirstTexel(glyph);
                EXPECT_EQ(texel.colour, CellColour(code - 32)) << "code " << code;
                EXPECT_EQ(texel.alpha, 255);
            }
    }
}

TEST_F(FontsTest, UnknownLayoutsAndRowsOutsideTheTableSliceNothing) {
    const std::vector<uint8_t> sheet = FontSheet(32, 10, 6);
    for (int32_t layout : {0, 4, -1}) fx::SliceFont(0, sheet.data(), uint32_t(sheet.size()), layout, 0, 1);
    for (int32_t font : {-1, 21, 1000}) fx::SliceFont(font, sheet.data(), uint32_t(sheet.size()), 1, 0, 1);
    for (int32_t font = 0; font < gfx::kGlyphFonts; ++font)
        for (int32_t code = 0; code < gfx::kGlyphCodes; ++code)
            EXPECT_EQ(gfx::Shared().glyphTable[font][code], 0u) << font << " " << code;
}

// Cells beyond a too-small sheet, and every cell of bytes that do not decode
// within the given size, become transparent glyphs.
TEST_F(FontsTest, MissingPixelsGiveTransparentGlyphs) {
    const std::vector<uint8_t> small = FontSheet(8, 20, 1);   // 160 x 8: half of layout 3's first row
    fx::SliceFont(0, small.data(), uint32_t(small.size()), 3, 0, 1);
    EXPECT_EQ(FirstTexel(gfx::GlyphTexture(0, 32 + 19)).alpha, 255);
    EXPECT_EQ(FirstTexel(gfx::GlyphTexture(0, 32 + 20)).alpha, 0);
    EXPECT_EQ(FirstTexel(gfx::GlyphTexture(0, 32 + 79)).alpha, 0);

    // The whole sheet is there, but only size - 1 bytes may be read: the
    // decode stops short of the last row and gives no image.
    const std::vector<uint8_t> sheet = FontSheet(8, 40, 2);
    fx::SliceFont(1, sheet.data(), uint32_t(sheet.size() - 1), 3, 0, 1);
    fx::SliceFont(2, nullptr, 0, 3, 0, 1);
    for (int32_t font : {1, 2})
        for (int32_t code : {32, 111}) {
            ASSERT_NE(gfx::GlyphTexture(font, code), 0u);
            EXPECT_EQ(FirstTexel(gfx::GlyphTexture(font, code)).alpha, 0) << font << " " << code;
        }
}

}  // namespace
