// The effect table and the procedures that run it.
#include "driver/effect_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "effects/effects.h"
#include "render/display.h"
#include "render/texture.h"

namespace drv {

namespace {

using cfg::BlockId;

// Dereferences the context's settings pointer, so every set-up and draw below needs a context
// whose settings are not null.
const cfg::IntroSettings& S(const EffectContext& c) { return *c.settings; }

// Set-ups, after the block's texture is made.
void SetupStars(const EffectContext& c) { fx::SetupStarfield(S(c).stars); }
// The bobs row names T::sineBob as its picture, so SetUpEffect has already made this texture from
// the bob image slot before it calls this set-up.
void SetupBobs(const EffectContext& c) { fx::SetupBobs(S(c).bobs, c.textures->sineBob); }
// Fonts 0, 1, 2 from the three font sheets, each when on with layout 1, 2 or 3.
void SetupFonts(const EffectContext& c) {
    // The sheets are looked up through cfg::kFontSheets in index order, not through the row's own
    // kFontSlots list, so position i here is the sheet handed on as font i's.
    const cfg::Slot sheets[3] = {cfg::SlotOf(c.image, cfg::kFontSheets[0]), cfg::SlotOf(c.image, cfg::kFontSheets[1]),
                                 cfg::SlotOf(c.image, cfg::kFontSheets[2])};
    fx::SetupFonts(S(c).fonts, sheets);
}
void SetupScrollerOne(const EffectContext& c) {
    // The text is read from the configuration image and padded by fx::PadScrollOneText before the
    // scroller sees it; scroller rows have no picture, so no texture is made first.
    fx::SetupScrollerOne(fx::PadScrollOneText(cfg::ReadText(cfg::SlotOf(c.image, BlockId::ScrollOneText))));
}
void SetupScrollerTwo(const EffectContext& c) {
    fx::SetupScrollerTwo(fx::PadScrollTwoText(cfg::ReadText(cfg::SlotOf(c.image, BlockId::ScrollTwoText))));
}

// Each draw passes only its own block's fields and, for rows with a picture, the handle made at
// set-up, which stays 0 if that set-up never ran.
void DrawStars(const EffectContext& c) { fx::DrawStarfield(S(c).stars); }
void DrawBobs(const EffectContext& c) { fx::DrawBobs(S(c).bobs); }
void DrawBackground(const EffectContext& c) { fx::DrawBackground(S(c).background, c.textures->background); }
void DrawLogoOne(const EffectContext& c) { fx::DrawLogoOne(S(c).logoOne, c.textures->logoOne); }
void DrawTexObject(const EffectContext& c) { fx::DrawTexObject(S(c).texObject, c.textures->object); }
void DrawLogoTwo(const EffectContext& c) { fx::DrawLogoTwo(S(c).logoTwo, c.textures->logoTwo); }
void DrawLogoThree(const EffectContext& c) { fx::DrawLogoThree(S(c).logoThree, c.textures->logoThree); }
void DrawScrollerOne(const EffectContext& c) { fx::DrawScrollerOne(S(c).scrollerOne); }
void DrawScrollerTwo(const EffectContext& c) { fx::DrawScrollerTwo(S(c).scrollerTwo); }
// Both masks share fx::DrawMask and differ only in the block they pass; only the mask-one row
// carries fx::ResetMasks, while the mask-two row has no reset.
void DrawMaskOne(const EffectContext& c) { fx::DrawMask(S(c).maskOne); }
void DrawMaskTwo(const EffectContext& c) { fx::DrawMask(S(c).maskTwo); }
void DrawMirror(const EffectContext& c) { fx::DrawMirror(S(c).mirror); }
void DrawCopper(const EffectContext& c) { fx::DrawCopper(S(c).copper); }

// Demonstration fields for the effects the default intro ships with nothing
// to see.
// Points at least 4 pixels wide: the gallery's sheets shrink frames 4:1, and
// a 1-pixel star would fade to a sixteenth of its brightness there.
void DemoStars(cfg::IntroSettings* s) { s->stars.pointSize = std::max(s->stars.pointSize, 4.0f); }
// The logo at 400 x 300 in the middle, half opacity for the ways that use it.
void DemoLogoThree(cfg::IntroSettings* s) { s->logoThree = {1, 0, 200, 150, 400, 300, s->logoThree.shape, 0.5f}; }
// An orange mask over (100, 100) ... (700, 500), blended by its alpha.
constexpr cfg::MaskBlock kDemoMask = {1, 0, 100, 100, 600, 500, 1.0f, 0.5f, 0.2f, 0.7f, 1};
// Both masks get the same demonstration block, kDemoMask.
void DemoMaskOne(cfg::IntroSettings* s) { s->maskOne = kDemoMask; }
void DemoMaskTwo(cfg::IntroSettings* s) { s->maskTwo = kDemoMask; }
// 12-pixel bars at rows 150, 250, 350, 450, all three channels moving at
// different speeds, with white borders.
void DemoCopper(cfg::IntroSettings* s) { s->copper = {1, 0, 12.0f, 1.0f, 2.0f, 3.0f, 1, 150, 250, 350, 450, 1.0f, 1.0f, 1.0f}; }

// Single-slot lists: for every row with a texture, SetUpEffect reads slots[0] as the picture, so
// those rows need at least one entry here.
constexpr BlockId kBobSlots[] = {BlockId::BobImage};
constexpr BlockId kBackSlots[] = {BlockId::BackImage};
constexpr BlockId kLogoOneSlots[] = {BlockId::LogoOneImage};
constexpr BlockId kObjectSlots[] = {BlockId::TextureImage};
constexpr BlockId kLogoTwoSlots[] = {BlockId::LogoTwoImage};
constexpr BlockId kLogoThreeSlots[] = {BlockId::LogoThreeImage};
// The fonts row has no texture, so SetUpEffect never reads slots[0] for it; the list only records
// which slots its set-up uses.
constexpr BlockId kFontSlots[] = {BlockId::FontSheet1, BlockId::FontSheet2, BlockId::FontSheet3};
constexpr BlockId kScrollOneSlots[] = {BlockId::ScrollOneText};
// The music row has no set-up; the driver reads the module slot itself when it reaches this row.
constexpr BlockId kMusicSlots[] = {BlockId::Module};
constexpr BlockId kScrollTwoSlots[] = {BlockId::ScrollTwoText};

using T = EffectTextures;

// In start-up order. The set-ups that draw random numbers (starfield, bobs)
// and the resets (logo 1's tile field) keep their places, so a seed gives
// the same intro. The music row has no set-up: the driver starts the music
// at its place in this order (a run may play none, a capture for one).
const EffectEntry kTable[] = {
    {.name = "starfield", .family = "starfield", .title = "Starfield", .block = BlockId::Stars,
     .pass = Pass::Scene3D, .place = 1, .modes = fx::kStarfieldModes, .setup = SetupStars, .draw = DrawStars,
     .reset = fx::ResetStarfield, .emptyMode = 24, .demo = DemoStars},
    {.name = "bobs", .family = "bobs", .title = "3D bobs", .block = BlockId::Bobs, .pass = Pass::Scene3D, .place = 2,
     .modes = fx::kBobModes, .slots = kBobSlots, .texture = &T::sineBob, .setup = SetupBobs, .draw = DrawBobs,
     .reset = fx::ResetBobs},
    {.name = "background", .family = "background", .title = "Background", .block = BlockId::Background,
     .pass = Pass::First2D, .place = 1, .modes = fx::kBackgroundModes, .slots = kBackSlots, .texture = &T::background,
     .draw = DrawBackground, .reset = fx::ResetBackground, .keepsPhases = true},
    {.name = "logo-one", .family = "logo-one", .title = "Logo 1", .block = BlockId::LogoOne, .pass = Pass::First2D,
     .place = 2, .modes = fx::kLogoOneModes, .slots = kLogoOneSlots, .texture = &T::logoOne, .draw = DrawLogoOne,
     .reset = fx::ResetLogoOne},
    {.name = "tex-object", .family = "tex-object", .title = "Textured cubes and planes", .block = BlockId::TexObject,
     .pass = Pass::Scene3D, .place = 3, .modes = fx::kTexObjectModes, .slots = kObjectSlots, .texture = &T::object,
     .repeat = true, .draw = DrawTexObject, .reset = fx::ResetTexObject},
    {.name = "logo-two", .family = "logo-two", .title = "Logo 2 in 3D", .block = BlockId::LogoTwo,
     .pass = Pass::Scene3D, .place = 4, .modes = fx::kLogoTwoModes, .slots = kLogoTwoSlots, .texture = &T::logoTwo,
     .draw = DrawLogoTwo, .reset = fx::ResetLogoTwo},
    {.name = "logo-three", .family = "logo-three", .title = "Logo 3", .block = BlockId::LogoThree,
     .pass = Pass::Second2D, .place = 4, .modes = fx::kLogoThreeModes, .slots = kLogoThreeSlots,
     .texture = &T::logoThree, .draw = DrawLogoThree, .keepsPhases = true, .overPicture = true,
     .demo = DemoLogoThree},
    {.name = "fonts", .family = "fonts", .title = "Fonts", .block = BlockId::Fonts, .slots = kFontSlots,
     .setup = SetupFonts},
    {.name = "scroller-one", .family = "scroller-one", .title = "Scroller 1, 3D letters", .block = BlockId::ScrollerOne,
     .pass = Pass::Scene3D, .place = 5, .modes = fx::kScrollerOneModes, .slots = kScrollOneSlots,
     .setup = SetupScrollerOne, .draw = DrawScrollerOne, .reset = fx::ResetScrollerOne},
    {.name = "music", .family = "music", .title = "Music", .block = BlockId::Music, .slots = kMusicSlots},
    {.name = "scroller-two", .family = "scroller-two", .title = "Scroller 2, flat letters",
     .block = BlockId::ScrollerTwo, .pass = Pass::Second2D, .place = 2, .modes = fx::kScrollerTwoModes,
     .slots = kScrollTwoSlots, .setup = SetupScrollerTwo, .draw = DrawScrollerTwo, .reset = fx::ResetScrollerTwo},
    {.name = "mask-one", .family = "mask", .title = "Mask 1", .block = BlockId::MaskOne, .pass = Pass::First2D,
     .place = 3, .modes = fx::kMaskModes, .draw = DrawMaskOne, .reset = fx::ResetMasks, .keepsPhases = true,
     .overPicture = true, .demo = DemoMaskOne},
    {.name = "mask-two", .family = "mask", .title = "Mask 2", .block = BlockId::MaskTwo, .pass = Pass::Second2D,
     .place = 1, .modes = fx::kMaskModes, .draw = DrawMaskTwo, .keepsPhases = true, .overPicture = true,
     .demo = DemoMaskTwo},
    {.name = "mirror", .family = "mirror", .title = "Mirror", .block = BlockId::Mirror, .pass = Pass::Second2D,
     .place = 3, .modes = fx::kMirrorModes, .draw = DrawMirror, .reset = fx::ResetMirror, .keepsPhases = true,
     .overPicture = true},
    {.name = "copper", .family = "copper", .title = "Copper bars", .block = BlockId::Copper, .pass = Pass::Second2D,
     .place = 5, .modes = fx::kCopperModes, .draw = DrawCopper, .reset = fx::ResetCopper, .keepsPhases = true,
     .demo = DemoCopper},
};
// Fifteen rows; each PassOrder is sized by this count, so one pass could hold every row without
// overflowing.
constexpr int kTableSize = int(sizeof(kTable) / sizeof(kTable[0]));

// The passes' drawing orders, made once from the table.
struct PassOrder {
    // Only the first `count` pointers are used; the rest stay null.
    std::array<const EffectEntry*, kTableSize> entries{};
    int count = 0;
};
// Four orders, indexed by the Pass value: None, First2D, Scene3D, Second2D. The None order
// collects fonts and music, which are never drawn.
const std::array<PassOrder, 4>& PassOrders() {
    // A function-local static is built once, on the first call, and the language makes that first
    // initialization thread-safe.
    static const std::array<PassOrder, 4> orders = [] {
        std::array<PassOrder, 4> made{};
        for (const EffectEntry& entry : kTable) {
            PassOrder& order = made[size_t(entry.pass)];
            // Rows are appended in table order, and count ends as the number of rows in that pass.
            order.entries[size_t(order.count++)] = &entry;
        }
        // std::sort is not stable, so rows with equal places could come out in either order.
        // Within each drawn pass the places are distinct; for example, Second2D sorts to mask-two
        // 1, scroller-two 2, mirror 3, logo-three 4, copper 5. Only the None order has a tie
        // (fonts and music, both 0).
        for (PassOrder& order : made)
            std::sort(order.entries.begin(), order.entries.begin() + order.count,
                      [](const EffectEntry* a, const EffectEntry* b) { return a->place < b->place; });
        return made;
    }();
    return orders;
}

}  // namespace

// A view over the whole table in table order, which is the start-up order.
const std::span<const EffectEntry> kEffects(kTable);

// A linear search that returns the first match; each block appears in one row only.
const EffectEntry* FindEffect(cfg::BlockId block) {
    for (const EffectEntry& entry : kTable)
        if (entry.block == block) return &entry;
    return nullptr;
}

// Compared with strcmp, so `name` must not be null.
const EffectEntry* FindEffect(const char* name) {
    for (const EffectEntry& entry : kTable)
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// The span points into the static orders, so it stays valid for the whole run; Pass::None yields
// the fonts and music rows.
std::span<const EffectEntry* const> PassEffects(Pass pass) {
    const PassOrder& order = PassOrders()[size_t(pass)];
    return {order.entries.data(), size_t(order.count)};
}

// A linear search over the row's variants; rows without modes, such as fonts and music, always
// give null.
const fx::ModeInfo* FindMode(const EffectEntry& entry, int32_t mode) {
    for (const fx::ModeInfo& info : entry.modes)
        if (info.mode == mode) return &info;
    return nullptr;
}

bool EffectOn(const EffectEntry& entry, const cfg::IntroSettings& settings) {
    return cfg::BlockOn(settings, entry.block);
}

// Every pass other than Scene3D, None included, takes the 2D branch.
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

// The resets run in table order because some of them draw random numbers, and a given seed must
// yield the same state.
void ResetEffects() {
    for (const EffectEntry& entry : kTable)
        if (entry.reset) entry.reset();
}

// The texture is made before the effect's own set-up so that a set-up such as SetupBobs receives
// the new handle. The last argument is 0 for repeat rows (tex-object) and 1 for the rest, which
// are clamped to the edge.
void SetUpEffect(const EffectEntry& entry, const EffectContext& context) {
    if (entry.texture) {
        gfx::FreeTexture(context.textures->*entry.texture);   // a set-up done again replaces the picture
        const cfg::Slot picture = cfg::SlotOf(context.image, entry.slots[0]);
        context.textures->*entry.texture = gfx::TextureFromBitmap(picture.data, picture.size, entry.repeat ? 0 : 1);
    }
    if (entry.setup) entry.setup(context);
}

// The music row has neither texture nor set-up, so it does nothing here even when it is on.
void SetUpEffects(const EffectContext& context) {
    for (const EffectEntry& entry : kTable)
        if (EffectOn(entry, *context.settings)) SetUpEffect(entry, context);
}

// Pass::None is not in this list, so the fonts and music rows, which have no draw, are never
// called; every row in the three listed passes has a draw.
void DrawPasses(const EffectContext& context) {
    for (Pass pass : {Pass::First2D, Pass::Scene3D, Pass::Second2D}) {
        BeginPass(pass);
        // Whether a block is on is checked again each frame, so a settings change between frames
        // takes effect in the next one.
        for (const EffectEntry* entry : PassEffects(pass))
            if (EffectOn(*entry, *context.settings)) entry->draw(context);
    }
}

}  // namespace drv
