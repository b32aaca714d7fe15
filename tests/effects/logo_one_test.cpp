// Logo 1 and the tile field: the state every mode leaves, the picture upright
// in modes 1 and 16, the tiles drawn (counted and ordered in feedback mode),
// the field's grid, the tile wrap before the move, and the drift rules of modes 14 and 15.
#include <cmath>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "effects/effects.h"
#include "platform/platform.h"
#include "render/primitives.h"
#include "tests/support/scene_support.h"

namespace {

using namespace testing_support;

class LogoOneTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        EnsureSharedResources();
        fx::ResetLogoOne();
        gfx::Begin2D(800, 600);
        gfx::FogOff();
    }
    void TearDown() override { fx::LogoOne().tiles.Create(); }

    struct Tile {
        float x, y, speed;   // speed: the layer's factor, 0.5, 1 or 1.5
    };
    static void MakeField(const std::vector<Tile>& tiles) {
        auto& field = fx::LogoOne().tiles;
        field.Create();
        for (const Tile& t : tiles) *field.Append() = {t.x, t.y, t.speed, t.speed, 100.0f, 1};
    }
    static std::vector<fx::TileRecord> Field() {
        std::vector<fx::TileRecord> tiles;
        auto& field = fx::LogoOne().tiles;
        field.Reset();
        while (field.Next()) tiles.push_back(*field.Current());
        return tiles;
    }
    // The logo opaque at (0, 0), 64 x 64, no blend preset (the tile modes
    // read only the mode and the preset).
    static cfg::LogoOneBlock Logo(int32_t mode) { return {.on = 1, .mode = mode, .w = 64, .h = 64, .alpha = 1}; }
    // A plain white picture.
    static uint32_t WhiteTexture() {
        const std::vector<uint8_t> file = WriteBmp24(4, 4, std::vector<uint32_t>(16, kWhite));
        plat::LoadImageFromMemory(gfx::kTextureSlot, file.data(), file.size());
        return gfx::MakeTexture(0, 0, 0, 1);
    }
};

// After every mode and blend preset: blending off, depth writes on. After a
// drawing mode also alpha test and texturing off with texture 0 bound; a mode
// without a variant leaves those as they were. The sprite modes end with the
// blend function (DST_ALPHA, ZERO); the tile modes and the modes without a
// variant keep what the preset (or, without one, the state before) set.
TEST_F(LogoOneTest, StateAfterEveryModeAndPreset) {
    MakeField({{100, 100, 1}});
    const uint32_t texture = QuadrantTexture(8, false);
    const GLint presetSrc[4] = {GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE};
    const GLint presetDst[4] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE};
    for (int32_t blend = 0; blend <= 4; ++blend)
        for (int32_t mode = -1; mode <= 20; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " blend " << blend);
            glBlendFunc(GL_ONE, GL_ZERO);
            glDepthMask(GL_FALSE);
            glEnable(GL_ALPHA_TEST);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
            gfx::Begin2D(800, 600);
            SetOddModelView();
            const GlState before = QueryState();
            fx::DrawLogoOne({.on = 1, .mode = mode, .x = 10, .y = 20, .w = 64, .h = 64, .alpha = 0.75f, .blend = blend},
                            texture);
            const GlState after = QueryState();
            const bool sprite = (mode >= 1 && mode <= 9) || (mode >= 16 && mode <= 19);
            const int32_t preset = blend >= 1 && blend <= 3 ? blend : 0;
            EXPECT_EQ(after.modelView, before.modelView);
            EXPECT_FALSE(after.blend);
            EXPECT_TRUE(after.depthMask);
            const bool draws = mode >= 1 && mode <= 19;
            EXPECT_EQ(after.alphaTest, !draws);
            EXPECT_EQ(after.texture, !draws);
            EXPECT_EQ(after.bound, draws ? 0 : GLint(texture));
            EXPECT_EQ(after.src, sprite ? GL_DST_ALPHA : presetSrc[preset]);
            EXPECT_EQ(after.dst, sprite ? GL_ZERO : presetDst[preset]);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
}

