// XM loading: turns the module bytes into the song record, the pattern table
// with unpacked cells, the instrument records and the decoded samples, all in
// the module heap. The replay engine and the mixer never parse bytes.
//
// Every read goes through the source reader, which never delivers bytes
// beyond the source's end (the destination keeps what it held: zero in fresh
// allocations and in the zeroed buffers below), so no header value can make
// the loader read outside the source. Values from the file only size
// allocations after the bounds below, and every index into an allocation is
// bounded by the size it was allocated with.
//
// Three bounds keep a hostile header from allocating far more than the source
// could ever fill:
//   - a sample is no longer than the data the source still holds for it
//     (a sample cut short by the end of the file ends there, rather than
//     running on as a flat line of undelivered zero deltas);
//   - all samples together hold at most two samples per source byte (the
//     densest encoding, 4-bit packed), which instruments whose header sizes
//     step back over the same bytes would otherwise multiply;
//   - a pattern that starts where the source has nothing left gets no cells
//     (it plays as empty rows, as its cells would have been).
// None changes what a well-formed module loads.
#include <algorithm>
#include <cstring>

#include "formats/little_endian.h"
#include "formats/xm_header.h"
#include "player/records.h"

namespace xm {

namespace {

constexpr uint32_t kInstrumentHeadBytes = 33;   // size ... sample header size
constexpr uint32_t kInstrumentBodyBytes = 208;  // sample map ... fadeout
constexpr uint8_t kPackedMark = 0xAD;
constexpr uint32_t kChunkBytes = 4096;          // sample data is decoded through a buffer this big

uint8_t ReadByte() {
    uint8_t value = 0;
    ReadSource(&value, 1);
    return value;
}

// Unpacks rows x channels cells. A first byte with bit 7 set says which of
// note, instrument, volume, effect, parameter follow; otherwise it is the
// note and all four others follow. Instruments above the count become 0.
void UnpackCells(Cell* cells, uint32_t count, uint32_t instrumentCount) {
    for (uint32_t i = 0; i < count; ++i) {
        Cell& cell = cells[i];
        uint8_t first = ReadByte();
        if (first & 0x80) {
            if (first & 1) cell.note = ReadByte();
            if (first & 2) cell.instrument = ReadByte();
            if (first & 4) cell.volume = ReadByte();
            if (first & 8) cell.effect = ReadByte();
            if (first & 16) cell.parameter = ReadByte();
        } else {
            cell.note = first;
            cell.instrument = ReadByte();
            cell.volume = ReadByte();
            cell.effect = ReadByte();
            cell.parameter = ReadByte();
        }
        if (cell.instrument > instrumentCount) cell.instrument = 0;
    }
}

void ReadEnvelope(const uint8_t* p, EnvelopePoint* points) {
    for (int i = 0; i < kEnvelopePoints; ++i) {
        points[i].x = fmt::LoadU16(p + 4 * i);
        points[i].y = fmt::LoadU16(p + 4 * i + 2);
    }
}

// Fields from the sample map through the fadeout (instrument offsets 33 ... 240).
void ReadInstrumentBody(const uint8_t* b, InstrumentRecord* ins) {
    std::memcpy(ins->sampleMap, b, 96);
    ReadEnvelope(b + 96, ins->volumeEnvelope);
    ReadEnvelope(b + 144, ins->panningEnvelope);
    ins->volumePoints = b[192];
    ins->panningPoints = b[193];
    ins->volumeSustain = b[194];
    ins->volumeLoopStart = b[195];
    ins->volumeLoopEnd = b[196];
    ins->panningSustain = b[197];
    ins->panningLoopStart = b[198];
    ins->panningLoopEnd = b[199];
    ins->volumeType = b[200];
    ins->panningType = b[201];
    ins->vibratoType = b[202];
    ins->vibratoSweep = b[203];
    ins->vibratoDepth = b[204];
    ins->vibratoRate = b[205];
    ins->fadeout = uint16_t(fmt::LoadU16(b + 206) * 2);   // doubled, kept in 16 bits
    if (ins->volumePoints < 2) ins->volumeType = 0;
    if (ins->panningPoints < 2) ins->panningType = 0;
}

// Source bytes the data of a sample of `length` samples occupies.
uint64_t DataBytes(const SampleRecord& s, uint64_t length) {
    if (s.packing == kPackedMark) return 16 + (length + 1) / 2;
    return s.sixteenBit ? 2 * length : length;
}

// The longest length whose data fits in `available` bytes.
uint32_t LengthThatFits(const SampleRecord& s, uint64_t available) {
    uint64_t fits;
    if (s.packing == kPackedMark) fits = available <= 16 ? 0 : 2 * (available - 16);
    else fits = s.sixteenBit ? available / 2 : available;
    return uint32_t(std::min<uint64_t>(fits, s.length));
}

// Decodes a sample's data into s.data[0 ... length - 1]: 8-bit and packed
// data as 8-bit values times 256, 16-bit data as is; deltas sum with wrap.
void DecodeSample(SampleRecord& s) {
    uint8_t chunk[kChunkBytes];
    int16_t* out = s.data;
    uint32_t left = s.length;
    if (s.packing == kPackedMark) {
        int8_t table[16] = {};
        ReadSource(table, sizeof table);
        uint8_t v = 0;
        while (left > 0) {
            uint32_t bytes = std::min<uint32_t>((left + 1) / 2, kChunkBytes);
            std::memset(chunk, 0, bytes);
            ReadSource(chunk, bytes);
            for (uint32_t i = 0; i < bytes && left > 0; ++i) {
                v = uint8_t(v + table[chunk[i] & 15]);
                *out++ = int16_t(int8_t(v) * 256);
                if (--left == 0) break;   // an odd length drops the last byte's high nibble
                v = uint8_t(v + table[chunk[i] >> 4]);
                *out++ = int16_t(int8_t(v) * 256);
                --left;
            }
        }
    } else if (s.sixteenBit) {
        uint16_t v = 0;
        while (left > 0) {
            uint32_t count = std::min<uint32_t>(left, kChunkBytes / 2);
            std::memset(chunk, 0, 2 * count);
            ReadSource(chunk, 2 * count);
            for (uint32_t i = 0; i < count; ++i) {
                v = uint16_t(v + fmt::LoadU16(chunk + 2 * i));
                *out++ = int16_t(v);
            }
            left -= count;
        }
    } else {
        uint8_t v = 0;
        while (left > 0) {
            uint32_t count = std::min<uint32_t>(left, kChunkBytes);
            std::memset(chunk, 0, count);
            ReadSource(chunk, count);
            for (uint32_t i = 0; i < count; ++i) {
                v = uint8_t(v + chunk[i]);
                *out++ = int16_t(int8_t(v) * 256);
            }
            left -= count;
        }
    }
    // Loop guard: the sample after the loop end repeats the loop start
    // (forward) or the last loop sample (ping-pong), so the mixer's
    // interpolation across the loop end reads the right neighbour.
    uint32_t end = s.loopStart + s.loopLength;   // <= length, and loopLength > 0 when looping
    if (s.loopType == kLoopForward) s.data[end] = s.data[s.loopStart];
    else if (s.loopType == kLoopPingPong) s.data[end] = s.data[end - 1];
}

// Reads an instrument's samples: headers, then data. False to reject.
// `header` persists over the whole load: a sample header shorter than 40
// bytes leaves the later fields as the previous header had them.
bool ReadSamples(InstrumentRecord* ins, uint32_t count, uint32_t headerSize,
                 uint8_t header[kSampleHeaderBytes], uint64_t* budget) {
    SampleRecord fields[kSamplesPerInstrument] = {};
    for (uint32_t i = 0; i < count; ++i) {
        ReadSource(header, headerSize);
        SampleRecord& s = fields[i];
        s.length = fmt::LoadU32(header);
        s.loopStart = fmt::LoadU32(header + 4);
        s.loopLength = fmt::LoadU32(header + 8);
        s.volume = header[12];
        s.finetune = int8_t(header[13]);
        s.sixteenBit = (header[14] >> 4) & 1;
        s.panning = header[15];
        s.relativeNote = int8_t(header[16]);
        s.packing = header[17];
        s.loopType = header[14] & 3;
        if (s.sixteenBit) {
            s.length >>= 1;
            s.loopStart >>= 1;
            s.loopLength >>= 1;
        }
        if (s.length >= kMaxSampleLength) return false;
    }

    // Bound the lengths by the data that is there (see the top of the file),
    // then normalise the loops and allocate.
    uint64_t available = SourceBytesLeft();
    for (uint32_t i = 0; i < count; ++i) {
        SampleRecord& s = fields[i];
        s.length = std::min<uint32_t>(LengthThatFits(s, available), uint32_t(std::min<uint64_t>(*budget, s.length)));
        *budget -= s.length;
        uint64_t used = DataBytes(s, s.length);
        available = available > used ? available - used : 0;

        if (s.length <= s.loopStart) s.loopStart = s.length;
        if (uint64_t(s.loopStart) + s.loopLength > s.length) s.loopLength = s.length - s.loopStart;
        if (s.loopType == kLoopNone || s.loopLength == 0) {
            s.loopStart = 0;
            s.loopLength = s.length;
            s.loopType = kLoopNone;
        }
        auto* record = static_cast<SampleRecord*>(
            ModuleAlloc(sizeof(SampleRecord) + (size_t(s.length) + kGuardSamples + kSlackSamples) * sizeof(int16_t)));
        if (!record) return false;
        *record = s;
        record->data = reinterpret_cast<int16_t*>(record + 1);
        ins->samples[i] = record;
    }
    for (uint32_t i = 0; i < count; ++i) DecodeSample(*ins->samples[i]);
    return true;
}

}  // namespace

namespace {

// Title: the module name's printable bytes, the rest dropped; NUL-padded.
void KeepTitle(const fmt::XmHeader& header, uint8_t title[24]) {
    int kept = 0;
    std::memset(title, 0, 24);
    for (uint8_t c : header.name)
        if (c >= 0x20 && c <= 0x7F) title[kept++] = c;
}

// The song record from the header, with the fixed tables in one block:
// voices, channel records, pattern table, instrument records (all 8-byte
// multiples, so each stays aligned). Only the low bytes of the channel and
// instrument counts are used; the channel count's high byte becomes the
// global volume slide's memory. False to reject.
bool StartSong(const fmt::XmHeader& header) {
    uint32_t songLength = header.songLength;
    uint32_t filePatterns = header.patterns;
    if (filePatterns < 1 || songLength < 1 || songLength > kMaxOrders) return false;
    uint32_t highestOrder = 0;
    for (uint32_t i = 0; i < songLength; ++i) highestOrder = std::max<uint32_t>(highestOrder, header.orders[i]);
    uint32_t slots = std::max(filePatterns, highestOrder + 1);
    uint32_t channels = header.channels & 0xFF;
    if (channels == 0 || channels > kMaxChannels) return false;
    uint32_t instruments = header.instruments & 0xFF;

    size_t voiceBytes = 2 * channels * sizeof(Voice);
    size_t channelBytes = channels * sizeof(ChannelState);
    size_t patternBytes = slots * sizeof(PatternEntry);
    auto* block = static_cast<uint8_t*>(
        ModuleAlloc(voiceBytes + channelBytes + patternBytes + instruments * sizeof(InstrumentRecord)));
    if (!block) return false;

    gSong = SongState{};
    gSong.voices = reinterpret_cast<Voice*>(block);
    gSong.channelStates = reinterpret_cast<ChannelState*>(block + voiceBytes);
    gSong.patterns = reinterpret_cast<PatternEntry*>(block + voiceBytes + channelBytes);
    gSong.instruments = reinterpret_cast<InstrumentRecord*>(block + voiceBytes + channelBytes + patternBytes);
    gSong.channels = int32_t(channels);
    for (uint32_t c = 0; c < channels; ++c) {
        gSong.channelStates[c].currentVoice = &gSong.voices[2 * c];
        gSong.voices[2 * c].stepInteger = 1;   // step 1.0
    }
    gSong.songLength = int32_t(songLength);
    gSong.restartPosition = header.restartPosition;
    gSong.patternSlots = int32_t(slots);
    gSong.instrumentCount = int32_t(instruments);
    gSong.flags = header.flags;
    std::memcpy(gSong.orderTable, header.orders, kMaxOrders);
    gSong.globalVolumeSlideMemory = uint8_t(header.channels >> 8);
    uint32_t bpm = header.bpm;
    gSong.samplesPerTick = int32_t(bpm ? kTickFramesTimesBpm / bpm : kTickFramesTimesBpm);
    gSong.globalVolume = 64;
    gSong.speed = header.tempo;
    return true;
}

// The patterns the file holds, then 64 empty rows for each slot the order
// table names but the file lacks. False to reject.
bool ReadPatterns(uint32_t filePatterns) {
    const uint32_t channels = uint32_t(gSong.channels);
    for (uint32_t p = 0; p < filePatterns; ++p) {
        uint8_t patternHeader[9] = {};
        ReadSource(patternHeader, sizeof patternHeader);
        PatternEntry& entry = gSong.patterns[p];
        entry.rows = fmt::LoadU16(patternHeader + 5);
        entry.packedSize = fmt::LoadU16(patternHeader + 7);
        if (entry.packedSize == 0) continue;
        if (entry.rows == 0 || entry.rows > kMaxRows) return false;
        if (SourceBytesLeft() == 0) continue;
        uint32_t count = entry.rows * channels;
        entry.cells = static_cast<Cell*>(ModuleAlloc(count * sizeof(Cell)));
        if (!entry.cells) return false;
        UnpackCells(entry.cells, count, uint32_t(gSong.instrumentCount));
    }
    for (uint32_t p = filePatterns; p < uint32_t(gSong.patternSlots); ++p) gSong.patterns[p].rows = 64;
    return true;
}

// Every instrument with its samples. False to reject.
bool ReadInstruments(uint64_t* budget) {
    uint8_t sampleHeader[kSampleHeaderBytes] = {};
    for (int32_t i = 0; i < gSong.instrumentCount; ++i) {
        InstrumentRecord* ins = &gSong.instruments[i];
        uint8_t head[kInstrumentHeadBytes] = {};
        ReadSource(head, sizeof head);
        uint32_t size = fmt::LoadU32(head);
        uint32_t samples = head[27];
        uint32_t sampleHeaderSize = fmt::LoadU32(head + 29);
        if (samples == 0) {
            // Usually a step back: a header without samples is 29 bytes long.
            SeekSource(int32_t(size - kInstrumentHeadBytes), true);
            continue;
        }
        if (samples > kSamplesPerInstrument || sampleHeaderSize > kSampleHeaderBytes) return false;
        uint8_t body[kInstrumentBodyBytes] = {};
        ReadSource(body, sizeof body);
        ReadInstrumentBody(body, ins);
        SeekSource(int32_t(size - kInstrumentHeadBytes - kInstrumentBodyBytes), true);
        if (!ReadSamples(ins, samples, sampleHeaderSize, sampleHeader, budget)) return false;
    }
    return true;
}

}  // namespace

// The fixed part is read in one read of 336 bytes whatever its header size
// says (a source that ends sooner leaves the rest zero), then the patterns
// are sought at 60 + header size.
int32_t LoadModule(uint8_t title[24]) {
    uint8_t bytes[fmt::kXmHeaderBytes] = {};
    ReadSource(bytes, sizeof bytes);
    fmt::XmHeader header;
    fmt::ReadXmHeader(bytes, sizeof bytes, &header);
    uint64_t budget = 2 * SourceBytesLeft() + 2 * fmt::kXmHeaderBytes;   // samples, over the whole load
    SeekSource(int32_t(fmt::XmFirstPatternOffset(header)), false);
    KeepTitle(header, title);

    if (!StartSong(header)) return 0;
    if (!ReadPatterns(header.patterns)) return 0;
    gSong.tick = 0;
    gSong.samplesLeftInTick = 0;
    gSong.patternDelayTicks = 0;
    gSong.next = {0, 0};
    return ReadInstruments(&budget) ? 1 : 0;
}

}  // namespace xm
