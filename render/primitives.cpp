// Sprite primitive, degree trigonometry, blend switches, matrix wrappers.
#include "render/primitives.h"

#include <cmath>

#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"

namespace gfx {

namespace {

// The single-precision constant nearest pi / 180.
// (__builtin_bit_cast: the web build's standard library has no std::bit_cast.)
constexpr float kRadiansPerDegree = __builtin_bit_cast(float, 0x3C8EFA35u);

struct Corner {
    float s, t;     // texture coordinates: s down the picture, t across it
    float px, py;   // vertex
};

void Emit(const Corner& c) {
    glTexCoord2f(c.s, c.t);
    glVertex2f(c.px, c.py);
}

// The line width last accepted, for the web's lines drawn as quads.
float gLineWidth = 1.0f;

// One line in the current colour and width. The web's emulation ignores the
// width, so there the line is a quad of that width around it.
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
#if defined(GFX_WEB_GL)
    const float dx = float(x2) - float(x1), dy = float(y2) - float(y1);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;
    const float half = gLineWidth / 2;
    const float nx = -dy / length * half, ny = dx / length * half;
    glBegin(GL_QUADS);
        glVertex2f(float(x1) + nx, float(y1) + ny);
        glVertex2f(float(x2) + nx, float(y2) + ny);
        glVertex2f(float(x2) - nx, float(y2) - ny);
        glVertex2f(float(x1) - nx, float(y1) - ny);
    glEnd();
#else
    glBegin(GL_LINES);
        glVertex2i(x1, y1);
        glVertex2i(x2, y2);
    glEnd();
#endif
}

}  // namespace

void DrawSprite(uint32_t texture, float x, float y, float w, float h, int32_t shape,
                float red, float green, float blue, float alpha) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);   // key-colour texels (alpha 0) are not drawn
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture);

    const float x2 = x + w;
    const float y2 = y + h;
    Corner c[4];
    switch (shape) {
    case 1:
        c[0] = {0, 0, x, y + 8};
        c[1] = {0, 1, x2 - 8, y};
        c[2] = {1, 1, x2, y2 - 8};
        c[3] = {1, 0, x, y2 + 8};
        break;
    case 2:   // zero width
        c[0] = {0, 0, x, y};
        c[1] = {0, 1, x, y};
        c[2] = {1, 1, x, y2};
        c[3] = {1, 0, x, y2};
        break;
    case 3:   // zero height
        c[0] = {0, 0, x, y};
        c[1] = {0, 1, x2, y};
        c[2] = {1, 1, x2, y};
        c[3] = {1, 0, x, y};
        break;
    case 4:
        c[0] = {0, 0, x + 50, y};
        c[1] = {0, 1, x2 + 50, y};
        c[2] = {1, 1, x2, y2};
        c[3] = {1, 0, x, y2};
        break;
    case 5:
        c[0] = {0, 0, x, y + 20};
        c[1] = {0, 1, x2 + 20, y + 20};
        c[2] = {1, 1, x2 + 20, y2};
        c[3] = {1, 0, x, y2};
        break;
    case 6:
        c[0] = {0, 0, x - w / 4, y};
        c[1] = {0, 1, x2 + w / 4, y};
        c[2] = {1, 1, x2, y2};
        c[3] = {1, 0, x, y2};
        break;
    case 7:
        c[0] = {0, 0, x, y};
        c[1] = {0, 1, x2, y};
        c[2] = {1, 1, x2 + w / 4, y2};
        c[3] = {1, 0, x - w / 4, y2};
        break;
    case 8:
        c[0] = {0, 0, x, y};
        c[1] = {0, 1, x2 + w, y};
        c[2] = {1, 1, x2 + h, y2};
        c[3] = {1, 0, x, y2};
        break;
    case 99:
        // Encloses no area. This layout was meant to be turned by 45 degrees,
        // but a rotation requested between glBegin and glEnd is refused by
        // OpenGL; it is left out here, as it would only raise an error flag.
        c[0] = {0, 1, x2, y2};
        c[1] = {0, 0, x2, y};
        c[2] = {1, 0, x2, y2};
        c[3] = {1, 1, x, y};
        break;
    default:
        c[0] = {0, 0, x, y};
        c[1] = {0, 1, x2, y};
        c[2] = {1, 1, x2, y2};
        c[3] = {1, 0, x, y2};
        break;
    }

    glColor4f(red, green, blue, alpha);
    glBegin(GL_QUADS);
        for (const Corner& corner : c) Emit(corner);
    glEnd();

    glColor4f(1, 1, 1, 1);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

float SinDeg(float angle) { return float(std::sin(double(angle) * double(kRadiansPerDegree))); }
float CosDeg(float angle) { return float(std::cos(double(angle) * double(kRadiansPerDegree))); }

