// The player's records and the procedures its files share: the song record,
// the channel and voice records, the loaded patterns, instruments and
// samples, the source reader, the module heap, and the block-fill steps.
//
// Ownership: every record of a loaded song lives in the module heap from a
// successful LoadModule until StopModule (or the end of a no-loop song)
// destroys the heap whole. The loader fills them on the host's thread before
// the audio thread starts; from then on they belong to the audio thread.
// The only exception is the song record's next order and next row, which the
// host's JumpToOrder stores through std::atomic_ref (see SongState).
//
// Fixed-point formats used by the records:
//   voice step and position       32.32: integer part and a 2^-32 fraction
//   envelope value and step       16.16: 2^-16 of an envelope unit
//   voice current volumes         1/64 of a volume unit (target t is 64 t)
//   output gain                   1/32,768 (32,768 = unity)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"

namespace xm {

constexpr int kStepFracBits = 32;       // voice step / position fraction: 2^-32 of a sample
constexpr int kEnvelopeFracBits = 16;   // envelope value / step: 2^-16 of a unit
constexpr int kGainShift = 15;          // output gain: 2^-15, unity 1 << kGainShift
constexpr int kRampShift = 6;           // ramp: 64 frames; current volume 64 x target

// The mix runs at the output rate (plat::kAudioRate frames per second). A
// tick lasts 2.5 / BPM seconds: kTickFramesTimesBpm / BPM frames (960 at
// 125 BPM).
constexpr int32_t kTickFramesTimesBpm = int32_t(plat::kAudioRate) * 5 / 2;

constexpr int kMaxChannels = 64;
constexpr int kMaxOrders = 256;
constexpr int kMaxRows = 256;
constexpr int kSamplesPerInstrument = 16;
constexpr int kEnvelopePoints = 12;
constexpr int kSampleHeaderBytes = 40;
constexpr uint32_t kMaxSampleLength = 4194304;   // samples; this or more is rejected
constexpr int kGuardSamples = 3;                 // after a sample's last one, for the mixer
// Readable words after the guards that no frame uses: the mixer's vector
// loops read whole windows, and with these a run that ends at the sample's
// end still reads them without masks.
constexpr int kSlackSamples = 32;

// Note bytes of a cell.
constexpr uint8_t kLastNote = 96;      // 1 ... 96: C-0 ... B-7
constexpr uint8_t kNoteKeyOff = 97;    // this and above release the note

// Effect numbers of a cell (the letter in the tracker's notation). Only the
// ones the engine tests outside the command tables are named here.
enum : uint8_t {
    kEffectArpeggio = 0x0,                    // 0xy
    kEffectTonePortamento = 0x3,              // 3xx
    kEffectVibrato = 0x4,                     // 4xy
    kEffectTonePortamentoVolumeSlide = 0x5,   // 5xy
    kEffectVibratoVolumeSlide = 0x6,          // 6xy
    kEffectTremolo = 0x7,                     // 7xy
    kEffectPositionJump = 0xB,                // Bxx
    kEffectPatternBreak = 0xD,                // Dxx
    kEffectExtended = 0xE,                    // Exy: x selects, y is the parameter
    kEffectKeyOff = 0x14,                     // Kxx
};

// Sample loop types (SampleRecord::loopType).
enum : uint8_t { kLoopNone = 0, kLoopForward = 1, kLoopPingPong = 2 };

// Song flags (SongState::flags).
constexpr uint16_t kSongLinearFrequencies = 1;   // linear frequency table, else Amiga periods

// One unpacked pattern cell, 5 bytes as stored.
struct Cell {
    uint8_t note;          // 0 none, 1 ... 96 C-0 ... B-7, 97 and above key-off
    uint8_t instrument;    // 0 none, else 1 ... instrument count
    uint8_t volume;        // volume-column byte
    uint8_t effect;        // 0 ... 0x23 as stored
    uint8_t parameter;
};
static_assert(sizeof(Cell) == 5);

struct PatternEntry {
    uint16_t rows;         // 1 ... 256 for patterns with cells; anything for a pattern without
    uint16_t packedSize;   // bytes of packed data as the file states it; 0 = no data
    Cell* cells;           // rows x channels, row by row; null = every cell empty
};

struct SampleRecord {
    uint32_t length;       // samples
    uint32_t loopStart;    // samples; loopStart + loopLength <= length
    uint32_t loopLength;   // samples; the whole sample when not looping
    uint8_t volume;        // 0 ... 64 as stored (not clamped)
    int8_t finetune;       // -128 ... 127, 1/128 semitone
    uint8_t sixteenBit;    // 0 or 1: the file held 16-bit data
    uint8_t panning;       // 0 ... 255, 128 = centre
    int8_t relativeNote;   // semitones
    uint8_t packing;       // 0xAD = 4-bit delta-table packed in the file
    uint8_t loopType;      // kLoopNone, kLoopForward, kLoopPingPong, or 3 (as stored)
    int16_t* data;         // length + kGuardSamples + kSlackSamples samples; the first guard holds the loop guard
};

struct EnvelopePoint {
    uint16_t x;            // ticks
    uint16_t y;            // 0 ... 64 in a well-formed file
};

struct InstrumentRecord {
    SampleRecord* samples[kSamplesPerInstrument];   // null past the instrument's sample count
    uint8_t sampleMap[96];                          // sample number per note; 16 and above select none
    EnvelopePoint volumeEnvelope[kEnvelopePoints];
    EnvelopePoint panningEnvelope[kEnvelopePoints];
    // Point counts and point numbers are as the file states them: they may
    // exceed 12, so every reader bounds its index by kEnvelopePoints.
    uint8_t volumePoints, panningPoints;
    uint8_t volumeSustain, volumeLoopStart, volumeLoopEnd;
    uint8_t panningSustain, panningLoopStart, panningLoopEnd;
    uint8_t volumeType, panningType;   // bit 0 on, bit 1 sustain, bit 2 loop; 0 below 2 points
    uint8_t vibratoType, vibratoSweep, vibratoDepth, vibratoRate;
    uint16_t fadeout;                  // twice the file's value, per tick out of 65,536
};

// The part of a voice that a note start copies to the channel's other voice
// is the run from finalVolume through leftRampStep (kVoiceCopyBytes).
struct Voice {
    int32_t finalVolume;        // 0 ... 127 (beyond under tremolo overshoot)
    int32_t finalPanning;       // 0 ... 255
    int32_t startOffset;        // samples; where the next note start begins (9xx)
    int32_t rightTarget;        // finalVolume x finalPanning / 255
    int32_t leftTarget;         // finalVolume x (255 - finalPanning) / 255
    uint32_t position;          // index of the current sample
    uint32_t stepFraction;      // 2^-32 of a sample per frame
    uint32_t stepInteger;       // whole samples per frame
    uint16_t lastRightTarget;   // targets the running ramp was set up for
    uint16_t lastLeftTarget;
    int32_t rightRampStep;      // 1/64 volume units per frame
    int32_t leftRampStep;
    const SampleRecord* sample; // null = idle
    uint32_t positionFraction;  // 2^-32 of a sample
    int32_t currentRight;       // 1/64 volume units
    int32_t currentLeft;
    uint16_t rampCounter;       // frames left in the ramp; 0 = none
    uint8_t direction;          // 0 forward, 1 backward (ping-pong)
};
constexpr size_t kVoiceCopyBytes = offsetof(Voice, leftRampStep) + sizeof(int32_t);
static_assert(offsetof(Voice, finalVolume) == 0 && kVoiceCopyBytes == 44,
              "the copied run is the record's first 12 fields, without padding");

// Update flags of a channel (ChannelState::updateFlags).
enum : uint8_t { kUpdatePitch = 1, kUpdateVolume = 2, kUpdatePanning = 4, kUpdateStartNote = 8 };

struct ChannelState {
    uint8_t noteIndex;          // 0 ... 95, for the sample map
    uint8_t updateFlags;        // kUpdate... bits
    uint8_t instrumentIndex;    // instrument number - 1
    Voice* currentVoice;        // one of the channel's two voices
    int32_t period;
    int32_t volume;             // 0 ... 64, clamped every tick
    int32_t volumeOffset;       // this tick only (tremolo, tremor)
    int32_t periodOffset;       // this tick only (vibrato, arpeggio, auto-vibrato)
    int32_t panning;            // 0 ... 255, 128 = centre
    int32_t volumeEnvelopeTick, volumeEnvelopePoint, volumeEnvelopeStep;     // step 16.16 per tick
    int32_t panningEnvelopeTick, panningEnvelopePoint, panningEnvelopeStep;
    int32_t vibratoSweepCounter, autoVibratoPosition;
    uint8_t keyOffCount;        // non-zero = released
    uint8_t volumeEnvelopeEnded, panningEnvelopeEnded;
    int32_t volumeEnvelopeValue;   // 16.16
    int32_t envelopeVolume;        // 0 ... 64
    int32_t fadeVolume;            // 0 ... 65,536
    int32_t panningEnvelopeValue;  // 16.16
    int32_t envelopePanning;       // 0 ... 64, 32 = centre
    int32_t notePeriod;            // period of the last note (tone portamento target)
    int32_t sampleOffsetMemory;    // 9xx parameter x 256
    int32_t tonePortamentoTarget;
    uint8_t patternLoopCount;
    int32_t patternLoopRow;
    uint8_t realNote;              // note - 1 + relative note, as a byte
    uint8_t previousEffect;
    // Effect memories.
    uint8_t portamentoSpeed;       // 1xx and 2xx
    uint8_t extraFineUpMemory, extraFineDownMemory;   // X1y, X2y
    uint8_t volumeSlideMemory, panningSlideMemory;
    uint8_t retrigVolumeOp, retrigInterval;
    uint8_t tonePortamentoSpeed;
    uint8_t vibratoPosition, vibratoSpeed, vibratoDepth;
    uint8_t tremoloPosition, tremoloSpeed, tremoloDepth;
    uint8_t tremorCounter, tremorOn, tremorOff;
    uint8_t waveformControl;       // low nibble vibrato, high nibble tremolo
    int8_t fineVolumeSlide;        // EAy / EBy share it, signed
    uint8_t finePortamentoUp, finePortamentoDown;
};

// Where the next row start continues. Order and row share one 64-bit word
// so that the host's JumpToOrder stores both at once: a row start never
// sees the new row without its order. Aligned as a 64-bit word, so that
// every compiler accesses it with plain atomic instructions.
struct alignas(8) NextPosition {
    int32_t order;   // -1 = none
    int32_t row;     // -1 = none
};
static_assert(sizeof(NextPosition) == 8 && std::atomic_ref<NextPosition>::is_always_lock_free);

// The song record. It is module-level (gSong), not in the module heap.
// Rule: written by the loader on the host's thread before the audio thread
// starts, then by the audio thread only; next may also be stored by the
// host (JumpToOrder) at any time, so every access to it goes through
// std::atomic_ref<NextPosition> (NextPositionWord).
struct SongState {
    PatternEntry* patterns;        // patternSlots entries
    InstrumentRecord* instruments; // instrumentCount entries
    int32_t samplesLeftInTick;     // frames of the current tick not yet mixed
    int32_t globalVolume;          // 0 ... 64
    int32_t tick;                  // tick within the row, 0 = row start
    int32_t speed;                 // ticks per row
    int32_t order;
    int32_t row;
    int32_t patternDelayTicks;     // extra ticks of this row (EEx)
    alignas(std::atomic_ref<NextPosition>::required_alignment) NextPosition next;
    int32_t channels;              // 1 ... 64
    Voice* voices;                 // 2 x channels
    ChannelState* channelStates;   // channels
    int32_t samplesPerTick;        // frames per tick: kTickFramesTimesBpm / BPM
    int32_t songLength;            // 1 ... 256 order positions
    int32_t restartPosition;
    int32_t patternSlots;          // max(file's patterns, highest order + 1)
    int32_t instrumentCount;       // 0 ... 255
    uint16_t flags;                // kSongLinearFrequencies
    uint8_t orderTable[kMaxOrders];
    uint8_t globalVolumeSlideMemory;   // Hxy; starts as the high byte of the file's channel count
};

extern SongState gSong;

// The song's next position as one atomic word. Relaxed ordering is enough
// for every access: the word carries only its own two values.
inline std::atomic_ref<NextPosition> NextPositionWord() { return std::atomic_ref<NextPosition>(gSong.next); }
// Changes the next position from the audio thread (commands, the row end):
// each half given as kKeepNext stays; with onlyWhereNone a half that is
// already set (by a command of this row, or by the host) keeps its value.
// Done as one compare-exchange, so a host store is never half overwritten.
constexpr int32_t kKeepNext = -2;
inline void SetNextPosition(int32_t order, int32_t row, bool onlyWhereNone = false) {
    std::atomic_ref<NextPosition> word = NextPositionWord();
    NextPosition seen = word.load(std::memory_order_relaxed);
    NextPosition wanted;
    do {
        wanted = seen;
        if (order != kKeepNext && (!onlyWhereNone || seen.order == -1)) wanted.order = order;
        if (row != kKeepNext && (!onlyWhereNone || seen.row == -1)) wanted.row = row;
    } while (!word.compare_exchange_weak(seen, wanted, std::memory_order_relaxed));
}

// The empty sample: all zero, three zero guard samples; a voice given it
// plays silence and goes idle at once.
extern const SampleRecord kEmptySample;

// ---------------------------------------------------------------------------
// Loading (loader.cpp). Reads through the source reader, allocates from the
// module heap, fills gSong and the 24-byte title. Non-zero on success.
int32_t LoadModule(uint8_t title[24]);

// Source reader (source.cpp), opened for a load: the source as StartModule's
// source, param and flags name it; `cache` lends kSourceCacheBytes for file
// reads until CloseSource. False when it cannot be opened.
constexpr uint32_t kSourceCacheBytes = 8192;
bool OpenSource(const void* source, uint32_t param, uint32_t flags, uint8_t* cache);
void CloseSource();
// ReadSource copies what the source holds at its position (bytes beyond its
// end are not delivered: the destination keeps what it held) and advances
// the position by the full count. SeekSource moves to offset (absolute) or
// position + offset (relative) when that lies within 0 ... size.
void ReadSource(void* dest, uint32_t count);
void SeekSource(int32_t offset, bool relative);
// Bytes the source can still deliver from its position.
uint64_t SourceBytesLeft();
// Zero-filled memory from the module heap; nullptr when out of memory.
void* ModuleAlloc(size_t bytes);

// ---------------------------------------------------------------------------
// Block fill steps (replay.cpp, mixer.cpp), audio thread only.
// One tick of the song. Returns false when the order list ran out and
// noLoop is set (the song has ended).
bool PlayTick(bool noLoop);
// Adds `frames` frames of every active voice into mix (2 sums per frame).
void MixVoices(int32_t* mix, int32_t frames);
// Whether the mixer and the 16-bit conversion take their AVX2 paths: true
// when the processor has AVX2. Tests clear it to check the portable loops,
// which give the same results.
extern bool gUseAvx2;

// Whether the mixer's steady runs take their 16-frame AVX-512 loop (where
// gUseAvx2 is set too): true when the processor has AVX-512 F, BW and DQ, except
// on Windows. Tests clear it to check the 8-frame loops.
extern bool gUseAvx512;

// The 16-bit conversion of one block sum (player.cpp): |sum| / 8,160 with
// halves rounded up, at most 32,767, times gain / 32,768, sign restored (so
// never below -32,767); adds the magnitude to *levelSum.
int16_t ConvertSum(int32_t sum, uint32_t gain, uint32_t* levelSum);
// ConvertSum over a block of kBlockFrames frames (2 sums each) into out;
// the magnitudes of the left and right samples go to *leftSum and
// *rightSum.
void ConvertBlock(const int32_t* mix, int16_t* out, uint32_t gain, uint32_t* leftSum, uint32_t* rightSum);
// The output gain in force (1 ... 32,768; 0 before the first start).
uint32_t OutputGain();

// The loaded song's records, for tests and tools (valid while loaded).
inline const SongState& Song() { return gSong; }

// --- The music clock (clock.cpp) -------------------------------------------------
// Forgets every row mark and the frame heard; while no fill runs (load,
// release).
void ClearClock();
// A row started at output frame `frame` (frames filled since the load);
// `position` is its row + order x 65,536. The fill only.
void MarkRowStart(uint64_t frame, uint32_t position);
// The output plays frame `frame` now: whoever knows the output's position
// (the audio thread after each poll, TopUpMusic, RenderBlock).
void SetHeardFrame(uint64_t frame);

}  // namespace xm
