// Conversions from floats to the integers the effects draw with, defined for
// every input: NaN gives 0, and infinities and values beyond 32 bits
// saturate at INT32_MIN / INT32_MAX. Inside the 32-bit range they are the
// plain conversions. Also integer sums that saturate instead of wrapping.
#pragma once

#include <cmath>
#include <cstdint>

namespace gfx {

// 2^31 as a float, exactly.
inline constexpr float kTwoTo31 = 2147483648.0f;

// To nearest, ties to even (2.5 -> 2, 3.5 -> 4), as the driver converts
// fields every frame.
inline int32_t RoundEven(float value) {
    if (std::isnan(value)) return 0;
    if (value >= kTwoTo31) return INT32_MAX;
    if (value < -kTwoTo31) return INT32_MIN;
    return int32_t(std::nearbyint(value));
}

// Toward zero.
inline int32_t Truncate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return INT32_MAX;
    if (value <= -2147483649.0) return INT32_MIN;
    return int32_t(value);
}

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

inline int32_t SaturatingSub(int32_t a, int32_t b) {
    const int64_t difference = int64_t(a) - int64_t(b);
    return difference > INT32_MAX ? INT32_MAX : difference < INT32_MIN ? INT32_MIN : int32_t(difference);
}

}  // namespace gfx