void BlendReplace() {
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_BLEND);
}

void AlphaCutout() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
}

void BlendAddAlpha() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
}

void BlendAdd() {
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
}

void BlendInvSrcColorDstColor() {
    glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR);
    glEnable(GL_BLEND);
}

void AlphaPreset() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void AlphaReset() {
    glBlendFunc(GL_DST_ALPHA, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
}

void BlendOff() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void PushMatrix() { glPushMatrix(); }
void PopMatrix() { glPopMatrix(); }
void Translate(float x, float y, float z) { glTranslatef(x, y, z); }
void Scale(float x, float y, float z) { glScalef(x, y, z); }
void RotateX(float angle) { glRotatef(angle, 1, 0, 0); }
void RotateY(float angle) { glRotatef(angle, 0, 1, 0); }
void RotateZ(float angle) { glRotatef(angle, 0, 0, 1); }

void DrawPoint(float x, float y, float z) {
    glBegin(GL_POINTS);
        glVertex3f(x, y, z);
    glEnd();
}

void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
    glBegin(GL_QUADS);
        glVertex2i(x, y);
        glVertex2i(SaturatingAdd(x, w), y);
        glVertex2i(SaturatingAdd(x, w), SaturatingAdd(y, h));
        glVertex2i(x, SaturatingAdd(y, h));
    glEnd();
}

void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
    const int32_t right = SaturatingAdd(x, w), bottom = SaturatingAdd(y, h);
#if defined(GFX_WEB_GL)
    Line(x, y, right, y);
    Line(x, y, x, bottom);
    Line(right, y, right, bottom);
    Line(x, bottom, right, bottom);
#else
    glBegin(GL_LINES);
        glVertex2i(x, y);
        glVertex2i(right, y);
        glVertex2i(x, y);
        glVertex2i(x, bottom);
        glVertex2i(right, y);
        glVertex2i(right, bottom);
        glVertex2i(x, bottom);
        glVertex2i(right, bottom);
    glEnd();
#endif
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Line(x1, y1, x2, y2); }

void SetLineWidth(float width) {
    // A width of 0 or less is refused by OpenGL; the old one stays.
    if (width > 0) gLineWidth = width;
    glLineWidth(width);
}

void SetColour(float red, float green, float blue, float alpha) { glColor4f(red, green, blue, alpha); }

void DrawColouredLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float red, float green, float blue, float alpha,
                      float width) {
    SetLineWidth(width);
    glColor4f(red, green, blue, alpha);
    Line(x1, y1, x2, y2);
}

void CopyPixels(double x, double y, int32_t sx, int32_t sy, int32_t w, int32_t h, bool flip) {
#if defined(GFX_WEB_GL)
    // The raster position must lie in the window, as glRasterPos's would,
    // or nothing is copied.
    const DisplayState& display = Display();
    if (!(x >= 0 && x <= display.width && y >= 0 && y <= display.height) || w <= 0 || h <= 0) return;
    const uint32_t scratch = Shared().copyTexture;
    if (scratch == 0 || w > kCopyTextureWidth || h > kCopyTextureHeight) return;
    // Window rows sy ... sy + h - 1 become texture rows 0 ... h - 1; row 0
    // lands at y and the rest go up the screen (toward smaller y), or down
    // it when flipped.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, scratch);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sx, sy, w, h);
    const float s1 = float(w) / float(kCopyTextureWidth);
    const float t1 = float(h) / float(kCopyTextureHeight);
    const float x1 = float(x), x2 = float(x + w);
    const float y0 = float(y), y1 = float(flip ? y + h : y - h);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(x1, y0);
        glTexCoord2f(s1, 0);
        glVertex2f(x2, y0);
        glTexCoord2f(s1, t1);
        glVertex2f(x2, y1);
        glTexCoord2f(0, t1);
        glVertex2f(x1, y1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
#else
    if (flip) glPixelZoom(1, -1);
    glRasterPos2d(x, y);
    glCopyPixels(sx, sy, w, h, GL_COLOR);
    if (flip) glPixelZoom(1, 1);
#endif
}

void BindTexture(uint32_t texture) {
#if defined(GFX_WEB_GL)
    if (texture == 0) texture = Shared().whiteTexture;
#endif
    glBindTexture(GL_TEXTURE_2D, texture);
}

void DrawSharedQuad(uint32_t list) {
#if defined(GFX_WEB_GL)
    const SharedResources& shared = Shared();
    DrawQuad(list == shared.largeQuadList ? 2.0f : 1.0f);
#else
    glCallList(list);
#endif
}

}  // namespace gfx
