// Projections and fog as the frame loop leaves them, read back from a real
// OpenGL context.
#include <gtest/gtest.h>

#include <cmath>

#include "render/display.h"
#include "render/gl.h"
#include "tests/support/gl_context.h"

namespace {

using testing_support::GlTest;

// ExpectMatrix reads the matrix back as 16 doubles in OpenGL's column-major order, so `want` is
// written column by column and its elements 12 to 14 hold the translation. A tolerance of 0
// demands exact equality.
void ExpectMatrix(GLenum which, const double (&want)[16], double tolerance) {
    GLdouble m[16];
    glGetDoublev(which, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(want[i], m[i], tolerance) << "element " << i;
}

struct Viewport {
    GLint x, y, w, h;
};
// GL_VIEWPORT returns x, y, width and height in that order.
Viewport CurrentViewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

class Display : public GlTest {};

TEST_F(Display, ContextHasTheIntroPixelFormat) {
    GLint depth = 0, red = 0, alpha = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    // The test requires a depth buffer of at least 16 bits and exactly 8 bits of red.
    EXPECT_GE(depth, 16);
    EXPECT_EQ(8, red);
    EXPECT_EQ(0, alpha);   // no destination alpha: blending reads it as 1
    Viewport v = CurrentViewport();
    EXPECT_EQ(800, v.w);
    EXPECT_EQ(600, v.h);
}

// Depth test, modelview and viewport are disturbed first. Begin2D must therefore reset the depth
// test and the modelview itself, while the viewport checks show that it leaves the viewport alone.
TEST_F(Display, Begin2DMapsPixelsTopLeftWithoutDepthTest) {
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(5, 5, 5);
    glViewport(0, 0, 400, 300);   // Begin2D keeps whatever viewport was set
    gfx::Begin2D(800, 600);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(GL_MODELVIEW_MATRIX, identity, 0);
    // glOrtho (0, 800, 600, 0, -2048, 2048)
    const double ortho[16] = {2.0 / 800, 0, 0, 0, 0, -2.0 / 600, 0, 0, 0, 0, -2.0 / 4096, 0, -1, 1, 0, 1};
    // A bottom of 600 and a top of 0 flip y, so rows count down from the top. The y scale is
    // 2/(0-600) = -2/600 and ty = -(0+600)/(0-600) = 1. The z scale is -2/(2048+2048) and tz is 0.
    ExpectMatrix(GL_PROJECTION_MATRIX, ortho, 1e-9);
    Viewport v = CurrentViewport();
    EXPECT_EQ(400, v.w);
    EXPECT_EQ(300, v.h);
    // Display() holds the width that was passed to Begin2D (800), not the 400 of the viewport.
    EXPECT_EQ(800, gfx::Display().width);
    // This puts the viewport back to the full 800 x 600.
    glViewport(0, 0, 800, 600);
}

// The unit square at (0,0) must fill exactly pixel (0,0), and the square ending at (800,600) must
// fill exactly pixel (799,599). Pixel (1,1) must stay at the clear value 0. Red reading back as
// 0x0000FF places red in the lowest byte.
TEST_F(Display, TwoDCoordinatesCoverTheClientAreaExactly) {
    gfx::Begin2D(800, 600);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(1, 0);
        glVertex2f(1, 1);
        glVertex2f(0, 1);
    glEnd();
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
        glVertex2f(799, 599);
        glVertex2f(800, 599);
        glVertex2f(800, 600);
        glVertex2f(799, 600);
    glEnd();
    glColor3f(1, 1, 1);
    EXPECT_EQ(0x0000FFu, testing_support::ReadScreenPixel(0, 0));
    EXPECT_EQ(0x00FF00u, testing_support::ReadScreenPixel(799, 599));
    EXPECT_EQ(0u, testing_support::ReadScreenPixel(1, 1));
}

// The checks below show that the arguments are width, height, far plane and vertical field of
// view.
TEST_F(Display, Begin3DSetsPerspectiveViewportAndDepthTestButKeepsModelView) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    const double translated[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    ExpectMatrix(GL_MODELVIEW_MATRIX, translated, 1e-6);
    // f = cot(50/2 degrees) ≈ 2.1445, and the aspect 800/600 gives an x scale of about 1.608. The
    // near plane of 0.1 is not passed, so Begin3D fixes it. For z, 150.1/-149.9 ≈ -1.0013 and
    // 30/-149.9 ≈ -0.2001. The -1 in element 11 copies -z into w.
    double f = 1.0 / std::tan(25.0 * M_PI / 180.0), n = 0.1, far = 150.0;
    const double perspective[16] = {f / (4.0 / 3.0), 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1,
                                    0, 0, 2 * far * n / (n - far), 0};
    ExpectMatrix(GL_PROJECTION_MATRIX, perspective, 1e-5);
    Viewport v = CurrentViewport();
    EXPECT_EQ(0, v.x);
    EXPECT_EQ(800, v.w);
    EXPECT_EQ(600, v.h);
    // Exact float equality holds because the values are stored as they were passed.
    EXPECT_EQ(150.0f, gfx::Display().farPlane);
    EXPECT_EQ(50.0f, gfx::Display().fovY);
    // Unlike Begin3D, which kept the translation, ResetModelView returns the modelview to
    // identity.
    gfx::ResetModelView();
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(GL_MODELVIEW_MATRIX, identity, 0);
}

TEST_F(Display, FogIsBlackLinearFromStartToEndUntilFogOff) {
    gfx::SetFog(100.0f, 150.0f);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(GL_LINEAR, mode);
    // The colour starts at all ones, so reading back zeros shows that the query really wrote
    // black.
    GLfloat start = 0, end = 0, colour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(100.0f, start);
    EXPECT_EQ(150.0f, end);
    for (float c : colour) EXPECT_EQ(0.0f, c);
    gfx::FogOff();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

}  // namespace
