// OpenGL 1.1 and GLU, the only graphics interfaces of the portable code.
//
// GFX_WEB_GL: the web page's WebGL 2 under Emscripten's legacy OpenGL
// emulation. It has immediate mode, the matrix stack, fog, the alpha test,
// blending, points and gluPerspective, but no display lists, no GLU mipmap
// builder, no pixel copies and no wide lines, and it loses a colour or
// normal given once inside glBegin before several vertices. render/ draws
// those things another way there; the effects call render/'s procedures
// and do not care.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>

#if defined(__EMSCRIPTEN__)
#define GFX_WEB_GL 1
#endif

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
