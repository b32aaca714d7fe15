// Effect commands: the volume column and the effects of a cell, at the row
// start and on the later ticks of the row. Each command changes the channel
// record (and a few song fields); UpdateVoice then passes the result to the
// voice from the update flags the commands set.
//
// Dispatch: two tables indexed by effect number (row start, later ticks),
// here; 16-entry tables for Exy (x selects, y is the parameter) and for the
// volume column (high nibble selects, the whole byte is the parameter), in
// subcommands.cpp. Exy is folded into its own table before dispatch; empty
// slots hold Nothing.
//
// Thread rule: audio thread only (or the host during the pre-fill and
// offline rendering). The next order and next row may also be stored by the
// host (JumpToOrder), so they are written through SetNextPosition.
#include <algorithm>
#include <atomic>
#include <iterator>

#include "player/engine.h"

namespace xm {

namespace {

using Command = void (*)(ChannelTick& t, uint8_t p);

// Set by Bxx, read by a Dxx in a later channel of the same row.
bool gJumpedThisRow = false;

// Vibrato and tremolo sine: round(127 sin(pi i / 32)), i = 0 ... 31.
constexpr uint8_t kSine[32] = {0,   12,  25,  37,  49,  60,  71,  81,  90,  98,  106, 112, 117, 122, 125, 126,
                               127, 126, 125, 122, 117, 112, 106, 98,  90,  81,  71,  60,  49,  37,  25,  12};

// Waveform value for position 0 ... 63. Type 1 is a falling wave far deeper
// than the sine (0 ... -496, then -767 ... -1263): its second half carries
// the extra -255.
int32_t Wave(uint8_t type, uint8_t position) {
    position &= 63;
    switch (type & 3) {
        case 0: return position < 32 ? kSine[position] : -kSine[position & 31];
        case 1: return position < 32 ? -16 * position : -(16 * position + 255);
        default: return position < 32 ? 127 : -127;
    }
}

uint8_t High(uint8_t p) { return p >> 4; }
uint8_t Low(uint8_t p) { return p & 15; }

}  // namespace

// --- Shared procedures ---------------------------------------------------------
void ApplyVibrato(ChannelState& c) {
    int32_t w = Wave(c.waveformControl & 3, c.vibratoPosition);
    c.vibratoPosition = (c.vibratoPosition + c.vibratoSpeed) & 63;
    c.periodOffset = ((w * c.vibratoDepth) >> 5) >> 1;
    c.updateFlags |= kUpdatePitch;
}

void ApplyTremolo(ChannelState& c) {
    int32_t w = Wave((c.waveformControl >> 4) & 3, c.tremoloPosition);
    c.tremoloPosition = (c.tremoloPosition + c.tremoloSpeed) & 63;
    c.volumeOffset = (w * c.tremoloDepth) >> 5;
    c.updateFlags |= kUpdateVolume;
}

void TonePortamentoStep(ChannelState& c) {
    c.updateFlags |= kUpdatePitch;
    int32_t d = 4 * c.tonePortamentoSpeed;
    if (c.period > c.tonePortamentoTarget) c.period = std::max(c.period - d, c.tonePortamentoTarget);
    else if (c.period < c.tonePortamentoTarget) c.period = std::min(c.period + d, c.tonePortamentoTarget);
}

void VolumeSlideStep(ChannelState& c) {
    uint8_t m = c.volumeSlideMemory;
    c.volume += High(m) ? High(m) : -Low(m);
    c.updateFlags |= kUpdateVolume;
}

// Audible for on-time + 1 ticks, silent for off-time + 1, over and over;
// a note never resets the counter.
void TremorStep(ChannelState& c) {
    c.updateFlags |= kUpdateVolume;
    if (c.tremorCounter > c.tremorOn) c.volumeOffset = -c.volume;
    if (c.tremorCounter > c.tremorOn + c.tremorOff) c.tremorCounter = 255;
    c.tremorCounter = uint8_t(c.tremorCounter + 1);
}

// Periods stop far below audibility instead of overflowing under a slide
// that never ends.
constexpr int32_t kMaxPeriod = 1 << 24;
void LowerPitch(ChannelState& c, int32_t amount) { c.period = std::min(c.period + amount, kMaxPeriod); }

int32_t RetrigVolume(uint8_t op, int32_t v) {
    switch (op) {
        case 1: return v - 1;
        case 2: return v - 2;
        case 3: return v - 4;
        case 4: return v - 8;
        case 5: return v - 16;
        case 6: return v * 2 / 3;
        case 7: return v >> 1;
        case 9: return v + 1;
        case 10: return v + 2;
        case 11: return v + 4;
        case 12: return v + 8;
        case 13: return v + 16;
        case 14: return (v * 3) >> 1;
        case 15: return v * 2;
        default: return v;   // 0 none, 8 unchanged
    }
}

namespace {

void Nothing(ChannelTick&, uint8_t) {}

// --- Effects at the row start -----------------------------------------------------------
// "if p" stores keep the memory when the parameter is 0.
void PortamentoMemory(ChannelTick& t, uint8_t p) {
    if (p) t.channel.portamentoSpeed = p;   // one memory for 1xx and 2xx
}
void TonePortamento(ChannelTick& t, uint8_t p) {
    ChannelState& c = t.channel;
    if (p) c.tonePortamentoSpeed = p;
    c.updateFlags &= uint8_t(~(kUpdatePitch | kUpdateStartNote));
    c.tonePortamentoTarget = c.notePeriod;
}
void Vibrato(ChannelTick& t, uint8_t p) {
    ChannelState& c = t.channel;
    if (High(p)) c.vibratoSpeed = High(p);
    if (Low(p)) c.vibratoDepth = Low(p);
    ApplyVibrato(c);   // the position advances at the row start too
}
void TonePortamentoVolumeSlide(ChannelTick& t, uint8_t p) {
    ChannelState& c = t.channel;
    if (p) c.volumeSlideMemory = p;
    c.updateFlags &= uint8_t(~(kUpdatePitch | kUpdateStartNote));
    c.tonePortamentoTarget = c.notePeriod;
}
void VibratoVolumeSlide(ChannelTick& t, uint8_t p) {
    if (p) t.channel.volumeSlideMemory = p;
    ApplyVibrato(t.channel);
}
void Tremolo(ChannelTick& t, uint8_t p) {
    if (High(p)) t.channel.tremoloSpeed = High(p);
    if (Low(p)) t.channel.tremoloDepth = Low(p);
}
void SetPanning(ChannelTick& t, uint8_t p) {
    t.channel.panning = p;
    t.channel.updateFlags |= kUpdatePanning;
}
// An offset at or beyond the loop end does not start the note and rewinds
// the voice that is playing.
void SampleOffset(ChannelTick& t, uint8_t p) {
    ChannelState& c = t.channel;
    if (p) c.sampleOffsetMemory = p * 256;
    Voice& v = *c.currentVoice;
    if (uint32_t(c.sampleOffsetMemory) < t.sample.loopStart + t.sample.loopLength) {
        v.startOffset = c.sampleOffsetMemory;
    } else {
        c.updateFlags &= uint8_t(~kUpdateStartNote);
        v.position = 0;
        v.positionFraction = 0;
        v.startOffset = 0;
    }
}
void VolumeSlideMemory(ChannelTick& t, uint8_t p) {
    if (p) t.channel.volumeSlideMemory = p;
}
void PositionJump(ChannelTick& t, uint8_t p) {
    SetNextPosition(p < gSong.songLength ? p : 0, 0);
    gJumpedThisRow = true;
}
void SetVolume(ChannelTick& t, uint8_t p) { t.channel.volume = p; }
// The digits are not checked (up to 165); the restart position is not used.
void PatternBreak(ChannelTick& t, uint8_t p) {
    int32_t order = gSong.order + 1 < gSong.songLength ? gSong.order + 1 : 0;
    SetNextPosition(gJumpedThisRow ? kKeepNext : order, High(p) * 10 + Low(p));
}
void SetSpeed(ChannelTick& t, uint8_t p) {
    if (p < 32) gSong.speed = p;   // 0 included: every tick is a row start
    else gSong.samplesPerTick = kTickFramesTimesBpm / p;
}
void SetGlobalVolume(ChannelTick& t, uint8_t p) { gSong.globalVolume = std::min<int32_t>(p, 64); }
void GlobalVolumeSlideMemory(ChannelTick& t, uint8_t p) {
    if (p) gSong.globalVolumeSlideMemory = p;
}
void SetEnvelopePosition(ChannelTick& t, uint8_t p) { SetVolumeEnvelopePosition(t.channel, t.instrument, p); }
void PanningSlideMemory(ChannelTick& t, uint8_t p) {
    if (p) t.channel.panningSlideMemory = p;
    t.channel.updateFlags |= kUpdatePanning;
}
void MultiRetrigMemory(ChannelTick& t, uint8_t p) {
    if (!p) return;
    t.channel.retrigVolumeOp = High(p);
    t.channel.retrigInterval = Low(p);
}
void Tremor(ChannelTick& t, uint8_t p) {
    if (p) {
        t.channel.tremorOn = High(p);
        t.channel.tremorOff = Low(p);
    }
    TremorStep(t.channel);   // also at the row start
}
void ExtraFinePortamento(ChannelTick& t, uint8_t p) {
    ChannelState& c = t.channel;
    if (High(p) == 1) {
        if (Low(p)) c.extraFineUpMemory = Low(p);
        c.period -= c.extraFineUpMemory;
    } else if (High(p) == 2) {
        if (Low(p)) c.extraFineDownMemory = Low(p);
        LowerPitch(c, c.extraFineDownMemory);
    }
}

constexpr Command kRowStartEffects[0x22] = {
    Nothing,                    // 0   arpeggio: nothing at the row start
    PortamentoMemory,           // 1   portamento up
    PortamentoMemory,           // 2   portamento down
    TonePortamento,             // 3   tone portamento
    Vibrato,                    // 4   vibrato
    TonePortamentoVolumeSlide,  // 5   tone portamento + volume slide
    VibratoVolumeSlide,         // 6   vibrato + volume slide
    Tremolo,                    // 7   tremolo (starts on tick 1)
    SetPanning,                 // 8   set panning
    SampleOffset,               // 9   sample offset
    VolumeSlideMemory,          // A   volume slide
    PositionJump,               // B   position jump
    SetVolume,                  // C   set volume
    PatternBreak,               // D   pattern break
    Nothing,                    // E   extended: folded into kRowStartExtended
    SetSpeed,                   // F   set speed / BPM
    SetGlobalVolume,            // G   set global volume
    GlobalVolumeSlideMemory,    // H   global volume slide
    Nothing,                    // I
    Nothing,                    // J
    Nothing,                    // K   key off: counted by the row start
    SetEnvelopePosition,        // L   set envelope position
    Nothing,                    // M
    Nothing,                    // N
    Nothing,                    // O
    PanningSlideMemory,         // P   panning slide
    Nothing,                    // Q
    MultiRetrigMemory,          // R   multi retrig
    Nothing,                    // S
    Tremor,                     // T   tremor
    Nothing,                    // U
    Nothing,                    // V
    Nothing,                    // W
    ExtraFinePortamento,        // X   extra fine portamento
};

// --- Effects on later ticks ----------------------------------------------------------------
void Arpeggio(ChannelTick& t, uint8_t p) {
    if (!p) return;
    ChannelState& c = t.channel;
    int32_t k = t.tick % 3;
    c.updateFlags |= kUpdatePitch;
    if (k == 0) return;
    int32_t s = k == 1 ? High(p) : Low(p);
    if (gSong.flags & kSongLinearFrequencies) {
        c.periodOffset = 64 * s;
    } else {
        int32_t note = c.realNote;   // unsigned here
        c.periodOffset = NotePeriod(note + s, t.sample.finetune) - NotePeriod(note, t.sample.finetune);
    }
}
void PortamentoUp(ChannelTick& t, uint8_t) {
    ChannelState& c = t.channel;
    c.period = std::max(c.period - 4 * c.portamentoSpeed, 1);
    c.periodOffset = 0;
    c.updateFlags |= kUpdatePitch;
}
void PortamentoDown(ChannelTick& t, uint8_t) {
    ChannelState& c = t.channel;
    LowerPitch(c, 4 * c.portamentoSpeed);
    c.period = std::max(c.period, 1);
    c.periodOffset = 0;
    c.updateFlags |= kUpdatePitch;
}
void TonePortamentoTick(ChannelTick& t, uint8_t) { TonePortamentoStep(t.channel); }
void VibratoTick(ChannelTick& t, uint8_t) { ApplyVibrato(t.channel); }
void TonePortamentoVolumeSlideTick(ChannelTick& t, uint8_t) {
    TonePortamentoStep(t.channel);
    VolumeSlideStep(t.channel);
}
void VibratoVolumeSlideTick(ChannelTick& t, uint8_t) {
    ApplyVibrato(t.channel);
    VolumeSlideStep(t.channel);
}
void TremoloTick(ChannelTick& t, uint8_t) { ApplyTremolo(t.channel); }
void VolumeSlideTick(ChannelTick& t, uint8_t) { VolumeSlideStep(t.channel); }
void GlobalVolumeSlideTick(ChannelTick& t, uint8_t) {
    uint8_t m = gSong.globalVolumeSlideMemory;
    if (High(m)) gSong.globalVolume = std::min<int32_t>(gSong.globalVolume + High(m), 64);
    else gSong.globalVolume = std::max<int32_t>(gSong.globalVolume - Low(m), 0);
}
void PanningSlideTick(ChannelTick& t, uint8_t) {
    ChannelState& c = t.channel;
    uint8_t m = c.panningSlideMemory;
    if (High(m)) c.panning = std::min(c.panning + High(m), 255);
    else c.panning = std::max(c.panning - Low(m), 0);
    c.updateFlags |= kUpdatePanning;
}
void MultiRetrigTick(ChannelTick& t, uint8_t) {
    ChannelState& c = t.channel;
    if (c.retrigInterval == 0 || t.tick % c.retrigInterval != 0) return;
    c.updateFlags |= kUpdateStartNote;
    if (c.retrigVolumeOp != 0) {
        c.volume = RetrigVolume(c.retrigVolumeOp, c.volume);
        c.updateFlags |= kUpdateVolume;
    }
}
void TremorTick(ChannelTick& t, uint8_t) { TremorStep(t.channel); }

constexpr Command kTickEffects[0x1E] = {
    Arpeggio,                       // 0  arpeggio
    PortamentoUp,                   // 1  portamento up
    PortamentoDown,                 // 2  portamento down
    TonePortamentoTick,             // 3  tone portamento
    VibratoTick,                    // 4  vibrato
    TonePortamentoVolumeSlideTick,  // 5  tone portamento + volume slide
    VibratoVolumeSlideTick,         // 6  vibrato + volume slide
    TremoloTick,                    // 7  tremolo
    Nothing,                        // 8
    Nothing,                        // 9
    VolumeSlideTick,                // A  volume slide
    Nothing,                        // B
    Nothing,                        // C
    Nothing,                        // D
    Nothing,                        // E  extended: folded into kTickExtended
    Nothing,                        // F
    Nothing,                        // G
    GlobalVolumeSlideTick,          // H  global volume slide
    Nothing,                        // I
    Nothing,                        // J
    Nothing,                        // K
    Nothing,                        // L
    Nothing,                        // M
    Nothing,                        // N
    Nothing,                        // O
    PanningSlideTick,               // P  panning slide
    Nothing,                        // Q
    MultiRetrigTick,                // R  multi retrig
    Nothing,                        // S
    TremorTick,                     // T  tremor
};

}  // namespace

void BeginRowCommands() { gJumpedThisRow = false; }

void RowStartEffect(ChannelTick& t) {
    uint8_t effect = t.cell.effect, p = t.cell.parameter;
    if (effect == kEffectExtended) RowStartExtended(t, p);
    else if (effect < std::size(kRowStartEffects)) kRowStartEffects[effect](t, p);
}

void TickEffect(ChannelTick& t) {
    uint8_t effect = t.cell.effect, p = t.cell.parameter;
    if (effect == kEffectExtended) TickExtended(t, p);
    else if (effect < std::size(kTickEffects)) kTickEffects[effect](t, p);
}

}  // namespace xm
