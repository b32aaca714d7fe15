// The Win32 backend of platform/ against the real system calls (under wine
// in CI, on a virtual screen of 1024 x 768): the two window configurations,
// the pixel format and context, window messages, the Escape key, threads,
// RCDATA resources and the waveform device.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/gl.h"

namespace {

HWND FindIntroWindow(const char* title) { return FindWindowA("IntroWindow", title); }

// A window opened through the runtime with a preset answer; closed again
// after each test.
class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        plat::RuntimeOptions options;
        options.presetAnswer = plat::kAnswerNo;
        std::string why;
        ASSERT_TRUE(plat::StartRuntime(options, &why)) << why;
    }
    void TearDown() override { plat::StopRuntime(); }

    // Handles what window creation queued, so tests see only their own messages.
    static void Drain() {
        for (int i = 0; i < 1000 && plat::PollWindowEvent() != plat::kEventNone; ++i) {
        }
    }
};

// Windowed: title bar and border, no system menu, no sizing, client area as
// asked, centred by the outer size; an outer size beyond the screen is
// clamped to it (and the window then sits at the origin).
TEST_F(Win32Window, WindowedConfiguration) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int width, height;
        bool fits;
    };
    for (Case c : {Case{800, 600, true}, Case{screenWidth + 400, screenHeight + 300, false}}) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(plat::OpenWindow("windowed", c.width, c.height, plat::WindowKind::Windowed));
        HWND window = FindIntroWindow("windowed");
        ASSERT_NE(window, nullptr);
        LONG style = GetWindowLongA(window, GWL_STYLE);
        EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
        EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_POPUP), 0);
        EXPECT_TRUE(IsWindowVisible(window));
        RECT outer{};
        GetWindowRect(window, &outer);
        int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
        EXPECT_EQ(outer.left, (screenWidth - outerWidth) / 2);
        EXPECT_EQ(outer.top, (screenHeight - outerHeight) / 2);
        int clientWidth = 0, clientHeight = 0;
        plat::GetClientSize(&clientWidth, &clientHeight);
        if (c.fits) {
            EXPECT_EQ(clientWidth, 800);
            EXPECT_EQ(clientHeight, 600);
            EXPECT_GT(outerHeight, 600) << "title bar";
        } else {
            EXPECT_EQ(outerWidth, screenWidth);
            EXPECT_EQ(outerHeight, screenHeight);
            EXPECT_LT(clientWidth, c.width);
        }
        plat::CloseWindow();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(plat::WindowExists());
    }
}

// The pixel format asked for (double buffered RGBA for OpenGL in a window,
// 24 colour bits or more, 16 depth bits or more) and a current context that
// draws: a cleared back buffer reads back in the clear colour.
TEST_F(Win32Window, PixelFormatAndContextDraw) {
    ASSERT_TRUE(plat::OpenWindow("pixels", 800, 600, plat::WindowKind::Windowed));
    HWND window = FindIntroWindow("pixels");
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    int index = GetPixelFormat(dc);
    ASSERT_GT(index, 0);
    PIXELFORMATDESCRIPTOR format{};
    ASSERT_NE(DescribePixelFormat(dc, index, sizeof format, &format), 0);
    ReleaseDC(window, dc);
    const DWORD wanted = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    EXPECT_EQ(format.dwFlags & wanted, wanted);
    EXPECT_EQ(format.iPixelType, PFD_TYPE_RGBA);
    EXPECT_GE(format.cColorBits, 24);
    EXPECT_GE(format.cDepthBits, 16);
    ASSERT_NE(wglGetCurrentContext(), nullptr);

    glClearColor(0.0f, 1.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    uint8_t pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    plat::SwapWindow();

    plat::DeleteGlContext();
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "deleting the current context releases it";
    plat::CloseWindow();
}

// One queued message per call: 0 none, 1 another message, 16 a close request
// however it comes (posted WM_CLOSE, the system command that sends WM_CLOSE,
// the test hook); a close request leaves the window standing.
TEST_F(Win32Window, PollHandlesOneMessageAndCloseKeepsTheWindow) {
    ASSERT_TRUE(plat::OpenWindow("events", 800, 600, plat::WindowKind::Windowed));
    HWND window = FindIntroWindow("events");
    ASSERT_NE(window, nullptr);
    Drain();
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventNone);

    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(window, WM_USER + 1, 0, 0);
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventOther);
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventOther);
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventNone);

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventClose);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventClose);
    plat::InjectCloseRequest();
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventClose);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(plat::WindowExists());
    Drain();
    EXPECT_EQ(plat::PollWindowEvent(), plat::kEventNone);
    plat::CloseWindow();
}

