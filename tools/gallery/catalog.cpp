#include "tools/gallery/catalog.h"

#include <algorithm>
#include <cstring>

#include "driver/intro.h"
#include "effects/effects.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "render/texture.h"

namespace catalog {

namespace {

// Logo 1's tile field as start-up made it; each logo 1 run starts from it
// without drawing random numbers again.
std::vector<fx::TileRecord> gStartUpTiles;

// The fields of the current run (SetupMode), so that each drawn frame only
// reads them.
struct Run {
    const EffectEntry* entry = nullptr;
    int32_t mode = 0;
    cfg::IntroSettings settings{};
};
Run gRun;

// The fields a run draws with: the shipped ones, or the effect's
// demonstration fields where the default intro ships nothing to see, with
// `mode` in the block's variant field.
cfg::IntroSettings RunSettings(const drv::EffectEntry& effect, int32_t mode, const Resources& r) {
    cfg::IntroSettings s = r.shipped;
    if (effect.demo) effect.demo(&s);
    cfg::SetField(&s, effect.block, cfg::VariantField(cfg::Block(effect.block)), mode);
    return s;
}

drv::EffectContext Context(const cfg::IntroSettings& settings, const Resources& r) {
    return {cfg::EmbeddedImage(), &settings, const_cast<drv::EffectTextures*>(&r.textures)};
}

}  // namespace

std::vector<EffectEntry> AllEffects() {
    std::vector<EffectEntry> entries;
    for (const drv::EffectEntry& effect : drv::kEffects) {
        if (!effect.draw || effect.modes.empty()) continue;
        bool seen = false;
        for (const EffectEntry& entry : entries) seen = seen || entry.name == effect.family;
        if (seen) continue;
        EffectEntry entry{effect.family, &effect, {}, effect.keepsPhases, effect.overPicture};
        for (const fx::ModeInfo& mode : effect.modes) entry.modes.push_back(mode.mode);
        entry.modes.push_back(effect.emptyMode);
        entries.push_back(entry);
    }
    return entries;
}

void SetupMode(const EffectEntry& entry, int32_t mode, const Resources& r) {
    const drv::EffectEntry& effect = *entry.effect;
    gRun = {&entry, mode, RunSettings(effect, mode, r)};
    if (entry.keepsState) return;
    if (effect.block == cfg::BlockId::LogoOne) {   // its reset draws random numbers: start-up's tiles instead
        fx::LogoOneState& logo = fx::LogoOne();
        logo.angleP = logo.angleQ = logo.driftU = logo.driftV = 0.0f;
        plat::RecordList<fx::TileRecord>& field = logo.tiles;
        field.Create();
        for (const fx::TileRecord& tile : gStartUpTiles)
            if (fx::TileRecord* copy = field.Append()) *copy = tile;
        return;
    }
    if (effect.reset) effect.reset();
    if (effect.setup) effect.setup(Context(gRun.settings, r));
}

void DrawMode(const EffectEntry& entry, int32_t mode, const Resources& r) {
    const drv::EffectEntry& effect = *entry.effect;
    if (gRun.entry != &entry || gRun.mode != mode) gRun = {&entry, mode, RunSettings(effect, mode, r)};
    drv::BeginPass(effect.pass);
    if (entry.overBackground) {
        static const drv::EffectEntry* const background = drv::FindEffect(cfg::BlockId::Background);
        background->draw(Context(r.shipped, r));
    }
    effect.draw(Context(gRun.settings, r));
}

bool OpenCatalogContext(bool visible, uint32_t seed, Resources* resources) {
    plat::RuntimeOptions options;
    options.offscreen = !visible;
    options.presetAnswer = plat::kAnswerNo;
    options.seeded = true;
    options.randomSeed = seed;
    std::string why;
    if (!plat::StartRuntime(options, &why)) return false;
    gfx::InitRenderer();
    const char* failure = nullptr;
    if (!gfx::OpenDisplay(800, 600, 32, "<ZQ>", &failure)) return false;
    gfx::InitSharedResources();
    drv::ResetEffects();
    gStartUpTiles.clear();
    plat::RecordList<fx::TileRecord>& field = fx::LogoOne().tiles;
    field.Reset();
    while (field.Next()) gStartUpTiles.push_back(*field.Current());

    // Every picture becomes a texture whether its block is on or not, and
    // fonts 0 and 1 are cut with layout 1.
    const uint8_t* image = cfg::EmbeddedImage();
    cfg::ReadSettings(image, &resources->shipped);
    for (const drv::EffectEntry& effect : drv::kEffects) {
        if (!effect.texture) continue;
        const cfg::Slot picture = cfg::SlotOf(image, effect.slots[0]);
        resources->textures.*effect.texture = gfx::TextureFromBitmap(picture.data, picture.size, effect.repeat ? 0 : 1);
    }
    const cfg::Slot sheets[3] = {cfg::SlotOf(image, cfg::kFontSheets[0]), cfg::SlotOf(image, cfg::kFontSheets[1]),
                                 cfg::SlotOf(image, cfg::kFontSheets[2])};
    fx::SetupFonts({.on1 = 1, .layout1 = 1, .on2 = 1, .layout2 = 1, .on3 = 0, .layout3 = 0}, sheets);
    return true;
}

void ResetGlState() { gfx::ResetDrawState(); }

void CloseCatalogContext() {
    gfx::CloseDisplay();
    plat::ReleaseImages();
    plat::StopRuntime();
}

}  // namespace catalog
