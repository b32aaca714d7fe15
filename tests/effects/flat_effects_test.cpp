// Background, logo 3, masks and copper bars: what each mode sends to OpenGL
// (feedback mode) and, where it matters, the pixels it leaves.
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "effects/effects.h"
#include "tests/support/overlay_support.h"

namespace {

using namespace overlay_test;

using FlatEffectsTest = OverlayTest;

// ---------------------------------------------------------------------------
// Background

TEST_F(FlatEffectsTest, BackgroundModesSendTheirSpritesPointsAndCopies) {
    const uint32_t texture = Texture(4, 4, [](int32_t, int32_t) { return Rgb(90, 90, 90); });
    struct Case {
        int32_t mode;
        size_t quads, points, copies;
    };
    const Case cases[] = {
        {1, 1, 0, 0},  {2, 63, 0, 0}, {3, 18, 0, 0}, {4, 14, 0, 0},         {5, 10, 0, 0},
        {6, 11, 0, 0}, {7, 11, 0, 0}, {8, 11, 0, 0}, {9, 11, 0, 0},         {10, 1, 201 * 101, 0},
        {11, 1, 201 * 101, 0},        {12, 1, 0, 10}, {0, 0, 0, 0},          {13, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The spare fields are read by no mode.
        const cfg::BackBlock block = {.on = 1, .mode = c.mode, .spare1 = 7, .spare2 = -3, .spare3 = 64, .spare4 = 64};
        const Sent sent = CaptureWide([&] { fx::DrawBackground(block, texture); });
        EXPECT_EQ(Quads(sent).size(), c.quads) << "mode " << c.mode;
        EXPECT_EQ(sent.points.size(), c.points) << "mode " << c.mode;
        EXPECT_EQ(sent.copies.size(), c.copies) << "mode " << c.mode;
    }
}

// Mode 2: 9 x 7 tiles of 100 pixels from (0, 0), including the column at
// x = 800 and the row at y = 600 off screen.
TEST_F(FlatEffectsTest, BackgroundTilesCoverTheGrid) {
    const uint32_t texture = Texture(4, 4, [](int32_t, int32_t) { return Rgb(90, 90, 90); });
    const Sent sent = CaptureWide([&] { fx::DrawBackground({.on = 1, .mode = 2}, texture); });
    std::set<std::pair<int, int>> corners;
    for (const auto& quad : Quads(sent)) corners.insert({int(std::lround(MinX(quad))), int(std::lround(MinY(quad)))});
    std::set<std::pair<int, int>> expected;
    for (int r = 0; r <= 6; ++r)
        for (int c = 0; c <= 8; ++c) expected.insert({100 * c, 100 * r});
    EXPECT_EQ(corners, expected);
}

// Mode 12 copies screen rows 200 ... 299, in order, onto rows 500 ... 599
// and leaves the rest of the picture as mode 1 draws it.
TEST_F(FlatEffectsTest, BackgroundRowCopyRepeatsRows200To299AtTheBottom) {
    const uint32_t texture = Texture(8, 64, [](int32_t, int32_t y) { return Rgb(uint32_t(20 + 3 * y), 60, uint32_t(230 - 3 * y)); });
    fx::DrawBackground({.on = 1, .mode = 1}, texture);
    const std::vector<uint32_t> plain = ReadScreen(0, 0, 800, 600);
    gfx::ClearScreen();
    fx::DrawBackground({.on = 1, .mode = 12}, texture);
    const std::vector<uint32_t> copied = ReadScreen(0, 0, 800, 600);
    auto row = [](const std::vector<uint32_t>& screen, int y) {
        return std::vector<uint32_t>(screen.begin() + 800 * y, screen.begin() + 800 * (y + 1));
    };
    ASSERT_NE(row(plain, 200), row(plain, 299));
    ASSERT_NE(row(plain, 500), row(plain, 200));
    for (int y = 0; y < 500; ++y) ASSERT_EQ(row(copied, y), row(plain, y)) << "row " << y;
    for (int y = 500; y < 600; ++y) ASSERT_EQ(row(copied, y), row(plain, y - 300)) << "row " << y;
}

// ---------------------------------------------------------------------------
// Logo 3

// A uniform logo (60, 120, 30) at (100, 100, 50, 50) on a grey (100) ground.
TEST_F(FlatEffectsTest, LogoThreeBlendWays) {
    const uint32_t logo = Texture(4, 4, [](int32_t, int32_t) { return Rgb(60, 120, 30); });
    auto square = [](double v) { return int(std::lround(v / 255 * v)); };
    struct Case {
        int32_t blend;
        float alpha;
        int red, green, blue;
    };
    const Case cases[] = {
        {1, 0.0f, 60, 120, 30},                 // opaque; alpha unused
        {2, 0.5f, 130, 160, 115},               // ground + alpha * logo
        {3, 0.5f, 60 - square(60) + square(100), 120 - square(120) + square(100), 30 - square(30) + square(100)},
        {4, 0.5f, 160, 220, 130},               // ground + logo
        {0, 1.0f, 100, 100, 100},
        {5, 1.0f, 100, 100, 100},
    };
    for (const Case& c : cases) {
        gfx::ClearScreen();
        gfx::FillRect(0, 0, 800, 600, 100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
        fx::DrawLogoThree({.on = 1, .blend = c.blend, .x = 100, .y = 100, .w = 50, .h = 50, .alpha = c.alpha}, logo);
        gfx::BlendOff();
        const uint32_t seen = ReadScreenPixel(125, 125);
        EXPECT_NEAR(Red(seen), c.red, 2) << "blend " << c.blend;
        EXPECT_NEAR(Green(seen), c.green, 2) << "blend " << c.blend;
        EXPECT_NEAR(Blue(seen), c.blue, 2) << "blend " << c.blend;
        EXPECT_EQ(ReadScreenPixel(160, 125), Rgb(100, 100, 100));
    }
}

// ---------------------------------------------------------------------------
// Masks

TEST_F(FlatEffectsTest, MaskModesSendBoxesFramesAndLines) {
    struct Case {
        int32_t mode, x, y, w, h;
        size_t quads, lines;
    };
    const Case cases[] = {
        {1, 10, 20, 300, 200, 1, 0}, {2, 10, 20, 300, 200, 1, 4}, {3, 0, 10, 300, 10, 0, 1},
        {3, 0, 0, 300, 10, 0, 6},    {3, 0, 12, 300, 10, 0, 0},   {4, 50, 0, 300, 9, 0, 5},
        {0, 10, 20, 300, 200, 0, 0}, {5, 10, 20, 300, 200, 0, 0},
    };
    for (const Case& c : cases) {
        const cfg::MaskBlock mask = {.on = 1, .mode = c.mode, .x = c.x, .y = c.y, .w = c.w, .h = c.h,
                                     .red = 1, .green = 1, .blue = 1, .alpha = 1};
        const Sent sent = CaptureWide([&] { fx::DrawMask(mask); });
        EXPECT_EQ(Quads(sent).size(), c.quads) << "mode " << c.mode << " y " << c.y << " h " << c.h;
        EXPECT_EQ(sent.lines.size(), c.lines) << "mode " << c.mode << " y " << c.y << " h " << c.h;
    }
    // Mode 3, y = h: one line on that row from the left edge to within 15
    // pixels of w.
    const cfg::MaskBlock row40 = {.on = 1, .mode = 3, .y = 40, .w = 300, .h = 40, .red = 1, .green = 1, .blue = 1, .alpha = 1};
    const Sent one = CaptureWide([&] { fx::DrawMask(row40); });
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_FLOAT_EQ(one.lines[0][0].x, 0);
    EXPECT_NEAR(one.lines[0][0].y, 40, 1e-3);
    EXPECT_NEAR(one.lines[0][1].y, 40, 1e-3);
    EXPECT_NEAR(one.lines[0][1].x, 300, 15.01);
}

// Rows spanning the whole 32-bit range cost only the rows that can touch the
// screen (-2 ... 601, every second one from y), and box edges beyond 32 bits
// stay at the end of the range instead of wrapping round.
TEST_F(FlatEffectsTest, MaskRowsAndEdgesBeyondTheScreen) {
    struct Case {
        int32_t mode, y, h;
        size_t lines;
        float firstRow;
    };
    const Case cases[] = {
        {3, INT32_MIN, INT32_MAX, 302, -2},     {4, INT32_MIN + 1, INT32_MAX, 302, -1},
        {3, -7, 10, 6, -1},                     {4, 598, INT32_MAX, 2, 598},
        {3, 700, INT32_MAX, 0, 0},              {3, INT32_MIN, -3, 0, 0},
    };
    for (const Case& c : cases) {
        const cfg::MaskBlock mask = {.on = 1, .mode = c.mode, .y = c.y, .w = INT32_MAX, .h = c.h,
                                     .red = 1, .green = 1, .blue = 1, .alpha = 1};
        const Sent sent = CaptureWide([&] { fx::DrawMask(mask); });
        EXPECT_EQ(sent.lines.size(), c.lines) << "mode " << c.mode << " y " << c.y << " h " << c.h;
        if (!sent.lines.empty()) {
            EXPECT_NEAR(sent.lines[0][0].y, c.firstRow, 1e-3) << "mode " << c.mode << " y " << c.y;
        }
    }
    // A box from x = 100 over a width of INT32_MAX reaches to the right,
    // not round to the left.
    const Sent box = CaptureWide([] {
        fx::DrawMask({.on = 1, .mode = 1, .x = 100, .y = 100, .w = INT32_MAX, .h = 50, .red = 1, .green = 1, .blue = 1,
                      .alpha = 1});
    });
    ASSERT_FALSE(box.polygons.empty());
    for (const auto& polygon : box.polygons) EXPECT_NEAR(MinX(polygon), 100, 1e-3);
}

// Without blending, mode 2 draws an opaque box and a white frame whatever
// the alpha.
TEST_F(FlatEffectsTest, MaskBoxIgnoresAlphaWithoutBlending) {
    fx::DrawMask({.on = 1, .mode = 2, .x = 100, .y = 100, .w = 200, .h = 100, .blue = 1.0f, .alpha = 0.0f});
    EXPECT_EQ(ReadScreenPixel(200, 150), Rgb(0, 0, 255));
    EXPECT_EQ(ReadScreenPixel(200, 100), Rgb(255, 255, 255));
    EXPECT_EQ(ReadScreenPixel(100, 150), Rgb(255, 255, 255));
    EXPECT_EQ(ReadScreenPixel(200, 250), 0u);
}

// The right ends of a mode-3 mask's lines with w = 400 follow
// round(15 sin(K + sin K + 2 row)) + 400, K the phase after the draw; the
// ends are compared in doubles, so a rounding tie may land one pixel away.
void ExpectCurtainAtPhase(const Sent& sent, float k) {
    const double radians = 3.14159265358979 / 180;
    ASSERT_EQ(sent.lines.size(), 180u);   // rows 0, 2, ... 358
    for (const auto& line : sent.lines) {
        const double row = std::lround(line[0].y);
        const double phase = k + std::sin(k * radians) + 2 * row;
        EXPECT_NEAR(std::lround(line[1].x), std::lround(15 * std::sin(phase * radians) + 400), 1) << "row " << row;
    }
}

// K is shared by both masks: a mode-3 mask adds 2, a mode-4 mask 4 and a
// box nothing, whichever of the two masks draws; the curtain waves at the
// phase it leaves.
TEST_F(FlatEffectsTest, MasksShareTheirWavePhase) {
    const cfg::MaskBlock curtain = {.on = 1, .mode = 3, .w = 400, .h = 358, .red = 1, .green = 1, .blue = 1, .alpha = 1};
    const cfg::MaskBlock otherCurtain = {.on = 1, .mode = 3};
    const cfg::MaskBlock band = {.on = 1, .mode = 4};
    const cfg::MaskBlock box = {.on = 1, .mode = 1};
    fx::ResetMasks();
    const struct {
        const cfg::MaskBlock* mask;
        float phaseK;   // after the draw
    } steps[] = {
        {&curtain, 2}, {&curtain, 4}, {&otherCurtain, 6}, {&curtain, 8}, {&band, 12},
        {&curtain, 14}, {&box, 14}, {&curtain, 16},
    };
    for (const auto& step : steps) {
        const Sent sent = CaptureWide([&] { fx::DrawMask(*step.mask); });
        EXPECT_EQ(fx::Masks().phaseK, step.phaseK);
        if (step.mask == &curtain) ExpectCurtainAtPhase(sent, fx::Masks().phaseK);
    }
}

// ---------------------------------------------------------------------------
// Copper bars

// The rows of the lines a copper draw sends, in order.
std::vector<int> CopperRows(int32_t mode, float thickness, int32_t borders) {
    const Sent sent = CaptureWide([&] {
        fx::DrawCopper({.on = 1, .mode = mode, .thickness = thickness, .speedR = 1, .speedG = 1, .speedB = 1,
                        .borders = borders, .y1 = 100, .y2 = 200, .y3 = 300, .y4 = 400, .borderR = 1, .borderG = 1,
                        .borderB = 1});
    });
    std::vector<int> rows;
    for (const auto& line : sent.lines) rows.push_back(int(std::lround(line[0].y)));
    return rows;
}

// Thickness 5: half = round(2.5) = 2 (ties to even). Mode 1 puts its bars at
// rows 6 and 595, mode 2 at 7 and 594; borders lie at bar -+ 2.
TEST_F(FlatEffectsTest, CopperBarRowsForThicknessFive) {
    using Rows = std::vector<int>;
    // Mode 1 alternates top and bottom segments: 21 of each.
    Rows mode1;
    for (int i = 0; i < 21; ++i) mode1.insert(mode1.end(), {6, 595});
    Rows mode1Borders = mode1;
    mode1Borders.insert(mode1Borders.end(), {4, 8, 593, 597});
    EXPECT_EQ(CopperRows(1, 5, 0), mode1);
    EXPECT_EQ(CopperRows(1, 5, 1), mode1Borders);

    Rows mode2;
    for (int i = 0; i < 41; ++i) mode2.insert(mode2.end(), {7, 594});
    mode2.insert(mode2.end(), {5, 9, 592, 596});
    EXPECT_EQ(CopperRows(2, 5, 1), mode2);

    // Mode 3: one bar and two borders; mode 6: four bars, then eight borders.
    Rows mode3(41, 100);
    mode3.insert(mode3.end(), {98, 102});
    EXPECT_EQ(CopperRows(3, 5, 1), mode3);
    Rows mode6;
    for (int i = 0; i < 41; ++i) mode6.insert(mode6.end(), {100, 200, 300, 400});
    mode6.insert(mode6.end(), {98, 102, 198, 202, 298, 302, 398, 402});
    EXPECT_EQ(CopperRows(6, 5, 1), mode6);
    EXPECT_TRUE(CopperRows(0, 5, 1).empty());
    EXPECT_TRUE(CopperRows(7, 5, 1).empty());
}

// Segments run 40 (mode 1) or 20 pixels from x = 0 past the right edge; a
// channel whose speed is not positive stays black, and negative halves of
// the waves are clamped to 0.
TEST_F(FlatEffectsTest, CopperSegmentsAndChannels) {
    const Sent mode1 = CaptureWide([] { fx::DrawCopper({.on = 1, .mode = 1, .thickness = 5, .speedR = 1}); });
    ASSERT_EQ(mode1.lines.size(), 42u);
    EXPECT_NEAR(mode1.lines[40][0].x, 800, 1e-3);
    EXPECT_NEAR(mode1.lines[40][1].x, 840, 1e-3);

    for (int frame = 0; frame < 40; ++frame) {
        const Sent sent = CaptureWide(
            [] { fx::DrawCopper({.on = 1, .mode = 3, .thickness = 5, .speedR = 7, .speedB = -3, .y1 = 300}); });
        ASSERT_EQ(sent.lines.size(), 41u);
        EXPECT_NEAR(sent.lines[40][1].x, 820, 1e-3);
        for (const auto& line : sent.lines) {
            EXPECT_GE(line[0].red, 0.0f);
            EXPECT_EQ(line[0].green, 0.0f);
            EXPECT_EQ(line[0].blue, 0.0f);
        }
    }
}

// The colour phases step by their speeds after the bars are placed and go
// back to 0 once above 360; a negative speed lets a phase fall without
// bound. Mode 1 moves red only.
TEST_F(FlatEffectsTest, CopperPhasesWrapUpwardOnly) {
    fx::Copper() = {.phaseR = 358, .phaseG = 10, .phaseB = -500};
    fx::DrawCopper({.on = 1, .mode = 3, .thickness = 5, .speedR = 3, .speedG = 2, .speedB = -7, .y1 = 300});
    EXPECT_EQ(fx::Copper().phaseR, 0.0f);   // 361
    EXPECT_EQ(fx::Copper().phaseG, 12.0f);
    EXPECT_EQ(fx::Copper().phaseB, -507.0f);
    fx::DrawCopper({.on = 1, .mode = 1, .thickness = 5, .speedR = 1, .speedG = 9, .speedB = 9});
    EXPECT_EQ(fx::Copper().phaseR, 1.0f);
    EXPECT_EQ(fx::Copper().phaseG, 12.0f);
    EXPECT_EQ(fx::Copper().phaseB, -507.0f);
    fx::ResetCopper();
    EXPECT_EQ(fx::Copper().phaseR + fx::Copper().phaseG + fx::Copper().phaseB, 0.0f);
}

}  // namespace
