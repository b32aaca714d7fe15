// Player control and audio output: the 16-bit conversion, the master gain,
// the statistics the queries read, the flags, the song end without looping,
// and playback through the null output and SDL's drivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"
#include "player/player.h"
#include "player/records.h"
#include "tests/player/xm_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SelectAudioOutput(plat::AudioOutput::Null); }
    void TearDown() override {
        xm::StopModule();
        xm::ResumeModule();
    }
};

// Speed 1 at BPM 125: one row per 960-frame tick, so a 1,024-frame block
// holds one or two row starts. Patterns of `rows` rows, one per order.
Bytes RowModule(int orders, int rows, uint16_t restart = 0) {
    xmw::Module m;
    m.name = "rows";
    m.tempo = 1;
    m.bpm = 125;
    m.restart = restart;
    m.orders.clear();
    m.patterns.clear();
    for (int i = 0; i < orders; ++i) {
        m.orders.push_back(uint8_t(i));
        m.patterns.push_back(xmw::Pattern{});
        m.patterns.back().rows = uint16_t(rows);
    }
    return xmw::Write(m);
}

uint32_t Start(const Bytes& bytes, uint32_t flags = 0) {
    return xm::StartModule(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY | flags);
}
uint32_t StartRender(const Bytes& bytes, uint32_t flags = 0) {
    return xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY | flags);
}
uint32_t Render() {
    int16_t block[2 * xm::kBlockFrames];
    return xm::RenderBlock(block);
}
constexpr uint32_t Pos(uint32_t order, uint32_t row) { return order * 65536 + row; }

void ExpectStopped() {
    EXPECT_STREQ(xm::GetModuleTitle(), "");
    EXPECT_EQ(xm::GetLevelMeter(), 0u);
    EXPECT_EQ(xm::GetPosition(), 0u);
    EXPECT_EQ(xm::GetElapsedMs(), 0u);
}

TEST_F(ControlTest, ConversionTo16Bit) {
    struct Case {
        int32_t sum;
        uint32_t gain;
        int16_t out;
    } cases[] = {
        {0, 32768, 0},
        {4079, 32768, 0},       // below half a unit of 8,160
        {-4079, 32768, 0},
        {4080, 32768, 1},       // halves round up
        {-4080, 32768, -1},
        {8160, 32768, 1},
        {12240, 32768, 2},
        {267374639, 32768, 32766},
        {267374640, 32768, 32767},
        {-267374640, 32768, -32767},
        {267382800, 32768, 32767},   // would be 32,768: clipped
        {INT32_MAX, 32768, 32767},
        {INT32_MIN, 32768, -32767},  // never -32,768
        {267374640, 16384, 16383},   // gain after the clip, rounded down
        {-8160 * 100, 1, 0},         // gain 1 of 32,768: practically silent
        {267374640, 1, 0},
    };
    for (const Case& c : cases) {
        uint32_t level = 5;
        EXPECT_EQ(xm::ConvertSum(c.sum, c.gain, &level), c.out) << c.sum << " gain " << c.gain;
        EXPECT_EQ(level, 5u + uint32_t(std::abs(int32_t(c.out)))) << c.sum;
    }
}

// The block conversion (vector and portable loops) against ConvertSum at
// every sum where the result can change: the magnitude's quotient is a
// non-decreasing step function of |sum| in both, so agreeing at both ends
// of every step (8,160 k + 4,080 - 1 and 8,160 k + 4,080, both signs, up to
// the int32 range and past the clip) proves them equal for every sum. At
// several gains, with the level sums.
TEST_F(ControlTest, BlockConversionEqualsConvertSumForEverySum) {
    std::vector<int32_t> sums;
    for (int64_t edge = 4080; edge <= int64_t(INT32_MAX) + 1; edge += 8160)
        for (int64_t magnitude : {edge - 1, edge})
            if (magnitude <= INT32_MAX) {
                sums.push_back(int32_t(magnitude));
                sums.push_back(int32_t(-magnitude));
            }
    for (int32_t extreme : {0, INT32_MAX, INT32_MIN, INT32_MIN + 1}) sums.push_back(extreme);
    const size_t blockSums = 2 * xm::kBlockFrames;
    sums.resize((sums.size() + blockSums - 1) / blockSums * blockSums, 1);
    const bool saved = xm::gUseAvx2, savedWide = xm::gUseAvx512;
    for (int vector : {0, 1, 2}) {   // portable, AVX2, AVX-512
        xm::gUseAvx2 = vector != 0 && saved;
        xm::gUseAvx512 = vector == 2 && savedWide;
        for (uint32_t gain : {32768u, 26029u, 130u, 1u}) {
            std::vector<int16_t> out(blockSums);
            for (size_t b = 0; b < sums.size(); b += blockSums) {
                uint32_t left = 0, right = 0, expectedLeft = 0, expectedRight = 0;
                xm::ConvertBlock(sums.data() + b, out.data(), gain, &left, &right);
                for (size_t k = 0; k < blockSums; ++k) {
                    int16_t expected = xm::ConvertSum(sums[b + k], gain, k % 2 ? &expectedRight : &expectedLeft);
                    if (out[k] != expected) {
                        xm::gUseAvx2 = saved;
                        xm::gUseAvx512 = savedWide;
                        FAIL() << "sum " << sums[b + k] << " gain " << gain << " loops " << vector;
                    }
                }
                ASSERT_EQ(left, expectedLeft);
                ASSERT_EQ(right, expectedRight);
            }
        }
    }
    xm::gUseAvx2 = saved;
    xm::gUseAvx512 = savedWide;
}

