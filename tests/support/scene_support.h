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
#include "tests/support/pictures.h"
#include "tests/support/feedback.h"
#include "tests/support/gl_state.h"
#include "tests/support/gl_context.h"

namespace testing_support {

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

// What one draw sent to the rasteriser, in window coordinates.
using Drawn = Sent;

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
    const Drawn one = CaptureWindow([] {
        glBegin(GL_QUADS);
            glVertex2f(10, 10);
            glVertex2f(20, 10);
            glVertex2f(20, 20);
            glVertex2f(10, 20);
        glEnd();
    });
    return one.polygons.size();
}

using GlState = testing_support::GlState;
inline GlState QueryState() { return ReadGlState(); }

// A model-view matrix that no effect could produce by accident (a reset to
// identity would show).
inline void SetOddModelView() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.5f, -2.0f, 0.25f);
    glRotatef(17.0f, 0.3f, 1.0f, 0.2f);
}

}  // namespace testing_support
