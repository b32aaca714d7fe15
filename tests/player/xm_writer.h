// Test-side XM writer: builds module bytes from a small description, so the
// player's tests and the fuzz seed generator make their modules in code.
// Every header field that a test may want to falsify has an override; left
// at -1 it is computed from the description as a tracker would write it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xmw {

struct Cell {
    uint8_t note = 0, instrument = 0, volume = 0, effect = 0, parameter = 0;
};

// Write picks a pattern's bytes in this order: noData first, then raw, then the cells packed by
// PackCells; packedSizeField changes only the size field written, never the bytes that follow it.
struct Pattern {
    uint16_t rows = 64;
    std::vector<Cell> cells;      // rows x channels, row by row; missing cells are empty
    bool noData = false;          // packed size 0, no cell bytes
    bool plainCells = false;      // every cell as 5 bytes, first byte the note (bit 7 clear)
    std::vector<uint8_t> raw;     // when set: written as the packed data as it is
    int packedSizeField = -1;     // -1: the real byte count
};

// Header lengths and loop points are written in bytes, so for a 16-bit sample each count of values
// doubles; the flags byte is loopType plus 16 for a 16-bit sample.
struct Sample {
    std::vector<int16_t> data;    // values; 8-bit samples hold -128 ... 127
    bool sixteenBit = false;
    uint8_t loopType = 0;         // 0 none, 1 forward, 2 ping-pong, 3
    uint32_t loopStart = 0;       // samples (written in bytes)
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    uint8_t packing = 0;          // 0xAD: raw holds the 16-byte table and the nibbles
    std::vector<uint8_t> raw;     // when set: written as the data as it is
    int64_t lengthField = -1;     // bytes; -1: from data
    int64_t loopStartField = -1;  // bytes; -1: from loopStart
    int64_t loopLengthField = -1;
};

// Without samples, only the 29-byte short header is written and headerSizeField adds no padding;
// with samples, sampleHeaderSize is both the field written and the cut applied to each 40-byte
// sample header.
struct Instrument {
    std::vector<Sample> samples;
    std::array<uint8_t, 96> sampleMap{};
    std::vector<std::pair<uint16_t, uint16_t>> volumeEnvelope, panningEnvelope;
    int volumePointsField = -1, panningPointsField = -1;
    uint8_t volumeSustain = 0, volumeLoopStart = 0, volumeLoopEnd = 0;
    uint8_t panningSustain = 0, panningLoopStart = 0, panningLoopEnd = 0;
    uint8_t volumeType = 0, panningType = 0;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;
    uint32_t sampleHeaderSize = 40;
    int64_t headerSizeField = -1;  // -1: 263 with samples, 29 without
    int sampleCountField = -1;     // -1: samples.size()
};

struct Module {
    std::string name = "tiny";
    std::string tracker = "xm_writer";
    // Write emits at most 256 orders and zero-fills the rest, while the song length field stays
    // orders.size() unless overridden.
    std::vector<uint8_t> orders{0};
    uint16_t restart = 0;
    uint16_t channels = 4;
    uint16_t flags = 1;            // linear frequency table
    uint16_t tempo = 6;
    uint16_t bpm = 125;
    std::vector<Pattern> patterns{Pattern{}};
    std::vector<Instrument> instruments;
    // 276 equals the bytes Write puts from offset 60 to the end of the order table (4 + eight
    // 2-byte fields + 256), so the default needs no padding; smaller values are written as they
    // are and cut nothing.
    int64_t headerSizeField = 276;
    int songLengthField = -1;      // -1: orders.size()
    int patternCountField = -1;    // -1: patterns.size()
    int instrumentCountField = -1; // -1: instruments.size()
};

