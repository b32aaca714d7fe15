// The intro's music: StartMusic picks the feed and the output for every host,
// and ReadMusicClock names the row whose samples are being heard, on the
// pushed feed and on the audio thread alike. No sound card: the null
// outputs, whose play position follows the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"
#include "player/player.h"
#include "tests/player/xm_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Two orders of 8 empty rows at speed 1 and 125 BPM: every row is one tick
// of 120,000 / 125 = 960 frames (20 ms), and the song comes round after 16
// rows (320 ms).
constexpr uint64_t kRowFrames = 960;
constexpr uint32_t kRowsPerOrder = 8;

Bytes ClockModule() {
    xmw::Module m;
    m.name = "clock";
    m.tempo = 1;
    m.bpm = 125;
    m.orders = {0, 1};
    m.patterns = {xmw::Pattern{}, xmw::Pattern{}};
    for (xmw::Pattern& p : m.patterns) p.rows = kRowsPerOrder;
    return xmw::Write(m);
}

// The row whose samples `frame` belongs to, as the clock must give it.
xm::MusicClock Expected(uint64_t frame) {
    const uint64_t rows = frame / kRowFrames;
    return {frame, rows * kRowFrames, uint32_t(rows / kRowsPerOrder % 2), uint32_t(rows % kRowsPerOrder), true};
}

void ExpectClock(const xm::MusicClock& want, const xm::MusicClock& got, const char* where) {
    EXPECT_TRUE(got.playing) << where;
    EXPECT_EQ(want.frame, got.frame) << where;
    EXPECT_EQ(want.rowFrame, got.rowFrame) << where << ", frame " << want.frame;
    EXPECT_EQ(want.order, got.order) << where << ", frame " << want.frame;
    EXPECT_EQ(want.row, got.row) << where << ", frame " << want.frame;
}

void ExpectNoMusic(const char* where) {
    EXPECT_STREQ(xm::GetModuleTitle(), "") << where;
    const xm::MusicClock clock = xm::ReadMusicClock();
    EXPECT_FALSE(clock.playing) << where;
    EXPECT_EQ(0u, clock.frame) << where;
    EXPECT_EQ(0u, clock.order + clock.row) << where;
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        previousDriver_ = driver ? driver : "";
        plat::SetVirtualClock(true, 5000);
    }
    void TearDown() override {
        xm::StopModule();
        setenv("SDL_AUDIODRIVER", previousDriver_.c_str(), 1);
        plat::SelectAudioOutput(plat::AudioOutput::System);
        plat::SelectAudioFeed(plat::AudioFeed::Thread);
        plat::SetVirtualClock(false, 0);
    }
    std::string previousDriver_;
};

// Which output each host plays on: the selected one, the null output where
// the sound device cannot be had (a failed SDL driver; the pushed feed
// outside the web page, which has no system pushed output).
TEST_F(MusicTest, PlaysOnTheSelectedOutputOrTheNullOne) {
    struct Case {
        const char* name;
        plat::AudioFeed feed;
        plat::AudioOutput output;
        const char* sdlDriver;
        xm::MusicOutput want;
    };
    const Case cases[] = {
        // First: SDL reads its driver's name when its audio starts.
        {"thread, no sound device", plat::AudioFeed::Thread, plat::AudioOutput::System, "no-such-driver",
         xm::MusicOutput::Null},
        {"thread, sound device", plat::AudioFeed::Thread, plat::AudioOutput::System, "dummy", xm::MusicOutput::Device},
        {"thread, null selected", plat::AudioFeed::Thread, plat::AudioOutput::Null, "dummy", xm::MusicOutput::Null},
        {"pushed, no page", plat::AudioFeed::Pushed, plat::AudioOutput::System, "dummy", xm::MusicOutput::Null},
        {"pushed, null selected", plat::AudioFeed::Pushed, plat::AudioOutput::Null, "dummy", xm::MusicOutput::Null},
    };
    const Bytes module = ClockModule();
    const Bytes garbage(600, 0x5A);
    for (const Case& c : cases) {
        setenv("SDL_AUDIODRIVER", c.sdlDriver, 1);
        plat::SelectAudioFeed(c.feed);
        plat::SelectAudioOutput(c.output);
        EXPECT_EQ(c.want, xm::StartMusic(module.data(), uint32_t(module.size()))) << c.name;
        EXPECT_STREQ(xm::GetModuleTitle(), "clock") << c.name;
        EXPECT_TRUE(xm::ReadMusicClock().playing) << c.name;
        xm::TopUpMusic();
        xm::StopModule();
        ExpectNoMusic(c.name);

        // A module that does not load plays nowhere and leaves nothing open.
        EXPECT_EQ(xm::MusicOutput::None, xm::StartMusic(garbage.data(), uint32_t(garbage.size()))) << c.name;
        ExpectNoMusic(c.name);
        EXPECT_EQ(xm::MusicOutput::None, xm::StartMusic(nullptr, 0)) << c.name;
    }
}

