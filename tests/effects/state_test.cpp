// The OpenGL state each flat effect and scroller leaves behind, for every mode: one
// table per effect. Before each draw a recognisable state is set (blending
// on with an unusual function, alpha test on, wide lines and big points,
// depth writes off); each row says what the effect changes.
#include <functional>
#include <ostream>
#include <string>

#include "effects/effects.h"
#include "render/primitives.h"
#include "tests/support/gl_state.h"
#include "tests/support/overlay_support.h"

namespace {

using namespace overlay_test;

using testing_support::GlState;

// The state read when the prior state was applied: what every effect must
// leave as it found it beyond the fields the rows name (depth test, fog, the
// model-view matrix).
GlState gAsFound{};

const GlState kPrior = {true, GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR, true, GL_LESS, 0.5f, false, 0, 3, 3, false, 1, 1, 1, false, false, {}};

void Apply(const GlState& s) {
    s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc(GLenum(s.src), GLenum(s.dst));
    s.alphaTest ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GLenum(s.alphaFunc), s.alphaRef);
    s.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(s.bound));
    glLineWidth(s.lineWidth);
    glPointSize(s.pointSize);
    glDepthMask(s.depthMask ? GL_TRUE : GL_FALSE);
    gAsFound = testing_support::ReadGlState();
}

// Changes to the prior state, named after what causes them.
using Change = std::function<void(GlState&)>;
void None(GlState&) {}
void Sprite(GlState& s) {   // DrawSprite's leftovers
    s.alphaTest = false;
    s.alphaFunc = GL_GREATER;
    s.alphaRef = 0;
    s.texture = false;
    s.bound = 0;
}
void Off(GlState& s) {   // BlendOff
    s.blend = false;
    s.depthMask = true;
}
Change Func(GLint src, GLint dst) {
    return [=](GlState& s) {
        s.src = src;
        s.dst = dst;
    };
}
Change Both(Change a, Change b) {
    return [=](GlState& s) {
        a(s);
        b(s);
    };
}
Change Width(float w) {
    return [=](GlState& s) { s.lineWidth = w; };
}
// AlphaPreset, then AlphaReset: blending on with (DST_ALPHA, ZERO), alpha
// test off at GL_GREATER 0.1.
void Preset(GlState& s) {
    s.blend = true;
    s.src = GL_DST_ALPHA;
    s.dst = GL_ZERO;
    s.alphaTest = false;
    s.alphaFunc = GL_GREATER;
    s.alphaRef = 0.1f;
}

struct Row {
    int32_t mode;
    Change change;
};

void ExpectState(const std::string& what, const Change& change) {
    GlState expected = kPrior;
    expected.depthTest = gAsFound.depthTest;
    expected.fog = gAsFound.fog;
    expected.modelView = gAsFound.modelView;
    change(expected);
    EXPECT_EQ(testing_support::ReadGlState(), expected) << what;
}

class StateTest : public OverlayTest {};

TEST_F(StateTest, ScrollerOne) {
    gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
    gfx::ResetModelView();
    for (int32_t mode = 0; mode <= 15; ++mode) {
        fx::SetupScrollerOne("-AB");
        Apply(kPrior);
        fx::DrawScrollerOne({.on = 1, .mode = mode, .depth = 30});
        ExpectState("mode " + std::to_string(mode), Both(Preset, [](GlState& s) {
                        s.texture = false;
                        s.bound = 0;
                    }));
    }
}

TEST_F(StateTest, ScrollerTwo) {
    const Row rows[] = {{1, Sprite}, {2, Sprite}, {3, Sprite}, {4, Sprite}, {5, Sprite},  {6, Sprite},
                        {7, Sprite}, {8, Sprite}, {9, Sprite}, {10, Sprite}, {0, None},   {11, None}};
    for (const Row& row : rows) {
        fx::SetupScrollerTwo("   ABCDEFGH   ");
        for (int frame = 0; frame < 60; ++frame) {   // mode 8 draws a letter only once it has fallen on screen
            Apply(kPrior);
            fx::DrawScrollerTwo({.on = 1, .mode = row.mode, .speed = 40, .y = 430, .size = 45});
        }
        ExpectState("mode " + std::to_string(row.mode), row.change);
    }
}

