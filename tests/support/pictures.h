// Test pictures made by code, turned into textures through image slot 1000.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "render/texture.h"
#include "tests/support/bmp_writer.h"

namespace testing_support {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;

// A size x size picture in four quadrants: red top-left, green top-right,
// blue bottom-left, and `bottomRight` (black is the key colour); clamped at
// its edges unless `clamp` is 0.
inline uint32_t MakeQuadrantTexture(int32_t size, uint32_t bottomRight, int32_t filter = 0, int32_t clamp = 1) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const bool right = x >= size / 2, bottom = y >= size / 2;
            pixels.push_back(bottom ? (right ? bottomRight : kBlue) : (right ? kGreen : kRed));
        }
    const std::vector<uint8_t> file = WriteBmp24(size, size, pixels);
    plat::LoadImageFromMemory(gfx::kTextureSlot, file.data(), file.size());
    return gfx::MakeTexture(0, 0, filter, clamp);
}

}  // namespace testing_support
