// Catalog entries of the text and overlay effects. Each mode list holds every
// variant and one mode without a variant (0). The scrollers and the
// background run with the shipped fields, fonts and texts. Logo 3, the masks
// and the copper bars ship with zero-sized or all-zero fields that show
// nothing, so their entries use a visible demonstration set of fields
// (below). Effects that blend with or copy the picture (logo 3, masks,
// mirror) get the shipped background drawn first.
#include "tools/gallery/catalog.h"

#include <string>

#include "driver/intro.h"
#include "effects/overlay/overlay.h"

namespace catalog {

namespace {

std::vector<int32_t> Modes(int32_t last) {
    std::vector<int32_t> modes;
    for (int32_t mode = 1; mode <= last; ++mode) modes.push_back(mode);
    modes.push_back(0);
    return modes;
}

void NoSetup(int32_t, const Resources&) {}

std::string ShippedText(const char* marker) { return cfg::ReadText(cfg::SlotOf(cfg::EmbeddedImage(), marker)); }

// The shipped background (mode 6: the image with swinging bars).
void ShippedBackground(const Resources& r) {
    const cfg::IntroSettings& s = r.shipped;
    fx::DrawBackground(s.backdat3, s.backdat4, s.backdat5, s.backdat6, s.backdat2, r.backgroundTexture);
}

void SetupScrollerOne(int32_t, const Resources&) {
    fx::SetupScrollerOne(drv::WrapScrollOneText(ShippedText("SCR1TXT")));
}

void DrawScrollerOne(int32_t mode, const Resources& r) {
    const cfg::IntroSettings& s = r.shipped;
    Begin3DPass();
    fx::DrawScrollerOne(mode, s.scr1dat3, s.scr1dat4, s.scr1dat5, s.scr1dat6);
}

void SetupScrollerTwo(int32_t, const Resources&) {
    fx::SetupScrollerTwo(drv::WrapScrollTwoText(ShippedText("SCR2TXT")));
}

void DrawScrollerTwo(int32_t mode, const Resources& r) {
    const cfg::IntroSettings& s = r.shipped;
    Begin2DPass();
    fx::DrawScrollerTwo(mode, drv::RoundEven(s.scr2dat3), drv::RoundEven(s.scr2dat4), s.scr2dat5, s.scr2dat6);
}

void DrawBackground(int32_t mode, const Resources& r) {
    const cfg::IntroSettings& s = r.shipped;
    Begin2DPass();
    fx::DrawBackground(s.backdat3, s.backdat4, s.backdat5, s.backdat6, mode, r.backgroundTexture);
}

// Demonstration: the logo at 400 x 300 in the middle, half opacity for the
// ways that use it, over the background.
void DrawLogoThree(int32_t mode, const Resources& r) {
    Begin2DPass();
    ShippedBackground(r);
    fx::DrawLogoThree(200, 150, 400, 300, mode, r.shipped.log3dat7, r.logoThreeTexture, 0.5f);
}

// Demonstration: an orange mask over (100, 100) ... (700, 500), blended by
// its alpha, over the background.
void DrawMask(int32_t mode, const Resources& r) {
    Begin2DPass();
    ShippedBackground(r);
    fx::DrawMask(mode, 100, 100, 600, 500, 1.0f, 0.5f, 0.2f, 0.7f, 1);
}

// Over the background, so that there is something to reflect.
void DrawMirror(int32_t mode, const Resources& r) {
    Begin2DPass();
    ShippedBackground(r);
    fx::DrawMirror(mode);
}

// Demonstration: 12-pixel bars at rows 150, 250, 350, 450 with all three
// channels moving at different speeds, with white borders.
void DrawCopper(int32_t mode, const Resources&) {
    Begin2DPass();
    fx::DrawCopper(mode, 12.0f, 1.0f, 2.0f, 3.0f, 1, 150, 250, 350, 450, 1.0f, 1.0f, 1.0f);
}

}  // namespace

void AddOverlayEffects(std::vector<EffectEntry>* entries) {
    entries->push_back({"scroller-one", Modes(14), SetupScrollerOne, DrawScrollerOne});
    entries->push_back({"scroller-two", Modes(10), SetupScrollerTwo, DrawScrollerTwo});
    entries->push_back({"background", Modes(12), NoSetup, DrawBackground});
    entries->push_back({"logo-three", Modes(4), NoSetup, DrawLogoThree});
    entries->push_back({"mask", Modes(4), NoSetup, DrawMask});
    entries->push_back({"mirror", Modes(6), NoSetup, DrawMirror});
    entries->push_back({"copper", Modes(6), NoSetup, DrawCopper});
}

}  // namespace catalog
