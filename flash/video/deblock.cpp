#include "flash/video/deblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "flash/video/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flash::video {

namespace {

constexpr uint8_t kStrength[32] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7,
                                   7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12};

inline uint8_t Clip(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Pixels a, b | c, d across an edge, `step` apart.
inline void Edge(uint8_t* c, ptrdiff_t step, int strength) {
    int A = c[-2 * step], B = c[-step], C = c[0], D = c[step];
    int d = (A - 4 * B + 4 * C - D) / 8;
    int ad = std::abs(d);
    int d1 = std::max(0, ad - std::max(0, 2 * (ad - strength)));
    if (d < 0) d1 = -d1;
    int lim = std::abs(d1 / 2);
    int d2 = std::clamp((A - D) / 4, -lim, lim);
    c[-2 * step] = Clip(A - d2);
    c[-step] = Clip(B + d1);
    c[0] = Clip(C - d1);
    c[step] = Clip(D + d2);
}

// Strength of the macroblock holding plane pixel (x, y); `mbSize` pixels of the plane a macroblock
// (16 luma, 8 chroma).
inline int StrengthAt(int x, int y, int mbSize, const std::vector<uint8_t>& quant, int mbColumns) {
    size_t i = static_cast<size_t>(y / mbSize) * mbColumns + x / mbSize;
    return kStrength[i < quant.size() ? quant[i] & 31 : 0];
}

void FilterPlain(uint8_t* p, ptrdiff_t stride, int w, int h, int mbSize, const std::vector<uint8_t>& quant,
                 int mbColumns) {
    for (int y = 8; y + 1 < h; y += 8)  // horizontal edges first
        for (int x = 0; x < w; ++x) Edge(p + y * stride + x, stride, StrengthAt(x, y, mbSize, quant, mbColumns));
    for (int y = 0; y < h; ++y)
        for (int x = 8; x + 1 < w; x += 8) Edge(p + y * stride + x, 1, StrengthAt(x, y, mbSize, quant, mbColumns));
}


#if defined(__SSE2__)
// Edge on eight 16-bit lanes with SSE2's signed minimum and maximum; C's truncating divisions as
// shifts of the magnitude's sign-corrected value. The results are left unclipped: the caller packs
// them to bytes with unsigned saturation, which is Clip.
inline __m128i DivTrunc(__m128i v, int shift) {
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(static_cast<int16_t>((1 << shift) - 1)));
    return _mm_srai_epi16(_mm_add_epi16(v, bias), shift);
}
inline void EdgeSse2(__m128i& A, __m128i& B, __m128i& C, __m128i& D, __m128i strength) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = DivTrunc(_mm_add_epi16(_mm_sub_epi16(A, D), _mm_slli_epi16(_mm_sub_epi16(C, B), 2)), 3);
    const __m128i ad = _mm_max_epi16(d, _mm_sub_epi16(zero, d));
    const __m128i over = _mm_max_epi16(_mm_slli_epi16(_mm_sub_epi16(ad, strength), 1), zero);
    const __m128i m = _mm_max_epi16(_mm_sub_epi16(ad, over), zero);  // |d1|
    const __m128i sign = _mm_srai_epi16(d, 15);
    const __m128i d1 = _mm_sub_epi16(_mm_xor_si128(m, sign), sign);
    const __m128i lim = _mm_srli_epi16(m, 1);
    __m128i d2 = DivTrunc(_mm_sub_epi16(A, D), 2);
    d2 = _mm_min_epi16(_mm_max_epi16(d2, _mm_sub_epi16(zero, lim)), lim);
    A = _mm_sub_epi16(A, d2);
    B = _mm_add_epi16(B, d1);
    C = _mm_sub_epi16(C, d1);
    D = _mm_add_epi16(D, d2);
}

