// The decoders against ffmpeg's decoding of files made by ffmpeg's encoders (make_fixtures.py):
// Sorenson H.263 by PSNR per picture and plane, Screen Video byte for byte; damaged and hostile
// streams decode without reading or writing outside their buffers (the sanitizers watch).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flash/video/convert.h"
#include "flash/video/flv_video_decoder.h"
#include "flash/video/flv_video_file.h"
#include "flash/video/h263_decoder.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

namespace {

using namespace flash;
using namespace flash::video;

std::string Fixture(const std::string& name) { return testsupport::BinaryDir() + "/flash-video-fixtures/" + name; }
using testsupport::ReadBytes;

struct Entry {
    std::string kind, name;
    int width = 0, height = 0;
};

std::vector<Entry> Index() {
    std::vector<Entry> list;
    std::ifstream f(Fixture("index.txt"));
    Entry e;
    while (f >> e.kind >> e.name >> e.width >> e.height) list.push_back(e);
    return list;
}

VideoTag TagOf(const std::vector<uint8_t>& file, const FlvVideoTagRef& t) { return MakeVideoTag(file.data() + t.offset, t); }

double Psnr(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = double(a[y * aStride + x]) - b[y * w + x];
            sum += d * d;
        }
    if (sum == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * w * h / sum);
}

struct PsnrFigures {
    int pictures = 0;
    double mean[3] = {0, 0, 0};
    double low = 99.0;
};

// Decodes every tag and compares each picture with the next one of ffmpeg's raw yuv420p.
PsnrFigures CompareWithReference(const std::vector<uint8_t>& file, const std::vector<uint8_t>& ref, int w, int h) {
    PsnrFigures out;
    FlvVideoDecoder decoder(kCodecH263);
    VideoFrame frame;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const size_t frameSize = size_t(w) * h + 2 * size_t(cw) * ch;
    for (const FlvVideoTagRef& t : ReadFlvVideoTags(file.data(), file.size())) {
        if (!decoder.Decode(TagOf(file, t), frame)) continue;
        if ((out.pictures + 1) * frameSize > ref.size()) break;
        const uint8_t* r = ref.data() + out.pictures * frameSize;
        YuvPicture p = decoder.DecodedYuv();
        double ps[3] = {Psnr(p.y, p.yStride, r, w, h), Psnr(p.u, p.cStride, r + w * h, cw, ch),
                        Psnr(p.v, p.cStride, r + w * h + cw * ch, cw, ch)};
        for (int k = 0; k < 3; ++k) {
            out.mean[k] += ps[k];
            out.low = std::min(out.low, ps[k]);
        }
        ++out.pictures;
    }
    for (double& m : out.mean) m /= std::max(out.pictures, 1);
    return out;
}

// Every picture of every H.263 fixture against ffmpeg (`-idct simple`, its exact C integer IDCT:
// the default may pick a processor-specific one, so the reference would change with the machine).
TEST(FlashVideo, SorensonH263MatchesFfmpegPictureByPicture) {
    std::vector<Entry> index = Index();
    ASSERT_FALSE(index.empty()) << "no fixtures in " << Fixture("");
    std::printf("%-18s %9s %7s %7s %7s %7s\n", "file", "pictures", "Y dB", "U dB", "V dB", "min dB");
    int files = 0;
    for (const Entry& e : index) {
        if (e.kind != "h263") continue;
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> file = ReadBytes(Fixture(e.name + ".flv"));
        std::vector<uint8_t> ref = ReadBytes(Fixture(e.name + ".yuv"));
        const size_t frameSize = size_t(e.width) * e.height + 2 * size_t((e.width + 1) / 2) * ((e.height + 1) / 2);
        PsnrFigures f = CompareWithReference(file, ref, e.width, e.height);
        std::printf("%-18s %9d %7.2f %7.2f %7.2f %7.2f\n", e.name.c_str(), f.pictures, f.mean[0], f.mean[1], f.mean[2],
                    f.low);
        EXPECT_EQ(size_t(f.pictures), ref.size() / frameSize);
        for (double m : f.mean) EXPECT_GE(m, 45.0);
        EXPECT_GE(f.low, 38.0);
        ++files;

        // the stage's picture: ffmpeg's own BT.601 conversion of the first picture
        std::vector<uint8_t> bgra = ReadBytes(Fixture(e.name + ".bgra"));
        FlvVideoDecoder decoder(kCodecH263, false);
        VideoFrame frame;
        for (const FlvVideoTagRef& t : ReadFlvVideoTags(file.data(), file.size()))
            if (decoder.Decode(TagOf(file, t), frame)) break;
        ASSERT_EQ(frame.pixels.size(), bgra.size());
        int worst = 0;
        double sum = 0;
        for (size_t i = 0; i < bgra.size(); ++i)
            if (i % 4 != 3) {
                int d = std::abs(int(frame.pixels[i]) - bgra[i]);
                worst = std::max(worst, d);
                sum += d;
            }
        EXPECT_LE(worst, 5) << "largest colour difference from ffmpeg's conversion";
        EXPECT_LE(sum / (bgra.size() * 3 / 4), 0.75) << "mean colour difference from ffmpeg's conversion";
    }
    EXPECT_GE(files, 10);
}

