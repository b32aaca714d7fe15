// OpenGL procedures beyond 1.1 and the native handles (Windows).
#include <windows.h>

#include "platform/platform.h"

namespace plat {

void* GlProcAddress(const char* name) {
    // wglGetProcAddress answers only for procedures beyond 1.1; some drivers
    // return small integers instead of null for a missing one.
    PROC address = wglGetProcAddress(name);
    const auto value = reinterpret_cast<intptr_t>(address);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) return nullptr;
    return reinterpret_cast<void*>(address);
}

// The editor runs on the SDL backend only; here there is nothing to hand out.
void* NativeWindow() { return nullptr; }
void* NativeGlContext() { return nullptr; }
void SetWindowTitle(const char*) {}
bool BackBufferKept() { return false; }
bool ShowBackBufferArea(int, int, int, int) { return false; }

}  // namespace plat
