// Sprite primitive, degree trigonometry, blend switches, matrix wrappers.
#include "render/primitives.h"

#include <bit>
#include <cmath>

#include "render/gl.h"

namespace gfx {

namespace {

// The single-precision constant nearest pi / 180.
constexpr float kRadiansPerDegree = std::bit_cast<float>(0x3C8EFA35u);

struct Corner {
    float s, t;     // texture coordinates: s down the picture, t across it
    float px, py;   // vertex
};

void Emit(const Corner& c) {
    glTexCoord2f(c.s, c.t);
    glVertex2f(c.px, c.py);
}

}  // namespace

void DrawSprite(uint32_t texture, float x, float y, float w, float h, int32_t shape,
                float red, float green, float blue, float alpha) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);   // key-colour texels (alpha 0) are not drawn
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);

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

    glBegin(GL_QUADS);
        glColor4f(red, green, blue, alpha);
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
    glBegin(GL_QUADS);
        glColor4f(red, green, blue, alpha);
        glVertex2i(x, y);
        glVertex2i(SaturatingAdd(x, w), y);
        glVertex2i(SaturatingAdd(x, w), SaturatingAdd(y, h));
        glVertex2i(x, SaturatingAdd(y, h));
    glEnd();
}

void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha) {
    glBegin(GL_LINES);
        glColor4f(red, green, blue, alpha);
        const int32_t right = SaturatingAdd(x, w), bottom = SaturatingAdd(y, h);
        glVertex2i(x, y);
        glVertex2i(right, y);
        glVertex2i(x, y);
        glVertex2i(x, bottom);
        glVertex2i(right, y);
        glVertex2i(right, bottom);
        glVertex2i(x, bottom);
        glVertex2i(right, bottom);
    glEnd();
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    glBegin(GL_LINES);
        glVertex2i(x1, y1);
        glVertex2i(x2, y2);
    glEnd();
}

void SetLineWidth(float width) { glLineWidth(width); }

void SetColour(float red, float green, float blue, float alpha) { glColor4f(red, green, blue, alpha); }

void DrawColouredLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float red, float green, float blue, float alpha,
                      float width) {
    glLineWidth(width);   // a width of 0 or less is refused by OpenGL; the old one stays
    glBegin(GL_LINES);
        glColor4f(red, green, blue, alpha);
        glVertex2i(x1, y1);
        glVertex2i(x2, y2);
    glEnd();
}

}  // namespace gfx
