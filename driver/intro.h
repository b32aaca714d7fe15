// The intro driver: start-up, the frame loop with its three passes, shutdown.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "driver/config.h"
#include "platform/platform.h"
#include "render/numbers.h"

namespace drv {

struct IntroOptions {
    plat::RuntimeOptions runtime;      // defaults: a real window, the real clock
    const uint8_t* image = nullptr;    // configuration image; null: the embedded one
    int frameLimit = 0;                // frames to draw before leaving the loop; 0: no limit
    bool playMusic = true;             // false: skip the module player (a capture renders it offline)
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
    uint32_t sineBobTexture, backgroundTexture, logoOneTexture;   // 0 when not made
    uint32_t objectTexture, logoTwoTexture, logoThreeTexture;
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

// Float to integer as the driver converts fields every frame: to nearest,
// ties to even (2.5 -> 2, 3.5 -> 4), saturating (render/numbers.h).
using gfx::RoundEven;

// Decodes an image block into image slot 1000 and makes its texture (key
// colour black, orientation 0, bilinear, clamped unless `clamp` is 0).
uint32_t TextureFromSlot(const uint8_t* image, const char* marker, int32_t clamp);

// Texts handed to the scrollers.
std::string WrapScrollOneText(const std::string& text);   // "    " + text + "        x  "
std::string WrapScrollTwoText(const std::string& text);   // "   " + text + "   "

// Runs the whole intro. Returns the process exit code, which is always 0.
int RunIntro(const IntroOptions& options);

}  // namespace drv
