// Replay engine and effect commands: tiny modules stepped tick by tick,
// checking the channel and song state the mixer is driven from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/player/song_steps.h"

namespace {

using steps::At;
using steps::Channel;
using steps::Current;
using xmw::Cell;

// XM note numbers start at 1, so C4 = 49 is note index 48 (the tests expect noteIndex C4 - 1), and
// 97 is the XM key-off note.
constexpr uint8_t C4 = 49, E4 = 53, KeyOff = 97;

// Cell's fields run note, instrument, volume, effect, parameter, so N reorders its arguments to
// put the volume column last; instrument defaults to 1, and a volume of 0 leaves the volume column
// empty.
Cell N(uint8_t note, uint8_t instrument = 1, uint8_t effect = 0, uint8_t parameter = 0, uint8_t volume = 0) {
    return {note, instrument, volume, effect, parameter};
}
// Fx leaves note, instrument and volume column at 0, so the cell changes only the effect; Vol
// likewise sets only the volume column.
Cell Fx(uint8_t effect, uint8_t parameter) { return {0, 0, 0, effect, parameter}; }
Cell Vol(uint8_t volume) { return {0, 0, volume, 0, 0}; }

// The expected 32-bit fraction of hz / 48,000 samples per output frame; hz % 48,000 drops the
// whole samples, which stepInteger holds. For 8363 Hz the integer part is 0 and the fraction is
// (8363 << 32) / 48,000.
uint32_t StepFraction(uint32_t hz) { return uint32_t((uint64_t(hz % 48000) << 32) / 48000); }

class Replay : public ::testing::Test {
protected:
    // gSong is global, so stopping the module keeps one test's song from reaching the next.
    void TearDown() override { xm::StopModule(); }
};

// --- Frequency tables ----------------------------------------------------------
TEST_F(Replay, MiddleCPlays8363HzInBothTables) {
    // flags 1 selects the linear table (period 4608 for C4) and 0 the Amiga table (period 1712);
    // both must give the same 8363 Hz step.
    for (uint16_t flags : {uint16_t(1), uint16_t(0)}) {
        SCOPED_TRACE(flags ? "linear" : "amiga");
        xmw::Module m = steps::Module(1, {{0, 0, N(C4)}});
        m.flags = flags;
        ASSERT_TRUE(steps::Load(m));
        steps::Tick();
        EXPECT_EQ(Channel(0).period, flags ? 4608 : 1712);
        EXPECT_EQ(Current(0).stepInteger, 0u);
        EXPECT_EQ(Current(0).stepFraction, StepFraction(8363));
        ASSERT_NE(Current(0).sample, nullptr);
    }
}

TEST_F(Replay, FinetuneAndPeriodOffsetDirectionPerTable) {
    // Linear: the period rises by finetune / 2, rounded toward zero.
    xmw::Module m = steps::Module(1, {{0, 0, N(C4)}});
    m.instruments[0].samples[0].finetune = -127;
    ASSERT_TRUE(steps::Load(m));
    steps::Tick();
    EXPECT_EQ(Channel(0).period, 4608 + 63);   // -127 / 2 rounds toward zero
    // The same module, finetune -127 kept, is reloaded with the Amiga table.
    m.flags = 0;
    ASSERT_TRUE(steps::Load(m));
    steps::Tick();
    // Amiga: between P(48) = 1712 and P(47) = 1814: 1712 + 127 x 102 / 128.
    EXPECT_EQ(Channel(0).period, 1712 + 127 * 102 / 128);
}

// --- Row-start steps -------------------------------------------------------------
TEST_F(Replay, TonePortamentoWithInstrumentKeepsIndicesButResetsFromOldSample) {
    // Row 0 sets volume 10 with C0A; row 1 asks for a tone portamento to E4 with instrument 2 at
    // speed 4. At the default speed 6, the seventh tick starts row 1.
    xmw::Module m = steps::Module(1, {{0, 0, N(C4, 1, 0xC, 10)}, {1, 0, N(E4, 2, 3, 4)}});
    xmw::Instrument second = xmw::OneSampleInstrument(std::vector<int16_t>(50, 10));
    second.samples[0].volume = 20;
    m.instruments.push_back(second);
    ASSERT_TRUE(steps::Load(m));
    steps::Ticks(6);
    EXPECT_EQ(Channel(0).volume, 10);
    steps::Tick();   // row 1
    EXPECT_EQ(Channel(0).instrumentIndex, 0);
    EXPECT_EQ(Channel(0).noteIndex, C4 - 1);
    EXPECT_EQ(Channel(0).volume, 40);   // instrument 1's sample, not instrument 2's
    EXPECT_EQ(Channel(0).period, 4608);
    // E4 is four semitones up and the linear table lowers the period by 64 per semitone, so the
    // target is 4352; each later tick moves 4 x 4 = 16 toward it.
    EXPECT_EQ(Channel(0).tonePortamentoTarget, 4608 - 4 * 64);
    steps::Tick();
    EXPECT_EQ(Channel(0).period, 4608 - 16);
}

TEST_F(Replay, KeyOffWithoutEnvelopeSilencesAtOnce) {
    ASSERT_TRUE(steps::Load(steps::Module(1, {{0, 0, N(C4)}, {1, 0, N(KeyOff, 0)}})));
    steps::Ticks(6);
    EXPECT_GT(Current(0).finalVolume, 0);
    // Row 1's key off: with no volume envelope, the envelope volume drops to 0 on that same tick.
    steps::Tick();
    EXPECT_EQ(Channel(0).envelopeVolume, 0);
    EXPECT_EQ(Current(0).finalVolume, 0);
}

TEST_F(Replay, KeyOffWithEnvelopeReleasesSustainAndFades) {
    xmw::Module m = steps::Module(1, {{0, 0, N(C4)}, {1, 0, N(0, 0, 0x14, 0)}});
    m.instruments[0].volumeEnvelope = {{0, 64}, {2, 32}, {10, 0}};
    // Bits 1 and 2 turn the envelope on and enable its sustain point, here point 1 at (2, 32).
    m.instruments[0].volumeType = 1 | 2;
    m.instruments[0].volumeSustain = 1;
    m.instruments[0].fadeout = 1000;   // 2,000 per tick once released
    ASSERT_TRUE(steps::Load(m));
    steps::Ticks(6);
    EXPECT_EQ(Channel(0).envelopeVolume, 32);   // held at the sustain point
    EXPECT_EQ(Channel(0).fadeVolume, 65536);
    steps::Tick();   // K00 releases
    EXPECT_EQ(Channel(0).keyOffCount, 1);
    // The fade starts on the release tick itself: one step of 2,000 is already taken.
    EXPECT_EQ(Channel(0).fadeVolume, 65536 - 2000);
    steps::Ticks(2);
    EXPECT_LT(Channel(0).envelopeVolume, 32);   // past the sustain point
    EXPECT_EQ(Channel(0).fadeVolume, 65536 - 3 * 2000);
}

TEST_F(Replay, NoteWithoutInstrumentKeepsReleaseAnd256KeyOffsWrap) {
    std::vector<At> cells = {{0, 0, N(C4)}};
    // Rows 1 to 255 each hold a key off without an instrument; tempo 1 makes every tick a row
    // start.
    for (int r = 1; r <= 255; ++r) cells.push_back({r, 0, N(KeyOff, 0)});
    xmw::Module m = steps::Module(1, cells, 256);
    m.patterns.push_back(steps::Pattern(3, 1, {{0, 0, N(KeyOff, 0)}, {1, 0, N(KeyOff, 0)}, {2, 0, N(C4, 0)}}));
    m.orders = {0, 1};
    m.tempo = 1;
    ASSERT_TRUE(steps::Load(m));
    // 256 ticks play rows 0 ... 255: the note, then 255 key offs, each adding one to keyOffCount.
    steps::Ticks(256);
    EXPECT_EQ(Channel(0).keyOffCount, 255);
    // The next pattern's first key off is the 256th and brings the count round to 0.
    steps::Tick();
    EXPECT_EQ(Channel(0).keyOffCount, 0);   // the 256th: no longer released
    steps::Ticks(2);   // released again; a note without instrument keeps the release
    EXPECT_EQ(Channel(0).keyOffCount, 1);
}

TEST_F(Replay, RestartPositionRules) {
    struct Case {
        uint16_t restart;
        int expectedOrder;
    };
    // A restart position at or past the order count (2 here) falls back to order 0; restart 1 is
    // used as given.
    for (Case c : {Case{1, 1}, Case{2, 0}, Case{200, 0}}) {
        SCOPED_TRACE(c.restart);
        xmw::Module m = steps::Module(1, {}, 2);
        m.patterns.push_back(steps::Pattern(2, 1, {}));
        m.orders = {0, 1};
        m.restart = c.restart;
        m.tempo = 1;
        ASSERT_TRUE(steps::Load(m));
        steps::Ticks(5);   // orders 0, 0, 1, 1, then past the end
        EXPECT_EQ(xm::gSong.order, c.expectedOrder);
        EXPECT_EQ(xm::gSong.row, 0);
    }
}

TEST_F(Replay, SpeedZeroMakesEveryTickARowStart) {
    // F00 sets speed 0 on the first tick, and each of the next three ticks starts a new row,
    // ending on row 3.
    ASSERT_TRUE(steps::Load(steps::Module(1, {{0, 0, Fx(0xF, 0)}})));
    steps::Ticks(4);
    EXPECT_EQ(xm::gSong.speed, 0);
    EXPECT_EQ(xm::gSong.row, 3);
}

TEST_F(Replay, SongEndsAtTheLastRowStartWithoutLooping) {
    ASSERT_TRUE(steps::Load(steps::Module(1, {}, 2)));
    // Two empty rows at speed 6: the first six ticks play row 0, and the seventh, which starts row
    // 1, the last row, already returns false.
    for (int t = 0; t < 6; ++t) ASSERT_TRUE(steps::Tick(true));
    EXPECT_FALSE(steps::Tick(true));
}

// --- Envelopes and auto-vibrato ------------------------------------------------------
TEST_F(Replay, VolumeEnvelopeSustainLoopAndEnd) {
    struct Case {
        const char* name;
        uint8_t type, sustain, loopStart, loopEnd;
        std::vector<int> volumes;   // envelope volume after each tick from the note
        int pointsField = -1;       // -1: all four points count
    };
    // Points (0, 64) (2, 32) (4, 0) (6, 16); the record's points 4 ... 11 are (0, 0).
    const Case cases[] = {
        {"plain", 1, 0, 0, 0, {64, 48, 32, 16, 0, 8, 16, 16, 16}},
        {"sustain at point 1", 1 | 2, 1, 0, 0, {64, 48, 32, 32, 32, 32}},
        {"loop points 1 to 2", 1 | 4, 0, 1, 2, {64, 48, 32, 16, 32, 16, 32, 16}},
        {"loop start beyond the record's 12 points", 1 | 4, 0, 30, 2, {64, 48, 32, 16, 0, 8, 16, 16}},
        // Three points count; the loop goes to point 3 (6, 16), which the
        // record holds, and holds its value from there.
        {"loop start past the point count", 1 | 4, 0, 3, 1, {64, 48, 16, 16, 16, 16}, 3},
        {"loop start at the record's last point", 1 | 4, 0, 11, 1, {64, 48, 0, 0, 0, 0}, 3},
    };
    // Volumes are linear between points: on tick 1, halfway from (0, 64) to (2, 32), the envelope
    // gives 48.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xmw::Module m = steps::Module(1, {{0, 0, N(C4)}});
        // Speed 31 keeps every checked tick inside row 0, so no new row start disturbs the
        // envelope.
        m.tempo = 31;
        xmw::Instrument& ins = m.instruments[0];
        ins.volumeEnvelope = {{0, 64}, {2, 32}, {4, 0}, {6, 16}};
        ins.volumeType = c.type;
        ins.volumeSustain = c.sustain;
        ins.volumeLoopStart = c.loopStart;
        ins.volumeLoopEnd = c.loopEnd;
        ins.volumePointsField = c.pointsField;
        ASSERT_TRUE(steps::Load(m));
        for (size_t t = 0; t < c.volumes.size(); ++t) {
            steps::Tick();
            EXPECT_EQ(Channel(0).envelopeVolume, c.volumes[t]) << "tick " << t;
        }
    }
}

