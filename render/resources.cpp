// Shared effect resources: the glyph table and the quad display lists.
#include "render/resources.h"

#include <cstring>

#include "render/gl.h"

namespace gfx {

namespace {

SharedResources gShared{};

// The web page has no display lists: there the lists are the numbers 1, 2,
// 3, which DrawSharedQuad draws by hand with DrawQuad.
#if !defined(GFX_WEB_GL)
uint32_t CompileQuad(float a) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    DrawQuad(a);
    glEndList();
    return list;
}
#endif

#if defined(GFX_WEB_GL)
// A texture of w x h texels of `format` (RGB or RGBA bytes), nearest
// filtering, no mipmaps.
uint32_t MakeNearestTexture(GLenum format, int32_t w, int32_t h, const void* texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
#endif

}  // namespace

void DrawQuad(float a) {
    glBegin(GL_QUADS);
        glTexCoord2f(1, 0);
        glVertex3f(-a, -a, 0);
        glTexCoord2f(1, 1);
        glVertex3f(a, -a, 0);
        glTexCoord2f(0, 1);
        glVertex3f(a, a, 0);
        glTexCoord2f(0, 0);
        glVertex3f(-a, a, 0);
    glEnd();
}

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
#if !defined(GFX_WEB_GL)
    gShared.largeQuadList = CompileQuad(2.0f);
    gShared.smallQuadList = CompileQuad(1.0f);
    gShared.unitQuadList = CompileQuad(1.0f);
#else
    gShared.largeQuadList = 1;
    gShared.smallQuadList = 2;
    gShared.unitQuadList = 3;
    if (gShared.copyTexture != 0) return;   // made by an earlier run in the same page
    gShared.copyTexture = MakeNearestTexture(GL_RGB, kCopyTextureWidth, kCopyTextureHeight, nullptr);
    const uint8_t white[4] = {255, 255, 255, 255};
    gShared.whiteTexture = MakeNearestTexture(GL_RGBA, 1, 1, white);
#endif
}

}  // namespace gfx
