// Replay engine: advances the song one tick at a time and turns the pattern
// cells into each channel's pitch, volume and panning, which UpdateVoice
// hands to the channel's voices for the mixer. The effect commands live in
// effects.cpp; this file calls them through its dispatch.
//
// Thread rule: audio thread only (or the host during the pre-fill and
// offline rendering). gSong.next (order and row in one word) is also stored
// by the host's JumpToOrder, so it is accessed through std::atomic_ref: the
// row start takes both halves with one exchange, and the row end offers its
// next position only where a half is still -1, so a jump stored in between
// is never overwritten.
//
// Fixed point here: envelope value and step are 16.16 (kEnvelopeFracBits);
// the fade volume is 0 ... 65,536 (1.0 = 1 << 16); the voice step is 32.32
// (kStepFracBits). The only floating point is the linear table's exponential
// and the building of the Amiga period table.
//
// Bounds that the file cannot break (all reads stay inside their records):
//   - a row at or beyond its pattern's row count (Dxx, E6x from another
//     pattern) reads as empty cells, and the row end then moves on to the
//     next order;
//   - envelope point counts above 12 count as 12; a loop start at or beyond
//     the point count but within the record's 12 points is taken (it reads
//     the record's remaining points), one beyond the record is not;
//   - a channel whose instrument does not exist reads kEmptyInstrument;
//   - slides toward lower pitches stop at a period of 2^24 (effects.cpp),
//     far below any audible pitch, rather than overflow.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "player/engine.h"
#include "player/player.h"

