// Little-endian words at any alignment: the loads and stores every file
// format of the system uses (the configuration image's fields, the XM, BMP
// and WAV headers). `at` needs only as many readable or writable bytes as
// the word has; nothing is assumed about its alignment or the host's order.
#pragma once

#include <cstdint>
#include <cstring>

namespace fmt {

inline uint16_t LoadU16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

inline uint32_t LoadU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

inline int32_t LoadI32(const uint8_t* at) { return int32_t(LoadU32(at)); }

// An IEEE single float: its bits as they are, NaN payloads and signs kept.
inline float LoadF32(const uint8_t* at) {
    const uint32_t bits = LoadU32(at);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void StoreU16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

inline void StoreU32(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

inline void StoreI32(uint8_t* at, int32_t value) { StoreU32(at, uint32_t(value)); }

inline void StoreF32(uint8_t* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    StoreU32(at, bits);
}

}  // namespace fmt
