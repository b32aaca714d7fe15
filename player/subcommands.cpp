// The 16-entry command tables: the volume column (indexed by its high
// nibble) and the extended commands Exy (indexed by x, with parameter y),
// at the row start and on later ticks. The effect numbers' own tables and
// the procedures the commands share are in effects.cpp.
//
// Thread rule: audio thread only (or the host during the pre-fill and
// offline rendering).
#include <algorithm>
#include <cstdint>

#include "player/engine.h"
#include "player/records.h"

namespace xm {

namespace {

using Command = void (*)(ChannelTick& t, uint8_t p);

uint8_t High(uint8_t p) { return p >> 4; }
uint8_t Low(uint8_t p) { return p & 15; }

void Nothing(ChannelTick&, uint8_t) {}

// --- Volume column ------------------------------------------------------------------
void VolumeSet(ChannelTick& t, uint8_t v) {
    if (v <= 0x50) t.channel.volume = v - 0x10;
}
void VolumeDown(ChannelTick& t, uint8_t v) { t.channel.volume -= Low(v); }
void VolumeUp(ChannelTick& t, uint8_t v) { t.channel.volume += Low(v); }
void VolumeSlideDownTick(ChannelTick& t, uint8_t v) {
    t.channel.volume -= Low(v);
    t.channel.updateFlags |= kUpdateVolume;
}
void VolumeSlideUpTick(ChannelTick& t, uint8_t v) {
    t.channel.volume += Low(v);
    t.channel.updateFlags |= kUpdateVolume;
}
void VolumeVibratoSpeed(ChannelTick& t, uint8_t v) { t.channel.vibratoSpeed = Low(v); }
void VolumeVibratoDepth(ChannelTick& t, uint8_t v) { t.channel.vibratoDepth = Low(v); }
void VolumeVibratoTick(ChannelTick& t, uint8_t v) {
    t.channel.vibratoDepth = Low(v);
    ApplyVibrato(t.channel);
}
// Not limited here; only the final panning of UpdateVoice is.
void VolumePanning(ChannelTick& t, uint8_t v) {
    t.channel.panning = Low(v) * 16;
    t.channel.updateFlags |= kUpdatePanning;
}
void VolumePanLeft(ChannelTick& t, uint8_t v) {
    t.channel.panning -= Low(v);
    t.channel.updateFlags |= kUpdatePanning;
}
void VolumePanRight(ChannelTick& t, uint8_t v) {
    t.channel.panning += Low(v);
    t.channel.updateFlags |= kUpdatePanning;
}
// Fy keeps a note's period from being set only through effects 3 and 5:
// with a note, the pitch jumps there without restarting the sample.
void VolumeTonePortamento(ChannelTick& t, uint8_t v) {
    if (Low(v)) t.channel.tonePortamentoSpeed = uint8_t(Low(v) * 16);
    t.channel.updateFlags &= uint8_t(~kUpdateStartNote);
    t.channel.tonePortamentoTarget = t.channel.notePeriod;
}
void VolumeTonePortamentoTick(ChannelTick& t, uint8_t) { TonePortamentoStep(t.channel); }

constexpr Command kVolumeColumnRowStart[16] = {
    Nothing,               // 0x
    VolumeSet,             // 1x  set volume 0 ... 15
    VolumeSet,             // 2x
    VolumeSet,             // 3x
    VolumeSet,             // 4x
    VolumeSet,             // 5x  only 0x50 (volume 64)
    VolumeDown,            // 6x  volume slide down (row start too)
    VolumeUp,              // 7x  volume slide up (row start too)
    VolumeDown,            // 8x  fine volume down
    VolumeUp,              // 9x  fine volume up
    VolumeVibratoSpeed,    // Ax  vibrato speed
    VolumeVibratoDepth,    // Bx  vibrato depth
    VolumePanning,         // Cx  set panning
    VolumePanLeft,         // Dx  panning slide left (row start too)
    VolumePanRight,        // Ex  panning slide right (row start too)
    VolumeTonePortamento,  // Fx  tone portamento
};

constexpr Command kVolumeColumnTick[16] = {
    Nothing,                   // 0x
    Nothing,                   // 1x
    Nothing,                   // 2x
    Nothing,                   // 3x
    Nothing,                   // 4x
    Nothing,                   // 5x
    VolumeSlideDownTick,       // 6x  volume slide down
    VolumeSlideUpTick,         // 7x  volume slide up
    Nothing,                   // 8x
    Nothing,                   // 9x
    Nothing,                   // Ax
    VolumeVibratoTick,         // Bx  vibrato with this depth
    Nothing,                   // Cx
    VolumePanLeft,             // Dx  panning slide left
    VolumePanRight,            // Ex  panning slide right
    VolumeTonePortamentoTick,  // Fx  tone portamento
};

// --- Extended commands at the row start (parameter y) ------------------------------
void FinePortamentoUp(ChannelTick& t, uint8_t y) {
    if (y) t.channel.finePortamentoUp = y;
    t.channel.period -= 4 * t.channel.finePortamentoUp;
}
void FinePortamentoDown(ChannelTick& t, uint8_t y) {
    if (y) t.channel.finePortamentoDown = y;
    LowerPitch(t.channel, 4 * t.channel.finePortamentoDown);
}
// Bits 0-1 the waveform; bit 2 or 3 keeps the position at a new instrument.
void VibratoWaveform(ChannelTick& t, uint8_t y) {
    t.channel.waveformControl = uint8_t((t.channel.waveformControl & 0xF0) | y);
}
// Stays with the sample, for every channel, until the song is unloaded.
void SetFinetune(ChannelTick& t, uint8_t y) {
    if (t.writableSample) t.writableSample->finetune = int8_t(y);
}
// The loop body plays y + 1 times; the order does not change.
void PatternLoop(ChannelTick& t, uint8_t y) {
    ChannelState& c = t.channel;
    if (y == 0) {
        c.patternLoopRow = gSong.row;
        return;
    }
    uint8_t count = c.patternLoopCount;
    c.patternLoopCount = count == 0 ? y : uint8_t(count - 1);
    if (count != 1) SetNextPosition(kKeepNext, c.patternLoopRow);
}
void TremoloWaveform(ChannelTick& t, uint8_t y) {
    t.channel.waveformControl = uint8_t((t.channel.waveformControl & 0x0F) | (y << 4));
}
void CoarsePanning(ChannelTick& t, uint8_t y) {
    t.channel.panning = y * 16;
    t.channel.updateFlags |= kUpdatePanning;
}
// EAy and EBy share one signed memory, so EA0 and EB0 both repeat the last
// fine slide in its own direction.
void FineVolumeUp(ChannelTick& t, uint8_t y) {
    if (y) t.channel.fineVolumeSlide = int8_t(-y);
    t.channel.volume -= t.channel.fineVolumeSlide;
}
void FineVolumeDown(ChannelTick& t, uint8_t y) {
    if (y) t.channel.fineVolumeSlide = int8_t(y);
    t.channel.volume -= t.channel.fineVolumeSlide;
}
// The note waits for tick y: the cell's changes are undone and nothing starts.
void NoteDelay(ChannelTick& t, uint8_t) {
    t.channel.period = t.savedPeriod;
    t.channel.volume = t.savedVolume;
    t.channel.panning = t.savedPanning;
    t.channel.updateFlags = 0;
}
void PatternDelay(ChannelTick& t, uint8_t y) { gSong.patternDelayTicks = y * gSong.speed; }

constexpr Command kRowStartExtended[16] = {
    Nothing,             // E0
    FinePortamentoUp,    // E1  fine portamento up
    FinePortamentoDown,  // E2  fine portamento down
    Nothing,             // E3  glissando: not played
    VibratoWaveform,     // E4  vibrato waveform
    SetFinetune,         // E5  set finetune
    PatternLoop,         // E6  pattern loop
    TremoloWaveform,     // E7  tremolo waveform
    CoarsePanning,       // E8  coarse panning
    Nothing,             // E9  retrigger: later ticks
    FineVolumeUp,        // EA  fine volume slide up
    FineVolumeDown,      // EB  fine volume slide down
    Nothing,             // EC  note cut: later ticks
    NoteDelay,           // ED  note delay
    PatternDelay,        // EE  pattern delay
    Nothing,             // EF
};

// --- Extended commands on later ticks ---------------------------------------------
void Retrigger(ChannelTick& t, uint8_t y) {
    if (y != 0 && t.tick % y == 0) t.channel.updateFlags |= kUpdatePitch | kUpdateVolume | kUpdateStartNote;
}
// EC0 never cuts: later ticks start at 1.
void NoteCut(ChannelTick& t, uint8_t y) {
    if (t.tick != y) return;
    t.channel.volume = 0;
    t.channel.updateFlags |= kUpdateVolume;
}
// The delayed note starts at tick y; on the row's other ticks the channel
// passes neither volume nor panning to its voice. ED0 never starts.
void NoteDelayTick(ChannelTick& t, uint8_t y) {
    ChannelState& c = t.channel;
    if (t.tick != y) {
        c.updateFlags = 0;
        return;
    }
    c.fadeVolume = 1 << 16;
    c.volume = t.sample.volume;
    c.envelopeVolume = c.envelopeVolume > 9 ? 64 : 0;   // the threshold is 9, not 0
    ClearEnvelopeState(c);
    ResetWavePositions(c);
    c.period = c.notePeriod;
    c.updateFlags |= kUpdatePitch | kUpdateVolume | kUpdateStartNote;
    RowStartVolumeColumn(t);
}

constexpr Command kTickExtended[16] = {
    Nothing,        // E0
    Nothing,        // E1
    Nothing,        // E2
    Nothing,        // E3
    Nothing,        // E4
    Nothing,        // E5
    Nothing,        // E6
    Nothing,        // E7
    Nothing,        // E8
    Retrigger,      // E9  retrigger note
    Nothing,        // EA
    Nothing,        // EB
    NoteCut,        // EC  note cut
    NoteDelayTick,  // ED  note delay
    Nothing,        // EE
    Nothing,        // EF
};

}  // namespace

void RowStartVolumeColumn(ChannelTick& t) { kVolumeColumnRowStart[High(t.cell.volume)](t, t.cell.volume); }

void TickVolumeColumn(ChannelTick& t) { kVolumeColumnTick[High(t.cell.volume)](t, t.cell.volume); }

void RowStartExtended(ChannelTick& t, uint8_t p) { kRowStartExtended[High(p)](t, Low(p)); }

void TickExtended(ChannelTick& t, uint8_t p) { kTickExtended[High(p)](t, Low(p)); }

}  // namespace xm