// Mode 1 is the plain sprite, upright and unmirrored at its rectangle. Mode 16
// adds the half-opaque upside-down copy over rows 2y ... 2y + h: with y = h
// it hangs right below the logo.
TEST_F(LogoOneTest, ModesOneAndSixteenShowThePictureUpright) {
    const uint32_t texture = QuadrantTexture(16, false);
    fx::DrawLogoOne({.on = 1, .mode = 1, .x = 100, .y = 50, .w = 128, .h = 128, .alpha = 1.0f}, texture);
    EXPECT_EQ(ReadQuarters(164, 114, 64), (Quarters{kRed, kGreen, kBlue, kWhite}));
    EXPECT_EQ(ReadScreenPixel(99, 60), kBlack);
    EXPECT_EQ(ReadScreenPixel(100, 50), kRed);
    EXPECT_EQ(ReadScreenPixel(227, 177), kWhite);
    EXPECT_EQ(ReadScreenPixel(228, 177), kBlack);

    gfx::ClearScreen();
    // Alpha and preset are not used.
    fx::DrawLogoOne({.on = 1, .mode = 16, .x = 300, .y = 128, .w = 128, .h = 128, .alpha = 0.2f, .blend = 3}, texture);
    EXPECT_EQ(ReadQuarters(364, 192, 64), (Quarters{kRed, kGreen, kBlue, kWhite}));
    const Quarters mirror = ReadQuarters(364, 320, 64);
    auto half = [](uint32_t colour) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) out |= ((colour >> shift & 255) ? 0x80u : 0u) << shift;
        return out;
    };
    auto rounded = [](uint32_t colour) {   // channels of about half intensity read as 0x80
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = colour >> shift & 255;
            out |= (c >= 0x7E && c <= 0x81 ? 0x80u : c) << shift;
        }
        return out;
    };
    EXPECT_EQ(rounded(mirror.topLeft), half(kBlue));
    EXPECT_EQ(rounded(mirror.topRight), half(kWhite));
    EXPECT_EQ(rounded(mirror.bottomLeft), half(kRed));
    EXPECT_EQ(rounded(mirror.bottomRight), half(kGreen));
    EXPECT_EQ(ReadScreenPixel(364, 390), kBlack);
}

// Every tile is drawn, in list order, at its position after the move: the
// front layer 3 pixels per frame in mode 10, the middle 2, the back 1; each
// layer shaded sx / 3 + 0.5. Tiles on overlapping places: the later one
// covers the earlier.
TEST_F(LogoOneTest, TilesDrawnInListOrderAfterTheMove) {
    const uint32_t texture = WhiteTexture();
    MakeField({{10, 20, 0.5f}, {300, 200, 1.5f}, {500, 100, 1.0f}, {320, 220, 0.5f}});
    const size_t perQuad = PolygonsPerQuad();
    gfx::Begin2D(800, 600);
    const Drawn drawn = CaptureWindow([&] { fx::DrawLogoOne(Logo(10), texture); });
    ASSERT_EQ(drawn.polygons.size(), 4 * perQuad);
    const float expectedLeft[4] = {11, 303, 502, 321};
    const float expectedTop[4] = {20, 200, 100, 220};
    for (size_t tile = 0; tile < 4; ++tile)
        for (size_t k = 0; k < perQuad; ++k) {
            float left = 1e9f, top = 1e9f;
            for (const Drawn::Vertex& v : drawn.polygons[tile * perQuad + k]) {
                left = std::min(left, v.x);
                top = std::min(top, 600.0f - v.y);
            }
            EXPECT_NEAR(left, expectedLeft[tile], 1e-3f) << "tile " << tile;
            EXPECT_NEAR(top, expectedTop[tile], 1e-3f) << "tile " << tile;
        }

    gfx::ClearScreen();
    fx::DrawLogoOne(Logo(11), texture);   // back to where the capture found them
    const std::vector<fx::TileRecord> field = Field();
    EXPECT_EQ(field[0].x, 10.0f);
    auto grey = [](uint32_t pixel) {
        EXPECT_EQ(pixel & 255, pixel >> 8 & 255);
        EXPECT_EQ(pixel & 255, pixel >> 16 & 255);
        return int(pixel & 255);
    };
    EXPECT_NEAR(grey(ReadScreenPixel(50, 60)), 170, 1);    // back layer, 2/3
    EXPECT_NEAR(grey(ReadScreenPixel(550, 150)), 212, 1);  // middle layer, 5/6
    EXPECT_EQ(grey(ReadScreenPixel(310, 210)), 255);       // front layer
    EXPECT_NEAR(grey(ReadScreenPixel(360, 260)), 170, 1);  // the last tile covers the front one
}

