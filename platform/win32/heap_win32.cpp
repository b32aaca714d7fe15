// Arenas as private growable system heaps: HeapCreate with no maximum,
// HeapAlloc with HEAP_ZERO_MEMORY (16-byte aligned on 64-bit Windows), and
// HeapDestroy frees every allocation at once.
#include "platform/platform.h"

#include <windows.h>

namespace plat {

struct Arena {
    HANDLE heap;
};

namespace {
constexpr size_t kMaxRequest = size_t(1) << 40;
}  // namespace

Arena* CreateArena(size_t initialBytes) {
    // The record lives in its own heap, so destroying the heap frees both.
    HANDLE heap = HeapCreate(0, initialBytes, 0);
    if (!heap) return nullptr;
    auto* arena = static_cast<Arena*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(Arena)));
    if (!arena) {
        HeapDestroy(heap);
        return nullptr;
    }
    arena->heap = heap;
    return arena;
}

void* ArenaAlloc(Arena* arena, size_t bytes) {
    if (!arena || bytes > kMaxRequest) return nullptr;
    return HeapAlloc(arena->heap, HEAP_ZERO_MEMORY, bytes ? bytes : 1);
}

void DestroyArena(Arena* arena) {
    if (arena) HeapDestroy(arena->heap);
}

}  // namespace plat
