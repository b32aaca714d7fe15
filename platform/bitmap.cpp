// Windows bitmap decoder: uncompressed 4-, 8- and 24-bit pictures into
// 0x00BBGGRR pixels, top row first. Every read is bounded by the byte count
// the caller gives; the headers only ever shrink what is read, never grow it.
//
// File layout (all little-endian):
//   0  "BM"                14  header size (40, or 52/56/108/124 for later versions)
//   10 pixel data offset   18  width (int32, > 0)
//                          22  height (int32; negative: rows stored top-down)
//                          26  planes (ignored)   28  bits per pixel (4, 8, 24)
//                          30  compression (0 = none)   46  colours used (0: 2^depth)
//   14 + header size: colour table, 4 bytes per entry (blue, green, red, unused)
//   pixel data offset: rows of ceil(width * depth / 8) bytes padded to 4
#include "platform/image.h"

#include <cstring>

namespace plat {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;   // the shortest header this decoder reads

uint32_t ReadU16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t ReadI32(const uint8_t* p) { return int32_t(ReadU32(p)); }

// Colour table entry (blue, green, red, unused) as 0x00BBGGRR.
uint32_t TableColour(const uint8_t* entry) {
    return uint32_t(entry[2]) | uint32_t(entry[1]) << 8 | uint32_t(entry[0]) << 16;
}

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, DecodedImage* out) {
    *out = DecodedImage{};
    if (!data || size < kFileHeaderBytes + kInfoHeaderBytes) return false;
    if (data[0] != 'B' || data[1] != 'M') return false;

    const uint32_t pixelOffset = ReadU32(data + 10);
    const uint32_t headerBytes = ReadU32(data + 14);
    if (headerBytes < kInfoHeaderBytes || headerBytes > size - kFileHeaderBytes) return false;

    const int32_t width = ReadI32(data + 18);
    const int32_t storedHeight = ReadI32(data + 22);
    const uint32_t depth = ReadU16(data + 28);
    const uint32_t compression = ReadU32(data + 30);
    const uint32_t coloursUsed = ReadU32(data + 46);

    if (compression != 0) return false;
    if (depth != 4 && depth != 8 && depth != 24) return false;
    // The negation of INT32_MIN does not exist; it fails the side check below.
    if (width <= 0 || storedHeight == 0 || storedHeight == INT32_MIN) return false;
    const bool topDown = storedHeight < 0;
    const int32_t height = topDown ? -storedHeight : storedHeight;
    if (width > kMaxImageSide || height > kMaxImageSide) return false;
    if (int64_t(width) * height > kMaxImagePixels) return false;

    // Colour table, 4- and 8-bit pictures only.
    uint32_t palette[256] = {};
    uint32_t paletteSize = 0;
    if (depth <= 8) {
        const uint32_t maximum = 1u << depth;
        paletteSize = coloursUsed == 0 ? maximum : coloursUsed;
        if (paletteSize > maximum) return false;
        const size_t tableStart = kFileHeaderBytes + headerBytes;
        if (size_t(paletteSize) * 4 > size - tableStart) return false;
        for (uint32_t i = 0; i < paletteSize; ++i) palette[i] = TableColour(data + tableStart + size_t(i) * 4);
    }

    // Pixel rows. The last row needs only its pixel bytes, not its padding.
    const size_t rowBytes = (size_t(width) * depth + 7) / 8;
    const size_t stride = (rowBytes + 3) & ~size_t(3);
    if (pixelOffset > size) return false;
    const size_t available = size - pixelOffset;
    if (available < rowBytes || (available - rowBytes) / stride < size_t(height - 1)) return false;

    out->width = width;
    out->height = height;
    out->pixels.assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t storedRow = topDown ? y : height - 1 - y;
        const uint8_t* row = data + pixelOffset + size_t(storedRow) * stride;
        uint32_t* target = out->pixels.data() + size_t(y) * size_t(width);
        switch (depth) {
        case 4:
            for (int32_t x = 0; x < width; ++x) {
                // The left pixel of each byte is its high nibble.
                const uint32_t index = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
                target[x] = index < paletteSize ? palette[index] : 0;
            }
            break;
        case 8:
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t index = row[x];
                target[x] = index < paletteSize ? palette[index] : 0;
            }
            break;
        default:   // 24: blue, green, red
            for (int32_t x = 0; x < width; ++x) target[x] = TableColour(row + size_t(x) * 3);
            break;
        }
    }
    return true;
}

}  // namespace plat
