// The effect table: every parameter block of the configuration once, with
// what the driver does for it. The driver's start-up runs the set-ups in
// table order and its frame loop draws the passes from it; the gallery, the
// frame benchmark, introtool and an editor read it too. Adding an effect or
// a block means adding its row here (and its fields in config/blocks.h).
#pragma once

#include <cstdint>
#include <span>

#include "config/settings.h"
#include "effects/modes.h"

namespace drv {

// The three drawing passes of a frame, in drawing order; None for blocks
// that are not drawn (fonts, music).
enum class Pass : uint8_t { None, First2D, Scene3D, Second2D };

// Texture handles the set-ups make from the image slots; 0 when not made.
struct EffectTextures {
    uint32_t sineBob, background, logoOne, object, logoTwo, logoThree;
};

// What set-ups and draws work with. Set-ups may write the textures; draws
// only read.
struct EffectContext {
    const uint8_t* image;                  // configuration image (slots)
    const cfg::IntroSettings* settings;
    EffectTextures* textures;
};

// One row of the table, written with designated initializers; a member left
// out is zero: no pass, no slots, no picture, nothing to set up or reset.
struct EffectEntry {
    const char* name;     // file-name friendly: "starfield", "scroller-one", "mask-two"
    const char* family;   // the effect it draws; blocks that draw the same effect share it ("mask")
    const char* title;    // for people: "Starfield"
    cfg::BlockId block;   // its parameter block
    Pass pass = Pass::None;
    int32_t place = 0;    // drawing position within the pass, from 1
    std::span<const fx::ModeInfo> modes = {};   // every variant its variant field selects
    std::span<const cfg::BlockId> slots = {};   // slots the set-up reads
    // The picture the block draws: made into a texture from slots[0] at
    // set-up (clamped to the edge unless `repeat`) and kept in `texture`.
    // Null: none.
    uint32_t EffectTextures::*texture = nullptr;
    bool repeat = false;
    // The effect's own start-up work when the block is on, after its texture
    // is made. Null: nothing to set up.
    void (*setup)(const EffectContext& context) = nullptr;
    // One frame of the effect in its pass, with its block's fields.
    void (*draw)(const EffectContext& context) = nullptr;
    // Puts the effect's state back to what it is before start-up (may draw
    // random numbers, like start-up does); null when it keeps none.
    void (*reset)() = nullptr;

    // How the effect is shown alone (the gallery's sheets, the frame
    // benchmark):
    int32_t emptyMode = 0;      // a mode without a variant, shown after the variants
    bool keepsPhases = false;   // runs on from one variant to the next without a reset or set-up
    bool overPicture = false;   // drawn over the shipped background, to blend with or reflect
    // Visible fields for an effect whose shipped fields show nothing (all
    // zero or zero-sized); null: the shipped fields.
    void (*demo)(cfg::IntroSettings* settings) = nullptr;
};

// In start-up order: the order of the set-ups, which draw random numbers.
extern const std::span<const EffectEntry> kEffects;

// The entry of a block, or by name; null when there is none.
const EffectEntry* FindEffect(cfg::BlockId block);
const EffectEntry* FindEffect(const char* name);
// The entries of one pass in drawing order (valid for the whole run).
std::span<const EffectEntry* const> PassEffects(Pass pass);
// The variant of `mode` of an entry, or null when the mode draws nothing.
const fx::ModeInfo* FindMode(const EffectEntry& entry, int32_t mode);

// Whether the entry's block is on (cfg::BlockOn).
bool EffectOn(const EffectEntry& entry, const cfg::IntroSettings& settings);

// Starts a pass as the frame loop does: 2D passes 800 x 600 without fog; the
// 3D pass with perspective, identity model-view and fog from 100 to 150.
void BeginPass(Pass pass);

// Every effect's reset, in table order (the start-up state, before set-ups).
void ResetEffects();
// Every set-up of a block that is on, in table order.
void SetUpEffects(const EffectContext& context);
// One block's set-up: its texture from its image slot, then its own set-up.
void SetUpEffect(const EffectEntry& entry, const EffectContext& context);
// The three passes of one frame (no clear, no flip).
void DrawPasses(const EffectContext& context);

}  // namespace drv