TEST_F(Replay, EnvelopePointCountsAboveTwelveStayInTheRecord) {
    // Row 1's effect 0x15 sets the envelope position to 200, far past the two defined points.
    xmw::Module m = steps::Module(1, {{0, 0, N(C4)}, {1, 0, N(0, 0, 0x15, 200)}});
    m.instruments[0].volumeEnvelope = {{0, 64}, {1, 60}};
    // The point count, sustain point and loop start all name points beyond the record's 12 slots.
    m.instruments[0].volumePointsField = 200;
    m.instruments[0].volumeType = 1 | 2 | 4;
    m.instruments[0].volumeSustain = 150;
    m.instruments[0].volumeLoopStart = 100;
    m.instruments[0].volumeLoopEnd = 11;
    ASSERT_TRUE(steps::Load(m));
    steps::Ticks(40);   // runs off the defined points; Lxx searches past them
    // Only progress is checked: at speed 6, tick 40 falls in row 6, so reading past the points
    // neither stalls nor skips rows.
    EXPECT_EQ(xm::gSong.row, 6);
}

TEST_F(Replay, AutoVibratoSweepsUpToItsDepth) {
    struct Case {
        uint8_t sweep;
        std::vector<int> offsets;   // period offset on each tick (square wave, +64)
    };
    // Sweep 4 raises the offset by 4 a tick until it reaches the depth of 16; sweep 0 gives the
    // full depth from the first tick.
    for (const Case& c : {Case{4, {0, 4, 8, 12, 16, 16}}, Case{0, {16, 16, 16}}}) {
        SCOPED_TRACE(int(c.sweep));
        xmw::Module m = steps::Module(1, {{0, 0, N(C4)}});
        m.instruments[0].vibratoType = 1;
        m.instruments[0].vibratoDepth = 16;
        m.instruments[0].vibratoSweep = c.sweep;
        ASSERT_TRUE(steps::Load(m));
        for (size_t t = 0; t < c.offsets.size(); ++t) {
            steps::Tick();
            EXPECT_EQ(Channel(0).periodOffset, c.offsets[t]) << "tick " << t;
        }
    }
}

