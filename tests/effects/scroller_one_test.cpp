// Scroller 1: the text feed, the letters' lives and the bound of the list.
// Letters are read from the scroller's state; what is drawn is counted in
// feedback mode.
#include <string>
#include <vector>

#include "effects/effects.h"
#include "render/primitives.h"
#include "tests/support/overlay_support.h"

namespace {

using namespace overlay_test;

class ScrollerOneTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // Feedback reports what survives clipping, so the tests look at the
        // whole letter box (and beyond) through an orthographic view.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-100, 100, -100, 100, -300, 300);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    static plat::RecordList<fx::LetterRecord>& Letters() { return fx::ScrollerOne().letters; }
    static std::vector<fx::LetterRecord> Snapshot() {
        std::vector<fx::LetterRecord> out;
        Letters().Reset();
        while (Letters().Next()) out.push_back(*Letters().Current());
        return out;
    }
    // One frame in the 3D pass; returns the number of quads sent.
    static size_t Frame(const cfg::ScrollOneBlock& block) {
        return Quads(Capture([&] { fx::DrawScrollerOne(block); })).size();
    }
    // The block of `mode` with the line of letters 30 units ahead.
    static cfg::ScrollOneBlock Mode(int32_t mode) { return {.on = 1, .mode = mode, .depth = 30}; }
};

// The position is advanced before it is read, so "-" is never shown; the
// marker "x" restarts the text and makes no letter; spaces are letters.
TEST_F(ScrollerOneTest, TextFeedMakesALetterEvery21Frames) {
    fx::SetupScrollerOne("-A Bx");
    std::vector<std::pair<int, char>> made;
    size_t before = 0;
    for (int frame = 1; frame <= 110; ++frame) {
        const size_t drawn = Frame(Mode(1));
        const std::vector<fx::LetterRecord> letters = Snapshot();
        EXPECT_EQ(drawn, letters.size()) << "frame " << frame;   // a new letter is drawn at once
        if (letters.size() > before) made.emplace_back(frame, char(letters.back().code));
        before = letters.size();
    }
    const std::vector<std::pair<int, char>> expected = {{1, 'A'}, {22, ' '}, {43, 'B'}, {85, 'A'}, {106, ' '}};
    EXPECT_EQ(made, expected);
}

// Each living letter is one quad, drawn before it moves: a new letter shows
// at its spawn values. Characters without glyph (codes above 120, rows
// outside the table) are drawn all the same.
TEST_F(ScrollerOneTest, EveryLetterIsOneQuadGlyphOrNot) {
    fx::SetupScrollerOne("-");
    for (int32_t code : {65, 32, 0, 200, 255}) fx::SpawnLetter({.on = 1, .mode = 5}, code);
    ASSERT_EQ(Letters().Count(), 5u);
    // The first draw also reads the text: past its end, a letter of code 0.
    for (int32_t font : {0, 20, 21, -3})
        EXPECT_EQ(Quads(Capture([&] { fx::DrawScrollerOne({.on = 1, .mode = 5, .depth = 30, .font = font}); })).size(), 6u)
            << font;
}

// x and y are set to x0 and y0 in mode 12; a letter exactly on a bound stays.
TEST_F(ScrollerOneTest, BoxBoundsAreStrict) {
    struct Case {
        float x0, y0;
        bool kept;
    };
    const Case cases[] = {{50, 0, true},    {50.01f, 0, false},  {-50, 0, true},   {-50.01f, 0, false},
                          {0, 50, true},    {0, 50.01f, false},  {0, -50, true},   {0, -50.01f, false}};
    for (const Case& c : cases) {
        fx::SetupScrollerOne("-A");
        Frame({.on = 1, .mode = 12, .x0 = c.x0, .y0 = c.y0, .depth = 30});
        EXPECT_EQ(Letters().Count(), c.kept ? 1u : 0u) << c.x0 << ", " << c.y0;
    }
    // z: in mode 1 with depth 150, z = sin B - 150 with B = 4, 8, ...; at
    // B = 180 sin B is 2.4e-8 and z rounds to exactly -150 (kept), at B = 184
    // the letter falls below.
    const cfg::ScrollOneBlock deep = {.on = 1, .mode = 1, .depth = 150};
    fx::SetupScrollerOne("-Ax");
    for (int frame = 1; frame <= 45; ++frame) Frame(deep);
    ASSERT_EQ(Letters().Count(), 2u);   // frames 1 and 43
    Letters().Reset();
    Letters().Next();
    EXPECT_EQ(Letters().Current()->z, -150.0f);
    Frame(deep);
    EXPECT_EQ(Letters().Count(), 1u);
}

// A mode-12 letter flies from z = -149 one unit per frame: drawn on 150
// frames (the last at z = 0), removed when it passes z = 0 with 850 of its
// 1000 frames of life left; a life that runs out removes it inside the box.
TEST_F(ScrollerOneTest, ModeTwelveLettersLeaveByDepthOrLife) {
    fx::SetupScrollerOne("-Ax");   // letters on frames 1, 43, 85, 127, 169, ...
    std::vector<int> firstLetterKept;
    std::vector<size_t> drawn;
    for (int frame = 1; frame <= 151; ++frame) {
        drawn.push_back(Frame(Mode(12)));
        Letters().Reset();
        if (Letters().Next() && Letters().Current()->life == 1000 - frame) firstLetterKept.push_back(frame);
    }
    ASSERT_EQ(firstLetterKept.size(), 149u);   // frames 1 ... 149 end with it in the list
    EXPECT_EQ(firstLetterKept.back(), 149);
    EXPECT_EQ(drawn[149], 4u);   // frame 150: still drawn, with the letters of frames 43, 85, 127
    EXPECT_EQ(drawn[150], 3u);

    fx::SetupScrollerOne("-A");
    Frame(Mode(12));
    Letters().Reset();
    Letters().Next();
    Letters().Current()->life = 2;
    Frame(Mode(12));
    EXPECT_EQ(Letters().Count(), 1u);
    Frame(Mode(12));
    EXPECT_EQ(Letters().Count(), 0u);
}

// Mode 11 with y0 = 0 parks every letter at (0, 0, -40), where no rule
// removes it: the list keeps the newest kMaxLetters letters.
TEST_F(ScrollerOneTest, ModeElevenKeepsABoundedList) {
    fx::SetupScrollerOne("-A");
    for (int frame = 1; frame <= 150; ++frame) Frame(Mode(11));
    Letters().Reset();
    Letters().Next();
    EXPECT_EQ(Letters().Current()->z, -40.0f);
    EXPECT_EQ(Letters().Current()->x, 0.0f);

    for (int32_t i = 0; i < 3 * fx::kMaxLetters; ++i) fx::SpawnLetter({.on = 1, .mode = 11}, 33 + i % 80);
    EXPECT_EQ(Letters().Count(), size_t(fx::kMaxLetters));
    const std::vector<fx::LetterRecord> letters = Snapshot();
    EXPECT_EQ(letters.back().code, 33 + (3 * fx::kMaxLetters - 1) % 80);
    EXPECT_EQ(letters.front().code, 33 + (2 * fx::kMaxLetters) % 80);
    EXPECT_EQ(Frame(Mode(11)), size_t(fx::kMaxLetters));
}

}  // namespace
