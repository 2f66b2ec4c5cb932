#include "flash/video/scale.h"

#include <algorithm>
#include <cstring>

#include "flash/video/convert.h"
#include "flash/video/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flash::video {

namespace {

// 2 x 2 averages: w x h into (w / 2) x (h / 2), dst rows packed.
void Halve(const uint8_t* src, ptrdiff_t stride, int w, int h, uint8_t* dst, bool vectors) {
    const int hw = w / 2, hh = h / 2;
    for (int y = 0; y < hh; ++y) {
        const uint8_t* s0 = src + 2 * y * stride;
        const uint8_t* s1 = s0 + stride;
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * hw;
        int x = 0;
#if defined(__SSE2__)
        // read as 16-bit lanes, a pair of neighbours is the low byte plus the high byte
        const __m128i low = _mm_set1_epi16(0xFF), two = _mm_set1_epi16(2);
        const auto pairs = [&](const uint8_t* a, const uint8_t* b) {
            const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(r0, low), _mm_srli_epi16(r0, 8)),
                                              _mm_add_epi16(_mm_and_si128(r1, low), _mm_srli_epi16(r1, 8)));
            return _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        };
        for (; vectors && x + 16 <= hw; x += 16) {
            const __m128i first = pairs(s0 + 2 * x, s1 + 2 * x), second = pairs(s0 + 2 * x + 16, s1 + 2 * x + 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(first, second));
        }
#else
        for (; vectors && x + 16 <= hw; x += 16) {
            // columns 2x and 2x + 1 of 32 source bytes, summed over both rows, in 16-bit lanes
            U16x16 a = __builtin_convertvector(LoadV<U8x16>(s0 + 2 * x), U16x16);
            U16x16 b = __builtin_convertvector(LoadV<U8x16>(s0 + 2 * x + 16), U16x16);
            U16x16 c = __builtin_convertvector(LoadV<U8x16>(s1 + 2 * x), U16x16);
            U16x16 e = __builtin_convertvector(LoadV<U8x16>(s1 + 2 * x + 16), U16x16);
            U16x16 first = a + c, second = b + e;  // column sums: 8 output pixels each
            uint16_t t[16], u[16];
            StoreV(t, first);
            StoreV(u, second);
            for (int i = 0; i < 8; ++i) {
                d[x + i] = static_cast<uint8_t>((t[2 * i] + t[2 * i + 1] + 2) >> 2);
                d[x + 8 + i] = static_cast<uint8_t>((u[2 * i] + u[2 * i + 1] + 2) >> 2);
            }
        }
#endif
        for (; x < hw; ++x)
            d[x] = static_cast<uint8_t>((s0[2 * x] + s0[2 * x + 1] + s1[2 * x] + s1[2 * x + 1] + 2) >> 2);
    }
}

// Source position of each destination sample in 8-bit fractions, centres aligned.
void Positions(int src, int dst, std::vector<int>& index, std::vector<uint16_t>& frac) {
    index.resize(dst);
    frac.resize(dst);
    for (int i = 0; i < dst; ++i) {
        int64_t pos = ((2 * static_cast<int64_t>(i) + 1) * src * 256) / (2 * dst) - 128;  // (i + 0.5) * s/d - 0.5
        pos = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(src - 1) * 256);
        index[i] = static_cast<int>(pos >> 8);
        frac[i] = static_cast<uint16_t>(pos & 255);
        if (index[i] >= src - 1) index[i] = src - 1, frac[i] = 0;
    }
}

}  // namespace

