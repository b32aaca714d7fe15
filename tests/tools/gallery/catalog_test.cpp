// Every mode that draws something is a described variant: each effect drawn
// alone for a few frames with every mode number near its variants, compared
// with a mode that has no variant.
#include <gtest/gtest.h>

#include <vector>

#include "driver/effect_table.h"
#include "formats/fnv1a.h"
#include "platform/platform.h"
#include "render/display.h"
#include "tools/gallery/catalog.h"

namespace {

class CatalogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(catalog::OpenCatalogContext(false, 1, &resources)); }
    static void TearDownTestSuite() { catalog::CloseCatalogContext(); }
    static catalog::Resources resources;
};
catalog::Resources CatalogTest::resources{};

// Hashes of frames 1, 4 and 16 of one mode drawn alone from the start-up
// state; for the scrollers, whose texts open with spaces, frame 150 too.
std::vector<uint64_t> Frames(const catalog::EffectEntry& entry, int32_t mode, const catalog::Resources& resources) {
    plat::SeedRandom(1);
    drv::ResetEffects();
    gfx::ResetDrawState();
    catalog::SetupMode(entry, mode, resources);
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> rgba(800 * 600 * 4);
    const int last = entry.name.rfind("scroller", 0) == 0 ? 150 : 16;
    for (int frame = 1; frame <= last; ++frame) {
        gfx::ClearScreen();
        catalog::DrawMode(entry, mode, resources);
        if (frame != 1 && frame != 4 && frame != 16 && frame != last) continue;
        gfx::ReadFrame(800, 600, rgba.data());
        hashes.push_back(fmt::Fnv1a64(rgba.data(), rgba.size()));
    }
    return hashes;
}

TEST_F(CatalogTest, EveryModeThatDrawsIsADescribedVariant) {
    for (const catalog::EffectEntry& entry : catalog::AllEffects()) {
        SCOPED_TRACE(entry.name);
        const drv::EffectEntry& effect = *entry.effect;
        const std::vector<uint64_t> nothing = Frames(entry, 0, resources);
        const int32_t last = effect.modes.back().mode;
        int drawing = 0;
        for (int32_t mode = -2; mode <= last + 6; ++mode) {
            const bool described = drv::FindMode(effect, mode) != nullptr;
            const bool draws = Frames(entry, mode, resources) != nothing;
            EXPECT_TRUE(described || !draws) << "mode " << mode << " draws but has no name or description";
            drawing += draws;
        }
        EXPECT_GT(drawing, 0);
    }
}

}  // namespace
