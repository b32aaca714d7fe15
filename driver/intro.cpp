// The intro driver: brings the system up in a fixed order, draws every enabled
// effect in a fixed order at most once every 15 ms, and takes the system down
// on Escape or a close request. Every exit ends with exit code 0.
#include "driver/intro.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/image.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "render/texture.h"

namespace drv {

namespace {
DriverState gState{};   // written only by RunIntro (main thread)

const char kTitle[] = "<ZQ>";

// Start-up steps 8 to 19: set-ups, textures, fonts, texts and music.
void SetUpEffects(const uint8_t* image) {
    const cfg::IntroSettings& s = gState.settings;

    // 9-14. Each image block that is on becomes a texture through image slot
    // 1000; only the object texture (TEXEIMG) repeats instead of clamping.
    struct ImageTexture {
        int32_t on;
        const char* marker;
        int32_t clamp;
        uint32_t* texture;
    };
    const ImageTexture textures[] = {
        {s.sbobdat1, "SBOBIMG", 1, &gState.sineBobTexture},
        {s.backdat1, "BACKIMG", 1, &gState.backgroundTexture},
        {s.log1dat1, "LOG1IMG", 1, &gState.logoOneTexture},
        {s.dtexdat1, "TEXEIMG", 0, &gState.objectTexture},
        {s.log2dat1, "LOG2IMG", 1, &gState.logoTwoTexture},
        {s.log3dat1, "LOG3IMG", 1, &gState.logoThreeTexture},
    };
    for (const ImageTexture& t : textures) {
        if (t.on == 0) continue;
        const cfg::Slot slot = cfg::SlotOf(image, t.marker);
        plat::LoadImageFromMemory(gfx::kTextureSlot, slot.data, slot.size);
        *t.texture = gfx::MakeTexture(0, 0, 1, t.clamp);
    }
    gState.frameRate = 70;
    gState.framePeriod = int32_t(std::lround(1000.0 / gState.frameRate));
}

// One frame: clear, the three passes, the stamp, the hook, the flip.
void DrawFrame(const IntroOptions& options) {
    gfx::ClearScreen();

    // First 2D pass: background, logo 1, mask 1.
    gfx::Begin2D(800, 600);
    gfx::FogOff();

    // 3D pass: starfield, bobs, textured object, logo 2, scroller 1.
    gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
    gfx::ResetModelView();
    gfx::SetFog(100.0f, 150.0f);

    // Second 2D pass: mask 2, scroller 2, mirror, logo 3, copper bars.
    gfx::Begin2D(800, 600);
    gfx::FogOff();

    gState.frameStamp = plat::TickCount();
    ++gState.framesDrawn;
    if (options.afterFrame) options.afterFrame(gState.framesDrawn, options.user);
    gfx::FlipScreen();
}

// Shutdown steps 2 and 3.
void StopRuntimeServices() {
    plat::ReleaseImages();
    plat::StopRuntime();
    plat::StopProgramHeap();
}
}  // namespace

const DriverState& State() { return gState; }

std::string WrapScrollOneText(const std::string& text) { return "    " + text + "        x  "; }
std::string WrapScrollTwoText(const std::string& text) { return "   " + text + "   "; }

int RunIntro(const IntroOptions& options) {
    // 1-2. Driver state, program heap, runtime services.
    std::memset(&gState, 0, sizeof gState);
    plat::StartProgramHeap();
    std::string why;
    if (!plat::StartRuntime(options.runtime, &why)) {
        std::fprintf(stderr, "intro: %s\n", why.c_str());
        plat::StopProgramHeap();
        return 0;
    }
    const uint8_t* image = options.image ? options.image : cfg::EmbeddedImage();

    // 3-6. Renderer, display, shared resources, a first blank frame.
    gfx::InitRenderer();
    const char* failure = nullptr;
    if (!gfx::OpenDisplay(800, 600, 32, kTitle, &failure)) {
        if (failure) std::fprintf(stderr, "intro: %s\n", failure);
        StopRuntimeServices();
        return 0;
    }
    gfx::InitSharedResources();
    gfx::ClearScreen();
    gfx::FlipScreen();

    // 7. The configuration.
    cfg::ReadSettings(image, &gState.settings);
    SetUpEffects(image);

    // The frame loop.
    for (;;) {
        ++gState.loopIterations;
        uint32_t now = plat::TickCount();
        if (FrameDue(now, gState.frameStamp, uint32_t(gState.framePeriod))) DrawFrame(options);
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
