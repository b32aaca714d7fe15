// The effect table and the procedures that run it.
#include "driver/effect_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "driver/intro.h"
#include "effects/overlay/overlay.h"
#include "effects/scene/scene.h"
#include "render/display.h"
#include "render/texture.h"

namespace drv {

namespace {

const cfg::IntroSettings& S(const EffectContext& c) { return *c.settings; }

// Set-ups, after the block's texture is made.
void SetupStars(const EffectContext& c) { fx::SetupStarfield(S(c).stars); }
void SetupBobs(const EffectContext& c) { fx::SetupBobs(S(c).bobs.mode, c.textures->sineBob); }
// Fonts 0, 1, 2 from FNT1IMG, FNT2IMG, FNT3IMG when on with layout 1, 2 or 3.
void SetupFonts(const EffectContext& c) {
    const cfg::FontBlock& f = S(c).fonts;
    const int32_t fonts[3][2] = {{f.on1, f.layout1}, {f.on2, f.layout2}, {f.on3, f.layout3}};
    const char* const sheets[3] = {"FNT1IMG", "FNT2IMG", "FNT3IMG"};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t layout = fonts[k][1];
        if (fonts[k][0] == 0 || layout < 1 || layout > 3) continue;
        const cfg::Slot sheet = cfg::SlotOf(c.image, sheets[k]);
        fx::SliceFont(k, sheet.data, sheet.size, layout, 0, 1);
    }
}
void SetupScrollerOne(const EffectContext& c) {
    fx::SetupScrollerOne(WrapScrollOneText(cfg::ReadText(cfg::SlotOf(c.image, "SCR1TXT"))));
}
// The result is ignored: a failed start leaves the intro silent.
void SetupMusic(const EffectContext& c) {
    if (c.playMusic) StartIntroMusic(c.image);
}
void SetupScrollerTwo(const EffectContext& c) {
    fx::SetupScrollerTwo(WrapScrollTwoText(cfg::ReadText(cfg::SlotOf(c.image, "SCR2TXT"))));
}

void DrawStars(const EffectContext& c) { fx::DrawStarfield(S(c).stars); }
void DrawBobs(const EffectContext& c) { fx::DrawBobs(S(c).bobs.mode); }
void DrawBackground(const EffectContext& c) { fx::DrawBackground(S(c).background, c.textures->background); }
void DrawLogoOne(const EffectContext& c) { fx::DrawLogoOne(S(c).logoOne, c.textures->logoOne); }
void DrawTexObject(const EffectContext& c) { fx::DrawTexObject(S(c).texObject, c.textures->object); }
void DrawLogoTwo(const EffectContext& c) { fx::DrawLogoTwo(S(c).logoTwo.mode, c.textures->logoTwo); }
void DrawLogoThree(const EffectContext& c) { fx::DrawLogoThree(S(c).logoThree, c.textures->logoThree); }
void DrawScrollerOne(const EffectContext& c) { fx::DrawScrollerOne(S(c).scrollerOne); }
void DrawScrollerTwo(const EffectContext& c) { fx::DrawScrollerTwo(S(c).scrollerTwo); }
void DrawMaskOne(const EffectContext& c) { fx::DrawMask(S(c).maskOne); }
void DrawMaskTwo(const EffectContext& c) { fx::DrawMask(S(c).maskTwo); }
void DrawMirror(const EffectContext& c) { fx::DrawMirror(S(c).mirror.mode); }
void DrawCopper(const EffectContext& c) { fx::DrawCopper(S(c).copper); }

constexpr const char* kNoSlots[] = {nullptr};
constexpr const char* kBobSlots[] = {"SBOBIMG", nullptr};
constexpr const char* kBackSlots[] = {"BACKIMG", nullptr};
constexpr const char* kLogoOneSlots[] = {"LOG1IMG", nullptr};
constexpr const char* kObjectSlots[] = {"TEXEIMG", nullptr};
constexpr const char* kLogoTwoSlots[] = {"LOG2IMG", nullptr};
constexpr const char* kLogoThreeSlots[] = {"LOG3IMG", nullptr};
constexpr const char* kFontSlots[] = {"FNT1IMG", "FNT2IMG", "FNT3IMG", nullptr};
constexpr const char* kScrollOneSlots[] = {"SCR1TXT", nullptr};
constexpr const char* kMusicSlots[] = {"MUSIDAT", nullptr};
constexpr const char* kScrollTwoSlots[] = {"SCR2TXT", nullptr};

using P = Pass;

// In start-up order. The set-ups that draw random numbers (starfield, bobs)
// and the resets (logo 1's tile field) keep their places, so a seed gives
// the same intro.
const EffectEntry kTable[] = {
    {"starfield", "starfield", "Starfield", "STARDAT", P::Scene3D, 1, 2, fx::kStarfieldModes, kNoSlots,
     nullptr, 0, nullptr, SetupStars, DrawStars, fx::ResetStarfield},
    {"bobs", "bobs", "3D bobs", "SBOBDAT", P::Scene3D, 2, 2, fx::kBobModes, kBobSlots,
     "SBOBIMG", 1, &EffectTextures::sineBob, SetupBobs, DrawBobs, fx::ResetBobs},
    {"background", "background", "Background", "BACKDAT", P::First2D, 1, 2, fx::kBackgroundModes, kBackSlots,
     "BACKIMG", 1, &EffectTextures::background, nullptr, DrawBackground, fx::ResetBackground},
    {"logo-one", "logo-one", "Logo 1", "LOG1DAT", P::First2D, 2, 2, fx::kLogoOneModes, kLogoOneSlots,
     "LOG1IMG", 1, &EffectTextures::logoOne, nullptr, DrawLogoOne, fx::ResetLogoOne},
    // The object texture repeats instead of clamping.
    {"tex-object", "tex-object", "Textured cubes and planes", "DTEXDAT", P::Scene3D, 3, 2, fx::kTexObjectModes,
     kObjectSlots, "TEXEIMG", 0, &EffectTextures::object, nullptr, DrawTexObject, fx::ResetTexObject},
    {"logo-two", "logo-two", "Logo 2 in 3D", "LOG2DAT", P::Scene3D, 4, 2, fx::kLogoTwoModes, kLogoTwoSlots,
     "LOG2IMG", 1, &EffectTextures::logoTwo, nullptr, DrawLogoTwo, fx::ResetLogoTwo},
    {"logo-three", "logo-three", "Logo 3", "LOG3DAT", P::Second2D, 4, 2, fx::kLogoThreeModes, kLogoThreeSlots,
     "LOG3IMG", 1, &EffectTextures::logoThree, nullptr, DrawLogoThree, nullptr},
    {"fonts", "fonts", "Fonts", "FONTDAT", P::None, 0, 0, {}, kFontSlots, nullptr, 0, nullptr, SetupFonts, nullptr,
     nullptr},
    {"scroller-one", "scroller-one", "Scroller 1, 3D letters", "SCR1DAT", P::Scene3D, 5, 2, fx::kScrollerOneModes,
     kScrollOneSlots, nullptr, 0, nullptr, SetupScrollerOne, DrawScrollerOne, fx::ResetScrollerOne},
    {"music", "music", "Music", "MUSISTT", P::None, 0, 0, {}, kMusicSlots, nullptr, 0, nullptr, SetupMusic, nullptr,
     nullptr},
    {"scroller-two", "scroller-two", "Scroller 2, flat letters", "SCR2DAT", P::Second2D, 2, 2, fx::kScrollerTwoModes,
     kScrollTwoSlots, nullptr, 0, nullptr, SetupScrollerTwo, DrawScrollerTwo, fx::ResetScrollerTwo},
    {"mask-one", "mask", "Mask 1", "MSK1DAT", P::First2D, 3, 2, fx::kMaskModes, kNoSlots, nullptr, 0, nullptr,
     nullptr, DrawMaskOne, fx::ResetMasks},
    {"mask-two", "mask", "Mask 2", "MSK2DAT", P::Second2D, 1, 2, fx::kMaskModes, kNoSlots, nullptr, 0, nullptr,
     nullptr, DrawMaskTwo, nullptr},
    {"mirror", "mirror", "Mirror", "MIRRDAT", P::Second2D, 3, 2, fx::kMirrorModes, kNoSlots, nullptr, 0, nullptr,
     nullptr, DrawMirror, fx::ResetMirror},
    {"copper", "copper", "Copper bars", "COPPDAT", P::Second2D, 5, 2, fx::kCopperModes, kNoSlots, nullptr, 0,
     nullptr, nullptr, DrawCopper, fx::ResetCopper},
};
constexpr int kTableSize = int(sizeof(kTable) / sizeof(kTable[0]));

// The passes' drawing orders, made once from the table.
struct PassOrder {
    std::array<const EffectEntry*, kTableSize> entries{};
    int count = 0;
};
const std::array<PassOrder, 4>& PassOrders() {
    static const std::array<PassOrder, 4> orders = [] {
        std::array<PassOrder, 4> made{};
        for (const EffectEntry& entry : kTable) {
            PassOrder& order = made[size_t(entry.pass)];
            order.entries[size_t(order.count++)] = &entry;
        }
        for (PassOrder& order : made)
            std::sort(order.entries.begin(), order.entries.begin() + order.count,
                      [](const EffectEntry* a, const EffectEntry* b) { return a->place < b->place; });
        return made;
    }();
    return orders;
}

// Where each entry's block record sits in the settings, found once so that
// the per-frame on-flag test compares no names. The font block is on when
// any of its three fonts is (fields 1, 3 and 5).
struct OnFlags {
    std::array<size_t, kTableSize> record{};
    std::array<bool, kTableSize> fonts{};
};
const OnFlags& EntryOnFlags() {
    static const OnFlags flags = [] {
        OnFlags made;
        const cfg::IntroSettings none{};
        for (int i = 0; i < kTableSize; ++i) {
            made.record[size_t(i)] = size_t(static_cast<const uint8_t*>(cfg::BlockRecord(&none, kTable[i].marker)) -
                                            reinterpret_cast<const uint8_t*>(&none));
            made.fonts[size_t(i)] = std::strcmp(kTable[i].marker, "FONTDAT") == 0;
        }
        return made;
    }();
    return flags;
}

}  // namespace

