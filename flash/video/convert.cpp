#include "flash/video/convert.h"

namespace flash::video {

namespace {

// 14-bit fixed point: 1.164383 (Y), 1.596027 (V to R), 0.391762 and 0.812968 (U, V to G),
// 2.017232 (U to B).
constexpr int kY = 19077, kRv = 26149, kGu = 6419, kGv = 13320, kBu = 33050;
// truncated, not rounded: ffmpeg's table-driven converter lands low too, so we stay within a few
// levels of it (it cannot be matched exactly: its own C and SIMD paths differ by 2)
constexpr int kRound = 0;

inline uint8_t Clip(int v) {
    v >>= 14;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void YuvToBgra(const YuvPicture& p, uint8_t* dst, ptrdiff_t dstStride) {
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* ys = p.y + y * p.yStride;
        const uint8_t* us = p.u + (y >> 1) * p.cStride;
        const uint8_t* vs = p.v + (y >> 1) * p.cStride;
        uint8_t* d = dst + y * dstStride;
        for (int x = 0; x < p.width; ++x) {
            int u = us[x >> 1] - 128, v = vs[x >> 1] - 128;
            int l = (ys[x] - 16) * kY + kRound;
            d[4 * x + 0] = Clip(l + kBu * u);
            d[4 * x + 1] = Clip(l - kGu * u - kGv * v);
            d[4 * x + 2] = Clip(l + kRv * v);
            d[4 * x + 3] = 255;
        }
    }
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
