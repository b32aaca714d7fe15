// A generated benchmark module: many channels all sounding at once, with
// 8- and 16-bit samples, forward and ping-pong loops, notes every few rows
// and the effects that run on every tick (vibrato, slides, portamento,
// arpeggio). Used by the player benchmark; any channel count 1 ... 64.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/player/xm_writer.h"

namespace modgen {

inline xmw::Module LoadedModule(int channels) {
    xmw::Module m;
    m.name = "generated load";
    m.channels = uint16_t(channels);
    m.tempo = 6;
    m.bpm = 125;
    // Instruments: a sine (8-bit, forward loop), a saw (16-bit, ping-pong),
    // a noise burst (8-bit, no loop), a square with an envelope (16-bit, forward).
    for (int kind = 0; kind < 4; ++kind) {
        xmw::Sample s;
        int length = 2000 + 1500 * kind;
        s.sixteenBit = kind % 2 == 1;
        uint32_t seed = 12345u + kind;
        for (int i = 0; i < length; ++i) {
            double phase = i / 40.0;
            double v = kind == 0 ? std::sin(phase) : kind == 1 ? std::fmod(phase, 1.0) * 2 - 1
                     : kind == 3 ? (std::fmod(phase, 1.0) < 0.5 ? 0.8 : -0.8)
                     : ((seed = seed * 1103515245u + 12345u) >> 16 & 0xFF) / 128.0 - 1.0;
            s.data.push_back(int16_t(v * (s.sixteenBit ? 20000 : 100)));
        }
        s.loopType = kind == 2 ? 0 : kind == 1 ? 2 : 1;
        s.loopStart = uint32_t(length / 4);
        s.loopLength = uint32_t(length / 2);
        s.volume = 48;
        xmw::Instrument ins;
        ins.samples.push_back(s);
        if (kind == 3) {
            ins.volumeEnvelope = {{0, 64}, {10, 40}, {40, 32}, {80, 0}};
            ins.volumeType = 1 | 2;
            ins.volumeSustain = 2;
            ins.fadeout = 256;
            ins.vibratoDepth = 4;
            ins.vibratoRate = 20;
        }
        m.instruments.push_back(ins);
    }
    const uint8_t effects[][2] = {{4, 0x46}, {0xA, 0x01}, {1, 0x02}, {0, 0x37}, {3, 0x10}, {6, 0x02}, {0, 0}, {7, 0x34}};
    m.patterns.clear();
    for (int p = 0; p < 4; ++p) {
        xmw::Pattern pattern;
        pattern.rows = 64;
        pattern.cells.resize(size_t(64) * channels);
        for (int row = 0; row < 64; ++row)
            for (int ch = 0; ch < channels; ++ch) {
                xmw::Cell& c = pattern.cells[size_t(row) * channels + ch];
                if ((row + ch) % 8 == 0) {
                    c.note = uint8_t(37 + (row / 8 + ch * 5 + p * 3) % 24);
                    c.instrument = uint8_t(1 + (ch + p) % 4);
                }
                const uint8_t* e = effects[(ch + row / 4 + p) % 8];
                c.effect = e[0];
                c.parameter = e[1];
                if (c.effect == 3 && c.note) c.effect = 0;   // a tone portamento needs a note playing
            }
        m.patterns.push_back(pattern);
    }
    m.orders = {0, 1, 2, 3, 1, 2};
    return m;
}

}  // namespace modgen
