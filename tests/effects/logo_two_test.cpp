// Logo 2 in 3D: the state every mode leaves, the squares it draws (counted in
// feedback mode), the picture upright in mode 1, and the alpha cut-out.
#include <gtest/gtest.h>

#include "effects/effects.h"
#include "platform/image.h"
#include "render/primitives.h"
#include "render/texture.h"
#include "tests/support/scene_support.h"

namespace {

using namespace testing_support;

class LogoTwoTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        EnsureSharedResources();
        fx::LogoTwo() = {};
        gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
        gfx::ResetModelView();
        gfx::SetFog(100.0f, 150.0f);
    }
};

// Every mode, with or without a variant, leaves texturing, alpha test and
// blending off, texture 0 bound, blend function (DST_ALPHA, ZERO).
TEST_F(LogoTwoTest, StateAfterEveryMode) {
    const uint32_t texture = QuadrantTexture(8, false);
    for (int32_t mode = -1; mode <= 20; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        gfx::BlendAdd();
        glEnable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        SetOddModelView();
        const GlState before = QueryState();
        fx::DrawLogoTwo({.on = 1, .mode = mode}, texture);
        const GlState after = QueryState();
        EXPECT_EQ(after.modelView, before.modelView);
        EXPECT_FALSE(after.texture);
        EXPECT_FALSE(after.alphaTest);
        EXPECT_FALSE(after.blend);
        EXPECT_EQ(after.bound, 0);
        EXPECT_EQ(after.src, GL_DST_ALPHA);
        EXPECT_EQ(after.dst, GL_ZERO);
        EXPECT_TRUE(after.depthMask);
        EXPECT_TRUE(after.fog);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// One square per variant, two in modes 14 and 15, none without a variant.
TEST_F(LogoTwoTest, SquaresDrawnPerMode) {
    const size_t perQuad = PolygonsPerQuad();
    ASSERT_GT(perQuad, 0u);
    for (int32_t mode = -1; mode <= 20; ++mode) {
        const size_t squares = mode == 14 || mode == 15 ? 2 : mode >= 1 && mode <= 19 ? 1 : 0;
        SeeEverything();
        const Drawn drawn = CaptureWindow([&] { fx::DrawLogoTwo({.on = 1, .mode = mode}, 0); });
        EXPECT_EQ(drawn.polygons.size(), squares * perQuad) << "mode " << mode;
    }
}

// Mode 1: the whole picture, upright and unmirrored, a 40 x 40 square 60
// units ahead (428 pixels high). Its key-coloured quarter lets the grey
// behind it show and writes no depth; the rest replaces the grey exactly.
TEST_F(LogoTwoTest, ModeOneShowsThePictureUprightAndCutOut) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kBlack));
    const std::vector<uint8_t> file = WriteBmp24(16, 16, pixels);
    plat::LoadImageFromMemory(gfx::kTextureSlot, file.data(), file.size());
    const uint32_t texture = gfx::MakeTexture(0, 0, 0, 1);

    glColor4f(0.5f, 0.5f, 0.5f, 1);   // grey ground, 100 units ahead, depth test on
    glBegin(GL_QUADS);
        glVertex3f(-200, -200, -99);
        glVertex3f(200, -200, -99);
        glVertex3f(200, 200, -99);
        glVertex3f(-200, 200, -99);
    glEnd();
    GLfloat groundDepth = 0;
    glReadPixels(500, 200, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &groundDepth);
    const uint32_t grey = ReadScreenPixel(400, 300);

    fx::DrawLogoTwo({.on = 1, .mode = 1}, texture);
    EXPECT_EQ(ReadQuarters(400, 300, 214), (Quarters{kRed, kGreen, kBlue, grey}));
    GLfloat depth = 0;
    glReadPixels(500, 200, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);   // the key-coloured quarter
    EXPECT_EQ(depth, groundDepth);
    glReadPixels(300, 400, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);   // the red quarter
    EXPECT_LT(depth, groundDepth);
    // The square spans 428 pixels: edges at 186 and 614 across, 86 and 514 down.
    EXPECT_EQ(ReadScreenPixel(180, 150), grey);
    EXPECT_EQ(ReadScreenPixel(192, 150), kRed);
    EXPECT_EQ(ReadScreenPixel(300, 80), grey);
    EXPECT_EQ(ReadScreenPixel(300, 92), kRed);
}

// Pulsing modes 8-13 wrap X to 0 past 360; 14 and 15 count it down freely.
TEST_F(LogoTwoTest, SpinRules) {
    const struct {
        int32_t mode;
        float x, endX;
    } cases[] = {{8, 360, 0}, {8, 359.5f, 0}, {9, 359, 360}, {12, 360, 0},
                 {13, 360, 0}, {4, 360, 361}, {14, -720, -721}, {15, 0, -1}};
    for (const auto& c : cases) {
        fx::LogoTwo() = {c.x, 0, 0};
        fx::DrawLogoTwo({.on = 1, .mode = c.mode}, 0);
        EXPECT_FLOAT_EQ(fx::LogoTwo().spinX, c.endX) << "mode " << c.mode << " from " << c.x;
    }
}

}  // namespace
