// The effects' toolbox: the sprite primitive, degree trigonometry, the blend
// and alpha-test switches, and thin wrappers over the model-view matrix stack
// and single points. Main thread only; none of it keeps state of its own.
#pragma once

#include <cstdint>

#include "render/numbers.h"   // RoundEven, saturating sums: the effects' conversions

namespace gfx {

// One textured quad over x .. x + w, y .. y + h in the current projection
// (pixels in the 2D passes), coloured (red, green, blue, alpha), corners laid
// out by shape:
//   0 (and every value not listed)  the plain rectangle, picture upright
//   1  corners pushed 8 units around the rectangle
//   2  zero width, 3  zero height, 99  no area: nothing visible
//   4  top edge moved 50 right          5  top edge 20 down, right edge 20 right
//   6  top edge widened by w/4 per side 7  bottom edge widened by w/4 per side
//   8  right edge out by w at the top and by h at the bottom
// Texels with alpha 0 are not drawn; texture 0 draws the plain colour. The
// blend state is the caller's. Leaves colour (1, 1, 1, 1), GL_ALPHA_TEST and
// GL_TEXTURE_2D disabled, texture 0 bound, alpha function GL_GREATER 0.
void DrawSprite(uint32_t texture, float x, float y, float w, float h, int32_t shape,
                float red, float green, float blue, float alpha);

// Sine and cosine of an angle in degrees: angle times the single-precision
// factor nearest pi / 180 (0.0174532924, bits 0x3C8EFA35), evaluated in
// double precision and rounded to float. SinDeg(90) is exactly 1, CosDeg(90)
// about 1.2168e-8, not 0.
float SinDeg(float angle);
float CosDeg(float angle);

// A phase in degrees back to 0 once it is above 360 (the overshoot is
// dropped; a phase falling below 0 is left alone).
inline void WrapDegrees(float& phase) {
    if (phase > 360.0f) phase = 0.0f;
}

// Blend and alpha-test switches.
void BlendReplace();               // src * 1 + dst * 0: texels that pass replace the picture; blending on
void AlphaCutout();                // alpha test on: alpha <= 0.1 discarded; blending unchanged
void BlendAddAlpha();              // src * alpha + dst; blending on
void BlendAdd();                   // src + dst; blending on
void BlendInvSrcColorDstColor();   // src * (1 - src) + dst * dst; blending on
void AlphaPreset();                // ordinary transparency; alpha <= 0.1 discarded
void AlphaReset();                 // blend (DST_ALPHA, ZERO), alpha test off; GL_BLEND unchanged
void BlendOff();                   // depth writes on, blending off

// Untextured primitives in the current projection. They set no texture,
// blend or width state of their own.
void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha);
void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha);
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);   // in the current colour
void SetLineWidth(float width);
void SetColour(float red, float green, float blue, float alpha);
// One line in one colour and width; the width stays set.
void DrawColouredLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float red, float green, float blue, float alpha,
                      float width);

// Binds `texture` to GL_TEXTURE_2D. With texturing on, texture 0 draws the
// plain colour, as OpenGL treats a missing texture; the web page's WebGL
// samples it as opaque black, so there a white texel stands in for it.
void BindTexture(uint32_t texture);

// Copies the window rectangle sx, sy, w x h (window pixels, y up, as
// glCopyPixels reads them) to the raster position (x, y) of the current
// projection, bottom row first: upward on the screen, or downward when
// flip is set (a pixel zoom of -1). Nothing is copied when the raster
// position is outside the window. The copy passes through the fragment
// operations that are on. In the web page it goes through a texture and
// leaves colour (1, 1, 1, 1), GL_TEXTURE_2D disabled and texture 0 bound.
void CopyPixels(double x, double y, int32_t sx, int32_t sy, int32_t w, int32_t h, bool flip);
// Draws one of the shared quads (resources.h: largeQuadList, smallQuadList,
// unitQuadList) with the current colour and texture.
void DrawSharedQuad(uint32_t list);

// Model-view matrix and point wrappers; angles in degrees.
void PushMatrix();
void PopMatrix();
void Translate(float x, float y, float z);
void Scale(float x, float y, float z);
void RotateX(float angle);
void RotateY(float angle);
void RotateZ(float angle);
void DrawPoint(float x, float y, float z);

}  // namespace gfx