TEST_F(ControlTest, MasterVolumeGainTable) {
    struct Case {
        uint32_t level, gain;
    } cases[] = {{0, 1},         {1, 130},      {2, 164},       {12, 1642},     {15, 3277},
                 {20, 10362},    {24, 26029},   {25, 32768},    {26, 32768},    {1000, 32768},
                 {0xFFFFFFFF, 32768},   // -1 compared unsigned
                 {0x80000000, 32768}};
    for (const Case& c : cases) {
        xm::SetMasterVolume(c.level);
        EXPECT_EQ(xm::OutputGain(), c.gain) << c.level;
    }
    // Kept across songs.
    xm::SetMasterVolume(7);
    ASSERT_NE(StartRender(RowModule(1, 4)), 0u);
    xm::StopModule();
    ASSERT_NE(StartRender(RowModule(1, 4)), 0u);
    EXPECT_EQ(xm::OutputGain(), 519u);
}

// CTest runs every test in a process of its own; run alone, the binary
// has set the gain in earlier tests.
TEST_F(ControlTest, FirstStartPlaysAtUnity) {
    if (xm::OutputGain() != 0) GTEST_SKIP() << "needs a fresh process";
    ASSERT_NE(StartRender(RowModule(1, 4)), 0u);
    EXPECT_EQ(xm::OutputGain(), 32768u);
}

// Position of each block (the song position when the block ends) and the
// elapsed time, which loses the remainder of 1/48 ms of every run.
TEST_F(ControlTest, BlockPositionAndElapsedTime) {
    ASSERT_NE(StartRender(RowModule(2, 4)), 0u);
    EXPECT_STREQ(xm::GetModuleTitle(), "rows");
    struct Row {
        uint32_t position, elapsedMs;
    } rows[] = {
        {Pos(0, 1), 21},   // ticks at 0 and 960: runs of 960 (20 ms) and 64 (1 ms)
        {Pos(0, 2), 41},   // 896 (18) + 128 (2)
        {Pos(0, 3), 62},   // 832 (17) + 192 (4)
        {Pos(1, 0), 83},   // 768 (16) + 256 (5)
        {Pos(1, 1), 103},  // 704 (14) + 320 (6): order 1 after the 4 rows of order 0
    };
    for (const Row& r : rows) {
        ASSERT_EQ(Render(), 1u);
        EXPECT_EQ(xm::GetPosition(), r.position);
        EXPECT_EQ(xm::GetElapsedMs(), r.elapsedMs);
        EXPECT_EQ(xm::GetLevelMeter(), 0u) << "silence";
    }
}

TEST_F(ControlTest, StartPausedBeginsAtOrderZeroOnResume) {
    ASSERT_NE(StartRender(RowModule(2, 4), xm::FLAG_START_PAUSED), 0u);
    for (int i = 0; i < 20; ++i) {
        int16_t block[2 * xm::kBlockFrames];
        std::fill(std::begin(block), std::end(block), int16_t(123));
        ASSERT_EQ(xm::RenderBlock(block), 1u);
        EXPECT_EQ(std::count(std::begin(block), std::end(block), 0), 2 * int(xm::kBlockFrames));
    }
    EXPECT_EQ(xm::GetPosition(), 0u);
    EXPECT_EQ(xm::GetElapsedMs(), 0u);
    xm::ResumeModule();
    ASSERT_EQ(Render(), 1u);
    EXPECT_EQ(xm::GetPosition(), Pos(0, 1));
    EXPECT_EQ(xm::GetElapsedMs(), 21u);
    // Pausing again freezes the clock and position mid-song.
    xm::PauseModule();
    ASSERT_EQ(Render(), 1u);
    EXPECT_EQ(xm::GetElapsedMs(), 21u);
    EXPECT_EQ(xm::GetPosition(), Pos(0, 1));
}