// A full 9 x 7 grid of tiles is drawn whole, also the tiles that the move
// takes beyond the screen; every tile mode draws every tile.
TEST_F(LogoOneTest, EveryTileModeDrawsEveryTile) {
    std::vector<Tile> grid;
    for (int j = 0; j <= 6; ++j)
        for (int i = 0; i <= 8; ++i) grid.push_back({float(100 * i - 100), float(100 * j - 100), 1.5f});
    const size_t perQuad = PolygonsPerQuad();
    for (int32_t mode = 10; mode <= 15; ++mode) {
        MakeField(grid);
        SeeEverything();
        const Drawn drawn = CaptureWindow([&] { fx::DrawLogoOne(Logo(mode), 0); });
        EXPECT_EQ(drawn.polygons.size(), 63 * perQuad) << "mode " << mode;
    }
}

// A tile beyond the field wraps before it moves (so one may be drawn once past
// the edge); the comparisons are strict.
TEST_F(LogoOneTest, TileWrapComesBeforeTheMove) {
    const struct {
        int32_t mode;
        Tile tile;
        float endX, endY;
    } cases[] = {
        {10, {801, 0, 1.5f}, -96, 0},      // (801 - 800) - 100, then +3
        {10, {799, 0, 1.5f}, 802, 0},      // no wrap yet: drawn past the edge
        {10, {800, 0, 1.5f}, 803, 0},      // on the limit: kept
        {11, {-101, 0, 0.5f}, 798, 0},     // (-101 + 100) + 800, then -1
        {11, {-100, 0, 0.5f}, -101, 0},
        {10, {0, 601, 1.0f}, 2, -99},      // (601 - 600) - 100
        {10, {0, -101, 1.0f}, 2, 599},     // (-101 + 100) + 600
        {10, {0, 600, 1.0f}, 2, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.tile.x << "," << c.tile.y);
        MakeField({c.tile});
        fx::DrawLogoOne(Logo(c.mode), 0);
        const fx::TileRecord tile = Field().at(0);
        EXPECT_EQ(tile.x, c.endX);
        EXPECT_EQ(tile.y, c.endY);
    }
}

// Mode 14: the tiles stand still for 200 frames; then on frame 201 and every
// 201 frames after it the drift takes new whole values from -4 to 4, drawn
// U then V.
TEST_F(LogoOneTest, ModeFourteenDriftChangesEvery201Frames) {
    MakeField({{300, 300, 1.0f}});
    plat::SeedRandom(11);
    std::vector<std::pair<float, float>> drifts;
    for (int change = 0; change < 3; ++change) {
        const float u = plat::RandomBetween(-4, 4);
        drifts.push_back({u, plat::RandomBetween(-4, 4)});
    }
    plat::SeedRandom(11);
    float x = 300, y = 300;
    for (int frame = 1; frame <= 3 * 201 + 5; ++frame) {
        fx::DrawLogoOne(Logo(14), 0);
        const int change = frame / 201;   // changes made so far
        const float u = change ? drifts[size_t(change - 1)].first : 0.0f;
        const float v = change ? drifts[size_t(change - 1)].second : 0.0f;
        ASSERT_EQ(fx::LogoOne().driftU, u) << "frame " << frame;
        ASSERT_EQ(fx::LogoOne().driftV, v) << "frame " << frame;
        ASSERT_EQ(fx::LogoOne().angleP, float(frame % 201)) << "frame " << frame;
        ASSERT_TRUE(u == std::round(u) && std::fabs(u) <= 4);
        if (y < -100) y = (y + 100) + 600;   // the field's wrap, before the move
        if (y > 600) y = (y - 600) - 100;
        if (x < -100) x = (x + 100) + 800;
        if (x > 800) x = (x - 800) - 100;
        x += u;
        y += v;
        const fx::TileRecord tile = Field().at(0);
        ASSERT_FLOAT_EQ(tile.x, x) << "frame " << frame;
        ASSERT_FLOAT_EQ(tile.y, y) << "frame " << frame;
    }
}