// Escape through the system's key query: down now, or pressed since the last
// query (also when the press came as a window message or from the hook).
TEST_F(Win32Window, EscapeKeyQuery) {
    ASSERT_TRUE(plat::OpenWindow("keys", 800, 600, plat::WindowKind::Windowed));
    Drain();
    EXPECT_EQ(plat::QueryEscapeKey(), 0);
    plat::InjectEscape();
    EXPECT_NE(plat::QueryEscapeKey(), 0);
    EXPECT_EQ(plat::QueryEscapeKey(), 0) << "a press is reported once";

    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_ESCAPE;
    ASSERT_EQ(SendInput(1, &key, sizeof key), 1u);
    Drain();
    EXPECT_NE(plat::QueryEscapeKey() & 0x8000, 0) << "held down";
    key.ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &key, sizeof key), 1u);
    Drain();
    plat::QueryEscapeKey();
    EXPECT_EQ(plat::QueryEscapeKey(), 0) << "released and reported";
    plat::CloseWindow();
}

// Offscreen (a capture by introtool render) the window is never shown and
// an Escape typed anywhere on the desktop is not the intro's: only injected
// presses end it.
TEST(Win32Offscreen, EscapeOnTheDesktopIsNotTheIntros) {
    plat::RuntimeOptions options;
    options.offscreen = true;
    options.presetAnswer = plat::kAnswerNo;
    std::string why;
    ASSERT_TRUE(plat::StartRuntime(options, &why)) << why;
    ASSERT_TRUE(plat::OpenWindow("capture", 800, 600, plat::WindowKind::Windowed));
    HWND window = FindIntroWindow("capture");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_ESCAPE;
    ASSERT_EQ(SendInput(1, &key, sizeof key), 1u);
    key.ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &key, sizeof key), 1u);
    while (plat::PollWindowEvent() != plat::kEventNone) {
    }
    EXPECT_EQ(plat::QueryEscapeKey(), 0);
    plat::InjectEscape();
    EXPECT_NE(plat::QueryEscapeKey(), 0);
    plat::StopRuntime();
}

// A started thread runs its entry with its argument and may raise itself to
// time-critical priority (or the highest the system grants).
TEST(Win32Threads, StartRaiseAndWait) {
    struct Record {
        int argumentSeen = 0;
        int priority = THREAD_PRIORITY_ERROR_RETURN;
    } record;
    auto entry = [](void* argument) -> int {
        auto* r = static_cast<Record*>(argument);
        r->argumentSeen = 42;
        plat::RaiseThreadPriority();
        r->priority = GetThreadPriority(GetCurrentThread());
        return 0;
    };
    plat::Thread* thread = plat::StartThread(entry, &record, "test");
    ASSERT_NE(thread, nullptr);
    plat::WaitThread(thread);
    EXPECT_EQ(record.argumentSeen, 42);
    EXPECT_TRUE(record.priority == THREAD_PRIORITY_TIME_CRITICAL || record.priority == THREAD_PRIORITY_HIGHEST)
        << record.priority;
}

