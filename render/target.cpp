// Frame targets over framebuffer objects (OpenGL 3.0 or the EXT extension),
// reached through the platform's procedure lookup.
#include "render/target.h"

#include "platform/platform.h"
#include "render/gl.h"

#ifndef APIENTRY
#define APIENTRY
#endif

namespace gfx {

namespace {

// The framebuffer enums are given by value; these values serve both the core entry points and the
// EXT ones that LookUpProcs may load in their place.
constexpr GLenum kFramebuffer = 0x8D40;          // GL_FRAMEBUFFER
constexpr GLenum kRenderbuffer = 0x8D41;         // GL_RENDERBUFFER
constexpr GLenum kColourAttachment0 = 0x8CE0;    // GL_COLOR_ATTACHMENT0
constexpr GLenum kDepthAttachment = 0x8D00;      // GL_DEPTH_ATTACHMENT
constexpr GLenum kDepthComponent16 = 0x81A5;     // GL_DEPTH_COMPONENT16
constexpr GLenum kDepthComponent24 = 0x81A6;     // GL_DEPTH_COMPONENT24
constexpr GLenum kDepthComponent32 = 0x81A7;     // GL_DEPTH_COMPONENT32
constexpr GLenum kFramebufferComplete = 0x8CD5;  // GL_FRAMEBUFFER_COMPLETE
constexpr GLenum kReadFramebuffer = 0x8CA8;      // GL_READ_FRAMEBUFFER
constexpr GLenum kDrawFramebufferBinding = 0x8CA6;   // GL_DRAW_FRAMEBUFFER_BINDING

// These entry points are shared by every target and are all null until a lookup succeeds;
// blitFramebuffer alone may stay null after that.
struct FramebufferProcs {
    void(APIENTRY* genFramebuffers)(GLsizei, GLuint*);
    void(APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*);
    void(APIENTRY* bindFramebuffer)(GLenum, GLuint);
    void(APIENTRY* framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    GLenum(APIENTRY* checkFramebufferStatus)(GLenum);
    void(APIENTRY* genRenderbuffers)(GLsizei, GLuint*);
    void(APIENTRY* deleteRenderbuffers)(GLsizei, const GLuint*);
    void(APIENTRY* bindRenderbuffer)(GLenum, GLuint);
    void(APIENTRY* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(APIENTRY* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void(APIENTRY* blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
};
// Zero-initialised: a non-null genFramebuffers marks a finished lookup, and a null bindFramebuffer
// makes BindFrameTarget and FreeFrameTarget skip their framebuffer calls.
FramebufferProcs gProcs{};   // looked up once, main thread

template <typename Proc>
bool Find(Proc* proc, const char* core, const char* ext) {
    void* address = plat::GlProcAddress(core);
    if (!address) address = plat::GlProcAddress(ext);
    *proc = reinterpret_cast<Proc>(address);
    return address != nullptr;
}

bool LookUpProcs() {
    // Once a lookup has succeeded, later calls return at once; a failed lookup leaves gProcs zero,
    // so the next call tries again.
    if (gProcs.genFramebuffers) return true;
    // The lookup fills a local copy so that a partial set never reaches gProcs; the && chain stops
    // at the first name that is missing from both spellings.
    FramebufferProcs p{};
    const bool found = Find(&p.genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
                       Find(&p.deleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT") &&
                       Find(&p.bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
                       Find(&p.framebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT") &&
                       Find(&p.checkFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT") &&
                       Find(&p.genRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT") &&
                       Find(&p.deleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT") &&
                       Find(&p.bindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT") &&
                       Find(&p.renderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT") &&
                       Find(&p.framebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
    // Blits are optional (ShowFrameTarget draws a quad without them).
    if (found) Find(&p.blitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
    if (found) gProcs = p;
    return found;
}

}  // namespace

bool MakeFrameTarget(int32_t width, int32_t height, FrameTarget* target) {
    *target = {};
    // The target is zeroed first, so every false return leaves it all zero; a size of zero or less
    // fails before any GL object is made.
    if (width <= 0 || height <= 0 || !LookUpProcs()) return false;
    // The depth buffer as deep as the window's, so that depth tests decide
    // as they do there.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // For example, a 24-bit window depth gives DEPTH_COMPONENT24, a window with 0 or 16 bits gives
    // DEPTH_COMPONENT16, and 32 gives DEPTH_COMPONENT32.
    const GLenum depthFormat = depthBits <= 16 ? kDepthComponent16 : depthBits <= 24 ? kDepthComponent24 : kDepthComponent32;
    GLuint colour = 0, depth = 0, framebuffer = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // A null pointer allocates storage only; the contents are undefined until something draws into
    // them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    gProcs.genRenderbuffers(1, &depth);
    gProcs.bindRenderbuffer(kRenderbuffer, depth);
    gProcs.renderbufferStorage(kRenderbuffer, depthFormat, width, height);
    gProcs.bindRenderbuffer(kRenderbuffer, 0);
    gProcs.genFramebuffers(1, &framebuffer);
    gProcs.bindFramebuffer(kFramebuffer, framebuffer);
    gProcs.framebufferTexture2D(kFramebuffer, kColourAttachment0, GL_TEXTURE_2D, colour, 0);
    gProcs.framebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer, depth);
    // Completeness is checked while the new framebuffer is still bound, because the status query
    // reads the current binding.
    const bool complete = gProcs.checkFramebufferStatus(kFramebuffer) == kFramebufferComplete;
    // Afterwards framebuffer 0, the window, is bound whatever was bound before, so callers select
    // the target with BindFrameTarget.
    gProcs.bindFramebuffer(kFramebuffer, 0);
    *target = {framebuffer, colour, depth, width, height};
    // The names are stored before this step so that FreeFrameTarget deletes all three objects of
    // an incomplete target and zeroes it again.
    if (!complete) FreeFrameTarget(target);
    return complete;
}

void BindFrameTarget(const FrameTarget* target) {
    // This does nothing until some MakeFrameTarget call has looked up the entry points.
    if (!gProcs.bindFramebuffer) return;
    gProcs.bindFramebuffer(kFramebuffer, target ? target->framebuffer : 0);
    // A null target binds the window but keeps the viewport as it was, so the caller restores the
    // window's viewport.
    if (target) glViewport(0, 0, target->width, target->height);
}

void FreeFrameTarget(FrameTarget* target) {
    // Framebuffer and renderbuffer are deleted only when the entry points are loaded; zero names
    // are skipped, and the zeroing at the end makes a second free delete nothing.
    if (gProcs.bindFramebuffer) {
        const GLuint framebuffer = target->framebuffer, depth = target->depth;
        if (framebuffer) gProcs.deleteFramebuffers(1, &framebuffer);
        if (depth) gProcs.deleteRenderbuffers(1, &depth);
    }
    const GLuint colour = target->colour;
    if (colour) glDeleteTextures(1, &colour);
    *target = {};
}

void ClearArea(int32_t x, int32_t y, int32_t width, int32_t height, float r, float g, float b) {
    // The push saves the clear colour and the scissor state; glClear honours the scissor test, so
    // only the rectangle changes, and the pop puts both back.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

void ShowFrameTarget(const FrameTarget& target) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The blit is used only when the entry point exists and the viewport matches the target's size
    // exactly: a 800 x 600 viewport with a 800 x 600 target is copied, while a 1024 x 768 viewport
    // takes the quad path below.
    if (gProcs.blitFramebuffer && viewport[2] == target.width && viewport[3] == target.height) {
        // A straight copy into what is bound for drawing.
        GLint drawn = 0;
        glGetIntegerv(kDrawFramebufferBinding, &drawn);
        gProcs.bindFramebuffer(kReadFramebuffer, target.framebuffer);
        // The source is the whole target and the destination is the same size at the viewport's
        // origin, so GL_NEAREST copies pixel for pixel.
        gProcs.blitFramebuffer(0, 0, target.width, target.height, viewport[0], viewport[1], viewport[0] + target.width,
                               viewport[1] + target.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The read binding is then set to the draw binding read just before the blit.
        gProcs.bindFramebuffer(kReadFramebuffer, GLuint(drawn));
        return;
    }
    // Every attribute group is pushed so that the pop at the end undoes the disables and the
    // texture environment set below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Blending, the tests, lighting, fog and culling are switched off so that each texel lands
    // unchanged.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL_REPLACE makes the fragment take the texel's colour, so the current colour does not tint
    // the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Matrix stacks are not attribute groups, so both are pushed here and loaded with identity;
    // the quad's -1 to 1 corners then fill the viewport.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    // Texture coordinate (0, 0) goes to the bottom-left corner, matching the framebuffer's
    // bottom-up rows, so the frame shows upright.
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // The filters go back to linear, as MakeFrameTarget set them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPopAttrib();
}

}  // namespace gfx
