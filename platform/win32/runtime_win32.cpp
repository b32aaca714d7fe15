// Windows backend of the runtime services: the system clock, threads,
// message boxes, the window with its OpenGL context, window messages, the
// Escape key and the raw command line, all over the Windows API itself (the
// virtual clock, the preset answer and the Escape presses are the portable
// runtime's, runtime.cpp).
//
// Window configurations:
//   windowed     WS_CAPTION without system menu, not resizable; the outer
//                size comes from the 800 x 600 client area (AdjustWindowRect),
//                clamped to the screen, centred (halves rounded toward zero);
//                shown with SW_SHOWNORMAL
//   full screen  WS_POPUP | WS_MAXIMIZE at (0, 0) after the display mode was
//                changed with CDS_FULLSCREEN; shown with SW_MAXIMIZE
// Both use one pixel format: RGBA, 32 colour bits, 16 depth bits, no alpha,
// double buffered, taken as ChoosePixelFormat returns it.
#include "platform/platform.h"

#include <windows.h>

#include <cstddef>
#include <new>

#include "platform/backend.h"

extern char** __argv;   // the C runtime's argument vector (mingw-w64)

namespace plat {

namespace {

constexpr char kWindowClass[] = "IntroWindow";

// Runtime record: written by StartRuntime/StopRuntime and the window
// procedures, all on the main thread.
struct RuntimeState {
    bool classRegistered = false;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool fullScreenMode = false;      // ChangeDisplayMode succeeded
};
RuntimeState gRuntime;

// A close request reached the window procedure (main thread only). WM_CLOSE
// usually arrives sent, not posted (DefWindowProc sends it for SC_CLOSE and
// Alt+F4), so PeekMessage delivers it to the procedure without returning it.
bool gCloseRequested = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        gCloseRequested = true;   // the frame loop decides; the window stays
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) NoteEscapePressed();   // while a message is dispatched
        break;
    case WM_ERASEBKGND:
        return 1;                 // OpenGL paints every pixel
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
    if (gRuntime.classRegistered) return true;
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = gRuntime.instance;
    windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));     // IDI_APPLICATION
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.lpszClassName = kWindowClass;
    gRuntime.classRegistered = RegisterClassA(&windowClass) != 0;
    return gRuntime.classRegistered;
}

// Sets the pixel format and makes a current legacy context on gRuntime.dc.
bool MakeGlContext() {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 16;
    format.iLayerType = PFD_MAIN_PLANE;
    int chosen = ChoosePixelFormat(gRuntime.dc, &format);
    SetPixelFormat(gRuntime.dc, chosen, &format);
    gRuntime.context = wglCreateContext(gRuntime.dc);
    if (!gRuntime.context) return false;
    wglMakeCurrent(gRuntime.dc, gRuntime.context);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Windows always has a desktop to draw on: no display check here.
bool StartSystemRuntime(const RuntimeOptions&, std::string* why) {
    gRuntime.instance = GetModuleHandleA(nullptr);
    gCloseRequested = false;
    if (!RegisterWindowClass()) {
        if (why) *why = "cannot register the window class";
        return false;
    }
    return true;
}

void StopRuntime() {
    CloseWindow();
    if (gRuntime.classRegistered) UnregisterClassA(kWindowClass, gRuntime.instance);
    gRuntime.classRegistered = false;
    gRuntime.fullScreenMode = false;
}


// ---------------------------------------------------------------------------
uint32_t SystemTickCount() { return GetTickCount(); }
void SystemSleep(uint32_t ms) { Sleep(ms); }
uint64_t SystemThreadId() { return uint64_t(GetCurrentThreadId()); }

// ---------------------------------------------------------------------------
// The command line as typed: the first word after the program path is read
// from it with the double-quote rule (cmdline.cpp), not from the C runtime's
// own splitting of it.
const char* ProcessCommandLine(int, char** argv) {
    if (argv == nullptr || argv != __argv) return nullptr;
    return GetCommandLineA();
}

// ---------------------------------------------------------------------------
struct Thread {
    HANDLE handle;
    int (*entry)(void*);
    void* argument;
};

namespace {
DWORD WINAPI ThreadStart(LPVOID parameter) {
    auto* thread = static_cast<Thread*>(parameter);
    return DWORD(thread->entry(thread->argument));
}
}  // namespace

Thread* StartThread(int (*entry)(void*), void* argument, const char*) {
    auto* thread = new (std::nothrow) Thread{nullptr, entry, argument};
    if (!thread) return nullptr;
    thread->handle = CreateThread(nullptr, 0, ThreadStart, thread, 0, nullptr);
    if (!thread->handle) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void RaiseThreadPriority() {
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL))
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);   // a refusal here is fine too
}

