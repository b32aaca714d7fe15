// XM loading: tiny modules made by the test-side writer, loaded through the
// offline entry (no device, no thread), and the records that come out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "player/player.h"
#include "player/records.h"
#include "tests/player/xm_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LoaderTest : public ::testing::Test {
protected:
    void TearDown() override { xm::StopModule(); }
    static bool Load(const Bytes& bytes) {
        return xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY) != 0;
    }
    static const xm::SampleRecord& SampleOf(int instrument, int sample = 0) {
        return *xm::Song().instruments[instrument].samples[sample];
    }
};

// A module with a bit of everything: two patterns (one with cells), a
// sample-less instrument between two sampled ones, 8- and 16-bit samples,
// a forward and a ping-pong loop, envelopes.
xmw::Module RichModule() {
    xmw::Module m;
    m.name = "rich";
    m.orders = {0, 1, 0};
    m.patterns.resize(2);
    m.patterns[0].rows = 8;
    m.patterns[0].cells = {{49, 1, 0x40, 0x0F, 0x03}, {}, {50, 3, 0, 0, 0}, {97}};
    m.patterns[1].rows = 4;
    m.patterns[1].plainCells = true;
    m.patterns[1].cells = {{1, 2, 3, 4, 5}};
    xmw::Instrument a = xmw::OneSampleInstrument({0, 10, 20, 127, -128, -1, 5, 6});
    a.samples[0].loopType = 1;
    a.samples[0].loopStart = 2;
    a.samples[0].loopLength = 4;
    a.volumeEnvelope = {{0, 64}, {10, 32}, {20, 0}};
    a.volumeType = 1;
    a.fadeout = 300;
    xmw::Instrument empty;
    xmw::Instrument b;
    b.samples.resize(2);
    b.samples[0].sixteenBit = true;
    b.samples[0].data = {1000, -1000, 32767, -32768, 0, 7};
    b.samples[0].loopType = 2;
    b.samples[0].loopStart = 1;
    b.samples[0].loopLength = 3;
    b.samples[1].data = {1, 2, 3};
    b.sampleMap.fill(1);
    m.instruments = {a, empty, b};
    return m;
}

TEST_F(LoaderTest, FreshRecordsAfterLoading) {
    xmw::Module m = RichModule();
    m.bpm = 125;
    m.tempo = 5;
    ASSERT_TRUE(Load(xmw::Write(m)));
    const xm::SongState& song = xm::Song();
    EXPECT_EQ(song.channels, 4);
    EXPECT_EQ(song.songLength, 3);
    EXPECT_EQ(song.patternSlots, 2);
    EXPECT_EQ(song.instrumentCount, 3);
    EXPECT_EQ(song.samplesPerTick, 960);
    EXPECT_EQ(song.speed, 5);
    EXPECT_EQ(song.globalVolume, 64);
    EXPECT_EQ(song.flags, 1);
    EXPECT_EQ(song.next.order, 0);
    EXPECT_EQ(song.next.row, 0);
    for (int c = 0; c < song.channels; ++c) {
        const xm::ChannelState& ch = song.channelStates[c];
        EXPECT_EQ(ch.currentVoice, &song.voices[2 * c]);
        EXPECT_EQ(song.voices[2 * c].sample, nullptr);
        EXPECT_EQ(song.voices[2 * c + 1].sample, nullptr);
        EXPECT_EQ(song.voices[2 * c].stepInteger, 1u);
        EXPECT_EQ(song.voices[2 * c].stepFraction, 0u);
        EXPECT_EQ(song.voices[2 * c + 1].stepInteger, 0u);
    }
    EXPECT_STREQ(xm::GetModuleTitle(), "rich");
}

