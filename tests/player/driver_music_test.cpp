// The intro driver starts the player on the "MUSIDAT" slot when "MUSISTT" is
// on, and stops it at shutdown. The hook after each frame asks the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "config/layout.h"
#include "driver/intro.h"
#include "platform/audio.h"
#include "player/player.h"
#include "tests/player/xm_writer.h"

namespace {

struct Heard {
    std::vector<std::string> titles;
    uint32_t lastElapsedMs = 0;
};

void AskPlayer(int frame, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->titles.push_back(xm::GetModuleTitle());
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

Heard RunWith(const std::vector<uint8_t>& image) {
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    Heard heard;
    drv::IntroOptions options;
    options.runtime.offscreen = true;
    // The real clock: 40 frames take 600 ms, in which the audio thread runs.
    options.runtime.presetAnswer = plat::kAnswerNo;
    options.image = image.data();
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
    EXPECT_STREQ(xm::GetModuleTitle(), "") << "stopped at shutdown";
    EXPECT_EQ(xm::GetElapsedMs(), 0u);
}

TEST(DriverMusic, SilentWhenTheMusicBlockIsOff) {
    Heard heard = RunWith(ImageWithMusic(0));
    ASSERT_FALSE(heard.titles.empty());
    for (const std::string& title : heard.titles) EXPECT_EQ(title, "");
}

}  // namespace
