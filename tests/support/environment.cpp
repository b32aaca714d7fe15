// Every test program runs without a display or a sound card unless a test
// asks otherwise: SDL's offscreen video driver and its dummy audio driver,
// set before main when the environment does not name drivers already.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};
const TestEnvironment gEnvironment;
}  // namespace
