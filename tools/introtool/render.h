// Capturing an intro to video or to PNG frames and a WAV.
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/errors.h"

namespace tool {

struct RenderOptions {
    std::string intro;
    std::string out;        // an .mp4 file, or a folder for PNG frames + audio.wav
    double seconds = 10;
    int width = 800, height = 600;
    uint32_t seed = 1;      // Random's seed
    bool progress = false;  // a progress bar on stderr
};

Status RenderIntro(const RenderOptions& options);

}  // namespace tool
