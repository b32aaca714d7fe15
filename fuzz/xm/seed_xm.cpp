// Writes the seed corpus for fuzz_xm into the folder given as the argument:
// small modules covering the loader's paths (packed and plain cells, empty
// pattern slots, instruments without samples, 8-bit, 16-bit and 4-bit packed
// samples, loops of every type, envelopes, short sample headers).
#include <cstdio>
#include <string>

#include "tests/player/xm_writer.h"

namespace {

void Save(const std::string& folder, const char* name, const xmw::Module& m) {
    std::vector<uint8_t> bytes = xmw::Write(m);
    std::string path = folder + "/" + name + ".xm";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: seed_xm FOLDER\n");
        return 1;
    }
    std::string folder = argv[1];

    xmw::Module empty;
    Save(folder, "empty", empty);

    xmw::Module cells;
    cells.orders = {0, 1, 3};
    cells.patterns.resize(2);
    cells.patterns[0].rows = 4;
    cells.patterns[0].cells = {{49, 1, 0x40, 0x0F, 3}, {97}, {50, 2, 0x10, 0x0E, 0x62}};
    cells.patterns[1].rows = 2;
    cells.patterns[1].plainCells = true;
    cells.patterns[1].cells = {{1, 2, 3, 4, 5}};
    cells.instruments = {xmw::OneSampleInstrument({0, 50, 100, -100}), xmw::Instrument{}};
    Save(folder, "cells", cells);

    xmw::Module samples;
    samples.channels = 2;
    xmw::Instrument eight = xmw::OneSampleInstrument({0, 10, 20, 30, 40, 50, 60, 70});
    eight.samples[0].loopType = 1;
    eight.samples[0].loopStart = 2;
    eight.samples[0].loopLength = 4;
    eight.volumeEnvelope = {{0, 64}, {4, 32}, {8, 0}};
    eight.volumeType = 7;
    eight.volumeSustain = 1;
    eight.volumeLoopEnd = 2;
    eight.fadeout = 100;
    xmw::Instrument sixteen;
    sixteen.samples.resize(2);
    sixteen.samples[0].sixteenBit = true;
    sixteen.samples[0].data = {1000, -1000, 20000, -20000, 5};
    sixteen.samples[0].loopType = 2;
    sixteen.samples[0].loopStart = 1;
    sixteen.samples[0].loopLength = 3;
    sixteen.samples[1].data = {1, 2, 3};
    sixteen.samples[1].loopType = 3;
    sixteen.samples[1].loopLength = 2;
    sixteen.sampleMap.fill(1);
    xmw::Instrument packed = xmw::OneSampleInstrument({});
    packed.samples[0].packing = 0xAD;
    packed.samples[0].raw = {0, 1, 2, 3, 4, 5, 6, 7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0x12, 0x34, 0x56};
    packed.samples[0].lengthField = 6;
    packed.sampleHeaderSize = 18;
    samples.instruments = {eight, xmw::Instrument{}, sixteen, packed};
    Save(folder, "samples", samples);

    xmw::Module wide;
    wide.channels = 32;
    wide.bpm = 255;
    wide.tempo = 1;
    wide.orders = {0, 0, 0};
    wide.restart = 1;
    wide.patterns[0].rows = 16;
    for (int i = 0; i < 16 * 32; i += 7) {
        wide.patterns[0].cells.resize(16 * 32);
        wide.patterns[0].cells[size_t(i)] = {uint8_t(1 + i % 96), 1, 0, 0, 0};
    }
    wide.instruments = {xmw::OneSampleInstrument({1, -1, 1, -1})};
    Save(folder, "wide", wide);

    // Every effect number and every volume-column range with a few
    // parameters, on notes of a looping sample with both envelopes on and
    // auto-vibrato, so the replay engine and the mixer run every command.
    xmw::Module effects;
    effects.channels = 4;
    effects.tempo = 3;
    effects.flags = 0;   // Amiga periods
    effects.patterns[0].rows = 64;
    for (int i = 0; i < 64 * 4; ++i) {
        uint8_t effect = uint8_t(i % 36), parameter = uint8_t((i * 37) & 0xFF);
        uint8_t volume = uint8_t(0x10 + (i * 11) % 0xF0);
        effects.patterns[0].cells.push_back({uint8_t(i % 5 == 0 ? 1 + (i * 7) % 98 : 0), uint8_t(i % 3), volume,
                                             effect, parameter});
    }
    xmw::Instrument voice = xmw::OneSampleInstrument({0, 40, 80, 120, 80, 40, 0, -40, -80, -120, -80, -40});
    voice.samples[0].loopType = 2;
    voice.samples[0].loopLength = 12;
    voice.volumeEnvelope = {{0, 64}, {3, 20}, {6, 50}, {9, 0}};
    voice.panningEnvelope = {{0, 0}, {5, 64}, {10, 32}};
    voice.volumeType = 7;
    voice.panningType = 5;
    voice.volumeLoopStart = 1;
    voice.volumeLoopEnd = 2;
    voice.panningLoopEnd = 1;
    voice.vibratoDepth = 8;
    voice.vibratoSweep = 3;
    voice.vibratoRate = 9;
    voice.fadeout = 300;
    effects.instruments = {voice, xmw::OneSampleInstrument({100, -100})};
    Save(folder, "effects", effects);
    return 0;
}