// Pushed feed: the host's thread tops up every virtual millisecond; the
// output plays 48 frames per ms, so each ms is a frame being heard, the
// first samples of rows among them (20 ms: row 1; 160 ms: order 1; 320 ms:
// the song round again), the last ms before each row with it.
TEST_F(MusicTest, PushedClockNamesTheRowOfTheSampleHeard) {
    plat::SelectAudioFeed(plat::AudioFeed::Pushed);
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    const Bytes module = ClockModule();
    ASSERT_EQ(xm::MusicOutput::Null, xm::StartMusic(module.data(), uint32_t(module.size())));
    for (uint32_t ms = 0; ms <= 400; ++ms) {
        plat::SetVirtualClock(true, 5000 + ms);
        xm::TopUpMusic();
        ExpectClock(Expected(ms * 48ull), xm::ReadMusicClock(), "pushed");
        if (HasFailure()) break;
    }
}

// Audio thread: the clock follows the device's play position as the thread
// polls it, not the blocks it has filled (up to 341 ms ahead). The test
// moves the virtual time on by at most 5 ms and waits, in real time, for
// the thread's next poll, so the thread (a block per poll) keeps ahead of
// the device as it would in real time.
TEST_F(MusicTest, ThreadClockNamesTheRowOfTheSampleHeard) {
    plat::SelectAudioFeed(plat::AudioFeed::Thread);
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    const Bytes module = ClockModule();
    ASSERT_EQ(xm::MusicOutput::Null, xm::StartMusic(module.data(), uint32_t(module.size())));
    xm::TopUpMusic();   // nothing to do on the thread feed
    for (uint32_t ms = 0; ms <= 600; ++ms) {
        if (ms % 5 != 0 && ms != 19 && ms != 159 && ms != 319) continue;   // the ms before rows 1, 8 and 16
        plat::SetVirtualClock(true, 5000 + ms);
        const uint64_t frame = ms * 48ull;
        xm::MusicClock clock = xm::ReadMusicClock();
        for (int wait = 0; wait < 60000 && clock.frame != frame; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            clock = xm::ReadMusicClock();
        }
        ExpectClock(Expected(frame), clock, "thread");
        if (HasFailure()) break;
    }
}

// Paused blocks are heard as silence: their frames count, the row stands.
TEST_F(MusicTest, PausedFramesCountWhileTheRowStands) {
    plat::SelectAudioFeed(plat::AudioFeed::Pushed);
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    const Bytes module = ClockModule();
    xm::StartMusic(module.data(), uint32_t(module.size()));
    xm::PauseModule();   // the 8 blocks queued at the start still play: rows 0 ... 8
    for (uint32_t ms = 0; ms <= 400; ++ms) {
        plat::SetVirtualClock(true, 5000 + ms);
        xm::TopUpMusic();
    }
    const xm::MusicClock clock = xm::ReadMusicClock();
    EXPECT_EQ(400u * 48, clock.frame);
    EXPECT_EQ(Expected(8 * 1024 - 1).rowFrame, clock.rowFrame);
    EXPECT_EQ(Expected(8 * 1024 - 1).row, clock.row);
    EXPECT_EQ(1u, clock.order);
}

}  // namespace
