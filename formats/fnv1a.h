// 64-bit FNV-1a: a fast hash for telling whether bytes changed (not for
// security). Hashing in pieces gives the hash of the bytes joined: pass the
// result of one piece as `hash` of the next.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fmt {

constexpr uint64_t kFnv1aStart = 14695981039346656037ull;   // the offset basis
constexpr uint64_t kFnv1aPrime = 1099511628211ull;

// `hash` continued over `size` bytes at `data`.
inline uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = kFnv1aStart) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * kFnv1aPrime;
    return hash;
}

}  // namespace fmt
