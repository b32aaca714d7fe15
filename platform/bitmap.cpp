// Windows bitmap decoder: uncompressed 4-, 8- and 24-bit pictures into
// 0x00BBGGRR pixels, top row first. Every read is bounded by the byte count
// the caller gives; the headers only ever shrink what is read, never grow it.
// The headers' fields are in formats/bmp_header.h; the colour table follows
// the information header (14 + its size), and the pixel data at its offset
// holds rows of ceil(width * depth / 8) bytes padded to 4.
#include "platform/image.h"

#include <cstring>

#include "formats/bmp_header.h"

namespace plat {

namespace {

// Colour table entry (blue, green, red, unused) as 0x00BBGGRR.
uint32_t TableColour(const uint8_t* entry) {
    return uint32_t(entry[2]) | uint32_t(entry[1]) << 8 | uint32_t(entry[0]) << 16;
}

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, DecodedImage* out) {
    *out = DecodedImage{};
    fmt::BmpHeader header;
    if (!fmt::ReadBmpHeader(data, size, &header)) return false;
    if (header.infoBytes < fmt::kBmpInfoHeaderBytes || header.infoBytes > size - fmt::kBmpFileHeaderBytes) return false;

    const uint32_t pixelOffset = header.pixelOffset;
    const int32_t width = header.width;
    const int32_t storedHeight = header.height;
    const uint32_t depth = header.bitsPerPixel;
    const uint32_t compression = header.compression;
    const uint32_t coloursUsed = header.coloursUsed;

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
        const size_t tableStart = fmt::kBmpFileHeaderBytes + header.infoBytes;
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
