// The fixed part of an XM (Extended Module) file: the 336 bytes from the
// identification text through the pattern order table. What follows it (the
// patterns from offset 60 + headerSize, then the instruments) is read by the
// player's loader and the tools, each for its own purpose.
//
//   0 id text (17)   17 module name (20)   37 0x1A   38 tracker name (20)
//   58 version   60 header size (32 bits, counted from offset 60)
//   64 song length   66 restart position   68 channels   70 patterns
//   72 instruments   74 flags   76 tempo   78 BPM   80 order table (256)
// All words are little-endian, 16 bits unless said.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/little_endian.h"

namespace fmt {

constexpr size_t kXmHeaderBytes = 336;
constexpr uint32_t kXmHeaderSizeBase = 60;     // headerSize counts from this offset
constexpr size_t kXmOrderEntries = 256;
inline constexpr char kXmIdText[] = "Extended Module: ";   // 17 characters, no NUL in the file

struct XmHeader {
    uint8_t idText[17];        // kXmIdText in a file that says it is a module
    uint8_t name[20];          // the module name, as stored (padding included)
    uint8_t trackerName[20];
    uint16_t version;          // 0x0104 for the current layout
    uint32_t headerSize;       // bytes from offset 60 to the first pattern
    uint16_t songLength;       // order positions in use
    uint16_t restartPosition;  // order position the song goes on from at its end
    uint16_t channels;
    uint16_t patterns;
    uint16_t instruments;
    uint16_t flags;            // bit 0: linear frequency table (else Amiga periods)
    uint16_t tempo;            // initial ticks per row
    uint16_t bpm;              // initial beats per minute
    uint8_t orders[kXmOrderEntries];   // pattern number per order position
};

// Reads the fixed part from the first `size` bytes at `data`, never beyond
// them: bytes the data lacks read as zero (a field cut through keeps the
// bytes that are there). True when all 336 bytes were there.
inline bool ReadXmHeader(const uint8_t* data, size_t size, XmHeader* out) {
    uint8_t bytes[kXmHeaderBytes] = {};
    const size_t there = data ? std::min(size, kXmHeaderBytes) : 0;
    if (there) std::memcpy(bytes, data, there);
    std::memcpy(out->idText, bytes, 17);
    std::memcpy(out->name, bytes + 17, 20);
    std::memcpy(out->trackerName, bytes + 38, 20);
    out->version = LoadU16(bytes + 58);
    out->headerSize = LoadU32(bytes + 60);
    out->songLength = LoadU16(bytes + 64);
    out->restartPosition = LoadU16(bytes + 66);
    out->channels = LoadU16(bytes + 68);
    out->patterns = LoadU16(bytes + 70);
    out->instruments = LoadU16(bytes + 72);
    out->flags = LoadU16(bytes + 74);
    out->tempo = LoadU16(bytes + 76);
    out->bpm = LoadU16(bytes + 78);
    std::memcpy(out->orders, bytes + 80, kXmOrderEntries);
    return there == kXmHeaderBytes;
}

// Whether the header starts with the identification text.
inline bool HasXmIdText(const XmHeader& header) { return std::memcmp(header.idText, kXmIdText, 17) == 0; }

// Where the first pattern header starts: 60 + headerSize (up to 2^32 + 59).
inline uint64_t XmFirstPatternOffset(const XmHeader& header) { return kXmHeaderSizeBase + uint64_t(header.headerSize); }

}  // namespace fmt