TEST_F(Replay, RowsBeyondThePatternAndMissingInstrumentsReadNothing) {
    // D63 into a 4-row pattern, and notes naming no instrument in a module without any.
    xmw::Module m = steps::Module(2, {{0, 0, N(C4)}, {1, 1, Fx(0xD, 0x63)}}, 4);
    m.patterns.push_back(steps::Pattern(4, 2, {{0, 0, N(C4)}}));
    m.orders = {0, 1, 0};
    m.tempo = 1;
    m.instruments.clear();
    ASSERT_TRUE(steps::Load(m));
    // Rows 0 and 1 of order 0, then order 1 at the row D63 asks for: 0x63 is read as 63, past
    // pattern 1's 4 rows.
    steps::Ticks(3);
    EXPECT_EQ(xm::gSong.order, 1);
    EXPECT_EQ(xm::gSong.row, 63);   // an empty row
    steps::Tick();
    EXPECT_EQ(xm::gSong.order, 2);
    EXPECT_EQ(xm::gSong.row, 0);
    // With the instrument list cleared, the note naming instrument 1 gets kEmptySample rather than
    // a null sample.
    EXPECT_EQ(Current(0).sample, &xm::kEmptySample);
}

// --- Effect commands ---------------------------------------------------------------------
struct EffectCase {
    const char* name;
    std::vector<At> cells;   // on two channels; instrument 1 loops a 200-sample sample at volume 40
    int ticks;               // ticks run before the check
    std::function<void()> check;
    // adjust edits the module before it is loaded; a null adjust keeps steps::Module's defaults.
    std::function<void(xmw::Module&)> adjust = nullptr;
};

