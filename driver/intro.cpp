// The intro driver: brings the system up in a fixed order, draws every enabled
// effect in a fixed order at most once every 15 ms, and takes the system down
// on Escape or a close request. Every exit ends with exit code 0.
#include "driver/intro.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/image.h"
#include "player/player.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "render/texture.h"

namespace drv {

namespace {
// Written only by the bring-up, the frame loop and the hosted intro (main
// thread).
DriverState gState{};
IntroOptions gOptions{};   // the options of the running or hosted intro

const char kTitle[] = "<ZQ>";

// What the set-ups and draws work with: the image the intro runs, its
// settings and textures.
EffectContext Context() { return {gState.image, &gState.settings, &gState.textures}; }

// One frame: clear, the three passes, the stamp, the hook, the flip (not for
// a hosted intro). Each effect runs only when its block is on, with its
// fields as read at start-up.
void DrawFrame(bool flip) {
    const IntroOptions& options = gOptions;
    if (options.beforeFrame) options.beforeFrame(gState.framesDrawn + 1, options.user);
    gfx::ClearScreen();
    DrawPasses(Context());
    gState.frameStamp = plat::TickCount();
    ++gState.framesDrawn;
    if (options.afterFrame) options.afterFrame(gState.framesDrawn, options.user);
    if (flip) gfx::FlipScreen();
}

// The module of the music slot, looping, on whatever feeds the sound here.
// The result is ignored: a failed start leaves the intro silent.
void StartIntroMusic() {
    xm::StartMusic(cfg::SlotOf(gState.image, cfg::BlockId::Module).data, cfg::kModuleSlotBytes);
}

// The configuration, then every block's set-up in table order (the set-ups
// draw random numbers, so the order fixes what they get) with the music
// started at the music row's place, after scroller 1's text and before
// scroller 2's, and the frame rate: 70 per second, a frame when more than
// 14 ms have passed.
void SetUpIntro(bool playMusic) {
    cfg::ReadSettings(gState.image, &gState.settings);
    const EffectContext context = Context();
    for (const EffectEntry& entry : kEffects) {
        if (EffectOn(entry, gState.settings)) SetUpEffect(entry, context);
        if (entry.block == cfg::BlockId::Music && playMusic && cfg::BlockOn(gState.settings, cfg::BlockId::Music))
            StartIntroMusic();
    }
    gState.frameRate = 70;
    gState.framePeriod = int32_t(std::lround(1000.0 / gState.frameRate));
}

// Shutdown after the display is closed: the player, the images, the runtime.
void StopRuntimeServices() {
    xm::StopModule();
    plat::ReleaseImages();
    plat::StopRuntime();
}

// Where an intro draws: its own window, or the target of a host that owns
// the window.
enum class Display : uint8_t { OwnWindow, HostTarget };

// The bring-up of every intro, in start-up order: driver state, the
// runtime (an own window only: a host has started it), renderer, display,
// shared resources, the effects' start-up state, a first blank frame in an
// own window, then the settings and set-ups with the music. False when an
// own window's intro ends before its frame loop (no runtime, no display, a
// refused full-screen mode change); what it brought up is down again then.
bool BringUp(const IntroOptions& options, Display display) {
    gState = DriverState{};
    gOptions = options;
    if (display == Display::OwnWindow) {
        std::string why;
        if (!plat::StartRuntime(options.runtime, &why)) {
            std::fprintf(stderr, "intro: %s\n", why.c_str());
            return false;
        }
    }
    gState.image = options.image ? options.image : cfg::EmbeddedImage();

    if (display == Display::OwnWindow) {
        gfx::InitRenderer();
        const char* failure = nullptr;
        if (!gfx::OpenDisplay(800, 600, 32, kTitle, &failure)) {
            if (failure) std::fprintf(stderr, "intro: %s\n", failure);
            StopRuntimeServices();
            return false;
        }
    } else {
        gfx::InitRendererStorage();
        gfx::PrepareDisplay(800, 600);
    }
    gfx::InitSharedResources();
    ResetEffects();   // the effects' start-up state (logo 1's tile field draws random numbers)
    if (display == Display::OwnWindow) {
        gfx::ClearScreen();
        gfx::FlipScreen();
    }
    SetUpIntro(options.playMusic);
    return true;
}
}  // namespace

const DriverState& State() { return gState; }
cfg::IntroSettings& EditableSettings() { return gState.settings; }
EffectContext DriverContext() { return Context(); }

void RestartEffects(uint32_t seed) {
    plat::SeedRandom(seed);
    ResetEffects();
    gfx::ResetDrawState();
    SetUpEffects(DriverContext());
}

void StartHostedIntro(const IntroOptions& options) { BringUp(options, Display::HostTarget); }

bool HostedFrameDue(uint32_t now) { return FrameDue(now, gState.frameStamp, uint32_t(gState.framePeriod)); }

void DrawHostedFrame() { DrawFrame(false); }

namespace {
// One turn of the frame loop: a frame when one is due, at most one window
// message, a 1 ms pause, the music topped up where it is pushed. False when
// the loop ends (Escape, a close request, the frame limit); the display and
// the runtime are then shut down.
bool StepIntro(void*) {
    const IntroOptions& options = gOptions;
    ++gState.loopIterations;
    uint32_t now = plat::TickCount();
    if (FrameDue(now, gState.frameStamp, uint32_t(gState.framePeriod))) DrawFrame(true);
    gState.lastEvent = plat::PollWindowEvent();
    plat::SleepMs(1);
    xm::TopUpMusic();
    bool end = plat::QueryEscapeKey() != 0 || gState.lastEvent == plat::kEventClose ||
               (options.frameLimit > 0 && gState.framesDrawn >= options.frameLimit);
    if (!end) return true;

    // Shutdown.
    gfx::CloseDisplay();
    StopRuntimeServices();
    return false;
}
}  // namespace

int RunIntro(const IntroOptions& options) {
    if (BringUp(options, Display::OwnWindow)) plat::RunFrameLoop(StepIntro, nullptr);
    return 0;
}

}  // namespace drv
