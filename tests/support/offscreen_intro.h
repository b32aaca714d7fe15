// The intro's options for a test run: offscreen, on the virtual clock, the
// question answered No, Random seeded, no music.
#pragma once

#include <cstdint>

#include "driver/intro.h"

namespace testing_support {

inline drv::IntroOptions OffscreenIntro(uint32_t seed, int frameLimit = 0) {
    drv::IntroOptions options;
    options.runtime.offscreen = true;
    options.runtime.virtualClock = true;
    options.runtime.presetAnswer = plat::kAnswerNo;
    options.runtime.seeded = true;
    options.runtime.randomSeed = seed;
    options.playMusic = false;
    options.frameLimit = frameLimit;
    return options;
}

}  // namespace testing_support
