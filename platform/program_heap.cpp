// The program's own heap: one arena from start-up to the last step of
// shutdown, destroyed whole.
#include "platform/platform.h"

namespace plat {

namespace {
Arena* gProgramHeap = nullptr;   // written by StartProgramHeap/StopProgramHeap on the main thread
}  // namespace

void StartProgramHeap() {
    if (!gProgramHeap) gProgramHeap = CreateArena(4096);
}

Arena* ProgramHeap() { return gProgramHeap; }

void StopProgramHeap() {
    DestroyArena(gProgramHeap);
    gProgramHeap = nullptr;
}

}  // namespace plat
