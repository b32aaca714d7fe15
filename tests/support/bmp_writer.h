// Writes small Windows bitmaps in memory for the decoder and texture tests and
// the decoder's fuzz seeds: 4-, 8- or 24-bit, bottom-up or top-down, with a
// colour table of any length.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct BmpPicture {
    int32_t width = 0;
    int32_t height = 0;                 // rows; stored negative when topDown
    int32_t depth = 24;                 // 4, 8 or 24
    bool topDown = false;
    std::vector<uint32_t> palette;      // 0x00BBGGRR entries (4 and 8 bits)
    // Row-major from the top-left pixel: colour indices for 4 and 8 bits,
    // 0x00BBGGRR values for 24 bits.
    std::vector<uint32_t> pixels;
};

inline void PutU16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Field offsets that tests patch.
enum BmpField : size_t {
    kBmpPixelOffset = 10, kBmpHeaderSize = 14, kBmpWidth = 18, kBmpHeight = 22,
    kBmpDepth = 28, kBmpCompression = 30, kBmpColoursUsed = 46,
};

inline std::vector<uint8_t> WriteBmp(const BmpPicture& picture) {
    const size_t rowBytes = (size_t(picture.width) * picture.depth + 7) / 8;
    const size_t stride = (rowBytes + 3) & ~size_t(3);
    const size_t tableBytes = picture.depth <= 8 ? picture.palette.size() * 4 : 0;
    const size_t pixelOffset = 14 + 40 + tableBytes;
    std::vector<uint8_t> b(pixelOffset + stride * size_t(picture.height), 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, uint32_t(b.size()));
    PutU32(b, kBmpPixelOffset, uint32_t(pixelOffset));
    PutU32(b, kBmpHeaderSize, 40);
    PutU32(b, kBmpWidth, uint32_t(picture.width));
    PutU32(b, kBmpHeight, uint32_t(picture.topDown ? -picture.height : picture.height));
    PutU16(b, 26, 1);
    PutU16(b, kBmpDepth, uint32_t(picture.depth));
    PutU32(b, 34, uint32_t(stride * picture.height));
    PutU32(b, kBmpColoursUsed, picture.depth <= 8 ? uint32_t(picture.palette.size()) : 0);
    for (size_t i = 0; picture.depth <= 8 && i < picture.palette.size(); ++i) {
        const uint32_t c = picture.palette[i];
        b[54 + 4 * i] = uint8_t(c >> 16);   // blue
        b[55 + 4 * i] = uint8_t(c >> 8);    // green
        b[56 + 4 * i] = uint8_t(c);         // red
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t stored = picture.topDown ? y : picture.height - 1 - y;
        uint8_t* row = b.data() + pixelOffset + size_t(stored) * stride;
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint32_t v = picture.pixels[size_t(y) * picture.width + x];
            switch (picture.depth) {
            case 4: row[x / 2] |= uint8_t((x & 1) ? (v & 15) : (v & 15) << 4); break;
            case 8: row[x] = uint8_t(v); break;
            default:
                row[3 * x] = uint8_t(v >> 16);
                row[3 * x + 1] = uint8_t(v >> 8);
                row[3 * x + 2] = uint8_t(v);
                break;
            }
        }
    }
    return b;
}

// A 24-bit bottom-up bitmap of the given pixels (row-major from the top-left).
inline std::vector<uint8_t> WriteBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = pixels;
    return WriteBmp(picture);
}

}  // namespace testing_support
