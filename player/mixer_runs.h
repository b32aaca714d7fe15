// The mixer's runs: a voice's frames rendered up to one boundary with no
// tests inside the loop, in plain C++ and with AVX2 and AVX-512 where the
// processor has them (the vector loops give the plain loop's sums bit for
// bit). Formats and thread rules: player/mixer.cpp.
#pragma once

#include <cstdint>

#include "player/records.h"
#include "player/vector_intrinsics.h"

namespace xm::runs {

constexpr int kInterpBits = 5;                 // a = 32 x sample
constexpr int kFracHalfShift = 1;              // the fraction enters the product as 31 bits
constexpr int kInterpShift = 26;               // (s1 - s0) x (fraction / 2) >> 26 = 5 extra bits
constexpr int kCountShift = 5;                 // distance and step are divided with 5 bits dropped
constexpr int32_t kRampFrames = 1 << kRampShift;
constexpr int64_t kReadable = kGuardSamples + kSlackSamples;   // readable words after a sample's last one
constexpr uint32_t kFallbackStepFraction = 3579136;   // 40 Hz at 48,000 Hz
constexpr uint64_t kFallbackShiftedStep = kFallbackStepFraction >> kCountShift;   // 111,848

// Contribution of interpolated sample a at current volume v (1/64 units):
// P = a v; ((P >> 5) + 1 when P < 0) >> 1. At v = 64 t this is exactly a t.
inline int32_t Scale(int32_t a, int32_t v) {
    int64_t p = int64_t(a) * v;
    return int32_t(((p >> 5) + (p < 0 ? 1 : 0)) >> 1);
}

inline void Add(int32_t& sum, int32_t value) { sum = int32_t(uint32_t(sum) + uint32_t(value)); }

// Renders `run` frames from 32.32 position pos, moving by delta per frame,
// with the current volumes moving by leftStep and rightStep per frame. Every
// read lies at or after the first sample and at most one sample past the
// boundary the run stops at (the guards cover it).
void RenderRun(const int16_t* data, int64_t& pos, int64_t delta, int32_t* out, uint32_t run, int32_t& left,
               int32_t& right, int32_t leftStep, int32_t rightStep);
// The same run at steady volumes that are whole targets (64 t).
void RenderSteadyRunPlain(const int16_t* data, int64_t& pos, int64_t delta, int32_t* out, uint32_t run,
                          int32_t leftTarget, int32_t rightTarget);
#if defined(__x86_64__)
// The same with AVX2; `length` is the sample's length, for the window reads.
void RenderSteadyRunAvx2(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out,
                         uint32_t run, int32_t leftTarget, int32_t rightTarget);
void RenderRunAvx2(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out, uint32_t run,
                   int32_t& left, int32_t& right, int32_t leftStep, int32_t rightStep);
#if !defined(_WIN32)
// The same with AVX-512 F, BW and DQ.
void RenderSteadyRunAvx512(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out,
                           uint32_t run, int32_t leftTarget, int32_t rightTarget);
void RenderRunAvx512(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out, uint32_t run,
                     int32_t& left, int32_t& right, int32_t leftStep, int32_t rightStep);
#endif
#endif

#if defined(__x86_64__)
// The longest step the AVX2 and AVX-512 windows cover: 2 samples a frame
// (larger steps take per-frame loads).
constexpr int64_t kWindowMaxStep = int64_t(2) << kStepFracBits;

// Contributions of eight frames of a ramp: P = a v in 64 bits for both
// sides, ((P >> 5) + 1 when P < 0) >> 1. The low 32 bits of the result are
// bits 1 ... 32 of (P >> 5) + (P < 0), which a logical shift gives as well
// as an arithmetic one. a2 holds each frame's a twice, volumes its (left,
// right) volumes; the result is the frames' (left, right) contributions.
__attribute__((target("avx2"))) inline __m256i ScaleRamp(__m256i a2, __m256i volumes) {
    __m256i left = _mm256_mul_epi32(a2, volumes);
    __m256i right = _mm256_mul_epi32(a2, _mm256_srli_epi64(volumes, 32));
    left = _mm256_add_epi64(_mm256_srli_epi64(left, 5), _mm256_srli_epi64(left, 63));
    right = _mm256_add_epi64(_mm256_srli_epi64(right, 5), _mm256_srli_epi64(right, 63));
    return _mm256_blend_epi32(_mm256_srli_epi64(left, 1), _mm256_slli_epi64(right, 31), 0xAA);
}

#endif

// What the processor offers (false where the loops are not built).
bool HaveAvx2();
bool HaveAvx512();

}  // namespace xm::runs
