// The output devices' contract: the looping ring is played from frame 0 round
// and round, and the count of bytes played only grows. SDL's disk driver
// captures exactly the bytes the device took.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kRingFrames = 16384;

TEST(AudioDevice, DiskCaptureHoldsTheRingInALoop) {
    std::string path = ::testing::TempDir() + "audio_capture.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);   // as fast as the callback runs
    plat::SelectAudioOutput(plat::AudioOutput::System);
    static std::atomic<uint32_t> ring[kRingFrames];
    for (uint32_t i = 0; i < kRingFrames; ++i) ring[i].store(plat::PackFrame(int16_t(i), int16_t(~i)));

    plat::AudioDevice* device = plat::OpenAudioDevice();
    ASSERT_NE(device, nullptr);
    plat::SleepMs(50);
    EXPECT_EQ(plat::AudioBytesPlayed(device), 0u) << "nothing is played before the ring is given";
    ASSERT_TRUE(plat::PlayAudioRing(device, ring, kRingFrames));
    uint64_t last = 0;
    for (int i = 0; i < 500 && last < 3 * kRingFrames * 4; ++i) {
        plat::SleepMs(5);
        uint64_t now = plat::AudioBytesPlayed(device);
        EXPECT_GE(now, last);
        last = now;
    }
    plat::CloseAudioDevice(device);
    ASSERT_GE(last, 3u * kRingFrames * 4) << "the ring went round three times";

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint32_t> captured;
    uint32_t frame;
    while (std::fread(&frame, 4, 1, f) == 1) captured.push_back(frame);
    std::fclose(f);
    std::remove(path.c_str());
    // SDL writes silence while the device waits for its ring; frame 0 of the
    // ring is not silent, so the ring starts at the first non-zero frame.
    size_t start = 0;
    while (start < captured.size() && captured[start] == 0) ++start;
    ASSERT_GE(captured.size() - start, last / 4);
    for (size_t k = 0; k < last / 4; ++k)
        ASSERT_EQ(captured[start + k], ring[k % kRingFrames].load()) << "frame " << k;
}

// The count is what has been heard, not what SDL has taken: it rises through
// each 4,096-byte callback buffer as the buffer plays, rather than by whole
// buffers when SDL takes them, and never runs ahead of real time. The disk
// driver here waits 30 ms per 21.3 ms buffer, so it plays slower than real
// time.
TEST(AudioDevice, SdlCountFollowsWhatIsHeard) {
    std::string path = ::testing::TempDir() + "audio_heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "30", 1);
    plat::SelectAudioOutput(plat::AudioOutput::System);
    static std::atomic<uint32_t> ring[kRingFrames];
    plat::AudioDevice* device = plat::OpenAudioDevice();
    ASSERT_NE(device, nullptr);
    uint32_t start = plat::TickCount();
    ASSERT_TRUE(plat::PlayAudioRing(device, ring, kRingFrames));
    uint64_t last = 0;
    int withinBuffer = 0;
    for (int i = 0; i < 200; ++i) {
        uint64_t played = plat::AudioBytesPlayed(device);
        uint64_t heardAtMost = uint64_t(plat::TickCount() - start + 2) * 192;   // 2 ms of timer rounding
        EXPECT_LE(played, heardAtMost) << "poll " << i;
        EXPECT_GE(played, last);
        withinBuffer += played % 4096 != 0;
        last = played;
        plat::SleepMs(1);
    }
    plat::CloseAudioDevice(device);
    std::remove(path.c_str());
    EXPECT_GT(last, 0u);
    EXPECT_GT(withinBuffer, 20) << "the count moves by whole callback buffers";
}

TEST(AudioDevice, NullOutputFollowsTheClock) {
    plat::SetVirtualClock(true, 0xFFFFFFF0u);   // wraps while playing
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    static std::atomic<uint32_t> ring[kRingFrames];
    plat::AudioDevice* device = plat::OpenAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(plat::AudioBytesPlayed(device), 0u);
    ASSERT_TRUE(plat::PlayAudioRing(device, ring, kRingFrames));
    plat::SleepMs(10);
    EXPECT_EQ(plat::AudioBytesPlayed(device), 1920u);   // 192 bytes per ms
    plat::SleepMs(1000);
    EXPECT_EQ(plat::AudioBytesPlayed(device), 1920u + 192000u);
    plat::CloseAudioDevice(device);
    plat::SetVirtualClock(false, 0);
}

TEST(Resources, NamedBlobs) {
    static const char first[] = "one", second[] = "two";
    plat::ResourceBlob a("MUSIC", first, 3);
    EXPECT_EQ(plat::FindResourceBlob("MUSIC")->data, first);
    {
        plat::ResourceBlob b("MUSIC", second, 3);
        EXPECT_EQ(plat::FindResourceBlob("MUSIC")->data, second) << "the newest registration wins";
        EXPECT_EQ(plat::FindResourceBlob("music"), nullptr) << "names are case-sensitive";
    }
    EXPECT_EQ(plat::FindResourceBlob("MUSIC")->data, first);
    EXPECT_EQ(plat::FindResourceBlob(nullptr), nullptr);

    // Integer identifiers match identifiers only.
    plat::ResourceBlob numbered(plat::ResourceId(7), second, 3);
    EXPECT_EQ(plat::FindResourceBlob(plat::ResourceId(7))->data, second);
    EXPECT_EQ(plat::FindResourceBlob(plat::ResourceId(8)), nullptr);
    EXPECT_EQ(plat::FindResourceBlob("7"), nullptr);
    EXPECT_EQ(plat::FindResourceBlob(plat::ResourceId(0)), nullptr);
}

}  // namespace