void FilterSse2(uint8_t* p, ptrdiff_t stride, int w, int h, int mbSize, const std::vector<uint8_t>& quant,
                int mbColumns) {
    const __m128i zero = _mm_setzero_si128();
    // horizontal edges, sixteen pixels at a time (one luma macroblock, two chroma ones)
    for (int y = 8; y + 1 < h; y += 8) {
        uint8_t* c = p + y * stride;
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            const __m128i s0 = _mm_set1_epi16(static_cast<int16_t>(StrengthAt(x, y, mbSize, quant, mbColumns)));
            const __m128i s1 = mbSize == 16 ? s0
                                            : _mm_set1_epi16(static_cast<int16_t>(StrengthAt(x + 8, y, mbSize, quant, mbColumns)));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - 2 * stride + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - stride + x));
            const __m128i cc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + stride + x));
            __m128i A0 = _mm_unpacklo_epi8(a, zero), B0 = _mm_unpacklo_epi8(b, zero), C0 = _mm_unpacklo_epi8(cc, zero),
                    D0 = _mm_unpacklo_epi8(d, zero);
            __m128i A1 = _mm_unpackhi_epi8(a, zero), B1 = _mm_unpackhi_epi8(b, zero), C1 = _mm_unpackhi_epi8(cc, zero),
                    D1 = _mm_unpackhi_epi8(d, zero);
            EdgeSse2(A0, B0, C0, D0, s0);
            EdgeSse2(A1, B1, C1, D1, s1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c - 2 * stride + x), _mm_packus_epi16(A0, A1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c - stride + x), _mm_packus_epi16(B0, B1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c + x), _mm_packus_epi16(C0, C1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c + stride + x), _mm_packus_epi16(D0, D1));
        }
        for (; x < w; ++x) Edge(c + x, stride, StrengthAt(x, y, mbSize, quant, mbColumns));
    }
    // vertical edges: the four pixels around an edge in eight rows, transposed into lanes and back
    int y = 0;
    for (; y + 8 <= h; y += 8)
        for (int x = 8; x + 1 < w; x += 8) {
            uint8_t* q = p + y * stride + x - 2;
            __m128i r[8];
            for (int i = 0; i < 8; ++i) {
                int32_t v;
                std::memcpy(&v, q + i * stride, 4);
                r[i] = _mm_cvtsi32_si128(v);
            }
            // rows of a b c d -> a0..a7 b0..b7 | c0..c7 d0..d7
            const __m128i r01 = _mm_unpacklo_epi8(r[0], r[1]), r23 = _mm_unpacklo_epi8(r[2], r[3]);
            const __m128i r45 = _mm_unpacklo_epi8(r[4], r[5]), r67 = _mm_unpacklo_epi8(r[6], r[7]);
            const __m128i lo4 = _mm_unpacklo_epi16(r01, r23), hi4 = _mm_unpacklo_epi16(r45, r67);
            const __m128i ab = _mm_unpacklo_epi32(lo4, hi4), cd = _mm_unpackhi_epi32(lo4, hi4);
            __m128i A = _mm_unpacklo_epi8(ab, zero), B = _mm_unpackhi_epi8(ab, zero);
            __m128i C = _mm_unpacklo_epi8(cd, zero), D = _mm_unpackhi_epi8(cd, zero);
            EdgeSse2(A, B, C, D, _mm_set1_epi16(static_cast<int16_t>(StrengthAt(x, y, mbSize, quant, mbColumns))));
            const __m128i AB = _mm_packus_epi16(A, B), CD = _mm_packus_epi16(C, D);  // a0..a7 b0..b7, c.. d..
            const __m128i ac = _mm_unpacklo_epi8(AB, CD), bd = _mm_unpackhi_epi8(AB, CD);  // a0 c0 a1 c1.., b0 d0..
            const __m128i rows[2] = {_mm_unpacklo_epi8(ac, bd), _mm_unpackhi_epi8(ac, bd)};  // a0 b0 c0 d0 a1..
            for (int half = 0; half < 2; ++half) {
                __m128i v = rows[half];
                for (int i = 0; i < 4; ++i) {
                    const int32_t word = _mm_cvtsi128_si32(v);
                    std::memcpy(q + (half * 4 + i) * stride, &word, 4);
                    v = _mm_srli_si128(v, 4);
                }
            }
        }
    for (; y < h; ++y)
        for (int x = 8; x + 1 < w; x += 8) Edge(p + y * stride + x, 1, StrengthAt(x, y, mbSize, quant, mbColumns));
}
constexpr auto FilterFast = FilterSse2;
#else
// Edge on eight lanes at once, the same integer steps (the vector divisions truncate as C's do).
ZAVFLV_VEC_INLINE I16x8 Select(I16x8 mask, I16x8 a, I16x8 b) { return (a & mask) | (b & ~mask); }
ZAVFLV_VEC_INLINE I16x8 Abs(I16x8 v) { return Select(v < 0, -v, v); }
ZAVFLV_VEC_INLINE I16x8 Max0(I16x8 v) { return v & (v > 0); }
ZAVFLV_VEC_INLINE I16x8 Clip8(I16x8 v) {
    v = Max0(v);
    return Select(v > 255, I16x8{} + 255, v);
}
ZAVFLV_VEC_INLINE void EdgeV(I16x8& A, I16x8& B, I16x8& C, I16x8& D, I16x8 strength) {
    I16x8 d = (A - 4 * B + 4 * C - D) / 8;
    I16x8 ad = Abs(d);
    I16x8 d1 = Max0(ad - Max0(2 * (ad - strength)));
    d1 = Select(d < 0, -d1, d1);
    I16x8 lim = Abs(d1 / 2);
    I16x8 d2 = (A - D) / 4;
    d2 = Select(d2 > lim, lim, d2);
    d2 = Select(d2 < -lim, -lim, d2);
    A = Clip8(A - d2);
    B = Clip8(B + d1);
    C = Clip8(C - d1);
    D = Clip8(D + d2);
}

