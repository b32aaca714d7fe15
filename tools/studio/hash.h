// 64-bit FNV-1a, for telling whether bytes changed since they were last
// seen (slot thumbnails, the UI's draw lists).
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/fnv1a.h"

namespace studio {

constexpr uint64_t kHashStart = fmt::kFnv1aStart;

// `hash` continued over `size` bytes at `data`.
inline uint64_t HashBytes(const void* data, size_t size, uint64_t hash = kHashStart) {
    return fmt::Fnv1a64(data, size, hash);
}

}  // namespace studio
