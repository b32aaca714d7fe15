/*
 * Checks an XM module for places where the intro's player plays it differently than trackers do,
 * by reading the same bytes two ways. ReadRawInstruments walks the file's own layout for what the
 * player's records drop (sample counts, one-point envelopes), and CheckMusic applies the
 * file-level rules to that. CheckMusic then loads the module into the player, and CheckCells walks
 * the loaded song cell by cell, reading the player's shared song state only between StartRender
 * and StopModule. Both readings report through Add, which keeps one Finding per rule, and
 * CheckMusic returns them in kRules order. FindingLine and FindingJson turn one finding into a
 * line for people or into JSON.
 */
#include "tools/musiccheck/music_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/little_endian.h"
#include "formats/xm_header.h"
#include "player/player.h"
#include "player/records.h"

namespace musiccheck {

namespace {

constexpr uint16_t kXmVersion = 0x0104;     // the one layout the player reads
constexpr size_t kFileRulesBytes = 80;      // through the BPM: a file shorter than that is not checked
constexpr int kOneShotClick = 1024;         // |last sample| above this ends with an audible click (about -30 dBFS)

struct RuleInfo {
    Rule rule;
    const char* name;
    const char* text;
};
// Info indexes this table by the enum's value, so the entries must stay in Rule's declared order,
// and a new rule needs its entry at the same position.
constexpr RuleInfo kRules[] = {
    {Rule::Vibrato, "vibrato",
     "vibrato (4xy, 6xy, volume column Vx) is about a quarter as deep as in trackers and starts downward"},
    {Rule::Arpeggio, "arpeggio",
     "arpeggio (0xy) cycles base, +x, +y from the row's first tick, not in the tracker's speed-dependent order"},
    {Rule::KeyOffEffect, "key-off-effect", "Kxx releases the note at the row start whatever xx is"},
    {Rule::LowVolume, "volume-one",
     "volumes and the global volume play about one 1/64 step low, so volume 1 is silent"},
    {Rule::SinglePointEnvelope, "single-point-envelope",
     "a volume envelope of one point counts as none, so this key-off cuts the note instead of fading it"},
    {Rule::PatternLoopAtEnd, "pattern-loop-at-end",
     "a pattern loop (E6x) on a pattern's last row is not carried into the next pattern"},
    {Rule::OneShotEnd, "one-shot-end",
     "this sample has no loop and stops without a fade; it ends away from 0, so its end clicks"},
    {Rule::FileVersion, "file-version", "only XM 1.04 files play; this older layout is refused"},
    {Rule::TooManySamples, "too-many-samples", "instruments of more than 16 samples are refused, and with them the module"},
};

const RuleInfo& Info(Rule rule) { return kRules[int(rule)]; }

// What the file states of each instrument, read from its own layout (the
// player's records keep neither an envelope that is switched on with one
// point nor an instrument it refuses).
struct RawInstrument {
    uint32_t samples = 0;
    // These stay 0 when the instrument has no samples or its header ends before these bytes, so
    // such an instrument never triggers the single-point rule.
    uint8_t volumePoints = 0;
    uint8_t volumeType = 0;
};

// Walks the patterns and instruments of an XM file; false when the bytes end
// before the header says they should (the instruments read so far stay).
bool ReadRawInstruments(const uint8_t* data, size_t size, std::vector<RawInstrument>* out) {
    if (size < kFileRulesBytes) return false;
    fmt::XmHeader header;
    fmt::ReadXmHeader(data, size, &header);
    // Kept in 64 bits so that adding 32-bit sizes from the file cannot wrap before each bound
    // check against size.
    uint64_t at = fmt::XmFirstPatternOffset(header);
    uint32_t patterns = header.patterns, instruments = header.instruments;   // all 16 bits, as the file states
    // Each pattern is skipped by its header length plus the data size stored at byte 7, so 9 bytes
    // must remain to read both.
    for (uint32_t p = 0; p < patterns; ++p) {
        if (at + 9 > size) return false;
        at += uint64_t(fmt::LoadU32(data + at)) + fmt::LoadU16(data + at + 7);
    }
    for (uint32_t i = 0; i < instruments; ++i) {
        // 29 bytes cover the header size at 0 and the sample count at 27; the envelope bytes need
        // the longer check below, and without them the instrument is kept with zeros.
        if (at + 29 > size) return false;
        const uint8_t* q = data + at;
        RawInstrument ins;
        ins.samples = fmt::LoadU16(q + 27);
        uint64_t headerSize = fmt::LoadU32(q);
        if (ins.samples > 0 && at + 235 <= size) {
            ins.volumePoints = q[225];
            ins.volumeType = q[233];
        }
        // Pushed before its sample headers are checked, so an instrument cut off inside them still
        // counts for TooManySamples.
        out->push_back(ins);
        if (ins.samples == 0) {
            at += headerSize;
            continue;
        }
        if (at + 33 > size) return false;
        // All of an instrument's sample headers share this size, and their data follows the last
        // header, so the lengths are summed and skipped at once. Example: header 263, two sample
        // headers of 40, lengths 1000 and 500 move at by 263 + 80 + 1500 = 1843.
        uint64_t sampleHeaderSize = fmt::LoadU32(q + 29);
        at += headerSize;
        uint64_t dataBytes = 0;
        for (uint32_t s = 0; s < ins.samples; ++s) {
            if (at + 4 > size) return false;
            dataBytes += fmt::LoadU32(data + at);
            at += sampleHeaderSize;
        }
        at += dataBytes;
    }
    return true;
}

// A linear search keeps one Finding per rule, with places in the order they were met.
void Add(std::vector<Finding>& findings, Rule rule, Place place) {
    for (Finding& f : findings)
        if (f.rule == rule) {
            f.places.push_back(place);
            return;
        }
    findings.push_back({rule, {place}});
}

// The rules that concern the notes, over the song as the player loaded it.
void CheckCells(const std::vector<RawInstrument>& raw, std::vector<Finding>& findings) {
    const xm::SongState& song = xm::Song();
    // A cell with no instrument number plays its channel's last instrument, so the last number
    // seen is carried per channel; it is -1 until the channel names one.
    std::vector<int32_t> instrumentOf(size_t(song.channels), -1);   // instrument number - 1
    for (int32_t order = 0; order < song.songLength; ++order) {
        uint32_t pattern = song.orderTable[order];
        // Order entries that name no pattern slot, and patterns without cells, are passed over
        // rather than reported.
        if (pattern >= uint32_t(song.patternSlots)) continue;
        const xm::PatternEntry& p = song.patterns[pattern];
        if (!p.cells) continue;
        for (int32_t row = 0; row < p.rows; ++row) {
            for (int32_t ch = 0; ch < song.channels; ++ch) {
                // Cells are stored row by row, each row holding every channel.
                const xm::Cell& c = p.cells[size_t(row) * size_t(song.channels) + size_t(ch)];
                Place at{order, row, ch};
                if (c.instrument != 0) instrumentOf[size_t(ch)] = c.instrument - 1;
                int32_t ins = instrumentOf[size_t(ch)];
                uint8_t high = c.parameter >> 4, low = c.parameter & 15;
                if (c.effect == xm::kEffectVibrato || c.effect == xm::kEffectVibratoVolumeSlide ||
                    (c.volume >> 4) == 0xB)
                    Add(findings, Rule::Vibrato, at);
                if (c.effect == xm::kEffectArpeggio && c.parameter != 0) Add(findings, Rule::Arpeggio, at);
                if (c.effect == xm::kEffectKeyOff && c.parameter != 0) Add(findings, Rule::KeyOffEffect, at);
                // Volume column 0x11 sets volume 1 (0x10 sets 0), and Cxx and Gxx with parameter 1
                // set the volume or global volume to 1; a sample's own volume can add to this
                // below.
                bool volumeOne = c.volume == 0x11 || (c.effect == 0xC && c.parameter == 1) ||
                                 (c.effect == 0x10 && c.parameter == 1);
                bool keyOff = c.note >= xm::kNoteKeyOff || c.effect == xm::kEffectKeyOff;
                // Uses the file's instrument list rather than the player's, since the player keeps
                // no one-point envelope; the size test covers a list that was cut short.
                if (keyOff && ins >= 0 && size_t(ins) < raw.size() && raw[size_t(ins)].volumePoints == 1 &&
                    (raw[size_t(ins)].volumeType & 1))
                    Add(findings, Rule::SinglePointEnvelope, at);
                // Only E6x with x non-zero counts, because E60 only marks a loop's start.
                if (c.effect == xm::kEffectExtended && high == 6 && low != 0 && row == p.rows - 1)
                    Add(findings, Rule::PatternLoopAtEnd, at);
                // A tone portamento slides to the note instead of starting it, so no sample starts
                // and neither sample rule applies.
                bool portamento =
                    c.effect == xm::kEffectTonePortamento || c.effect == xm::kEffectTonePortamentoVolumeSlide;
                if (c.note >= 1 && c.note <= xm::kLastNote && !portamento && ins >= 0 && ins < song.instrumentCount) {
                    const xm::InstrumentRecord& record = song.instruments[ins];
                    // sampleMap gives the instrument's sample for each note from 1; an index of
                    // kSamplesPerInstrument or more means there is no sample.
                    uint8_t s = record.sampleMap[c.note - 1];
                    const xm::SampleRecord* sample = s < xm::kSamplesPerInstrument ? record.samples[s] : nullptr;
                    if (sample && sample->length > 0) {
                        bool setsVolume = c.volume >= 0x10 && c.volume <= 0x50;   // the volume column overrides
                        // A new instrument number brings in the sample's own volume, so a sample
                        // volume of 1 is reported unless the volume column sets a volume in the
                        // same cell.
                        if (c.instrument != 0 && !setsVolume && sample->volume == 1) volumeOne = true;
                        if (sample->loopType == xm::kLoopNone && std::abs(sample->data[sample->length - 1]) > kOneShotClick)
                            Add(findings, Rule::OneShotEnd, at);
                    }
                }
                // Reported once per cell, even when several volume-one causes coincide.
                if (volumeOne) Add(findings, Rule::LowVolume, at);
            }
        }
    }
}

}  // namespace

const char* RuleName(Rule rule) { return Info(rule).name; }
const char* RuleText(Rule rule) { return Info(rule).text; }

bool CheckMusic(const uint8_t* data, size_t size, std::vector<Finding>* findings) {
    // Cleared first, so a false return leaves no findings.
    findings->clear();
    std::vector<Finding> found;
    // Sizes beyond 32 bits are refused because StartRender takes a uint32_t size.
    if (size < kFileRulesBytes || size > 0xFFFFFFFFu) return false;
    std::vector<RawInstrument> raw;
    ReadRawInstruments(data, size, &raw);   // a file cut short: the instruments before the cut
    // The file-level rules only for a file that says it is an XM module.
    fmt::XmHeader header;
    fmt::ReadXmHeader(data, size, &header);
    if (fmt::HasXmIdText(header)) {
        // One place of -1s marks a finding about the whole file, which FindingLine prints without
        // places.
        if (header.version != kXmVersion) Add(found, Rule::FileVersion, {-1, -1, -1});
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i].samples > uint32_t(xm::kSamplesPerInstrument))
                Add(found, Rule::TooManySamples, {-1, -1, int(i + 1)});
    }
    // StopModule follows whether or not the load worked.
    bool loaded = xm::StartRender(data, uint32_t(size), xm::FLAG_FROM_MEMORY) != 0;
    if (loaded) CheckCells(raw, found);
    xm::StopModule();
    // A module the player refuses is still reported when the file-level rules found something,
    // such as an older XM version.
    if (!loaded && found.empty()) return false;
    // In Rule order.
    for (const RuleInfo& r : kRules)
        for (Finding& f : found)
            if (f.rule == r.rule) findings->push_back(std::move(f));
    return true;
}

