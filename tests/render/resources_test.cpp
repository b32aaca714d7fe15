// Shared effect resources: glyph table, lists, tile field, quad display lists
// and angle tables.
#include <utility>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/primitives.h"
#include "render/resources.h"
#include "tests/support/pictures.h"
#include "tests/support/gl_context.h"

namespace {

using namespace testing_support;

using SharedResourcesTest = GlTest;

TEST_F(SharedResourcesTest, RendererStorageStartsEmpty) {
    gfx::SetGlyphTexture(2, 120, 77);
    gfx::InitRendererStorage();
    for (int32_t font = 0; font < gfx::kGlyphFonts; ++font)
        for (int32_t code = 0; code < gfx::kGlyphCodes; ++code) ASSERT_EQ(gfx::GlyphTexture(font, code), 0u);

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
        gfx::DrawSharedQuad(c.list);
        glDisable(GL_TEXTURE_2D);
        EXPECT_EQ(ReadScreenPixel(200, 150), kRed);
        EXPECT_EQ(ReadScreenPixel(600, 150), kGreen);
        EXPECT_EQ(ReadScreenPixel(200, 450), kBlue);
        EXPECT_EQ(ReadScreenPixel(600, 450), kWhite);
        EXPECT_EQ(ReadScreenPixel(1, 1), kRed);         // the quad fills the whole view
        EXPECT_EQ(ReadScreenPixel(798, 598), kWhite);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace
