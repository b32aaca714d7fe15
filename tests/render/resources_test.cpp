// Shared effect resources: glyph table, lists, tile field, quad display lists
// and angle tables.
#include <set>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "tests/render/pictures.h"
#include "tests/support/gl_context.h"

namespace {

using namespace testing_support;

using SharedResourcesTest = GlTest;

TEST_F(SharedResourcesTest, RendererStorageStartsEmpty) {
    gfx::SharedResources& shared = gfx::Shared();
    gfx::SetGlyphTexture(2, 120, 77);
    shared.bobList.Append()->x = 1;
    gfx::InitRendererStorage();
    for (int32_t font = 0; font < gfx::kGlyphFonts; ++font)
        for (int32_t code = 0; code < gfx::kGlyphCodes; ++code) ASSERT_EQ(gfx::GlyphTexture(font, code), 0u);
    EXPECT_EQ(shared.bobList.Count(), 0u);

    gfx::SetGlyphTexture(2, 120, 77);
    EXPECT_EQ(gfx::GlyphTexture(2, 120), 77u);
    // Outside the table: reads give 0, writes are ignored.
    for (auto [font, code] : {std::pair{21, 0}, std::pair{-1, 65}, std::pair{0, 121}, std::pair{0, -1},
                              std::pair{0, 255}})
        EXPECT_EQ(gfx::GlyphTexture(font, code), 0u) << font << "," << code;
    gfx::SetGlyphTexture(0, 121, 5);
    gfx::SetGlyphTexture(21, 0, 5);
    EXPECT_EQ(gfx::GlyphTexture(1, 0), 0u);   // where [0][121] or [21][0] would spill
    gfx::InitRendererStorage();
}

// Tiles lie on the 100-pixel grid from (-100, -100) to (700, 500), layer by
// layer from the back, in row order within a layer, one per place and layer.
TEST_F(SharedResourcesTest, TileFieldGrid) {
    int total = 0;
    const int runs = 20;
    for (int run = 0; run < runs; ++run) {
        plat::SeedRandom(1000u + uint32_t(run));
        gfx::InitSharedResources();   // also replaces the previous field
        gfx::SharedResources& shared = gfx::Shared();
        std::set<std::tuple<int, int, int>> places;
        std::tuple<int, int, int> previous{0, -1, -1};
        shared.tileField.Reset();
        while (shared.tileField.Next()) {
            const gfx::TileRecord& tile = *shared.tileField.Current();
            const int layer = int(tile.sx * 2);
            ASSERT_EQ(tile.sx, tile.sy);
            ASSERT_EQ(float(layer) / 2.0f, tile.sx);
            ASSERT_TRUE(layer >= 1 && layer <= 3);
            const int i = int(tile.x + 100) / 100, j = int(tile.y + 100) / 100;
            ASSERT_EQ(tile.x, float(100 * i - 100));
            ASSERT_EQ(tile.y, float(100 * j - 100));
            ASSERT_TRUE(i >= 0 && i <= 8 && j >= 0 && j <= 6) << tile.x << "," << tile.y;
            ASSERT_EQ(tile.size, 100.0f);
            ASSERT_EQ(tile.flag, 1);
            const std::tuple<int, int, int> place{layer, j, i};
            ASSERT_LT(previous, place);   // back layer first, rows then columns, no repeats
            previous = place;
            places.insert(place);
        }
        total += int(shared.tileField.Count());
        EXPECT_EQ(places.size(), shared.tileField.Count());
    }
    // 189 places, each taken with probability 3/11: about 51.5 tiles a run.
    EXPECT_GT(total, 46 * runs);
    EXPECT_LT(total, 57 * runs);
}

TEST_F(SharedResourcesTest, AngleTablesAndScrollerStorage) {
    gfx::InitSharedResources();
    const gfx::SharedResources& shared = gfx::Shared();
    static_assert(sizeof shared.barPhase / sizeof shared.barPhase[0] == 11);
    static_assert(sizeof shared.ringAngle / sizeof shared.ringAngle[0] == 11);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(shared.barPhase[i], float(36 * i));
        EXPECT_EQ(shared.ringAngle[i], 36 * i);
    }
    EXPECT_EQ(shared.barPhase[10], 0.0f);
    EXPECT_EQ(shared.ringAngle[10], 0);
    EXPECT_EQ(shared.scrollerOne.letterList.Count(), 0u);
}

// Each quad list shows a picture of orientation 0 upright, filling a view of
// +-a: red top-left, green top-right, blue bottom-left.
TEST_F(SharedResourcesTest, QuadListsShowThePictureUpright) {
    gfx::InitSharedResources();
    const gfx::SharedResources& shared = gfx::Shared();
    EXPECT_NE(shared.largeQuadList, shared.smallQuadList);
    EXPECT_NE(shared.smallQuadList, shared.unitQuadList);
    const uint32_t texture = MakeQuadrantTexture(16, kWhite);
    struct Case {
        const char* name;
        uint32_t list;
        double a;
    };
    const Case cases[] = {
        {"large", shared.largeQuadList, 2},
        {"small", shared.smallQuadList, 1},
        {"unit", shared.unitQuadList, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(glIsList(c.list));
        gfx::ClearScreen();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-c.a, c.a, -c.a, c.a, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCallList(c.list);
        glDisable(GL_TEXTURE_2D);
        EXPECT_EQ(ReadScreenPixel(200, 150), kRed);
        EXPECT_EQ(ReadScreenPixel(600, 150), kGreen);
        EXPECT_EQ(ReadScreenPixel(200, 450), kBlue);
        EXPECT_EQ(ReadScreenPixel(600, 450), kWhite);
        EXPECT_EQ(ReadScreenPixel(1, 1), kRed);         // the quad fills the whole view
        EXPECT_EQ(ReadScreenPixel(798, 598), kWhite);
    }
    GLfloat normal[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[2], 1.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace
