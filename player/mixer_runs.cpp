// The mixer's runs in plain C++ and with AVX2 and AVX-512 (see
// player/mixer_runs.h; formats and thread rules: player/mixer.cpp).
#include "player/mixer_runs.h"

#include <cstring>

#include "player/vector_intrinsics.h"

namespace xm::runs {

// Renders `run` frames from 32.32 position pos, moving by delta per frame.
// Every read lies at or after the first sample and at most one sample past
// the boundary the run stops at (the guards cover it).
void RenderRun(const int16_t* data, int64_t& pos, int64_t delta, int32_t* out, uint32_t run,
               int32_t& left, int32_t& right, int32_t leftStep, int32_t rightStep) {
    int64_t p = pos;
    int32_t l = left, r = right;
    for (uint32_t i = 0; i < run; ++i) {
        uint32_t index = uint32_t(p >> kStepFracBits);
        uint32_t fraction = uint32_t(p);
        int32_t s0 = data[index], s1 = data[index + 1];
        int32_t a = (s0 << kInterpBits) +
                    int32_t((int64_t(s1 - s0) * (fraction >> kFracHalfShift)) >> kInterpShift);
        Add(out[2 * i], Scale(a, l));
        Add(out[2 * i + 1], Scale(a, r));
        l += leftStep;
        r += rightStep;
        p += delta;
    }
    pos = p;
    left = l;
    right = r;
}

// The same run at steady volumes that are whole targets (64 t): each frame
// adds exactly a x t, which 32-bit multiplication gives modulo 2^32, as the
// sums keep it.
void RenderSteadyRunPlain(const int16_t* data, int64_t& pos, int64_t delta, int32_t* out, uint32_t run,
                          int32_t leftTarget, int32_t rightTarget) {
    int64_t p = pos;
    uint32_t tl = uint32_t(leftTarget), tr = uint32_t(rightTarget);
    for (uint32_t i = 0; i < run; ++i) {
        uint32_t index = uint32_t(p >> kStepFracBits);
        uint32_t fraction = uint32_t(p);
        int32_t s0 = data[index], s1 = data[index + 1];
        uint32_t a = uint32_t((s0 << kInterpBits) +
                              int32_t((int64_t(s1 - s0) * (fraction >> kFracHalfShift)) >> kInterpShift));
        out[2 * i] = int32_t(uint32_t(out[2 * i]) + a * tl);
        out[2 * i + 1] = int32_t(uint32_t(out[2 * i + 1]) + a * tr);
        p += delta;
    }
    pos = p;
}

#if defined(__x86_64__)
// Samples index and index + 1 as one 32-bit word (index in the low half).
inline int Word(const int16_t* data, uint32_t index) {
    int word;
    std::memcpy(&word, data + index, sizeof word);
    return word;
}

// The interpolated samples a of eight frames from their sample pairs (s0 in
// the low half of each word, s1 in the high half) and their fractions:
// 32 s0 and d = s1 - s0 are pairwise products of the halves, and
// d x (fraction / 2) is a signed 64-bit product for the even and the odd
// frames, whose bits 26 ... 57 are the 32-bit result.
__attribute__((target("avx2"))) inline __m256i Interpolate(__m256i pair, __m256i fraction) {
    const __m256i scaled = _mm256_set1_epi32(1 << kInterpBits);   // halves (32, 0)
    const __m256i difference = _mm256_set1_epi32(0x0001FFFF);     // halves (-1, 1)
    __m256i base = _mm256_madd_epi16(pair, scaled);
    __m256i d = _mm256_madd_epi16(pair, difference);
    __m256i g = _mm256_srli_epi32(fraction, kFracHalfShift);
    __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(d, g), kInterpShift);
    __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(d, 32), _mm256_srli_epi64(fraction, 32 + kFracHalfShift));
    __m256i t = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32 - kInterpShift), 0xAA);
    return _mm256_add_epi32(base, t);
}

// The vector loops hold eight frames in the lane order 0, 1, 4, 5, 2, 3, 6,
// 7: interleaving each lane half of two such vectors (left and right) then
// gives frames 0 ... 3 and 4 ... 7 in order, without crossing lane halves.
constexpr int kLaneFrame[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// Sample pairs of eight consecutive frames read from one 16-sample window
// instead of eight loads. Frame k (0 ... 7) lies at p + k delta; with
// D = k delta = H 2^32 + K (K the low word), its fraction is
// f = fraction0 + K (mod 2^32) and its index index0 + H + carry, where the
// sum carried when f < K; so index and fraction come from 32-bit lanes
// alone, and the fractions advance by the low word of 8 delta per block.
// Forward the window starts at index0, backward at index0 - 14: with
// |delta| <= 2 every frame's index lies at offset r = 0 ... 15 in it and its
// pair is the word at r, taken from the window loaded at an even or odd
// start. Blocks whose window would reach before the first sample or past the
// readable words (kReadable) use per-frame loads instead (WindowBlocks).
constexpr int32_t kWindowBack = 14;       // window start below index0 going backward
constexpr int32_t kWindowReach = 17;      // samples from the window start that are read

struct PairWindow {
    __m256i low;       // K of each lane's frame
    __m256i offset;    // H + 1 (+ kWindowBack backward) of each lane's frame
    __m256i advance;   // low word of 8 delta
    int32_t back;      // 0 forward, kWindowBack backward
};

// The window constants, and the fractions of the block at p.
__attribute__((target("avx2"))) inline PairWindow MakeWindow(int64_t delta, int64_t p, __m256i& fraction) {
    alignas(32) uint32_t low[8];
    alignas(32) int32_t offset[8];
    int32_t back = delta < 0 ? kWindowBack : 0;
    for (int lane = 0; lane < 8; ++lane) {
        int64_t d = kLaneFrame[lane] * delta;
        low[lane] = uint32_t(d);
        offset[lane] = int32_t(d >> kStepFracBits) + 1 + back;
    }
    PairWindow w{_mm256_load_si256(reinterpret_cast<const __m256i*>(low)),
                 _mm256_load_si256(reinterpret_cast<const __m256i*>(offset)),
                 _mm256_set1_epi32(int32_t(uint32_t(8 * delta))), back};
    fraction = _mm256_add_epi32(_mm256_set1_epi32(int32_t(uint32_t(p))), w.low);
    return w;
}

// Whole blocks of `frames` frames from p whose windows (`back` samples
// below index0 going backward, `reach` samples read from the window start)
// lie within the sample's readable words (0 ... length + kReadable - 1),
// at most `blocks`.
inline uint32_t WindowBlocks(int64_t p, int64_t delta, uint32_t length, uint32_t blocks, int32_t frames = 8,
                             int32_t back = kWindowBack, int32_t reach = kWindowReach) {
    if (blocks == 0 || delta == 0 || delta > kWindowMaxStep || delta < -kWindowMaxStep) return 0;
    int64_t stride = frames * (delta < 0 ? -delta : delta);
    int64_t last;   // blocks whose start lies before this point (forward) or at or after it (backward)
    if (delta > 0) {
        last = (int64_t(length) + kReadable - reach + 1) << kStepFracBits;
        if (p >= last) return 0;
        return uint32_t(std::min<uint64_t>(blocks, uint64_t(last - 1 - p) / uint64_t(stride) + 1));
    }
    last = int64_t(back) << kStepFracBits;
    if (p < last || (p >> kStepFracBits) - back + reach > int64_t(length) + kReadable) return 0;
    return uint32_t(std::min<uint64_t>(blocks, uint64_t(p - last) / uint64_t(stride) + 1));
}

// Pairs of the block starting at p, whose fractions are given.
__attribute__((target("avx2"))) inline __m256i WindowPairs(const int16_t* data, const PairWindow& w, int64_t p,
                                                            __m256i fraction) {
    // -1 where fraction0 + K did not carry (f >= K).
    __m256i noCarry = _mm256_cmpeq_epi32(_mm256_max_epu32(fraction, w.low), fraction);
    __m256i r = _mm256_add_epi32(w.offset, noCarry);
    const int16_t* base = data + ((p >> kStepFracBits) - w.back);
    __m256i even = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
    __m256i odd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 1));
    __m256i word = _mm256_srli_epi32(r, 1);
    __m256 pickOdd = _mm256_castsi256_ps(_mm256_slli_epi32(r, 31));
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(even, word)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(odd, word)),
                                                pickOdd));
}

// Adds a x t of eight frames (in lane order) to their interleaved sums.
__attribute__((target("avx2"))) inline void AddSteady(int32_t* out, __m256i a, __m256i leftTarget,
                                                      __m256i rightTarget) {
    __m256i* sums = reinterpret_cast<__m256i*>(out);
    __m256i left = _mm256_mullo_epi32(a, leftTarget);
    __m256i right = _mm256_mullo_epi32(a, rightTarget);
    __m256i first = _mm256_unpacklo_epi32(left, right);
    __m256i second = _mm256_unpackhi_epi32(left, right);
    _mm256_storeu_si256(sums, _mm256_add_epi32(_mm256_loadu_si256(sums), first));
    _mm256_storeu_si256(sums + 1, _mm256_add_epi32(_mm256_loadu_si256(sums + 1), second));
}

// Eight frames at a time. Blocks whose window is readable take their pairs
// from it; the others make one 32-bit load per frame (the word at the
// sample's index holds it and its successor). a x t lands in the
// interleaved sums. The tail goes through the plain loop.
__attribute__((target("avx2"))) void RenderSteadyRunAvx2(const int16_t* data, uint32_t length, int64_t& pos,
                                                         int64_t delta, int32_t* out, uint32_t run,
                                                         int32_t leftTarget, int32_t rightTarget) {
    uint32_t i = 0;
    int64_t p = pos;
    const __m256i leftVolume = _mm256_set1_epi32(leftTarget), rightVolume = _mm256_set1_epi32(rightTarget);
    uint32_t windowed = WindowBlocks(p, delta, length, run / 8);
    if (windowed != 0) {
        __m256i fraction;
        const PairWindow w = MakeWindow(delta, p, fraction);
        const int64_t advance = 8 * delta;
        for (uint32_t b = 0; b < windowed; ++b, i += 8, p += advance) {
            __m256i pair = WindowPairs(data, w, p, fraction);
            AddSteady(out + 2 * i, Interpolate(pair, fraction), leftVolume, rightVolume);
            fraction = _mm256_add_epi32(fraction, w.advance);
        }
    }
    if (run - i >= 8) {
        // Positions of frames 0, 1, 2, 3 and 4, 5, 6, 7; each lane half's
        // fractions and indices taken together give the lane order.
        __m256i posA = _mm256_set_epi64x(p + 3 * delta, p + 2 * delta, p + delta, p);
        __m256i posB = _mm256_add_epi64(posA, _mm256_set1_epi64x(4 * delta));
        const __m256i advance = _mm256_set1_epi64x(8 * delta);
        uint32_t start = i;
        for (; i + 8 <= run; i += 8) {
            __m256i a4 = _mm256_shuffle_epi32(posA, 0xD8);   // f0 f1 i0 i1 | f2 f3 i2 i3
            __m256i b4 = _mm256_shuffle_epi32(posB, 0xD8);   // f4 f5 i4 i5 | f6 f7 i6 i7
            __m256i fraction = _mm256_unpacklo_epi64(a4, b4);
            __m256i index = _mm256_unpackhi_epi64(a4, b4);
            posA = _mm256_add_epi64(posA, advance);
            posB = _mm256_add_epi64(posB, advance);
            // Eight plain loads: faster than a gather instruction on many
            // processors, and the same words.
            alignas(32) uint32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
            __m256i pair = _mm256_setr_epi32(Word(data, at[0]), Word(data, at[1]), Word(data, at[2]), Word(data, at[3]),
                                             Word(data, at[4]), Word(data, at[5]), Word(data, at[6]), Word(data, at[7]));
            AddSteady(out + 2 * i, Interpolate(pair, fraction), leftVolume, rightVolume);
        }
        p += int64_t(i - start) * delta;
    }
    RenderSteadyRunPlain(data, p, delta, out + 2 * i, run - i, leftTarget, rightTarget);
    pos = p;
}

// A ramp run (or a steady one at volumes that are not whole targets):
// blocks whose window is readable eight frames at a time, the rest through
// the plain loop.
__attribute__((target("avx2"))) void RenderRunAvx2(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta,
                                                   int32_t* out, uint32_t run, int32_t& left, int32_t& right,
                                                   int32_t leftStep, int32_t rightStep) {
    uint32_t windowed = WindowBlocks(pos, delta, length, run / 8);
    if (windowed != 0) {
        __m256i fraction;
        const PairWindow w = MakeWindow(delta, pos, fraction);
        const int64_t advance = 8 * delta;
        __m256i first = _mm256_setr_epi32(left, right, left + leftStep, right + rightStep, left + 2 * leftStep,
                                          right + 2 * rightStep, left + 3 * leftStep, right + 3 * rightStep);
        const __m256i four = _mm256_setr_epi32(4 * leftStep, 4 * rightStep, 4 * leftStep, 4 * rightStep,
                                               4 * leftStep, 4 * rightStep, 4 * leftStep, 4 * rightStep);
        const __m256i eight = _mm256_add_epi32(four, four);
        __m256i second = _mm256_add_epi32(first, four);
        int64_t p = pos;
        int32_t* sums = out;
        for (uint32_t b = 0; b < windowed; ++b, sums += 16, p += advance) {
            __m256i pair = WindowPairs(data, w, p, fraction);
            __m256i a = Interpolate(pair, fraction);
            fraction = _mm256_add_epi32(fraction, w.advance);
            __m256i* at = reinterpret_cast<__m256i*>(sums);
            __m256i low = ScaleRamp(_mm256_unpacklo_epi32(a, a), first);    // frames 0 ... 3, each twice
            __m256i high = ScaleRamp(_mm256_unpackhi_epi32(a, a), second);  // frames 4 ... 7
            _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), low));
            _mm256_storeu_si256(at + 1, _mm256_add_epi32(_mm256_loadu_si256(at + 1), high));
            first = _mm256_add_epi32(first, eight);
            second = _mm256_add_epi32(second, eight);
        }
        uint32_t frames = 8 * windowed;
        pos = p;
        left = int32_t(uint32_t(left) + uint32_t(leftStep) * frames);
        right = int32_t(uint32_t(right) + uint32_t(rightStep) * frames);
        out += 2 * frames;
        run -= frames;
    }
    RenderRun(data, pos, delta, out, run, left, right, leftStep, rightStep);
}

#endif

bool HaveAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool HaveAvx512() {
#if defined(__x86_64__) && !defined(_WIN32)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq");
#else
    return false;
#endif
}

}  // namespace xm::runs
