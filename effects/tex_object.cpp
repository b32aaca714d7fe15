// Textured cubes and planes: the object picture on solid geometry in the 3D
// pass. Modes:
//   1-3   one tumbling cube (2, 3 also bounce and blend additively)
//   4, 5  a wobbling grid of tumbling cubes, additive
//   6, 7  a turning floor, or floor and ceiling, with the picture tiled
//   8     a ring of ten cubes circling the view axis
//   9, 10 a large tiled wall bouncing toward the viewer, drawn without fog
// Any other mode draws nothing, but the state changes around the variant
// still happen. The object texture repeats (made without edge clamping), and
// the planes rely on it.
#include <cmath>

#include "effects/effects.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/primitives.h"

namespace fx {

namespace {

TexObjectState gTex{};   // see TexObjectState; written by DrawTexObject

constexpr int32_t kRingCubes = 10;   // mode 8; entries 0 ... 9 of the ring angle table
constexpr float kFogStart = 100.0f;  // the 3D pass's fog, eye units, put back after the wall
constexpr float kFogEnd = 150.0f;

// The cube from -1 to 1: six faces, each with the picture spread once over
// it. No normals: nothing is lit.
struct Face {
    float corners[4][3];
};
constexpr Face kCube[6] = {
    {{{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},   // back
    {{{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},        // top
    {{{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},   // left
    {{{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},        // right
    {{{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},        // front
    {{{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}},   // bottom
};
constexpr float kFaceTexCoords[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};

void DrawTexCube() {
    glBegin(GL_QUADS);
        for (const Face& face : kCube) {
            for (int c = 0; c < 4; ++c) {
                glTexCoord2fv(kFaceTexCoords[c]);
                glVertex3fv(face.corners[c]);
            }
        }
    glEnd();
}

// A square of half-size s in the plane z = 0 facing +z, the picture repeated
// r times along each side, upright seen from +z with y up.
void DrawTexPlane(float s, float r) {
    glBegin(GL_QUADS);
        glTexCoord2f(r, 0);
        glVertex3f(-s, -s, 0);
        glTexCoord2f(r, r);
        glVertex3f(s, -s, 0);
        glTexCoord2f(0, r);
        glVertex3f(s, s, 0);
        glTexCoord2f(0, 0);
        glVertex3f(-s, s, 0);
    glEnd();
}

// T about x, then T about y, then -T about z.
void Tumble(float t) {
    gfx::RotateX(t);
    gfx::RotateY(t);
    gfx::RotateZ(-t);
}

// Modes 4 and 5: rows j = -rows ... rows, columns i = -columns ... columns,
// spaced (dx, dy). T grows by 0.02 per row and by `cubeStep` per cube (and
// goes back to 0 past 360); k counts the cubes from 1 and sets each one's
// wobble and colour. `scale` 0: the cube keeps its size.
void DrawCubeGrid(int32_t rows, int32_t columns, float dx, float dy, float cubeStep, float scale, float ox, float oy,
                  float d) {
    float& t = gTex.angleT;
    int32_t k = 0;
    gfx::BlendAddAlpha();
    for (int32_t j = -rows; j <= rows; ++j) {
        t += 0.02f;
        for (int32_t i = -columns; i <= columns; ++i) {
            t += cubeStep;
            gfx::WrapDegrees(t);
            ++k;
            const float phase = t + float(k);
            gfx::PushMatrix();
            gfx::Translate(ox + dx * float(i) + gfx::SinDeg(phase), oy + dy * float(j) + gfx::CosDeg(phase), -d);
            if (scale != 0.0f) gfx::Scale(scale, scale, scale);
            Tumble(t);
            glColor4f(1, std::fabs(gfx::SinDeg(phase)), 1, 0.5f);
            DrawTexCube();
            gfx::PopMatrix();
        }
    }
    gfx::BlendOff();
}

// Modes 6 and 7: a plane lying flat at height y, 120 units ahead, turned by T
// about the vertical.
void DrawFlatPlane(float y, float repeat) {
    gfx::PushMatrix();
    gfx::Translate(0, y, -120);
    gfx::RotateX(-90);
    gfx::RotateZ(gTex.angleT);
    DrawTexPlane(125, repeat);
    gfx::PopMatrix();
}

// Mode 8: ten cubes 36 degrees apart on a ring of radius 20 about a vertical
// axis through (ox, -, -d), turning 3 degrees per frame.
void DrawCubeRing(float ox, float oy, float d) {
    float& t = gTex.angleT;
    float& u = gTex.angleU;
    int32_t* ring = gTex.ringAngle;
    t += 0.5f;
    for (int32_t n = 0; n < kRingCubes; ++n) {
        ring[n] += 3;
        if (ring[n] >= 360) ring[n] = 0;
        u += 0.01f;
        const float a = float(ring[n]);
        gfx::PushMatrix();
        gfx::Translate(ox + 20.0f * gfx::SinDeg(a), oy + 2.0f * gfx::SinDeg(u), 20.0f * gfx::CosDeg(a) - d);
        Tumble(t);
        const float grow = 1.5f + std::fabs(gfx::SinDeg(u));
        gfx::Scale(grow, grow, grow);
        glColor4f(1, std::fabs(gfx::SinDeg(t)), 1, 0.5f);
        DrawTexCube();
        gfx::PopMatrix();
    }
}

// Modes 9 and 10: the wall, 250 x 250 with the picture 14 times across,
// between 80 + d / 2 and 50 + d / 2 units ahead; fog is off while it is drawn.
void DrawWall(float ox, float oy, float d, bool turn) {
    gfx::FogOff();
    gfx::PushMatrix();
    gfx::Translate(ox, oy, std::fabs(30.0f * gfx::SinDeg(gTex.angleU)) - d / 2.0f - 80.0f);
    if (turn) gfx::RotateZ(-gTex.angleT);
    DrawTexPlane(125, 14);
    gfx::PopMatrix();
    gfx::SetFog(kFogStart, kFogEnd);
}

}  // namespace

TexObjectState& TexObject() { return gTex; }

void ResetTexObject() { gTex = {}; }

// Leaves texturing enabled with texture 0 bound, the alpha test off and the
// blend function (GL_DST_ALPHA, GL_ZERO); blending stays on except after
// modes 2-5, which turn it off. The model-view matrix is left as found.
void DrawTexObject(const cfg::TexObjectBlock& block, uint32_t texture) {
    const int32_t mode = block.mode;
    const float ox = block.offsetX, oy = block.offsetY, d = block.distance;
    float& t = gTex.angleT;
    float& u = gTex.angleU;

    glEnable(GL_TEXTURE_2D);
    gfx::BindTexture(texture);
    gfx::AlphaPreset();

    switch (mode) {
    case 1:
        t += 1.0f;
        gfx::PushMatrix();
        gfx::Translate(ox, oy, -d);
        gfx::Scale(5, 5, 5);
        Tumble(t);
        glColor4f(1, 1, 1, 1);
        DrawTexCube();
        gfx::PopMatrix();
        break;
    case 2:
    case 3: {
        t += 1.0f;
        if (t >= 360.0f) t = 0.0f;
        const float sinT = gfx::SinDeg(t);
        gfx::BlendAddAlpha();
        gfx::PushMatrix();
        if (mode == 2) {
            gfx::Translate(ox, oy, -d + 30.0f * sinT);
            Tumble(t);
            glColor4f(1 - std::fabs(sinT), std::fabs(sinT), 1, 1);
        } else {
            gfx::Translate(ox, oy, -d + std::fabs(30.0f * sinT));
            Tumble(t);
            glColor4f(1, 1, 1, 0.5f);
        }
        DrawTexCube();
        gfx::PopMatrix();
        gfx::BlendOff();
        break;
    }
    case 4:
        DrawCubeGrid(2, 3, 10, 10, 0.05f, 3, ox, oy, d);
        break;
    case 5:
        DrawCubeGrid(4, 5, 8, 6, 0.1f, 0, ox, oy, d);
        break;
    case 6:
        t += 0.1f;
        glColor4f(1, 1, 1, 1);
        DrawFlatPlane(-10, 10);
        break;
    case 7:
        t += 0.1f;
        DrawFlatPlane(-10, 14);
        DrawFlatPlane(10, 14);
        break;
    case 8:
        DrawCubeRing(ox, oy, d);
        break;
    case 9:
        u += 3.0f;
        DrawWall(ox, oy, d, false);
        break;
    case 10:
        t += 0.4f;
        u += 2.0f;
        DrawWall(ox, oy, d, true);
        break;
    default:
        break;
    }

    gfx::AlphaReset();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace fx
