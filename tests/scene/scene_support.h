// Helpers of the scene-effect tests: the shared resources, test pictures,
// what OpenGL draws (captured in feedback mode) and the state an effect
// leaves behind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "tests/render/pictures.h"
#include "tests/support/gl_context.h"

namespace testing_support {

// The renderer's storage and shared resources, made once per test program.
inline void EnsureSharedResources() {
    static bool made = false;
    if (made) return;
    made = true;
    gfx::InitRendererStorage();
    gfx::InitSharedResources();
}

// The quadrant picture (red top-left, green top-right, blue bottom-left,
// white bottom-right), repeating beyond [0, 1] when `repeat`.
inline uint32_t QuadrantTexture(int32_t size, bool repeat) { return MakeQuadrantTexture(size, kWhite, 0, repeat ? 0 : 1); }

// Where the picture's quadrants show in a square on screen: the colour seen at
// the middle of the square's top-left, top-right, bottom-left and
// bottom-right quarters.
struct Quarters {
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
    bool operator==(const Quarters&) const = default;
};
inline Quarters ReadQuarters(int centreX, int centreY, int half) {
    const int d = half / 2;
    return {ReadScreenPixel(centreX - d, centreY - d), ReadScreenPixel(centreX + d, centreY - d),
            ReadScreenPixel(centreX - d, centreY + d), ReadScreenPixel(centreX + d, centreY + d)};
}
inline std::ostream& operator<<(std::ostream& out, const Quarters& q) {
    return out << std::hex << "{TL " << q.topLeft << ", TR " << q.topRight << ", BL " << q.bottomLeft << ", BR "
               << q.bottomRight << "}" << std::dec;
}

// What one draw sent to the rasteriser, in window coordinates (x right, y up,
// pixels), after clipping.
struct Drawn {
    struct Vertex {
        float x, y;
    };
    std::vector<Vertex> points;                   // one per GL_POINT_TOKEN
    std::vector<std::vector<Vertex>> polygons;    // one per GL_POLYGON_TOKEN
    int lines = 0;
};

// Runs `draw` in feedback mode and decodes the buffer.
inline Drawn Capture(const std::function<void()>& draw) {
    static std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    Drawn drawn;
    for (GLint i = 0; i < used;) {
        const auto token = GLint(buffer[size_t(i++)]);
        auto vertex = [&] {
            Drawn::Vertex v{buffer[size_t(i)], buffer[size_t(i) + 1]};
            i += 2;
            return v;
        };
        switch (token) {
        case GL_POINT_TOKEN:
            drawn.points.push_back(vertex());
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            vertex();
            vertex();
            ++drawn.lines;
            break;
        case GL_POLYGON_TOKEN: {
            const auto n = GLint(buffer[size_t(i++)]);
            std::vector<Drawn::Vertex> polygon;
            for (GLint k = 0; k < n; ++k) polygon.push_back(vertex());
            drawn.polygons.push_back(polygon);
            break;
        }
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            vertex();
            break;
        case GL_PASS_THROUGH_TOKEN:
            ++i;
            break;
        default:
            ADD_FAILURE() << "unknown feedback token " << token;
            return drawn;
        }
    }
    return drawn;
}

// A projection that sees every point within 4000 units of the eye along each
// axis, so that feedback counts what an effect sends, not what the
// perspective happens to keep.
inline void SeeEverything() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4000, 4000, -4000, 4000, -4000, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// How many feedback polygons OpenGL makes of one quad (an implementation may
// split it into triangles): the unit of the quad counts. Leaves the
// projection of SeeEverything.
inline size_t PolygonsPerQuad() {
    SeeEverything();
    const Drawn one = Capture([] {
        glBegin(GL_QUADS);
            glVertex2f(10, 10);
            glVertex2f(20, 10);
            glVertex2f(20, 20);
            glVertex2f(10, 20);
        glEnd();
    });
    return one.polygons.size();
}

// The OpenGL state that the effects promise to leave.
struct GlState {
    std::array<GLfloat, 16> modelView;
    bool blend, alphaTest, texture2D, depthTest, fog;
    GLint boundTexture, blendSrc, blendDst;
    bool depthMask;
    GLfloat pointSize;
};
inline GlState QueryState() {
    GlState s{};
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
    s.blend = glIsEnabled(GL_BLEND);
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    s.texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.fog = glIsEnabled(GL_FOG);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.boundTexture);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s.depthMask = mask == GL_TRUE;
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    return s;
}

// A model-view matrix that no effect could produce by accident (a reset to
// identity would show).
inline void SetOddModelView() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.5f, -2.0f, 0.25f);
    glRotatef(17.0f, 0.3f, 1.0f, 0.2f);
}

}  // namespace testing_support
