// Display and projection: the window, its context, projections, fog, flips.
#include "render/display.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/platform.h"
#include "render/gl.h"
#include "render/primitives.h"
#include "render/resources.h"

namespace gfx {

namespace {
// Holds the size from the last OpenDisplay, PrepareDisplay, Begin2D or Begin3D;
// SetDefaultProjection reads it back for its viewport and its orthographic matrix.
DisplayState gDisplay{};   // written only by the procedures of this file
}

const char* const kCreditText = "Rendering layer: fixed-function OpenGL, written for this intro system.";

const DisplayState& Display() { return gDisplay; }

void InitRenderer() {
    // The comparison is exact, so only the word "info" itself shows the box; the shared storage is
    // cleared either way.
    if (plat::FirstParameter() == "info") plat::ShowCreditBox("Dozuvevez", kCreditText);
    InitRendererStorage();
}

bool OpenDisplay(int32_t width, int32_t height, int32_t colourBits, const char* title, const char** why) {
    // Cleared first so that the silent exit after a failed mode change leaves *why null, which
    // tells the caller no message is due.
    if (why) *why = nullptr;
    gDisplay.width = width;
    gDisplay.height = height;
    bool fullScreen = plat::AskYesNo(title, "Fullscreen?") == plat::kAnswerYes;
    // Only full screen changes the display mode; windowed runs skip straight to opening the
    // window.
    if (fullScreen && !plat::ChangeDisplayMode(width, height, colourBits)) return false;
    if (!plat::OpenWindow(title, width, height, fullScreen ? plat::WindowKind::FullScreen : plat::WindowKind::Windowed)) {
        if (why) *why = "cannot open an OpenGL window";
        return false;
    }
    // The depth test and default projection are in place before the first clear, so the first
    // frame already goes through the new context's state.
    PrepareDisplay(width, height);
    // Clearing and swapping once presents a blank frame instead of whatever the new back buffer
    // held.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    plat::SwapWindow();
    return true;
}

void PrepareDisplay(int32_t width, int32_t height) {
    gDisplay.width = width;
    gDisplay.height = height;
    glEnable(GL_DEPTH_TEST);
    SetDefaultProjection();
}

void CloseDisplay() {
    // The context goes before the window, and the window is closed only if one exists.
    plat::DeleteGlContext();
    if (plat::WindowExists()) plat::CloseWindow();
}

void SetDefaultProjection() {
    glViewport(0, 0, gDisplay.width, gDisplay.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top is 0 and bottom is height, so y grows downward one pixel per unit; depth runs 0 to 100
    // in front of the eye.
    glOrtho(0, gDisplay.width, gDisplay.height, 0, 0, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ResetDrawState() {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_TRUE);
    glPointSize(1.0f);
    // SetLineWidth rather than glLineWidth, so the width kept for the web's quad lines also
    // returns to 1.
    SetLineWidth(1.0f);
}

void ReadFrame(int32_t width, int32_t height, uint8_t* pixels, PixelOrder order) {
    // glFinish makes the read wait until all drawing is done; pack alignment 1 keeps the rows back
    // to back.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
#if defined(GFX_WEB_GL)
    // WebGL reads RGBA only: blue and red change places here.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The index is in size_t so width times height cannot overflow: 1920 by 1080 gives 2,073,600
    // pixels, each swapping bytes 0 and 2.
    if (order == PixelOrder::Bgra)
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) std::swap(pixels[4 * i], pixels[4 * i + 2]);
#else
    glReadPixels(0, 0, width, height, order == PixelOrder::Bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
#endif
}

void ClearScreen() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void FlipScreen() {
    glFlush();
    plat::SwapWindow();
}

void Begin2D(int32_t width, int32_t height) {
    gDisplay.width = width;
    gDisplay.height = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -2048, 2048);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
}

void Begin3D(float width, float height, float farPlane, float fovY) {
    gDisplay.farPlane = farPlane;
    gDisplay.fovY = fovY;
    // For example 639.5 becomes 640 and 640.5 also becomes 640.
    gDisplay.width = int32_t(std::nearbyint(width));     // ties to even
    gDisplay.height = int32_t(std::nearbyint(height));
    glViewport(0, 0, gDisplay.width, gDisplay.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect uses the rounded size, so 640 by 480 gives 1.333; the near plane is fixed at 0.1.
    gluPerspective(fovY, double(gDisplay.width) / double(gDisplay.height), 0.1, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}

void ResetModelView() { glLoadIdentity(); }

void SetFog(float start, float end) {
    glEnable(GL_FOG);
    // In linear mode the fog factor is (end - z) / (end - start), so objects are fully fogged at
    // the end distance.
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
}

void FogOff() { glDisable(GL_FOG); }

}  // namespace gfx