namespace xm {

const InstrumentRecord kEmptyInstrument = {};

namespace {

constexpr int32_t kFadeUnity = 1 << 16;        // fade volume 1.0
constexpr int32_t kLinearBase = 7680;           // linear period of real note 0, finetune 0
constexpr uint32_t kAmigaClock = 14317456;      // Amiga frequency = clock / period
constexpr int32_t kMinFrequency = 40;           // Hz for a period that is 0 or less
const Cell kEmptyCell = {};

// Auto-vibrato quarter sine: round(64 sin(pi k / 128)), k = 0 ... 64.
constexpr int8_t kAutoVibratoQuarter[65] = {
    0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 32,
    33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    56, 57, 58, 59, 59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64, 64};

// Amiga periods P(n) = round(13.375 x 2^((132 - n) / 12)) for every note the
// commands can name: signed real notes (-128 ...), unsigned ones plus an
// arpeggio of up to 15 semitones (... 270), and one neighbour either side
// for the finetune. Built once, before main.
constexpr int32_t kAmigaLowestNote = -129;
constexpr int32_t kAmigaHighestNote = 271;
struct AmigaTable {
    int32_t period[kAmigaHighestNote - kAmigaLowestNote + 1];
    AmigaTable() {
        for (int32_t n = kAmigaLowestNote; n <= kAmigaHighestNote; ++n)
            period[n - kAmigaLowestNote] = int32_t(std::nearbyint(13.375 * std::exp2((132 - n) / 12.0)));
    }
};
const AmigaTable kAmiga;

int32_t AmigaPeriod(int32_t note) {
    note = std::clamp(note, kAmigaLowestNote, kAmigaHighestNote);
    return kAmiga.period[note - kAmigaLowestNote];
}

const PatternEntry* PatternOfOrder(int32_t order) {
    if (order < 0 || order >= gSong.songLength) return nullptr;
    int32_t pattern = gSong.orderTable[order];
    return pattern < gSong.patternSlots ? &gSong.patterns[pattern] : nullptr;
}

// The cells of the current row, or null when the row has none (a pattern
// without data, or a row beyond the pattern).
const Cell* CurrentRowCells() {
    const PatternEntry* pattern = PatternOfOrder(gSong.order);
    if (!pattern || !pattern->cells || gSong.row < 0 || gSong.row >= pattern->rows) return nullptr;
    return pattern->cells + size_t(gSong.row) * size_t(gSong.channels);
}

// Row end: the next row of the pattern, else the next order, else the end
// of the order list (song end without looping; the restart position, or
// order 0 when that lies beyond the song, with looping).
bool AdvancePosition(bool noLoop) {
    if (NextPositionWord().load(std::memory_order_relaxed).row != -1) return true;   // set during the row
    const PatternEntry* pattern = PatternOfOrder(gSong.order);
    if (pattern && gSong.row + 1 < pattern->rows) {
        SetNextPosition(kKeepNext, gSong.row + 1, true);
    } else if (gSong.order + 1 < gSong.songLength) {
        SetNextPosition(gSong.order + 1, 0, true);
    } else if (noLoop) {
        return false;
    } else {
        SetNextPosition(gSong.restartPosition < gSong.songLength ? gSong.restartPosition : 0, 0, true);
    }
    return true;
}

const InstrumentRecord& InstrumentOf(const ChannelState& c) {
    return c.instrumentIndex < gSong.instrumentCount ? gSong.instruments[c.instrumentIndex] : kEmptyInstrument;
}

// The instrument's sample for the channel's note; null when there is none.
SampleRecord* SampleOf(const ChannelState& c, const InstrumentRecord& ins) {
    uint8_t s = ins.sampleMap[c.noteIndex < 96 ? c.noteIndex : 0];
    return s < kSamplesPerInstrument ? ins.samples[s] : nullptr;
}

// --- Envelopes ------------------------------------------------------------------
// One envelope of an instrument with the channel's state for it.
struct Envelope {
    const EnvelopePoint* points;
    int32_t count;                    // at most kEnvelopePoints
    uint8_t sustain, loopStart, loopEnd, type;
    int32_t& tick;
    int32_t& point;
    int32_t& step;                    // 16.16 per tick
    int32_t& value;                   // 16.16
    int32_t& output;                  // value >> 16 at the points' scale
    uint8_t& ended;
};

constexpr uint8_t kEnvelopeOn = 1, kEnvelopeSustain = 2, kEnvelopeLoop = 4;

Envelope VolumeEnvelope(ChannelState& c, const InstrumentRecord& ins) {
    return {ins.volumeEnvelope, std::min<int32_t>(ins.volumePoints, kEnvelopePoints), ins.volumeSustain,
            ins.volumeLoopStart, ins.volumeLoopEnd, ins.volumeType, c.volumeEnvelopeTick,
            c.volumeEnvelopePoint, c.volumeEnvelopeStep, c.volumeEnvelopeValue, c.envelopeVolume,
            c.volumeEnvelopeEnded};
}

Envelope PanningEnvelope(ChannelState& c, const InstrumentRecord& ins) {
    return {ins.panningEnvelope, std::min<int32_t>(ins.panningPoints, kEnvelopePoints), ins.panningSustain,
            ins.panningLoopStart, ins.panningLoopEnd, ins.panningType, c.panningEnvelopeTick,
            c.panningEnvelopePoint, c.panningEnvelopeStep, c.panningEnvelopeValue, c.envelopePanning,
            c.panningEnvelopeEnded};
}

// 16.16 arithmetic wraps rather than overflows: a file's y values are not
// limited to 0 ... 64, so the value may leave the 16-bit integer range.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t ToFixed(int32_t y) { return int32_t(uint32_t(y) << kEnvelopeFracBits); }
int32_t Slope(int32_t y0, int32_t y1, int32_t x0, int32_t x1) {
    if (x1 == x0) return 0;
    return int32_t((int64_t(y1 - y0) << kEnvelopeFracBits) / (x1 - x0));   // toward zero
}

// One tick of an envelope. The caller has checked that it is on.
void EnvelopeStep(Envelope e, uint8_t keyOffCount) {
    if (e.ended) return;
    if (e.point >= e.count) {
        e.output = e.value >> kEnvelopeFracBits;
        ++e.tick;
        return;
    }
    if (e.tick != e.points[e.point].x) {
        e.value = WrapAdd(e.value, e.step);
        e.output = e.value >> kEnvelopeFracBits;
        ++e.tick;
        return;
    }
    // The tick has reached point [point].
    if ((e.type & kEnvelopeLoop) && e.point == e.loopEnd && e.loopStart < kEnvelopePoints) {
        e.point = e.loopStart;
        e.tick = e.points[e.point].x;
    }
    const EnvelopePoint& reached = e.points[e.point];
    e.output = reached.y;
    if (e.point == e.count - 1) {
        e.ended = 1;   // the tick is not advanced
        return;
    }
    if ((e.type & kEnvelopeSustain) && e.point == e.sustain && keyOffCount == 0) return;   // held
    ++e.point;   // at most 12: only a loop start beyond the count passes count - 1
    e.value = ToFixed(reached.y);
    e.step = 0;   // past the record's last point the value holds
    if (e.point < kEnvelopePoints) {
        const EnvelopePoint& next = e.points[e.point];
        e.step = Slope(reached.y, next.y, reached.x, next.x);
    }
    ++e.tick;
}

void RunEnvelopes(ChannelState& c, const InstrumentRecord& ins, bool rowStart) {
    if (ins.volumeType & kEnvelopeOn) {
        c.updateFlags |= kUpdateVolume;
        EnvelopeStep(VolumeEnvelope(c, ins), c.keyOffCount);
    } else if (rowStart && c.keyOffCount != 0) {
        c.envelopeVolume = 0;   // released without an envelope: silent at once
    }
    if (ins.panningType & kEnvelopeOn) {
        c.updateFlags |= kUpdatePanning;
        EnvelopeStep(PanningEnvelope(c, ins), c.keyOffCount);
    }
}

// --- Voices ---------------------------------------------------------------------
// Auto-vibrato wave value at position p (0 ... 255) for type 0 (sine),
// 1 (square), 2 (ramp down) and 3 and above (ramp up).
int32_t AutoVibratoWave(uint8_t type, int32_t p) {
    switch (type) {
        case 0: {
            int32_t k = p & 127;
            if (k > 64) k = 128 - k;
            return p < 128 ? kAutoVibratoQuarter[k] : -kAutoVibratoQuarter[k];
        }
        case 1: return p < 128 ? 64 : -64;
        case 2: return (128 - ((p - 128) & 255)) >> 1;
        default: return (128 - ((128 - p) & 255)) >> 1;
    }
}

void SetTargets(Voice& v) {
    v.rightTarget = v.finalVolume * v.finalPanning / 255;
    v.leftTarget = v.finalVolume * (255 - v.finalPanning) / 255;
}

uint32_t Frequency(const ChannelState& c) {
    int64_t total = int64_t(c.period) + c.periodOffset;
    if (total <= 0) return kMinFrequency;
    if (gSong.flags & kSongLinearFrequencies) {
        // The offset raises the pitch here (and lowers it in the Amiga table).
        int64_t exponent = std::clamp<int64_t>(4608 - int64_t(c.period) + c.periodOffset, -64 * 768, 12 * 768);
        return uint32_t(std::nearbyint(8363.0 * std::exp2(double(exponent) / 768.0)));
    }
    return uint32_t(kAmigaClock / uint64_t(total));
}

// Hands the channel's state to its voice: auto-vibrato, a note start on the
// other voice, volume, panning and pitch.
void UpdateVoice(ChannelState& c, const SampleRecord& sample, const InstrumentRecord& ins) {
    // Auto-vibrato: every tick, so the pitch below is always recomputed.
    int32_t d = ins.vibratoDepth * AutoVibratoWave(ins.vibratoType, c.autoVibratoPosition);
    if (ins.vibratoSweep != 0) d = d * c.vibratoSweepCounter / ins.vibratoSweep;
    c.periodOffset += d >> 6;
    c.vibratoSweepCounter = std::min<int32_t>(c.vibratoSweepCounter + 1, ins.vibratoSweep);
    c.autoVibratoPosition = (c.autoVibratoPosition + ins.vibratoRate) & 255;
    c.updateFlags |= kUpdatePitch;

    Voice* v = c.currentVoice;
    if (c.updateFlags & kUpdateStartNote) {
        if (v->sample) {
            // The playing note fades out on this voice with its own sample,
            // position and ramp; the other voice takes over the settings.
            Voice* other = gSong.voices + ((v - gSong.voices) ^ 1);
            std::memcpy(other, v, kVoiceCopyBytes);
            v->finalVolume = 0;
            v->rightTarget = 0;
            v->leftTarget = 0;
            c.currentVoice = v = other;
        }
        v->sample = &sample;
        v->position = uint32_t(v->startOffset);
        v->startOffset = 0;
        v->positionFraction = 0;
        v->currentRight = 0;
        v->currentLeft = 0;
        v->rampCounter = 0;
        v->direction = 0;
    }

    c.volume = std::clamp(c.volume, 0, 64);
    if (c.updateFlags & kUpdateVolume) {
        // (volume + offset) x envelope x global x 255 x fade, 127 at full scale.
        int64_t full = int64_t(c.volume + c.volumeOffset) * c.envelopeVolume * gSong.globalVolume * 255 *
                       int64_t(c.fadeVolume);
        v->finalVolume = int32_t(full >> 35);
        SetTargets(*v);
    }
    if (c.updateFlags & kUpdatePanning) {
        int64_t room = (128 - std::abs(int64_t(c.panning) - 128)) >> 5;   // rounded down
        int64_t pan = int64_t(c.panning) + (int64_t(c.envelopePanning) - 32) * room;
        v->finalPanning = int32_t(std::clamp<int64_t>(pan, 0, 255));
        SetTargets(*v);
    }
    uint32_t frequency = Frequency(c);
    v->stepInteger = frequency / plat::kAudioRate;
    v->stepFraction = uint32_t((uint64_t(frequency % plat::kAudioRate) << kStepFracBits) / plat::kAudioRate);
}

// --- Row start and later ticks -------------------------------------------------------
void RowStartChannel(ChannelState& c, const Cell& cell) {
    bool tonePortamento = cell.effect == kEffectTonePortamento || cell.effect == kEffectTonePortamentoVolumeSlide;
    bool hasNote = cell.note >= 1 && cell.note <= kLastNote;
    if (!tonePortamento) {
        if (cell.instrument != 0) c.instrumentIndex = uint8_t(cell.instrument - 1);
        if (hasNote) c.noteIndex = uint8_t(cell.note - 1);
    }
    const InstrumentRecord& ins = InstrumentOf(c);
    SampleRecord* loaded = SampleOf(c, ins);
    const SampleRecord& sample = loaded ? *loaded : kEmptySample;
    ChannelTick t{c, cell, sample, loaded, ins, 0, c.period, c.volume, c.panning};

    // Leaving a tremolo keeps the volume it had reached.
    if (cell.effect != kEffectTremolo && c.previousEffect == kEffectTremolo) c.volume += c.volumeOffset;
    c.previousEffect = cell.effect;
    c.volumeOffset = 0;
    c.periodOffset = 0;
    c.updateFlags = kUpdatePitch | kUpdateVolume;

    if (hasNote) {
        c.realNote = uint8_t(cell.note - 1 + sample.relativeNote);
        c.notePeriod = NotePeriod(int8_t(c.realNote), sample.finetune);
        if (!tonePortamento) {
            c.period = c.notePeriod;
            c.updateFlags |= kUpdateStartNote;
        }
    }
    if (cell.instrument != 0) {
        // Also under tone portamento: the old sample's settings come back.
        c.volume = sample.volume;
        c.panning = sample.panning;
        c.envelopeVolume = 64;
        c.envelopePanning = 32;
        c.fadeVolume = kFadeUnity;
        ClearEnvelopeState(c);
        ResetWavePositions(c);
        c.updateFlags |= kUpdateVolume | kUpdatePanning;
    }
    RowStartVolumeColumn(t);
    if (cell.note >= kNoteKeyOff || cell.effect == kEffectKeyOff) ++c.keyOffCount;   // 256 key-offs wrap to "not released"
    RunEnvelopes(c, ins, true);
    if (c.keyOffCount != 0) c.fadeVolume = std::max(c.fadeVolume - ins.fadeout, 0);
    RowStartEffect(t);
    UpdateVoice(c, sample, ins);
}

void TickChannel(ChannelState& c, const Cell& cell) {
    const InstrumentRecord& ins = InstrumentOf(c);
    SampleRecord* loaded = SampleOf(c, ins);
    const SampleRecord& sample = loaded ? *loaded : kEmptySample;
    ChannelTick t{c, cell, sample, loaded, ins, gSong.tick, c.period, c.volume, c.panning};
    c.volumeOffset = 0;
    c.periodOffset = 0;
    c.updateFlags = 0;
    RunEnvelopes(c, ins, false);
    if (c.keyOffCount != 0) {
        c.fadeVolume = std::max(c.fadeVolume - ins.fadeout, 0);
        c.updateFlags |= kUpdateVolume;
    }
    TickVolumeColumn(t);
    TickEffect(t);
    UpdateVoice(c, sample, ins);
}

bool RowStart(bool noLoop) {
    NextPosition next = NextPositionWord().exchange({-1, -1}, std::memory_order_relaxed);
    if (next.order >= 0) gSong.order = next.order;
    if (next.row >= 0) gSong.row = next.row;
    BeginRowCommands();
    const Cell* cells = CurrentRowCells();
    for (int32_t ch = 0; ch < gSong.channels; ++ch)
        RowStartChannel(gSong.channelStates[ch], cells ? cells[ch] : kEmptyCell);
    return AdvancePosition(noLoop);
}

}  // namespace

// --- Helpers shared with the commands ---------------------------------------------
int32_t NotePeriod(int32_t realNote, int32_t finetune) {
    if (gSong.flags & kSongLinearFrequencies) return kLinearBase - realNote * 64 - finetune / 2;
    int32_t n = realNote, m = realNote + 1, f = finetune;
    if (finetune < 0) {
        m = realNote - 1;
        f = -finetune;
    }
    int32_t pn = AmigaPeriod(n);
    return pn + f * (AmigaPeriod(m) - pn) / 128;
}

void ClearEnvelopeState(ChannelState& c) {
    c.volumeEnvelopeTick = c.volumeEnvelopePoint = c.volumeEnvelopeStep = 0;
    c.panningEnvelopeTick = c.panningEnvelopePoint = c.panningEnvelopeStep = 0;
    c.vibratoSweepCounter = c.autoVibratoPosition = 0;
    c.keyOffCount = 0;
    c.volumeEnvelopeEnded = c.panningEnvelopeEnded = 0;
}

void ResetWavePositions(ChannelState& c) {
    if (int8_t(c.waveformControl) < 0x4F) c.tremoloPosition = 0;
    if ((c.waveformControl & 0x0C) == 0) c.vibratoPosition = 0;
}

void SetVolumeEnvelopePosition(ChannelState& c, const InstrumentRecord& ins, int32_t p) {
    if (!(ins.volumeType & kEnvelopeOn)) return;
    const EnvelopePoint* pt = ins.volumeEnvelope;
    int32_t n = std::min<int32_t>(ins.volumePoints, kEnvelopePoints);
    // The segment [x(i), x(i+1)] holding p; the search reads the x of the
    // point after the last one and stops at the end of the record.
    int32_t i = 0;
    if (p > pt[1].x) {
        for (i = 1; i < n; ++i) {
            if (i + 1 >= kEnvelopePoints) {
                i = n;
                break;
            }
            if (p <= pt[i + 1].x) break;
        }
    }
    c.volumeEnvelopePoint = i;
    if (i >= n - 1) {
        c.volumeEnvelopeEnded = 1;
        c.envelopeVolume = pt[n - 1].y;
        return;
    }
    c.volumeEnvelopeTick = p;
    c.volumeEnvelopeStep = Slope(pt[i].y, pt[i + 1].y, pt[i].x, pt[i + 1].x);
    c.volumeEnvelopeValue = int32_t(uint32_t(ToFixed(pt[i].y)) + uint32_t(p - pt[i].x) * uint32_t(c.volumeEnvelopeStep));
    c.envelopeVolume = c.volumeEnvelopeValue >> kEnvelopeFracBits;
    c.volumeEnvelopePoint = i + 1;
}

bool PlayTick(bool noLoop) {
    if (gSong.tick == 0) return RowStart(noLoop);
    const Cell* cells = CurrentRowCells();
    for (int32_t ch = 0; ch < gSong.channels; ++ch)
        TickChannel(gSong.channelStates[ch], cells ? cells[ch] : kEmptyCell);
    return true;
}

}  // namespace xm
