// Catalog entries of the scene effects. Each set-up puts the effect's state
// back to what it is at start-up before it runs the effect's own set-up as
// the driver would, so every mode starts from the same point.
#include "tools/gallery/catalog.h"

#include "effects/scene/scene.h"
#include "render/resources.h"

namespace catalog {

namespace {

std::vector<int32_t> Range(int32_t first, int32_t last, std::vector<int32_t> more) {
    std::vector<int32_t> modes;
    for (int32_t mode = first; mode <= last; ++mode) modes.push_back(mode);
    modes.insert(modes.end(), more.begin(), more.end());
    return modes;
}

// Starfield: modes 1-18; 24 fills the cube but has no variant. Points are
// drawn at least 4 pixels wide: the sheets shrink frames 4:1, and a shipped
// 1-pixel star would fade to a sixteenth of its brightness there.
constexpr float kSheetPointSize = 4.0f;

void SetupStarfield(int32_t mode, const Resources& r) {
    fx::Starfield() = {};
    fx::SetupStarfield(mode, r.shipped.stardat3);
}
void DrawStarfield(int32_t mode, const Resources& r) {
    Begin3DPass();
    const float pointSize = r.shipped.stardat5 > kSheetPointSize ? r.shipped.stardat5 : kSheetPointSize;
    fx::DrawStarfield(mode, r.shipped.stardat4, pointSize);
}

// 3D bobs: modes 1-17, and 0 (a swarm that is never drawn).
void SetupBobs(int32_t mode, const Resources& r) {
    gfx::Shared().bobList.Create();
    fx::Bobs() = {};
    fx::SetupBobs(mode, r.sineBobTexture);
}
void DrawBobs(int32_t mode, const Resources&) {
    Begin3DPass();
    fx::DrawBobs(mode);
}

// Textured cubes and planes: modes 1-10, and 0 (state changes only). The
// ring angles go back to their start-up values.
void SetupTexObject(int32_t, const Resources&) {
    fx::TexObject() = {};
    for (int32_t n = 0; n < gfx::kAngleEntries - 1; ++n) gfx::Shared().ringAngle[n] = 36 * n;
    gfx::Shared().ringAngle[gfx::kAngleEntries - 1] = 0;
}
void DrawTexObject(int32_t mode, const Resources& r) {
    Begin3DPass();
    fx::DrawTexObject(mode, r.objectTexture, r.shipped.dtexdat3, r.shipped.dtexdat4, r.shipped.dtexdat5);
}

// Logo 2: modes 1-19 (13-15 draw the small quad), and 0.
void SetupLogoTwo(int32_t, const Resources&) { fx::LogoTwo() = {}; }
void DrawLogoTwo(int32_t mode, const Resources& r) {
    Begin3DPass();
    fx::DrawLogoTwo(mode, r.logoTwoTexture);
}

// Logo 1: modes 1-19, and 0. The tile field goes back to the one made at
// start-up (kept on the first call) before each mode.
void SetupLogoOne(int32_t, const Resources&) {
    static std::vector<gfx::TileRecord> startUp;
    static bool kept = false;
    plat::RecordList<gfx::TileRecord>& field = gfx::Shared().tileField;
    if (!kept) {
        kept = true;
        field.Reset();
        while (field.Next()) startUp.push_back(*field.Current());
    }
    field.Create();
    for (const gfx::TileRecord& tile : startUp)
        if (gfx::TileRecord* copy = field.Append()) *copy = tile;
    fx::LogoOne() = {};
}
void DrawLogoOne(int32_t mode, const Resources& r) {
    const cfg::IntroSettings& s = r.shipped;
    Begin2DPass();
    fx::DrawLogoOne(s.log1dat3, s.log1dat4, s.log1dat5, s.log1dat6, mode, r.logoOneTexture, s.log1dat7, s.log1dat8);
}

}  // namespace

void AddSceneEffects(std::vector<EffectEntry>* entries) {
    entries->push_back({"starfield", Range(1, 18, {24}), SetupStarfield, DrawStarfield});
    entries->push_back({"bobs", Range(1, 17, {0}), SetupBobs, DrawBobs});
    entries->push_back({"tex-object", Range(1, 10, {0}), SetupTexObject, DrawTexObject});
    entries->push_back({"logo-two", Range(1, 19, {0}), SetupLogoTwo, DrawLogoTwo});
    entries->push_back({"logo-one", Range(1, 19, {0}), SetupLogoOne, DrawLogoOne});
}

}  // namespace catalog
