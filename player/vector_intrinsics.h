// The processor's vector intrinsics (x86-64 only), for the mixer's and the
// block conversion's AVX2 and AVX-512 loops.
#pragma once

#if defined(__x86_64__)
// GCC 12 takes the undefined pass-through operands of its AVX-512
// intrinsics for uninitialised values (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#endif
