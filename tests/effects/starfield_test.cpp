// Starfield: what each mode draws (counted in feedback mode), the state it
// leaves, the set-up's shapes and the wrap and re-entry rules.
#include <cmath>

#include <gtest/gtest.h>

#include "effects/effects.h"
#include "platform/platform.h"
#include "render/primitives.h"
#include "tests/support/scene_support.h"

namespace {

using namespace testing_support;

class StarfieldTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        plat::SeedRandom(7);
        fx::Starfield() = {};
        gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
        gfx::ResetModelView();
        gfx::SetFog(100.0f, 150.0f);
    }

    // One star at (x, y, z) and nothing else.
    static void PlaceOneStar(float x, float y, float z) {
        fx::StarfieldState& s = fx::Starfield();
        s.x = {x};
        s.y = {y};
        s.z = {z};
        s.last = 0;
    }
};

// Modes 1-17 draw count + 1 stars, mode 18 its 551 grid points whatever the
// set-up made; every other mode, 24 included, draws nothing.
TEST_F(StarfieldTest, PointsDrawnPerModeAndCount) {
    struct Case {
        int32_t mode, count;
        size_t points;
    };
    std::vector<Case> cases = {{1, 0, 1}, {1, -1, 0}, {1, -7, 0}, {18, -1, 551}, {18, 0, 551}, {0, 100, 0},
                               {19, 100, 0}, {24, 100, 0}, {25, 100, 0}, {-3, 100, 0}};
    for (int32_t mode = 1; mode <= 17; ++mode) cases.push_back({mode, 100, 101});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " count " << c.count);
        fx::Starfield() = {};
        fx::SetupStarfield({.on = 1, .mode = c.mode, .count = c.count});
        SeeEverything();
        const Drawn drawn =
            CaptureWindow([&] { fx::DrawStarfield({.on = 1, .mode = c.mode, .speed = 1.0f, .pointSize = 1.0f}); });
        EXPECT_EQ(drawn.points.size(), c.points);
        EXPECT_TRUE(drawn.polygons.empty());
    }
}

