// The headers of a Windows bitmap file (BMP): the 14-byte file header and
// the fields of the information header (40 bytes or longer) that the
// decoder and the tools read.
//
//   0 "BM"   2 file bytes (32 bits)   10 pixel data offset (32)
//   14 information header bytes (40, or 52/56/108/124 for later versions)
//   18 width (int32)   22 height (int32; negative: rows stored top-down)
//   26 planes   28 bits per pixel   30 compression (32; 0 = none)
//   46 colours used (32; 0: 2^bits for a table)
// The colour table follows the information header, 4 bytes per entry
// (blue, green, red, unused).
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/little_endian.h"

namespace fmt {

constexpr size_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpInfoHeaderBytes = 40;   // the shortest information header
constexpr size_t kBmpHeadersBytes = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;

struct BmpHeader {
    uint32_t fileBytes = 0;     // as the file states it
    uint32_t pixelOffset = 0;   // from the start of the file
    uint32_t infoBytes = 0;     // information header size
    int32_t width = 0;          // pixels
    int32_t height = 0;         // pixels; negative: rows stored top-down
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
};

// Reads the headers from the first `size` bytes at `data`. False, with
// *out untouched, when the bytes are fewer than 54 or do not start with "BM";
// the fields are as stored, unchecked.
inline bool ReadBmpHeader(const uint8_t* data, size_t size, BmpHeader* out) {
    if (!data || size < kBmpHeadersBytes || data[0] != 'B' || data[1] != 'M') return false;
    out->fileBytes = LoadU32(data + 2);
    out->pixelOffset = LoadU32(data + 10);
    out->infoBytes = LoadU32(data + 14);
    out->width = LoadI32(data + 18);
    out->height = LoadI32(data + 22);
    out->planes = LoadU16(data + 26);
    out->bitsPerPixel = LoadU16(data + 28);
    out->compression = LoadU32(data + 30);
    out->coloursUsed = LoadU32(data + 46);
    return true;
}

}  // namespace fmt