namespace detail {
// Little-endian writers: each keeps the low bits of v and drops the rest, so Put8(out, 0x1234)
// writes 0x34.
inline void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)); }
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}
// Copies at most size bytes and zero-fills the remainder; a text of size bytes or more gets no
// terminating zero.
inline void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Emits rows x channels cells in row order, using an empty Cell past the end of p.cells and
// ignoring cells beyond the count. In packed form, bit 7 marks the mask byte and bits 0 to 4 say
// which nonzero fields follow. For example, note 49 with effect 15 and parameter 3 becomes 0x99,
// 49, 15, 3. An empty cell is the single byte 0x80, and a field of value 0 is never stored.
inline std::vector<uint8_t> PackCells(const Pattern& p, int channels) {
    std::vector<uint8_t> out;
    size_t count = size_t(p.rows) * size_t(channels);
    for (size_t i = 0; i < count; ++i) {
        Cell c = i < p.cells.size() ? p.cells[i] : Cell{};
        if (p.plainCells) {
            out.insert(out.end(), {c.note, c.instrument, c.volume, c.effect, c.parameter});
            continue;
        }
        uint8_t mask = 0x80 | (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                       (c.effect ? 8 : 0) | (c.parameter ? 16 : 0);
        out.push_back(mask);
        if (c.note) out.push_back(c.note);
        if (c.instrument) out.push_back(c.instrument);
        if (c.volume) out.push_back(c.volume);
        if (c.effect) out.push_back(c.effect);
        if (c.parameter) out.push_back(c.parameter);
    }
    return out;
}

// Delta-encodes the values: each byte or 16-bit word is the difference from the previous value,
// starting from 0, truncated to the sample's width. So 8-bit data {50, 50, 60} becomes 50, 0, 10.
// Raw bytes bypass the encoding.
inline std::vector<uint8_t> SampleData(const Sample& s) {
    if (!s.raw.empty()) return s.raw;
    std::vector<uint8_t> out;
    int32_t previous = 0;
    for (int16_t v : s.data) {
        int32_t delta = v - previous;
        previous = v;
        if (s.sixteenBit) Put16(out, uint32_t(delta));
        else Put8(out, uint32_t(delta));
    }
    return out;
}
}  // namespace detail

