// Stepping a tiny module one tick at a time without device or thread: the
// module is loaded through the offline path, and each tick runs the replay
// engine and advances the tick counter as the block fill does.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "player/player.h"
#include "player/records.h"
#include "tests/player/xm_writer.h"

namespace steps {

inline bool Load(const xmw::Module& m) {
    std::vector<uint8_t> bytes = xmw::Write(m);
    return xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY) != 0;
}

// One tick; false when the song ended (no-loop mode).
inline bool Tick(bool noLoop = false) {
    xm::SongState& song = xm::gSong;
    if (!xm::PlayTick(noLoop)) return false;
    if (++song.tick >= song.speed + song.patternDelayTicks) {
        song.tick = 0;
        song.patternDelayTicks = 0;
    }
    return true;
}

inline void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
}

inline xm::ChannelState& Channel(int c) { return xm::gSong.channelStates[c]; }
inline xm::Voice& Current(int c) { return *Channel(c).currentVoice; }

// Cells of one pattern on `channels` channels: {row, channel, cell}.
struct At {
    int row, channel;
    xmw::Cell cell;
};
inline xmw::Pattern Pattern(uint16_t rows, int channels, const std::vector<At>& cells) {
    xmw::Pattern p;
    p.rows = rows;
    p.cells.resize(size_t(rows) * channels);
    for (const At& a : cells) p.cells[size_t(a.row) * channels + a.channel] = a.cell;
    return p;
}

// A one-pattern module with one instrument of a looping sample.
inline xmw::Module Module(int channels, std::vector<At> cells, uint16_t rows = 16) {
    xmw::Module m;
    m.channels = uint16_t(channels);
    m.patterns = {Pattern(rows, channels, cells)};
    xmw::Instrument ins = xmw::OneSampleInstrument(std::vector<int16_t>(200, 50));
    ins.samples[0].loopType = 1;
    ins.samples[0].loopStart = 0;
    ins.samples[0].loopLength = 200;
    ins.samples[0].volume = 40;
    m.instruments.push_back(ins);
    return m;
}

}  // namespace steps