// End of the order list: without looping the song ends; with looping it
// continues at the restart position, or at 0 when that is beyond the song.
TEST_F(ControlTest, EndOfOrderList) {
    struct Case {
        const char* what;
        uint16_t restart;
        uint32_t flags;
        int blocksThatPlay;          // before RenderBlock returns 0; -1 = never
        uint32_t positionAfterWrap;  // position of block 8 when looping
    } cases[] = {
        // 2 orders x 4 rows, one tick each. The end is raised by the row
        // start of the last row (it finds no next position), at frame
        // 6,720 in block 6: blocks 0 ... 5 play.
        {"no loop", 0, xm::FLAG_NO_LOOP, 6, 0},
        {"restart 1", 1, 0, -1, Pos(1, 1)},
        {"restart beyond the song", 2, 0, -1, Pos(0, 1)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(StartRender(RowModule(2, 4, c.restart), c.flags), 0u) << c.what;
        int played = 0;
        while (played < 9 && Render()) ++played;
        if (c.blocksThatPlay >= 0) {
            EXPECT_EQ(played, c.blocksThatPlay) << c.what;
            ExpectStopped();
            EXPECT_EQ(Render(), 0u);
        } else {
            EXPECT_EQ(played, 9) << c.what;
            // Block 8 ends at frame 9,215: ticks 0 ... 9, the 10th row start.
            EXPECT_EQ(xm::GetPosition(), c.positionAfterWrap) << c.what;
        }
        xm::StopModule();
    }
}

TEST_F(ControlTest, JumpToOrder) {
    struct Case {
        uint16_t order;
        uint32_t position;
    } cases[] = {{2, Pos(2, 0)}, {0, Pos(0, 0)}, {3, Pos(0, 0)}, {65535, Pos(0, 0)}};
    for (const Case& c : cases) {
        ASSERT_NE(StartRender(RowModule(3, 8)), 0u);
        ASSERT_EQ(Render(), 1u);
        ASSERT_EQ(Render(), 1u);   // at order 0, row 2
        xm::JumpToOrder(c.order);
        ASSERT_EQ(Render(), 1u);   // one row start in this block: the jump
        EXPECT_EQ(xm::GetPosition(), c.position) << c.order;
        ASSERT_EQ(Render(), 1u);
        EXPECT_EQ(xm::GetPosition(), c.position + 1) << c.order;
    }
}

TEST_F(ControlTest, QueriesAfterStop) {
    ASSERT_NE(Start(RowModule(2, 64)), 0u);
    EXPECT_STREQ(xm::GetModuleTitle(), "rows");
    EXPECT_NE(xm::GetElapsedMs(), 0u);
    EXPECT_EQ(xm::StopModule(), 0u);
    ExpectStopped();
    EXPECT_EQ(xm::StopModule(), 0u);   // again: nothing to do
    EXPECT_EQ(xm::StartModule(nullptr, 0, xm::FLAG_FROM_MEMORY), 0u);
    ExpectStopped();
}

// Played through the null output in real time: the audio thread refills
// the blocks the device has left, so the clock runs past the pre-fill.
TEST_F(ControlTest, PlaysThroughTheNullOutput) {
    ASSERT_NE(Start(RowModule(4, 64)), 0u);
    uint32_t prefilled = xm::GetElapsedMs();
    EXPECT_EQ(prefilled, 331u);   // 16 blocks of 341 ms, less each run's remainder
    plat::SleepMs(300);
    EXPECT_GT(xm::GetElapsedMs(), prefilled + 150);
    EXPECT_NE(xm::GetPosition(), 0u);
    // A new start replaces the song.
    ASSERT_NE(Start(RowModule(1, 64), xm::FLAG_START_PAUSED), 0u);
    plat::SleepMs(100);
    EXPECT_EQ(xm::GetElapsedMs(), 0u);
    EXPECT_EQ(xm::GetPosition(), 0u);
    xm::ResumeModule();
    plat::SleepMs(200);
    EXPECT_GT(xm::GetElapsedMs(), 0u);
}

TEST_F(ControlTest, NoLoopSongShorterThanThePrefillFails) {
    // 2 x 4 rows: 7,680 frames, less than the ring's 16,384.
    EXPECT_EQ(Start(RowModule(2, 4), xm::FLAG_NO_LOOP), 0u);
    ExpectStopped();
    // The same song looping plays.
    EXPECT_NE(Start(RowModule(2, 4)), 0u);
}

TEST_F(ControlTest, NoLoopSongEndsItself) {
    // 2 x 16 rows: 30,720 frames, about 30 blocks (0.64 s).
    ASSERT_NE(Start(RowModule(2, 16), xm::FLAG_NO_LOOP), 0u);
    EXPECT_STREQ(xm::GetModuleTitle(), "rows");
    for (int i = 0; i < 300 && xm::GetModuleTitle()[0] != 0; ++i) plat::SleepMs(10);
    ExpectStopped();
    EXPECT_EQ(xm::StopModule(), 0u);
    EXPECT_NE(Start(RowModule(2, 16)), 0u) << "starts again after the song ended itself";
}

TEST_F(ControlTest, NoOutputDeviceFails) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::string previous = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    plat::SelectAudioOutput(plat::AudioOutput::System);
    EXPECT_EQ(Start(RowModule(2, 64)), 0u);
    ExpectStopped();
    if (driver) setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

// SDL's dummy driver takes the ring in real time through the same callback
// as a sound card.
TEST_F(ControlTest, PlaysThroughSdl) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::SelectAudioOutput(plat::AudioOutput::System);
    ASSERT_NE(Start(RowModule(4, 64)), 0u);
    uint32_t prefilled = xm::GetElapsedMs();
    plat::SleepMs(400);
    EXPECT_GT(xm::GetElapsedMs(), prefilled + 100);
    xm::StopModule();
    ExpectStopped();
}

}  // namespace
