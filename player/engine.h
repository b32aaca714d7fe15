// What the replay engine (replay.cpp) and the effect commands (effects.cpp)
// share: the view of one channel during one tick, the command entry points,
// and the engine's helpers that some commands call back into.
//
// Thread rule: audio thread only (or the host during the pre-fill and
// offline rendering), like everything the block fill runs.
#pragma once

#include <cstdint>

#include "player/records.h"

namespace xm {

// One channel during one tick, as the commands see it.
struct ChannelTick {
    ChannelState& channel;
    const Cell& cell;                 // the row's cell (an empty cell where the pattern has none)
    const SampleRecord& sample;       // selected sample; kEmptySample when none
    SampleRecord* writableSample;     // the same record when it is a loaded one (E5y), else null
    const InstrumentRecord& instrument;   // kEmptyInstrument when the channel's instrument does not exist
    int32_t tick;                     // tick within the row, 0 = row start
    int32_t savedPeriod, savedVolume, savedPanning;   // before the cell was processed (EDy)
};

// The instrument a channel without a loaded instrument reads: all zero, so
// no envelope, no fadeout, no auto-vibrato and only the empty sample.
extern const InstrumentRecord kEmptyInstrument;

// --- Commands (effects.cpp) ----------------------------------------------------
// Forgets the position jump of the previous row (Bxx then Dxx in one row).
void BeginRowCommands();
// The volume column (subcommands.cpp).
void RowStartVolumeColumn(ChannelTick& t);
void TickVolumeColumn(ChannelTick& t);
// Effects 1 ... 0x21 (row start) and 0 ... 0x1D (later ticks); Exy is folded
// into its own 16-entry tables before dispatch; other numbers do nothing.
void RowStartEffect(ChannelTick& t);
void TickEffect(ChannelTick& t);
// Exy (subcommands.cpp): `p` is the cell's parameter xy.
void RowStartExtended(ChannelTick& t, uint8_t p);
void TickExtended(ChannelTick& t, uint8_t p);
// Procedures the commands share (effects.cpp).
void ApplyVibrato(ChannelState& c);
void TonePortamentoStep(ChannelState& c);
void LowerPitch(ChannelState& c, int32_t amount);

// --- Engine helpers the commands use (replay.cpp) --------------------------------
// Period of a real note (semitones from C-0) with a finetune in 1/128
// semitone, in the song's frequency table.
int32_t NotePeriod(int32_t realNote, int32_t finetune);
// Zeroes both envelopes' tick, point and step, the auto-vibrato sweep and
// position, the key-off count and both ended flags.
void ClearEnvelopeState(ChannelState& c);
// The vibrato and tremolo positions a new instrument resets, under the
// waveform control's keep bits.
void ResetWavePositions(ChannelState& c);
// Lxx: moves the volume envelope to tick `position`.
void SetVolumeEnvelopePosition(ChannelState& c, const InstrumentRecord& ins, int32_t position);

}  // namespace xm