TEST_F(Replay, EffectCommands) {
    using xm::gSong;
    // Each case builds a two-channel module and runs its ticks first, then check, which may tick
    // on itself to see later states.
    const std::vector<EffectCase> cases = {
        {"1xx and 2xx share their memory: 105 then 200 slides down by 5 x 4",
         {{0, 0, N(C4, 1, 1, 5)}, {1, 0, Fx(2, 0)}}, 9,
         [] { EXPECT_EQ(Channel(0).period, 4608 - 5 * 20 + 2 * 20); }},
        {"B03 then D10 in one row: order 3, row 10",
         {{0, 0, Fx(0xB, 3)}, {0, 1, Fx(0xD, 0x10)}}, 1,
         [] { EXPECT_EQ(gSong.next.order, 3); EXPECT_EQ(gSong.next.row, 10); },
         [](xmw::Module& m) { m.orders = {0, 0, 0, 0}; }},
        {"D10 then B03 in one row: order 3, row 0",
         {{0, 0, Fx(0xD, 0x10)}, {0, 1, Fx(0xB, 3)}}, 1,
         [] { EXPECT_EQ(gSong.next.order, 3); EXPECT_EQ(gSong.next.row, 0); },
         [](xmw::Module& m) { m.orders = {0, 0, 0, 0}; }},
        {"D00 on the last order continues at order 0 whatever the restart position",
         {{0, 0, Fx(0xD, 0)}}, 1,
         [] { EXPECT_EQ(gSong.next.order, 0); EXPECT_TRUE(steps::Tick(true)); },
         [](xmw::Module& m) { m.orders = {0}; m.restart = 0; m.tempo = 1; }},
        {"E62 without E60 plays rows 0 ... 2 three times",
         {{2, 0, Fx(0xE, 0x62)}}, 10,
         [] { EXPECT_EQ(gSong.row, 3); },   // rows 0 1 2 0 1 2 0 1 2 3
         [](xmw::Module& m) { m.tempo = 1; }},
        {"EEx: a row lasts speed x (y + 1) ticks",
         {{0, 0, Fx(0xE, 0xE2)}}, 18,
         [] { EXPECT_EQ(gSong.row, 0); steps::Tick(); EXPECT_EQ(gSong.row, 1); },
         nullptr},
        {"F1F speed 31, F20 BPM 32 (F00: SpeedZeroMakesEveryTickARowStart)",
         {{0, 0, Fx(0xF, 0x1F)}, {0, 1, Fx(0xF, 0x20)}}, 1,
         [] { EXPECT_EQ(gSong.speed, 31); EXPECT_EQ(gSong.samplesPerTick, 3750); }},
        {"multi retrig op 6 on volume 64: 42, 28, 18, 12, 8, 5, 3, 2, 1, 0",
         {{0, 0, N(C4, 1, 0x1B, 0x61, 0x50)}}, 1,
         [] {
             // Speed 20 keeps these ticks in one row. Op 6 multiplies by 2/3 and truncates every
             // tick (interval 1): 64 -> 42 -> 28 -> 18 (from 18.67) -> 12 -> 8 -> 5 -> 3 -> 2 -> 1
             // -> 0.
             for (int v : {42, 28, 18, 12, 8, 5, 3, 2, 1, 0}) {
                 steps::Tick();
                 EXPECT_EQ(Channel(0).volume, v);
             }
         },
         [](xmw::Module& m) { m.tempo = 20; }},
        {"9xx beyond the loop end does not start the note and rewinds the playing voice",
         {{0, 0, N(C4)}, {1, 0, N(E4, 1, 9, 1)}}, 7,
         [] {
             // 9 with parameter 1 asks for an offset of 256 samples, past the 200-sample sample.
             // The period still takes E4's value 4352.
             EXPECT_EQ(Channel(0).period, 4608 - 4 * 64);
             EXPECT_EQ(Current(0).position, 0u);   // rewound, one tick of mixing not run here
             EXPECT_EQ(&Current(0), &xm::gSong.voices[0]);   // no note start moved the channel
         }},
        {"Gxx above 64 sets 64; Hxy stays within 0 ... 64",
         {{0, 0, Fx(0x10, 0x80)}, {1, 0, Fx(0x11, 0xF0)}, {2, 0, Fx(0x11, 0x0F)}, {3, 0, Fx(0x11, 0)}}, 1,
         [] {
             // G80 asks for 128, which is clamped to 64.
             EXPECT_EQ(gSong.globalVolume, 64);
             steps::Ticks(6);
             EXPECT_EQ(gSong.globalVolume, 64);
             steps::Ticks(12);
             EXPECT_EQ(gSong.globalVolume, 0);   // 6 x 15 down, not below 0, also under H00's memory
         }},
        {"EDx: the note starts on tick 2, not at the row start",
         {{0, 0, N(C4, 1, 0xE, 0xD2)}}, 1,
         [] {
             // The row start and tick 1 leave the voice without a sample; tick 2 starts the note
             // with the instrument's volume of 40.
             EXPECT_EQ(Current(0).sample, nullptr);
             steps::Tick();
             EXPECT_EQ(Current(0).sample, nullptr);
             steps::Tick();
             EXPECT_NE(Current(0).sample, nullptr);
             EXPECT_EQ(Channel(0).volume, 40);
         }},
        {"ECx cuts on tick x; EC0 never cuts",
         {{0, 0, N(C4, 1, 0xE, 0xC2)}, {0, 1, N(C4, 1, 0xE, 0xC0)}}, 2,
         [] {
             // Two ticks ran, the row start and tick 1, so the cut has not yet happened; channel
             // 1's EC0 still plays after three more ticks.
             EXPECT_EQ(Channel(0).volume, 40);
             steps::Tick();
             EXPECT_EQ(Channel(0).volume, 0);
             steps::Ticks(3);
             EXPECT_EQ(Channel(1).volume, 40);
         }},
        {"tremor T11: audible two ticks, silent two ticks",
         {{0, 0, N(C4, 1, 0x1D, 0x11)}}, 0,
         [] {
             // With ticks 0, the first Tick is the row start. An offset of -40 cancels the volume
             // of 40 while tremor keeps the channel silent.
             for (int offset : {0, 0, -40, -40, 0, 0, -40, -40}) {
                 steps::Tick();
                 EXPECT_EQ(Channel(0).volumeOffset, offset);
             }
         },
         [](xmw::Module& m) { m.tempo = 31; }},
        {"volume column 6y lowers by 6 y over a speed-6 row, row start included",
         {{0, 0, N(C4, 1, 0, 0, 0x10 + 40)}, {1, 0, Vol(0x62)}}, 12,
         [] { EXPECT_EQ(Channel(0).volume, 40 - 12); }},
        {"4xy bends the pitch at the row start; 7xy starts on tick 1",
         {{0, 0, N(C4, 1, 4, 0x48)}, {0, 1, N(C4, 1, 7, 0x48)}}, 1,
         [] {
             // By the end of the row start the vibrato has already moved by its speed of 4, but
             // the tremolo has not; one tick later the tremolo reaches 4. The vibrato offset is
             // (49 x 8 >> 5) >> 1 = 6.
             EXPECT_EQ(Channel(0).vibratoPosition, 4);
             EXPECT_EQ(Channel(1).tremoloPosition, 0);
             steps::Tick();
             EXPECT_EQ(Channel(0).periodOffset, ((49 * 8) >> 5) >> 1);   // sine at position 4 is 49
             EXPECT_EQ(Channel(1).tremoloPosition, 4);
         }},
        {"EAy and EBy share one signed memory",
         {{0, 0, N(C4, 1, 0xE, 0xB3)}, {1, 0, Fx(0xE, 0xA0)}, {2, 0, Fx(0xE, 0xA2)}, {3, 0, Fx(0xE, 0xB0)}}, 24,
         [] { EXPECT_EQ(Channel(0).volume, 40 - 3 - 3 + 2 + 2); }},
        {"E5y sets the sample's finetune for later notes",
         {{0, 0, N(C4, 1, 0xE, 0x58)}, {1, 0, N(C4)}}, 7,
         [] { EXPECT_EQ(Channel(0).period, 4608 - 4); }},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        xmw::Module m = steps::Module(2, c.cells);
        if (c.adjust) c.adjust(m);
        ASSERT_TRUE(steps::Load(m));
        steps::Ticks(c.ticks);
        c.check();
        // Stopped after every case, since TearDown runs only once, after the whole loop.
        xm::StopModule();
    }
}

}  // namespace
