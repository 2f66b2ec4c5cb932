// The colour conversion and the deblocking filter: the vector paths equal the plain C; pictures
// converted at the drawn size keep flat colours exact and ramps in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "flash/video/scale.h"
#include "flash/video/tests/vector_paths.h"

namespace {

using namespace flash::video;

TEST(Convert, VectorPathsEqualPlainC) { EXPECT_EQ(check::VectorPathsDiffer(), ""); }

struct Planes {
    std::vector<uint8_t> y, u, v;
    YuvPicture p;
    Planes(int w, int h) : y(static_cast<size_t>(w) * h), u(static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2)), v(u.size()) {
        p.width = w, p.height = h, p.y = y.data(), p.u = u.data(), p.v = v.data(), p.yStride = w, p.cStride = (w + 1) / 2;
    }
};

TEST(Convert, AtTheDrawnSize) {
    // a 640x480 picture into the default pane, a small one into a large pane, one size kept
    const int cases[][4] = {{640, 480, 266, 200}, {640, 480, 320, 240}, {176, 144, 266, 218}, {320, 240, 1024, 768},
                            {1280, 720, 266, 150}, {33, 17, 7, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "x" << c[1] << " -> " << c[2] << "x" << c[3]);
        Planes in(c[0], c[1]);
        // luma a left-to-right ramp, chroma flat
        for (int r = 0; r < c[1]; ++r)
            for (int x = 0; x < c[0]; ++x) in.y[static_cast<size_t>(r) * c[0] + x] = static_cast<uint8_t>(16 + 219 * x / (c[0] - 1));
        std::fill(in.u.begin(), in.u.end(), 128);
        std::fill(in.v.begin(), in.v.end(), 128);
        PictureScaler scaler;
        std::vector<uint8_t> out(static_cast<size_t>(4) * c[2] * c[3]);
        scaler.ToBgra(in.p, c[2], c[3], out.data(), 4 * c[2]);
        int worst = 0;
        for (int r = 0; r < c[3]; ++r)
            for (int x = 0; x < c[2]; ++x) {
                const uint8_t* px = &out[(static_cast<size_t>(r) * c[2] + x) * 4];
                // grey: all three equal, alpha opaque
                ASSERT_EQ(px[0], px[1]);
                ASSERT_EQ(px[1], px[2]);
                ASSERT_EQ(px[3], 255);
                // where the ramp is at this column's centre, in full-range grey
                const double at = (x + 0.5) * c[0] / c[2] - 0.5;
                const double want = 255.0 * std::clamp(at, 0.0, c[0] - 1.0) / (c[0] - 1);
                worst = std::max(worst, std::abs(px[0] - static_cast<int>(want + 0.5)));
            }
        EXPECT_LE(worst, c[0] / c[2] >= 4 ? 6 : 3);
    }
}

TEST(Convert, FlatColoursStayExact) {
    Planes in(640, 480);
    std::fill(in.y.begin(), in.y.end(), 81);
    std::fill(in.u.begin(), in.u.end(), 90);
    std::fill(in.v.begin(), in.v.end(), 240);
    std::vector<uint8_t> want(4 * 640 * 480);
    YuvToBgra(in.p, want.data(), 4 * 640);
    PictureScaler scaler;
    std::vector<uint8_t> out(4 * 266 * 200);
    scaler.ToBgra(in.p, 266, 200, out.data(), 4 * 266);
    for (size_t i = 0; i < out.size(); i += 4)
        ASSERT_TRUE(std::equal(out.begin() + i, out.begin() + i + 4, want.begin())) << i / 4;
}

}  // namespace
