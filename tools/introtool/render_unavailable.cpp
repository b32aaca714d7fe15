// The render, play and render-audio commands in the Windows build of
// introtool: capturing pipes frames to ffmpeg through posix_spawn and the
// player commands drive a POSIX terminal, none of which that build has, so
// the commands fail with their own error code.
#include "tools/introtool/player_commands.h"
#include "tools/introtool/render.h"

namespace tool {

Status RenderIntro(const RenderOptions& options) {
    return Fail(Error::RenderFailed, options.out, "capturing is not available in the Windows build of introtool");
}

Status PlayModule(const std::string& file, bool) {
    return Fail(Error::RenderFailed, file, "playing is not available in the Windows build of introtool");
}

Status RenderAudio(const RenderAudioOptions& options) {
    return Fail(Error::RenderFailed, options.module, "rendering audio is not available in the Windows build of introtool");
}

}  // namespace tool