const std::span<const EffectEntry> kEffects(kTable);

const EffectEntry* FindEffect(const char* markerOrName) {
    for (const EffectEntry& entry : kTable)
        if (std::strcmp(entry.marker, markerOrName) == 0 || std::strcmp(entry.name, markerOrName) == 0) return &entry;
    return nullptr;
}

std::span<const EffectEntry* const> PassEffects(Pass pass) {
    const PassOrder& order = PassOrders()[size_t(pass)];
    return {order.entries.data(), size_t(order.count)};
}

const fx::ModeInfo* FindMode(const EffectEntry& entry, int32_t mode) {
    for (const fx::ModeInfo& info : entry.modes)
        if (info.mode == mode) return &info;
    return nullptr;
}

bool EffectOn(const EffectEntry& entry, const cfg::IntroSettings& settings) {
    const size_t index = size_t(&entry - kTable);
    const OnFlags& flags = EntryOnFlags();
    if (flags.fonts[index]) return settings.fonts.on1 != 0 || settings.fonts.on2 != 0 || settings.fonts.on3 != 0;
    int32_t on = 0;
    std::memcpy(&on, reinterpret_cast<const uint8_t*>(&settings) + flags.record[index], 4);
    return on != 0;
}

void BeginPass(Pass pass) {
    if (pass == Pass::Scene3D) {
        gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
        gfx::ResetModelView();
        gfx::SetFog(100.0f, 150.0f);
    } else {
        gfx::Begin2D(800, 600);
        gfx::FogOff();
    }
}

void ResetEffects() {
    for (const EffectEntry& entry : kTable)
        if (entry.reset) entry.reset();
}

void SetUpEffect(const EffectEntry& entry, const EffectContext& context) {
    if (entry.imageSlot) {
        gfx::FreeTexture(context.textures->*entry.texture);   // a set-up done again replaces the picture
        context.textures->*entry.texture = TextureFromSlot(context.image, entry.imageSlot, entry.clamp);
    }
    if (entry.setup) entry.setup(context);
}

void SetUpEffects(const EffectContext& context) {
    for (const EffectEntry& entry : kTable)
        if (EffectOn(entry, *context.settings)) SetUpEffect(entry, context);
}

void DrawPasses(const EffectContext& context) {
    for (Pass pass : {Pass::First2D, Pass::Scene3D, Pass::Second2D}) {
        BeginPass(pass);
        for (const EffectEntry* entry : PassEffects(pass))
            if (EffectOn(*entry, *context.settings)) entry->draw(context);
    }
}

}  // namespace drv
