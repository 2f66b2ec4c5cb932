// Loeffler-Ligtenberg-Moschytz factorisation with 13-bit constants. The first pass keeps
// kPass1Bits extra bits of precision. All arithmetic is modular (unsigned): a damaged stream's
// extreme coefficients give a wrong picture, never undefined behaviour.
#include "flash/video/idct.h"

#include <cstring>

#include "flash/video/simd.h"

namespace flash::video {

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int kPass2Shift = kConstBits + kPass1Bits + 3;

constexpr uint32_t C(double x) {
    return static_cast<uint32_t>(static_cast<int32_t>(x * (1 << kConstBits) + (x < 0 ? -0.5 : 0.5)));
}
constexpr uint32_t k0298 = C(0.298631336), k0390 = C(-0.390180644), k0541 = C(0.541196100);
constexpr uint32_t k0765 = C(0.765366865), k0899 = C(-0.899976223), k1175 = C(1.175875602);
constexpr uint32_t k1501 = C(1.501321110), k1847 = C(-1.847759065), k1961 = C(-1.961570560);
constexpr uint32_t k2053 = C(2.053119869), k2562 = C(-2.562915447), k3072 = C(3.072711026);

// One 8-point transform on scalars or vectors; outputs are scaled by 2^kConstBits. `round` is
// added to the DC path, so every output carries it.
template <typename T>
ZAVFLV_VEC_INLINE void Transform(const T* in, T* out, T round) {
    T z1 = (in[2] + in[6]) * k0541;
    T t2 = z1 + in[6] * k1847;
    T t3 = z1 + in[2] * k0765;
    T t0 = ((in[0] + in[4]) << kConstBits) + round;
    T t1 = ((in[0] - in[4]) << kConstBits) + round;
    T t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;

    T o0 = in[7], o1 = in[5], o2 = in[3], o3 = in[1];
    T y1 = o0 + o3, y2 = o1 + o2, y3 = o0 + o2, y4 = o1 + o3;
    T y5 = (y3 + y4) * k1175;
    o0 *= k0298;
    o1 *= k2053;
    o2 *= k3072;
    o3 *= k1501;
    y1 *= k0899;
    y2 *= k2562;
    y3 = y3 * k1961 + y5;
    y4 = y4 * k0390 + y5;
    o0 += y1 + y3;
    o1 += y2 + y4;
    o2 += y2 + y3;
    o3 += y1 + y4;

    out[0] = t10 + o3;
    out[7] = t10 - o3;
    out[1] = t11 + o2;
    out[6] = t11 - o2;
    out[2] = t12 + o1;
    out[5] = t12 - o1;
    out[3] = t13 + o0;
    out[4] = t13 - o0;
}

// Both passes; `rows` receives the eight output rows (row y: the eight pixels of line y).
inline void Run(const int16_t* block, I32x8* rows) {
    alignas(32) uint32_t tmp[8][8];
    bool onlyFirstRow = true;
    for (int r = 0; r < 8; ++r) {
        const int16_t* b = block + 8 * r;
        uint64_t ac;
        std::memcpy(&ac, b + 4, 8);
        bool dcOnly = (b[1] | b[2] | b[3]) == 0 && ac == 0;
        if (dcOnly) {
            uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(b[0])) << kPass1Bits;
            for (int c = 0; c < 8; ++c) tmp[r][c] = v;
            if (r && b[0]) onlyFirstRow = false;
            continue;
        }
        if (r) onlyFirstRow = false;
        uint32_t in[8], out[8];
        for (int c = 0; c < 8; ++c) in[c] = static_cast<uint32_t>(static_cast<int32_t>(b[c]));
        Transform<uint32_t>(in, out, 1u << (kConstBits - kPass1Bits - 1));
        for (int c = 0; c < 8; ++c) tmp[r][c] = static_cast<uint32_t>(static_cast<int32_t>(out[c]) >> (kConstBits - kPass1Bits));
    }
    U32x8 v[8];
    for (int r = 0; r < 8; ++r) v[r] = LoadV<U32x8>(tmp[r]);
    const uint32_t round = 1u << (kPass2Shift - 1);
    if (onlyFirstRow) {
        I32x8 o = reinterpret_cast<I32x8>((v[0] << kConstBits) + round) >> kPass2Shift;
        for (int y = 0; y < 8; ++y) rows[y] = o;
        return;
    }
    U32x8 roundV = U32x8{} + round;
    U32x8 out[8];
    Transform<U32x8>(v, out, roundV);
    for (int y = 0; y < 8; ++y) rows[y] = reinterpret_cast<I32x8>(out[y]) >> kPass2Shift;
}

}  // namespace

void Idct(const int16_t* block, int32_t* out) {
    I32x8 rows[8];
    Run(block, rows);
    for (int y = 0; y < 8; ++y) StoreV(out + 8 * y, rows[y]);
}

void IdctPut(const int16_t* block, uint8_t* dst, ptrdiff_t stride) {
    I32x8 rows[8];
    Run(block, rows);
    for (int y = 0; y < 8; ++y) StoreV(dst + y * stride, __builtin_convertvector(Clamp255(rows[y]), U8x8));
}

void IdctAdd(const int16_t* block, uint8_t* dst, ptrdiff_t stride) {
    I32x8 rows[8];
    Run(block, rows);
    for (int y = 0; y < 8; ++y) {
        uint8_t* d = dst + y * stride;
        I32x8 p = __builtin_convertvector(LoadV<U8x8>(d), I32x8);
        StoreV(d, __builtin_convertvector(Clamp255(p + rows[y]), U8x8));
    }
}

void DcPut(int dc, uint8_t* dst, ptrdiff_t stride) {
    int v = (dc + 4) >> 3;
    uint8_t b = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    for (int y = 0; y < 8; ++y) std::memset(dst + y * stride, b, 8);
}

void DcAdd(int dc, uint8_t* dst, ptrdiff_t stride) {
    I32x8 add = I32x8{} + ((dc + 4) >> 3);
    for (int y = 0; y < 8; ++y) {
        uint8_t* d = dst + y * stride;
        I32x8 p = __builtin_convertvector(LoadV<U8x8>(d), I32x8);
        StoreV(d, __builtin_convertvector(Clamp255(p + add), U8x8));
    }
}

}  // namespace flash::video
