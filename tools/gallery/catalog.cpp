#include "tools/gallery/catalog.h"

#include "driver/intro.h"
#include "effects/overlay/overlay.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"
#include "render/resources.h"
#include "render/texture.h"

namespace catalog {

std::vector<EffectEntry> AllEffects() {
    std::vector<EffectEntry> entries;
    AddSceneEffects(&entries);
    AddOverlayEffects(&entries);
    return entries;
}

void Begin2DPass() {
    gfx::Begin2D(800, 600);
    gfx::FogOff();
}

void Begin3DPass() {
    gfx::Begin3D(800.0f, 600.0f, 150.0f, 50.0f);
    gfx::ResetModelView();
    gfx::SetFog(100.0f, 150.0f);
}

bool OpenCatalogContext(bool visible, uint32_t seed, Resources* resources) {
    plat::RuntimeOptions options;
    options.offscreen = !visible;
    options.presetAnswer = plat::kAnswerNo;
    options.seeded = true;
    options.randomSeed = seed;
    std::string why;
    plat::StartProgramHeap();
    if (!plat::StartRuntime(options, &why)) return false;
    gfx::InitRenderer();
    const char* failure = nullptr;
    if (!gfx::OpenDisplay(800, 600, 32, "<ZQ>", &failure)) return false;
    gfx::InitSharedResources();

    const uint8_t* image = cfg::EmbeddedImage();
    cfg::ReadSettings(image, &resources->shipped);
    resources->sineBobTexture = drv::TextureFromSlot(image, "SBOBIMG", 1);
    resources->backgroundTexture = drv::TextureFromSlot(image, "BACKIMG", 1);
    resources->logoOneTexture = drv::TextureFromSlot(image, "LOG1IMG", 1);
    resources->objectTexture = drv::TextureFromSlot(image, "TEXEIMG", 0);
    resources->logoTwoTexture = drv::TextureFromSlot(image, "LOG2IMG", 1);
    resources->logoThreeTexture = drv::TextureFromSlot(image, "LOG3IMG", 1);
    const char* const sheets[2] = {"FNT1IMG", "FNT2IMG"};
    for (int32_t font = 0; font < 2; ++font) {
        const cfg::Slot sheet = cfg::SlotOf(image, sheets[font]);
        fx::SliceFont(font, sheet.data, sheet.size, 1, 0, 1);
    }
    return true;
}

void ResetGlState() {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_TRUE);
    glPointSize(1.0f);
    glLineWidth(1.0f);
}

void CloseCatalogContext() {
    gfx::CloseDisplay();
    plat::ReleaseImages();
    plat::StopRuntime();
    plat::StopProgramHeap();
}

}  // namespace catalog
