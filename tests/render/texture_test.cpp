// MakeTexture: texel order, colour key, filters and clamping, read back from
// a real OpenGL context.
#include <vector>

#include <gtest/gtest.h>

#include "render/gl.h"
#include "render/texture.h"
#include "tests/support/pictures.h"
#include "tests/support/gl_context.h"

namespace {

using namespace testing_support;

using MakeTextureTest = GlTest;

// Texel as read back with GL_RGBA / GL_UNSIGNED_BYTE: red in the low byte.
constexpr uint32_t Texel(uint32_t colour, uint32_t alpha) { return colour | alpha << 24; }

// Reads level 0 of the texture bound to GL_TEXTURE_2D as packed RGBA texels; `count` must equal
// the level's texel count. The vector is prefilled with a marker, so any texel the read does not
// write fails the comparison. Pack alignment 1 keeps rows free of padding.
std::vector<uint32_t> ReadTexels(int32_t count) {
    std::vector<uint32_t> texels(size_t(count), 0xDEADBEEF);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Queries the texture bound to GL_TEXTURE_2D, which the test expects MakeTexture to leave bound.
GLint TexParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Expected texels are listed in the order GL returns them. For orientation 0, image column 0 (red,
// blue) comes first, then column 1 (green, black). Orientation 7 is expected to give an all-zero
// level.
TEST_F(MakeTextureTest, TexelOrderKeyFiltersAndClamp) {
    // 2 x 2: (0,0) red, (1,0) green, (0,1) blue, (1,1) black.
    const std::vector<uint8_t> square = WriteBmp24(2, 2, {kRed, kGreen, kBlue, kBlack});
    // 2 x 1: pure black, then red 1 of 255.
    const std::vector<uint8_t> nearBlack = WriteBmp24(2, 1, {0x000000, 0x000001});
    // The key colour reads back as black with alpha 0 (K). Black kept opaque is `Opaque`.
    const uint32_t R = Texel(kRed, 255), G = Texel(kGreen, 255), B = Texel(kBlue, 255);
    const uint32_t K = Texel(kBlack, 0), Opaque = Texel(kBlack, 255);

    // key, orientation, filter and clamp are passed straight to MakeTexture. mag, min and wrap are
    // the parameters it must set: filter 0 gives nearest, 1 linear, and 2 linear magnification
    // with mipmapped minification; clamp 1 gives GL_CLAMP_TO_EDGE and 0 gives GL_REPEAT.
    struct Case {
        const char* name;
        const std::vector<uint8_t>* image;
        int32_t key, orientation, filter, clamp;
        std::vector<uint32_t> texels;
        GLint mag, min, wrap;
    };
    // With filter 2, black stays opaque. Key 0 drops only 0x000000, not red 1. Key 1 drops red 1
    // and keeps black.
    const Case cases[] = {
        {"orientation 0", &square, 0, 0, 1, 1, {R, B, G, K}, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"orientation 1", &square, 0, 1, 1, 1, {G, K, R, B}, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"orientation 2", &square, 0, 2, 1, 1, {B, R, K, G}, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"orientation 3", &square, 0, 3, 1, 1, {K, G, B, R}, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"orientation 7", &square, 0, 7, 1, 1, {0, 0, 0, 0}, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {"nearest, repeating", &square, 0, 0, 0, 0, {R, B, G, K}, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {"mipmaps keep no key", &square, 0, 0, 2, 1, {R, B, G, Opaque}, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST,
         GL_CLAMP_TO_EDGE},
        {"key 0: only pure black", &nearBlack, 0, 0, 1, 1, {K, Texel(1, 255)}, GL_LINEAR, GL_LINEAR,
         GL_CLAMP_TO_EDGE},
        {"key (1, 0, 0)", &nearBlack, 1, 0, 1, 1, {Opaque, Texel(1, 0)}, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MakeTexture reads kTextureSlot, so each case loads its own image first.
        ASSERT_TRUE(plat::LoadImageFromMemory(gfx::kTextureSlot, c.image->data(), c.image->size()));
        const uint32_t texture = gfx::MakeTexture(c.key, c.orientation, c.filter, c.clamp);
        ASSERT_NE(texture, 0u);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture);
        // The texture stays bound, but texturing itself is left disabled.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(ReadTexels(int32_t(c.texels.size())), c.texels);
        EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), c.wrap);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(MakeTextureTest, MipmapsReachOneTexel) {
    const std::vector<uint8_t> image = WriteBmp24(2, 2, {kRed, kGreen, kBlue, kBlack});
    ASSERT_TRUE(plat::LoadImageFromMemory(gfx::kTextureSlot, image.data(), image.size()));
    // Filter 2 builds mipmaps: level 1 of a 2 x 2 texture is 1 texel wide.
    ASSERT_NE(gfx::MakeTexture(0, 0, 2, 1), 0u);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
}

TEST_F(MakeTextureTest, UnknownFilterMakesNothing) {
    const std::vector<uint8_t> image = WriteBmp24(2, 2, {kRed, kGreen, kBlue, kBlack});
    ASSERT_TRUE(plat::LoadImageFromMemory(gfx::kTextureSlot, image.data(), image.size()));
    // The image is loaded once and reused for all three rejected filters. Each call must return 0
    // and leave no texture bound; `bound` starts at -1 so the query is shown to have run.
    for (int32_t filter : {5, 3, -1}) {
        EXPECT_EQ(gfx::MakeTexture(0, 0, filter, 1), 0u) << filter;
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0) << filter;
    }
}

// The failed load leaves the slot empty. MakeTexture still returns a texture name, with a
// zero-width level 0 and no GL error.
TEST_F(MakeTextureTest, EmptySlotGivesAnEmptyTexture) {
    const uint8_t notABitmap[] = {'X', 'Y'};
    EXPECT_FALSE(plat::LoadImageFromMemory(gfx::kTextureSlot, notABitmap, sizeof notABitmap));
    const uint32_t texture = gfx::MakeTexture(0, 0, 1, 1);
    EXPECT_NE(texture, 0u);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