// ffmpeg's encoder sets the deblocking flag but does not filter its own reconstruction, so the
// filter works on the shown picture only (filtering the reference would drift from the encoder).
// On the coarsest file the filtered pictures are closer to what was encoded.
TEST(FlashVideo, DeblockingBringsCoarsePicturesCloserToTheSource) {
    std::vector<uint8_t> file = ReadBytes(Fixture("sqcif_q31.flv"));
    std::vector<uint8_t> source = ReadBytes(Fixture("sqcif_q31.source.yuv"));
    constexpr int w = 128, h = 96;
    constexpr size_t frameSize = w * h * 3 / 2;
    FlvVideoDecoder decoder(kCodecH263);
    VideoFrame frame;
    double raw = 0, shown = 0;
    int n = 0, better = 0;
    for (const FlvVideoTagRef& t : ReadFlvVideoTags(file.data(), file.size())) {
        ASSERT_TRUE(decoder.Decode(TagOf(file, t), frame));
        ASSERT_LE((n + 1) * frameSize, source.size());
        const uint8_t* s = source.data() + n * frameSize;
        YuvPicture a = decoder.DecodedYuv(), b = decoder.ShownYuv();
        ASSERT_NE(a.y, b.y) << "the header asks for the filter";
        double pa = Psnr(a.y, a.yStride, s, w, h), pb = Psnr(b.y, b.yStride, s, w, h);
        raw += pa;
        shown += pb;
        better += pb > pa;
        ++n;
    }
    EXPECT_GT(shown / n, raw / n + 0.05) << "mean luma PSNR against the source";
    EXPECT_GE(better, n * 9 / 10);
}

TEST(FlashVideo, ScreenVideoIsByteEqualToFfmpeg) {
    int files = 0;
    for (const Entry& e : Index()) {
        if (e.kind != "screen") continue;
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> file = ReadBytes(Fixture(e.name + ".flv"));
        std::vector<uint8_t> ref = ReadBytes(Fixture(e.name + ".bgr"));
        FlvVideoDecoder decoder(kCodecScreen);
        VideoFrame frame;
        size_t at = 0;
        int pictures = 0;
        for (const FlvVideoTagRef& t : ReadFlvVideoTags(file.data(), file.size())) {
            ASSERT_TRUE(decoder.Decode(TagOf(file, t), frame));
            EXPECT_EQ(decoder.LastResult(), FlvVideoDecoder::Result::kPicture);
            // ffmpeg's picture may be cropped to even sides: compare what it shows
            ASSERT_LE(at + size_t(e.width) * e.height * 3, ref.size());
            for (int y = 0; y < e.height; ++y)
                for (int x = 0; x < e.width; ++x) {
                    const uint8_t* ours = frame.pixels.data() + y * frame.stride + 4 * x;
                    const uint8_t* theirs = ref.data() + at + (size_t(y) * e.width + x) * 3;
                    if (ours[0] != theirs[0] || ours[1] != theirs[1] || ours[2] != theirs[2])
                        FAIL() << "picture " << pictures << " differs at " << x << "," << y;
                }
            at += size_t(e.width) * e.height * 3;
            ++pictures;
        }
        EXPECT_EQ(at, ref.size());
        ++files;
    }
    EXPECT_EQ(files, 4);
}

