// Scroller 2: when letters are made, where they are drawn, and their glyphs.
// What is drawn is counted in feedback mode through a view wide enough that
// letters off screen are counted too.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "tests/support/overlay_support.h"

namespace {

using namespace overlay_test;

class ScrollerTwoTest : public OverlayTest {
protected:
    // One frame; the left edges of the quads drawn, oldest letter first.
    static std::vector<int> Frame(const cfg::ScrollTwoBlock& block) {
        const Sent sent = CaptureWide([&] { fx::DrawScrollerTwo(block); });
        std::vector<int> lefts;
        for (const auto& quad : Quads(sent)) lefts.push_back(int(std::lround(MinX(quad))));
        return lefts;
    }
    // The frame on which the first letter is drawn (0: none within `frames`).
    static int FirstLetterFrame(const cfg::ScrollTwoBlock& block, int frames) {
        fx::SetupScrollerTwo("   ABC   ");
        for (int frame = 1; frame <= frames; ++frame)
            if (!Frame(block).empty()) return frame;
        return 0;
    }
};

// Speed 2, size 45: the accumulator passes 45 on frame 23 (46), so a letter
// is made then and every 23 frames after, 46 pixels apart. It has already
// moved once when first drawn: x = 830 - 2.
TEST_F(ScrollerTwoTest, ALetterEvery23FramesAtSpeedTwo) {
    const cfg::ScrollTwoBlock block = {.on = 1, .mode = 1, .speed = 2, .y = 430, .size = 45};
    fx::SetupScrollerTwo("   ABC   ");
    for (int frame = 1; frame <= 22; ++frame) ASSERT_TRUE(Frame(block).empty()) << "frame " << frame;
    EXPECT_EQ(Frame(block), std::vector<int>({828}));
    for (int frame = 24; frame < 46; ++frame) Frame(block);
    EXPECT_EQ(Frame(block), std::vector<int>({782, 828}));
}

// A negative size with speed 0 makes a letter on every frame that never
// leaves: the oldest is dropped beyond 256 letters.
TEST_F(ScrollerTwoTest, LettersThatNeverLeaveAreCappedAt256) {
    const cfg::ScrollTwoBlock block = {.on = 1, .mode = 1, .speed = 0, .y = 430, .size = -10};
    fx::SetupScrollerTwo("   ABC   ");
    for (int frame = 1; frame < 600; ++frame) Frame(block);
    EXPECT_EQ(Frame(block).size(), 256u);
}

// Modes 9 and 10 compare the accumulator with size / 2, truncated; the
// others with size. Size 0 makes a letter on every frame of positive speed.
TEST_F(ScrollerTwoTest, SpawnThresholds) {
    struct Case {
        int32_t mode, speed, size;
        int firstFrame;
    };
    const Case cases[] = {
        {9, 1, 45, 23},  {10, 1, 45, 23}, {9, 1, 5, 3},  {10, 1, 1, 1}, {1, 1, 45, 46},
        {1, 1, 5, 6},    {7, 1, 0, 1},    {9, 1, 0, 1},  {1, 0, 0, 0},  {9, -2, 10, 0},
    };
    for (const Case& c : cases) {
        const cfg::ScrollTwoBlock block = {.on = 1, .mode = c.mode, .speed = float(c.speed), .y = 430, .size = c.size};
        EXPECT_EQ(FirstLetterFrame(block, 60), c.firstFrame)
            << "mode " << c.mode << " speed " << c.speed << " size " << c.size;
    }

    fx::SetupScrollerTwo("   ABC   ");
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(Frame({.on = 1, .mode = 1, .speed = 1, .y = 430, .size = 0}).size(), size_t(frame));
}

// A letter that passes x < -size is still drawn in that frame and taken out
// after it. Speed 300: letters at 530, 230, -70 (drawn, removed), ...
TEST_F(ScrollerTwoTest, ALetterIsDrawnInTheFrameItIsRemoved) {
    const cfg::ScrollTwoBlock fast = {.on = 1, .mode = 1, .speed = 300, .y = 430, .size = 45};
    fx::SetupScrollerTwo("   ABC   ");
    EXPECT_EQ(Frame(fast), std::vector<int>({530}));
    EXPECT_EQ(Frame(fast), std::vector<int>({230, 530}));
    EXPECT_EQ(Frame(fast), std::vector<int>({-70, 230, 530}));
    EXPECT_EQ(Frame(fast), std::vector<int>({-70, 230, 530}));   // the first one is gone

    // Circling: removed once the angle passes 355. Speed 10 turns 5 degrees
    // a frame and, against size 200, makes a letter every 11 frames; the
    // first (frame 11) is at 355 degrees on frame 81 and at 360 on frame 82.
    const cfg::ScrollTwoBlock circling = {.on = 1, .mode = 9, .speed = 10, .y = 430, .size = 200};
    fx::SetupScrollerTwo("   ABC   ");
    std::vector<size_t> counts;
    for (int frame = 1; frame <= 83; ++frame) counts.push_back(Frame(circling).size());
    EXPECT_EQ(counts[80], 7u);
    EXPECT_EQ(counts[81], 7u);   // frame 82: drawn, then removed
    EXPECT_EQ(counts[82], 6u);
}

// Glyphs: a sliced font draws its cell colour; codes above 120 and rows
// outside the table have no glyph and draw an untextured white square. Mode
// 1 puts the glyph's top-left at (x, y): the text's second character (the
// first letter) at (830 - 40, 200) after speed 40, size 35.
TEST_F(ScrollerTwoTest, GlyphsAndCharactersWithoutGlyph) {
    std::memset(gfx::Shared().glyphTable, 0, sizeof gfx::Shared().glyphTable);
    const std::vector<uint8_t> sheet = FontSheet(8, 40, 2);
    fx::SliceFont(0, sheet.data(), uint32_t(sheet.size()), 3, 0, 1);
    struct Case {
        int32_t font;
        std::string text;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, "!", CellColour(1)}, {0, "o", CellColour(79)},     {0, "\xC8", Rgb(255, 255, 255)},
        {25, "!", Rgb(255, 255, 255)}, {-1, "!", Rgb(255, 255, 255)}, {1, "!", Rgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " code " << int(uint8_t(c.text[0])));
        fx::SetupScrollerTwo("-" + c.text);
        gfx::ClearScreen();
        fx::DrawScrollerTwo({.on = 1, .mode = 1, .speed = 40, .y = 200, .size = 35, .font = c.font});
        EXPECT_EQ(ReadScreenPixel(790, 200), c.colour);
        EXPECT_EQ(ReadScreenPixel(799, 234), c.colour);
        EXPECT_EQ(ReadScreenPixel(795, 198), 0u);
        EXPECT_EQ(ReadScreenPixel(795, 236), 0u);
        EXPECT_EQ(ReadScreenPixel(785, 220), 0u);
    }
}

}  // namespace
