// Fixed-width vectors of the GCC/clang vector extension: the compiler turns them into SSE2 (or
// whatever the target has) and into plain loops elsewhere.
#pragma once
#include <cstdint>
#include <cstring>

namespace flash::video {

// Always inlined: a 32-byte vector passed to a real call would depend on whether AVX is enabled.
#define ZAVFLV_VEC_INLINE inline __attribute__((always_inline))

typedef int32_t I32x8 __attribute__((vector_size(32)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));
typedef int16_t I16x8 __attribute__((vector_size(16)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint8_t U8x8 __attribute__((vector_size(8)));

template <typename V>
ZAVFLV_VEC_INLINE V LoadV(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
ZAVFLV_VEC_INLINE void StoreV(void* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Rounded average of two byte vectors, (a + b + 1) >> 1, without widening.
template <typename V>
ZAVFLV_VEC_INLINE V AvgV(V a, V b) {
    return (a | b) - ((a ^ b) >> 1);
}

// Clamp to 0..255.
ZAVFLV_VEC_INLINE I32x8 Clamp255(I32x8 v) {
    v &= (v > 0);                    // negative lanes -> 0 (the comparison gives -1 or 0)
    I32x8 over = v > 255;
    return (v & ~over) | (over & 255);
}

}  // namespace flash::video
