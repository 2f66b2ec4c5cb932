#include "flash/video/deblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// Filters one plane; `mbSize` pixels of the plane a macroblock (16 luma, 8 chroma).
void Filter(uint8_t* p, ptrdiff_t stride, int w, int h, int mbSize, const std::vector<uint8_t>& quant, int mbColumns) {
    auto strength = [&](int x, int y) {
        size_t i = static_cast<size_t>(y / mbSize) * mbColumns + x / mbSize;
        return kStrength[i < quant.size() ? quant[i] & 31 : 0];
    };
    for (int y = 8; y + 1 < h; y += 8)  // horizontal edges first
        for (int x = 0; x < w; ++x) Edge(p + y * stride + x, stride, strength(x, y));
    for (int y = 0; y < h; ++y)
        for (int x = 8; x + 1 < w; x += 8) Edge(p + y * stride + x, 1, strength(x, y));
}

}  // namespace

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
    Filter(y, in.width, in.width, in.height, 16, quant, mbColumns);
    Filter(u, cw, cw, ch, 8, quant, mbColumns);
    Filter(v, cw, cw, ch, 8, quant, mbColumns);
    out_.y = y;
    out_.u = u;
    out_.v = v;
    out_.yStride = in.width;
    out_.cStride = cw;
}

}  // namespace flash::video
