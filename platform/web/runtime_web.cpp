// Web backend of the runtime services, over Emscripten's own interfaces: the
// page's canvas with a WebGL 2 context under the legacy OpenGL emulation,
// keyboard events, the browser's clock and its per-frame callback.
//
// The page (index.html) owns the start: its two buttons answer the
// "Fullscreen?" question (Module.introAnswer: "full" or "window"; the full
// screen is requested by the button's own click, as browsers demand), then
// it calls main. When the intro ends, Module.onIntroEnd () is called.
// Module.onSwap () is called at every flip, with the finished picture still
// in the drawing buffer (the test runner's hook reads frames there), and a
// number in Module.introSeed seeds the random numbers as the capture's
// --seed does.
//
// There are no threads and nothing may block: SleepMs on the real clock
// returns at once, and the frame loop is the browser's animation callback.
#include "platform/backend.h"
#include "platform/platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace plat {

namespace {

// Runtime record: main thread only (the page has no other).
struct RuntimeState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;   // kept across runs: browsers allow few contexts
    bool windowOpen = false;
    bool closeRequested = false;
    bool (*step)(void*) = nullptr;   // the frame loop's step, while the loop runs
    void* stepUser = nullptr;
    double callbackStart = 0;   // emscripten_get_now () when the frame callback began, ms
};
RuntimeState gRuntime;

const char kCanvas[] = "#canvas";

EM_JS(int, PageAnswer, (), { return Module["introAnswer"] === "full" ? 1 : 0; });
// The page's seed: 0 ... 2^32 - 1, or -1 for none.
EM_JS(double, PageSeed, (), {
    var seed = Module["introSeed"];
    return typeof seed === "number" && seed >= 0 && seed <= 4294967295 && Math.floor(seed) === seed ? seed : -1;
});
// Called once per presented picture with the ms spent in this frame
// callback so far; the test runner's hook (tests/web) counts them.
EM_JS(void, TellPageSwapped, (double callbackMs), {
    if (typeof Module["onSwap"] === "function") Module["onSwap"](callbackMs);
});
EM_JS(void, TellPageIntroEnded, (), {
    if (typeof Module["onIntroEnd"] === "function") Module["onIntroEnd"]();
});

// The legacy emulation sets itself up when a context is made through the
// browser library's own path (the one SDL and GLUT take); a context made
// through the HTML5 interface has to announce itself the same way.
EM_JS(void, StartLegacyGlEmulation, (), {
    Module["ctx"] = GLctx;
    Module["useWebGL"] = true;
    Browser.moduleContextCreatedCallbacks.forEach(function(callback) { callback(); });
});

EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->keyCode == 27 || std::strcmp(event->key, "Escape") == 0) {
        NoteEscapePressed();
        return EM_TRUE;
    }
    return EM_FALSE;
}

void FrameCallback(void*) {
    if (!gRuntime.step) return;
    gRuntime.callbackStart = emscripten_get_now();
    if (gRuntime.step(gRuntime.stepUser)) return;
    gRuntime.step = nullptr;
    emscripten_cancel_main_loop();
}

}  // namespace

// ---------------------------------------------------------------------------
// A run after the first ("Play again") starts without the Escape that ended
// the one before.
bool StartSystemRuntime(const RuntimeOptions& options, std::string*) {
    TakeEscapePressed();
    gRuntime.closeRequested = false;
    const double seed = PageSeed();
    if (!options.seeded && seed >= 0) SeedRandom(uint32_t(seed));
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, KeyDown);
    return true;
}

void StopRuntime() {
    CloseWindow();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    TellPageIntroEnded();
}

void RunFrameLoop(bool (*step)(void* user), void* user) {
    gRuntime.step = step;
    gRuntime.stepUser = user;
    // 0 frames per second: the browser's animation callback; no simulated
    // infinite loop, so main returns and the page stays responsive.
    emscripten_set_main_loop_arg(FrameCallback, nullptr, 0, 0);
}

// ---------------------------------------------------------------------------
uint32_t SystemTickCount() { return uint32_t(uint64_t(emscripten_get_now())); }
// Nothing may block in the page: a real sleep returns at once.
void SystemSleep(uint32_t) {}
uint64_t SystemThreadId() { return 1; }   // the page has one thread

// ---------------------------------------------------------------------------
// No threads in the page: a thread cannot start, and callers fall back.
struct Thread {};
Thread* StartThread(int (*)(void*), void*, const char*) { return nullptr; }
void RaiseThreadPriority() {}
void WaitThread(Thread*) {}

// ---------------------------------------------------------------------------
void ShowCreditBox(const char*, const char*) {}

int SystemAskYesNo(const char*, const char*) { return PageAnswer() ? kAnswerYes : kAnswerNo; }

// ---------------------------------------------------------------------------
// The page has put the canvas in full screen through the browser already;
// the canvas keeps its 800 x 600 pixels and the page scales it.
bool ChangeDisplayMode(int, int, int) { return true; }

bool OpenWindow(const char*, int width, int height, WindowKind) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
    if (gRuntime.context <= 0) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.alpha = EM_FALSE;   // RGB like the desktop window: destination alpha reads 1
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE;
        attributes.preserveDrawingBuffer = EM_TRUE;   // the page's tests read frames back
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        gRuntime.context = emscripten_webgl_create_context(kCanvas, &attributes);
        if (gRuntime.context <= 0) return false;
        if (emscripten_webgl_make_context_current(gRuntime.context) != EMSCRIPTEN_RESULT_SUCCESS) return false;
        StartLegacyGlEmulation();
    }
    if (emscripten_webgl_make_context_current(gRuntime.context) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    gRuntime.windowOpen = true;
    return true;
}

bool WindowExists() { return gRuntime.windowOpen; }

void GetClientSize(int* width, int* height) {
    int w = 0, h = 0;
    if (gRuntime.windowOpen) emscripten_get_canvas_element_size(kCanvas, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

// The page's close request: set when the viewer leaves the full screen (the
// browser takes that Escape for itself), taken by PollWindowEvent.
EM_JS(int, TakePageCloseRequest, (), {
    var asked = Module["introCloseRequest"] === true;
    Module["introCloseRequest"] = false;
    return asked ? 1 : 0;
});

int PollWindowEvent() {
    if (TakePageCloseRequest()) gRuntime.closeRequested = true;
    if (!gRuntime.closeRequested) return kEventNone;
    gRuntime.closeRequested = false;
    return kEventClose;
}

// The browser shows the canvas when the frame callback returns.
void SwapWindow() { TellPageSwapped(emscripten_get_now() - gRuntime.callbackStart); }

// The context stays for the next run; it is the page's.
void DeleteGlContext() {}

void CloseWindow() { gRuntime.windowOpen = false; }

void* GlProcAddress(const char*) { return nullptr; }
void* NativeWindow() { return nullptr; }
void SetWindowTitle(const char*) {}
void* NativeGlContext() { return reinterpret_cast<void*>(gRuntime.context); }

int QueryEscapeKey() { return TakeEscapePressed() ? 1 : 0; }

const char* ProcessCommandLine(int, char**) { return nullptr; }

void InjectCloseRequest() { gRuntime.closeRequested = true; }

// No resources beyond the registered blobs.
const ResourceBlob* FindModuleResource(const char*, const void*) { return nullptr; }
const void* ResourceModuleKey(const void*) { return nullptr; }

}  // namespace plat
