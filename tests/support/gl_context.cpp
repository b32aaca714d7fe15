/*
 * Opens one offscreen 800 x 600 display per test program through the platform runtime and caches
 * whether that worked. It reads back-buffer rectangles given in top-down screen coordinates. The
 * fixture asserts the context before each test and resets blend, alpha test, texturing, matrices
 * and projection, then clears the screen.
 */
#include "tests/support/gl_context.h"

#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"

namespace testing_support {

namespace {
bool gOpen = false;
// gTried makes the first attempt final: after a failure, every later call returns false at once.
bool gTried = false;
}  // namespace

bool OpenGlContext() {
    if (gTried) return gOpen;
    gTried = true;
    plat::RuntimeOptions options;
    options.offscreen = true;
    options.presetAnswer = plat::kAnswerNo;
    options.seeded = true;
    options.randomSeed = 12345;
    std::string why;
    if (!plat::StartRuntime(options, &why)) return false;
    const char* failure = nullptr;
    // The failure text is not reported.
    gOpen = gfx::OpenDisplay(800, 600, 32, "<ZQ>", &failure);
    return gOpen;
}

std::vector<uint32_t> ReadScreen(int x, int y, int w, int h) {
    std::vector<uint32_t> rows(size_t(w) * size_t(h));
    std::vector<uint32_t> flipped(rows.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL rows count from the bottom. A rectangle whose top is at y with h rows starts at row 600 -
    // y - h; for example, y 0 and h 600 gives row 0. The loop then reverses the rows and masks off
    // alpha.
    glReadPixels(x, 600 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) rows[size_t(r) * w + c] = flipped[size_t(h - 1 - r) * w + c] & 0x00FFFFFFu;
    return rows;
}

uint32_t ReadScreenPixel(int x, int y) { return ReadScreen(x, y, 1, 1)[0]; }

// A failed assertion here ends SetUp, and gtest then skips the test body.
void GlTest::SetUp() {
    ASSERT_TRUE(OpenGlContext()) << "no offscreen OpenGL context";
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glPointSize(1.0f);
    glLineWidth(1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gfx::SetDefaultProjection();
    gfx::ClearScreen();
}

}  // namespace testing_support
