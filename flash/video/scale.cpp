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

void PictureScaler::Prepare(Plane& p, const uint8_t* src, ptrdiff_t stride, int w, int h, int dw, int dh) {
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
    p.src = src;
    p.stride = stride;
    p.w = w, p.h = h, p.dw = dw, p.dh = dh;
    p.haveA = p.haveB = -1;
    if (w == dw && h == dh) return;
    Positions(w, dw, p.xi, p.xf);
    Positions(h, dh, p.yi, p.yf);
    p.line.resize(dw);
    p.rowA.resize(dw);
    p.rowB.resize(dw);
}

// A source row across, in 8-bit fractions kept in 16 bits.
void PictureScaler::Across(const Plane& p, int row, std::vector<uint16_t>& out) const {
    const uint8_t* s = p.src + row * p.stride;
    const int* xi = p.xi.data();
    const uint16_t* xf = p.xf.data();
    const int w = p.w, dw = p.dw;
    int x = 0;
#if defined(__SSE2__)
    // eight neighbour pairs gathered as 16-bit lanes (the low byte the left one); every sum stays
    // below 65536, so 16-bit products are exact. The last column has no right-hand neighbour to read.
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
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xf + x));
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
}

// Output row `y` of the plane: the two source rows across (kept while the next output rows use
// them), then blended down. Each product is floored before the sum, as the vector loop's high
// halves of 16-bit products are.
const uint8_t* PictureScaler::Line(Plane& p, int y) {
    if (p.w == p.dw && p.h == p.dh) return p.src + y * p.stride;
    const int r0 = p.yi[y], r1 = std::min(r0 + 1, p.h - 1), f = p.yf[y];
    if (p.haveA != r0) {
        if (p.haveB == r0) {
            std::swap(p.rowA, p.rowB);
            std::swap(p.haveA, p.haveB);
        } else {
            Across(p, r0, p.rowA);
            p.haveA = r0;
        }
    }
    if (f != 0 && p.haveB != r1) {
        Across(p, r1, p.rowB);
        p.haveB = r1;
    }
    const uint16_t* a = p.rowA.data();
    const uint16_t* b = p.rowB.data();
    uint8_t* d = p.line.data();
    const int dw = p.dw;
    int x = 0;
#if defined(__SSE2__)
    const __m128i round = _mm_set1_epi16(128);
    if (vectors_ && f == 0) {
        for (; x + 8 <= dw; x += 8) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i v = _mm_srli_epi16(_mm_add_epi16(va, round), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(v, v));
        }
    } else if (vectors_) {
        // (256 - f) << 8 and f << 8 fit 16 bits while 0 < f < 256
        const __m128i wa = _mm_set1_epi16(static_cast<int16_t>((256 - f) << 8));
        const __m128i wb = _mm_set1_epi16(static_cast<int16_t>(f << 8));
        for (; x + 8 <= dw; x += 8) {
            const __m128i va = _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)), wa);
            const __m128i vb = _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), wb);
            const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(va, vb), round), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(v, v));
        }
    }
#endif
    for (; x < dw; ++x)
        d[x] = static_cast<uint8_t>(((a[x] * (256 - f) >> 8) + (f ? b[x] * f >> 8 : 0) + 128) >> 8);
    return d;
}

void PictureScaler::ToBgra(const YuvPicture& in, int width, int height, uint8_t* dst, ptrdiff_t dstStride) {
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return;
    const int cw = (in.width + 1) / 2, ch = (in.height + 1) / 2;
    Prepare(y_, in.y, in.yStride, in.width, in.height, width, height);
    Prepare(u_, in.u, in.cStride, cw, ch, (width + 1) / 2, (height + 1) / 2);
    Prepare(v_, in.v, in.cStride, cw, ch, (width + 1) / 2, (height + 1) / 2);
    // row by row, while the rows are still in the cache
    YuvPicture row;
    row.width = width;
    row.height = 1;
    for (int y = 0; y < height; ++y) {
        row.y = Line(y_, y);
        if (y % 2 == 0) {
            row.u = Line(u_, y / 2);
            row.v = Line(v_, y / 2);
        }
        YuvToBgra(row, dst + y * dstStride, dstStride);
    }
}

void ToFrame(const YuvPicture& p, VideoFrame& frame, PictureScaler& scaler) {
    // (under Wine, smooth stretching by the window system took a whole core for a full screen)
    const bool fit = frame.fitWidth > 0 && frame.fitHeight > 0 && frame.fitWidth <= kMaxPictureSide &&
                     frame.fitHeight <= kMaxPictureSide && (frame.fitWidth != p.width || frame.fitHeight != p.height);
    frame.width = fit ? frame.fitWidth : p.width;
    frame.height = fit ? frame.fitHeight : p.height;
    frame.stride = 4 * frame.width;
    frame.pixels.resize(static_cast<size_t>(frame.stride) * frame.height);
    if (fit)
        scaler.ToBgra(p, frame.width, frame.height, frame.pixels.data(), frame.stride);
    else
        YuvToBgra(p, frame.pixels.data(), frame.stride);
}

}  // namespace flash::video