void WaitThread(Thread* thread) {
    if (!thread) return;
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

// ---------------------------------------------------------------------------
void ShowCreditBox(const char* caption, const char* text) {
    if (StartedOptions().offscreen) return;
    MessageBoxA(nullptr, text, caption, MB_OK);
}

// IDYES is Yes and IDNO is No. The box has no Cancel button, yet some
// systems answer Escape with IDCANCEL: that is No as well. 0 means no box.
int SystemAskYesNo(const char* caption, const char* text) {
    switch (MessageBoxA(nullptr, text, caption, MB_YESNO)) {
    case IDYES: return kAnswerYes;
    case IDNO:
    case IDCANCEL: return kAnswerNo;
    default: return kAnswerOther;
    }
}

// ---------------------------------------------------------------------------
bool ChangeDisplayMode(int width, int height, int bits) {
    // The record as the oldest display drivers know it: every field up to
    // dmReserved2, 148 bytes, all zero but the mode.
    static_assert(offsetof(DEVMODEA, dmPanningWidth) == 148);
    DEVMODEA mode{};
    mode.dmSize = 148;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = DWORD(bits);
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    // The mode is temporary: the system restores its own when the process ends.
    gRuntime.fullScreenMode = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
    return gRuntime.fullScreenMode;
}

bool OpenWindow(const char* title, int width, int height, WindowKind kind) {
    if (!RegisterWindowClass()) return false;
    bool full = kind == WindowKind::FullScreen && gRuntime.fullScreenMode;
    DWORD style;
    int x, y, outerWidth, outerHeight, show;
    if (full) {
        style = WS_POPUP | WS_MAXIMIZE;
        x = y = 0;
        outerWidth = width;
        outerHeight = height;
        show = SW_MAXIMIZE;
    } else {
        style = WS_CAPTION;   // title bar and border; no system menu, no sizing frame
        RECT outer{0, 0, width, height};
        AdjustWindowRect(&outer, style, FALSE);
        int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        outerWidth = outer.right - outer.left;
        outerHeight = outer.bottom - outer.top;
        if (outerWidth > screenWidth) outerWidth = screenWidth;
        if (outerHeight > screenHeight) outerHeight = screenHeight;
        x = (screenWidth - outerWidth) / 2;
        y = (screenHeight - outerHeight) / 2;
        show = SW_SHOWNORMAL;
    }
    gCloseRequested = false;
    gRuntime.window = CreateWindowExA(0, kWindowClass, title, style, x, y, outerWidth, outerHeight, nullptr, nullptr,
                                      gRuntime.instance, nullptr);
    if (!gRuntime.window) return false;
    if (!StartedOptions().offscreen) ShowWindow(gRuntime.window, show);
    gRuntime.dc = GetDC(gRuntime.window);
    if (!gRuntime.dc || !MakeGlContext()) {
        CloseWindow();
        return false;
    }
    if (!StartedOptions().offscreen) {
        SetForegroundWindow(gRuntime.window);
        SetFocus(gRuntime.window);
    }
    // An Escape that answered the question (some systems let Escape close a
    // Yes/No box) is remembered by the key query as "pressed since the last
    // query": read it once here so that the intro does not end as it starts.
    GetAsyncKeyState(VK_ESCAPE);
    return true;
}

bool WindowExists() { return gRuntime.window != nullptr && IsWindow(gRuntime.window); }

void GetClientSize(int* width, int* height) {
    RECT client{};
    if (gRuntime.window) GetClientRect(gRuntime.window, &client);
    if (width) *width = client.right - client.left;
    if (height) *height = client.bottom - client.top;
}

// One queued message per call, translated and dispatched. Messages sent to
// the window meanwhile reach WindowProc inside PeekMessage; a WM_CLOSE among
// them makes this call answer 16 as well.
int PollWindowEvent() {
    MSG message;
    bool got = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0;
    if (got) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    bool close = gCloseRequested || (got && (message.message == WM_CLOSE || message.message == WM_QUIT));
    gCloseRequested = false;
    if (close) return kEventClose;
    return got ? kEventOther : kEventNone;
}

void SwapWindow() {
    if (gRuntime.dc) SwapBuffers(gRuntime.dc);
}

// The device context goes back first, then the context is deleted while
// still current: deleting a current context releases it.
void DeleteGlContext() {
    if (gRuntime.dc && gRuntime.window) ReleaseDC(gRuntime.window, gRuntime.dc);
    gRuntime.dc = nullptr;
    if (gRuntime.context) wglDeleteContext(gRuntime.context);
    gRuntime.context = nullptr;
}

void CloseWindow() {
    DeleteGlContext();
    if (gRuntime.window) DestroyWindow(gRuntime.window);
    gRuntime.window = nullptr;
}

// The system's asynchronous key query (bit 15: down now; bit 0: pressed
// since the previous query), or-ed with presses the window saw as messages
// and injected ones, so that a press between two queries is never lost.
// The query reads the keyboard of the whole desktop: offscreen (a capture)
// the keys belong to the user's other windows, and only injected presses
// count.
int QueryEscapeKey() {
    int state = StartedOptions().offscreen ? 0 : GetAsyncKeyState(VK_ESCAPE) & 0x8001;
    return state | (TakeEscapePressed() ? 1 : 0);
}

void InjectCloseRequest() {
    if (gRuntime.window) PostMessageA(gRuntime.window, WM_CLOSE, 0, 0);
    else gCloseRequested = true;
}

}  // namespace plat
