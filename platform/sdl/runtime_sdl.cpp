// SDL2 backend of the runtime services: the system clock, threads, message
// boxes, the window with its legacy OpenGL context, window events and the
// Escape key (the virtual clock, the preset answer and the Escape presses
// are the portable runtime's, runtime.cpp).
#include "platform/platform.h"
#include "platform/backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace plat {

namespace {

// Runtime record: written by StartRuntime/StopRuntime and the window
// procedures, all on the main thread.
struct RuntimeState {
    // True only between a successful SDL_Init in StartSystemRuntime and StopRuntime (or the
    // invisible-driver bail-out); the window, GL, event and key calls below check it first and do
    // nothing when it is false.
    bool videoUp = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullScreenMode = false;      // ChangeDisplayMode succeeded
    // The display mode ChangeDisplayMode found; OpenWindow applies it to the window when a
    // full-screen window is asked for.
    SDL_DisplayMode mode{};
};
RuntimeState gRuntime;

// The event watch (main thread, inside event pumping) notes an Escape
// key-down.
int SDLCALL WatchEvents(void*, SDL_Event* event) {
    // The watch sees each event as it enters the queue, so an Escape press is noted even though
    // PollWindowEvent hands key events back only as kEventOther.
    if (event->type == SDL_KEYDOWN && event->key.keysym.scancode == SDL_SCANCODE_ESCAPE) NoteEscapePressed();
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
bool StartSystemRuntime(const RuntimeOptions& options, std::string* why) {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // An explicit driver (offscreen, or a non-empty SDL_VIDEODRIVER) skips the display check;
    // otherwise DISPLAY or WAYLAND_DISPLAY must be non-empty, so with neither set the start fails
    // here before SDL_Init runs.
    bool driverChosen = options.offscreen || (requested && *requested);
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!driverChosen && !(x11 && *x11) && !(wayland && *wayland)) {
        if (why) *why = "no display available (DISPLAY is not set)";
        return false;
    }
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (!driverChosen && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (why) {
            // Only when x11 was the driver tried is the display named in the message.
            if (!driverChosen && x11 && *x11) *why = std::string("cannot connect to the display ") + x11;
            else *why = std::string("cannot start the video system: ") + SDL_GetError();
        }
        return false;
    }
    gRuntime.videoUp = true;
    // Without a display SDL quietly picks its offscreen driver; a program that
    // was not asked to run offscreen would then run invisibly.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The offscreen and dummy drivers both count as invisible.
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !driverChosen) {
        if (why) *why = x11 && *x11 ? std::string("cannot connect to the display ") + x11 : "no display available";
        // Undoes the init so a later StartSystemRuntime begins from nothing, and videoUp is
        // cleared to match.
        SDL_Quit();
        gRuntime.videoUp = false;
        return false;
    }
    // Registered only on success; StopRuntime removes it before SDL_Quit.
    SDL_AddEventWatch(WatchEvents, nullptr);
    return true;
}

void StopRuntime() {
    // Context and window go before SDL_Quit tears down the video system; it is harmless when no
    // window is open.
    CloseWindow();
    if (gRuntime.videoUp) {
        SDL_DelEventWatch(WatchEvents, nullptr);
        SDL_Quit();
    }
    gRuntime.videoUp = false;
    // A later run must call ChangeDisplayMode again before a full-screen window.
    gRuntime.fullScreenMode = false;
}


// ---------------------------------------------------------------------------
uint32_t SystemTickCount() { return SDL_GetTicks(); }
void SystemSleep(uint32_t ms) { SDL_Delay(ms); }
// runtime.cpp compares this value to tell the main thread from the others.
uint64_t SystemThreadId() { return uint64_t(SDL_ThreadID()); }

// ---------------------------------------------------------------------------
struct Thread {
    SDL_Thread* handle;
};

Thread* StartThread(int (*entry)(void*), void* argument, const char* name) {
    // SDL takes the name before the argument, unlike this function's order.
    SDL_Thread* handle = SDL_CreateThread(entry, name, argument);
    if (!handle) return nullptr;
    auto* thread = new (std::nothrow) Thread{handle};
    // The thread is already running, so it is waited for rather than left unjoined, and the caller
    // sees the same nullptr as a failed start.
    if (!thread) {
        SDL_WaitThread(handle, nullptr);
        return nullptr;
    }
    return thread;
}

