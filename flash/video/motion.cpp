#include "flash/video/motion.h"

#include "flash/video/simd.h"

namespace flash::video {

namespace {

// V: a row of W bytes; Wide: the same row as 16-bit lanes.
template <typename V, typename Wide, int H>
inline void Predict(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int half) {
    switch (half) {
    case 0:
        for (int y = 0; y < H; ++y) StoreV(dst + y * ds, LoadV<V>(src + y * ss));
        break;
    case 1:
        for (int y = 0; y < H; ++y) {
            const uint8_t* s = src + y * ss;
            StoreV(dst + y * ds, AvgV(LoadV<V>(s), LoadV<V>(s + 1)));
        }
        break;
    case 2: {
        V above = LoadV<V>(src);
        for (int y = 0; y < H; ++y) {
            V below = LoadV<V>(src + (y + 1) * ss);
            StoreV(dst + y * ds, AvgV(above, below));
            above = below;
        }
        break;
    }
    default: {
        const uint8_t* s = src;
        Wide above = __builtin_convertvector(LoadV<V>(s), Wide) + __builtin_convertvector(LoadV<V>(s + 1), Wide);
        for (int y = 0; y < H; ++y) {
            s += ss;
            Wide below = __builtin_convertvector(LoadV<V>(s), Wide) + __builtin_convertvector(LoadV<V>(s + 1), Wide);
            StoreV(dst + y * ds, __builtin_convertvector((above + below + 2) >> 2, V));
            above = below;
        }
        break;
    }
    }
}

}  // namespace

void Predict16(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int half) {
    Predict<U8x16, U16x16, 16>(dst, ds, src, ss, half);
}

void Predict8(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int half) {
    Predict<U8x8, U16x8, 8>(dst, ds, src, ss, half);
}

}  // namespace flash::video
