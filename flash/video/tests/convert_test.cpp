// The colour conversion and the deblocking filter: the vector paths equal the plain C; pictures
// converted at the drawn size keep flat colours exact and ramps in place, and come out as ffmpeg
// scales them bilinearly, smooth where the nearest pixel would be blocky.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash/video/flv_video_decoder.h"
#include "flash/video/flv_video_file.h"
#include "flash/video/scale.h"
#include "flash/video/tests/vector_paths.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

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

std::vector<uint8_t> ScaleFixture(const std::string& name) {
    return testsupport::ReadBytes(testsupport::BinaryDir() + "/flash-video-fixtures/" + name);
}

// PSNR of two BGRA pictures over their colours (alpha left out).
double BgrPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (int k = 0; k < 3; ++k, ++n) {
            const double d = double(a[i + k]) - b[i + k];
            sum += d * d;
        }
    return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * n / sum);
}

TEST(Convert, ScaledAsFfmpegScalesBilinearly) {
    // one picture (make_fixtures.py) drawn larger, the full-screen step of 1280 x 720 to
    // 1920 x 1080 in small among them: close to ffmpeg's bilinear and far from its nearest pixel.
    // Drawn smaller our 2 x 2 halving and two taps differ from ffmpeg's wider filter, and one
    // pixel across is the nearest two blended, not the average of all: looser figures there.
    struct Case {
        const char* name;
        int w, h, tw, th;
        double minDb;
    } cases[] = {
        {"scale_320x180", 320, 180, 480, 270, 35},  {"scale_320x180", 320, 180, 1280, 720, 40},
        {"scale_75x41", 75, 41, 203, 111, 27},      {"scale_75x41", 75, 41, 227, 41, 24},
        {"scale_320x180", 320, 180, 213, 120, 22},  {"scale_320x180", 320, 180, 97, 55, 17},
        {"scale_320x180", 320, 180, 1, 90, 18},     {"scale_320x180", 320, 180, 321, 1, 10},
        {"scale_75x41", 75, 41, 9, 5, 9},
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.tw) + "x" + std::to_string(c.th);
        SCOPED_TRACE(std::string(c.name) + " -> " + size);
        const std::vector<uint8_t> yuv = ScaleFixture(std::string(c.name) + ".yuv");
        const int cw = (c.w + 1) / 2, ch = (c.h + 1) / 2;
        ASSERT_EQ(yuv.size(), static_cast<size_t>(c.w) * c.h + 2 * static_cast<size_t>(cw) * ch);
        YuvPicture p;
        p.width = c.w, p.height = c.h, p.yStride = c.w, p.cStride = cw;
        p.y = yuv.data(), p.u = p.y + static_cast<size_t>(c.w) * c.h, p.v = p.u + static_cast<size_t>(cw) * ch;
        const std::vector<uint8_t> bilinear = ScaleFixture(std::string(c.name) + "_" + size + ".bgra");
        const std::vector<uint8_t> nearest = ScaleFixture(std::string(c.name) + "_" + size + ".near.bgra");
        std::vector<uint8_t> out(static_cast<size_t>(4) * c.tw * c.th);
        ASSERT_EQ(bilinear.size(), out.size());
        ASSERT_EQ(nearest.size(), out.size());
        PictureScaler().ToBgra(p, c.tw, c.th, out.data(), 4 * c.tw);
        const double smooth = BgrPsnr(out, bilinear), blocky = BgrPsnr(out, nearest);
        RecordProperty(std::string(c.name) + "_" + size, std::to_string(smooth) + " dB, nearest " + std::to_string(blocky));
        EXPECT_GE(smooth, c.minDb) << "against ffmpeg's bilinear";
        if (c.tw >= 3 * c.w / 2 && c.th >= 3 * c.h / 2) {
            EXPECT_GE(smooth, blocky + 5.0) << "blocky: " << blocky << " dB against ffmpeg's nearest pixel";
        }
    }
}

TEST(Convert, DecoderHandsPicturesAtTheDrawnSizeLargerToo) {
    // a 320x240 clip drawn at 480x360, as a full screen draws a smaller clip: the picture comes
    // at that size, for the window system to copy one to one, and smooth
    const std::vector<uint8_t> file = ScaleFixture("qvga_rd_mv4.flv");
    const std::vector<flash::video::FlvVideoTagRef> tags = ReadFlvVideoTags(file.data(), file.size());
    ASSERT_FALSE(tags.empty());
    FlvVideoDecoder decoder(flash::kCodecH263, false);  // ffmpeg shows them without the filter
    flash::VideoFrame frame;
    frame.fitWidth = 480;
    frame.fitHeight = 360;
    ASSERT_TRUE(decoder.Decode(MakeVideoTag(file.data() + tags[0].offset, tags[0]), frame));
    ASSERT_EQ(frame.width, 480);
    ASSERT_EQ(frame.height, 360);
    ASSERT_EQ(frame.stride, 4 * 480);
    const double smooth = BgrPsnr(frame.pixels, ScaleFixture("qvga_rd_mv4_480x360.bgra"));
    const double blocky = BgrPsnr(frame.pixels, ScaleFixture("qvga_rd_mv4_480x360.near.bgra"));
    RecordProperty("psnr", std::to_string(smooth) + " dB, nearest " + std::to_string(blocky));
    EXPECT_GE(smooth, 35.0);
    EXPECT_GE(smooth, blocky + 5.0) << "blocky: " << blocky << " dB against ffmpeg's nearest pixel";
}

}  // namespace
