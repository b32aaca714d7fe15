// 3D bobs: the swarm each mode draws (counted in feedback mode), the state it
// leaves, how a bob shows its picture, the set-up's arrangements, motion and
// the wrap.
#include <cmath>

#include <gtest/gtest.h>

#include "effects/effects.h"
#include "platform/platform.h"
#include "render/primitives.h"
#include "tests/support/scene_support.h"

namespace {

using namespace testing_support;

class BobsTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        EnsureSharedResources();
        plat::SeedRandom(5);
        fx::ResetBobs();
        Begin3DPass();
    }
    void TearDown() override { fx::ResetBobs(); }

    static void Begin3DPass() {
        gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
        gfx::ResetModelView();
        gfx::SetFog(100.0f, 150.0f);
    }

    // The list holds one bob in the box [-70, 70]^3.
    static fx::BobRecord& OneBob(float x, float y, float z, float vx, float vy, float vz, uint32_t texture = 0) {
        fx::Bobs().swarm.Create();
        fx::BobRecord& bob = *fx::Bobs().swarm.Append();
        bob = {x, y, z, vx, vy, vz, texture, -70, -70, -70, 70, 70, 70, 0, 0, 0};
        return bob;
    }

    static std::vector<fx::BobRecord> Records() {
        std::vector<fx::BobRecord> records;
        auto& list = fx::Bobs().swarm;
        list.Reset();
        while (list.Next()) records.push_back(*list.Current());
        return records;
    }
};

// Every variant draws all 251 bobs, on the first frame and later ones alike;
// a mode without a variant draws none.
TEST_F(BobsTest, EveryVariantDrawsTheWholeSwarm) {
    const size_t perQuad = PolygonsPerQuad();
    ASSERT_GT(perQuad, 0u);
    for (int32_t mode = -1; mode <= 18; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        fx::Bobs().swarm.Create();
        fx::SetupBobs({.on = 1, .mode = mode}, 0);
        EXPECT_EQ(fx::Bobs().swarm.Count(), 251u);
        const size_t expected = mode >= 1 && mode <= 17 ? 251 : 0;
        for (int frame = 0; frame < 3; ++frame) {
            SeeEverything();
            const Drawn drawn = CaptureWindow([&] { fx::DrawBobs({.on = 1, .mode = mode}); });
            EXPECT_EQ(drawn.polygons.size(), expected * perQuad) << "frame " << frame;
        }
    }
}

// After a drawing mode: alpha test and texturing off, texture 0 bound, the
// blend state untouched. A mode without a variant touches nothing.
TEST_F(BobsTest, StateAfterEveryMode) {
    const uint32_t texture = QuadrantTexture(8, false);
    for (int32_t mode = -1; mode <= 18; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        fx::Bobs().swarm.Create();
        fx::SetupBobs({.on = 1, .mode = mode}, texture);
        gfx::BlendAddAlpha();
        glEnable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
        SetOddModelView();
        const GlState before = QueryState();
        fx::DrawBobs({.on = 1, .mode = mode});
        const GlState after = QueryState();
        const bool draws = mode >= 1 && mode <= 17;
        EXPECT_EQ(after.modelView, before.modelView);
        EXPECT_EQ(after.alphaTest, !draws);
        EXPECT_EQ(after.texture, !draws);
        EXPECT_EQ(after.bound, draws ? 0 : GLint(texture));
        EXPECT_TRUE(after.blend);
        EXPECT_EQ(after.src, GL_SRC_ALPHA);
        EXPECT_EQ(after.dst, GL_ONE);
        EXPECT_TRUE(after.depthMask);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], draws ? 4.0f : 2.0f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    gfx::BlendOff();
}

// A bob's square carries s along screen x and t along screen y, so it shows
// the picture a quarter turn anticlockwise (its top edge on the left), not
// mirrored. In mode 2 the bob's own turn undoes the swarm's, so the
// picture keeps that orientation while the swarm turns about the view axis.
TEST_F(BobsTest, ABobShowsThePictureAQuarterTurnAnticlockwise) {
    const uint32_t texture = QuadrantTexture(16, false);
    const Quarters expected{kGreen, kWhite, kRed, kBlue};
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        fx::Bobs().angle = 40.0f;
        OneBob(0, 0, 100, 0, 0, 0, texture);   // centred, 19 units in front of the eye
        gfx::ClearScreen();
        Begin3DPass();
        fx::DrawBobs({.on = 1, .mode = mode});
        EXPECT_EQ(ReadQuarters(400, 300, 30), expected);
    }
}

// The square of this frame stands where the bob was before its move.
TEST_F(BobsTest, DrawnBeforeTheMove) {
    const fx::BobRecord& bob = OneBob(0, 0, 0, 10, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -75, 75, -1000, 1000);   // 4 pixels per unit, x = 0 at pixel 400
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Drawn drawn = CaptureWindow([] { fx::DrawBobs({.on = 1, .mode = 1}); });
    ASSERT_FALSE(drawn.polygons.empty());
    for (const auto& polygon : drawn.polygons)
        for (const Drawn::Vertex& v : polygon) EXPECT_NEAR(v.x, 400.0f, 4.01f);
    EXPECT_EQ(bob.x, 10.0f);
}

