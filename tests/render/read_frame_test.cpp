// Reading the finished frame back: bottom row first, in either byte order.
#include <gtest/gtest.h>

#include <vector>

#include "render/display.h"
#include "render/gl.h"
#include "tests/support/gl_context.h"

namespace {

using ReadFrameTest = testing_support::GlTest;

// Distinct colours in the bottom-left and top-right corners: the first
// pixel read is the bottom-left one, and the BGRA read is the RGBA read with
// red and blue exchanged, byte for byte over the whole frame.
TEST_F(ReadFrameTest, ReadsBottomRowFirstInEitherOrder) {
    gfx::ClearScreen();
    gfx::Begin2D(800, 600);
    glColor3ub(0x10, 0x80, 0xF0);
    glBegin(GL_QUADS);
        glVertex2i(0, 590);
        glVertex2i(10, 590);
        glVertex2i(10, 600);
        glVertex2i(0, 600);
    glEnd();
    glColor3ub(0xC0, 0x40, 0x20);
    glBegin(GL_QUADS);
        glVertex2i(790, 0);
        glVertex2i(800, 0);
        glVertex2i(800, 10);
        glVertex2i(790, 10);
    glEnd();
    glColor3ub(255, 255, 255);

    std::vector<uint8_t> rgba(800 * 600 * 4), bgra(800 * 600 * 4);
    gfx::ReadFrame(800, 600, rgba.data());
    gfx::ReadFrame(800, 600, bgra.data(), gfx::PixelOrder::Bgra);
    EXPECT_EQ((std::vector<uint8_t>{0x10, 0x80, 0xF0}), std::vector<uint8_t>(rgba.begin(), rgba.begin() + 3));
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x80, 0x10}), std::vector<uint8_t>(bgra.begin(), bgra.begin() + 3));
    const size_t topRight = (size_t(599) * 800 + 799) * 4;
    EXPECT_EQ(0xC0, rgba[topRight]);
    EXPECT_EQ(0x20, bgra[topRight]);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], bgra[i + 2]) << i / 4;
        ASSERT_EQ(rgba[i + 1], bgra[i + 1]) << i / 4;
        ASSERT_EQ(rgba[i + 2], bgra[i]) << i / 4;
        ASSERT_EQ(rgba[i + 3], bgra[i + 3]) << i / 4;
    }
}

}  // namespace
