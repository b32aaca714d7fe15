// The intro driver: start-up, the frame loop with its three passes, shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "driver/effect_table.h"
#include "platform/platform.h"

namespace drv {

struct IntroOptions {
    plat::RuntimeOptions runtime;      // defaults: a real window, the real clock
    const uint8_t* image = nullptr;    // configuration image; null: the embedded one
    int frameLimit = 0;                // frames to draw before leaving the loop; 0: no limit
    bool playMusic = true;             // false: start no music (a capture renders it offline)
    // Called when a frame is due, before anything of it is drawn.
    void (*beforeFrame)(int frameNumber, void* user) = nullptr;
    // Called after a frame is drawn and its stamp taken, before the flip, so
    // the back buffer holds the finished frame.
    void (*afterFrame)(int frameNumber, void* user) = nullptr;
    void* user = nullptr;
};

// Driver state, written only by RunIntro on the main thread; readable by the
// afterFrame hook and by tests.
struct DriverState {
    cfg::IntroSettings settings;
    const uint8_t* image;      // the configuration image the intro runs
    EffectTextures textures;   // 0 when not made
    int32_t frameRate;      // frames per second: 70
    int32_t framePeriod;    // ms: round(1000 / 70) = 14
    uint32_t frameStamp;    // tick count at the end of the last drawn frame; 0 at start
    int lastEvent;
    int framesDrawn;
    int loopIterations;
};
const DriverState& State();

// A frame is due when strictly more than `period` ms passed since `stamp`,
// the difference taken as unsigned 32 bits (the tick count wraps).
inline bool FrameDue(uint32_t now, uint32_t stamp, uint32_t period) { return uint32_t(now - stamp) > period; }

// A hosted intro, for an editor that owns the window, the loop and the
// 800 x 600 target the frames are drawn into. The host has started the
// runtime (seeding Random as it likes) and made its OpenGL context current
// with the target bound. StartHostedIntro brings the renderer, the effects
// and the settings up in the intro's own order (a frame then equals the
// intro's for the same seed); DrawHostedFrame draws one frame (the hooks of
// the options, clear, passes, stamp) into the bound target, without a flip.
// Music starts (xm::StartMusic) when options.playMusic is set and the block
// is on; the host then calls xm::TopUpMusic every turn of its loop.
void StartHostedIntro(const IntroOptions& options);
bool HostedFrameDue(uint32_t now);   // the intro's pacing: more than 14 ms since the last frame
void DrawHostedFrame();

// Puts every effect back to its start-up state and runs the set-ups again
// with the current settings, as a fresh start with random seed `seed` does
// (pictures made again, the drawing state reset; the music is left alone).
// Between frames only, from the frame hooks or an editor.
void RestartEffects(uint32_t seed);
// The settings the frames are drawn with; an editor may change them between
// frames (a change to a set-up's fields shows after RestartEffects or
// SetUpEffect).
cfg::IntroSettings& EditableSettings();
// The context the driver draws with, for an editor that redoes one block's
// set-up.
EffectContext DriverContext();

// Runs the whole intro. Returns the process exit code, which is always 0.
int RunIntro(const IntroOptions& options);

}  // namespace drv
