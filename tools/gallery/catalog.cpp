#include "tools/gallery/catalog.h"

#include <algorithm>
#include <cstring>

#include "driver/intro.h"
#include "effects/overlay/overlay.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "render/texture.h"
#include "effects/scene/scene.h"

namespace catalog {

namespace {

// Logo 1's tile field as start-up made it; each logo 1 run starts from it
// without drawing random numbers again.
std::vector<fx::TileRecord> gStartUpTiles;

// A mode that draws nothing, shown after the variants: 0, or for the
// starfield 24 (which fills its cube but has no variant).
int32_t NoVariantMode(const drv::EffectEntry& effect) { return std::string(effect.family) == "starfield" ? 24 : 0; }

// The fields of the current run (SetupMode), so that each drawn frame only
// reads them.
struct Run {
    const EffectEntry* entry = nullptr;
    int32_t mode = 0;
    cfg::IntroSettings settings{};
};
Run gRun;

// Effects that keep their phases from one run to the next in the sheets.
bool KeepsState(const std::string& family) {
    return family == "background" || family == "logo-three" || family == "mask" || family == "mirror" ||
           family == "copper";
}

// Effects drawn over the shipped background, so that there is something to
// blend with or reflect.
bool OverBackground(const std::string& family) {
    return family == "logo-three" || family == "mask" || family == "mirror";
}

void SetMode(const drv::EffectEntry& effect, cfg::IntroSettings* settings, int32_t mode) {
    auto* record = static_cast<uint8_t*>(cfg::BlockRecord(settings, effect.marker));
    std::memcpy(record + 4 * (effect.modeField - 1), &mode, 4);
}

// The fields a run draws with: the shipped ones, with visible demonstration
// values where the default intro ships zero-sized or all-zero fields.
cfg::IntroSettings RunSettings(const drv::EffectEntry& effect, int32_t mode, const Resources& r) {
    cfg::IntroSettings s = r.shipped;
    const std::string family = effect.family;
    if (family == "starfield") {
        // Points at least 4 pixels wide: the sheets shrink frames 4:1, and a
        // 1-pixel star would fade to a sixteenth of its brightness there.
        s.stars.pointSize = std::max(s.stars.pointSize, 4.0f);
    } else if (family == "logo-three") {
        // The logo at 400 x 300 in the middle, half opacity for the ways that use it.
        s.logoThree = {1, 0, 200, 150, 400, 300, r.shipped.logoThree.shape, 0.5f};
    } else if (family == "mask") {
        // An orange mask over (100, 100) ... (700, 500), blended by its alpha.
        const cfg::MaskBlock demo = {1, 0, 100, 100, 600, 500, 1.0f, 0.5f, 0.2f, 0.7f, 1};
        std::memcpy(cfg::BlockRecord(&s, effect.marker), &demo, sizeof demo);
    } else if (family == "copper") {
        // 12-pixel bars at rows 150, 250, 350, 450, all three channels moving
        // at different speeds, with white borders.
        s.copper = {1, 0, 12.0f, 1.0f, 2.0f, 3.0f, 1, 150, 250, 350, 450, 1.0f, 1.0f, 1.0f};
    }
    SetMode(effect, &s, mode);
    return s;
}

drv::EffectContext Context(const cfg::IntroSettings& settings, const Resources& r) {
    return {cfg::EmbeddedImage(), &settings, const_cast<drv::EffectTextures*>(&r.textures), false};
}

}  // namespace

std::vector<EffectEntry> AllEffects() {
    std::vector<EffectEntry> entries;
    for (const drv::EffectEntry& effect : drv::kEffects) {
        if (!effect.draw || effect.modes.empty()) continue;
        bool seen = false;
        for (const EffectEntry& entry : entries) seen = seen || entry.name == effect.family;
        if (seen) continue;
        EffectEntry entry{effect.family, &effect, {}, KeepsState(effect.family), OverBackground(effect.family)};
        for (const fx::ModeInfo& mode : effect.modes) entry.modes.push_back(mode.mode);
        entry.modes.push_back(NoVariantMode(effect));
        entries.push_back(entry);
    }
    return entries;
}

void SetupMode(const EffectEntry& entry, int32_t mode, const Resources& r) {
    const drv::EffectEntry& effect = *entry.effect;
    gRun = {&entry, mode, RunSettings(effect, mode, r)};
    if (entry.keepsState) return;
    if (entry.name == "logo-one") {
        fx::LogoOne() = {};
        plat::RecordList<fx::TileRecord>& field = fx::TileField();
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
        static const drv::EffectEntry* const background = drv::FindEffect("BACKDAT");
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
    plat::RecordList<fx::TileRecord>& field = fx::TileField();
    field.Reset();
    while (field.Next()) gStartUpTiles.push_back(*field.Current());

    // Every picture becomes a texture whether its block is on or not, and
    // fonts 0 and 1 are cut with layout 1.
    const uint8_t* image = cfg::EmbeddedImage();
    cfg::ReadSettings(image, &resources->shipped);
    for (const drv::EffectEntry& effect : drv::kEffects)
        if (effect.imageSlot)
            resources->textures.*effect.texture = drv::TextureFromSlot(image, effect.imageSlot, effect.clamp);
    const char* const sheets[2] = {"FNT1IMG", "FNT2IMG"};
    for (int32_t font = 0; font < 2; ++font) {
        const cfg::Slot sheet = cfg::SlotOf(image, sheets[font]);
        fx::SliceFont(font, sheet.data, sheet.size, 1, 0, 1);
    }
    return true;
}

void ResetGlState() { gfx::ResetDrawState(); }

void CloseCatalogContext() {
    gfx::CloseDisplay();
    plat::ReleaseImages();
    plat::StopRuntime();
}

}  // namespace catalog
