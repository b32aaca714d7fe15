// The mixer's runs with AVX-512 F, BW and DQ (see player/mixer_runs.h;
// formats and thread rules: player/mixer.cpp). Not built for Windows, where
// the mixer takes the 8-frame AVX2 loops.
#include "player/mixer_runs.h"

#if defined(__x86_64__) && !defined(_WIN32)

#include <cstring>

namespace xm::runs {

// Sixteen frames at a time with AVX-512 (F, BW and DQ). The same window as
// above, twice as wide: frame k = 0 ... 15 lies at offset r = 0 ... 31 in a
// window that starts at index0 forward and at index0 - 30 backward, and its
// pair is the 16-bit words r and r + 1 of the 33 that are read, picked by
// one two-register word permutation whose indices are the pairs (r, r + 1).
// The lane order 0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15 lets
// the interleaving of each 128-bit lane give frames 0 ... 7 and 8 ... 15 in
// order. Steps of 2 to 4 samples take a window of 63 words (offsets up to
// 61, starting at index0 - 60 backward) from the same two registers.
// Masked loads stop the window at the sample's last readable word
// (length + kReadable - 1), which a frame of the run never passes, and
// masked loads and stores take the last frames of a run that are fewer than
// sixteen; so a run needs no per-frame loads and no scalar tail, except
// going backward within 30 (or 60) samples of the first (the window would
// start before it). (Not on Windows, where GCC does not keep the stack
// 64-byte aligned for spilled 512-bit registers.)
constexpr int32_t kWideBack = 30;        // window start below index0 going backward
constexpr int32_t kWideReach = 33;       // words read from the window start
constexpr int32_t kWiderBack = 60;       // the same for steps of 2 to 4 samples
constexpr int32_t kWiderReach = 63;

// One vector of the 32-bit halves a (low) and b (high).
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline __m512i Join(__m256i a, __m256i b) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
}

// The frame numbers k of the lanes, as 64-bit values: lanes 0 ... 7, 8 ... 15.
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline __m512i NearFrames() {
    return _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
}
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline __m512i FarFrames() {
    return _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
}

__attribute__((target("avx512f,avx512bw,avx512dq"))) inline __m512i InterpolateWide(__m512i pair, __m512i fraction) {
    const __m512i scaled = _mm512_set1_epi32(1 << kInterpBits);   // halves (32, 0)
    const __m512i difference = _mm512_set1_epi32(0x0001FFFF);     // halves (-1, 1)
    __m512i base = _mm512_madd_epi16(pair, scaled);
    __m512i d = _mm512_madd_epi16(pair, difference);
    __m512i g = _mm512_srli_epi32(fraction, kFracHalfShift);
    __m512i even = _mm512_srli_epi64(_mm512_mul_epi32(d, g), kInterpShift);
    __m512i odd = _mm512_mul_epi32(_mm512_srli_epi64(d, 32), _mm512_srli_epi64(g, 32));
    __m512i t = _mm512_mask_blend_epi32(0xAAAA, even, _mm512_slli_epi64(odd, 32 - kInterpShift));
    return _mm512_add_epi32(base, t);
}

// The lane constants of a run and the fractions, which advance by blocks.
struct WideWindow {
    __m512i lows;           // K, the low word of k delta, of each lane's frame k
    __m512i withCarry;      // permutation indices (r, r + 1) when fraction0 + K carries
    __m512i withoutCarry;   // and when it does not (one less)
    __m512i advance;        // low word of 16 delta
    __m512i fraction;       // of each lane's frame in the current block
    const int16_t* data;
    int64_t readable;       // words readable from index 0 of the sample, plus back
    int32_t back;           // 0 forward, kWideBack or kWiderBack backward
    __mmask32 lastWords;    // the words of the window's second register that are read
    uint32_t blocks;        // blocks of the run to render, the last one maybe partial
    uint32_t unmasked;      // leading blocks of 16 frames whose window is readable whole
};

