// The host's operations hammered while the audio thread plays: starts (also
// of no-loop songs that end themselves on the audio thread just as the host
// stops them), stops, pauses, jumps, volume changes and queries, with a
// second thread doing nothing but queries. Built with ThreadSanitizer in the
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
        while (!done.load(std::memory_order_relaxed)) {
            mix += xm::GetLevelMeter() + xm::GetPosition() + xm::GetElapsedMs();
            mix += uint32_t(std::strlen(xm::GetModuleTitle()));
        }
        EXPECT_GE(mix, 0u);
    });
    std::mt19937 random(7);
    int started = 0;
    for (int i = 0; i < rounds; ++i) {
        switch (random() % 8) {
            case 0: {
                const std::vector<uint8_t>& song = random() % 2 ? shortSong : longSong;
                uint32_t flags = xm::FLAG_FROM_MEMORY | (random() % 2 ? xm::FLAG_NO_LOOP : 0) |
                                 (random() % 4 == 0 ? xm::FLAG_START_PAUSED : 0);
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

TEST(PlayerConcurrency, HostOperationsWhileTheAudioThreadPlays) {
    Hammer(plat::AudioOutput::Null, 300);
}

TEST(PlayerConcurrency, HostOperationsWithSdlsCallbackThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Hammer(plat::AudioOutput::System, 200);
}

}  // namespace
