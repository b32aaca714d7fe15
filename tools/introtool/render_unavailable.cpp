// The render command in the Windows build of introtool: capturing pipes
// frames to ffmpeg through posix_spawn, which that build does not have, so
// the command fails with its own error code.
#include "tools/introtool/render.h"

namespace tool {

Status RenderIntro(const RenderOptions& options) {
    return Fail(Error::RenderFailed, options.out, "capturing is not available in the Windows build of introtool");
}

}  // namespace tool
