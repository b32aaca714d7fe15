// Runtime services of the intro: process heap, clock, threads, command line,
// random numbers, the one window with its OpenGL context, message boxes and
// the Escape key. Portable code reaches the operating system only through
// these procedures; the backend (SDL2 on Linux, the Windows API on Windows,
// Emscripten in the web page) is chosen at build time, shares the portable
// part of the runtime (runtime.cpp), and no backend type appears here.
//
// Thread rule: everything here runs on the main thread, except TickCount,
// SleepMs, the Thread procedures and the Arena procedures (on an arena that
// only one thread uses), which any thread may call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// ---------------------------------------------------------------------------
// Runtime options: how the runtime is brought up. The intro program uses the
// defaults; tests and the capture tool ask for an offscreen window, a virtual
// clock and a preset answer to the "Fullscreen?" question.
struct RuntimeOptions {
    bool offscreen = false;         // no visible window: SDL's offscreen video driver
    bool virtualClock = false;      // TickCount is virtual, SleepMs on the main thread advances it
    uint32_t clockStartMs = 0;      // first virtual tick count
    int presetAnswer = 0;           // 0: ask; kAnswerYes / kAnswerNo: answer without a box
    bool seeded = false;            // true: Random starts from randomSeed, not from the clock
    uint32_t randomSeed = 0;
};

enum : int { kAnswerYes = 6, kAnswerNo = 7, kAnswerOther = -1 };   // IDYES, IDNO

// Brings up the runtime services (video, events, timers). Returns false, with
// a one-line reason in *why, when there is no display to draw on.
bool StartRuntime(const RuntimeOptions& options, std::string* why);
// Releases every window, image and device the runtime still holds.
void StopRuntime();

// ---------------------------------------------------------------------------
// Clock. TickCount is milliseconds, 32 bits, wrapping like the system's
// millisecond counter.
uint32_t TickCount();
void SleepMs(uint32_t ms);
// Virtual clock control for tests (also usable after StartRuntime).
void SetVirtualClock(bool on, uint32_t nowMs);

// The program's frame loop: calls step (user) again and again until it
// returns false. On the desktop RunFrameLoop returns after the last call; in
// the web page it returns at once and the browser calls step once per
// display refresh (the page must not block), so the caller does nothing after
// RunFrameLoop that the loop's end needs: the last step shuts down itself.
void RunFrameLoop(bool (*step)(void* user), void* user);

// ---------------------------------------------------------------------------
// Command line. SetCommandLine keeps the process's words; FirstParameter
// returns the first word after the program path, a double-quoted word without
// its quotes. ParseFirstParameter does the same on a raw command-line string.
void SetCommandLine(int argc, char** argv);
std::string FirstParameter();
std::string ParseFirstParameter(const char* commandLine);

// ---------------------------------------------------------------------------
// Random numbers. Random (n): uniform integer 0 ... n, both inclusive (n >= 0);
// RandomBetween (low, high) = high - Random (k) with k = high - low rounded to
// the nearest integer (ties to even), as a float. Seeded from TickCount at the
// first use unless RuntimeOptions.seeded or SeedRandom says otherwise.
int32_t Random(int32_t n);
float RandomBetween(float low, float high);
void SeedRandom(uint32_t seed);

// ---------------------------------------------------------------------------
// Arena: a private growable heap whose allocations are zero-filled and freed
// only all together when the arena is destroyed.
struct Arena;
Arena* CreateArena(size_t initialBytes);
void* ArenaAlloc(Arena* arena, size_t bytes);   // nullptr when out of memory
void DestroyArena(Arena* arena);

// ---------------------------------------------------------------------------
// Threads. A thread runs entry (argument); WaitThread joins and frees it.
struct Thread;
Thread* StartThread(int (*entry)(void*), void* argument, const char* name);
// Raises the calling thread to the highest priority the system grants without
// special rights; a refusal is ignored.
void RaiseThreadPriority();
void WaitThread(Thread* thread);

// ---------------------------------------------------------------------------
// Message boxes (no owner window).
void ShowCreditBox(const char* caption, const char* text);
// Yes/No question; returns kAnswerYes, kAnswerNo or kAnswerOther (no box could
// be shown). Return answers Yes, Escape answers No.
int AskYesNo(const char* caption, const char* text);

// ---------------------------------------------------------------------------
// Window number 0 and its OpenGL context.
enum class WindowKind { Windowed, FullScreen, Resizable };   // Resizable: windowed with a sizing frame (editors)
// Changes the display to width x height x bits for a full-screen window.
// False when the mode is not available.
bool ChangeDisplayMode(int width, int height, int bits);
// Creates the window (client area width x height; windowed: centred, title
// bar, not resizable; full screen: borderless at (0, 0)) with a legacy
// OpenGL context: RGBA 8-8-8, double buffered, depth 16 or deeper. Makes the
// context current. False when no window or context could be made.
bool OpenWindow(const char* title, int width, int height, WindowKind kind);
bool WindowExists();
void GetClientSize(int* width, int* height);
// Handles at most one pending window message: 0 none, 16 close request, 1 any
// other message.
enum : int { kEventNone = 0, kEventOther = 1, kEventClose = 16 };
int PollWindowEvent();
void SwapWindow();
// Showing part of the back buffer without a flip: the back buffer keeps
// what was drawn, so a frame may redraw and show only what changed.
// BackBufferKept says whether the window system can; ShowBackBufferArea
// shows the rectangle (x, y from the bottom left, pixels), false when it
// cannot (the caller then draws the whole frame and flips).
bool BackBufferKept();
bool ShowBackBufferArea(int x, int y, int width, int height);
void DeleteGlContext();
void CloseWindow();
// Address of an OpenGL procedure beyond 1.1 (framebuffer objects); null when
// the driver has none. Needs the context current.
void* GlProcAddress(const char* name);
// The backend's window and context handles, for a user-interface library's
// own backend (under SDL an SDL_Window* and an SDL_GLContext); null when no
// window is open.
void* NativeWindow();
void SetWindowTitle(const char* title);
void* NativeGlContext();

// Escape key, with the semantics of the system's asynchronous key query:
// non-zero when the key is down now or was pressed since the previous query.
int QueryEscapeKey();

// Test hook: behaves as if the user pressed Escape (or asked to close).
void InjectEscape();
void InjectCloseRequest();

}  // namespace plat
