// The intro driver: brings the system up in a fixed order, draws every enabled
// effect in a fixed order at most once every 15 ms, and takes the system down
// on Escape or a close request. Every exit ends with exit code 0.
#include "driver/intro.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/image.h"
#if defined(INTRO_PUSHED_AUDIO)
#include "platform/audio.h"
#include "platform/pushed_audio.h"
#endif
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

// Music on a host without threads (the web page): the module is rendered
// block by block as the offline render does it, and the blocks are pushed to
// the page's sound output, topped up every turn of the frame loop to
// kMusicAheadFrames ahead of what has been heard. Elsewhere the player's own
// audio thread feeds the device and these do nothing.
#if defined(INTRO_PUSHED_AUDIO)
constexpr uint32_t kMusicAheadFrames = plat::kAudioRate * 150 / 1000;   // 150 ms
bool gMusicPushed = false;                 // a song is being rendered and pushed
int16_t gMusicBlock[xm::kBlockFrames * 2];   // left, right, ... of one block

void TopUpMusic() {
    if (!gMusicPushed) return;
    while (plat::PushedAudioFramesAhead() < kMusicAheadFrames) {
        if (xm::RenderBlock(gMusicBlock) == 0) {
            gMusicPushed = false;
            return;
        }
        plat::PushAudio(gMusicBlock, xm::kBlockFrames);
    }
}

void StartMusic(const uint8_t* module, uint32_t bytes) {
    if (!plat::OpenPushedAudio()) return;
    gMusicPushed = xm::StartRender(module, bytes, xm::FLAG_FROM_MEMORY) != 0;
    TopUpMusic();
}

void StopMusic() {
    gMusicPushed = false;
    plat::ClosePushedAudio();
}
#else
void TopUpMusic() {}
void StartMusic(const uint8_t* module, uint32_t bytes) { xm::StartModule(module, bytes, xm::FLAG_FROM_MEMORY); }
void StopMusic() {}
#endif

// Shutdown after the display is closed: the player, the images, the runtime.
void StopRuntimeServices() {
    StopMusic();
    xm::StopModule();
    plat::ReleaseImages();
    plat::StopRuntime();
}
}  // namespace

const DriverState& State() { return gState; }
cfg::IntroSettings& EditableSettings() { return gState.settings; }
EffectContext DriverContext() { return Context(false); }

void StartIntroMusic(const uint8_t* image) { StartMusic(cfg::SlotOf(image, cfg::BlockId::Module).data, cfg::kModuleSlotBytes); }

void RestartEffects(uint32_t seed) {
    plat::SeedRandom(seed);
    ResetEffects();
    gfx::ResetDrawState();
    SetUpEffects(DriverContext());
}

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

namespace {
IntroOptions gRunOptions{};   // the options of the running intro (RunIntro), main thread only

// Start-up up to the first frame. False when the intro ends before its
// frame loop (no display, no window, a refused full-screen mode change);
// everything it brought up is down again then.
bool StartIntro(const IntroOptions& options) {
    // Driver state and runtime services.
    std::memset(&gState, 0, sizeof gState);
    std::string why;
    if (!plat::StartRuntime(options.runtime, &why)) {
        std::fprintf(stderr, "intro: %s\n", why.c_str());
        return false;
    }
    gState.image = options.image ? options.image : cfg::EmbeddedImage();

    // Renderer, display, shared resources, a first blank frame.
    gfx::InitRenderer();
    const char* failure = nullptr;
    if (!gfx::OpenDisplay(800, 600, 32, kTitle, &failure)) {
        if (failure) std::fprintf(stderr, "intro: %s\n", failure);
        StopRuntimeServices();
        return false;
    }
    gfx::InitSharedResources();
    ResetEffects();   // the effects' start-up state (logo 1's tile field draws random numbers)
    gfx::ClearScreen();
    gfx::FlipScreen();

    SetUpIntro(Context(options.playMusic));
    return true;
}

// One turn of the frame loop: a frame when one is due, at most one window
// message, a 1 ms pause, the music topped up where it is pushed. False when
// the loop ends (Escape, a close request, the frame limit); the display and
// the runtime are then shut down.
bool StepIntro(void*) {
    const IntroOptions& options = gRunOptions;
    ++gState.loopIterations;
    uint32_t now = plat::TickCount();
    if (FrameDue(now, gState.frameStamp, uint32_t(gState.framePeriod))) DrawFrame(Context(options.playMusic), options, true);
    gState.lastEvent = plat::PollWindowEvent();
    plat::SleepMs(1);
    TopUpMusic();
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
    gRunOptions = options;
    if (StartIntro(options)) plat::RunFrameLoop(StepIntro, nullptr);
    return 0;
}

}  // namespace drv
