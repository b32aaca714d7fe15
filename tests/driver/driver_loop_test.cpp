// The frame loop of the real driver, offscreen on the virtual clock: pacing,
// the exits, and frames with every block off.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "driver/intro.h"
#include "tests/support/offscreen_intro.h"
#include "render/gl.h"

namespace {

// Record fills this after each frame. `stamps` holds frameStamp, and `centrePixels` holds the
// colour at (400,300) without alpha.
struct Recorder {
    std::vector<uint32_t> stamps;
    int injectAt = 0;   // frame at which to inject an event; 0: none
    // When set, the injected event is a close request instead of Escape.
    bool close = false;
    std::vector<uint32_t> centrePixels;
};

// This is the afterFrame hook. It injects its event after frame `injectAt` has been drawn, so the
// loop sees the event in the next iteration.
void Record(int frame, void* user) {
    auto* r = static_cast<Recorder*>(user);
    r->stamps.push_back(drv::State().frameStamp);
    uint32_t pixel = 0;
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    // On a little-endian host the mask drops the alpha byte that glReadPixels wrote last.
    r->centrePixels.push_back(pixel & 0xFFFFFF);
    if (frame == r->injectAt) {
        if (r->close) plat::InjectCloseRequest();
        else plat::InjectEscape();
    }
}

// The options use the virtual clock starting at `clockStart`, with music on and Record as the
// hook.
drv::IntroOptions Offscreen(uint32_t clockStart, Recorder* recorder) {
    drv::IntroOptions options = testing_support::OffscreenIntro(1);
    options.playMusic = true;
    options.runtime.clockStartMs = clockStart;
    options.afterFrame = Record;
    options.user = recorder;
    return options;
}

TEST(DriverLoop, FramesFollowEvery15MsOfTickTimeFromTheFirstIteration) {
    // The three starts are an ordinary value, just past the signed midpoint, and 16 ms before the
    // 32-bit wrap. From 0xFFFFFFF0 the stamps run FFFFFFF0, FFFFFFFF, 0E, 1D, 2C, and the uint32_t
    // difference below stays 15 across the wrap.
    for (uint32_t start : {1000u, 0x80000010u, 0xFFFFFFF0u}) {
        Recorder recorder;
        drv::IntroOptions options = Offscreen(start, &recorder);
        options.frameLimit = 5;
        EXPECT_EQ(0, drv::RunIntro(options));
        ASSERT_EQ(5u, recorder.stamps.size());
        // The first frame is drawn on the first iteration (stamp 0 at start),
        // whatever the tick count; then one frame per 15 ms: 14 ms is not enough.
        EXPECT_EQ(start, recorder.stamps[0]) << start;
        for (size_t i = 1; i < recorder.stamps.size(); ++i)
            EXPECT_EQ(15u, uint32_t(recorder.stamps[i] - recorder.stamps[i - 1])) << start;
        EXPECT_EQ(70, drv::State().frameRate);
        EXPECT_EQ(14, drv::State().framePeriod);
    }
}

// With injectAt at 3, Escape follows frame 3, and the loop ends without drawing frame 4, far short
// of the limit of 100.
TEST(DriverLoop, EscapeEndsTheLoopInTheIterationItIsSeen) {
    Recorder recorder;
    recorder.injectAt = 3;
    drv::IntroOptions options = Offscreen(0, &recorder);
    options.frameLimit = 100;
    EXPECT_EQ(0, drv::RunIntro(options));
    EXPECT_EQ(3, drv::State().framesDrawn);
}

TEST(DriverLoop, CloseRequestEndsTheLoop) {
    Recorder recorder;
    recorder.injectAt = 2;
    recorder.close = true;
    drv::IntroOptions options = Offscreen(0, &recorder);
    options.frameLimit = 100;
    EXPECT_EQ(0, drv::RunIntro(options));
    EXPECT_EQ(2, drv::State().framesDrawn);
    // lastEvent shows that the close request, not the frame limit, ended the run.
    EXPECT_EQ(plat::kEventClose, drv::State().lastEvent);
}

// Zeroing the first int of each parameter block's payload switches every block off.
TEST(DriverLoop, WithEveryBlockOffEachFrameIsOnlyAClear) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    for (const cfg::BlockInfo& block : cfg::kBlocks)
        if (block.kind == cfg::BlockKind::Params) cfg::StoreInt(image.data() + cfg::PayloadOffset(block), 0);
    Recorder recorder;
    drv::IntroOptions options = Offscreen(0, &recorder);
    options.image = image.data();
    options.frameLimit = 3;
    EXPECT_EQ(0, drv::RunIntro(options));
    ASSERT_EQ(3u, recorder.centrePixels.size());
    // Every centre pixel is 0, so the frames hold only the clear colour.
    for (uint32_t pixel : recorder.centrePixels) EXPECT_EQ(0u, pixel);
    // OR-ing the six texture ids gives 0 only if none of the six was made.
    const drv::DriverState& s = drv::State();
    EXPECT_EQ(0u, s.textures.sineBob | s.textures.background | s.textures.logoOne | s.textures.object | s.textures.logoTwo |
                      s.textures.logoThree);
}

}  // namespace
