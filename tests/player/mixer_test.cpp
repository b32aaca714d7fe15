// Mixer: voices set up by hand and rendered into a mix buffer, checking the
// sums and the voice state; and the optimised mixer against the plain
// reference, bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "player/player.h"
#include "player/records.h"
#include "tests/player/reference_mixer.h"
#include "tests/player/song_steps.h"

namespace {

using xm::Voice;

// A sample record over its own data, with the loader's loop guard, and an
// optional sentinel in the word before the first sample.
struct TestSample {
    std::vector<int16_t> storage;
    xm::SampleRecord record{};
    TestSample(std::vector<int16_t> data, uint8_t loopType = 0, uint32_t loopStart = 0, uint32_t loopLength = 0,
               int16_t before = 0) {
        storage.push_back(before);
        storage.insert(storage.end(), data.begin(), data.end());
        storage.resize(storage.size() + xm::kGuardSamples + xm::kSlackSamples, 0);
        storage.shrink_to_fit();   // no slack: an address-sanitized build sees any read past the guards
        record.length = uint32_t(data.size());
        record.loopType = loopType;
        record.loopStart = loopType ? loopStart : 0;
        record.loopLength = loopType ? loopLength : uint32_t(data.size());
        record.data = storage.data() + 1;
        uint32_t end = record.loopStart + record.loopLength;
        if (loopType == 1) record.data[end] = record.data[record.loopStart];
        if (loopType == 2) record.data[end] = record.data[end - 1];
    }
};

// Channels whose first voice is current, installed as the song's records.
struct Rig {
    std::vector<Voice> voices;
    std::vector<xm::ChannelState> channels;
    explicit Rig(int count) : voices(2 * count), channels(count) {
        xm::StopModule();
        for (int c = 0; c < count; ++c) channels[c].currentVoice = &voices[2 * c];
        xm::gSong.voices = voices.data();
        xm::gSong.channelStates = channels.data();
        xm::gSong.channels = count;
    }
    ~Rig() { xm::gSong = xm::SongState{}; }
};

// A playing voice: step in 32.32, targets and current volumes.
Voice Playing(const xm::SampleRecord& s, uint64_t step, int32_t left, int32_t right, bool steady) {
    Voice v{};
    v.sample = &s;
    v.stepInteger = uint32_t(step >> 32);
    v.stepFraction = uint32_t(step);
    v.leftTarget = left;
    v.rightTarget = right;
    if (steady) {
        v.currentLeft = 64 * left;
        v.currentRight = 64 * right;
        v.lastLeftTarget = uint16_t(left);
        v.lastRightTarget = uint16_t(right);
    }
    return v;
}

std::vector<int32_t> Mix(int frames) {
    std::vector<int32_t> mix(2 * frames, 0);
    xm::MixVoices(mix.data(), frames);
    return mix;
}

constexpr uint64_t kOne = 1ull << 32;

TEST(Mixer, RampFromSilenceReachesTargetsAfter64Frames) {
    TestSample s(std::vector<int16_t>(1000, 1000));
    Rig rig(1);
    rig.voices[0] = Playing(s.record, kOne, 50, 100, false);
    std::vector<int32_t> mix = Mix(64);
    EXPECT_EQ(mix[0], 0);
    EXPECT_EQ(mix[1], 0);
    EXPECT_EQ(rig.voices[0].currentLeft, 3200);
    EXPECT_EQ(rig.voices[0].currentRight, 6400);
    EXPECT_EQ(rig.voices[0].rampCounter, 0);
    mix = Mix(1);
    EXPECT_EQ(mix[0], 1000 * 32 * 50);
    EXPECT_EQ(mix[1], 1000 * 32 * 100);
}

TEST(Mixer, ConstantSampleAtSteadyVolume) {
    TestSample s(std::vector<int16_t>(2000, 1000));
    Rig rig(1);
    rig.voices[0] = Playing(s.record, kOne / 3, 50, 0, true);
    std::vector<int32_t> mix = Mix(300);
    for (int f = 0; f < 300; ++f) {
        ASSERT_EQ(mix[2 * f], 1600000) << f;
        ASSERT_EQ(mix[2 * f + 1], 0) << f;
    }
}

TEST(Mixer, ForwardLoopCarriesTheFractionOverTheWrap) {
    std::vector<int16_t> data;
    for (int i = 0; i < 10; ++i) data.push_back(int16_t(64 * i));
    TestSample s(data, 1, 2, 6);
    Rig rig(1);
    rig.voices[0] = Playing(s.record, kOne * 3 / 4, 1, 1, true);
    std::vector<int32_t> mix = Mix(12);   // positions 0, 0.75, ..., 7.5, then 2.25, 3.0
    EXPECT_EQ(mix[2 * 10], 32 * (448 + (128 - 448) / 2));   // 7.5: toward the loop guard (the loop start)
    EXPECT_EQ(mix[2 * 11], 32 * (128 + 16));                  // 2.25
    EXPECT_EQ(rig.voices[0].position, 3u);
    EXPECT_EQ(rig.voices[0].positionFraction, 0u);
}

TEST(Mixer, NonLoopingSampleEndsAndTheVoiceGoesIdle) {
    TestSample s(std::vector<int16_t>(10, 500));
    Rig rig(1);
    rig.voices[0] = Playing(s.record, kOne, 1, 1, true);
    std::vector<int32_t> mix = Mix(20);
    for (int f = 0; f < 20; ++f) EXPECT_EQ(mix[2 * f], f < 10 ? 500 * 32 : 0) << f;
    EXPECT_EQ(rig.voices[0].sample, nullptr);
    EXPECT_EQ(rig.voices[0].position, 0u);
}

TEST(Mixer, StepZeroPlaysAt40Hz) {
    TestSample s(std::vector<int16_t>(100, 1), 1, 0, 100);
    Rig rig(1);
    rig.voices[0] = Playing(s.record, 0, 1, 1, true);
    Mix(1000);
    EXPECT_EQ(rig.voices[0].stepFraction, 3579136u);
    EXPECT_EQ(rig.voices[0].position, 0u);
    EXPECT_EQ(rig.voices[0].positionFraction, 3579136u * 1000u);
}

TEST(Mixer, InterruptedRampRestartsFromTheVolumeReached) {
    TestSample s(std::vector<int16_t>(5000, 100), 1, 0, 5000);
    Rig rig(1);
    Voice& v = rig.voices[0];
    v = Playing(s.record, kOne, 64, 64, false);
    Mix(32);
    EXPECT_EQ(v.currentLeft, 32 * 64);
    v.leftTarget = v.rightTarget = 0;
    Mix(32);
    EXPECT_EQ(v.currentLeft, 2048 - 32 * 32);   // a fresh 64-frame ramp: -32 a frame
    EXPECT_EQ(v.rampCounter, 32);
    // From 100 down to 0 the step rounds down to -2: the ramp ends at -28 and stays.
    v.currentLeft = v.currentRight = 100;
    v.leftTarget = v.rightTarget = 1;
    Mix(64);
    v.leftTarget = v.rightTarget = 0;
    v.currentLeft = v.currentRight = 100;
    Mix(200);
    EXPECT_EQ(v.currentLeft, -28);
    EXPECT_EQ(v.currentRight, -28);
}

TEST(Mixer, PingPongReflectsAndNeverReadsBeforeTheFirstSample) {
    for (uint64_t step : {kOne * 3 / 2, kOne * 7, kOne / 3 + 12345}) {
        SCOPED_TRACE(step);
        TestSample s({100, 100, 100, 100}, 2, 0, 4, 32000);
        Rig rig(1);
        rig.voices[0] = Playing(s.record, step, 1, 1, true);
        for (int32_t sum : Mix(1000)) EXPECT_LE(sum, 100 * 32);
        EXPECT_NE(rig.voices[0].sample, nullptr);
        EXPECT_LE(rig.voices[0].position, 4u);
    }
}

TEST(Mixer, PingPongTurnsAtBothEnds) {
    std::vector<int16_t> data;
    for (int i = 0; i < 8; ++i) data.push_back(int16_t(100 * i));
    TestSample s(data, 2, 2, 4);
    Rig rig(1);
    rig.voices[0] = Playing(s.record, kOne, 1, 1, true);
    std::vector<int32_t> mix = Mix(14);
    // Mirrored about the loop end (6) the voice turns on the guard, which
    // repeats the last loop sample; mirrored about the loop start (2) it
    // turns on the first loop sample.
    const int expected[] = {0, 1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 3, 4, 5};
    for (int f = 0; f < 14; ++f) EXPECT_EQ(mix[2 * f], 32 * 100 * expected[f]) << f;
}

// The mixer's loops: portable, 8-frame AVX2, 16-frame AVX-512.
enum class Loops { kPortable, kAvx2, kAvx512 };

// Selects the mixer's loops for a scope; false when the processor lacks them.
struct MixerPath {
    bool savedAvx2 = xm::gUseAvx2, savedAvx512 = xm::gUseAvx512;
    bool available;
    explicit MixerPath(Loops loops) {
        available = loops == Loops::kPortable || (loops == Loops::kAvx2 && savedAvx2) ||
                    (loops == Loops::kAvx512 && savedAvx2 && savedAvx512);
        xm::gUseAvx2 = loops != Loops::kPortable && savedAvx2;
        xm::gUseAvx512 = loops == Loops::kAvx512 && savedAvx512;
    }
    ~MixerPath() {
        xm::gUseAvx2 = savedAvx2;
        xm::gUseAvx512 = savedAvx512;
    }
};

// The optimised mixer against the plain reference on random voices: random
// samples, loops, steps, volumes, ramps and faded-out second voices; steps
// from 2^-32 to 6 samples cover both the windowed and the per-frame loads of
// the vector loops, forward and backward, up to the sample ends. Each set of
// vector loops (where the processor has them) and the portable ones.
class MixerPaths : public testing::TestWithParam<Loops> {};
INSTANTIATE_TEST_SUITE_P(Mixer, MixerPaths, testing::Values(Loops::kPortable, Loops::kAvx2, Loops::kAvx512),
                         [](const testing::TestParamInfo<Loops>& info) {
                             return info.param == Loops::kPortable ? "Portable"
                                    : info.param == Loops::kAvx2   ? "Avx2"
                                                                   : "Avx512";
                         });

TEST_P(MixerPaths, BitIdenticalToThePlainArithmetic) {
    MixerPath path(GetParam());
    if (!path.available) GTEST_SKIP() << "no such vector loops on this processor";
    std::mt19937 random(1234);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<TestSample> samples;
    samples.reserve(24);
    for (int i = 0; i < 24; ++i) {
        int length = pick(1, 3000);
        std::vector<int16_t> data(length);
        for (int16_t& v : data) v = int16_t(pick(-32768, 32767));
        int type = pick(0, 3);
        uint32_t start = uint32_t(pick(0, length - 1));
        uint32_t loopLength = uint32_t(pick(1, length - int(start)));
        samples.emplace_back(data, uint8_t(type), start, loopLength);
    }
    for (int round = 0; round < 150; ++round) {
        const int channels = 16;
        Rig rig(channels);
        for (Voice& v : rig.voices) {
            const TestSample& s = samples[pick(0, int(samples.size()) - 1)];
            uint64_t step = pick(0, 4) == 0 ? uint64_t(pick(0, 40)) : uint64_t(pick(1, 1 << 30)) * pick(1, 24);
            bool silent = pick(0, 2) == 0;
            v = Playing(s.record, step, silent ? 0 : pick(-5, 127), silent ? 0 : pick(0, 127), pick(0, 1) == 1);
            v.position = uint32_t(pick(0, int(s.record.length)));
            v.positionFraction = uint32_t(pick(0, 1 << 30)) * 4u;
            v.direction = s.record.loopType == 2 && v.position > s.record.loopStart &&
                                  v.position <= s.record.loopStart + s.record.loopLength
                              ? uint8_t(pick(0, 1))
                              : 0;
            if (pick(0, 3) == 0) v.currentLeft += pick(-63, 63);
        }
        std::vector<Voice> copy = rig.voices;
        std::vector<int32_t> expected(2 * 1024, 0), actual(2 * 1024, 0);
        for (int call = 0; call < 6; ++call) {
            int frames = pick(1, 1024);
            std::fill(expected.begin(), expected.end(), 0);
            std::fill(actual.begin(), actual.end(), 0);
            std::swap(rig.voices, copy);   // the reference works on its own copy
            for (int c = 0; c < channels; ++c) rig.channels[c].currentVoice = &rig.voices[2 * c];
            xm::gSong.voices = rig.voices.data();
            refmix::MixVoices(expected.data(), frames);
            std::swap(rig.voices, copy);
            for (int c = 0; c < channels; ++c) rig.channels[c].currentVoice = &rig.voices[2 * c];
            xm::gSong.voices = rig.voices.data();
            xm::MixVoices(actual.data(), frames);
            ASSERT_EQ(actual, expected) << "round " << round << ", call " << call;
            for (int c = 0; c < channels; ++c) {
                const Voice &a = rig.voices[2 * c], &b = copy[2 * c];
                ASSERT_EQ(a.position, b.position);
                ASSERT_EQ(a.positionFraction, b.positionFraction);
                ASSERT_EQ(a.currentLeft, b.currentLeft);
                ASSERT_EQ(a.sample, b.sample);
            }
        }
    }
}

// GetLevelMeter answers for the block before the one GetPosition names: the
// first block with sound shows its level only one block later.
TEST(Mixer, LevelMeterLagsThePositionByOneBlock) {
    xmw::Module m = steps::Module(1, {{1, 0, {49, 1, 0, 0, 0}}}, 4);
    m.tempo = 2;   // rows of 1,920 frames: the note starts at frame 1,920, in block 1
    std::vector<uint8_t> bytes = xmw::Write(m);
    ASSERT_TRUE(xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY));
    std::vector<int16_t> block(2 * xm::kBlockFrames);
    ASSERT_TRUE(xm::RenderBlock(block.data()));
    EXPECT_EQ(xm::GetLevelMeter(), 0u);
    ASSERT_TRUE(xm::RenderBlock(block.data()));
    EXPECT_NE(block[2 * 1000], 0);            // block 1 has sound
    EXPECT_EQ(xm::GetPosition(), 1u);         // row 1 of order 0
    EXPECT_EQ(xm::GetLevelMeter(), 0u);       // still block 0's level
    ASSERT_TRUE(xm::RenderBlock(block.data()));
    EXPECT_NE(xm::GetLevelMeter(), 0u);       // now block 1's
    xm::StopModule();
}

}  // namespace
