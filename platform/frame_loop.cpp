// The frame loop of a program that owns its thread (the desktop builds).
#include "platform/platform.h"

namespace plat {

void RunFrameLoop(bool (*step)(void* user), void* user) {
    while (step(user)) {
    }
}

}  // namespace plat
