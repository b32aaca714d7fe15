// The host's operations hammered while the audio thread plays: starts (also
// of no-loop songs that end themselves on the audio thread just as the host
// stops them), stops, pauses, jumps, volume changes and queries, with a
// second thread doing nothing but queries and reading the music clock. Built with ThreadSanitizer in the
// "tsan" build, where any data race fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"
#include "player/player.h"
#include "tests/player/xm_writer.h"

namespace {

std::vector<uint8_t> Song(int orders, int rows, const char* name) {
    xmw::Module m;
    m.name = name;
    m.tempo = 1;
    m.bpm = 250;   // 480 frames per tick
    m.orders.clear();
    m.patterns.clear();
    for (int i = 0; i < orders; ++i) {
        m.orders.push_back(uint8_t(i));
        m.patterns.push_back(xmw::Pattern{});
        m.patterns.back().rows = uint16_t(rows);
    }
    m.instruments = {xmw::OneSampleInstrument({1, 2, 3, 4})};
    return xmw::Write(m);
}

void Hammer(plat::AudioOutput output, int rounds) {
    plat::SelectAudioOutput(output);
    // 37 ticks of 480 frames: just over the 16-block pre-fill, so a no-loop
    // start ends on the audio thread a few blocks later.
    const std::vector<uint8_t> shortSong = Song(1, 37, "short");
    const std::vector<uint8_t> longSong = Song(8, 64, "long");
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        uint32_t mix = 0;
        int badClocks = 0;
        while (!done.load(std::memory_order_relaxed)) {
            mix += xm::GetLevelMeter() + xm::GetPosition() + xm::GetElapsedMs();
            mix += uint32_t(std::strlen(xm::GetModuleTitle()));
            // A row of one of the two songs, started no later than the frame heard.
            const xm::MusicClock clock = xm::ReadMusicClock();
            badClocks += clock.playing && (clock.rowFrame > clock.frame || clock.order >= 8 || clock.row >= 64);
        }
        EXPECT_GE(mix, 0u);
        EXPECT_EQ(badClocks, 0);
    });
    std::mt19937 random(7);
    int started = 0;
    for (int i = 0; i < rounds; ++i) {
        switch (random() % 8) {
            case 0: {
                const std::vector<uint8_t>& song = random() % 2 ? shortSong : longSong;
                uint32_t flags = xm::FLAG_FROM_MEMORY | (random() % 2 ? uint32_t(xm::FLAG_NO_LOOP) : 0u) |
                                 (random() % 4 == 0 ? uint32_t(xm::FLAG_START_PAUSED) : 0u);
                if (random() % 3 == 0)
                    started += xm::StartMusic(song.data(), uint32_t(song.size())) != xm::MusicOutput::None;
                else
                    started += xm::StartModule(song.data(), uint32_t(song.size()), flags) != 0;
                break;
            }
            case 1: xm::StopModule(); break;
            case 2: xm::PauseModule(); break;
            case 3: xm::ResumeModule(); break;
            case 4: xm::JumpToOrder(uint16_t(random() % 10)); break;
            case 5: xm::SetMasterVolume(random() % 30); break;
            default: {
                const char* title = xm::GetModuleTitle();
                EXPECT_TRUE(title[0] == 0 || std::strcmp(title, "short") == 0 || std::strcmp(title, "long") == 0);
                xm::GetPosition();
                xm::ReadMusicClock();
                break;
            }
        }
        plat::SleepMs(random() % 12);
    }
    xm::StopModule();
    done.store(true, std::memory_order_relaxed);
    watcher.join();
    EXPECT_GT(started, 0);
    EXPECT_STREQ(xm::GetModuleTitle(), "");
}

// A jump stored while row starts run is taken whole: every row start is
// either the jump's target (order 0, row 0) or the next order of a song of
// one-row patterns. A row start that took the jump's row without its order
// would repeat the order it was on.
TEST(PlayerConcurrency, JumpToOrderIsTakenWhole) {
    const std::vector<uint8_t> song = Song(200, 1, "jumps");
    ASSERT_NE(xm::StartRender(song.data(), uint32_t(song.size()), xm::FLAG_FROM_MEMORY), 0u);
    struct Seen {
        int32_t lastOrder = -1;
        int rowStarts = 0, torn = 0;
    } seen;
    xm::SetRowStartHook(
        [](void* user, uint32_t, uint32_t order, uint32_t, uint32_t row) {
            Seen& s = *static_cast<Seen*>(user);
            bool whole = row == 0 && (order == 0 || int32_t(order) == s.lastOrder + 1);
            s.torn += !whole;
            s.lastOrder = int32_t(order);
            ++s.rowStarts;
        },
        &seen);
    std::atomic<bool> done{false};
    std::thread host([&] {
        while (!done.load(std::memory_order_relaxed)) xm::JumpToOrder(0);
    });
    static int16_t block[2 * xm::kBlockFrames];
    for (int i = 0; i < 4000; ++i) ASSERT_NE(xm::RenderBlock(block), 0u);
    done.store(true, std::memory_order_relaxed);
    host.join();
    xm::SetRowStartHook(nullptr, nullptr);
    xm::StopModule();
    EXPECT_GT(seen.rowStarts, 4000);
    EXPECT_EQ(seen.torn, 0) << "of " << seen.rowStarts << " row starts";
}

TEST(PlayerConcurrency, HostOperationsWhileTheAudioThreadPlays) {
    Hammer(plat::AudioOutput::Null, 300);
}

TEST(PlayerConcurrency, HostOperationsWithSdlsCallbackThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Hammer(plat::AudioOutput::System, 200);
}

}  // namespace
