// An offscreen OpenGL context for renderer and effect tests: SDL's offscreen
// video driver (EGL on Mesa's software renderer), an 800 x 600 hidden window,
// the same pixel format as the intro's window.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// Opens the context once per test program; later calls reuse it.
// Returns false (and the test should be skipped or fail) when impossible.
bool OpenGlContext();

// Reads the back buffer's RGBA pixels of a w x h rectangle whose top-left
// corner is (x, y) in 2D screen coordinates (y downward). Row 0 is the top.
std::vector<uint32_t> ReadScreen(int x, int y, int w, int h);
// One pixel as 0x00BBGGRR.
uint32_t ReadScreenPixel(int x, int y);

// Test fixture that opens the context and resets the state the effects rely
// on (the defaults the intro never changes) before every test.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace testing_support
