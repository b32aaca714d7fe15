// The effect table: every parameter block once, the passes in a consistent
// order, the variants named, and a restart that gives a fresh start's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "driver/effect_table.h"
#include "driver/intro.h"
#include "formats/fnv1a.h"
#include "render/display.h"
#include "render/target.h"
#include "tests/support/offscreen_intro.h"

namespace {

TEST(EffectTable, EveryParameterBlockOnceWithConsistentPassesAndVariants) {
    std::set<std::string> markers, names;
    for (const drv::EffectEntry& e : drv::kEffects) {
        SCOPED_TRACE(e.name);
        const cfg::BlockInfo& block = cfg::Block(e.block);
        EXPECT_TRUE(markers.insert(block.marker).second);
        EXPECT_TRUE(names.insert(e.name).second);
        EXPECT_EQ(cfg::BlockKind::Params, block.kind);
        EXPECT_EQ(e.pass == drv::Pass::None, e.draw == nullptr);
        EXPECT_EQ(e.modes.empty(), cfg::VariantField(block) == 0);
        if (const int variant = cfg::VariantField(block)) {
            const cfg::FieldInfo& field = block.fields[variant - 1];
            EXPECT_EQ(cfg::FieldType::Int, field.type);
            EXPECT_FALSE(e.modes.empty());
            int32_t previous = 0;
            for (const fx::ModeInfo& mode : e.modes) {
                EXPECT_GT(mode.mode, previous) << "variants in increasing order, from 1";
                previous = mode.mode;
                EXPECT_GT(std::strlen(mode.name), 0u) << mode.mode;
                EXPECT_GT(std::strlen(mode.description), 10u) << mode.mode;
                EXPECT_EQ(&mode, drv::FindMode(e, mode.mode));
            }
            EXPECT_EQ(nullptr, drv::FindMode(e, 0));
            // The catalog's range for the variant field spans the variants.
            EXPECT_LE(field.low, e.modes.front().mode);
            EXPECT_GE(field.high, e.modes.back().mode);
        }
        if (e.texture) {
            ASSERT_FALSE(e.slots.empty());
            EXPECT_EQ(cfg::BlockKind::Image, cfg::Block(e.slots[0]).kind);
        }
        for (cfg::BlockId slot : e.slots) EXPECT_NE(cfg::BlockKind::Params, cfg::Block(slot).kind);
        EXPECT_EQ(&e, drv::FindEffect(e.block));
        EXPECT_EQ(&e, drv::FindEffect(e.name));
    }
    int params = 0;
    for (const cfg::BlockInfo& b : cfg::kBlocks) params += b.kind == cfg::BlockKind::Params;
    EXPECT_EQ(size_t(params), drv::kEffects.size());

    // Each pass draws in its places 1, 2, 3 ...; the frame's order is fixed.
    std::vector<std::string> order;
    for (drv::Pass pass : {drv::Pass::First2D, drv::Pass::Scene3D, drv::Pass::Second2D}) {
        int32_t place = 0;
        for (const drv::EffectEntry* e : drv::PassEffects(pass)) {
            EXPECT_EQ(++place, e->place) << e->name;
            order.push_back(cfg::Block(e->block).marker);
        }
    }
    const std::vector<std::string> frame = {"BACKDAT", "LOG1DAT", "MSK1DAT", "STARDAT", "SBOBDAT", "DTEXDAT", "LOG2DAT",
                                            "SCR1DAT", "MSK2DAT", "SCR2DAT", "MIRRDAT", "LOG3DAT", "COPPDAT"};
    EXPECT_EQ(frame, order);
}

// A frame's pixels, hashed (FNV-1a over RGBA).
using testing_support::FrameHash;

struct Run {
    int restartAt = 0;   // frame after which the effects restart; 0: never
    std::vector<uint64_t> frames;
};

void AfterFrame(int frame, void* user) {
    auto* run = static_cast<Run*>(user);
    run->frames.push_back(FrameHash());
    if (frame == run->restartAt) drv::RestartEffects(7);
}

std::vector<uint64_t> RunShipped(int frames, int restartAt) {
    Run run;
    run.restartAt = restartAt;
    drv::IntroOptions options = testing_support::OffscreenIntro(7, frames);
    options.afterFrame = AfterFrame;
    options.user = &run;
    drv::RunIntro(options);
    return run.frames;
}

// Every effect of the shipped intro reset and set up again mid-run draws
// what a fresh start with the same seed draws, frame for frame.
TEST(EffectTable, RestartDrawsTheFramesOfAFreshStart) {
    const std::vector<uint64_t> fresh = RunShipped(30, 0);
    const std::vector<uint64_t> restarted = RunShipped(45, 15);
    ASSERT_EQ(30u, fresh.size());
    ASSERT_EQ(45u, restarted.size());
    EXPECT_NE(fresh[0], fresh[29]) << "the shipped intro moves";
    for (int i = 0; i < 30; ++i) EXPECT_EQ(fresh[size_t(i)], restarted[size_t(15 + i)]) << "frame " << i + 1;
}

// Frames of the shipped intro, read as RGBA bytes.
std::vector<std::vector<uint8_t>> gIntroFrames;
void KeepFrame(int, void*) {
    gIntroFrames.emplace_back(800 * 600 * 4);
    gfx::ReadFrame(800, 600, gIntroFrames.back().data());
}

// The intro hosted by an editor draws the intro's own frames for the same
// seed: into the editor's window exactly, and into an 800 x 600 frame target
// within Mesa's rasterisation differences between a window and a
// framebuffer object (edges and filtering of textured 3D quads differ in a
// few thousand bytes; the rest is equal).
TEST(EffectTable, HostedFramesAreTheIntrosFrames) {
    gIntroFrames.clear();
    drv::IntroOptions intro = testing_support::OffscreenIntro(7, 10);
    intro.afterFrame = KeepFrame;
    drv::RunIntro(intro);
    ASSERT_EQ(10u, gIntroFrames.size());

    for (bool intoTarget : {false, true}) {
        SCOPED_TRACE(intoTarget ? "frame target" : "window");
        std::string why;
        ASSERT_TRUE(testing_support::StartHostWindow(7, &why)) << why;
        gfx::FrameTarget target;
        if (intoTarget) {
            ASSERT_TRUE(gfx::MakeFrameTarget(800, 600, &target));
        }
        gfx::BindFrameTarget(intoTarget ? &target : nullptr);
        drv::IntroOptions options;
        options.playMusic = false;
        drv::StartHostedIntro(options);
        std::vector<uint8_t> frame(800 * 600 * 4);
        for (size_t n = 0; n < gIntroFrames.size(); ++n) {
            gfx::BindFrameTarget(intoTarget ? &target : nullptr);
            drv::DrawHostedFrame();
            gfx::ReadFrame(800, 600, frame.data());
            if (intoTarget) gfx::BindFrameTarget(nullptr);   // the editor draws its own window in between
            int differing = 0, largest = 0;
            for (size_t i = 0; i < frame.size(); ++i) {
                const int d = std::abs(int(frame[i]) - int(gIntroFrames[n][i]));
                differing += d != 0;
                largest = std::max(largest, d);
            }
            if (intoTarget) EXPECT_LT(differing, 800 * 600 * 3 / 50) << "frame " << n + 1 << ", largest " << largest;
            else EXPECT_EQ(0, differing) << "frame " << n + 1;
        }
        EXPECT_EQ(10, drv::State().framesDrawn);
        gfx::FreeFrameTarget(&target);
        plat::CloseWindow();
        plat::StopRuntime();
    }
}

}  // namespace