// Sets up the window of a run of `run` frames from p; false when the run
// cannot use it (a step of more than 4 samples, or going backward too near
// the first sample).
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline bool MakeWideWindow(WideWindow& w, const int16_t* data,
                                                                                uint32_t length, int64_t p,
                                                                                int64_t delta, uint32_t run) {
    int64_t magnitude = delta < 0 ? -delta : delta;
    if (run == 0 || delta == 0 || magnitude > 2 * kWindowMaxStep) return false;
    bool wider = magnitude > kWindowMaxStep;
    int32_t reach = wider ? kWiderReach : kWideReach;
    w.data = data;
    w.back = delta < 0 ? (wider ? kWiderBack : kWideBack) : 0;
    w.lastWords = (__mmask32(1) << (reach - 32)) - 1;
    w.readable = int64_t(length) + kReadable + w.back;
    w.blocks = (run + 15) / 16;
    int64_t stride = 16 * magnitude;
    if (delta > 0) {
        // Blocks whose words are all readable: index0 + reach - 1 < length + kReadable.
        int64_t end = (int64_t(length) + kReadable - reach + 1) << kStepFracBits;
        w.unmasked = p >= end ? 0 : uint32_t(std::min<uint64_t>(run / 16, uint64_t(end - 1 - p) / uint64_t(stride) + 1));
    } else {
        // Blocks whose window starts at or after the first sample.
        int64_t first = int64_t(w.back) << kStepFracBits;
        w.blocks = p < first ? 0 : uint32_t(std::min<uint64_t>(w.blocks, uint64_t(p - first) / uint64_t(stride) + 1));
        w.unmasked = 0;
    }
    if (w.blocks == 0) return false;

    // Per lane: K and the indices of its pair, r = H + 1 (plus kWideBack
    // backward) when fraction0 + K carries and H when it does not.
    const __m512i step = _mm512_set1_epi64(delta);
    __m512i near = _mm512_mullo_epi64(NearFrames(), step);
    __m512i far = _mm512_mullo_epi64(FarFrames(), step);
    w.lows = Join(_mm512_cvtepi64_epi32(near), _mm512_cvtepi64_epi32(far));
    __m512i r = _mm512_add_epi32(
        Join(_mm512_cvtepi64_epi32(_mm512_srai_epi64(near, 32)), _mm512_cvtepi64_epi32(_mm512_srai_epi64(far, 32))),
        _mm512_set1_epi32(1 + w.back));
    w.withCarry = _mm512_add_epi32(_mm512_add_epi32(r, _mm512_slli_epi32(r, 16)), _mm512_set1_epi32(1 << 16));
    w.withoutCarry = _mm512_sub_epi32(w.withCarry, _mm512_set1_epi32(0x10001));
    w.advance = _mm512_set1_epi32(int32_t(uint32_t(16 * delta)));
    w.fraction = _mm512_add_epi32(_mm512_set1_epi32(int32_t(uint32_t(p))), w.lows);
    return true;
}

// The interpolated samples a of the block at p, in lane order, and the
// fractions moved on to the next block. Masked: the window is cut at the
// sample's last readable word.
template <bool kMasked>
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline __m512i WideBlock(WideWindow& w, int64_t p) {
    __mmask16 noCarry = _mm512_cmpge_epu32_mask(w.fraction, w.lows);
    __m512i index = _mm512_mask_blend_epi32(noCarry, w.withCarry, w.withoutCarry);
    const int16_t* window = w.data + ((p >> kStepFracBits) - w.back);
    __m512i first, last;
    if (kMasked) {
        int64_t readable = w.readable - (p >> kStepFracBits);   // at least 1
        __mmask32 rest = readable >= 64 ? ~__mmask32(0) : readable > 32 ? (__mmask32(1) << (readable - 32)) - 1 : 0;
        first = _mm512_maskz_loadu_epi16(readable >= 32 ? ~__mmask32(0) : (__mmask32(1) << readable) - 1, window);
        last = _mm512_maskz_loadu_epi16(rest & w.lastWords, window + 32);
    } else {
        first = _mm512_loadu_si512(window);
        last = _mm512_maskz_loadu_epi16(w.lastWords, window + 32);
    }
    __m512i a = InterpolateWide(_mm512_permutex2var_epi16(first, index, last), w.fraction);
    w.fraction = _mm512_add_epi32(w.fraction, w.advance);
    return a;
}

// Adds the lane-ordered contributions of `frames` frames (1 ... 16; all 16
// unless masked) to their interleaved sums.
template <bool kMasked>
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline void AddWide(int32_t* sums, __m512i left, __m512i right,
                                                                         uint32_t frames) {
    __m512i low = _mm512_unpacklo_epi32(left, right), high = _mm512_unpackhi_epi32(left, right);
    if (kMasked) {
        // Sums of frames 0 ... 7, then 8 ... 15, two per frame.
        __mmask16 lowSums = __mmask16((1u << (2 * std::min<uint32_t>(frames, 8))) - 1);
        __mmask16 highSums = __mmask16((1u << (2 * (frames > 8 ? frames - 8 : 0))) - 1);
        _mm512_mask_storeu_epi32(sums, lowSums, _mm512_add_epi32(_mm512_maskz_loadu_epi32(lowSums, sums), low));
        _mm512_mask_storeu_epi32(sums + 16, highSums,
                                 _mm512_add_epi32(_mm512_maskz_loadu_epi32(highSums, sums + 16), high));
    } else {
        _mm512_storeu_si512(sums, _mm512_add_epi32(_mm512_loadu_si512(sums), low));
        _mm512_storeu_si512(sums + 16, _mm512_add_epi32(_mm512_loadu_si512(sums + 16), high));
    }
}