std::string FindingLine(const Finding& finding, size_t maxPlaces) {
    std::string line = std::string(RuleName(finding.rule)) + ": " + RuleText(finding.rule);
    // File-level findings (order and channel both -1) have no place to list.
    if (finding.places.front().order < 0 && finding.places.front().channel < 0) return line;
    size_t n = finding.places.size();
    line += "; " + std::to_string(n) + (n == 1 ? " place: " : " places: ");
    // Example: 10 places with maxPlaces 8 give "10 places: ", eight places, then ", and 2 more".
    for (size_t i = 0; i < n && i < maxPlaces; ++i) {
        const Place& p = finding.places[i];
        char text[64];
        // A negative order with a channel marks an instrument, whose number already counts from 1;
        // a cell's channel is shifted to count from 1.
        if (p.order < 0) std::snprintf(text, sizeof text, "%sinstrument %d", i ? ", " : "", p.channel);
        else std::snprintf(text, sizeof text, "%sorder %d row %d channel %d", i ? ", " : "", p.order, p.row, p.channel + 1);
        line += text;
    }
    if (n > maxPlaces) line += ", and " + std::to_string(n - maxPlaces) + " more";
    return line;
}

std::string FindingJson(const Finding& finding) {
    // Each place becomes a JSON object in one of three shapes: an instrument, an empty object for
    // the whole file, or order, row and channel from 1.
    std::string json = std::string("{\"rule\": \"") + RuleName(finding.rule) + "\", \"text\": \"" +
                       RuleText(finding.rule) + "\", \"count\": " + std::to_string(finding.places.size()) +
                       ", \"places\": [";
    for (size_t i = 0; i < finding.places.size(); ++i) {
        const Place& p = finding.places[i];
        char text[64];
        if (p.order < 0 && p.channel >= 0) std::snprintf(text, sizeof text, "%s{\"instrument\": %d}", i ? ", " : "", p.channel);
        else if (p.order < 0) std::snprintf(text, sizeof text, "%s{}", i ? ", " : "");
        else std::snprintf(text, sizeof text, "%s{\"order\": %d, \"row\": %d, \"channel\": %d}", i ? ", " : "", p.order, p.row, p.channel + 1);
        json += text;
    }
    return json + "]}";
}

}  // namespace musiccheck
