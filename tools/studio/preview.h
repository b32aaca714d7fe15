// The live preview: the intro hosted in the studio's window, drawn by the
// driver's own start-up, passes and pacing at its true 800 x 600 pixels,
// into a frame target shown by the editor (or, for scripts, straight into an
// 800 x 600 window, so that frames equal `introtool render`'s), with the
// music on the sound device or the null output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "render/target.h"
#include "tools/introtool/slot_check.h"
#include "tools/studio/document.h"

namespace studio {

struct PreviewState {
    Document* document = nullptr;
    gfx::FrameTarget target;      // empty: frames go to the window
    uint32_t seed = 1;            // of the intro's random numbers
    int frame = 0;                // frames drawn since the last restart
    bool paused = false;
    bool musicPlaying = false;    // the module player runs
    bool nullOutput = false;      // no sound device: the music plays silently
    // The music slot's summary (title, channels, orders, length, the
    // check-music warnings), made when the slot changes and before the music
    // starts: making it renders the song offline, which stops the player.
    tool::SlotSummary music;
};

// Brings the intro up for the document (the runtime started, the window's
// context current). `intoTarget`: frames go to an 800 x 600 frame target.
// False when no frame target could be made.
bool StartPreview(PreviewState* preview, Document* document, bool intoTarget, bool music);
void StopPreview(PreviewState* preview);

// After an edit of the image (the bytes `touched` names, which held
// `touched.before`): each changed field of a parameter block goes into the
// settings the effects read (drv::EditableSettings(), cfg::SetField, field
// by field: the image is not read again), and the block's set-up is done
// again when a changed field needs it (cfg::NeedsSetUp; the music block
// starts the music again); a changed picture, font sheet or text has the
// set-ups that read it done again; new music restarts the music.
void ApplyImageChange(PreviewState* preview, const Touched& touched);

// After a refused module import, whose check loaded the module into the
// player and so stopped the music: the music starts again at the order of
// `position` (row + order x 65,536, as xm::GetPosition gave it before).
void ResumeMusicAfterCheck(PreviewState* preview, uint32_t position);

// Frame 0, order 0, the same seed: every effect and the music from the start.
void RestartPreview(PreviewState* preview);
// Draws the next frame (when not paused and the intro's 15 ms have passed,
// or always with `force`). True when a frame was drawn.
bool AdvancePreview(PreviewState* preview, bool force);
void SetPaused(PreviewState* preview, bool paused);

// The last frame as RGB rows top to bottom (800 x 600 x 3 bytes).
void ReadPreviewFrame(const PreviewState& preview, std::vector<uint8_t>* rgb);

}  // namespace studio
