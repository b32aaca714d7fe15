// A snapshot of the OpenGL state the effects promise to leave (or change),
// read back from the real context. One record for every test.
#pragma once

#include <array>
#include <ostream>

#include "render/gl.h"

namespace testing_support {

struct GlState {
    bool blend;
    GLint src, dst;          // blend function
    bool alphaTest;
    GLint alphaFunc;
    float alphaRef;
    bool texture;            // GL_TEXTURE_2D
    GLint bound;             // texture bound to GL_TEXTURE_2D
    float lineWidth, pointSize;
    bool depthMask;
    GLint modelViewDepth;    // model-view stack depth
    float zoomX, zoomY;      // pixel zoom, which the mirror uses for its copies
    bool depthTest, fog;
    std::array<GLfloat, 16> modelView;
    bool operator==(const GlState&) const = default;
};

inline GlState ReadGlState() {
    GlState s{};
    GLboolean mask = GL_FALSE;
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &s.src);
    glGetIntegerv(GL_BLEND_DST, &s.dst);
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    s.texture = glIsEnabled(GL_TEXTURE_2D);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s.depthMask = mask == GL_TRUE;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelViewDepth);
    glGetFloatv(GL_ZOOM_X, &s.zoomX);
    glGetFloatv(GL_ZOOM_Y, &s.zoomY);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.fog = glIsEnabled(GL_FOG);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
    return s;
}

inline std::ostream& operator<<(std::ostream& out, const GlState& s) {
    return out << "{blend " << s.blend << " " << std::hex << s.src << "/" << s.dst << ", alpha test " << s.alphaTest
               << " " << s.alphaFunc << std::dec << " " << s.alphaRef << ", texture " << s.texture << " bound "
               << s.bound << ", line " << s.lineWidth << ", point " << s.pointSize << ", depth mask " << s.depthMask
               << ", model-view depth " << s.modelViewDepth << ", zoom " << s.zoomX << " " << s.zoomY << ", depth test "
               << s.depthTest << ", fog " << s.fog << "}";
}

}  // namespace testing_support
