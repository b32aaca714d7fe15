// The intro driver starts the player on the "MUSIDAT" slot when "MUSISTT" is
// on and the run plays music, hosted or in its own window, keeps a pushed
// feed topped up, and stops the music at shutdown. The hook after each frame
// asks the player.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "config/layout.h"
#include "driver/intro.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "player/player.h"
#include "tests/player/xm_writer.h"

namespace {

struct Heard {
    std::vector<std::string> titles;
    std::vector<xm::MusicClock> clocks;
    uint32_t lastElapsedMs = 0;
};

void AskPlayer(int frame, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->titles.push_back(xm::GetModuleTitle());
    heard->clocks.push_back(xm::ReadMusicClock());
    heard->lastElapsedMs = xm::GetElapsedMs();
}

// The embedded image with a tiny module in the music slot and the music
// block's on-flag as given.
std::vector<uint8_t> ImageWithMusic(int32_t on) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    xmw::Module m;
    m.name = "slot tune";
    std::vector<uint8_t> module = xmw::Write(m);
    const cfg::BlockInfo& slot = cfg::kBlocks[cfg::FindBlock("MUSIDAT")];
    std::fill_n(image.begin() + cfg::PayloadOffset(slot), cfg::kModuleSlotBytes, 0);
    std::copy(module.begin(), module.end(), image.begin() + cfg::PayloadOffset(slot));
    cfg::StoreInt(image.data() + cfg::FieldOffset(cfg::kBlocks[cfg::FindBlock("MUSISTT")], 1), on);
    return image;
}

// 40 frames on the null output. On the real clock the 40 frames take 600 ms,
// in which the audio thread runs.
Heard RunWith(const std::vector<uint8_t>& image, bool playMusic = true, bool virtualClock = false) {
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    Heard heard;
    drv::IntroOptions options;
    options.runtime.offscreen = true;
    options.runtime.virtualClock = virtualClock;
    options.runtime.presetAnswer = plat::kAnswerNo;
    options.image = image.data();
    options.playMusic = playMusic;
    options.frameLimit = 40;
    options.afterFrame = AskPlayer;
    options.user = &heard;
    EXPECT_EQ(drv::RunIntro(options), 0);
    return heard;
}

TEST(DriverMusic, StartsOnTheMusicSlotAndStopsAtShutdown) {
    Heard heard = RunWith(ImageWithMusic(1));
    ASSERT_EQ(heard.titles.size(), 40u);
    for (const std::string& title : heard.titles) EXPECT_EQ(title, "slot tune");
    EXPECT_GT(heard.lastElapsedMs, 331u) << "the audio thread kept filling after the pre-fill";
    EXPECT_TRUE(heard.clocks.front().playing);
    EXPECT_GT(heard.clocks.back().frame, heard.clocks.front().frame) << "the clock follows the device";
    EXPECT_STREQ(xm::GetModuleTitle(), "") << "stopped at shutdown";
    EXPECT_EQ(xm::GetElapsedMs(), 0u);
}

// The block off, or a run that plays no music (a capture renders it
// offline): no music at all.
TEST(DriverMusic, SilentWhenTheBlockIsOffOrTheRunPlaysNone) {
    for (auto [on, play] : {std::pair{0, true}, std::pair{1, false}}) {
        Heard heard = RunWith(ImageWithMusic(on), play);
        ASSERT_FALSE(heard.titles.empty());
        for (const std::string& title : heard.titles) EXPECT_EQ(title, "") << on << play;
        for (const xm::MusicClock& clock : heard.clocks) EXPECT_FALSE(clock.playing) << on << play;
    }
}

// Where no thread can run (the web page) the music is pushed: the frame
// loop tops it up every turn, so on the virtual clock the frame heard moves
// on by exactly the 15 ms between frames (720 frames at 48 kHz), and the
// row follows it (speed 6 at 125 BPM: 5,760 frames a row).
TEST(DriverMusic, PushedMusicIsToppedUpEveryTurnOfTheLoop) {
    plat::SelectAudioFeed(plat::AudioFeed::Pushed);
    Heard heard = RunWith(ImageWithMusic(1), true, true);
    plat::SelectAudioFeed(plat::AudioFeed::Thread);
    ASSERT_EQ(heard.clocks.size(), 40u);
    for (size_t i = 0; i < heard.clocks.size(); ++i) {
        const xm::MusicClock& clock = heard.clocks[i];
        ASSERT_TRUE(clock.playing) << i;
        if (i > 0) {
            EXPECT_EQ(clock.frame - heard.clocks[i - 1].frame, 720u) << i;
        }
        EXPECT_EQ(clock.row, clock.frame / 5760) << i;
        EXPECT_EQ(clock.rowFrame, clock.row * 5760u) << i;
        EXPECT_EQ(clock.order, 0u);
    }
    EXPECT_GT(heard.clocks.back().row, 3u);
    EXPECT_FALSE(xm::ReadMusicClock().playing) << "stopped at shutdown";
}

// A host's intro is brought up as the intro's own: the music starts with it
// when the host asks for it and the block is on.
TEST(DriverMusic, HostedIntroStartsTheMusicAsTheIntroDoes) {
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    for (auto [on, play] : {std::pair{1, true}, std::pair{0, true}, std::pair{1, false}}) {
        const std::vector<uint8_t> image = ImageWithMusic(on);
        plat::RuntimeOptions runtime;
        runtime.offscreen = true;
        runtime.virtualClock = true;
        std::string why;
        ASSERT_TRUE(plat::StartRuntime(runtime, &why)) << why;
        ASSERT_TRUE(plat::OpenWindow("host", 800, 600, plat::WindowKind::Resizable));
        drv::IntroOptions options;
        options.image = image.data();
        options.playMusic = play;
        drv::StartHostedIntro(options);
        EXPECT_STREQ(xm::GetModuleTitle(), on && play ? "slot tune" : "") << on << play;
        EXPECT_EQ(xm::ReadMusicClock().playing, on && play) << on << play;
        xm::StopModule();
        plat::CloseWindow();
        plat::StopRuntime();
    }
}

}  // namespace