// Strict wrap: a bob exactly on a face is kept; beyond it, the bob re-enters
// on the opposite face with the overshoot dropped.
TEST_F(BobsTest, WrapKeepsABobOnAFace) {
    struct Case {
        float x, y, z, vx, vy, vz;
        float endX, endY, endZ;
    };
    const Case cases[] = {
        {0, 0, 70, 0, 0, 0, 0, 0, 70},              // on the face: kept
        {0, 0, 69.5f, 0, 0, 0.5f, 0, 0, 70},        // reaches the face: kept
        {0, 0, 70, 0, 0, 0.5f, 0, 0, -70},          // beyond: wraps
        {0, 0, -70, 0, 0, -0.25f, 0, 0, 70},
        {0, 0, 70, 0, 0, 1, 0, 0, -70},             // mode 13: z = 71 re-enters at -70
        {0, 0, -70, 0, 0, -1, 0, 0, 70},            // mode 14: z = -71 re-enters at 70
        {70, -70, 0, 0.4f, -0.4f, 0, -70, 70, 0},
        {-70, 70, 5, 0, 0, 0, -70, 70, 5},
        {75, -75, 0, 0, 0, 0, -70, 70, 0},          // beyond from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z << " + " << c.vx << "," << c.vy << ","
                                        << c.vz);
        const fx::BobRecord& bob = OneBob(c.x, c.y, c.z, c.vx, c.vy, c.vz);
        fx::DrawBobs({.on = 1, .mode = 1});
        EXPECT_EQ(bob.x, c.endX);
        EXPECT_EQ(bob.y, c.endY);
        EXPECT_EQ(bob.z, c.endZ);
    }
}

// One frame moves every bob by its mode's velocity (none of them wraps from
// the set-up's positions in one frame unless it started within a step of a
// face).
TEST_F(BobsTest, EachModeMovesTheSwarmByItsVelocity) {
    struct Case {
        int32_t mode;
        float vx, vy, vz;
    };
    const Case cases[] = {
        {1, 0, 0, 0.4f},   {2, 0, 0, 0.5f},     {3, 0, 0, 0.5f},  {4, 0, 0, 0.4f},  {5, 0.4f, -0.4f, 0.4f},
        {6, 0, 0, 0.4f},   {7, 0, 0, 2},        {8, 0, 0, 0},     {9, -0.4f, 0, 0}, {10, 0.4f, 0, 0},
        {11, -0.4f, 0, 0}, {12, 0.4f, 0, 0},    {13, 0, 0, 1},    {14, 0, 0, -1},   {15, 0, 0, 1},
        {16, 0, 0, -1},    {17, 0, 0, -0.3f},   {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        fx::Bobs().swarm.Create();
        fx::SetupBobs({.on = 1, .mode = c.mode}, 0);
        const std::vector<fx::BobRecord> before = Records();
        fx::DrawBobs({.on = 1, .mode = c.mode});
        const std::vector<fx::BobRecord> after = Records();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            const fx::BobRecord& b = before[i];
            if (std::fabs(b.x) > 68 || std::fabs(b.y) > 68 || std::fabs(b.z) > 68) continue;   // may wrap
            EXPECT_EQ(after[i].vx, c.vx);
            EXPECT_EQ(after[i].vy, c.vy);
            EXPECT_EQ(after[i].vz, c.vz);
            EXPECT_FLOAT_EQ(after[i].x, before[i].x + c.vx);
            EXPECT_FLOAT_EQ(after[i].y, before[i].y + c.vy);
            EXPECT_FLOAT_EQ(after[i].z, before[i].z + c.vz);
        }
    }
}

// The set-up draws x, y, z for each bob in list order (RandomBetween over
// [-70, 70]), then the layout overwrites positions: floor, tube or helix.
TEST_F(BobsTest, SetUpArrangements) {
    for (int32_t mode : {1, 8, 13, 15}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        fx::Bobs().swarm.Create();
        plat::SeedRandom(21);
        fx::SetupBobs({.on = 1, .mode = mode}, 77);
        const std::vector<fx::BobRecord> bobs = Records();
        ASSERT_EQ(bobs.size(), 251u);
        plat::SeedRandom(21);
        std::vector<float> box;
        for (int i = 0; i < 251 * 3; ++i) box.push_back(plat::RandomBetween(-70, 70));
        float a = 0;
        for (size_t i = 0; i < bobs.size(); ++i) {
            const fx::BobRecord& bob = bobs[i];
            ASSERT_EQ(bob.texture, 77u);
            ASSERT_EQ(bob.minX + bob.minY + bob.minZ, -210.0f);
            ASSERT_EQ(bob.maxX + bob.maxY + bob.maxZ, 210.0f);
            switch (mode) {
            case 1:
                ASSERT_EQ(bob.x, box[3 * i]);
                ASSERT_EQ(bob.y, box[3 * i + 1]);
                ASSERT_EQ(bob.z, box[3 * i + 2]);
                break;
            case 8: {
                const float x = plat::RandomBetween(-70, 70);
                const float z = plat::RandomBetween(-70, 70);
                ASSERT_EQ(bob.x, x);
                ASSERT_EQ(bob.y, 0.0f);
                ASSERT_EQ(bob.z, z);
                break;
            }
            case 13: {   // z = 1, 2, ... 70, -70, -69, ...
                a += 2;
                if (a > 360) a -= 360;
                const int n = int(i) + 1;
                ASSERT_EQ(bob.z, float(n <= 70 ? n : n - 141 <= 70 ? n - 141 : n - 282)) << i;
                ASSERT_EQ(bob.x, 15.0f * gfx::SinDeg(a));
                ASSERT_EQ(bob.y, 15.0f * gfx::CosDeg(a));
                break;
            }
            case 15:
                a += 20;
                if (a > 360) a -= 360;
                ASSERT_EQ(bob.z, float(plat::Random(140) - 70));
                ASSERT_EQ(bob.x, 15.0f * gfx::SinDeg(a));
                ASSERT_EQ(bob.y, 15.0f * gfx::CosDeg(a));
                break;
            }
        }
    }
}

}  // namespace
