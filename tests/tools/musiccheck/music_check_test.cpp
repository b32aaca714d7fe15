// check-music's rules, one tiny module per rule, and a module that avoids
// them all. Each module plays a looping sample that starts and ends at 0 on
// one pattern of 4 rows and 2 channels; a case adds the cell or instrument
// setting its rule is about and expects that rule, alone, at its places.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/player/xm_writer.h"
#include "tools/musiccheck/music_check.h"

namespace {

using musiccheck::Rule;

// Fields go in the order note, instrument, volume column, effect, parameter. Fx leaves the first
// three at 0, so only the effect columns are set.
xmw::Cell Note(uint8_t note, uint8_t instrument = 1, uint8_t volume = 0, uint8_t effect = 0, uint8_t parameter = 0) {
    return {note, instrument, volume, effect, parameter};
}
xmw::Cell Fx(uint8_t effect, uint8_t parameter) { return {0, 0, 0, effect, parameter}; }

// Every case starts from this module: one 4-row pattern of 2 channels, with cells at row * 2 +
// channel. Its instrument has an 8-point sample that starts and ends at 0 and loops over all 8
// points, plus a volume envelope that is switched on, and a fadeout. With these settings no rule
// fires.
xmw::Module CleanModule() {
    xmw::Module m;
    m.channels = 2;
    m.patterns[0].rows = 4;
    m.patterns[0].cells.resize(8);
    m.patterns[0].cells[0] = Note(49);                 // C-4, instrument 1
    m.patterns[0].cells[3] = Note(52, 1, 0x30);        // channel 2 row 1, volume 32
    m.patterns[0].cells[4] = Fx(0xA, 0x02);            // a volume slide
    m.patterns[0].cells[6] = Note(97);                 // key-off: the envelope has two points
    xmw::Instrument ins = xmw::OneSampleInstrument({0, 4000, 8000, 4000, 0, -4000, -8000, -4000});
    ins.samples[0].loopType = 1;
    ins.samples[0].loopLength = 8;
    ins.volumeEnvelope = {{0, 64}, {10, 32}};
    ins.volumeType = 1;
    ins.fadeout = 256;
    m.instruments = {ins};
    return m;
}

// Fails the test when CheckMusic refuses the bytes as a module, but still returns the findings so
// the caller's checks go on.
std::vector<musiccheck::Finding> Check(const std::vector<uint8_t>& bytes) {
    std::vector<musiccheck::Finding> findings;
    EXPECT_TRUE(musiccheck::CheckMusic(bytes.data(), bytes.size(), &findings));
    return findings;
}

TEST(MusicCheck, CleanModuleHasNoFindings) {
    EXPECT_TRUE(Check(xmw::Write(CleanModule())).empty());
}

// Each case changes the clean module and expects exactly one finding, of its rule, with its count
// of places and first place. A place is order, row and channel, with -1 where one does not apply,
// as for the file version.
TEST(MusicCheck, EachRuleInATinyModule) {
    struct Case {
        const char* name;
        Rule rule;
        musiccheck::Place place;   // the first place; channel from 0, for instruments the instrument number
        std::function<void(xmw::Module&, std::vector<uint8_t>&)> change;
        size_t places = 1;
    };
    // Returns a change that puts c at a row and channel of pattern 0; row 2 channel 1 is cell 5.
    auto cell = [](int row, int channel, xmw::Cell c) {
        return [=](xmw::Module& m, std::vector<uint8_t>&) { m.patterns[0].cells[size_t(row) * 2 + size_t(channel)] = c; };
    };
    const std::vector<Case> cases = {
        {"4xy", Rule::Vibrato, {0, 2, 1}, cell(2, 1, Fx(4, 0x44))},
        {"6xy", Rule::Vibrato, {0, 2, 1}, cell(2, 1, Fx(6, 0x01))},
        {"volume column vibrato", Rule::Vibrato, {0, 2, 0}, cell(2, 0, {0, 0, 0xB4, 0, 0})},
        {"arpeggio", Rule::Arpeggio, {0, 1, 0}, cell(1, 0, Fx(0, 0x37))},
        {"Kxx with a parameter", Rule::KeyOffEffect, {0, 1, 0}, cell(1, 0, Fx(0x14, 3))},
        {"volume column volume 1", Rule::LowVolume, {0, 1, 0}, cell(1, 0, {0, 0, 0x11, 0, 0})},
        {"C01", Rule::LowVolume, {0, 1, 0}, cell(1, 0, Fx(0xC, 1))},
        {"G01", Rule::LowVolume, {0, 1, 0}, cell(1, 0, Fx(0x10, 1))},
        {"a sample of volume 1", Rule::LowVolume, {0, 0, 0},
         [](xmw::Module& m, std::vector<uint8_t>&) { m.instruments[0].samples[0].volume = 1; }},
        {"key-off on a one-point envelope", Rule::SinglePointEnvelope, {0, 3, 0},
         [](xmw::Module& m, std::vector<uint8_t>&) { m.instruments[0].volumeEnvelope = {{0, 48}}; }},
        {"E62 on the pattern's last row", Rule::PatternLoopAtEnd, {0, 3, 1}, cell(3, 1, Fx(0xE, 0x62))},
        {"a one-shot sample that ends at full level", Rule::OneShotEnd, {0, 0, 0},
         [](xmw::Module& m, std::vector<uint8_t>&) {
             // Without a loop the note ends on the sample's last value, 24000, instead of 0.
             m.instruments[0].samples[0].loopType = 0;
             m.instruments[0].samples[0].data = {0, 8000, 16000, 24000};
         },
         2},   // both notes
        {"XM 1.02", Rule::FileVersion, {-1, -1, -1},
         [](xmw::Module&, std::vector<uint8_t>& bytes) { if (!bytes.empty()) bytes[58] = 0x02; }},
        {"17 samples", Rule::TooManySamples, {-1, -1, 1},
         [](xmw::Module& m, std::vector<uint8_t>&) {
             m.instruments[0].samples.resize(17, m.instruments[0].samples[0]);
         }},
    };
    // The change runs twice, first with an empty byte vector and then on the written bytes. Module
    // changes repeat harmlessly, and byte patches skip the empty vector.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xmw::Module m = CleanModule();
        std::vector<uint8_t> none;
        c.change(m, none);
        std::vector<uint8_t> bytes = xmw::Write(m);
        c.change(m, bytes);   // byte patches (the module changes are the same again)
        std::vector<musiccheck::Finding> findings = Check(bytes);
        // With no finding the message prints none rather than reading findings[0].
        ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "none" : musiccheck::FindingLine(findings[0], 4));
        EXPECT_EQ(findings[0].rule, c.rule) << musiccheck::FindingLine(findings[0], 4);
        ASSERT_EQ(findings[0].places.size(), c.places) << musiccheck::FindingLine(findings[0], 4);
        const musiccheck::Place& p = findings[0].places[0];
        EXPECT_EQ(p.order, c.place.order);
        EXPECT_EQ(p.row, c.place.row);
        EXPECT_EQ(p.channel, c.place.channel);
    }
}

