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
#include "effects/overlay/overlay.h"
#include "effects/scene/scene.h"

namespace drv {

namespace {
DriverState gState{};   // written only by RunIntro (main thread)

const char kTitle[] = "<ZQ>";

// Start-up steps 8 to 19: set-ups, textures, fonts, texts and music, in this
// order (the set-ups draw random numbers, so the order fixes what they get).
void SetUpEffects(const uint8_t* image, const IntroOptions& options) {
    const cfg::IntroSettings& s = gState.settings;

    // 8.
    if (s.stardat1) fx::SetupStarfield(s.stardat2, s.stardat3);
    // 9-14. Each image block that is on becomes a texture; only the object
    // texture (TEXEIMG) repeats instead of clamping.
    if (s.sbobdat1) {
        gState.sineBobTexture = TextureFromSlot(image, "SBOBIMG", 1);
        fx::SetupBobs(s.sbobdat2, gState.sineBobTexture);
    }
    if (s.backdat1) gState.backgroundTexture = TextureFromSlot(image, "BACKIMG", 1);
    if (s.log1dat1) gState.logoOneTexture = TextureFromSlot(image, "LOG1IMG", 1);
    if (s.dtexdat1) gState.objectTexture = TextureFromSlot(image, "TEXEIMG", 0);
    if (s.log2dat1) gState.logoTwoTexture = TextureFromSlot(image, "LOG2IMG", 1);
    if (s.log3dat1) gState.logoThreeTexture = TextureFromSlot(image, "LOG3IMG", 1);
    // 15. Fonts 0, 1, 2 from FNT1IMG, FNT2IMG, FNT3IMG when on with layout 1, 2 or 3.
    const int32_t fonts[3][2] = {{s.fontdat1, s.fontdat2}, {s.fontdat3, s.fontdat4}, {s.fontdat5, s.fontdat6}};
    const char* const sheets[3] = {"FNT1IMG", "FNT2IMG", "FNT3IMG"};
    for (int32_t k = 0; k < 3; ++k) {
        int32_t layout = fonts[k][1];
        if (fonts[k][0] == 0 || layout < 1 || layout > 3) continue;
        const cfg::Slot sheet = cfg::SlotOf(image, sheets[k]);
        fx::SliceFont(k, sheet.data, sheet.size, layout, 0, 1);
    }
    // 16.
    if (s.scr1dat1) fx::SetupScrollerOne(WrapScrollOneText(cfg::ReadText(cfg::SlotOf(image, "SCR1TXT"))));
    // 17. Music: the result is ignored (a failed start leaves the intro silent).
    if (s.musistt1 != 0 && options.playMusic) xm::StartModule(cfg::SlotOf(image, "MUSIDAT").data, 102400, xm::FLAG_FROM_MEMORY);
    // 18.
    if (s.scr2dat1) fx::SetupScrollerTwo(WrapScrollTwoText(cfg::ReadText(cfg::SlotOf(image, "SCR2TXT"))));
    // 19.
    gState.frameRate = 70;
    gState.framePeriod = int32_t(std::lround(1000.0 / gState.frameRate));
}

// One frame: clear, the three passes, the stamp, the hook, the flip. Each
// effect runs only when its block is on, with its fields as read at start-up.
void DrawFrame(const IntroOptions& options) {
    const cfg::IntroSettings& s = gState.settings;
    if (options.beforeFrame) options.beforeFrame(gState.framesDrawn + 1, options.user);
    gfx::ClearScreen();

    // First 2D pass.
    gfx::Begin2D(800, 600);
    gfx::FogOff();
    if (s.backdat1) fx::DrawBackground(s.backdat3, s.backdat4, s.backdat5, s.backdat6, s.backdat2, gState.backgroundTexture);
    if (s.log1dat1)
        fx::DrawLogoOne(s.log1dat3, s.log1dat4, s.log1dat5, s.log1dat6, s.log1dat2, gState.logoOneTexture, s.log1dat7,
                        s.log1dat8);
    if (s.msk1dat1)
        fx::DrawMask(s.msk1dat2, s.msk1dat3, s.msk1dat4, s.msk1dat5, s.msk1dat6, s.msk1dat7, s.msk1dat8, s.msk1dat9,
                     s.msk1dat10, s.msk1dat11);

    // 3D pass.
    gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
    gfx::ResetModelView();
    gfx::SetFog(100.0f, 150.0f);
    if (s.stardat1) fx::DrawStarfield(s.stardat2, s.stardat4, s.stardat5);
    if (s.sbobdat1) fx::DrawBobs(s.sbobdat2);
    if (s.dtexdat1) fx::DrawTexObject(s.dtexdat2, gState.objectTexture, s.dtexdat3, s.dtexdat4, s.dtexdat5);
    if (s.log2dat1) fx::DrawLogoTwo(s.log2dat2, gState.logoTwoTexture);
    if (s.scr1dat1) fx::DrawScrollerOne(s.scr1dat2, s.scr1dat3, s.scr1dat4, s.scr1dat5, s.scr1dat6);

    // Second 2D pass.
    gfx::Begin2D(800, 600);
    gfx::FogOff();
    if (s.msk2dat1)
        fx::DrawMask(s.msk2dat2, s.msk2dat3, s.msk2dat4, s.msk2dat5, s.msk2dat6, s.msk2dat7, s.msk2dat8, s.msk2dat9,
                     s.msk2dat10, s.msk2dat11);
    if (s.scr2dat1) fx::DrawScrollerTwo(s.scr2dat2, RoundEven(s.scr2dat3), RoundEven(s.scr2dat4), s.scr2dat5, s.scr2dat6);
    if (s.mirrdat1) fx::DrawMirror(s.mirrdat2);
    if (s.log3dat1)
        fx::DrawLogoThree(s.log3dat3, s.log3dat4, s.log3dat5, s.log3dat6, s.log3dat2, s.log3dat7, gState.logoThreeTexture,
                          s.log3dat8);
    if (s.coppdat1)
        fx::DrawCopper(s.coppdat2, s.coppdat3, s.coppdat4, s.coppdat5, s.coppdat6, s.coppdat7, s.coppdat8, s.coppdat9,
                       s.coppdat10, s.coppdat11, s.coppdat12, s.coppdat13, s.coppdat14);

    gState.frameStamp = plat::TickCount();
    ++gState.framesDrawn;
    if (options.afterFrame) options.afterFrame(gState.framesDrawn, options.user);
    gfx::FlipScreen();
}

// Shutdown steps 2 and 3.
void StopRuntimeServices() {
    xm::StopModule();
    plat::ReleaseImages();
    plat::StopRuntime();
    plat::StopProgramHeap();
}
}  // namespace

const DriverState& State() { return gState; }

uint32_t TextureFromSlot(const uint8_t* image, const char* marker, int32_t clamp) {
    const cfg::Slot slot = cfg::SlotOf(image, marker);
    plat::LoadImageFromMemory(gfx::kTextureSlot, slot.data, slot.size);
    return gfx::MakeTexture(0, 0, 1, clamp);
}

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
    SetUpEffects(image, options);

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