TEST_F(StateTest, Background) {
    const Change addOff = Both(Sprite, Both(Func(GL_SRC_ALPHA, GL_ONE), Off));
    const Row rows[] = {
        {1, Sprite}, {2, Sprite}, {3, Sprite}, {4, Sprite},   {5, Sprite},
        {6, addOff}, {7, Sprite}, {8, Sprite}, {9, addOff},
        {10, Both(addOff, [](GlState& s) { s.pointSize = 4; })},
        {11, Both(addOff, [](GlState& s) { s.pointSize = 10; })},
        {12, Sprite}, {0, None},  {13, None},
    };
    for (const Row& row : rows) {
        Apply(kPrior);
        fx::DrawBackground({.on = 1, .mode = row.mode}, 0);
        ExpectState("mode " + std::to_string(row.mode), row.change);
    }
}

TEST_F(StateTest, LogoThree) {
    // The sprite's own alpha test (GL_GREATER 0) is what AlphaReset leaves.
    const Change sprite = Both(Preset, Sprite);
    const Change blended = Both(sprite, Off);
    const Row rows[] = {{1, sprite}, {2, blended}, {3, blended}, {4, blended}, {0, Preset}, {5, Preset}};
    for (const Row& row : rows) {
        Apply(kPrior);
        fx::DrawLogoThree({.on = 1, .blend = row.mode, .x = 10, .y = 10, .w = 50, .h = 50, .alpha = 0.5f}, 0);
        ExpectState("blend " + std::to_string(row.mode), row.change);
    }
}

TEST_F(StateTest, Masks) {
    struct MaskRow {
        int32_t mode, blend;
        Change change;
    };
    const MaskRow rows[] = {
        {1, 0, Off},
        {2, 0, Both(Off, Width(2))},
        {3, 0, Both(Off, Width(2))},
        {4, 0, Both(Off, Width(2))},
        {0, 0, Off},
        {5, 0, Off},
        {1, 1, Both(Off, Func(GL_SRC_ALPHA, GL_ONE))},
        {3, 2, Both(Off, Both(Width(2), Func(GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR)))},
        {0, 3, Both(Off, Func(GL_ONE, GL_ONE))},
        {1, 4, Off},
    };
    for (const MaskRow& row : rows) {
        Apply(kPrior);
        fx::DrawMask({.on = 1, .mode = row.mode, .w = 100, .h = 10, .red = 1, .green = 1, .blue = 1, .alpha = 1,
                      .blend = row.blend});
        ExpectState("mode " + std::to_string(row.mode) + " blend " + std::to_string(row.blend), row.change);
    }
}

TEST_F(StateTest, Mirror) {
    const Change tint = Both(Off, Func(GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR));
    const Row rows[] = {{1, tint}, {2, tint}, {3, tint}, {4, tint}, {5, tint}, {6, tint}, {0, None}, {7, None}};
    for (const Row& row : rows) {
        Apply(kPrior);
        fx::DrawMirror({.on = 1, .mode = row.mode});
        ExpectState("mode " + std::to_string(row.mode), row.change);
    }
}

// Copper bars set no blending; the line width stays at 1 after border lines,
// otherwise at the thickness (a thickness of 0 is refused by OpenGL).
TEST_F(StateTest, Copper) {
    struct CopperRow {
        int32_t mode;
        float thickness;
        int32_t borders;
        Change change;
    };
    std::vector<CopperRow> rows;
    for (int32_t mode = 1; mode <= 6; ++mode) {
        rows.push_back({mode, 5, 0, Width(5)});
        rows.push_back({mode, 5, 1, Width(1)});
    }
    rows.push_back({3, 0, 0, None});
    rows.push_back({0, 5, 1, None});
    rows.push_back({7, 5, 1, None});
    for (const CopperRow& row : rows) {
        Apply(kPrior);
        fx::DrawCopper({.on = 1, .mode = row.mode, .thickness = row.thickness, .speedR = 1, .speedG = 1, .speedB = 1,
                       .borders = row.borders, .y1 = 100, .y2 = 200, .y3 = 300, .y4 = 400, .borderR = 1, .borderG = 1,
                       .borderB = 1});
        while (glGetError() != GL_NO_ERROR) {
        }
        ExpectState("mode " + std::to_string(row.mode) + " thickness " + std::to_string(row.thickness) + " borders " +
                        std::to_string(row.borders),
                    row.change);
    }
}

}  // namespace