TEST_F(LoaderTest, PatternCells) {
    xmw::Module m = RichModule();
    m.patterns[0].cells.push_back({20, 9, 0, 0, 0});   // instrument 9 of 3: counts as none
    ASSERT_TRUE(Load(xmw::Write(m)));
    const xm::PatternEntry& p0 = xm::Song().patterns[0];
    ASSERT_NE(p0.cells, nullptr);
    EXPECT_EQ(p0.rows, 8);
    const xm::Cell* c = p0.cells;
    EXPECT_EQ(c[0].note, 49);
    EXPECT_EQ(c[0].instrument, 1);
    EXPECT_EQ(c[0].volume, 0x40);
    EXPECT_EQ(c[0].effect, 0x0F);
    EXPECT_EQ(c[0].parameter, 3);
    EXPECT_EQ(c[1].note, 0);
    EXPECT_EQ(c[2].instrument, 3);
    EXPECT_EQ(c[3].note, 97);
    EXPECT_EQ(c[4].note, 20);
    EXPECT_EQ(c[4].instrument, 0);
    EXPECT_EQ(c[8 * 4 - 1].note, 0);
    // Plain (unpacked) cells read the same way.
    const xm::Cell* plain = xm::Song().patterns[1].cells;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain[0].note, 1);
    EXPECT_EQ(plain[0].instrument, 2);
    EXPECT_EQ(plain[0].volume, 3);
    EXPECT_EQ(plain[0].effect, 4);
    EXPECT_EQ(plain[0].parameter, 5);
}

TEST_F(LoaderTest, OrderTableAddsEmptySlots) {
    xmw::Module m;
    m.patterns.resize(13);
    m.orders = {0, 20, 3};
    m.orders.resize(40, 0);
    m.orders[39] = 200;          // beyond the song length: not counted
    m.songLengthField = 3;
    m.patterns[5].noData = true;
    m.patterns[5].rows = 300;    // no data: the row count is not checked
    ASSERT_TRUE(Load(xmw::Write(m)));
    const xm::SongState& song = xm::Song();
    EXPECT_EQ(song.patternSlots, 21);
    EXPECT_EQ(song.patterns[5].cells, nullptr);
    EXPECT_EQ(song.patterns[5].rows, 300);
    for (int p = 13; p <= 20; ++p) {
        EXPECT_EQ(song.patterns[p].rows, 64) << p;
        EXPECT_EQ(song.patterns[p].cells, nullptr) << p;
    }
}

// Header fields that decide between loading and rejecting.
TEST_F(LoaderTest, HeaderChecks) {
    struct Case {
        const char* what;
        std::function<void(xmw::Module&)> change;
        bool loads;
        int channels;
    } cases[] = {
        {"channel count 260 uses its low byte", [](xmw::Module& m) { m.channels = 260; }, true, 4},
        {"64 channels", [](xmw::Module& m) { m.channels = 64; }, true, 64},
        {"0 channels", [](xmw::Module& m) { m.channels = 0; }, false, 0},
        {"65 channels", [](xmw::Module& m) { m.channels = 65; }, false, 0},
        {"256 channels (low byte 0)", [](xmw::Module& m) { m.channels = 256; }, false, 0},
        {"song length 0", [](xmw::Module& m) { m.songLengthField = 0; }, false, 0},
        {"song length 256", [](xmw::Module& m) { m.songLengthField = 256; }, true, 4},
        {"song length 257", [](xmw::Module& m) { m.songLengthField = 257; }, false, 0},
        {"no patterns", [](xmw::Module& m) { m.patternCountField = 0; }, false, 0},
        {"pattern of 0 rows with data", [](xmw::Module& m) { m.patterns[0].rows = 0; m.patterns[0].packedSizeField = 5; }, false, 0},
        {"pattern of 257 rows with data", [](xmw::Module& m) { m.patterns[0].rows = 257; }, false, 0},
        {"pattern of 256 rows", [](xmw::Module& m) { m.patterns[0].rows = 256; }, true, 4},
        {"header size pointing far outside", [](xmw::Module& m) { m.headerSizeField = 0x7FFFFF00; }, true, 4},
        {"header size pointing backwards", [](xmw::Module& m) { m.headerSizeField = 0xFFFFFF00; }, true, 4},
        {"17 samples", [](xmw::Module& m) { m.instruments = {xmw::OneSampleInstrument({1})}; m.instruments[0].sampleCountField = 17; }, false, 0},
        {"sample header size 41", [](xmw::Module& m) { m.instruments = {xmw::OneSampleInstrument({1})}; m.instruments[0].sampleHeaderSize = 41; }, false, 0},
        {"sample of 4,194,304 samples", [](xmw::Module& m) { m.instruments = {xmw::OneSampleInstrument({1})}; m.instruments[0].samples[0].lengthField = 4194304; }, false, 0},
        {"16-bit sample of 8,388,606 bytes", [](xmw::Module& m) { m.instruments = {xmw::OneSampleInstrument({1})}; m.instruments[0].samples[0].sixteenBit = true; m.instruments[0].samples[0].lengthField = 8388606; }, true, 4},
        {"256 instruments (low byte 0)", [](xmw::Module& m) { m.instrumentCountField = 256; }, true, 4},
    };
    for (const Case& c : cases) {
        xmw::Module m;
        c.change(m);
        EXPECT_EQ(Load(xmw::Write(m)), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(xm::Song().channels, c.channels) << c.what;
        }
        xm::StopModule();
    }
}

