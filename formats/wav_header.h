// The 44-byte header of a WAV file of 16-bit PCM: "RIFF" size "WAVE", a
// 16-byte "fmt " chunk, then the "data" chunk's size (the samples follow,
// little-endian, channels interleaved).
//
//   0 "RIFF"   4 36 + data bytes   8 "WAVE"   12 "fmt "   16 16 (chunk bytes)
//   20 1 (PCM)   22 channels   24 rate   28 bytes per second
//   32 bytes per frame   34 16 (bits)   36 "data"   40 data bytes
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "formats/little_endian.h"

namespace fmt {

constexpr size_t kWavHeaderBytes = 44;

// The header for `frames` frames of `channels` 16-bit samples at `rate`
// frames per second. A length beyond what the 32-bit sizes can state is
// stated as the most they can (players then read to the end of the file).
inline std::array<uint8_t, kWavHeaderBytes> WavHeader(uint32_t rate, uint16_t channels, uint64_t frames) {
    const uint32_t frameBytes = 2u * channels;
    const uint32_t data = uint32_t(std::min<uint64_t>(frames * frameBytes, 0xFFFFFFFFull - 36));
    std::array<uint8_t, kWavHeaderBytes> out{};
    std::memcpy(&out[0], "RIFF", 4);
    StoreU32(&out[4], 36 + data);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    StoreU32(&out[16], 16);
    StoreU16(&out[20], 1);
    StoreU16(&out[22], channels);
    StoreU32(&out[24], rate);
    StoreU32(&out[28], rate * frameBytes);
    StoreU16(&out[32], uint16_t(frameBytes));
    StoreU16(&out[34], 16);
    std::memcpy(&out[36], "data", 4);
    StoreU32(&out[40], data);
    return out;
}

}  // namespace fmt