void RaiseThreadPriority() {
    if (SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) != 0)
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);   // a refusal here is fine too
}

void WaitThread(Thread* thread) {
    if (!thread) return;
    SDL_WaitThread(thread->handle, nullptr);
    delete thread;
}

// ---------------------------------------------------------------------------
void ShowCreditBox(const char* caption, const char* text) {
    // Offscreen runs show no box and return at once.
    if (StartedOptions().offscreen) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
}

int SystemAskYesNo(const char* caption, const char* text) {
    // The button ids are the answer constants themselves, so a pressed id can be returned as it
    // is; Escape gives No and Return gives Yes.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = caption;
    box.message = text;
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = kAnswerOther;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return kAnswerOther;
    // Any id other than the two answers becomes kAnswerOther.
    return pressed == kAnswerYes || pressed == kAnswerNo ? pressed : kAnswerOther;
}

// ---------------------------------------------------------------------------
bool ChangeDisplayMode(int width, int height, int bits) {
    // Nothing is switched here: the mode is only found and recorded for OpenWindow.
    if (!gRuntime.videoUp) return false;
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    // Format 0 leaves the depth open for other bit counts; the check below then refuses anything
    // under 24 bits. Asking 800x600: a closest 800x600 mode at 32 bits passes, a closest 1024x768
    // fails.
    want.format = bits == 32 || bits == 24 ? SDL_PIXELFORMAT_RGB888 : 0;
    SDL_DisplayMode found{};
    if (!SDL_GetClosestDisplayMode(0, &want, &found)) return false;
    if (found.w != width || found.h != height || SDL_BITSPERPIXEL(found.format) < 24) return false;
    gRuntime.mode = found;
    gRuntime.fullScreenMode = true;
    return true;
}

bool OpenWindow(const char* title, int width, int height, WindowKind kind) {
    if (!gRuntime.videoUp) return false;
    // These attributes apply to the context made next, so they are set before the window and
    // context are created.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A legacy context: without a profile mask SDL makes a compatibility
    // context, where immediate mode and display lists work.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // A FullScreen request without a successful ChangeDisplayMode gets an ordinary centred window.
    bool full = kind == WindowKind::FullScreen && gRuntime.fullScreenMode;
    if (full) {
        flags |= SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS;
        x = y = 0;
    }
    if (kind == WindowKind::Resizable) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (StartedOptions().offscreen) flags |= SDL_WINDOW_HIDDEN;
    gRuntime.window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!gRuntime.window) return false;
    if (full) {
        // The recorded mode is set first so the switch to full screen uses it rather than the
        // desktop's.
        SDL_SetWindowDisplayMode(gRuntime.window, &gRuntime.mode);
        SDL_SetWindowFullscreen(gRuntime.window, SDL_WINDOW_FULLSCREEN);
    }
    gRuntime.context = SDL_GL_CreateContext(gRuntime.window);
    if (!gRuntime.context) {
        // The window goes too, so WindowExists stays false after any failure here.
        SDL_DestroyWindow(gRuntime.window);
        gRuntime.window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(gRuntime.window, gRuntime.context);
    // Raising and focusing are skipped for the hidden offscreen window.
    if (!StartedOptions().offscreen) {
        SDL_RaiseWindow(gRuntime.window);
        SDL_SetWindowInputFocus(gRuntime.window);
    }
    return true;
}

bool WindowExists() { return gRuntime.window != nullptr; }

