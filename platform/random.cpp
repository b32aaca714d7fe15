// Random numbers: a 64-bit permuted congruential generator, seeded from the
// tick count at its first use unless a seed was given.
#include "platform/platform.h"

#include <cmath>

namespace plat {

namespace {
// Written only by the main thread (effects and set-up draw random numbers there).
uint64_t gState = 0;
bool gSeeded = false;

uint32_t NextWord() {
    if (!gSeeded) SeedRandom(TickCount());
    uint64_t old = gState;
    gState = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    uint32_t rot = uint32_t(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}
}  // namespace

void SeedRandom(uint32_t seed) {
    gState = 0x853c49e6748fea9bULL ^ (uint64_t(seed) << 1);
    gSeeded = true;
    NextWord();
}

int32_t Random(int32_t n) {
    if (n <= 0) return 0;
    // Multiply-shift maps 32 random bits onto n + 1 values.
    uint64_t range = uint64_t(n) + 1;
    return int32_t((uint64_t(NextWord()) * range) >> 32);
}

float RandomBetween(float low, float high) {
    int32_t k = int32_t(std::nearbyint(high - low));   // default rounding: ties to even
    return high - float(Random(k));
}

}  // namespace plat
