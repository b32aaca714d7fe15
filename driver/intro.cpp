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
DriverState gState{};   // written only by RunIntro and the hosted intro (main thread)

const char kTitle[] = "<ZQ>";

// What the set-ups and draws work with: the image the intro runs, its
// settings and textures.
EffectContext Context(bool playMusic) { return {gState.image, &gState.settings, &gState.textures, playMusic}; }

IntroOptions gHostOptions{};   // the options of a hosted intro (StartHostedIntro)

// One frame: clear, the three passes, the stamp, the hook, the flip (not for
// a hosted intro). Each effect runs only when its block is on, with its
// fields as read at start-up.
void DrawFrame(const EffectContext& context, const IntroOptions& options, bool flip) {
    if (options.beforeFrame) options.beforeFrame(gState.framesDrawn + 1, options.user);
    gfx::ClearScreen();
    DrawPasses(context);
    gState.frameStamp = plat::TickCount();
    ++gState.framesDrawn;
    if (options.afterFrame) options.afterFrame(gState.framesDrawn, options.user);
    if (flip) gfx::FlipScreen();
}

// The configuration, then every block's set-up in table order (the set-ups
// draw random numbers, so the order fixes what they get), and the frame
// rate: 70 per second, a frame when more than 14 ms have passed.
void SetUpIntro(const EffectContext& context) {
    cfg::ReadSettings(context.image, &gState.settings);
    SetUpEffects(context);
    gState.frameRate = 70;
    gState.framePeriod = int32_t(std::lround(1000.0 / gState.frameRate));
}

// Shutdown after the display is closed: the player, the images, the runtime.
void StopRuntimeServices() {
    xm::StopModule();
    plat::ReleaseImages();
    plat::StopRuntime();
}
}  // namespace

const DriverState& State() { return gState; }
cfg::IntroSettings& EditableSettings() { return gState.settings; }
EffectContext DriverContext() { return Context(false); }

void RestartEffects(uint32_t seed) {
    plat::SeedRandom(seed);
    ResetEffects();
    gfx::ResetDrawState();
    SetUpEffects(DriverContext());
}

uint32_t TextureFromSlot(const uint8_t* image, const char* marker, int32_t clamp) {
    const cfg::Slot slot = cfg::SlotOf(image, marker);
    plat::LoadImageFromMemory(gfx::kTextureSlot, slot.data, slot.size);
    return gfx::MakeTexture(0, 0, 1, clamp);
}

std::string WrapScrollOneText(const std::string& text) { return "    " + text + "        x  "; }
std::string WrapScrollTwoText(const std::string& text) { return "   " + text + "   "; }

void StartHostedIntro(const IntroOptions& options) {
    std::memset(&gState, 0, sizeof gState);
    gHostOptions = options;
    gState.image = options.image ? options.image : cfg::EmbeddedImage();
    gfx::InitRendererStorage();
    gfx::PrepareDisplay(800, 600);
    gfx::InitSharedResources();
    ResetEffects();
    SetUpIntro(Context(options.playMusic));
}

bool HostedFrameDue(uint32_t now) { return FrameDue(now, gState.frameStamp, uint32_t(gState.framePeriod)); }

void DrawHostedFrame() { DrawFrame(Context(gHostOptions.playMusic), gHostOptions, false); }

int RunIntro(const IntroOptions& options) {
    // Driver state and runtime services.
    std::memset(&gState, 0, sizeof gState);
    std::string why;
    if (!plat::StartRuntime(options.runtime, &why)) {
        std::fprintf(stderr, "intro: %s\n", why.c_str());
        return 0;
    }
    gState.image = options.image ? options.image : cfg::EmbeddedImage();

    // Renderer, display, shared resources, a first blank frame.
    gfx::InitRenderer();
    const char* failure = nullptr;
    if (!gfx::OpenDisplay(800, 600, 32, kTitle, &failure)) {
        if (failure) std::fprintf(stderr, "intro: %s\n", failure);
        StopRuntimeServices();
        return 0;
    }
    gfx::InitSharedResources();
    ResetEffects();   // the effects' start-up state (logo 1's tile field draws random numbers)
    gfx::ClearScreen();
    gfx::FlipScreen();

    const EffectContext context = Context(options.playMusic);
    SetUpIntro(context);

    // The frame loop.
    for (;;) {
        ++gState.loopIterations;
        uint32_t now = plat::TickCount();
        if (FrameDue(now, gState.frameStamp, uint32_t(gState.framePeriod))) DrawFrame(context, options, true);
        gState.lastEvent = plat::PollWindowEvent();
        plat::SleepMs(1);
        if (plat::QueryEscapeKey() != 0 || gState.lastEvent == plat::kEventClose) break;
        if (options.frameLimit > 0 && gState.framesDrawn >= options.frameLimit) break;
    }

    // Shutdown.
    gfx::CloseDisplay();
    StopRuntimeServices();
    return 0;
}

}  // namespace drv