TEST_F(LoaderTest, TitleKeepsPrintableBytes) {
    struct Case {
        std::string name;
        std::string title;
    } cases[] = {
        {"a\rb\xE9" "c", "abc"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {std::string("\x1F\x20\x7F\x80", 4), std::string("\x20\x7F", 2)},
        {"", ""},
    };
    for (const Case& c : cases) {
        xmw::Module m;
        m.name = c.name;
        ASSERT_TRUE(Load(xmw::Write(m)));
        EXPECT_EQ(std::string(xm::GetModuleTitle()), c.title);
    }
}

// Sample headers: lengths in samples and the loop normalisation.
TEST_F(LoaderTest, SampleLoops) {
    struct Case {
        const char* what;
        bool sixteenBit;
        uint32_t length;                    // samples of data written
        uint8_t loopType;
        int64_t loopStartBytes, loopLengthBytes;
        uint32_t wantLength, wantStart, wantLoopLength;
        uint8_t wantType;
    } cases[] = {
        {"forward loop kept", false, 100, 1, 10, 20, 100, 10, 20, 1},
        {"loop type 1 with length 0: no loop", false, 100, 1, 10, 0, 100, 0, 100, 0},
        {"no loop type: whole sample", false, 100, 0, 10, 20, 100, 0, 100, 0},
        {"16-bit halves every field", true, 500, 2, 100, 200, 500, 50, 100, 2},
        {"16-bit odd byte counts round down", true, 500, 1, 101, 201, 500, 50, 100, 1},
        {"loop running past the end is cut", false, 100, 1, 90, 50, 100, 90, 10, 1},
        {"loop start at the end: no loop", false, 100, 1, 100, 10, 100, 0, 100, 0},
        {"loop start past the end: no loop", false, 100, 2, 5000, 10, 100, 0, 100, 0},
        {"type 3 stays 3", false, 100, 3, 10, 20, 100, 10, 20, 3},
        {"huge loop length", false, 100, 1, 10, 0xFFFFFFFF, 100, 10, 90, 1},
    };
    for (const Case& c : cases) {
        xmw::Module m;
        xmw::Instrument ins = xmw::OneSampleInstrument(std::vector<int16_t>(c.length, 1));
        ins.samples[0].sixteenBit = c.sixteenBit;
        ins.samples[0].loopType = c.loopType;
        ins.samples[0].loopStartField = c.loopStartBytes;
        ins.samples[0].loopLengthField = c.loopLengthBytes;
        m.instruments = {ins};
        ASSERT_TRUE(Load(xmw::Write(m))) << c.what;
        const xm::SampleRecord& s = SampleOf(0);
        EXPECT_EQ(s.length, c.wantLength) << c.what;
        EXPECT_EQ(s.loopStart, c.wantStart) << c.what;
        EXPECT_EQ(s.loopLength, c.wantLoopLength) << c.what;
        EXPECT_EQ(s.loopType, c.wantType) << c.what;
        EXPECT_EQ(s.sixteenBit, c.sixteenBit ? 1 : 0) << c.what;
    }
}

std::vector<int16_t> Data(const xm::SampleRecord& s, uint32_t count) { return {s.data, s.data + count}; }

TEST_F(LoaderTest, SampleDataAndGuards) {
    ASSERT_TRUE(Load(xmw::Write(RichModule())));
    // 8-bit deltas accumulate with 8-bit wrap and are scaled by 256; the
    // forward loop 2 ... 5 repeats its start sample after its end (index 6,
    // a sample the loop never reaches).
    const xm::SampleRecord& a = SampleOf(0);
    EXPECT_EQ(Data(a, 11), (std::vector<int16_t>{0, 2560, 5120, 32512, -32768, -256, 5120, 1536, 0, 0, 0}));
    // 16-bit deltas with 16-bit wrap; the ping-pong loop 1 ... 3 repeats its
    // last sample after its end.
    const xm::SampleRecord& b = SampleOf(2, 0);
    EXPECT_EQ(b.length, 6u);
    EXPECT_EQ(Data(b, 9), (std::vector<int16_t>{1000, -1000, 32767, -32768, -32768, 7, 0, 0, 0}));
    const xm::SampleRecord& c = SampleOf(2, 1);
    EXPECT_EQ(Data(c, 6), (std::vector<int16_t>{256, 512, 768, 0, 0, 0})) << "no loop: guards stay 0";
    // The instrument without samples has none and a zero record.
    const xm::InstrumentRecord& empty = xm::Song().instruments[1];
    for (auto* s : empty.samples) EXPECT_EQ(s, nullptr);
    EXPECT_EQ(empty.fadeout, 0);
    EXPECT_EQ(xm::Song().instruments[2].samples[2], nullptr);
}

TEST_F(LoaderTest, PackedSampleData) {
    // 0xAD: a table of 16 signed deltas, then one nibble per sample, low
    // nibble first. Deltas 0, +1, -1, +100 ...; the 16-bit flag is ignored.
    xmw::Module m;
    xmw::Instrument ins = xmw::OneSampleInstrument({});
    xmw::Sample& s = ins.samples[0];
    s.packing = 0xAD;
    s.sixteenBit = true;   // halves the length field, but the data stays 4-bit
    s.raw = {0, 1, 0xFF, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // table
             0x21, 0x33, 0x03};                                    // nibbles 1,2,3,3,3,0
    s.lengthField = 10;   // 5 samples after halving: the last byte's high nibble is unused
    m.instruments = {ins};
    ASSERT_TRUE(Load(xmw::Write(m)));
    const xm::SampleRecord& r = SampleOf(0);
    EXPECT_EQ(r.length, 5u);
    EXPECT_EQ(r.packing, 0xAD);
    // 1, 0, 100, 200 -> -56 (8-bit wrap), 44
    EXPECT_EQ(Data(r, 6), (std::vector<int16_t>{256, 0, 25600, -14336, 11264, 0}));
}

TEST_F(LoaderTest, InstrumentFields) {
    xmw::Module m;
    xmw::Instrument a = xmw::OneSampleInstrument({1, 2});
    a.fadeout = 0x9000;             // doubled in 16 bits: 0x2000
    a.volumeEnvelope = {{0, 64}};   // one point: switched off
    a.volumeType = 7;
    a.panningEnvelope = {{0, 32}, {5, 0}};
    a.panningType = 3;
    a.panningPointsField = 200;     // kept as stored; readers bound it
    a.sampleMap[0] = 1;
    a.sampleMap[95] = 200;
    a.vibratoType = 2;
    a.vibratoSweep = 3;
    a.vibratoDepth = 4;
    a.vibratoRate = 5;
    a.headerSizeField = 300;        // larger header: the extra bytes are skipped
    m.instruments = {a, xmw::OneSampleInstrument({9})};
    ASSERT_TRUE(Load(xmw::Write(m)));
    const xm::InstrumentRecord& r = xm::Song().instruments[0];
    EXPECT_EQ(r.fadeout, 0x2000);
    EXPECT_EQ(r.volumeType, 0);
    EXPECT_EQ(r.panningType, 3);
    EXPECT_EQ(r.panningPoints, 200);
    EXPECT_EQ(r.panningEnvelope[1].x, 5);
    EXPECT_EQ(r.panningEnvelope[0].y, 32);
    EXPECT_EQ(r.sampleMap[0], 1);
    EXPECT_EQ(r.sampleMap[95], 200);
    EXPECT_EQ(r.vibratoType, 2);
    EXPECT_EQ(r.vibratoRate, 5);
    EXPECT_EQ(xm::Song().instruments[1].samples[0]->data[0], 9 * 256) << "the next instrument is found";
}

TEST_F(LoaderTest, ShortSampleHeadersKeepEarlierFields) {
    // A 14-byte sample header stops before type, panning, relative note and
    // packing: those stay as the previous sample header of the load had them.
    xmw::Module m;
    xmw::Instrument a = xmw::OneSampleInstrument({1, 2, 3, 4});
    a.samples[0].panning = 33;
    a.samples[0].relativeNote = -12;
    a.samples[0].loopType = 1;
    a.samples[0].loopLength = 2;
    xmw::Instrument b = xmw::OneSampleInstrument({5, 6, 7, 8});
    b.samples[0].loopLength = 4;
    b.sampleHeaderSize = 14;
    m.instruments = {a, b};
    ASSERT_TRUE(Load(xmw::Write(m)));
    const xm::SampleRecord& s = SampleOf(1);
    EXPECT_EQ(s.panning, 33);
    EXPECT_EQ(s.relativeNote, -12);
    EXPECT_EQ(s.loopType, 1);
    EXPECT_EQ(s.loopLength, 4u);
    EXPECT_EQ(s.data[0], 5 * 256);
}

// Mended: a sample is no longer than the data the source still holds for
// it, so a header claiming megabytes allocates what the file has.
TEST_F(LoaderTest, SampleLengthBoundedByTheData) {
    struct Case {
        const char* what;
        bool sixteenBit;
        uint8_t packing;
        int64_t lengthField;
        uint32_t bytesThere;
        uint32_t wantLength;
    } cases[] = {
        {"8-bit", false, 0, 4000000, 100, 100},
        {"16-bit", true, 0, 8000000, 100, 50},
        {"4-bit packed", false, 0xAD, 4000000, 16 + 30, 60},
        {"4-bit packed, not even the table", false, 0xAD, 4000000, 10, 0},
    };
    for (const Case& c : cases) {
        xmw::Module m;
        xmw::Instrument ins = xmw::OneSampleInstrument({});
        ins.samples[0].sixteenBit = c.sixteenBit;
        ins.samples[0].packing = c.packing;
        ins.samples[0].raw.assign(c.bytesThere, 1);
        ins.samples[0].lengthField = c.lengthField;
        ins.samples[0].loopType = 1;
        ins.samples[0].loopStartField = 2000;
        ins.samples[0].loopLengthField = 2000000;
        ins.samples.push_back(xmw::Sample{});   // claims 50 bytes, finds none left
        ins.samples[1].lengthField = 50;
        m.instruments = {ins};
        ASSERT_TRUE(Load(xmw::Write(m))) << c.what;
        const xm::SampleRecord& s = SampleOf(0);
        EXPECT_EQ(s.length, c.wantLength) << c.what;
        EXPECT_LE(uint64_t(s.loopStart) + s.loopLength, s.length) << c.what;
        EXPECT_EQ(SampleOf(0, 1).length, 0u) << c.what;
    }
}

// An instrument without samples whose header size steps back to the
// instrument before it makes the loader read that instrument again and
// again; the load-wide bound keeps all samples to two per source byte.
TEST_F(LoaderTest, SteppingBackDoesNotMultiplyAllocations) {
    xmw::Module m;
    xmw::Instrument ins = xmw::OneSampleInstrument(std::vector<int16_t>(2000, 3));
    ins.headerSizeField = 241;
    m.instruments = {ins};
    m.instrumentCountField = 255;
    Bytes bytes = xmw::Write(m);
    uint32_t first = 60 + 276 + 9 + 64 * 4;   // where the instrument starts
    uint32_t back = uint32_t(bytes.size()) - first;
    // 33 bytes: header size = -back, no samples.
    Bytes rewind(33, 0);
    uint32_t size = 0u - back;
    std::memcpy(rewind.data(), &size, 4);
    bytes.insert(bytes.end(), rewind.begin(), rewind.end());
    ASSERT_TRUE(Load(bytes));
    uint64_t total = 0;
    int sampled = 0;
    for (int i = 0; i < xm::Song().instrumentCount; ++i)
        if (xm::SampleRecord* s = xm::Song().instruments[i].samples[0]) {
            ++sampled;
            total += s->length;
        }
    EXPECT_GE(sampled, 3) << "the rewind repeats the instrument";
    EXPECT_LE(total, 2 * bytes.size());
}

// Cutting a module anywhere never reads outside the bytes given: the load
// either fails cleanly or keeps what is there. (fuzz_xm covers the same
// under AddressSanitizer.)
TEST_F(LoaderTest, TruncationAtEveryOffset) {
    Bytes full = xmw::Write(RichModule());
    int loaded = 0;
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        Bytes part(full.begin(), full.begin() + long(cut));   // an exact-size copy for the sanitizers
        if (!Load(part)) continue;
        ++loaded;
        const xm::SongState& song = xm::Song();
        for (int i = 0; i < song.instrumentCount; ++i)
            for (auto* s : song.instruments[i].samples)
                if (s) {
                EXPECT_LE(uint64_t(s->loopStart) + s->loopLength, s->length) << cut;
            }
        int16_t block[2 * xm::kBlockFrames];
        EXPECT_EQ(xm::RenderBlock(block), 1u) << cut;
        xm::StopModule();
    }
    EXPECT_GT(loaded, 0);
    EXPECT_TRUE(Load(full));
}

