#include "flash/video/convert.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flash::video {

namespace {

// 14-bit fixed point: 1.164383 (Y), 1.596027 (V to R), 0.391762 and 0.812968 (U, V to G),
// 2.017232 (U to B).
constexpr int kY = 19077, kRv = 26149, kGu = 6419, kGv = 13320, kBu = 33050;
// truncated, not rounded: ffmpeg's table-driven converter lands low too, so we stay within a few
// levels of it (it cannot be matched exactly: its own C and SIMD paths differ by 2)
constexpr int kRound = 0;

inline uint8_t ClipFixed(int v) {
    v >>= 14;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void Row(const uint8_t* ys, const uint8_t* us, const uint8_t* vs, uint8_t* d, int from, int to) {
    for (int x = from; x < to; ++x) {
        int u = us[x >> 1] - 128, v = vs[x >> 1] - 128;
        int l = (ys[x] - 16) * kY + kRound;
        d[4 * x + 0] = ClipFixed(l + kBu * u);
        d[4 * x + 1] = ClipFixed(l - kGu * u - kGv * v);
        d[4 * x + 2] = ClipFixed(l + kRv * v);
        d[4 * x + 3] = 255;
    }
}

#if defined(__SSE2__)
// The same sums by pairs of 16-bit products (pmaddwd); kBu does not fit 16 bits, so U takes it in
// two halves, and V to R likewise for symmetry. Exact: every product and sum fits 32 bits, and the
// shift and the saturating packs clip as Clip does.
int RowSse2(const uint8_t* ys, const uint8_t* us, const uint8_t* vs, uint8_t* d, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k16 = _mm_set1_epi16(16), k128 = _mm_set1_epi16(128);
    const __m128i cY = _mm_set1_epi32(kY & 0xFFFF);                       // (y, 0) -> kY * y
    const __m128i cB = _mm_set1_epi32(16384 | (kBu - 16384) << 16);        // (u, u)
    const __m128i cG = _mm_set1_epi32((-kGu & 0xFFFF) | (-kGv) * 65536);   // (u, v)
    const __m128i cR = _mm_set1_epi32(13075 | (kRv - 13075) << 16);        // (v, v)
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i y = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ys + x)), zero), k16);
        int u4, v4;
        __builtin_memcpy(&u4, us + x / 2, 4);
        __builtin_memcpy(&v4, vs + x / 2, 4);
        __m128i u = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(u4), zero), k128);
        __m128i v = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v4), zero), k128);
        u = _mm_unpacklo_epi16(u, u);  // each chroma sample serves two pixels
        v = _mm_unpacklo_epi16(v, v);
        __m128i out[3];
        for (int half = 0; half < 2; ++half) {
            __m128i yy = half ? _mm_unpackhi_epi16(y, zero) : _mm_unpacklo_epi16(y, zero);
            __m128i uu = half ? _mm_unpackhi_epi16(u, u) : _mm_unpacklo_epi16(u, u);
            __m128i uv = half ? _mm_unpackhi_epi16(u, v) : _mm_unpacklo_epi16(u, v);
            __m128i vv = half ? _mm_unpackhi_epi16(v, v) : _mm_unpacklo_epi16(v, v);
            __m128i l = _mm_madd_epi16(yy, cY);
            __m128i b = _mm_srai_epi32(_mm_add_epi32(l, _mm_madd_epi16(uu, cB)), 14);
            __m128i g = _mm_srai_epi32(_mm_add_epi32(l, _mm_madd_epi16(uv, cG)), 14);
            __m128i r = _mm_srai_epi32(_mm_add_epi32(l, _mm_madd_epi16(vv, cR)), 14);
            if (half) {
                out[0] = _mm_packs_epi32(out[0], b);
                out[1] = _mm_packs_epi32(out[1], g);
                out[2] = _mm_packs_epi32(out[2], r);
            } else {
                out[0] = b;
                out[1] = g;
                out[2] = r;
            }
        }
        __m128i b8 = _mm_packus_epi16(out[0], zero), g8 = _mm_packus_epi16(out[1], zero);
        __m128i r8 = _mm_packus_epi16(out[2], zero);
        __m128i bg = _mm_unpacklo_epi8(b8, g8), ra = _mm_unpacklo_epi8(r8, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x + 16), _mm_unpackhi_epi16(bg, ra));
    }
    return x;
}
#endif

}  // namespace

void YuvToBgraPlain(const YuvPicture& p, uint8_t* dst, ptrdiff_t dstStride) {
    for (int y = 0; y < p.height; ++y)
        Row(p.y + y * p.yStride, p.u + (y >> 1) * p.cStride, p.v + (y >> 1) * p.cStride, dst + y * dstStride, 0,
            p.width);
}

void YuvToBgra(const YuvPicture& p, uint8_t* dst, ptrdiff_t dstStride) {
#if defined(__SSE2__)
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* ys = p.y + y * p.yStride;
        const uint8_t* us = p.u + (y >> 1) * p.cStride;
        const uint8_t* vs = p.v + (y >> 1) * p.cStride;
        uint8_t* d = dst + y * dstStride;
        Row(ys, us, vs, d, RowSse2(ys, us, vs, d, p.width), p.width);
    }
#else
    YuvToBgraPlain(p, dst, dstStride);
#endif
}

void BgrToBgra(const uint8_t* bgr, int width, int height, uint8_t* dst, ptrdiff_t dstStride) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = bgr + static_cast<size_t>(y) * width * 3;
        uint8_t* d = dst + y * dstStride;
        for (int x = 0; x < width; ++x) {
            d[4 * x + 0] = s[3 * x + 0];
            d[4 * x + 1] = s[3 * x + 1];
            d[4 * x + 2] = s[3 * x + 2];
            d[4 * x + 3] = 255;
        }
    }
}

}  // namespace flash::video
