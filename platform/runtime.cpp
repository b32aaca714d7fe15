// The portable half of the runtime services, the same for every backend:
// the options the runtime was started with, the virtual clock, the preset
// answer to the question and the Escape presses that the backends' key
// queries report (the window's own and injected ones). The backend
// (backend.h) brings the system's clock, sleep, thread identity, message
// box and its own start.
#include "platform/backend.h"
#include "platform/platform.h"

#include <atomic>

namespace plat {

namespace {

// Written by StartRuntime (main thread) before anything reads it.
RuntimeOptions gOptions;
// The thread that started the runtime (or set the virtual clock first);
// 0 until then, when every thread counts as the main one.
std::atomic<uint64_t> gMainThread{0};

// The virtual clock is read by any thread; only the main thread advances it.
// Relaxed ordering is enough: it is a counter, not a guard for other data.
std::atomic<bool> gVirtualClock{false};
std::atomic<uint32_t> gVirtualNow{0};

// Escape pressed since the last key query: set by the backend's window
// events (main thread) and by InjectEscape (any thread, a signal handler's
// deferred work among them); a flag, so relaxed is enough.
std::atomic<bool> gEscapePressed{false};

bool IsMainThread() {
    const uint64_t main = gMainThread.load(std::memory_order_relaxed);
    return main == 0 || SystemThreadId() == main;
}

}  // namespace

bool StartRuntime(const RuntimeOptions& options, std::string* why) {
    gOptions = options;
    gMainThread.store(SystemThreadId(), std::memory_order_relaxed);
    if (options.virtualClock) SetVirtualClock(true, options.clockStartMs);
    if (options.seeded) SeedRandom(options.randomSeed);
    return StartSystemRuntime(options, why);
}

const RuntimeOptions& StartedOptions() { return gOptions; }

// ---------------------------------------------------------------------------
uint32_t TickCount() {
    if (gVirtualClock.load(std::memory_order_relaxed)) return gVirtualNow.load(std::memory_order_relaxed);
    return SystemTickCount();
}

void SleepMs(uint32_t ms) {
    if (gVirtualClock.load(std::memory_order_relaxed) && IsMainThread()) {
        gVirtualNow.fetch_add(ms, std::memory_order_relaxed);
        return;
    }
    SystemSleep(ms);
}

void SetVirtualClock(bool on, uint32_t nowMs) {
    uint64_t none = 0;
    gMainThread.compare_exchange_strong(none, SystemThreadId(), std::memory_order_relaxed);
    gVirtualNow.store(nowMs, std::memory_order_relaxed);
    gVirtualClock.store(on, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// A preset answer is given without a box; offscreen no box is shown.
int AskYesNo(const char* caption, const char* text) {
    if (gOptions.presetAnswer) return gOptions.presetAnswer;
    if (gOptions.offscreen) return kAnswerOther;
    return SystemAskYesNo(caption, text);
}

// ---------------------------------------------------------------------------
void NoteEscapePressed() { gEscapePressed.store(true, std::memory_order_relaxed); }
bool TakeEscapePressed() { return gEscapePressed.exchange(false, std::memory_order_relaxed); }
void InjectEscape() { NoteEscapePressed(); }

}  // namespace plat
