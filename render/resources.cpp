// Shared effect resources: glyph table, bob list, tile field, quad display
// lists, angle tables, scroller 1's storage.
#include "render/resources.h"

#include <cstring>

#include "platform/platform.h"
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

// Three parallax layers (k = 1 back ... 3 front) on a 9 x 7 grid of 100-pixel
// places from (-100, -100); each place gets a tile of a layer with
// probability 3/11.
void FillTileField() {
    for (int k = 1; k <= 3; ++k)
        for (int j = 0; j <= 6; ++j)
            for (int i = 0; i <= 8; ++i) {
                if (plat::Random(10) <= 7) continue;
                TileRecord* tile = gShared.tileField.Append();
                if (!tile) return;
                tile->x = float(100 * i - 100);
                tile->y = float(100 * j - 100);
                tile->sx = tile->sy = float(k) / 2.0f;
                tile->size = 100.0f;
                tile->flag = 1;
            }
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

void InitRendererStorage() {
    std::memset(gShared.glyphTable, 0, sizeof gShared.glyphTable);
    gShared.bobList.Create();
}

void InitSharedResources() {
    gShared.tileField.Create();
    gShared.largeQuadList = CompileQuad(2.0f);
    gShared.smallQuadList = CompileQuad(1.0f);
    FillTileField();
    for (int i = 0; i < kAngleEntries - 1; ++i) {
        gShared.barPhase[i] = float(36 * i);
        gShared.ringAngle[i] = 36 * i;
    }
    gShared.barPhase[kAngleEntries - 1] = 0.0f;
    gShared.ringAngle[kAngleEntries - 1] = 0;
    ScrollerOneStore& scroller = gShared.scrollerOne;
    scroller.text.clear();
    scroller.readPosition = 0;
    scroller.tick = 0;
    scroller.letterList.Create();
    // A letter lives up to about 800 frames and one is made every 21: some 40
    // at once. Reserving them keeps the per-frame appends allocation-free.
    scroller.letterList.Reserve(128);
    gShared.unitQuadList = CompileQuad(1.0f);
}

}  // namespace gfx
