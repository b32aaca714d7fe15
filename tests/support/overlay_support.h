// Helpers of the overlay-effect tests: the shared resources, pictures and
// font sheets made in code, and what OpenGL was sent (feedback mode).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image.h"
#include "render/display.h"
#include "render/primitives.h"
#include "render/gl.h"
#include "render/resources.h"
#include "render/texture.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/feedback.h"
#include "tests/support/gl_context.h"

namespace overlay_test {

using testing_support::ReadScreen;
using testing_support::ReadScreenPixel;

using testing_support::EnsureSharedResources;

// The context, the shared resources and the 2D pass.
class OverlayTest : public testing_support::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        EnsureSharedResources();
        gfx::Begin2D(800, 600);
    }
};

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
inline int Red(uint32_t c) { return int(c & 255); }
inline int Green(uint32_t c) { return int((c >> 8) & 255); }
inline int Blue(uint32_t c) { return int((c >> 16) & 255); }

// A bitmap (24-bit) of w x h pixels coloured by colourAt(x, y).
inline std::vector<uint8_t> Bitmap(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& colourAt) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) pixels.push_back(colourAt(x, y));
    return testing_support::WriteBmp24(w, h, pixels);
}

// A texture (key colour black, linear, clamped) of such a picture.
inline uint32_t Texture(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& colourAt) {
    const std::vector<uint8_t> file = Bitmap(w, h, colourAt);
    plat::LoadImageFromMemory(gfx::kTextureSlot, file.data(), file.size());
    return gfx::MakeTexture(0, 0, 1, 1);
}

// Cell colour of glyph number i in the test font sheets: never black.
inline uint32_t CellColour(int32_t i) { return Rgb(uint32_t(40 + 2 * i), uint32_t(200 - i), 90); }

// A font sheet of `columns` x `rows` uniformly coloured cells of `cell` pixels.
inline std::vector<uint8_t> FontSheet(int32_t cell, int32_t columns, int32_t rows) {
    return Bitmap(cell * columns, cell * rows,
                  [&](int32_t x, int32_t y) { return CellColour((y / cell) * columns + x / cell); });
}

// The first texel of a texture, 0x00BBGGRR, and its alpha.
struct Texel {
    uint32_t colour;
    int alpha;
};
inline Texel FirstTexel(uint32_t texture) {
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> texels(size_t(w > 0 ? w : 1) * size_t(h > 0 ? h : 1) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return {Rgb(texels[0], texels[1], texels[2]), texels[3]};
}
inline GLint TextureWidth(uint32_t texture) {
    GLint w = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glBindTexture(GL_TEXTURE_2D, 0);
    return w;
}

using testing_support::Capture;
using testing_support::CaptureWide;
using testing_support::MinX;
using testing_support::MinY;
using testing_support::Quads;
using testing_support::Sent;

}  // namespace overlay_test
