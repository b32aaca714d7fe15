// Fuzz target: any bytes as a module from memory. The loader must neither
// read outside the bytes nor leak; a module that loads is rendered for up to
// 16 blocks (about a third of a second, dozens of ticks) so the replay
// engine, the effect commands and the mixer run on whatever it made.
#include <cstddef>
#include <cstdint>

#include "player/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    if (xm::StartRender(data, uint32_t(size), xm::FLAG_FROM_MEMORY | xm::FLAG_NO_LOOP)) {
        int16_t block[2 * xm::kBlockFrames];
        for (int i = 0; i < 16 && xm::RenderBlock(block); ++i) {
        }
    }
    xm::StopModule();
    return 0;
}
