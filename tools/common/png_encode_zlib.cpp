// EncodePng (png_writer.h) over zlib alone, for the Windows build, which has
// no libpng: 8-bit RGB, no interlace, every row with filter 0, one IDAT
// chunk.
#include "tools/common/png_writer.h"

#include <zlib.h>

namespace tool {

namespace {

void PutBigEndian(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

// A chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>* out, const char type[4], const uint8_t* data, size_t size) {
    PutBigEndian(out, uint32_t(size));
    size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data, data + size);
    uLong crc = crc32(0L, out->data() + typeAt, uInt(4 + size));
    PutBigEndian(out, uint32_t(crc));
}

}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);   // filter: none
        raw.insert(raw.end(), rgb.begin() + ptrdiff_t(y * rowBytes), rgb.begin() + ptrdiff_t((y + 1) * rowBytes));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) {
        if (error) *error = "cannot encode the picture";
        return false;
    }
    *out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(&header, uint32_t(width));
    PutBigEndian(&header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, filter set 0, no interlace
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace tool
