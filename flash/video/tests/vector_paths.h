// The vector paths of the colour conversion, the scaler and the deblocking filter against their plain C, on
// random planes of many widths (every byte value, odd sizes, the tails past the last full vector).
// Shared by the native test and the 32-bit x86 program run under qemu-i386.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flash/video/convert.h"
#include "flash/video/deblock.h"
#include "flash/video/scale.h"

namespace flash::video::check {

// Empty when every output matched; else what differed first.
inline std::string VectorPathsDiffer() {
    std::mt19937 rng(42);
    auto bytes = [&](size_t n) {
        std::vector<uint8_t> v(n);
        for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
        return v;
    };
    const int sizes[][2] = {{1, 1}, {7, 3}, {8, 2}, {15, 9}, {16, 16}, {17, 17}, {33, 31}, {176, 144}, {640, 480}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1], cw = (w + 1) / 2, ch = (h + 1) / 2;
        const std::vector<uint8_t> y = bytes(static_cast<size_t>(w + 5) * h), u = bytes(static_cast<size_t>(cw + 3) * ch),
                                   v = bytes(static_cast<size_t>(cw + 3) * ch);
        YuvPicture p;
        p.width = w, p.height = h, p.y = y.data(), p.u = u.data(), p.v = v.data(), p.yStride = w + 5, p.cStride = cw + 3;
        std::vector<uint8_t> a(static_cast<size_t>(4) * w * h), b(a.size());
        YuvToBgra(p, a.data(), 4 * w);
        YuvToBgraPlain(p, b.data(), 4 * w);
        if (a != b) return "YuvToBgra differs at " + std::to_string(w) + "x" + std::to_string(h);

        // scaled to the drawn size: down by more and less than half, up (a full screen's 1.5 and
        // more), odd sizes, one pixel across, up on one side and down on the other
        const int targets[][2] = {{1, 1}, {w, h}, {(w + 2) / 3, (h + 1) / 2}, {w * 5 / 12 + 1, h * 7 / 15 + 1},
                                  {w * 3 / 2 + 1, h * 3 / 2}, {266, 224}, {w * 3 + 5, h * 2 + 1}, {1, 2 * h + 1},
                                  {2 * w + 3, 1}, {w * 2 + 1, (h + 2) / 3}};
        for (const auto& t : targets) {
            std::vector<uint8_t> fast(static_cast<size_t>(4) * t[0] * t[1]), plain(fast.size());
            PictureScaler(true).ToBgra(p, t[0], t[1], fast.data(), 4 * t[0]);
            PictureScaler(false).ToBgra(p, t[0], t[1], plain.data(), 4 * t[0]);
            if (fast != plain)
                return "scaling differs from " + std::to_string(w) + "x" + std::to_string(h) + " to " +
                       std::to_string(t[0]) + "x" + std::to_string(t[1]);
        }

        // deblocking: quantisers 0..31 per macroblock, luma and chroma plane sizes
        for (int mb : {16, 8}) {
            const int mbColumns = (w + mb - 1) / mb, mbRows = (h + mb - 1) / mb;
            std::vector<uint8_t> quant = bytes(static_cast<size_t>(mbColumns) * mbRows);
            std::vector<uint8_t> plane = bytes(static_cast<size_t>(w + 5) * h);
            // smooth parts too, where the filter acts at all
            for (int r = 0; r < h; r += 2)
                for (int x = 0; x < w; ++x) plane[static_cast<size_t>(r) * (w + 5) + x] = static_cast<uint8_t>(100 + x % 7);
            std::vector<uint8_t> fast = plane, plain = plane;
            DeblockPlane(fast.data(), w + 5, w, h, mb, quant, mbColumns, true);
            DeblockPlane(plain.data(), w + 5, w, h, mb, quant, mbColumns, false);
            if (fast != plain)
                return "deblocking differs at " + std::to_string(w) + "x" + std::to_string(h) + " (" +
                       std::to_string(mb) + "-pixel blocks)";
            if (fast == plane && w >= 16 && h >= 16) return "deblocking changed nothing";
        }
    }
    return {};
}

}  // namespace flash::video::check
