// The driver's start-up turns each image block that is on into a texture.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings.h"
#include "config/layout.h"
#include "driver/intro.h"
#include "effects/effects.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace {

// The -1 defaults remain when Inspect is given texture id 0 and queries nothing.
struct TextureInfo {
    GLint width = -1, wrap = -1;
};

// Filled by the frame hook while the context is alive.
struct Seen {
    TextureInfo sineBob, background, logoOne, object, logoTwo, logoThree;
};

// Inspect reads the width of mip level 0 and the S wrap mode, then unbinds so that later drawing
// finds no texture bound.
TextureInfo Inspect(uint32_t texture) {
    TextureInfo info;
    if (texture == 0) return info;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &info.wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    return info;
}

void Record(int, void* user) {
    const drv::DriverState& s = drv::State();
    *static_cast<Seen*>(user) = {Inspect(s.textures.sineBob), Inspect(s.textures.background), Inspect(s.textures.logoOne),
                                 Inspect(s.textures.object),  Inspect(s.textures.logoTwo),    Inspect(s.textures.logoThree)};
}

// RunOneFrame runs one frame offscreen on the virtual clock with plat::kAnswerNo preset, and
// expects RunIntro to return 0.
Seen RunOneFrame(const uint8_t* image) {
    Seen seen;
    drv::IntroOptions options;
    options.runtime.offscreen = true;
    options.runtime.virtualClock = true;
    options.runtime.presetAnswer = plat::kAnswerNo;
    options.image = image;
    options.frameLimit = 1;
    options.afterFrame = Record;
    options.user = &seen;
    EXPECT_EQ(drv::RunIntro(options), 0);
    return seen;
}

// PutInt writes the four bytes in host order at the field offset of the block with that marker.
void PutInt(std::vector<uint8_t>& image, const char* marker, int field, int32_t value) {
    std::memcpy(image.data() + cfg::FieldOffset(cfg::kBlocks[cfg::FindBlock(marker)], field), &value, 4);
}

// The bob texture is 16 texels wide, and the other five are 128.
TEST(StartupTextures, ShippedImageMakesAllSix) {
    const Seen seen = RunOneFrame(cfg::EmbeddedImage());
    EXPECT_EQ(seen.sineBob.width, 16);
    for (const TextureInfo* t : {&seen.background, &seen.logoOne, &seen.object, &seen.logoTwo, &seen.logoThree})
        EXPECT_EQ(t->width, 128);
    // Only the object texture repeats.
    EXPECT_EQ(seen.object.wrap, GL_REPEAT);
    for (const TextureInfo* t : {&seen.sineBob, &seen.background, &seen.logoOne, &seen.logoTwo, &seen.logoThree})
        EXPECT_EQ(t->wrap, GL_CLAMP_TO_EDGE);
}

// Field 1 set to 0 turns BACKDAT and LOG3DAT off, so their ids stay 0. A damaged bob image still
// gets a nonzero id, but its width is 0. Logo one is untouched and stays 128.
TEST(StartupTextures, BlocksOffMakeNoTextureAndBadImagesAnEmptyOne) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    PutInt(image, "BACKDAT", 1, 0);
    PutInt(image, "LOG3DAT", 1, 0);
    const cfg::Slot bobs = cfg::SlotOf(image.data(), cfg::BlockId::BobImage);
    image[size_t(bobs.data - image.data())] = 'X';   // no longer "BM"
    const Seen seen = RunOneFrame(image.data());
    EXPECT_EQ(drv::State().textures.background, 0u);
    EXPECT_EQ(drv::State().textures.logoThree, 0u);
    EXPECT_NE(drv::State().textures.sineBob, 0u);
    EXPECT_EQ(seen.sineBob.width, 0);
    EXPECT_EQ(seen.logoOne.width, 128);
}

// The scroll texts as start-up hands them to the scrollers.
TEST(StartUp, ScrollTextsArePaddedForTheirScrollers) {
    // Scroller 1 puts four spaces in front and "        x  " (11 characters) behind. "ZQ" becomes
    // 4 + 2 + 11 = 17 characters, and "" becomes 15.
    EXPECT_EQ("    ZQ        x  ", fx::PadScrollOneText("ZQ"));
    EXPECT_EQ(17u, fx::PadScrollOneText("ZQ").size());
    EXPECT_EQ("            x  ", fx::PadScrollOneText(""));
    // Scroller 2 adds three spaces on each side: "HELLO" becomes 11 characters, and "" becomes 6.
    EXPECT_EQ("   HELLO   ", fx::PadScrollTwoText("HELLO"));
    EXPECT_EQ("      ", fx::PadScrollTwoText(""));
}

// Scroller 2's float fields arrive as integers rounded to even.
TEST(StartUp, ScrollerTwoFloatsRoundToEven) {
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Other
    // values go to the nearest integer: 2.4999 gives 2 and 2.51 gives 3.
    struct Case {
        float stored;
        int32_t arrives;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {430.0f, 430}, {-2.5f, -2}, {2.4999f, 2}, {2.51f, 3}};
    for (const Case& c : cases) EXPECT_EQ(c.arrives, gfx::RoundEven(c.stored)) << c.stored;
}


}  // namespace