// Bits of a picture header: start code, version, temporal reference, size code (+ sizes), type.
std::vector<uint8_t> Header(int sizeCode, int w, int h, int type, int version = 0) {
    std::vector<uint8_t> out;
    uint64_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = acc << 1 | ((v >> i) & 1);
            if (++bits == 8) {
                out.push_back(uint8_t(acc));
                acc = 0;
                bits = 0;
            }
        }
    };
    put(1, 17);
    put(version, 5);
    put(0, 8);
    put(sizeCode, 3);
    if (sizeCode == 0) put(w, 8), put(h, 8);
    if (sizeCode == 1) put(w, 16), put(h, 16);
    put(type, 2);
    put(0, 1);   // deblocking
    put(5, 5);   // quantiser
    put(0, 1);   // no extra information
    put(0, 8);
    if (bits) out.push_back(uint8_t(acc << (8 - bits)));
    return out;
}

TEST(FlashVideo, H263HeaderSizesAndRefusals) {
    struct Case {
        int sizeCode, w, h, type;
        HeaderCheck check;
        int width, height;
    } cases[] = {
        {2, 0, 0, 0, HeaderCheck::kOk, 352, 288},   {3, 0, 0, 1, HeaderCheck::kOk, 176, 144},
        {4, 0, 0, 2, HeaderCheck::kOk, 128, 96},    {5, 0, 0, 0, HeaderCheck::kOk, 320, 240},
        {6, 0, 0, 0, HeaderCheck::kOk, 160, 120},   {0, 255, 17, 0, HeaderCheck::kOk, 255, 17},
        {1, 4096, 4096, 0, HeaderCheck::kOk, 4096, 4096},
        {1, 4097, 16, 0, HeaderCheck::kTooLarge, 0, 0}, {1, 16, 65535, 0, HeaderCheck::kTooLarge, 0, 0},
        {1, 0, 16, 0, HeaderCheck::kBadSize, 0, 0}, {7, 0, 0, 0, HeaderCheck::kBadSize, 0, 0},
        {2, 0, 0, 3, HeaderCheck::kBadType, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeCode << " " << c.w << "x" << c.h << " type " << c.type);
        std::vector<uint8_t> bits = Header(c.sizeCode, c.w, c.h, c.type);
        H263Header h;
        ASSERT_EQ(ReadH263Header(bits.data(), bits.size(), h), c.check);
        if (c.check == HeaderCheck::kOk) {
            EXPECT_EQ(h.width, c.width);
            EXPECT_EQ(h.height, c.height);
            EXPECT_EQ(h.type, c.type);
        }
        // every shorter prefix is refused, never read past
        for (size_t n = 0; n + 1 < bits.size(); ++n) {
            std::vector<uint8_t> cut(bits.begin(), bits.begin() + n);
            EXPECT_NE(ReadH263Header(cut.data(), cut.size(), h), HeaderCheck::kOk) << n << " bytes";
        }
    }
    // a refused size gives no picture and no allocation; a size change mid-stream reallocates
    H263Decoder d;
    std::vector<uint8_t> big = Header(1, 8000, 8000, 0);
    EXPECT_EQ(d.Decode(big.data(), big.size()), H263Decoder::Status::kNone);
    EXPECT_EQ(d.Picture().y, nullptr);
}

