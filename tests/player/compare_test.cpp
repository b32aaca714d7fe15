// Our row timeline against libopenmpt's (an independent player, run as a
// black box): the order and row at every row start over the whole song, and
// the frame at 48 kHz where each starts. Both players make every tick a
// whole number of frames (120,000 / BPM), so the frames must agree exactly.
//
// Rules of ours that the comparison allows, and only these:
//   - Song end without looping is raised at the row start of the song's last
//     row, so that row is not heard: libopenmpt's last two entries (the last
//     row, and the position it reports once the song is over) are missing.
//   - A song that jumps back (Bxx, or D00 on the last order) never ends in
//     no-loop mode here, as only the end of the order list ends it;
//     libopenmpt stops where the song would repeat. Then ours continues past
//     libopenmpt's last entry, which it must match up to there.
//   - An order that names a pattern the file lacks plays 64 empty rows here
//     (libopenmpt skips the order): those rows are left out of ours and the
//     frames after them moved back by their length.
//   - A row that repeats right after itself is counted once on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/player/row_timeline.h"
#include "tests/player/xm_writer.h"

namespace {

using timeline::RowStart;

constexpr uint64_t kMaxFrames = 48000ull * 60 * 15;   // 15 minutes

std::string Show(const RowStart& r) {
    return "frame " + std::to_string(r.frame) + " order " + std::to_string(r.order) + " row " + std::to_string(r.row);
}

// An order that names a pattern the file lacks plays 64 empty rows here;
// libopenmpt skips it. Its rows are taken out of our timeline and the later
// frames moved back by their length.
std::vector<RowStart> WithoutMissingPatterns(const std::vector<uint8_t>& module, std::vector<RowStart> rows) {
    uint32_t filePatterns = module[70] | module[71] << 8;
    auto missing = [&](const RowStart& r) { return module[80 + r.order] >= filePatterns; };
    std::vector<RowStart> out;
    uint64_t skipped = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (missing(rows[i])) {
            if (i + 1 < rows.size()) skipped += rows[i + 1].frame - rows[i].frame;
            continue;
        }
        out.push_back({rows[i].frame - skipped, rows[i].order, rows[i].row});
    }
    return out;
}

void ExpectSameTimeline(const std::vector<uint8_t>& module) {
    std::vector<RowStart> reference = timeline::Collapsed(timeline::Reference(module, kMaxFrames));
    ASSERT_GE(reference.size(), 2u) << "libopenmpt played nothing";
    uint64_t horizon = reference.back().frame + 48000 * 60;
    std::vector<RowStart> ours = WithoutMissingPatterns(module, timeline::Collapsed(timeline::Ours(module, horizon)));

    size_t compared = reference.size();
    if (ours.size() < reference.size()) {
        // Our song ended: its last row and libopenmpt's after-the-end entry.
        compared = reference.size() - 2;
        EXPECT_EQ(ours.size(), compared) << "our song ended early or late";
    }
    for (size_t i = 0; i < compared && i < ours.size(); ++i)
        ASSERT_EQ(ours[i], reference[i]) << "row start " << i << ": ours " << Show(ours[i]) << ", libopenmpt "
                                          << Show(reference[i]);
}

xmw::Cell Fx(uint8_t effect, uint8_t parameter) { return {0, 0, 0, effect, parameter}; }
xmw::Cell Note(uint8_t note) { return {note, 1, 0, 0, 0}; }

// A pattern of `rows` rows on `channels` channels with cells at (row, channel).
xmw::Pattern PatternWith(uint16_t rows, int channels, std::vector<std::tuple<int, int, xmw::Cell>> cells) {
    xmw::Pattern p;
    p.rows = rows;
    p.cells.resize(size_t(rows) * channels);
    for (auto& [row, channel, cell] : cells) p.cells[size_t(row) * channels + channel] = cell;
    return p;
}

xmw::Module Base(std::vector<uint8_t> orders, std::vector<xmw::Pattern> patterns) {
    xmw::Module m;
    m.channels = 2;
    m.orders = std::move(orders);
    m.patterns = std::move(patterns);
    m.instruments.push_back(xmw::OneSampleInstrument(std::vector<int16_t>(64, 40)));
    return m;
}

struct ModuleCase {
    const char* name;
    xmw::Module module;
};

std::vector<ModuleCase> TestModules() {
    std::vector<ModuleCase> cases;
    // Plain rows over three orders, a note on every fourth row.
    {
        std::vector<std::tuple<int, int, xmw::Cell>> notes;
        for (int r = 0; r < 16; r += 4) notes.push_back({r, 0, Note(49)});
        cases.push_back({"plain", Base({0, 1, 0}, {PatternWith(16, 2, notes), PatternWith(8, 2, {})})});
    }
    // Speed and BPM changes, a pattern delay and a pattern loop.
    cases.push_back({"speed_bpm_delay_loop",
                     Base({0, 1}, {PatternWith(12, 2, {{0, 0, Fx(0xF, 3)}, {2, 1, Fx(0xF, 0x50)}, {3, 0, Fx(0xE, 0xE2)},
                                                      {5, 0, Fx(0xE, 0x60)}, {7, 1, Fx(0xE, 0x62)}, {9, 0, Fx(0xF, 0xFF)}}),
                                   PatternWith(10, 2, {{1, 0, Fx(0xF, 31)}, {4, 1, Fx(0xF, 1)}, {6, 0, Fx(0xF, 32)}})})});
    // Pattern breaks and jumps: D to a row, B then D and D then B in one row.
    cases.push_back({"breaks_and_jumps",
                     Base({0, 1, 2, 3}, {PatternWith(16, 2, {{3, 0, Fx(0xD, 0x05)}}),
                                         PatternWith(16, 2, {{6, 0, Fx(0xB, 3)}, {6, 1, Fx(0xD, 0x10)}}),
                                         PatternWith(16, 2, {{2, 0, Fx(0xD, 0x02)}}),
                                         PatternWith(32, 2, {{12, 0, Fx(0xD, 0x04)}, {12, 1, Fx(0xB, 2)}})})});
    // An order that names a pattern the file lacks: 64 empty rows.
    cases.push_back({"missing_pattern", Base({0, 4, 1}, {PatternWith(8, 2, {}), PatternWith(8, 2, {})})});
    // A jump back to order 0 from the last order (never ends here).
    cases.push_back({"jump_back", Base({0, 1}, {PatternWith(8, 2, {}), PatternWith(8, 2, {{5, 1, Fx(0xB, 0)}})})});
    return cases;
}

TEST(CompareWithLibopenmpt, TestModules) {
    for (const ModuleCase& c : TestModules()) {
        SCOPED_TRACE(c.name);
        ExpectSameTimeline(xmw::Write(c.module));
    }
}

TEST(CompareWithLibopenmpt, ShippedModule) {
    std::ifstream file(std::string(INTRO_SOURCE_DIR) + "/assets/music.xm", std::ios::binary);
    ASSERT_TRUE(file);
    ExpectSameTimeline(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
}

// The songs of two game packages (installed by scripts/install-deps).
TEST(CompareWithLibopenmpt, PackagedSongs) {
    std::vector<std::filesystem::path> songs;
    for (const char* dir : {"/usr/share/games/bomberclone/music", "/usr/share/games/flobopuyo/sfx"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.path().extension() == ".xm") songs.push_back(entry.path());
    }
    if (songs.empty()) GTEST_SKIP() << "bomberclone-data and flobopuyo are not installed";
    for (const auto& song : songs) {
        SCOPED_TRACE(song.string());
        std::ifstream file(song, std::ios::binary);
        ExpectSameTimeline(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
    }
}

}  // namespace