// RCDATA resources of the executable are found by name (the system compares
// names without case) and load as the player's resource source.
TEST(Win32Resources, RcDataAsBlobsAndModuleSource) {
    const plat::ResourceBlob* small = plat::FindResourceBlob("SMALL");
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->size, 3u);
    EXPECT_EQ(std::memcmp(small->data, "abc", 3), 0);
    EXPECT_EQ(plat::FindResourceBlob("SMALL"), small) << "registered once, found again";
    const plat::ResourceBlob* lower = plat::FindResourceBlob("small");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->data, small->data);
    EXPECT_EQ(plat::FindResourceBlob("NOSUCH"), nullptr);

    const plat::ResourceBlob* tune = plat::FindResourceBlob("TUNE");
    ASSERT_NE(tune, nullptr);
    ASSERT_NE(xm::StartRender(tune->data, tune->size, xm::FLAG_FROM_MEMORY), 0u);
    std::string fromMemory = xm::GetModuleTitle();
    ASSERT_NE(xm::StartRender("TUNE", 0, 0), 0u);
    EXPECT_EQ(std::string(xm::GetModuleTitle()), fromMemory);
    EXPECT_FALSE(fromMemory.empty());

    // By integer identifier, and in the module that param names.
    const plat::ResourceBlob* numbered = plat::FindResourceBlob(plat::ResourceId(101));
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->size, tune->size);
    ASSERT_NE(xm::StartRender(MAKEINTRESOURCEA(101), 0, 0), 0u);
    EXPECT_EQ(std::string(xm::GetModuleTitle()), fromMemory);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    if (uintptr_t(kernel) <= 0xFFFFFFFFu) {
        EXPECT_EQ(xm::StartRender("TUNE", uint32_t(uintptr_t(kernel)), 0), 0u) << "kernel32 holds no TUNE";
    }
    EXPECT_EQ(plat::FindResourceBlob("TUNE", kernel), nullptr) << "kernel32 holds no TUNE";
    EXPECT_EQ(plat::FindResourceBlob("TUNE", reinterpret_cast<const void*>(uintptr_t(0x1230))), nullptr)
        << "a handle that is no loaded module";
    EXPECT_EQ(plat::FindResourceBlob("TUNE", GetModuleHandleA(nullptr)), tune) << "the program's own handle";
    xm::StopModule();
}

// The waveform device. Whether the machine has one is the caller's to say:
// INTRO_EXPECT_WAVEOUT=1 (a sound server runs), =0 (none), unset: skipped.
int ExpectedWaveOut() {
    const char* value = std::getenv("INTRO_EXPECT_WAVEOUT");
    return value && *value ? std::atoi(value) : -1;
}

// With a device: the count of bytes played only grows, passes the end of the
// 64 KB ring (the single buffer loops instead of finishing) and follows real
// time at 192,000 bytes per second.
TEST(Win32WaveOut, LoopingRingPositionInBytes) {
    if (ExpectedWaveOut() != 1) GTEST_SKIP() << "INTRO_EXPECT_WAVEOUT is not 1";
    constexpr uint32_t kFrames = 16384;   // 64 KB
    static std::atomic<uint32_t> ring[kFrames];
    plat::SelectAudioOutput(plat::AudioOutput::System);
    plat::AudioDevice* device = plat::OpenAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(plat::AudioBytesPlayed(device), 0u);
    ASSERT_TRUE(plat::PlayAudioRing(device, ring, kFrames));
    uint32_t start = GetTickCount();
    uint64_t last = 0;
    while (GetTickCount() - start < 900) {
        uint64_t now = plat::AudioBytesPlayed(device);
        ASSERT_GE(now, last);
        last = now;
        Sleep(10);
    }
    uint32_t elapsed = GetTickCount() - start;
    plat::CloseAudioDevice(device);
    EXPECT_GT(last, uint64_t(kFrames) * 4) << "the ring loops";
    double rate = double(last) / elapsed;   // bytes per ms
    EXPECT_GT(rate, 192.0 * 0.6);
    EXPECT_LT(rate, 192.0 * 1.4);
}

// The player on the system output: plays where there is a device; where
// waveOutOpen fails, StartModule says 0 and leaves nothing open.
TEST(Win32WaveOut, PlayerStartsOrFailsCleanly) {
    int expected = ExpectedWaveOut();
    if (expected < 0) GTEST_SKIP() << "INTRO_EXPECT_WAVEOUT is not set";
    const plat::ResourceBlob* tune = plat::FindResourceBlob("TUNE");
    ASSERT_NE(tune, nullptr);
    plat::SelectAudioOutput(plat::AudioOutput::System);
    uint32_t started = xm::StartModule(tune->data, tune->size, xm::FLAG_FROM_MEMORY);
    if (expected == 0) {
        EXPECT_EQ(started, 0u);
        EXPECT_STREQ(xm::GetModuleTitle(), "");
        EXPECT_EQ(xm::GetElapsedMs(), 0u);
        return;
    }
    ASSERT_NE(started, 0u);
    uint32_t prefilled = xm::GetElapsedMs();
    Sleep(500);
    EXPECT_GT(xm::GetElapsedMs(), prefilled + 200);
    EXPECT_EQ(xm::StopModule(), 0u);
    EXPECT_STREQ(xm::GetModuleTitle(), "");
}

}  // namespace