// Cut tags, flipped bits, swapped tags of two sizes: every tag decodes to a picture, a concealed
// picture or nothing, inside its buffers.
TEST(FlashVideo, DamagedStreamsAreConcealed) {
    const char* names[] = {"qvga_rd_mv4", "c8_200x150_mv4", "screen_ff_200x150", "screen_16_100x70"};
    uint32_t seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> file = ReadBytes(Fixture(std::string(name) + ".flv"));
        std::vector<FlvVideoTagRef> tags = ReadFlvVideoTags(file.data(), file.size());
        ASSERT_FALSE(tags.empty());
        int concealed = 0, pictures = 0;
        for (int variant = 0; variant < 3; ++variant) {
            FlvVideoDecoder decoder(file[tags[0].offset] & 0x0F);
            VideoFrame frame;
            for (const FlvVideoTagRef& t : tags) {
                // the damaged copy is exactly the tag's size, so ASan sees a read past it
                std::vector<uint8_t> tag(file.begin() + t.offset, file.begin() + t.offset + t.size);
                if (variant == 0) tag.resize(1 + rnd() % tag.size());
                if (variant == 1)
                    for (int k = 0; k < 4; ++k) tag[1 + rnd() % (tag.size() - 1)] ^= uint8_t(1 << (rnd() % 8));
                if (variant == 2 && tag.size() > 12) std::fill(tag.begin() + 12, tag.end(), 0xFF);
                VideoTag vt = TagOf(file, t);
                vt.data = tag.data();
                vt.size = tag.size();
                if (decoder.Decode(vt, frame)) {
                    ++pictures;
                    ASSERT_EQ(frame.pixels.size(), size_t(frame.stride) * frame.height);
                    if (decoder.LastResult() == FlvVideoDecoder::Result::kConcealed) ++concealed;
                }
            }
        }
        EXPECT_GT(pictures, 0);
        EXPECT_GT(concealed, 0);
    }
    // pictures of two sizes in turn (all intra): every change reallocates
    std::vector<uint8_t> a = ReadBytes(Fixture("qcif_g1_q2.flv")), b = ReadBytes(Fixture("sqcif_q31.flv"));
    std::vector<FlvVideoTagRef> ta = ReadFlvVideoTags(a.data(), a.size()), tb = ReadFlvVideoTags(b.data(), b.size());
    FlvVideoDecoder decoder(kCodecH263);
    VideoFrame frame;
    for (size_t i = 0; i < 6; ++i) {
        bool first = i % 2 == 0;
        ASSERT_TRUE(first ? decoder.Decode(TagOf(a, ta[i]), frame) : decoder.Decode(TagOf(b, tb[0]), frame));
        EXPECT_EQ(frame.width, first ? 176 : 128);
    }
}

// Files from outside: ZAVFLV_FLV_CORPUS names a folder of FLV files. Every video tag decodes
// under the sanitizers; files whose video is Sorenson H.263 reach the PSNR goal against ffmpeg.
TEST(FlashVideo, Corpus) {
    std::string folder = testsupport::Env("ZAVFLV_FLV_CORPUS");
    if (folder.empty()) GTEST_SKIP() << "ZAVFLV_FLV_CORPUS is not set";
    std::string list = testing::TempDir() + "/flash_video_corpus.txt";
    ASSERT_EQ(std::system(("find '" + folder + "' -maxdepth 1 -type f -iname '*.flv' | sort > '" + list + "'").c_str()), 0);
    std::ifstream names(list);
    std::string path;
    while (std::getline(names, path)) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> file = ReadBytes(path);
        std::vector<FlvVideoTagRef> tags = ReadFlvVideoTags(file.data(), file.size());
        if (tags.empty()) continue;
        int codec = file[tags[0].offset] & 0x0F;
        std::unique_ptr<VideoDecoder> decoder = MakeFlvVideoDecoder(codec);
        if (!decoder) continue;
        VideoFrame frame;
        int w = 0, h = 0;
        for (const FlvVideoTagRef& t : tags)
            if (decoder->Decode(TagOf(file, t), frame) && !w) w = frame.width, h = frame.height;
        if (codec != kCodecH263 || !w) continue;
        std::string yuv = testing::TempDir() + "/flash_video_corpus.yuv";
        std::string cmd = "ffmpeg -hide_banner -loglevel error -y -idct simple -i '" + path +
                          "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + yuv + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        PsnrFigures f = CompareWithReference(file, ReadBytes(yuv), w, h);
        std::printf("%s: %d pictures, Y %.2f U %.2f V %.2f, min %.2f dB\n", path.c_str(), f.pictures, f.mean[0],
                    f.mean[1], f.mean[2], f.low);
        for (double m : f.mean) EXPECT_GE(m, 45.0);
        EXPECT_GE(f.low, 38.0);
    }
}

}  // namespace
