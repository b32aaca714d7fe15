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
#include "tests/render/bmp_writer.h"
#include "tests/support/gl_context.h"

namespace overlay_test {

using testing_support::ReadScreen;
using testing_support::ReadScreenPixel;

// The renderer's storage and the shared resources (display lists, bar phase
// table, letter list), made once per test program.
inline void EnsureSharedResources() {
    static bool made = false;
    if (made) return;
    made = true;
    gfx::InitRendererStorage();
    gfx::InitSharedResources();
}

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

// What one draw sent to OpenGL after clipping, in the coordinates of the 2D
// view that Capture2D sets (x right, y down).
struct Sent {
    struct Vertex {
        float x, y;
        float red, green, blue, alpha;
    };
    std::vector<Vertex> points;
    std::vector<std::vector<Vertex>> lines;      // two vertices each
    std::vector<std::vector<Vertex>> polygons;
    std::vector<Vertex> copies;                  // raster positions of glCopyPixels
};

// Runs `draw` in feedback mode and decodes the buffer. The window
// coordinates are mapped back through the 2D view (left, top) ... (right,
// bottom) over the 800 x 600 viewport.
inline Sent Capture(const std::function<void()>& draw, float left = 0, float top = 0, float right = 800,
                    float bottom = 600) {
    static std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    Sent sent;
    for (GLint i = 0; i < used;) {
        const auto token = GLint(buffer[size_t(i++)]);
        auto vertex = [&] {
            const GLfloat* f = &buffer[size_t(i)];
            i += 7;   // x, y, z, r, g, b, a
            return Sent::Vertex{left + f[0] * (right - left) / 800, bottom + f[1] * (top - bottom) / 600,
                                f[3], f[4], f[5], f[6]};
        };
        switch (token) {
        case GL_POINT_TOKEN: sent.points.push_back(vertex()); break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: {
            Sent::Vertex a = vertex();
            Sent::Vertex b = vertex();
            sent.lines.push_back({a, b});
            break;
        }
        case GL_POLYGON_TOKEN: {
            const auto n = GLint(buffer[size_t(i++)]);
            std::vector<Sent::Vertex> polygon;
            for (GLint k = 0; k < n; ++k) polygon.push_back(vertex());
            sent.polygons.push_back(polygon);
            break;
        }
        case GL_COPY_PIXEL_TOKEN: sent.copies.push_back(vertex()); break;
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN: vertex(); break;
        case GL_PASS_THROUGH_TOKEN: ++i; break;
        default: ADD_FAILURE() << "unknown feedback token " << token; return sent;
        }
    }
    return sent;
}

// Capture with a 2D view wide enough that nothing the overlay effects draw
// off screen is clipped: x -1000 ... 2000, y -750 ... 1500.
inline Sent CaptureWide(const std::function<void()>& draw) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1000, 2000, 1500, -750, -2048, 2048);
    glMatrixMode(GL_MODELVIEW);
    Sent sent = Capture(draw, -1000, -750, 2000, 1500);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return sent;
}

// The quads sent, in order. Mesa's feedback reports each quad as two
// triangles; they are paired up again here (an unclipped quad or one
// clipped into a larger polygon counts once).
inline std::vector<std::vector<Sent::Vertex>> Quads(const Sent& sent) {
    std::vector<std::vector<Sent::Vertex>> quads;
    for (size_t i = 0; i < sent.polygons.size(); ++i) {
        std::vector<Sent::Vertex> quad = sent.polygons[i];
        if (quad.size() == 3 && i + 1 < sent.polygons.size() && sent.polygons[i + 1].size() == 3) {
            quad.insert(quad.end(), sent.polygons[i + 1].begin(), sent.polygons[i + 1].end());
            ++i;
        }
        quads.push_back(quad);
    }
    return quads;
}

// Smallest x and y of a polygon.
inline float MinX(const std::vector<Sent::Vertex>& p) {
    float m = p.empty() ? 0 : p[0].x;
    for (const Sent::Vertex& v : p) m = std::min(m, v.x);
    return m;
}
inline float MinY(const std::vector<Sent::Vertex>& p) {
    float m = p.empty() ? 0 : p[0].y;
    for (const Sent::Vertex& v : p) m = std::min(m, v.y);
    return m;
}

}  // namespace overlay_test