// Mode 15 draws two numbers 0 ... 10 every frame: P advances when the first
// exceeds 8, Q when the second exceeds 7; each goes back to 0 past 360.
TEST_F(LogoOneTest, ModeFifteenWandersWithTwoDrawsPerFrame) {
    MakeField({{300, 300, 1.0f}});
    plat::SeedRandom(4);
    float p = 359, q = 355;
    for (int frame = 0; frame < 300; ++frame) {
        if (plat::RandomBetween(0, 10) > 8 && ++p > 360) p = 0;
        if (plat::RandomBetween(0, 10) > 7 && ++q > 360) q = 0;
    }
    plat::SeedRandom(4);
    fx::LogoOne().angleP = 359;
    fx::LogoOne().angleQ = 355;
    for (int frame = 0; frame < 300; ++frame) fx::DrawLogoOne(Logo(15), 0);
    EXPECT_EQ(fx::LogoOne().angleP, p);
    EXPECT_EQ(fx::LogoOne().angleQ, q);
    EXPECT_LT(p, 100.0f);   // both went round
    EXPECT_LT(q, 100.0f);
}

// Modes 17-19 bounce: P counts 1 ... 360, then 0, 1, ...
TEST_F(LogoOneTest, BounceCounter) {
    for (int32_t mode : {17, 18, 19}) {
        fx::ResetLogoOne();
        for (int frame = 1; frame <= 362; ++frame) fx::DrawLogoOne(Logo(mode), 0);
        EXPECT_EQ(fx::LogoOne().angleP, 1.0f) << "mode " << mode;   // ... 360, 0, 1
    }
}

// Tiles lie on the 100-pixel grid from (-100, -100) to (700, 500), layer by
// layer from the back, in row order within a layer, one per place and layer.
TEST_F(LogoOneTest, TileFieldGrid) {
    int total = 0;
    const int runs = 20;
    for (int run = 0; run < runs; ++run) {
        plat::SeedRandom(1000u + uint32_t(run));
        fx::ResetLogoOne();   // also replaces the previous field
        std::set<std::tuple<int, int, int>> places;
        std::tuple<int, int, int> previous{0, -1, -1};
        fx::LogoOne().tiles.Reset();
        while (fx::LogoOne().tiles.Next()) {
            const fx::TileRecord& tile = *fx::LogoOne().tiles.Current();
            const int layer = int(tile.sx * 2);
            ASSERT_EQ(tile.sx, tile.sy);
            ASSERT_EQ(float(layer) / 2.0f, tile.sx);
            ASSERT_TRUE(layer >= 1 && layer <= 3);
            const int i = int(tile.x + 100) / 100, j = int(tile.y + 100) / 100;
            ASSERT_EQ(tile.x, float(100 * i - 100));
            ASSERT_EQ(tile.y, float(100 * j - 100));
            ASSERT_TRUE(i >= 0 && i <= 8 && j >= 0 && j <= 6) << tile.x << "," << tile.y;
            ASSERT_EQ(tile.size, 100.0f);
            ASSERT_EQ(tile.flag, 1);
            const std::tuple<int, int, int> place{layer, j, i};
            ASSERT_LT(previous, place);   // back layer first, rows then columns, no repeats
            previous = place;
            places.insert(place);
        }
        total += int(fx::LogoOne().tiles.Count());
        EXPECT_EQ(places.size(), fx::LogoOne().tiles.Count());
    }
    // 189 places, each taken with probability 3/11: about 51.5 tiles a run.
    EXPECT_GT(total, 46 * runs);
    EXPECT_LT(total, 57 * runs);
}

}  // namespace
