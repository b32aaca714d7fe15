// The effect catalog: every effect with its modes and how to draw it alone,
// as the driver would (its pass set up, its configuration fields from a
// settings record). The gallery renders it to contact sheets; the frame
// benchmark times it.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/config.h"

namespace catalog {

// What the catalog's effects draw with: the shipped textures (made from the
// default configuration image as the driver makes them) and the fonts sliced
// into the glyph table.
struct Resources {
    uint32_t sineBobTexture, backgroundTexture, logoOneTexture;
    uint32_t objectTexture, logoTwoTexture, logoThreeTexture;
    cfg::IntroSettings shipped;   // the default configuration's fields
};

struct EffectEntry {
    const char* name;         // file-name friendly: "starfield", "scroller-one"
    std::vector<int32_t> modes;
    // Prepares the effect for a run of `mode` (its set-up, when it has one).
    // Random is reseeded before each call, so runs are reproducible.
    void (*setup)(int32_t mode, const Resources& resources);
    // Draws one frame of the effect alone: sets up its pass (Begin2DPass or
    // Begin3DPass below) and calls the draw with mode and the shipped fields.
    void (*draw)(int32_t mode, const Resources& resources);
};

// The two halves of the catalog; each lives beside its effects' authors.
void AddSceneEffects(std::vector<EffectEntry>* entries);
void AddOverlayEffects(std::vector<EffectEntry>* entries);
std::vector<EffectEntry> AllEffects();

// Pass set-up exactly as the frame loop does it.
void Begin2DPass();   // Begin2D (800, 600); FogOff
void Begin3DPass();   // Begin3D (800, 600, 150, 50); ResetModelView; SetFog (100, 150)

// Brings up an 800 x 600 window (offscreen, or visible on the current display
// when `visible`), the renderer's shared resources, textures and fonts from
// the embedded configuration. False when no context could be made.
bool OpenCatalogContext(bool visible, uint32_t seed, Resources* resources);
// Puts the OpenGL state back to what the driver has at the start of a frame
// with no effect drawn before (blending, alpha test, texturing off, colour
// white, depth writes on, point size and line width 1).
void ResetGlState();
void CloseCatalogContext();

}  // namespace catalog