void GetClientSize(int* width, int* height) {
    int w = 0, h = 0;
    // The drawable size is in pixels and can differ from the window size under ALLOW_HIGHDPI; both
    // stay 0 when there is no window.
    if (gRuntime.window) SDL_GL_GetDrawableSize(gRuntime.window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

// One event per call; the caller loops until kEventNone, and events other than a close are
// consumed.
int PollWindowEvent() {
    if (!gRuntime.videoUp) return kEventNone;
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return kEventNone;
    if (event.type == SDL_QUIT) return kEventClose;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return kEventClose;
    return kEventOther;
}

void SwapWindow() {
    if (gRuntime.window) SDL_GL_SwapWindow(gRuntime.window);
}

namespace {

// GLX's procedure that shows part of the back buffer without a flip
// (GLX_MESA_copy_sub_buffer), looked up through SDL (no GLX header or
// library is linked); null unless the window system is X11 and its GLX has
// the extension.
struct CopySubBufferProcs {
    void* (*currentDisplay)() = nullptr;
    unsigned long (*currentDrawable)() = nullptr;
    void (*copySubBuffer)(void*, unsigned long, int, int, int, int) = nullptr;
    bool looked = false;
};
CopySubBufferProcs gCopyProcs;   // main thread

bool HasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    // Only whole words count: in "X_copy_sub_buffer_ext X_copy_sub_buffer", looking for
    // "X_copy_sub_buffer", the first hit is refused for the '_' after it and the second is
    // accepted.
    for (const char* at = std::strstr(list, word); at; at = std::strstr(at + 1, word))
        if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == 0)) return true;
    return false;
}

void LookUpCopyProcs() {
    // Cleared then marked looked, so the lookup runs once per context; DeleteGlContext clears it
    // again for the next context.
    gCopyProcs = {};
    gCopyProcs.looked = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    auto extensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto copy = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
        SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    // A null current display means no GLX context is current, so the extension list cannot be
    // asked for.
    if (!extensions || !display || !drawable || !copy || !display()) return;
    // Calling it where GLX lacks the extension would raise an X error, so
    // the screen's list of usable extensions is read first (screen 0).
    const char* list = extensions(display(), 0);
    if (!list || !HasWord(list, "GLX_MESA_copy_sub_buffer")) return;
    gCopyProcs.currentDisplay = display;
    gCopyProcs.currentDrawable = drawable;
    gCopyProcs.copySubBuffer = copy;
}

}  // namespace

bool BackBufferKept() {
    // True only when a window and context exist and the partial-copy procedure was found.
    if (!gRuntime.window || !gRuntime.context) return false;
    if (!gCopyProcs.looked) LookUpCopyProcs();
    return gCopyProcs.copySubBuffer != nullptr;
}

bool ShowBackBufferArea(int x, int y, int width, int height) {
    if (!BackBufferKept() || width <= 0 || height <= 0) return false;
    void* display = gCopyProcs.currentDisplay();
    const unsigned long drawable = gCopyProcs.currentDrawable();
    // Either can be null when no GLX context is current, and then nothing is shown.
    if (!display || !drawable) return false;
    gCopyProcs.copySubBuffer(display, drawable, x, y, width, height);
    return true;
}

void DeleteGlContext() {
    // Forgets the procedures so the next context looks them up afresh.
    gCopyProcs = {};
    if (gRuntime.context) SDL_GL_DeleteContext(gRuntime.context);
    gRuntime.context = nullptr;
}

void CloseWindow() {
    DeleteGlContext();
    if (gRuntime.window) SDL_DestroyWindow(gRuntime.window);
    gRuntime.window = nullptr;
}

void* GlProcAddress(const char* name) { return gRuntime.videoUp ? SDL_GL_GetProcAddress(name) : nullptr; }
void* NativeWindow() { return gRuntime.window; }
void SetWindowTitle(const char* title) {
    if (gRuntime.window) SDL_SetWindowTitle(gRuntime.window, title);
}
void* NativeGlContext() { return gRuntime.context; }

int QueryEscapeKey() {
    // With video down there is no keyboard state, so Escape reads as neither held nor pressed.
    if (!gRuntime.videoUp) return 0;
    // Pumping refreshes the keyboard state and runs the event watch, so both halves of the answer
    // are current.
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    bool down = keys && SDL_SCANCODE_ESCAPE < count && keys[SDL_SCANCODE_ESCAPE];
    // Bit 0x8000 is Escape held now, bit 1 is a press since the last query; taking the press
    // clears it, so each press is reported once.
    return (down ? 0x8000 : 0) | (TakeEscapePressed() ? 1 : 0);
}

// SDL keeps no raw command line: the words are all there is.
const char* ProcessCommandLine(int, char**) { return nullptr; }

void InjectCloseRequest() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    // The pushed quit event makes a later PollWindowEvent return kEventClose, as a close from the
    // window would.
    SDL_PushEvent(&event);
}

}  // namespace plat
