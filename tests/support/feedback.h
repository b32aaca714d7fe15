// What the effects send to OpenGL, captured in feedback mode and decoded:
// points, lines, polygons (after clipping) and pixel copies, each vertex
// with its colour. One decoder for every test.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"

namespace testing_support {

// The renderer's storage and the shared resources (glyph table, quad display
// lists), made once per test program.
inline void EnsureSharedResources() {
    static bool made = false;
    if (made) return;
    made = true;
    gfx::InitRendererStorage();
    gfx::InitSharedResources();
}

// What one draw sent to OpenGL after clipping, in the coordinates Capture
// maps it to.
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

// The same in window coordinates (x right, y up, pixels).
inline Sent CaptureWindow(const std::function<void()>& draw) { return Capture(draw, 0, 600, 800, 0); }

}  // namespace testing_support
