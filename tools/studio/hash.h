// 64-bit FNV-1a, for telling whether bytes changed since they were last
// seen (slot thumbnails, the UI's draw lists).
#pragma once

#include <cstddef>
#include <cstdint>

namespace studio {

constexpr uint64_t kHashStart = 14695981039346656037ull;

// `hash` continued over `size` bytes at `data`.
inline uint64_t HashBytes(const void* data, size_t size, uint64_t hash = kHashStart) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

}  // namespace studio
