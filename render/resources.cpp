// Shared effect resources: the glyph table and the quad display lists.
#include "render/resources.h"

#include <cstring>

#include "render/gl.h"

namespace gfx {

namespace {

SharedResources gShared{};

// A textured quad of half-size a in the plane z = 0, facing +z. With a
// texture made in orientation 0 (s down the picture, t across) the picture
// shows upright and unmirrored from the +z side, y up.
uint32_t CompileQuad(float a) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glTexCoord2f(1, 0);
        glVertex3f(-a, -a, 0);
        glTexCoord2f(1, 1);
        glVertex3f(a, -a, 0);
        glTexCoord2f(0, 1);
        glVertex3f(a, a, 0);
        glTexCoord2f(0, 0);
        glVertex3f(-a, a, 0);
    glEnd();
    glEndList();
    return list;
}

}  // namespace

SharedResources& Shared() { return gShared; }

uint32_t GlyphTexture(int32_t font, int32_t code) {
    if (font < 0 || font >= kGlyphFonts || code < 0 || code >= kGlyphCodes) return 0;
    return gShared.glyphTable[font][code];
}

void SetGlyphTexture(int32_t font, int32_t code, uint32_t texture) {
    if (font < 0 || font >= kGlyphFonts || code < 0 || code >= kGlyphCodes) return;
    gShared.glyphTable[font][code] = texture;
}

void InitRendererStorage() { std::memset(gShared.glyphTable, 0, sizeof gShared.glyphTable); }

void InitSharedResources() {
    gShared.largeQuadList = CompileQuad(2.0f);
    gShared.smallQuadList = CompileQuad(1.0f);
    gShared.unitQuadList = CompileQuad(1.0f);
}

}  // namespace gfx
