// The source reader: the module's bytes from memory, a resource or a file,
// read by the loader through ReadSource and SeekSource. A file is read
// through a cache of one 8,192-byte block that the caller of OpenSource
// lends (the player lends its mix buffer, idle during a load). Thread rule:
// the host's thread, during a load.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "player/player.h"
#include "player/records.h"

namespace xm {

namespace {

enum class SourceKind { None, Memory, File };
SourceKind gSourceKind = SourceKind::None;
const uint8_t* gSourceBase = nullptr;   // memory and resource sources
uint64_t gSourceSize = 0;               // bytes; for a file, its size when opened
int64_t gSourcePos = 0;                 // may run past the end: reads there deliver nothing
std::FILE* gFile = nullptr;
int64_t gCacheStart = -1;               // file offset of the cached block (multiple of 8,192); -1 none
uint32_t gCacheBytes = 0;               // bytes of that block the file held

uint8_t* gCache = nullptr;               // kSourceCacheBytes, lent by the caller of OpenSource

// Cached file read: the cache holds the 8,192-byte block at a multiple of
// 8,192; bytes up to the last block boundary at or below the end of the
// request go straight into the destination.
void ReadFileSource(uint8_t* dest, uint32_t count) {
    int64_t pos = gSourcePos;
    while (count > 0) {
        if (gCacheStart >= 0 && pos >= gCacheStart && pos < gCacheStart + gCacheBytes) {
            uint32_t n = uint32_t(std::min<int64_t>(count, gCacheStart + gCacheBytes - pos));
            std::memcpy(dest, gCache + (pos - gCacheStart), n);
            dest += n;
            pos += n;
            count -= n;
            if (count == 0) break;
        }
        int64_t direct = ((pos + count) & ~int64_t(kSourceCacheBytes - 1)) - pos;
        if (direct > 0) {
            std::fseek(gFile, long(pos), SEEK_SET);
            size_t got = std::fread(dest, 1, size_t(direct), gFile);
            dest += direct;
            pos += direct;
            count -= uint32_t(direct);
            if (got < size_t(direct) || count == 0) break;
        }
        gCacheStart = pos & ~int64_t(kSourceCacheBytes - 1);
        std::fseek(gFile, long(gCacheStart), SEEK_SET);
        gCacheBytes = uint32_t(std::fread(gCache, 1, kSourceCacheBytes, gFile));
        if (pos >= gCacheStart + gCacheBytes) break;   // end of the file
    }
}

}  // namespace

bool OpenSource(const void* source, uint32_t param, uint32_t flags, uint8_t* cache) {
    gCache = cache;
    gSourcePos = 0;
    gCacheStart = -1;
    gCacheBytes = 0;
    if (flags & FLAG_FROM_MEMORY) {
        gSourceKind = SourceKind::Memory;
        gSourceBase = static_cast<const uint8_t*>(source);
        gSourceSize = param;
        return true;
    }
    if (flags & FLAG_FROM_FILE) {
        gFile = std::fopen(static_cast<const char*>(source), "rb");
        if (!gFile) return false;
        gSourceKind = SourceKind::File;
        long size = -1;
        if (std::fseek(gFile, 0, SEEK_END) == 0) size = std::ftell(gFile);
        gSourceSize = size > 0 ? uint64_t(size) : 0;
        return true;
    }
    // A resource: source is its name or integer identifier, param the
    // module handle to search (0: the program itself).
    const plat::ResourceBlob* blob =
        plat::FindResourceBlob(static_cast<const char*>(source), reinterpret_cast<const void*>(uintptr_t(param)));
    if (!blob) return false;
    gSourceKind = SourceKind::Memory;
    gSourceBase = static_cast<const uint8_t*>(blob->data);
    gSourceSize = blob->size;
    return true;
}

void CloseSource() {
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
    gSourceKind = SourceKind::None;
    gSourceBase = nullptr;
    gSourceSize = 0;
}

void ReadSource(void* dest, uint32_t count) {
    if (gSourceKind == SourceKind::File) {
        ReadFileSource(static_cast<uint8_t*>(dest), count);
    } else if (gSourceKind == SourceKind::Memory && gSourcePos < int64_t(gSourceSize)) {
        uint64_t n = std::min<uint64_t>(count, gSourceSize - uint64_t(gSourcePos));
        std::memcpy(dest, gSourceBase + gSourcePos, size_t(n));
    }
    gSourcePos += count;
}

void SeekSource(int32_t offset, bool relative) {
    int64_t target = relative ? gSourcePos + offset : int64_t(offset);
    if (target < 0) return;
    if (gSourceKind != SourceKind::File && target > int64_t(gSourceSize)) return;
    gSourcePos = target;
}

uint64_t SourceBytesLeft() {
    return gSourcePos < int64_t(gSourceSize) ? gSourceSize - uint64_t(gSourcePos) : 0;
}

}  // namespace xm
