// The intro's options for a test run: offscreen, on the virtual clock, the
// question answered No, Random seeded, no music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/intro.h"
#include "formats/fnv1a.h"
#include "render/display.h"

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

// The runtime for an intro hosted by a test (offscreen, virtual clock,
// Random seeded) and an 800 x 600 window for it. False, with the reason in
// *why, when either cannot be had.
inline bool StartHostWindow(uint32_t seed, std::string* why) {
    plat::RuntimeOptions runtime;
    runtime.offscreen = true;
    runtime.virtualClock = true;
    runtime.seeded = true;
    runtime.randomSeed = seed;
    if (!plat::StartRuntime(runtime, why)) return false;
    if (plat::OpenWindow("host", 800, 600, plat::WindowKind::Resizable)) return true;
    *why = "no 800 x 600 window";
    plat::StopRuntime();
    return false;
}

// The current 800 x 600 frame's pixels, hashed (FNV-1a over RGBA).
inline uint64_t FrameHash() {
    std::vector<uint8_t> rgba(800 * 600 * 4);
    gfx::ReadFrame(800, 600, rgba.data());
    return fmt::Fnv1a64(rgba.data(), rgba.size());
}

}  // namespace testing_support
