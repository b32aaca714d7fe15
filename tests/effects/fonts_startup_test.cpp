// Fonts at start-up: which glyph-table rows the driver fills from the
// configuration's font fields.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings.h"
#include "config/layout.h"
#include "driver/intro.h"
#include "render/resources.h"

namespace {

// The codes filled in each of the table's rows, copied by the frame hook.
struct Filled {
    std::vector<int32_t> first, last, count;   // per row; first = -1 for an empty row
};

void Record(int, void* user) {
    auto* filled = static_cast<Filled*>(user);
    *filled = {};
    for (int32_t font = 0; font < gfx::kGlyphFonts; ++font) {
        int32_t first = -1, last = -1, count = 0;
        for (int32_t code = 0; code < gfx::kGlyphCodes; ++code)
            if (gfx::Shared().glyphTable[font][code] != 0) {
                if (first < 0) first = code;
                last = code;
                ++count;
            }
        filled->first.push_back(first);
        filled->last.push_back(last);
        filled->count.push_back(count);
    }
}

void PutInt(std::vector<uint8_t>& image, const char* marker, int field, int32_t value) {
    std::memcpy(image.data() + cfg::FieldOffset(cfg::kBlocks[cfg::FindBlock(marker)], field), &value, 4);
}

Filled StartWithFonts(const int32_t fontFields[6]) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    for (int field = 1; field <= 6; ++field) PutInt(image, "FONTDAT", field, fontFields[field - 1]);
    PutInt(image, "MUSISTT", 1, 0);
    Filled filled;
    drv::IntroOptions options;
    options.runtime.offscreen = true;
    options.runtime.virtualClock = true;
    options.runtime.presetAnswer = plat::kAnswerNo;
    options.image = image.data();
    options.frameLimit = 1;
    options.afterFrame = Record;
    options.user = &filled;
    EXPECT_EQ(drv::RunIntro(options), 0);
    return filled;
}

// Rows 0 ... 2 as {first code, last code} ({-1, -1} when empty); every other
// row must be empty.
struct Case {
    const char* what;
    int32_t fields[6];   // on1, layout1, on2, layout2, on3, layout3
    int32_t rows[3][2];
};

TEST(FontStartup, RowsFollowTheFontFields) {
    const Case cases[] = {
        {"shipped", {1, 1, 1, 1, 0, 0}, {{32, 91}, {32, 91}, {-1, -1}}},
        {"layout 3", {1, 3, 0, 0, 0, 0}, {{32, 111}, {-1, -1}, {-1, -1}}},
        {"layout 2", {0, 0, 1, 2, 0, 0}, {{-1, -1}, {32, 91}, {-1, -1}}},
        {"on with layouts 0 and 4", {1, 0, 1, 4, 0, 0}, {{-1, -1}, {-1, -1}, {-1, -1}}},
        // The row follows the block, not the count of fonts made (the
        // shipped FNT3IMG slot holds no picture: its glyphs are transparent).
        {"only FNT3IMG", {0, 1, 0, 1, 1, 1}, {{-1, -1}, {-1, -1}, {32, 91}}},
        {"fonts 0 and 2", {1, 2, 0, 1, 7, 3}, {{32, 91}, {-1, -1}, {32, 111}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Filled filled = StartWithFonts(c.fields);
        ASSERT_EQ(filled.first.size(), size_t(gfx::kGlyphFonts));
        for (int32_t row = 0; row < gfx::kGlyphFonts; ++row) {
            const int32_t first = row < 3 ? c.rows[row][0] : -1, last = row < 3 ? c.rows[row][1] : -1;
            EXPECT_EQ(filled.first[size_t(row)], first) << "row " << row;
            EXPECT_EQ(filled.last[size_t(row)], last) << "row " << row;
            EXPECT_EQ(filled.count[size_t(row)], first < 0 ? 0 : last - first + 1) << "row " << row;
        }
    }
}

}  // namespace