const uint8_t* PictureScaler::Scale(Plane& p, const uint8_t* src, ptrdiff_t stride, int w, int h, int dw, int dh) {
    // halve while both sides stay at least the wanted size (and are even, so the halves cover the
    // picture exactly)
    bool intoA = true;
    while (w / 2 >= dw && h / 2 >= dh && w >= 2 && h >= 2 && w % 2 == 0 && h % 2 == 0) {
        std::vector<uint8_t>& to = intoA ? p.a : p.b;
        to.resize(static_cast<size_t>(w / 2) * (h / 2));
        Halve(src, stride, w, h, to.data(), vectors_);
        src = to.data();
        w /= 2;
        h /= 2;
        stride = w;
        intoA = !intoA;
    }
    if (w == dw && h == dh && stride == w) return src;
    std::vector<int> xi, yi;
    std::vector<uint16_t> xf, yf;  // 16-bit: the vector loop loads them as they are
    Positions(w, dw, xi, xf);
    Positions(h, dh, yi, yf);
    p.out.resize(static_cast<size_t>(dw) * dh);
    p.rowA.resize(dw);
    p.rowB.resize(dw);
    // a source row across, in 8-bit fractions kept in 16 bits
    auto across = [&](int row, std::vector<uint16_t>& out) {
        const uint8_t* s = src + row * stride;
        int x = 0;
#if defined(__SSE2__)
        // eight neighbour pairs gathered as 16-bit lanes (the low byte the left one); every sum
        // stays below 65536, so 16-bit products are exact. The last column has no right-hand
        // neighbour to read.
        const __m128i low = _mm_set1_epi16(0xFF), full = _mm_set1_epi16(256);
        for (; vectors_ && x + 8 <= dw && xi[x + 7] + 1 < w; x += 8) {
            const auto pair = [&](int k) {
                uint16_t v;
                std::memcpy(&v, s + xi[x + k], 2);
                return v;
            };
            __m128i v = _mm_cvtsi32_si128(pair(0));
            v = _mm_insert_epi16(v, pair(1), 1);
            v = _mm_insert_epi16(v, pair(2), 2);
            v = _mm_insert_epi16(v, pair(3), 3);
            v = _mm_insert_epi16(v, pair(4), 4);
            v = _mm_insert_epi16(v, pair(5), 5);
            v = _mm_insert_epi16(v, pair(6), 6);
            v = _mm_insert_epi16(v, pair(7), 7);
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xf.data() + x));
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(v, low), _mm_sub_epi16(full, f)),
                                              _mm_mullo_epi16(_mm_srli_epi16(v, 8), f));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + x), sum);
        }
#endif
        for (; x < dw; ++x) {
            const int i = xi[x], f = xf[x];
            const int next = i + 1 < w ? s[i + 1] : s[i];
            out[x] = static_cast<uint16_t>(s[i] * (256 - f) + next * f);
        }
    };
    int haveA = -1, haveB = -1;
    for (int y = 0; y < dh; ++y) {
        const int r0 = yi[y], r1 = std::min(r0 + 1, h - 1), f = yf[y];
        if (haveA != r0) {
            if (haveB == r0) {
                std::swap(p.rowA, p.rowB);
                std::swap(haveA, haveB);
            } else {
                across(r0, p.rowA);
                haveA = r0;
            }
        }
        if (haveB != r1) {
            across(r1, p.rowB);
            haveB = r1;
        }
        uint8_t* d = p.out.data() + static_cast<size_t>(y) * dw;
        int x = 0;
#if defined(__SSE2__)
        // 32-bit products from the low and high halves of the 16-bit ones
        const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(256 - f)), wb = _mm_set1_epi16(static_cast<int16_t>(f));
        const __m128i half = _mm_set1_epi32(32768);
        for (; vectors_ && x + 8 <= dw; x += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.rowA.data() + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.rowB.data() + x));
            const __m128i alo = _mm_mullo_epi16(a, wa), ahi = _mm_mulhi_epu16(a, wa);
            const __m128i blo = _mm_mullo_epi16(b, wb), bhi = _mm_mulhi_epu16(b, wb);
            const __m128i s0 = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(alo, ahi), _mm_unpacklo_epi16(blo, bhi)), half);
            const __m128i s1 = _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(alo, ahi), _mm_unpackhi_epi16(blo, bhi)), half);
            const __m128i words = _mm_packs_epi32(_mm_srli_epi32(s0, 16), _mm_srli_epi32(s1, 16));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(words, words));
        }
#endif
        for (; x < dw; ++x)
            d[x] = static_cast<uint8_t>((p.rowA[x] * (256 - f) + p.rowB[x] * f + 32768) >> 16);
    }
    return p.out.data();
}

void PictureScaler::ToBgra(const YuvPicture& in, int width, int height, uint8_t* dst, ptrdiff_t dstStride) {
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return;
    const int cw = (in.width + 1) / 2, ch = (in.height + 1) / 2;
    const int dcw = (width + 1) / 2, dch = (height + 1) / 2;
    YuvPicture out;
    out.width = width;
    out.height = height;
    out.y = Scale(y_, in.y, in.yStride, in.width, in.height, width, height);
    out.yStride = (out.y == in.y) ? in.yStride : width;
    out.u = Scale(u_, in.u, in.cStride, cw, ch, dcw, dch);
    out.v = Scale(v_, in.v, in.cStride, cw, ch, dcw, dch);
    out.cStride = (out.u == in.u) ? in.cStride : dcw;
    YuvToBgra(out, dst, dstStride);
}

}  // namespace flash::video