// The three sources deliver the same module; a file bigger than the 8 KB
// block cache exercises its direct reads and refills.
TEST_F(LoaderTest, MemoryFileAndResourceSourcesAgree) {
    xmw::Module m = RichModule();
    std::vector<int16_t> ramp(30000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 7);
    m.instruments[2].samples[0].data = ramp;   // 60,000 bytes of 16-bit data
    Bytes bytes = xmw::Write(m);

    ASSERT_TRUE(Load(bytes));
    std::vector<int16_t> fromMemory = Data(SampleOf(2), 30000);
    std::vector<int16_t> tailFromMemory = Data(SampleOf(2, 1), 3);

    std::string path = ::testing::TempDir() + "loader_source.xm";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_NE(xm::StartRender(path.c_str(), 0, xm::FLAG_FROM_FILE), 0u);
    EXPECT_EQ(Data(SampleOf(2), 30000), fromMemory);
    EXPECT_EQ(Data(SampleOf(2, 1), 3), tailFromMemory);
    EXPECT_STREQ(xm::GetModuleTitle(), "rich");

    plat::ResourceBlob blob("TUNE", bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(xm::StartRender("TUNE", 0, 0), 0u);
    EXPECT_EQ(Data(SampleOf(2), 30000), fromMemory);
    // A resource named by an integer identifier.
    plat::ResourceBlob numbered(plat::ResourceId(101), bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(xm::StartRender(plat::ResourceId(101), 0, 0), 0u);
    EXPECT_EQ(Data(SampleOf(2), 30000), fromMemory);

    // Sources that cannot be opened fail at once.
    EXPECT_EQ(xm::StartRender("NO SUCH TUNE", 0, 0), 0u);
    EXPECT_EQ(xm::StartRender(plat::ResourceId(102), 0, 0), 0u);
    EXPECT_EQ(xm::StartRender((path + ".missing").c_str(), 0, xm::FLAG_FROM_FILE), 0u);
    // Bit 0 is tested before bit 1: both set reads memory.
    EXPECT_NE(xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY | xm::FLAG_FROM_FILE), 0u);
    std::remove(path.c_str());
}

TEST_F(LoaderTest, TruncatedFileEqualsTruncatedMemory) {
    xmw::Module m = RichModule();
    m.instruments[2].samples[0].data = std::vector<int16_t>(20000, 5);
    Bytes full = xmw::Write(m);
    std::string path = ::testing::TempDir() + "loader_cut.xm";
    for (size_t cut : {size_t(300), size_t(700), size_t(8192), size_t(8193), size_t(20000), full.size() - 1}) {
        Bytes part(full.begin(), full.begin() + long(cut));
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(part.data(), 1, part.size(), f);
        std::fclose(f);
        bool fromMemory = Load(part);
        std::vector<uint32_t> memoryLengths;
        if (fromMemory)
            for (int i = 0; i < xm::Song().instrumentCount; ++i)
                for (auto* s : xm::Song().instruments[i].samples) memoryLengths.push_back(s ? s->length : 0);
        bool fromFile = xm::StartRender(path.c_str(), 0, xm::FLAG_FROM_FILE) != 0;
        EXPECT_EQ(fromFile, fromMemory) << cut;
        std::vector<uint32_t> fileLengths;
        if (fromFile)
            for (int i = 0; i < xm::Song().instrumentCount; ++i)
                for (auto* s : xm::Song().instruments[i].samples) fileLengths.push_back(s ? s->length : 0);
        EXPECT_EQ(fileLengths, memoryLengths) << cut;
    }
    std::remove(path.c_str());
}

}  // namespace