inline std::vector<uint8_t> Write(const Module& m) {
    using namespace detail;
    std::vector<uint8_t> out;
    // The fixed text before the header size field is 17 + 20 + 1 + 20 + 2 = 60 bytes, which is the
    // 60 in the padding loop below.
    PutText(out, "Extended Module: ", 17);
    PutText(out, m.name, 20);
    Put8(out, 0x1A);
    PutText(out, m.tracker, 20);
    Put16(out, 0x0104);
    Put32(out, uint32_t(m.headerSizeField));
    Put16(out, m.songLengthField >= 0 ? uint32_t(m.songLengthField) : uint32_t(m.orders.size()));
    Put16(out, m.restart);
    Put16(out, m.channels);
    Put16(out, m.patternCountField >= 0 ? uint32_t(m.patternCountField) : uint32_t(m.patterns.size()));
    Put16(out, m.instrumentCountField >= 0 ? uint32_t(m.instrumentCountField) : uint32_t(m.instruments.size()));
    Put16(out, m.flags);
    Put16(out, m.tempo);
    Put16(out, m.bpm);
    // Exactly 256 order bytes; after them out holds 336 bytes, that is 60 + 276.
    for (size_t i = 0; i < 256; ++i) Put8(out, i < m.orders.size() ? m.orders[i] : 0);
    // A header size above 276 leaves padding before the first pattern.
    while (out.size() < 60 + size_t(m.headerSizeField) && m.headerSizeField <= 4096) Put8(out, 0);

    // Cells are packed for the low 8 bits of the channel count only, although the header holds all
    // 16: 260 channels packs 4 cells per row.
    int channels = m.channels & 0xFF;
    for (const Pattern& p : m.patterns) {
        std::vector<uint8_t> data = p.noData ? std::vector<uint8_t>{} : !p.raw.empty() ? p.raw : PackCells(p, channels);
        // Each pattern header is 9 bytes (4 + 1 + 2 + 2), and that length is the first thing
        // written.
        Put32(out, 9);
        Put8(out, 0);
        Put16(out, p.rows);
        Put16(out, p.packedSizeField >= 0 ? uint32_t(p.packedSizeField) : uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }

    for (const Instrument& ins : m.instruments) {
        size_t start = out.size();
        bool hasSamples = !ins.samples.empty();
        // 29 is the short header just below (4 + 22 + 1 + 2); 263 leaves 22 zero bytes after the
        // 241 bytes the full header writes up to fadeout.
        uint32_t size = ins.headerSizeField >= 0 ? uint32_t(ins.headerSizeField) : hasSamples ? 263 : 29;
        Put32(out, size);
        PutText(out, "instrument", 22);
        Put8(out, 0);
        Put16(out, ins.sampleCountField >= 0 ? uint32_t(ins.sampleCountField) : uint32_t(ins.samples.size()));
        if (!hasSamples) continue;   // 29 bytes
        Put32(out, ins.sampleHeaderSize);
        for (uint8_t n : ins.sampleMap) Put8(out, n);
        // Both envelopes always take 12 points of two 16-bit values; points beyond 12 are dropped
        // while the count byte still reports the vector's size.
        for (const auto* env : {&ins.volumeEnvelope, &ins.panningEnvelope})
            for (size_t i = 0; i < 12; ++i) {
                Put16(out, i < env->size() ? (*env)[i].first : 0);
                Put16(out, i < env->size() ? (*env)[i].second : 0);
            }
        Put8(out, ins.volumePointsField >= 0 ? uint32_t(ins.volumePointsField) : uint32_t(ins.volumeEnvelope.size()));
        Put8(out, ins.panningPointsField >= 0 ? uint32_t(ins.panningPointsField) : uint32_t(ins.panningEnvelope.size()));
        out.insert(out.end(), {ins.volumeSustain, ins.volumeLoopStart, ins.volumeLoopEnd, ins.panningSustain,
                               ins.panningLoopStart, ins.panningLoopEnd, ins.volumeType, ins.panningType,
                               ins.vibratoType, ins.vibratoSweep, ins.vibratoDepth, ins.vibratoRate});
        // Padding to start + size follows, and only for a size up to 4096; a size below the bytes
        // already written cuts nothing.
        Put16(out, ins.fadeout);
        while (out.size() < start + size && size <= 4096) Put8(out, 0);

        // All sample headers of an instrument come first, then all their data in the same order.
        for (const Sample& s : ins.samples) {
            std::vector<uint8_t> header;
            uint32_t unit = s.sixteenBit ? 2 : 1;
            // Length in bytes: the raw size when raw is set, otherwise the value count times 1 or
            // 2; the loop fields scale the same way but never look at raw.
            uint32_t bytes = uint32_t(s.raw.empty() ? s.data.size() * unit : s.raw.size());
            Put32(header, s.lengthField >= 0 ? uint32_t(s.lengthField) : bytes);
            Put32(header, s.loopStartField >= 0 ? uint32_t(s.loopStartField) : s.loopStart * unit);
            Put32(header, s.loopLengthField >= 0 ? uint32_t(s.loopLengthField) : s.loopLength * unit);
            Put8(header, s.volume);
            Put8(header, uint8_t(s.finetune));
            Put8(header, uint32_t(s.loopType) | (s.sixteenBit ? 16 : 0));
            Put8(header, s.panning);
            Put8(header, uint8_t(s.relativeNote));
            Put8(header, s.packing);
            PutText(header, "sample", 22);
            // The full sample header is 40 bytes; a smaller sampleHeaderSize cuts it, and a larger
            // one adds no padding.
            header.resize(std::min<size_t>(ins.sampleHeaderSize, header.size()));
            out.insert(out.end(), header.begin(), header.end());
        }
        for (const Sample& s : ins.samples) {
            std::vector<uint8_t> data = SampleData(s);
            out.insert(out.end(), data.begin(), data.end());
        }
    }
    return out;
}

// An instrument with one 8-bit sample mapped to every note.
inline Instrument OneSampleInstrument(std::vector<int16_t> data) {
    Instrument ins;
    // A default Sample is 8-bit and unlooped, at volume 64 and panning 128; the zero-filled
    // sampleMap sends every note to it.
    ins.samples.push_back(Sample{});
    ins.samples[0].data = std::move(data);
    return ins;
}

}  // namespace xmw
