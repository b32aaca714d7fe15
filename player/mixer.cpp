// Mixer: resamples every active voice into the mix buffer.
//
// Formats:
//   sample data       signed 16-bit (8-bit data already times 256), with
//                     kGuardSamples and then kSlackSamples readable words
//                     after the end (kReadable); the first guard holds the
//                     loop guard (loop start for forward loops, the last loop
//                     sample for ping-pong loops, 0 otherwise)
//   position, step    32.32 (kStepFracBits): index + 2^-32 fraction; a run
//                     works on the combined 64-bit value
//   interpolated a    the sample times 32 (kInterpBits extra bits)
//   volumes           current volumes in 1/64 units: a target t is 64 t; a
//                     ramp moves them linearly over kRampFrames frames
//   mix sums          int32 per side; a voice at steady target t adds a x t
//                     (about sample x 32 x t); sums wrap rather than trap
//
// Threads: audio thread only (or the host during the pre-fill and offline
// rendering). The voices change only here and in UpdateVoice, which runs
// between calls on the same thread.
//
// Structure: each voice's fields are copied into locals; the voice renders
// whole runs up to the nearest boundary (tick end, loop or sample end, ramp
// end) with no tests inside the run; the boundary is handled between runs,
// and the locals are stored back at the end.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "player/records.h"
#include "player/vector_intrinsics.h"

namespace xm {

namespace {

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
constexpr int64_t kWindowMaxStep = int64_t(2) << kStepFracBits;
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

#if !defined(_WIN32)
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

const bool kHaveAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                         __builtin_cpu_supports("avx512dq");
#else
const bool kHaveAvx512 = false;
#endif

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#else
const bool kHaveAvx2 = false;
const bool kHaveAvx512 = false;
#endif

}  // namespace

bool gUseAvx2 = kHaveAvx2;
bool gUseAvx512 = kHaveAvx2 && kHaveAvx512;

namespace {

inline void RenderRampRun(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out,
                          uint32_t run, int32_t& left, int32_t& right, int32_t leftStep, int32_t rightStep) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (gUseAvx512 && gUseAvx2)
        return RenderRunAvx512(data, length, pos, delta, out, run, left, right, leftStep, rightStep);
#endif
#if defined(__x86_64__)
    if (gUseAvx2) return RenderRunAvx2(data, length, pos, delta, out, run, left, right, leftStep, rightStep);
#endif
    RenderRun(data, pos, delta, out, run, left, right, leftStep, rightStep);
}

inline void RenderSteadyRun(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out,
                            uint32_t run, int32_t leftTarget, int32_t rightTarget) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (gUseAvx512 && gUseAvx2)
        return RenderSteadyRunAvx512(data, length, pos, delta, out, run, leftTarget, rightTarget);
#endif
#if defined(__x86_64__)
    if (gUseAvx2) return RenderSteadyRunAvx2(data, length, pos, delta, out, run, leftTarget, rightTarget);
#endif
    RenderSteadyRunPlain(data, pos, delta, out, run, leftTarget, rightTarget);
}

// A new target restarts the ramp from the volumes reached, so a ramp always
// spans 64 frames.
inline void StartRampOnNewTarget(Voice& voice, int32_t left, int32_t right, int32_t& leftStep, int32_t& rightStep,
                                 uint32_t& ramp) {
    if (ramp == 0 || voice.rightTarget != voice.lastRightTarget || voice.leftTarget != voice.lastLeftTarget) {
        voice.lastRightTarget = uint16_t(voice.rightTarget);
        voice.lastLeftTarget = uint16_t(voice.leftTarget);
        rightStep = (voice.rightTarget * kRampFrames - right) >> kRampShift;
        leftStep = (voice.leftTarget * kRampFrames - left) >> kRampShift;
        ramp = (rightStep != 0 || leftStep != 0) ? kRampFrames : 0;
    }
}

// The boundary is reached: the position (32.32 samples) goes on into the
// loop. A count that fell a little short leaves the position just before
// the boundary: it is taken as at the boundary. False when the sample does
// not loop there (no loop, an empty loop, loop type 3).
inline bool CrossBoundary(uint8_t loopType, int64_t loopStart, int64_t loopEnd, int64_t boundary, int64_t& pos,
                          bool& backward) {
    const int64_t loopLength = loopEnd - loopStart;
    if (loopType == kLoopForward && loopLength > 0) {
        if (pos < boundary) pos = boundary;
        pos = loopStart + (pos - loopEnd) % loopLength;   // the fraction carries over
        return true;
    }
    if (loopType == kLoopPingPong && loopLength > 0) {
        // Unfold the bounce into one forward coordinate u over two loop
        // lengths: [0, L) forward from the start, [L, 2L) backward from the
        // end; the position is mirrored about the boundary it crossed.
        if (backward ? pos > boundary : pos < boundary) pos = boundary;
        int64_t u = backward ? 2 * loopLength - (pos - loopStart) : pos - loopStart;
        u %= 2 * loopLength;
        backward = u >= loopLength;
        pos = backward ? loopStart + 2 * loopLength - u : loopStart + u;
        return true;
    }
    return false;
}