// The starfield sets the point size in every mode and nothing else: the
// matrix, blend, texture and depth state that came before carry through.
TEST_F(StarfieldTest, StateAfterEveryMode) {
    for (int32_t mode = -1; mode <= 25; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        fx::SetupStarfield({.on = 1, .mode = mode, .count = 20});
        gfx::BlendAdd();
        glEnable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        SetOddModelView();
        const GlState before = QueryState();
        fx::DrawStarfield({.on = 1, .mode = mode, .speed = 2.0f, .pointSize = 3.0f});
        const GlState after = QueryState();
        EXPECT_EQ(after.modelView, before.modelView);
        EXPECT_EQ(after.pointSize, 3.0f);
        EXPECT_TRUE(after.blend);
        EXPECT_TRUE(after.alphaTest);
        EXPECT_FALSE(after.texture);
        EXPECT_EQ(after.bound, 0);
        EXPECT_EQ(after.src, GL_ONE);
        EXPECT_EQ(after.dst, GL_ONE);
        EXPECT_TRUE(after.depthMask);
        EXPECT_TRUE(after.fog);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    glDisable(GL_ALPHA_TEST);
    gfx::BlendOff();
}

// Each star draws x, then y, then z, each Random(span) - span / 2.
TEST_F(StarfieldTest, SetUpShapesDrawInStarOrder) {
    struct Case {
        int32_t mode, spanX, spanY, spanZ;
    };
    const Case cases[] = {{1, 100, 100, 150}, {17, 100, 100, 150}, {5, 150, 50, 150},
                          {8, 50, 150, 150},  {10, 150, 150, 150}, {24, 150, 150, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        plat::SeedRandom(99);
        fx::SetupStarfield({.on = 1, .mode = c.mode, .count = 3});
        plat::SeedRandom(99);
        const fx::StarfieldState& s = fx::Starfield();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(s.x[i], float(plat::Random(c.spanX) - c.spanX / 2));
            EXPECT_EQ(s.y[i], float(plat::Random(c.spanY) - c.spanY / 2));
            EXPECT_EQ(s.z[i], float(plat::Random(c.spanZ) - c.spanZ / 2));
        }
    }
    for (int32_t mode : {0, 18, 23, 30}) {
        fx::SetupStarfield({.on = 1, .mode = mode, .count = 2});
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(fx::Starfield().x[i] + fx::Starfield().y[i] + fx::Starfield().z[i], 0.0f) << "mode " << mode;
    }
}

// A star leaving through a face re-enters exactly on the opposite face,
// however far it went; one exactly on a face stays there.
TEST_F(StarfieldTest, StraightFlightWrapsOntoTheOppositeFace) {
    enum Axis { X, Y, Z };
    struct Case {
        int32_t mode;
        float speed;
        Axis axis;
        float start, end;
    };
    const Case cases[] = {
        {1, 0.6f, Z, 74.5f, -75.0f},    {1, 200.0f, Z, 74.0f, -75.0f}, {1, 1000.0f, Z, -75.0f, -75.0f},
        {2, 200.0f, Z, -74.0f, 75.0f},  {2, -400.0f, Z, 0.0f, -75.0f}, {5, 151.0f, X, 0.0f, -75.0f},
        {6, 151.0f, X, 0.0f, 75.0f},    {7, 160.0f, Y, 10.0f, 75.0f},  {8, 160.0f, Y, 10.0f, -75.0f},
        {1, 1.0f, Z, 74.0f, 75.0f},     {1, 0.0f, Z, 75.0f, 75.0f},    {2, 0.0f, Z, -75.0f, -75.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed << " from " << c.start);
        PlaceOneStar(c.axis == X ? c.start : 1.0f, c.axis == Y ? c.start : 2.0f, c.axis == Z ? c.start : 3.0f);
        fx::DrawStarfield({.on = 1, .mode = c.mode, .speed = c.speed, .pointSize = 1.0f});
        const fx::StarfieldState& s = fx::Starfield();
        EXPECT_EQ(c.axis == X ? s.x[0] : c.axis == Y ? s.y[0] : s.z[0], c.end);
        // The other coordinates are untouched.
        if (c.axis != X) {
            EXPECT_EQ(s.x[0], 1.0f);
        }
        if (c.axis != Y) {
            EXPECT_EQ(s.y[0], 2.0f);
        }
        if (c.axis != Z) {
            EXPECT_EQ(s.z[0], 3.0f);
        }
    }
}

// Whatever the variant and speed, every star stays inside the cube.
TEST_F(StarfieldTest, StarsStayInTheCube) {
    for (int32_t mode = 1; mode <= 17; ++mode) {
        fx::Starfield() = {};
        fx::SetupStarfield({.on = 1, .mode = mode, .count = 60});
        for (int frame = 0; frame < 400; ++frame)
            fx::DrawStarfield({.on = 1, .mode = mode, .speed = frame % 2 ? 37.5f : -3.3f, .pointSize = 1.0f});
        const fx::StarfieldState& s = fx::Starfield();
        for (size_t i = 0; i < s.x.size(); ++i) {
            ASSERT_TRUE(std::fabs(s.x[i]) <= 75 && std::fabs(s.y[i]) <= 75 && std::fabs(s.z[i]) <= 75)
                << "mode " << mode << " star " << i << ": " << s.x[i] << ", " << s.y[i] << ", " << s.z[i];
        }
    }
}

// Tunnel re-entry: the star lands on the opposite face, on the ring at the
// advanced angle B; past 360, B goes back by the variant's limit.
TEST_F(StarfieldTest, TunnelReentryAndTheRingAngle) {
    struct Case {
        int32_t mode;
        float speed, z, angleB;
        float endZ;
        float lowB, highB;   // B after the re-entry lies in [lowB, highB]
    };
    const Case cases[] = {
        {13, 600.0f, 0.0f, 360.5f, -75.0f, 0.0f, 0.0f},      // near-face exit: back to exactly 0
        {13, -600.0f, 0.0f, 360.5f, 75.0f, 0.5f, 100.5f},    // far-face exit: 360 subtracted
        {14, 600.0f, 0.0f, 200.0f, 75.0f, 200.0f, 275.0f},   // mode 14 flies away from the viewer
        {15, 600.0f, 74.0f, 345.0f, -75.0f, 5.0f, 5.0f},
        {15, 1.0f, 74.0f, 10.0f, 74.3f, 10.0f, 10.0f},       // no exit: no step
        {17, 600.0f, 0.0f, 345.0f, -75.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed << " B " << c.angleB);
        fx::Starfield() = {};
        PlaceOneStar(90.0f, -80.0f, c.z);   // x and y wrap before the re-entry test
        fx::Starfield().angleB = c.angleB;
        fx::DrawStarfield({.on = 1, .mode = c.mode, .speed = c.speed, .pointSize = 1.0f});
        const fx::StarfieldState& s = fx::Starfield();
        EXPECT_FLOAT_EQ(s.z[0], c.endZ);
        EXPECT_GE(s.angleB, c.lowB);
        EXPECT_LE(s.angleB, c.highB);
        if (s.z[0] == c.endZ && std::fabs(c.endZ) == 75.0f && c.mode != 17) {
            EXPECT_FLOAT_EQ(s.x[0], 15.0f * gfx::SinDeg(s.angleB));
            EXPECT_FLOAT_EQ(s.y[0], 15.0f * gfx::CosDeg(s.angleB));
        }
        if (c.mode == 15 && c.speed == 1.0f) {
            EXPECT_EQ(s.x[0], -75.0f);
            EXPECT_EQ(s.y[0], 75.0f);
        }
        if (c.mode == 17) {   // ring of radius 15 + sin 0 shifted by 5 sin C, C = 2 after one frame
            EXPECT_FLOAT_EQ(s.x[0], 5.0f * gfx::SinDeg(2.0f));
            EXPECT_FLOAT_EQ(s.y[0], 15.0f + 5.0f * gfx::SinDeg(2.0f));
        }
    }
}

// Two stars leaving in the same frame of mode 13 each take a fresh step.
TEST_F(StarfieldTest, EveryReentryTakesAFreshStep) {
    fx::StarfieldState& s = fx::Starfield();
    s.x = {0, 0};
    s.y = {0, 0};
    s.z = {70, 70};
    s.last = 1;
    plat::SeedRandom(3);
    const float first = float(plat::Random(100));
    const float second = first + float(plat::Random(100));
    plat::SeedRandom(3);
    fx::DrawStarfield({.on = 1, .mode = 13, .speed = 100.0f, .pointSize = 1.0f});
    EXPECT_EQ(s.angleB, second);
    EXPECT_FLOAT_EQ(s.x[0], 15.0f * gfx::SinDeg(first));
    EXPECT_FLOAT_EQ(s.x[1], 15.0f * gfx::SinDeg(second));
}

// The dot grid's phase: 570 increments of 0.01 per frame, reset to 0 past 360.
TEST_F(StarfieldTest, DotGridPhase) {
    fx::DrawStarfield({.on = 1, .mode = 18, .speed = 0.0f, .pointSize = 1.0f});
    EXPECT_NEAR(fx::Starfield().angleB, 5.7f, 1e-3f);
    fx::Starfield().angleB = 359.995f;
    fx::DrawStarfield({.on = 1, .mode = 18, .speed = 0.0f, .pointSize = 1.0f});
    EXPECT_LT(fx::Starfield().angleB, 6.0f);
}

}  // namespace
