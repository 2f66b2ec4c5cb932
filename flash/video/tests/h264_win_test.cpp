// H.264 goes through the platform's decoder: what it gives for a libx264 file is compared with
// ffmpeg's decoding of the same file; the codecs nobody decodes get no decoder (a black stage).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "flash/mf_h264_decoder.h"
#include "flash/video/flv_video_file.h"
#include "testsupport/testsupport.h"

namespace {

using namespace flash;

std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream f(testsupport::BinaryDir() + "\\flash-video-fixtures\\" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// PSNR of the colour bytes of a picture against reference picture `ref` (both 320x240 BGRA).
double Psnr(const VideoFrame& frame, const uint8_t* ref) {
    double sum = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c) {
                double e = double(frame.pixels[size_t(y) * frame.stride + 4 * x + c]) - ref[(size_t(y) * 320 + x) * 4 + c];
                sum += e * e;
            }
    double mse = sum / (320.0 * 240 * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255 / mse);
}

TEST(FlashH264, PlatformDecoderGivesFfmpegsPicturesInOrder) {
    std::vector<uint8_t> file = ReadFile("h264_qvga.flv"), ref = ReadFile("h264_qvga.bgra");
    const size_t pictureBytes = 320 * 240 * 4;
    ASSERT_EQ(ref.size() % pictureBytes, 0u);
    const int pictures = int(ref.size() / pictureBytes);
    std::vector<video::FlvVideoTagRef> tags = video::ReadFlvVideoTags(file.data(), file.size());
    ASSERT_EQ(int(tags.size()), pictures + 2) << "a sequence header, one tag a picture, the end of the sequence";
    ASSERT_EQ(file[tags.back().offset + 1], 2);

    std::unique_ptr<VideoDecoder> decoder = MakeProgramVideoDecoder(kCodecAvc);
    ASSERT_TRUE(decoder) << "no H.264 decoder transform (under Wine it needs gstreamer1.0-libav)";
    EXPECT_TRUE(decoder->Accepts(kCodecAvc));
    // Pictures come out in display order, every one, a few tags late (B-pictures and the
    // decoder's queue: nine tags under Wine 8 with GStreamer, which ignores the low-latency wish).
    auto play = [&](size_t from) {
        VideoFrame frame;
        int got = 0;
        double worst = 99;
        for (size_t i = from; i < tags.size(); ++i) {
            if (!decoder->Decode(video::MakeVideoTag(file.data() + tags[i].offset, tags[i]), frame)) continue;
            EXPECT_EQ(frame.width, 320);
            EXPECT_EQ(frame.height, 240);
            if (frame.width != 320 || frame.height != 240 || got >= pictures) return -1;
            // the same decoding (H.264 is exact), converted by two converters
            const double psnr = Psnr(frame, ref.data() + size_t(got) * pictureBytes);
            EXPECT_GE(psnr, 40.0) << "tag " << i << " picture " << got;
            EXPECT_LE(got, int(i)) << "a picture before its tag";
            worst = std::min(worst, psnr);
            ++got;
        }
        std::printf("%d of %d pictures shown, worst %.1f dB\n", got, pictures, worst);
        return got;
    };
    const int got = play(0);
    EXPECT_GE(got, pictures / 2);
    // a seek: after Reset the stream goes on from its key frame, the sequence header kept
    decoder->Reset();
    EXPECT_EQ(play(1), got) << "the same pictures again";
}

// Which codecs the program plays; every other one leaves the stage black while the sound plays.
TEST(FlashH264, ProgramDecodersByCodec) {
    struct {
        int codec;
        bool decoded;
    } cases[] = {{kCodecH263, true}, {kCodecScreen, true}, {kCodecVp6, false}, {kCodecVp6Alpha, false},
                 {kCodecScreen2, false}, {0, false}, {15, false}};
    for (auto c : cases) {
        std::unique_ptr<VideoDecoder> d = MakeProgramVideoDecoder(c.codec);
        EXPECT_EQ(bool(d), c.decoded) << "codec " << c.codec;
        if (d) {
            EXPECT_TRUE(d->Accepts(c.codec));
        }
    }
    // before its sequence header, and on damaged data, the H.264 decoder shows nothing
    std::unique_ptr<VideoDecoder> d = MakeProgramVideoDecoder(kCodecAvc);
    ASSERT_TRUE(d);
    std::vector<uint8_t> file = ReadFile("h264_qvga.flv");
    std::vector<video::FlvVideoTagRef> tags = video::ReadFlvVideoTags(file.data(), file.size());
    ASSERT_GE(tags.size(), 3u);
    VideoFrame frame;
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(file.data() + tags[1].offset, tags[1]), frame)) << "no sequence header yet";
    std::vector<uint8_t> cut(file.begin() + tags[0].offset, file.begin() + tags[0].offset + 9);
    video::FlvVideoTagRef cutRef{0, 0, cut.size()};
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(cut.data(), cutRef), frame)) << "a cut sequence header";
    uint8_t junk[] = {0x17, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};  // a NAL length past the tag
    video::FlvVideoTagRef junkRef{40, 0, sizeof junk};
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(junk, junkRef), frame));
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(file.data() + tags[0].offset, tags[0]), frame));
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(junk, junkRef), frame)) << "after the header";
}

}  // namespace
