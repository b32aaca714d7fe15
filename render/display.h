// The screen: credit box, the "Fullscreen?" question, the window with its
// OpenGL context, the three projections, fog, clearing and flipping. All on
// the main thread, on the one context that OpenDisplay makes current.
#pragma once

#include <cstdint>

namespace gfx {

// Display state, written by OpenDisplay, Begin2D and Begin3D.
struct DisplayState {
    int32_t width;    // pixels; overwritten by every Begin2D / Begin3D
    int32_t height;
    float farPlane;   // eye-space units, from the last Begin3D
    float fovY;       // degrees, from the last Begin3D
};
const DisplayState& Display();

// One-line credit text of the rendering layer.
extern const char* const kCreditText;

// Credit box when the first command-line word is exactly "info"; then the
// storage that effects share (glyph table, bob list).
void InitRenderer();

// Asks "Fullscreen?", changes the display mode for full screen, opens the
// window and its context, presents a first blank frame. Returns false when
// the program must end: the full-screen mode change failed (*why stays empty:
// that exit is silent), or no window or context could be made (*why names it).
bool OpenDisplay(int32_t width, int32_t height, int32_t colourBits, const char* title, const char** why);
void CloseDisplay();
// The drawing state OpenDisplay gives a new window, for a target an editor
// made itself (its context current, the target bound): the display size,
// the depth test on, the default projection.
void PrepareDisplay(int32_t width, int32_t height);

void SetDefaultProjection();
void ClearScreen();
void FlipScreen();
// 2D pixel projection: x 0..width left to right, y 0..height top to bottom,
// z -2048..2048; depth test off. The viewport is not touched.
void Begin2D(int32_t width, int32_t height);
// Perspective: fovY degrees vertical, aspect width/height, near 0.1, far;
// viewport set; depth test on; model-view matrix not reset.
void Begin3D(float width, float height, float farPlane, float fovY);
void ResetModelView();
// Black linear fog from start to end units of eye distance.
void SetFog(float start, float end);
void FogOff();

// Puts the drawing state that carries over from effect to effect back to
// what a fresh context has: blending, alpha test and texturing off, texture 0
// bound, blend function (ONE, ZERO), alpha function (ALWAYS, 0), colour
// white, depth writes on, point size and line width 1.
void ResetDrawState();
// Reads the finished back buffer, bottom row first, 4 bytes a pixel
// (4 x width x height of them) into `pixels`: red, green, blue, alpha, or
// with PixelOrder::Bgra blue, green, red, alpha (the frame buffer's own
// order on the desktop, what video encoders take; a straight copy there).
enum class PixelOrder { Rgba, Bgra };
void ReadFrame(int32_t width, int32_t height, uint8_t* pixels, PixelOrder order = PixelOrder::Rgba);

}  // namespace gfx
