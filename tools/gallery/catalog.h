// The effect catalog: every effect of the driver's effect table with its
// modes and how to draw it alone, as the driver would (its pass set up, its
// block's fields from a settings record). The gallery renders it to contact
// sheets; the frame benchmark times it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "driver/effect_table.h"

namespace catalog {

// What the catalog's effects draw with: the shipped textures (made from the
// default configuration image as the driver makes them), the fonts sliced
// into the glyph table, and the default configuration's fields.
struct Resources {
    drv::EffectTextures textures;
    cfg::IntroSettings shipped;
};

struct EffectEntry {
    std::string name;            // sheet name: the effect's table name ("mask" for both mask blocks)
    const drv::EffectEntry* effect;
    std::vector<int32_t> modes;  // every variant, then one mode without a variant
    bool keepsState;             // its phases run on from one mode's run to the next (no reset)
    bool overBackground;         // drawn over the shipped background, to blend with or reflect
};

// One entry per drawn effect of the table, in table order; blocks that draw
// the same effect with the same variants (the two masks) appear once.
std::vector<EffectEntry> AllEffects();

// Prepares the effect for a run of `mode`: its start-up state and set-up
// with the shipped fields (the stateless overlays keep their phases from run
// to run). Random should be reseeded before, so runs are reproducible.
void SetupMode(const EffectEntry& entry, int32_t mode, const Resources& resources);
// Draws one frame of the effect alone: its pass, then its draw with `mode`
// in the block's variant field. Effects that ship all-zero fields draw with
// a visible demonstration set, and those that blend with or copy the
// picture get the shipped background under them.
void DrawMode(const EffectEntry& entry, int32_t mode, const Resources& resources);

// Brings up an 800 x 600 window (offscreen, or visible on the current display
// when `visible`), the renderer's shared resources, the effects' start-up
// state, textures and fonts from the embedded configuration. False when no
// context could be made.
bool OpenCatalogContext(bool visible, uint32_t seed, Resources* resources);
// Puts the OpenGL state back to what the driver has at the start of a frame
// with no effect drawn before (blending, alpha test, texturing off, colour
// white, depth writes on, point size and line width 1).
void ResetGlState();
void CloseCatalogContext();

}  // namespace catalog
