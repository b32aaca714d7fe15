// Textured cubes and planes: the state each mode leaves, what it draws
// (counted in feedback mode), how a cube face and a plane show the picture,
// the fog around the wall and the angle rules.
#include <cmath>

#include <gtest/gtest.h>

#include "effects/effects.h"
#include "platform/platform.h"
#include "render/primitives.h"
#include "tests/support/scene_support.h"

namespace {

using namespace testing_support;

class TexObjectTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        EnsureSharedResources();
        fx::TexObject() = {};
        for (int n = 0; n < 10; ++n) fx::TexObject().ringAngle[n] = 36 * n;
        Begin3DPass();
    }

    static void Begin3DPass() {
        gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
        gfx::ResetModelView();
        gfx::SetFog(100.0f, 150.0f);
    }
};

// Texturing on with texture 0, alpha test off, blend function (DST_ALPHA,
// ZERO) after every mode; blending off after 2-5 and on after the others; fog
// on again after the wall; the matrix as found.
TEST_F(TexObjectTest, StateAfterEveryMode) {
    const uint32_t texture = QuadrantTexture(8, true);
    for (int32_t mode = -1; mode <= 11; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        gfx::BlendOff();
        glDisable(GL_TEXTURE_2D);
        SetOddModelView();
        const GlState before = QueryState();
        fx::DrawTexObject({.on = 1, .mode = mode, .offsetX = 1, .offsetY = 2, .distance = 40}, texture);
        const GlState after = QueryState();
        EXPECT_EQ(after.modelView, before.modelView);
        EXPECT_TRUE(after.texture);
        EXPECT_EQ(after.bound, 0);
        EXPECT_FALSE(after.alphaTest);
        EXPECT_EQ(after.src, GL_DST_ALPHA);
        EXPECT_EQ(after.dst, GL_ZERO);
        EXPECT_EQ(after.blend, !(mode >= 2 && mode <= 5));
        EXPECT_TRUE(after.depthMask);
        EXPECT_TRUE(after.fog);
        GLfloat start = 0, end = 0;
        glGetFloatv(GL_FOG_START, &start);
        glGetFloatv(GL_FOG_END, &end);
        EXPECT_EQ(start, 100.0f);
        EXPECT_EQ(end, 150.0f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Six quads per cube: one cube (1-3), 7 x 5 (4), 11 x 9 (5), a ring of ten
// (8); one plane (6, 9, 10), floor and ceiling (7); nothing otherwise.
TEST_F(TexObjectTest, PiecesDrawnPerMode) {
    const size_t perQuad = PolygonsPerQuad();
    ASSERT_GT(perQuad, 0u);
    const struct {
        int32_t mode;
        size_t quads;
    } cases[] = {{1, 6},  {2, 6}, {3, 6},  {4, 35 * 6}, {5, 99 * 6}, {6, 1},
                 {7, 2},  {8, 60}, {9, 1}, {10, 1},     {0, 0},      {11, 0}};
    for (const auto& c : cases) {
        SeeEverything();
        const Drawn drawn = CaptureWindow([&] { fx::DrawTexObject({.on = 1, .mode = c.mode, .distance = 40}, 0); });
        EXPECT_EQ(drawn.polygons.size(), c.quads * perQuad) << "mode " << c.mode;
    }
}

// The front face carries s along x and t along y, like a bob: the picture a
// quarter turn anticlockwise, not mirrored. Mode 1 turns the cube by only one
// degree on its first frame.
TEST_F(TexObjectTest, CubeFrontFaceShowsThePictureAQuarterTurnAnticlockwise) {
    const uint32_t texture = QuadrantTexture(16, true);
    fx::DrawTexObject({.on = 1, .mode = 1, .distance = 20}, texture);   // face 15 units ahead, 428 pixels high
    EXPECT_EQ(ReadQuarters(400, 300, 200), (Quarters{kGreen, kWhite, kRed, kBlue}));
}

// The wall is a plane with the picture upright and unmirrored in each of its
// 14 x 14 tiles. Offsets of half a tile put one tile's middle on the view
// axis; the distance -100 brings the wall to about 28 units ahead.
TEST_F(TexObjectTest, PlaneShowsThePictureUpright) {
    const uint32_t texture = QuadrantTexture(16, true);
    const float half = 125.0f / 14.0f;
    fx::DrawTexObject({.on = 1, .mode = 9, .offsetX = -half, .offsetY = -half, .distance = -100}, texture);
    EXPECT_EQ(ReadQuarters(400, 300, 180), (Quarters{kRed, kGreen, kBlue, kWhite}));
}

// At 130 units the wall would be deep in the fog; it is drawn with fog off.
TEST_F(TexObjectTest, WallIsDrawnWithoutFog) {
    const uint32_t texture = QuadrantTexture(16, true);
    const float half = 125.0f / 14.0f;
    for (int32_t mode : {9, 10}) {
        gfx::ClearScreen();
        Begin3DPass();
        fx::TexObject() = {};
        fx::DrawTexObject({.on = 1, .mode = mode, .offsetX = -half, .offsetY = -half, .distance = 100}, texture);
        EXPECT_EQ(ReadScreenPixel(390, 290), kRed) << "mode " << mode;
    }
}

// Angle rules: per-frame steps, T back to 0 at 360 in 2 and 3 (and past 360
// within the grids), the ring angles stepping by 3 and back to 0 at 360.
TEST_F(TexObjectTest, AngleRules) {
    const struct {
        int32_t mode;
        float t, u;           // before the frame
        float endT, endU;     // after it
    } cases[] = {
        {1, 359, 0, 360, 0},       {2, 358, 0, 359, 0},      {2, 359, 0, 0, 0},       {3, 359.5f, 0, 0, 0},
        {4, 0, 0, 1.85f, 0},       {5, 0, 0, 10.08f, 0},     {5, 359.95f, 0, 9.96f, 0},
        {6, 359.95f, 0, 360.05f, 0}, {7, 5, 0, 5.1f, 0},     {8, 1, 1, 1.5f, 1.1f},   {9, 7, 400, 7, 403},
        {10, 400, 1, 400.4f, 3},   {0, 3, 3, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " T " << c.t);
        fx::TexObject() = {c.t, c.u};
        fx::DrawTexObject({.on = 1, .mode = c.mode, .distance = 40}, 0);
        EXPECT_NEAR(fx::TexObject().angleT, c.endT, 1e-3f);
        EXPECT_NEAR(fx::TexObject().angleU, c.endU, 1e-4f);
    }
    int32_t* ring = fx::TexObject().ringAngle;
    ring[0] = 356;
    ring[1] = 357;
    ring[2] = 72;
    ring[9] = 0;
    ring[10] = 0;
    fx::DrawTexObject({.on = 1, .mode = 8, .distance = 40}, 0);
    EXPECT_EQ(ring[0], 359);
    EXPECT_EQ(ring[1], 0);
    EXPECT_EQ(ring[2], 75);
    EXPECT_EQ(ring[9], 3);
    EXPECT_EQ(ring[10], 0);   // not part of the ring
}

}  // namespace
