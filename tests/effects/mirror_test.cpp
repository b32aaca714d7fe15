// Mirror: rows copied inside the frame buffer, checked against a picture of
// known rows, and the tint that squares the reflected band.
#include <cmath>
#include <vector>

#include "effects/effects.h"
#include "tests/support/overlay_support.h"

namespace {

using namespace overlay_test;

using MirrorTest = OverlayTest;

// Screen row r of the test picture: red and green tell the row, blue the
// half (0 on the left, 100 on the right). Red steps by 3 from 129, so that
// neighbouring rows stay at least 3 apart after the tint squares them.
uint32_t RowColour(int r, bool right) {
    return Rgb(uint32_t(129 + 3 * (r % 42)), uint32_t(60 + 13 * (r / 42)), right ? 100u : 0u);
}

void DrawPicture() {
    for (int r = 0; r < 600; ++r)
        for (bool right : {false, true}) {
            const uint32_t c = RowColour(r, right);
            gfx::FillRect(right ? 400 : 0, r, 400, 1, float(Red(c)) / 255, float(Green(c)) / 255, float(Blue(c)) / 255, 1);
        }
}

// The tint: source (0, 0, 0.1) under (1 - source) * source + destination^2.
uint32_t Tinted(uint32_t c) {
    auto square = [](int v) { return double(v) * v / 255; };
    return Rgb(uint32_t(std::lround(square(Red(c)))), uint32_t(std::lround(square(Green(c)))),
               uint32_t(std::lround(0.09 * 255 + square(Blue(c)))));
}

// What each screen row should hold after the mirror: the picture's row
// `from`, tinted or not (from = -1: the row is not looked at).
struct RowSource {
    int from;
    bool tinted;
};

void ExpectRows(const std::vector<RowSource>& rows) {
    const std::vector<uint32_t> screen = ReadScreen(0, 0, 800, 600);
    int wrong = 0;
    for (int y = 0; y < 600 && wrong < 5; ++y) {
        if (rows[size_t(y)].from < 0) continue;
        for (int x : {0, 399, 400, 799}) {
            uint32_t expected = RowColour(rows[size_t(y)].from, x >= 400);
            if (rows[size_t(y)].tinted) expected = Tinted(expected);
            const uint32_t seen = screen[size_t(y) * 800 + size_t(x)];
            const bool near = std::abs(Red(seen) - Red(expected)) <= 1 && std::abs(Green(seen) - Green(expected)) <= 1 &&
                              std::abs(Blue(seen) - Blue(expected)) <= 1;
            if (!near) {
                ++wrong;
                ADD_FAILURE() << "row " << y << " x " << x << ": seen " << std::hex << seen << ", expected " << expected
                              << std::dec << " (row " << rows[size_t(y)].from << (rows[size_t(y)].tinted ? ", tinted)" : ")");
                break;
            }
        }
    }
}

// Mode 1: screen rows 498 ... 399 onto 500 ... 599 (row 499 + i from
// 499 - i), tinted; everything above row 500 untouched.
TEST_F(MirrorTest, ModeOneMirrorsAboutRow499) {
    DrawPicture();
    fx::DrawMirror({.on = 1, .mode = 1});
    std::vector<RowSource> rows(600);
    for (int y = 0; y < 500; ++y) rows[size_t(y)] = {y, false};
    for (int i = 1; i <= 100; ++i) rows[size_t(499 + i)] = {499 - i, true};
    ExpectRows(rows);
}

// Mode 5 adds rows 100 ... 199 mirrored about row 99 onto 98 ... 0; rows 99
// and 499 are the axes and keep their own pixels (row 99 under the tint).
TEST_F(MirrorTest, ModeFiveMirrorsTopAndBottom) {
    DrawPicture();
    fx::DrawMirror({.on = 1, .mode = 5});
    std::vector<RowSource> rows(600);
    for (int y = 100; y < 500; ++y) rows[size_t(y)] = {y, false};
    for (int i = 1; i <= 100; ++i) rows[size_t(499 + i)] = {499 - i, true};
    for (int i = 1; i <= 99; ++i) rows[size_t(99 - i)] = {99 + i, true};
    rows[99] = {99, true};
    ExpectRows(rows);
}

// A black band above the line gives a black reflection with 0.09 of blue;
// a mode without a variant copies and tints nothing.
TEST_F(MirrorTest, TintOfABlackBandAndModesWithoutVariant) {
    for (int32_t mode : {1, 2, 3, 4, 6}) {
        gfx::ClearScreen();
        fx::DrawMirror({.on = 1, .mode = mode});
        const uint32_t seen = ReadScreenPixel(300, 550);
        EXPECT_EQ(Red(seen), 0) << "mode " << mode;
        EXPECT_EQ(Green(seen), 0) << "mode " << mode;
        EXPECT_NEAR(Blue(seen), 23, 1) << "mode " << mode;
        EXPECT_EQ(ReadScreenPixel(300, 450), 0u) << "mode " << mode;
    }
    for (int32_t mode : {0, 7, -1}) {
        gfx::ClearScreen();
        DrawPicture();
        const std::vector<uint32_t> before = ReadScreen(0, 0, 800, 600);
        fx::DrawMirror({.on = 1, .mode = mode});
        EXPECT_EQ(ReadScreen(0, 0, 800, 600), before) << "mode " << mode;
    }
}

// A ripple phase goes back to 0 only when it is above 360 as its mode
// starts: mode 2 takes 358 to 362, then 362 to 4; modes 4 and 6 step theirs
// once per copied strip (101 and 100 strips).
TEST_F(MirrorTest, RipplePhasesWrapBeforeTheirStep) {
    fx::Mirror() = {.rippleM1 = 358};
    fx::DrawMirror({.on = 1, .mode = 2});
    EXPECT_EQ(fx::Mirror().rippleM1, 362.0f);
    fx::DrawMirror({.on = 1, .mode = 2});
    EXPECT_EQ(fx::Mirror().rippleM1, 4.0f);
    EXPECT_EQ(fx::Mirror().rippleM2, 0.0f);

    fx::ResetMirror();
    fx::DrawMirror({.on = 1, .mode = 4});
    EXPECT_NEAR(fx::Mirror().rippleM2, 5.05f, 1e-3f);
    fx::DrawMirror({.on = 1, .mode = 6});
    EXPECT_NEAR(fx::Mirror().rippleM2, 10.05f, 1e-3f);
    EXPECT_EQ(fx::Mirror().rippleM1, 0.0f);
}

}  // namespace
