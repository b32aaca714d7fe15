// The conversion of the mixer's block sums to 16-bit output frames with the
// output gain and the level sums (see ConvertSum in player/records.h), in
// plain C++ and with AVX2 and AVX-512 where the processor has them; every
// path gives the same frames. Thread rule: whoever runs the block fill.
#include <algorithm>
#include <cstdint>

#include "player/player.h"
#include "player/records.h"
#include "player/vector_intrinsics.h"

namespace xm {

namespace {

constexpr uint32_t kSumsPerUnit = 8160;   // 255 x 32: a full voice at volume 127 reaches about half scale

// ConvertSum over a block of sums, written without branches so that the
// compiler vectorises it: |s| / 8,160 with halves rounded up is
// (|s| + 4,080) / 8,160.
void ConvertBlockPlain(const int32_t* mix, int16_t* out, uint32_t gain, uint32_t* leftSum, uint32_t* rightSum) {
    uint32_t left = 0, right = 0;
    for (uint32_t i = 0; i < kBlockFrames; ++i) {
        for (uint32_t side = 0; side < 2; ++side) {
            int32_t s = mix[2 * i + side];
            uint32_t magnitude = s < 0 ? 0u - uint32_t(s) : uint32_t(s);
            uint32_t m = std::min<uint32_t>((magnitude + kSumsPerUnit / 2) / kSumsPerUnit, 32767);
            m = (m * gain) >> kGainShift;
            (side ? right : left) += m;
            out[2 * i + side] = int16_t(s < 0 ? -int32_t(m) : int32_t(m));
        }
    }
    *leftSum = left;
    *rightSum = right;
}

#if defined(__x86_64__)
// Eight sums at a time. 8,160 = 32 x 255, and y / 255 = (y x 0x80808081)
// >> 39 for every 32-bit y, so the division is a shift and a 64-bit
// multiplication per lane.
__attribute__((target("avx2"))) void ConvertBlockAvx2(const int32_t* mix, int16_t* out, uint32_t gain,
                                                      uint32_t* leftSum, uint32_t* rightSum) {
    const __m256i half = _mm256_set1_epi32(int(kSumsPerUnit / 2));
    const __m256i magic = _mm256_set1_epi32(int(0x80808081u));
    const __m256i limit = _mm256_set1_epi32(32767);
    const __m256i gains = _mm256_set1_epi32(int(gain));
    __m256i total = _mm256_setzero_si256();   // lanes alternate left and right
    for (uint32_t k = 0; k < 2 * kBlockFrames; k += 16) {
        __m256i result[2];
        for (int h = 0; h < 2; ++h) {
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + k + 8 * h));
            __m256i y = _mm256_srli_epi32(_mm256_add_epi32(_mm256_abs_epi32(s), half), 5);
            __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(y, magic), 39);
            __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(y, 32), magic), 39);
            __m256i m = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
            m = _mm256_min_epu32(m, limit);
            m = _mm256_srli_epi32(_mm256_mullo_epi32(m, gains), kGainShift);
            total = _mm256_add_epi32(total, m);
            result[h] = _mm256_sign_epi32(m, s);
        }
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(result[0], result[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), packed);
    }
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), total);
    *leftSum = lanes[0] + lanes[2] + lanes[4] + lanes[6];
    *rightSum = lanes[1] + lanes[3] + lanes[5] + lanes[7];
}

#if !defined(_WIN32)
// Sixteen sums at a time with AVX-512 (F, BW and DQ), as above; the odd
// lanes' quotients are bits 39 ... 63 of their products, which a shift by 7
// leaves in the high half of each 64-bit lane.
__attribute__((target("avx512f,avx512bw,avx512dq"))) void ConvertBlockAvx512(const int32_t* mix, int16_t* out,
                                                                             uint32_t gain, uint32_t* leftSum,
                                                                             uint32_t* rightSum) {
    const __m512i half = _mm512_set1_epi32(int(kSumsPerUnit / 2));
    const __m512i magic = _mm512_set1_epi32(int(0x80808081u));
    const __m512i limit = _mm512_set1_epi32(32767);
    const __m512i gains = _mm512_set1_epi32(int(gain));
    const __m512i zero = _mm512_setzero_si512();
    __m512i total = zero;   // lanes alternate left and right
    for (uint32_t k = 0; k < 2 * kBlockFrames; k += 16) {
        __m512i s = _mm512_loadu_si512(mix + k);
        __m512i y = _mm512_srli_epi32(_mm512_add_epi32(_mm512_abs_epi32(s), half), 5);
        __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(y, magic), 39);
        __m512i odd = _mm512_srli_epi64(_mm512_mul_epu32(_mm512_srli_epi64(y, 32), magic), 39 - 32);
        __m512i m = _mm512_min_epu32(_mm512_mask_blend_epi32(0xAAAA, even, odd), limit);
        m = _mm512_srli_epi32(_mm512_mullo_epi32(m, gains), kGainShift);
        total = _mm512_add_epi32(total, m);
        __m512i signedM = _mm512_mask_sub_epi32(m, _mm512_movepi32_mask(s), zero, m);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm512_cvtepi32_epi16(signedM));
    }
    uint32_t lanes[16];
    _mm512_storeu_si512(lanes, total);
    uint32_t left = 0, right = 0;
    for (int lane = 0; lane < 16; lane += 2) {
        left += lanes[lane];
        right += lanes[lane + 1];
    }
    *leftSum = left;
    *rightSum = right;
}
#endif
#endif

}  // namespace

int16_t ConvertSum(int32_t sum, uint32_t gain, uint32_t* levelSum) {
    uint32_t magnitude = sum < 0 ? 0u - uint32_t(sum) : uint32_t(sum);
    uint32_t m = magnitude / kSumsPerUnit;
    if (magnitude % kSumsPerUnit >= kSumsPerUnit / 2) ++m;   // halves round up
    if (m >= 32768) m = 32767;
    m = (m * gain) >> kGainShift;
    *levelSum += m;
    return sum < 0 ? int16_t(-int32_t(m)) : int16_t(m);
}

void ConvertBlock(const int32_t* mix, int16_t* out, uint32_t gain, uint32_t* leftSum, uint32_t* rightSum) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (gUseAvx2 && gUseAvx512) return ConvertBlockAvx512(mix, out, gain, leftSum, rightSum);
#endif
#if defined(__x86_64__)
    if (gUseAvx2) return ConvertBlockAvx2(mix, out, gain, leftSum, rightSum);
#endif
    ConvertBlockPlain(mix, out, gain, leftSum, rightSum);
}

}  // namespace xm