__attribute__((target("avx512f,avx512bw,avx512dq"))) void RenderSteadyRunAvx512(const int16_t* data, uint32_t length,
                                                                       int64_t& pos, int64_t delta, int32_t* out,
                                                                       uint32_t run, int32_t leftTarget,
                                                                       int32_t rightTarget) {
    WideWindow w;
    if (!MakeWideWindow(w, data, length, pos, delta, run))
        return RenderSteadyRunAvx2(data, length, pos, delta, out, run, leftTarget, rightTarget);
    const __m512i leftVolume = _mm512_set1_epi32(leftTarget), rightVolume = _mm512_set1_epi32(rightTarget);
    int64_t p = pos;
    uint32_t i = 0;
    for (uint32_t b = 0; b < w.unmasked; ++b, i += 16, p += 16 * delta) {
        __m512i a = WideBlock<false>(w, p);
        AddWide<false>(out + 2 * i, _mm512_mullo_epi32(a, leftVolume), _mm512_mullo_epi32(a, rightVolume), 16);
    }
    for (uint32_t b = w.unmasked; b < w.blocks; ++b) {
        uint32_t frames = std::min<uint32_t>(16, run - i);
        __m512i a = WideBlock<true>(w, p);
        AddWide<true>(out + 2 * i, _mm512_mullo_epi32(a, leftVolume), _mm512_mullo_epi32(a, rightVolume), frames);
        i += frames;
        p += int64_t(frames) * delta;
    }
    if (i < run) RenderSteadyRunAvx2(data, length, p, delta, out + 2 * i, run - i, leftTarget, rightTarget);
    pos = p;
}

// Scale(a, v) of sixteen lanes: P = a v in 64 bits, ((P >> 5) + 1 when
// P < 0) >> 1, as in ScaleRamp (the low 32 bits of each result).
__attribute__((target("avx512f,avx512bw,avx512dq"))) inline __m512i ScaleWide(__m512i a, __m512i aOdd, __m512i v) {
    __m512i even = _mm512_mul_epi32(a, v);
    __m512i odd = _mm512_mul_epi32(aOdd, _mm512_srli_epi64(v, 32));
    even = _mm512_add_epi64(_mm512_srli_epi64(even, 5), _mm512_srli_epi64(even, 63));
    odd = _mm512_add_epi64(_mm512_srli_epi64(odd, 5), _mm512_srli_epi64(odd, 63));
    return _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(even, 1), _mm512_slli_epi64(odd, 31));
}

// A ramp run (or a steady one at volumes that are not whole targets),
// sixteen frames at a time from the same window.
__attribute__((target("avx512f,avx512bw,avx512dq"))) void RenderRunAvx512(const int16_t* data, uint32_t length,
                                                                 int64_t& pos, int64_t delta, int32_t* out,
                                                                 uint32_t run, int32_t& left, int32_t& right,
                                                                 int32_t leftStep, int32_t rightStep) {
    WideWindow w;
    if (!MakeWideWindow(w, data, length, pos, delta, run))
        return RenderRunAvx2(data, length, pos, delta, out, run, left, right, leftStep, rightStep);
    // Each lane's volumes, v + k step (32-bit, as the frames add them up).
    const __m512i frames = Join(_mm512_cvtepi64_epi32(NearFrames()), _mm512_cvtepi64_epi32(FarFrames()));
    __m512i leftVolume = _mm512_add_epi32(_mm512_set1_epi32(left), _mm512_mullo_epi32(frames, _mm512_set1_epi32(leftStep)));
    __m512i rightVolume =
        _mm512_add_epi32(_mm512_set1_epi32(right), _mm512_mullo_epi32(frames, _mm512_set1_epi32(rightStep)));
    const __m512i leftAdvance = _mm512_set1_epi32(int32_t(uint32_t(leftStep) * 16u));
    const __m512i rightAdvance = _mm512_set1_epi32(int32_t(uint32_t(rightStep) * 16u));
    int64_t p = pos;
    uint32_t i = 0;
    for (uint32_t b = 0; b < w.unmasked; ++b, i += 16, p += 16 * delta) {
        __m512i a = WideBlock<false>(w, p);
        __m512i aOdd = _mm512_srli_epi64(a, 32);
        AddWide<false>(out + 2 * i, ScaleWide(a, aOdd, leftVolume), ScaleWide(a, aOdd, rightVolume), 16);
        leftVolume = _mm512_add_epi32(leftVolume, leftAdvance);
        rightVolume = _mm512_add_epi32(rightVolume, rightAdvance);
    }
    for (uint32_t b = w.unmasked; b < w.blocks; ++b) {
        uint32_t count = std::min<uint32_t>(16, run - i);
        __m512i a = WideBlock<true>(w, p);
        __m512i aOdd = _mm512_srli_epi64(a, 32);
        AddWide<true>(out + 2 * i, ScaleWide(a, aOdd, leftVolume), ScaleWide(a, aOdd, rightVolume), count);
        leftVolume = _mm512_add_epi32(leftVolume, leftAdvance);
        rightVolume = _mm512_add_epi32(rightVolume, rightAdvance);
        i += count;
        p += int64_t(count) * delta;
    }
    pos = p;
    left = int32_t(uint32_t(left) + uint32_t(leftStep) * i);
    right = int32_t(uint32_t(right) + uint32_t(rightStep) * i);
    if (i < run) RenderRunAvx2(data, length, pos, delta, out + 2 * i, run - i, left, right, leftStep, rightStep);
}

}  // namespace xm::runs

#endif
