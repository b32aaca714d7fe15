// Arena: chunks taken from the C heap, bump-allocated, 16-byte aligned, all
// zero-filled, released together.
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace plat {

struct ArenaChunk {
    ArenaChunk* previous;
    size_t size;   // usable bytes after the header
    size_t used;
};

struct Arena {
    ArenaChunk* chunk;      // newest chunk; older ones are linked behind it
    size_t nextChunkSize;   // bytes the next chunk will hold at least
};

namespace {
constexpr size_t kAlign = 16;
constexpr size_t kHeader = (sizeof(ArenaChunk) + kAlign - 1) & ~(kAlign - 1);
// The largest request: 2^40 bytes, or 2^30 where sizes have 32 bits (the
// web page), so that chunk sizes and their doubling never wrap.
constexpr size_t kMaxRequest = sizeof(size_t) >= 8 ? size_t(uint64_t(1) << 40) : size_t(1) << 30;

ArenaChunk* NewChunk(size_t size, ArenaChunk* previous) {
    void* memory = std::calloc(1, kHeader + size);
    if (!memory) return nullptr;
    auto* chunk = static_cast<ArenaChunk*>(memory);
    chunk->previous = previous;
    chunk->size = size;
    chunk->used = 0;
    return chunk;
}

}  // namespace

Arena* CreateArena(size_t initialBytes) {
    auto* arena = static_cast<Arena*>(std::calloc(1, sizeof(Arena)));
    if (!arena) return nullptr;
    arena->nextChunkSize = initialBytes < 4096 ? 4096 : initialBytes;
    return arena;
}

void* ArenaAlloc(Arena* arena, size_t bytes) {
    if (!arena || bytes > kMaxRequest) return nullptr;
    size_t rounded = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (rounded == 0) rounded = kAlign;
    ArenaChunk* chunk = arena->chunk;
    if (!chunk || chunk->size - chunk->used < rounded) {
        size_t size = arena->nextChunkSize;
        while (size < rounded) size *= 2;
        ArenaChunk* fresh = NewChunk(size, chunk);
        if (!fresh) return nullptr;
        arena->chunk = fresh;
        arena->nextChunkSize = size <= kMaxRequest ? size * 2 : size;
        chunk = fresh;
    }
    void* result = reinterpret_cast<char*>(chunk) + kHeader + chunk->used;
    chunk->used += rounded;
    return result;   // calloc'd memory, never handed out before: already zero
}

void DestroyArena(Arena* arena) {
    if (!arena) return;
    ArenaChunk* chunk = arena->chunk;
    while (chunk) {
        ArenaChunk* previous = chunk->previous;
        std::free(chunk);
        chunk = previous;
    }
    std::free(arena);
}

}  // namespace plat
