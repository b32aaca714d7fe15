// DrawSprite, degree trigonometry, blend switches and the wrappers, in a real
// OpenGL context.
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "render/display.h"
#include "render/gl.h"
#include "render/numbers.h"
#include "render/primitives.h"
#include "tests/support/pictures.h"
#include "tests/support/gl_context.h"

namespace {

using namespace testing_support;

class DrawSpriteTest : public GlTest {
protected:
    // Each drawing test works in an 800 by 600 2D setup. The pixel reads expect a sprite at (x, y)
    // to cover screen pixels starting at (x, y), with y growing downwards.
    void SetUp() override {
        GlTest::SetUp();
        gfx::Begin2D(800, 600);
    }
};

struct Point {
    int x, y;
};

TEST_F(DrawSpriteTest, ShapeZeroShowsThePictureUprightAtItsRectangle) {
    const uint32_t texture = MakeQuadrantTexture(64, kBlack);
    // Texture 0 fills 90..179 by 40..129 with grey, a ground under the whole 64-pixel picture and
    // its edges.
    gfx::DrawSprite(0, 90, 40, 90, 90, 0, 0.5f, 0.5f, 0.5f, 1.0f);   // grey ground
    gfx::DrawSprite(texture, 100, 50, 64, 64, 0, 1, 1, 1, 1);

    // The grey is read from the ground rather than computed, so the comparisons hold whatever
    // rounding the framebuffer applies.
    const uint32_t grey = ReadScreenPixel(95, 45);
    // Quadrants are 32 pixels: red spans x 100..131 and y 50..81, green starts at x 132, blue
    // starts at y 82, and 163 or 113 is the last pixel of each quadrant.
    EXPECT_EQ(ReadScreenPixel(100, 50), kRed);
    EXPECT_EQ(ReadScreenPixel(131, 81), kRed);
    EXPECT_EQ(ReadScreenPixel(132, 50), kGreen);
    EXPECT_EQ(ReadScreenPixel(163, 50), kGreen);
    EXPECT_EQ(ReadScreenPixel(100, 82), kBlue);
    EXPECT_EQ(ReadScreenPixel(100, 113), kBlue);
    // The key-coloured quadrant is not drawn: the ground shows through.
    EXPECT_EQ(ReadScreenPixel(163, 113), grey);
    // These four points lie just outside the 64-pixel rectangle, showing that no extra row or
    // column is drawn.
    EXPECT_EQ(ReadScreenPixel(99, 50), grey);
    EXPECT_EQ(ReadScreenPixel(100, 49), grey);
    EXPECT_EQ(ReadScreenPixel(164, 60), grey);
    EXPECT_EQ(ReadScreenPixel(110, 114), grey);
}

TEST_F(DrawSpriteTest, UnlistedShapesDrawThePlainRectangle) {
    const uint32_t texture = MakeQuadrantTexture(64, kWhite);
    gfx::DrawSprite(texture, 100, 50, 64, 64, 0, 1, 1, 1, 1);
    const std::vector<uint32_t> plain = ReadScreen(80, 30, 110, 110);
    // 9, -1 and 1000 must reproduce the shape-0 pixels exactly over the read area; the screen is
    // cleared before each redraw.
    for (int32_t shape : {9, -1, 1000}) {
        gfx::ClearScreen();
        gfx::DrawSprite(texture, 100, 50, 64, 64, shape, 1, 1, 1, 1);
        EXPECT_EQ(ReadScreen(80, 30, 110, 110), plain) << "shape " << shape;
    }
}

// Rectangle (200, 200, 100, 100) in plain white: points each shape's corner
// layout must cover and points it must leave alone.
TEST_F(DrawSpriteTest, ShapeCornerLayouts) {
    struct Case {
        int32_t shape;
        std::vector<Point> covered, uncovered;
    };
    // Shapes 4, 6, 7 and 8 cover points outside the 100-pixel square, such as shape 8 at x 350 and
    // 390, past its right edge at 300. Shapes 2, 3 and 99 are only checked for points left black.
    const Case cases[] = {
        {1, {{201, 305}, {250, 250}}, {{201, 201}, {299, 299}}},
        {4, {{340, 202}, {250, 250}}, {{202, 202}}},
        {5, {{310, 230}}, {{205, 210}, {250, 205}}},
        {6, {{180, 202}, {320, 202}}, {{180, 298}, {320, 298}}},
        {7, {{180, 298}, {320, 298}}, {{180, 202}, {320, 202}}},
        {8, {{350, 250}, {390, 298}}, {{198, 250}, {250, 302}}},
        {2, {}, {{200, 250}, {250, 250}}},
        {3, {}, {{250, 200}, {250, 250}}},
        {99, {}, {{250, 250}, {299, 250}, {250, 299}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        gfx::ClearScreen();
        gfx::DrawSprite(0, 200, 200, 100, 100, c.shape, 1, 1, 1, 1);
        for (Point p : c.covered) EXPECT_EQ(ReadScreenPixel(p.x, p.y), kWhite) << p.x << "," << p.y;
        for (Point p : c.uncovered) EXPECT_EQ(ReadScreenPixel(p.x, p.y), kBlack) << p.x << "," << p.y;
    }
    // One check after every shape: none of the draws may leave an OpenGL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawSpriteTest, LeavesTheStateOfItsContract) {
    const uint32_t texture = MakeQuadrantTexture(8, kWhite);
    // Additive blending is set first so the test can tell that DrawSprite leaves it as found.
    gfx::BlendAdd();
    gfx::DrawSprite(texture, 10, 10, 8, 8, 0, 0.25f, 0.5f, 0.75f, 0.5f);

    // After the draw, the colour is back to opaque white, texturing and the alpha test are off, no
    // texture is bound, and the alpha test is left as GREATER with reference 0.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint value = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, GL_GREATER);
    GLfloat reference = -1;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_EQ(reference, 0.0f);
    // The blend state is the caller's.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE);
}

TEST_F(DrawSpriteTest, TextureZeroDrawsThePlainColour) {
    gfx::DrawSprite(0, 300, 300, 20, 20, 0, 0.2f, 0.4f, 0.6f, 1.0f);
    const uint32_t pixel = ReadScreenPixel(310, 310);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153; the margin of 1 allows for rounding, and red is
    // the lowest byte of the read pixel.
    EXPECT_NEAR(int(pixel & 255), 51, 1);
    EXPECT_NEAR(int(pixel >> 8 & 255), 102, 1);
    EXPECT_NEAR(int(pixel >> 16 & 255), 153, 1);
}

TEST(DegreeTrigonometry, UsesTheSinglePrecisionFactor) {
    // The factor is the float with these bits, widened to double; the expected values come from
    // std::cos and std::sin of the angle times it, rounded to float.
    const double factor = double(std::bit_cast<float>(0x3C8EFA35u));
    // 90 and 180 give exactly 1 and -1 for the larger value, but the smaller value is not zero:
    // about 1.2e-8 for CosDeg(90) and 2.4e-8 for SinDeg(180).
    EXPECT_EQ(gfx::SinDeg(90), 1.0f);
    EXPECT_EQ(gfx::CosDeg(90), float(std::cos(90 * factor)));
    EXPECT_NEAR(gfx::CosDeg(90), 1.2168e-8f, 1e-11f);
    EXPECT_EQ(gfx::SinDeg(180), float(std::sin(180 * factor)));
    EXPECT_NEAR(gfx::SinDeg(180), 2.4336e-8f, 1e-11f);
    EXPECT_EQ(gfx::CosDeg(180), -1.0f);
    EXPECT_EQ(gfx::SinDeg(0), 0.0f);
    EXPECT_EQ(gfx::CosDeg(-360), float(std::cos(-360 * factor)));
}

using BlendSwitchTest = GlTest;

struct BlendState {
    bool blend, alphaTest;
    GLint src, dst;
    bool depthMask;
};

// Reads the five pieces of state that the blend switches are checked against; the depth mask
// counts as true only for GL_TRUE.
BlendState QueryBlendState() {
    BlendState s{};
    s.blend = glIsEnabled(GL_BLEND);
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_BLEND_SRC, &s.src);
    glGetIntegerv(GL_BLEND_DST, &s.dst);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s.depthMask = mask == GL_TRUE;
    return s;
}

TEST_F(BlendSwitchTest, EachSwitchSetsItsState) {
    struct Case {
        const char* name;
        void (*before)();
        void (*apply)();
        BlendState expected;
    };
    // Cases run one after another on the same context, so each before step sets the starting
    // state. BlendOff turns blending off and restores the depth mask but keeps the factors ONE,
    // ONE. AlphaReset sets DST_ALPHA, ZERO and clears the alpha test without enabling blending.
    const Case cases[] = {
        {"BlendAddAlpha", gfx::BlendOff, gfx::BlendAddAlpha, {true, false, GL_SRC_ALPHA, GL_ONE, true}},
        {"BlendAdd", gfx::BlendOff, gfx::BlendAdd, {true, false, GL_ONE, GL_ONE, true}},
        {"BlendInvSrcColorDstColor", gfx::BlendOff, gfx::BlendInvSrcColorDstColor,
         {true, false, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR, true}},
        {"AlphaPreset", gfx::BlendOff, gfx::AlphaPreset, {true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true}},
        {"AlphaReset after AlphaPreset", gfx::AlphaPreset, gfx::AlphaReset,
         {true, false, GL_DST_ALPHA, GL_ZERO, true}},
        {"AlphaReset keeps blending off", gfx::BlendOff, gfx::AlphaReset, {false, false, GL_DST_ALPHA, GL_ZERO, true}},
        {"BlendOff", [] { gfx::BlendAdd(); glDepthMask(GL_FALSE); }, gfx::BlendOff,
         {false, false, GL_ONE, GL_ONE, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        c.apply();
        const BlendState s = QueryBlendState();
        EXPECT_EQ(s.blend, c.expected.blend);
        EXPECT_EQ(s.alphaTest, c.expected.alphaTest);
        EXPECT_EQ(s.src, c.expected.src);
        EXPECT_EQ(s.dst, c.expected.dst);
        EXPECT_EQ(s.depthMask, c.expected.depthMask);
    }
    // The alpha test of AlphaPreset uses reference 0.1, unlike the 0 that DrawSprite leaves.
    gfx::AlphaPreset();
    GLint func = 0;
    GLfloat reference = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_FLOAT_EQ(reference, 0.1f);
}

// The intro's framebuffer has no alpha channel, so destination alpha reads as
// 1 and drawing after AlphaReset (DST_ALPHA, ZERO) shows the source as is.
TEST_F(BlendSwitchTest, AfterAlphaResetTheSourceShowsWithoutDestinationAlpha) {
    GLint alphaBits = -1;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_EQ(alphaBits, 0);
    gfx::Begin2D(800, 600);
    // The white ground makes the destination non-black, so the read colour equals the source only
    // because the destination factor is ZERO and destination alpha reads as 1.
    gfx::DrawSprite(0, 0, 0, 50, 50, 0, 1, 1, 1, 1);
    gfx::AlphaPreset();
    gfx::AlphaReset();
    gfx::DrawSprite(0, 10, 10, 20, 20, 0, 0.2f, 0.4f, 0.6f, 1.0f);
    const uint32_t pixel = ReadScreenPixel(20, 20);
    EXPECT_NEAR(int(pixel & 255), 51, 1);
    EXPECT_NEAR(int(pixel >> 8 & 255), 102, 1);
    EXPECT_NEAR(int(pixel >> 16 & 255), 153, 1);
}

using WrapperTest = GlTest;

TEST_F(WrapperTest, MatrixWrappersAndPoints) {
    gfx::PushMatrix();
    gfx::Translate(1, 2, 3);
    gfx::RotateZ(90);
    // Turns of 0 degrees must leave the matrix as it was, so only the translation and the z turn
    // show up in it.
    gfx::RotateX(0);
    gfx::RotateY(0);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Column-major: x maps to +y after the z turn, then the translation.
    EXPECT_NEAR(m[0], 0, 1e-6);
    EXPECT_NEAR(m[1], 1, 1e-6);
    EXPECT_NEAR(m[4], -1, 1e-6);
    EXPECT_EQ(m[12], 1);
    EXPECT_EQ(m[13], 2);
    EXPECT_EQ(m[14], 3);
    // PopMatrix drops both the translation and the turn: the matrix read afterwards has no offset
    // and a unit x axis.
    gfx::PopMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0);
    EXPECT_EQ(m[0], 1);

    gfx::Begin2D(800, 600);
    // A point at a pixel centre lights that pixel only, here (10, 20) and not its right neighbour.
    gfx::DrawPoint(10.5f, 20.5f, 0);
    EXPECT_EQ(ReadScreenPixel(10, 20), kWhite);
    EXPECT_EQ(ReadScreenPixel(11, 20), kBlack);
}

// Float to integer for any input: ties to even inside the range, NaN 0,
// saturation beyond it; sums that stop at the ends of the range.
TEST(Numbers, ConversionsAreDefinedForEveryInput) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // -0.7 separates the two conversions: rounding gives -1 and truncation gives 0. 2147483520 and
    // -2147483648 convert exactly without saturating, while 3e9 and the infinities clamp to the
    // ends.
    struct Case {
        float value;
        int32_t even, truncated;
    } cases[] = {
        {2.5f, 2, 2},           {3.5f, 4, 3},           {-2.5f, -2, -2},       {-0.7f, -1, 0},
        {nan, 0, 0},            {inf, INT32_MAX, INT32_MAX}, {-inf, INT32_MIN, INT32_MIN},
        {3e9f, INT32_MAX, INT32_MAX}, {-3e9f, INT32_MIN, INT32_MIN},
        {2147483520.0f, 2147483520, 2147483520}, {-2147483648.0f, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gfx::RoundEven(c.value), c.even) << c.value;
        EXPECT_EQ(gfx::Truncate(double(c.value)), c.truncated) << c.value;
    }
    EXPECT_EQ(gfx::SaturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(gfx::SaturatingAdd(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(gfx::SaturatingAdd(5, -7), -2);
    // 750 - INT32_MIN would exceed INT32_MAX by 751, so the result stops at INT32_MAX instead of
    // wrapping.
    EXPECT_EQ(gfx::SaturatingSub(750, INT32_MIN), INT32_MAX);
    EXPECT_EQ(gfx::SaturatingSub(INT32_MIN, 1), INT32_MIN);
}

}  // namespace