void MixVoice(Voice& voice, int32_t* out, int32_t frames) {
    const SampleRecord& s = *voice.sample;
    const int64_t loopStart = int64_t(s.loopStart) << kStepFracBits;
    const int64_t loopEnd = int64_t(uint64_t(s.loopStart) + s.loopLength) << kStepFracBits;
    const int64_t length = int64_t(s.length) << kStepFracBits;

    int64_t pos = (int64_t(voice.position) << kStepFracBits) | voice.positionFraction;
    uint64_t step = (uint64_t(voice.stepInteger) << kStepFracBits) | voice.stepFraction;
    uint64_t shiftedStep = step >> kCountShift;
    if (shiftedStep == 0) {
        voice.stepFraction = kFallbackStepFraction;   // below 2^-27 samples a frame: 40 Hz
        step = (uint64_t(voice.stepInteger) << kStepFracBits) | kFallbackStepFraction;
        shiftedStep = kFallbackShiftedStep;
    }
    bool backward = voice.direction != 0;
    int32_t left = voice.currentLeft, right = voice.currentRight;
    int32_t leftStep = voice.leftRampStep, rightStep = voice.rightRampStep;
    uint32_t ramp = voice.rampCounter;
    bool idle = false;

    while (frames > 0) {
        int64_t boundary = backward ? loopStart : pos < loopEnd ? loopEnd : length;
        int64_t distance = backward ? pos - boundary : boundary - pos;
        if (distance < 0) break;   // adds nothing more in this call

        // Frames before the boundary is crossed, from the distance and the
        // step with 5 bits dropped. Going backward it is also bounded by the
        // exact count, so no read falls before the loop start.
        uint64_t shiftedDistance = uint64_t(distance) >> kCountShift;
        uint64_t count = shiftedDistance / shiftedStep + (shiftedDistance % shiftedStep ? 1 : 0);
        if (backward) count = std::min<uint64_t>(count, (uint64_t(distance) + step - 1) / step);

        if (count != 0) {
            uint32_t run = uint32_t(std::min<uint64_t>(count, uint64_t(frames)));
            StartRampOnNewTarget(voice, left, right, leftStep, rightStep, ramp);
            if (ramp != 0) run = std::min(run, ramp);
            int64_t delta = backward ? -int64_t(step) : int64_t(step);
            if (ramp == 0 && left == 0 && right == 0)
                pos += int64_t(run) * delta;   // silent: adds 0 to every frame, so only the position moves
            else if (ramp == 0 && (left & (kRampFrames - 1)) == 0 && (right & (kRampFrames - 1)) == 0)
                RenderSteadyRun(s.data, s.length, pos, delta, out, run, left >> kRampShift, right >> kRampShift);
            else
                RenderRampRun(s.data, s.length, pos, delta, out, run, left, right, leftStep, rightStep);
            out += 2 * run;
            frames -= int32_t(run);
            if (ramp != 0) {
                ramp -= run;
                if (ramp == 0) leftStep = rightStep = 0;
            }
            if (run != count) continue;   // cut by the ramp or the end of the call
        }

        if (!CrossBoundary(s.loopType, loopStart, loopEnd, boundary, pos, backward)) {
            idle = true;   // no loop (and type 3): the voice stops
            break;
        }
    }

    if (idle) {
        voice.sample = nullptr;
        voice.position = 0;
        voice.positionFraction = 0;
    } else {
        voice.position = uint32_t(pos >> kStepFracBits);
        voice.positionFraction = uint32_t(pos);
    }
    voice.direction = backward ? 1 : 0;
    voice.currentLeft = left;
    voice.currentRight = right;
    voice.leftRampStep = leftStep;
    voice.rightRampStep = rightStep;
    voice.rampCounter = uint16_t(ramp);
}

}  // namespace

// A voice that a note start has switched off and that has faded to exact
// silence adds 0 to every frame from now on, and nothing of its state
// survives its reuse by the next note start (which copies the playing
// voice's settings over it and restarts its sample), so it is not rendered.
bool Silent(const Voice& v) {
    return v.currentLeft == 0 && v.currentRight == 0 && v.leftTarget == 0 && v.rightTarget == 0 &&
           (v.rampCounter == 0 || (v.leftRampStep == 0 && v.rightRampStep == 0));
}

void MixVoices(int32_t* mix, int32_t frames) {
    Voice* voices = gSong.voices;
    for (int32_t ch = 0; ch < gSong.channels; ++ch) {
        const Voice* current = gSong.channelStates[ch].currentVoice;
        for (Voice* v = voices + 2 * ch; v < voices + 2 * ch + 2; ++v)
            if (v->sample && !(v != current && Silent(*v))) MixVoice(*v, mix, frames);
    }
}

}  // namespace xm
