// Arbitrary bytes into the bitmap decoder and the image store. The input is
// exactly the bytes the decoder may read, so any read past them is reported.
// A decoded image must have sane dimensions and 24-bit pixel values, and
// cutting it up (as the font slicer does) must stay within it.
#include <cstdint>
#include <cstdlib>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!plat::LoadImageFromMemory(1000, data, size)) {
        if (plat::ImageWidth(1000) != 0 || plat::ImageHeight(1000) != 0) std::abort();
        return 0;
    }
    const int32_t w = plat::ImageWidth(1000), h = plat::ImageHeight(1000);
    if (w <= 0 || h <= 0 || w > plat::kMaxImageSide || h > plat::kMaxImageSide) std::abort();

    plat::OpenImageForReading(1000);
    uint32_t mix = 0;
    for (int32_t y = -1; y <= h; ++y)
        for (int32_t x = -1; x <= w; ++x) {
            const uint32_t v = plat::ReadPixel(x, y);
            if (v >> 24) std::abort();
            if ((x < 0 || y < 0 || x >= w || y >= h) && v != 0) std::abort();
            mix ^= v;
        }
    plat::CloseImageForReading();

    // A cell straddling the image, its size and place taken from the data.
    const int32_t cw = 1 + int32_t(mix & 31), ch = 1 + int32_t((mix >> 5) & 31);
    plat::CopyImageRegion(1000, 999, w - cw / 2, h - ch / 2, cw, ch);
    if (plat::ImageWidth(999) != cw || plat::ImageHeight(999) != ch) std::abort();
    return 0;
}