// Vibrato on channel index 1 in all 4 rows, with the pattern twice in the order list, gives 8
// places. The line with a limit of 2 names two places and counts the rest. The JSON gives the
// count and lists every place, including order 1 row 3. Both number channels from 1.
TEST(MusicCheck, LinesCountEveryPlaceAndJsonListsThem) {
    xmw::Module m = CleanModule();
    for (int row = 0; row < 4; ++row) m.patterns[0].cells[size_t(row) * 2 + 1] = Fx(4, 0x24);
    m.orders = {0, 0};
    std::vector<musiccheck::Finding> findings = Check(xmw::Write(m));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(musiccheck::FindingLine(findings[0], 2).substr(0, 9), "vibrato: ");
    EXPECT_NE(musiccheck::FindingLine(findings[0], 2).find("8 places: order 0 row 0 channel 2, order 0 row 1 channel 2, and 6 more"),
              std::string::npos)
        << musiccheck::FindingLine(findings[0], 2);
    std::string json = musiccheck::FindingJson(findings[0]);
    EXPECT_NE(json.find("\"count\": 8"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"order\": 1, \"row\": 3, \"channel\": 2}"), std::string::npos) << json;
}

// Neither 500 bytes of 0x5A nor a 10-byte prefix of them is taken as a module.
TEST(MusicCheck, NotAModule) {
    std::vector<uint8_t> noise(500, 0x5A);
    std::vector<musiccheck::Finding> findings;
    EXPECT_FALSE(musiccheck::CheckMusic(noise.data(), noise.size(), &findings));
    EXPECT_FALSE(musiccheck::CheckMusic(noise.data(), 10, &findings));
}

}  // namespace
