// The whole intro offscreen with every effect switched on and every other
// field at an extreme of its type, for every variant number: it must draw
// each frame and come back, whatever the values (no crash, no hang, no
// unbounded growth). Run under AddressSanitizer and UndefinedBehaviorSanitizer
// by the sanitizer build (INTRO_SANITIZE), where any out-of-range
// conversion or overflow ends the run.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "config/settings.h"
#include "driver/intro.h"
#include "tests/support/offscreen_intro.h"

namespace {

struct Extremes {
    int32_t integer;   // every int field but on-flags and modes
    float real;        // every float field
};

const Extremes kExtremes[] = {
    {INT32_MAX, std::numeric_limits<float>::quiet_NaN()},
    {INT32_MIN, std::numeric_limits<float>::infinity()},
    {-1, -std::numeric_limits<float>::infinity()},
    {1000000000, 3e38f},
    {-1000000000, -3e38f},
};

// Every variant number any effect has, numbers without a variant, and the
// ends of the range.
std::vector<int32_t> Modes() {
    std::vector<int32_t> modes;
    for (int32_t mode = 0; mode <= 25; ++mode) modes.push_back(mode);
    modes.push_back(INT32_MIN);
    modes.push_back(INT32_MAX);
    return modes;
}

// The shipped image with field 1 of every block on, field 2 (the variant)
// set to `mode`, every other field to the extremes. The star count is held
// at 1000 for positive extremes: the cap makes a huge count only slow, and
// the end-to-end test of hostile uses covers it. The music is not played.
std::vector<uint8_t> ExtremeImage(int32_t mode, const Extremes& e) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    for (const cfg::BlockInfo& block : cfg::kBlocks) {
        if (block.kind != cfg::BlockKind::Params) continue;
        for (int f = 1; f <= block.fieldCount; ++f) {
            uint8_t* at = image.data() + cfg::FieldOffset(block, f);
            if (block.fields[f - 1].type == cfg::FieldType::Float) cfg::StoreFloat(at, e.real);
            else cfg::StoreInt(at, f == 1 ? 1 : f == 2 ? mode : e.integer);
        }
        if (std::strcmp(block.marker, "STARDAT") == 0 && e.integer > 0) {
            const cfg::FieldInfo& count = block.fields[2];
            if (std::strcmp(count.name, "count") == 0) cfg::StoreInt(image.data() + cfg::FieldOffset(block, 3), 1000);
        }
    }
    return image;
}

TEST(ExtremeValues, EveryVariantDrawsItsFramesWithFieldsAtTheEndsOfTheirTypes) {
    for (const Extremes& e : kExtremes)
        for (int32_t mode : Modes()) {
            std::vector<uint8_t> image = ExtremeImage(mode, e);
            drv::IntroOptions options = testing_support::OffscreenIntro(1, 2);
            options.image = image.data();
            EXPECT_EQ(0, drv::RunIntro(options));
            EXPECT_EQ(2, drv::State().framesDrawn) << "mode " << mode << " int " << e.integer << " float " << e.real;
        }
}

}  // namespace
