#include "flash/video/deblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "flash/video/simd.h"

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

}  // namespace

void DeblockPlane(uint8_t* plane, ptrdiff_t stride, int width, int height, int mbSize, const std::vector<uint8_t>& quant,
                  int mbColumns, bool vectors) {
    (vectors ? FilterVectors : FilterPlain)(plane, stride, width, height, mbSize, quant, mbColumns);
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
    FilterVectors(y, in.width, in.width, in.height, 16, quant, mbColumns);
    FilterVectors(u, cw, cw, ch, 8, quant, mbColumns);
    FilterVectors(v, cw, cw, ch, 8, quant, mbColumns);
    out_.y = y;
    out_.u = u;
    out_.v = v;
    out_.yStride = in.width;
    out_.cStride = cw;
}

}  // namespace flash::video
