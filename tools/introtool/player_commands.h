// introtool's player commands: playing a module through the audio device
// with the intro's own player, and rendering it offline to a WAV with an
// optional row timeline.
#pragma once

#include <string>

#include "tools/common/errors.h"

namespace tool {

// Plays FILE through the audio device with the operations the intro uses,
// showing one status line; keys: space pause/resume, left/right previous/next
// order, +/- master volume, q quit. Returns when the user quits or, with
// noLoop, when the song ends.
Status PlayModule(const std::string& file, bool noLoop);

struct RenderAudioOptions {
    std::string module;
    std::string out;           // a .wav path, "-" for standard output, or a device such as /dev/null
    double seconds = -1;       // < 0: not given
    bool noLoop = false;
    std::string rows;          // a .tsv path for the row timeline; empty: none
    bool progress = false;     // a progress bar on stderr
};

// Renders the module through the offline path to a 48 kHz 16-bit stereo WAV:
// until the song ends with noLoop, else for `seconds` (60 when not given);
// with both, whichever comes first.
Status RenderAudio(const RenderAudioOptions& options);

}  // namespace tool