ZAVFLV_VEC_INLINE I16x8 Load8(const uint8_t* p) { return __builtin_convertvector(LoadV<U8x8>(p), I16x8); }
ZAVFLV_VEC_INLINE void Store8(uint8_t* p, I16x8 v) { StoreV(p, __builtin_convertvector(v, U8x8)); }

void FilterVectors(uint8_t* p, ptrdiff_t stride, int w, int h, int mbSize, const std::vector<uint8_t>& quant,
                   int mbColumns) {
    std::vector<int16_t> strength(static_cast<size_t>(w) + 8);
    for (int y = 8; y + 1 < h; y += 8) {
        // one strength per macroblock
        for (int x = 0; x < w; x += mbSize) {
            const int16_t s = static_cast<int16_t>(StrengthAt(x, y, mbSize, quant, mbColumns));
            std::fill(strength.begin() + x, strength.begin() + std::min(x + mbSize, w), s);
        }
        uint8_t* c = p + y * stride;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            I16x8 A = Load8(c - 2 * stride + x), B = Load8(c - stride + x), C = Load8(c + x), D = Load8(c + stride + x);
            EdgeV(A, B, C, D, LoadV<I16x8>(strength.data() + x));
            Store8(c - 2 * stride + x, A);
            Store8(c - stride + x, B);
            Store8(c + x, C);
            Store8(c + stride + x, D);
        }
        for (; x < w; ++x) Edge(c + x, stride, strength[x]);
    }
    // vertical edges: eight rows at a time (all in one macroblock row), the four pixels around
    // the edge gathered into lanes
    int y = 0;
    for (; y + 8 <= h; y += 8)
        for (int x = 8; x + 1 < w; x += 8) {
            alignas(16) int16_t a[8], b[8], cc[8], d[8];
            for (int i = 0; i < 8; ++i) {
                const uint8_t* q = p + (y + i) * stride + x;
                a[i] = q[-2], b[i] = q[-1], cc[i] = q[0], d[i] = q[1];
            }
            I16x8 A = LoadV<I16x8>(a), B = LoadV<I16x8>(b), C = LoadV<I16x8>(cc), D = LoadV<I16x8>(d);
            EdgeV(A, B, C, D, I16x8{} + static_cast<int16_t>(StrengthAt(x, y, mbSize, quant, mbColumns)));
            StoreV(a, A), StoreV(b, B), StoreV(cc, C), StoreV(d, D);
            for (int i = 0; i < 8; ++i) {
                uint8_t* q = p + (y + i) * stride + x;
                q[-2] = static_cast<uint8_t>(a[i]), q[-1] = static_cast<uint8_t>(b[i]);
                q[0] = static_cast<uint8_t>(cc[i]), q[1] = static_cast<uint8_t>(d[i]);
            }
        }
    for (; y < h; ++y)
        for (int x = 8; x + 1 < w; x += 8) Edge(p + y * stride + x, 1, StrengthAt(x, y, mbSize, quant, mbColumns));
}

constexpr auto FilterFast = FilterVectors;
#endif

}  // namespace

void DeblockPlane(uint8_t* plane, ptrdiff_t stride, int width, int height, int mbSize, const std::vector<uint8_t>& quant,
                  int mbColumns, bool vectors) {
    (vectors ? FilterFast : FilterPlain)(plane, stride, width, height, mbSize, quant, mbColumns);
}

void DeblockedPicture::Make(const YuvPicture& in, const std::vector<uint8_t>& quant, int mbColumns) {
    int cw = (in.width + 1) / 2, ch = (in.height + 1) / 2;
    size_t ySize = static_cast<size_t>(in.width) * in.height, cSize = static_cast<size_t>(cw) * ch;
    mem_.resize(ySize + 2 * cSize);
    out_ = in;
    uint8_t* y = mem_.data();
    uint8_t* u = y + ySize;
    uint8_t* v = u + cSize;
    for (int r = 0; r < in.height; ++r) std::memcpy(y + static_cast<size_t>(r) * in.width, in.y + r * in.yStride, static_cast<size_t>(in.width));
    for (int r = 0; r < ch; ++r) {
        std::memcpy(u + static_cast<size_t>(r) * cw, in.u + r * in.cStride, static_cast<size_t>(cw));
        std::memcpy(v + static_cast<size_t>(r) * cw, in.v + r * in.cStride, static_cast<size_t>(cw));
    }
    FilterFast(y, in.width, in.width, in.height, 16, quant, mbColumns);
    FilterFast(u, cw, cw, ch, 8, quant, mbColumns);
    FilterFast(v, cw, cw, ch, 8, quant, mbColumns);
    out_.y = y;
    out_.u = u;
    out_.v = v;
    out_.yStride = in.width;
    out_.cStride = cw;
}

}  // namespace flash::video
