// The video side: codec texts, picture sizes, the AVI file byte by byte, and the frame rate.
#include <gtest/gtest.h>

#include "flvextract/avi_writer.h"
#include "flvextract/flv_reader.h"
#include "flvextract/api_mp3_output.h"
#include "flvextract/tests/test_util.h"

namespace flvtest {
namespace {

namespace fs = std::filesystem;
using C = CutMp3Control;

class Video : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = TestFolder(std::string(info->test_suite_name()) + "." + info->name());
        dialog.folder = FolderText(dir);
        dialog.video = true;
    }
    bool Run(const Flv& flv) {
        source = dir / "clip.flv";
        flv.Write(source);
        dialog.source = Text(source);
        return Extract(dialog);
    }
    void Reset() {
        dialog = RecordingDialog{};
        dialog.folder = FolderText(dir);
        dialog.video = true;
        fs::remove(dir / "video.avi");
        fs::remove(dir / "clip.mp3");
    }
    fs::path dir, source;
    RecordingDialog dialog;
};

TEST_F(Video, OptionOffCountsTagsAndSetsNoVideoText) {
    dialog.video = false;
    Flv flv;
    flv.tags = {VideoTag(0x12, H263Header(5)), VideoTag(0x22, H263Header(5)), AudioTag(0x2E, 20)};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblTagVideo), L"2");
    bool set = false;
    dialog.Caption(C::lblVideoCodec, &set);
    EXPECT_FALSE(set);
    dialog.Caption(C::lblVideoFormat, &set);
    EXPECT_FALSE(set);
    EXPECT_EQ(dialog.Caption(C::lblVideoFrames), L"");
    EXPECT_FALSE(fs::exists(dir / "video.avi"));
    EXPECT_TRUE(fs::exists(dir / "clip.mp3"));
}

TEST_F(Video, UnsupportedCodecsWarnAndWriteNoAvi) {
    struct Case {
        unsigned char byte0;
        const wchar_t* codec;  // nullptr: label never set
    };
    for (Case c : {Case{0x17, nullptr}, Case{0x13, L"Screen Video"}, Case{0x16, L"Screen Video version 2"},
                   Case{0x10, nullptr}}) {
        Reset();
        Flv flv;
        flv.tags = {VideoTag(c.byte0, Bytes(40, 7)), AudioTag(0x2E, 20), VideoTag(c.byte0, Bytes(40, 7))};
        ASSERT_TRUE(Run(flv));
        ASSERT_EQ(dialog.messages.size(), 1u) << int(c.byte0);
        EXPECT_EQ(dialog.messages[0].text,
                  L"The video format of this FLV file is not supported. Switching to Dummy mode (skip extracting video)");
        EXPECT_EQ(dialog.messages[0].title, L"Warning");
        EXPECT_EQ(dialog.messages[0].icon, MsgIcon::Warning);
        bool set = false;
        std::wstring codec = dialog.Caption(C::lblVideoCodec, &set);
        EXPECT_EQ(set, c.codec != nullptr);
        if (c.codec) {
            EXPECT_EQ(codec, c.codec);
        }
        EXPECT_EQ(dialog.Caption(C::lblVideoFormat), L"0x0");
        EXPECT_EQ(dialog.Caption(C::lblVideoFrames), L"");
        EXPECT_EQ(dialog.Caption(C::lblTagVideo), L"2");
        EXPECT_FALSE(fs::exists(dir / "video.avi"));
        EXPECT_TRUE(fs::exists(dir / "clip.mp3"));
    }
}

TEST_F(Video, H263PictureSizeCodes) {
    struct Case {
        int code, w, h;
        const wchar_t* text;
    };
    const Case cases[] = {{0, 200, 150, L"200x150"}, {1, 1024, 576, L"1024x576"}, {2, 352, 288, L"352x288"},
                          {3, 176, 144, L"176x144"}, {4, 128, 96, L"128x96"},     {5, 320, 240, L"320x240"},
                          {6, 160, 120, L"160x120"}, {7, 0, 0, L"0x0"}};
    for (const Case& c : cases) {
        Reset();
        Flv flv;
        flv.tags = {VideoTag(0x12, H263Header(c.code, c.w, c.h))};
        ASSERT_TRUE(Run(flv));
        EXPECT_EQ(dialog.Caption(C::lblVideoCodec), L"Sorenson H.263");
        EXPECT_EQ(dialog.Caption(C::lblVideoFormat), c.text) << c.code;
        Bytes avi = ReadAll(dir / "video.avi");
        ASSERT_GT(avi.size(), 224u);
        EXPECT_EQ(Le32(avi, 64), uint32_t(c.w));
        EXPECT_EQ(Le32(avi, 68), uint32_t(c.h));
        EXPECT_EQ(Le16(avi, 160), uint32_t(c.w));
        EXPECT_EQ(Le16(avi, 162), uint32_t(c.h));
        EXPECT_EQ(Le32(avi, 176), uint32_t(c.w));
        EXPECT_EQ(Le32(avi, 180), uint32_t(c.h));
        EXPECT_EQ(Le32(avi, 192), uint32_t(c.w * c.h * 6));
        EXPECT_EQ(FourCC(avi, 112), "FLV1");
        EXPECT_EQ(FourCC(avi, 188), "FLV1");
    }
}

TEST_F(Video, PictureHeaderBeyondTheTagIsNotRead) {
    struct Case {
        int code;
        size_t keep;  // payload bytes after the frame byte
    };
    for (Case c : {Case{5, 3}, Case{0, 5}, Case{1, 7}, Case{1, 0}}) {
        Reset();
        Bytes header = H263Header(c.code, 300, 200, 0);
        header.resize(c.keep);
        Flv flv;
        flv.tags = {VideoTag(0x12, header)};
        ASSERT_TRUE(Run(flv));
        EXPECT_EQ(dialog.Caption(C::lblVideoFormat), L"0x0") << c.code << " " << c.keep;
        Bytes avi = ReadAll(dir / "video.avi");
        EXPECT_EQ(Le32(avi, 64), 0u);
        EXPECT_EQ(Le32(avi, 224 + 4), c.keep);  // the chunk still holds the frame as it is
    }
}

TEST_F(Video, Vp6SizesAdjustmentAndChunks) {
    // codec 4: adjustment byte 0x40, width and height bytes at payload 5 and 6
    Flv flv;
    flv.tags = {VideoTag(0x14, {0x40, 0xA1, 0xA2, 0xA3, 20, 15, 0xB0, 0xB1}, 0),
                VideoTag(0x24, {0x40, 0xC1, 0xC2}, 40), VideoTag(0x24, {}, 80)};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblVideoCodec), L"On2 VP6");
    EXPECT_EQ(dialog.Caption(C::lblVideoFormat), L"324x240 (crop to 320x240)");
    EXPECT_EQ(dialog.Caption(C::lblVideoFrames), L"1 K, 2 I");
    Bytes avi = ReadAll(dir / "video.avi");
    EXPECT_EQ(FourCC(avi, 112), "FLV4");
    EXPECT_EQ(FourCC(avi, 188), "FLV4");
    EXPECT_EQ(Le32(avi, 64), 320u);
    EXPECT_EQ(Le32(avi, 68), 240u);
    // chunk 1 from payload byte 2: A1 A2 A3 14 0F B0 B1 (7 bytes and a pad)
    EXPECT_EQ(Le32(avi, 228), 7u);
    EXPECT_EQ(Bytes(avi.begin() + 232, avi.begin() + 240), (Bytes{0xA1, 0xA2, 0xA3, 20, 15, 0xB0, 0xB1, 0}));
    EXPECT_EQ(Le32(avi, 244), 2u);
    EXPECT_EQ(Bytes(avi.begin() + 248, avi.begin() + 250), (Bytes{0xC1, 0xC2}));
    EXPECT_EQ(FourCC(avi, 250), "00dc");  // a tag of data size 1 gives an empty chunk
    EXPECT_EQ(Le32(avi, 254), 0u);

    // codec 5: sizes at payload 8 and 9, frame data from payload byte 5
    Reset();
    flv.tags = {VideoTag(0x15, {0x00, 0, 0, 9, 0xD1, 0xD2, 0xD3, 10, 8, 0xD4}, 0)};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblVideoCodec), L"On2 VP6 with alpha channel");
    EXPECT_EQ(dialog.Caption(C::lblVideoFormat), L"160x128");
    avi = ReadAll(dir / "video.avi");
    EXPECT_EQ(Le32(avi, 228), 6u);
    EXPECT_EQ(Bytes(avi.begin() + 232, avi.begin() + 238), (Bytes{0xD1, 0xD2, 0xD3, 10, 8, 0xD4}));
}

TEST_F(Video, FramesTextCountsFrameTypes) {
    Flv flv;
    flv.tags = {VideoTag(0x12, H263Header(3)), VideoTag(0x22, H263Header(3)), VideoTag(0x32, H263Header(3)),
                VideoTag(0x22, H263Header(3)), VideoTag(0x52, H263Header(3))};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblVideoFrames), L"1 K, 2 I, 1 DI");
    Bytes avi = ReadAll(dir / "video.avi");
    EXPECT_EQ(Le32(avi, 48), 5u);  // every tag is a chunk, whatever its frame type
}

TEST_F(Video, TwoFramesByteByByte) {
    Bytes key = H263Header(5, 0, 0, 1000), inter = H263Header(5, 0, 0, 301);
    Flv flv;
    flv.tags = {VideoTag(0x12, key, 0), VideoTag(0x22, inter, 40)};
    ASSERT_TRUE(Run(flv));
    Bytes avi = ReadAll(dir / "video.avi");
    ASSERT_EQ(avi.size(), 1582u);
    EXPECT_EQ(FourCC(avi, 0), "RIFF");
    EXPECT_EQ(Le32(avi, 4), 1574u);
    EXPECT_EQ(FourCC(avi, 8), "AVI ");
    EXPECT_EQ(FourCC(avi, 12), "LIST");
    EXPECT_EQ(Le32(avi, 16), 192u);
    EXPECT_EQ(FourCC(avi, 20), "hdrl");
    EXPECT_EQ(FourCC(avi, 24), "avih");
    EXPECT_EQ(Le32(avi, 28), 56u);
    EXPECT_EQ(Le32(avi, 32), 0u);
    EXPECT_EQ(Le32(avi, 44), 16u);
    EXPECT_EQ(Le32(avi, 48), 2u);
    EXPECT_EQ(Le32(avi, 56), 1u);
    EXPECT_EQ(FourCC(avi, 88), "LIST");
    EXPECT_EQ(Le32(avi, 92), 116u);
    EXPECT_EQ(FourCC(avi, 96), "strl");
    EXPECT_EQ(FourCC(avi, 100), "strh");
    EXPECT_EQ(Le32(avi, 104), 56u);
    EXPECT_EQ(FourCC(avi, 108), "vids");
    EXPECT_EQ(Le32(avi, 140), 2u);
    EXPECT_EQ(Le32(avi, 148), 0xFFFFFFFFu);
    EXPECT_EQ(FourCC(avi, 164), "strf");
    EXPECT_EQ(Le32(avi, 168), 40u);
    EXPECT_EQ(Le32(avi, 172), 40u);
    EXPECT_EQ(Le16(avi, 184), 1u);
    EXPECT_EQ(Le16(avi, 186), 24u);
    EXPECT_EQ(FourCC(avi, 212), "LIST");
    EXPECT_EQ(Le32(avi, 216), 1322u);
    EXPECT_EQ(FourCC(avi, 220), "movi");
    EXPECT_EQ(FourCC(avi, 224), "00dc");
    EXPECT_EQ(Le32(avi, 228), 1000u);
    EXPECT_EQ(Bytes(avi.begin() + 232, avi.begin() + 1232), key);
    EXPECT_EQ(FourCC(avi, 1232), "00dc");
    EXPECT_EQ(Le32(avi, 1236), 301u);
    EXPECT_EQ(Bytes(avi.begin() + 1240, avi.begin() + 1541), inter);
    EXPECT_EQ(avi[1541], 0);
    EXPECT_EQ(FourCC(avi, 1542), "idx1");
    EXPECT_EQ(Le32(avi, 1546), 32u);
    const uint32_t entries[2][3] = {{16, 4, 1000}, {0, 1012, 301}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FourCC(avi, 1550 + 16 * i), "00dc");
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Le32(avi, 1554 + 16 * i + 4 * k), entries[i][k]) << i << k;
    }
}

TEST_F(Video, ExistingAviKeptAfterNoWhileTheMp3GoesOn) {
    const Bytes old = {9, 9, 9, 9};
    WriteAll(dir / "video.avi", old);
    Flv flv;
    flv.tags = {AudioTag(0x2E, 30), VideoTag(0x12, H263Header(5)), AudioTag(0x2E, 30)};
    ASSERT_TRUE(Run(flv));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].text, L"在创建 video 文件 " + Text(dir / "video.avi") +
                                           L" 时.\r\n\r\n单击 【是】将覆盖存在的文件或者【否】将切换到虚拟模式(跳过提取 video 流文件)");
    EXPECT_EQ(ReadAll(dir / "video.avi"), old);
    EXPECT_EQ(dialog.Caption(C::lblVideoFrames), L"");
    EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 58u);
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");
}

// Near its limits the AVI keeps the frames that fit, stays a valid file, says why the rest are
// missing, and the run is not called finished; the audio goes on. RIFF sizes and index offsets are
// 32-bit; the index and the time stamps are held in memory till the end (stamps past the frame
// limit are not kept either). (The limits are lowered here; the checks are the same arithmetic at
// 4 GiB and at 2,097,152 frames.)
TEST_F(Video, AviStopsAtItsLimits) {
    struct Case {
        const char* what;
        size_t frameBytes;
        int64_t sizeLimit, frameLimit;
        bool sizeText;
        int stamps;
    } cases[] = {
        // header 224 + three chunks of 8 + 1000 + index 8 + 3 * 16: the fourth frame does not fit
        {"size", 999, 224 + 3 * 1008 + 8 + 3 * 16 + 1007, int64_t{1} << 21, true, 6},
        {"frames", 999, 0xFFFFFFFFll, 3, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Flv flv;
        for (int i = 0; i < 6; ++i) {
            flv.tags.push_back(VideoTag(0x12, H263Header(5, 0, 0, c.frameBytes), i * 40));
            flv.tags.push_back(AudioTag(0x2E, 21, i * 40));
        }
        source = dir / "clip.flv";
        flv.Write(source);
        dialog.source = Text(source);
        flvextract::AttachDialog(&dialog);
        ASSERT_TRUE(modFLVReader::OpenFlvFile(dialog.source));
        modAPI::ResetAudioFile();
        modAVIWriter::InitAviWriter();
        modAVIWriter::State().sizeLimit = c.sizeLimit;
        modAVIWriter::State().frameLimit = c.frameLimit;
        modFLVReader::ExtractFlvStreams();
        modFLVReader::CloseFlvFile();
        flvextract::DetachDialog(&dialog);
        EXPECT_EQ(modAVIWriter::State().timeStamps.GetCount(), c.stamps);
        Bytes avi = ReadAll(dir / "video.avi");
        ASSERT_EQ(avi.size(), 224u + 3 * 1008 + 8 + 3 * 16);
        EXPECT_EQ(Le32(avi, 4), avi.size() - 8);
        EXPECT_EQ(Le32(avi, 48), 3u);
        EXPECT_EQ(FourCC(avi, 224 + 3 * 1008), "idx1");
        EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 6u * 20);
        EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取失败。");
        ASSERT_EQ(dialog.messages.size(), 1u);
        EXPECT_EQ(dialog.messages[0].title, L"错误");
        const std::wstring path = Text(dir / "video.avi");
        EXPECT_EQ(dialog.messages[0].text, c.sizeText ? L"video 文件 " + path + L" 已达到 AVI 文件 4 GB 的上限，后面的视频没有提取！"
                                                      : L"video 文件 " + path + L" 已达到 3 帧的上限，后面的视频没有提取！");
    }
}

TEST_F(Video, ImageSizeThatDoesNotFitIsLeftZero) {
    struct Case {
        int width, height;
        uint32_t image;
    };
    for (Case c : {Case{320, 240, 460800}, Case{65535, 65535, 0}, Case{30000, 30000, 0}, Case{18918, 18918, 2147344344u}}) {
        Reset();
        Flv flv;
        flv.tags = {VideoTag(0x12, H263Header(1, c.width, c.height))};
        ASSERT_TRUE(Run(flv));
        Bytes avi = ReadAll(dir / "video.avi");
        ASSERT_GE(avi.size(), 224u);
        EXPECT_EQ(Le32(avi, 176), static_cast<uint32_t>(c.width));
        EXPECT_EQ(Le32(avi, 192), c.image) << c.width;
    }
}

TEST(AviFrameRate, FromTimeStamps) {
    struct Case {
        const char* what;
        std::vector<int64_t> stamps;
        int32_t rate, scale;
    };
    auto every = [](double ms, int count, double start = 0) {
        std::vector<int64_t> v;
        for (int i = 0; i < count; ++i) v.push_back(static_cast<int64_t>(start + i * ms + 0.5));
        return v;
    };
    const Case cases[] = {
        {"25 fps", every(40, 60), 25, 1},
        {"29.97 fps", every(1001.0 / 30, 60), 2997, 100},
        {"20 fps", every(50, 40), 20, 1},
        {"12 fps: no standard rate", every(1000.0 / 12, 30), 12, 1},
        {"23.976 fps", every(1001.0 / 24, 60), 2997, 125},
        {"15 fps", every(1000.0 / 15, 40), 15, 1},
        {"14.985 fps", every(1001.0 / 15, 40), 2997, 200},
        {"6 fps", every(1000.0 / 6, 20), 2997, 500},
        {"7 frames ending at 857 ms", {0, 143, 286, 429, 571, 714, 857}, 1021, 125},
        {"all time stamps 0", {0, 0, 0, 0}, 25, 1},
        {"no time stamps", {}, 25, 1},
        {"one frame", {0}, 25, 1},
        {"stream starting after 1 s, measured from its first frame", every(40, 60, 5000), 25, 1},
        {"time stamps above 2^31 ms", every(100, 30, 3'000'000'000.0), 10, 1},
        {"thousands of frames within a few ms", [] { std::vector<int64_t> v(3000, 0); v.back() = 1; return v; }(), 25, 1},
    };
    for (const Case& c : cases) {
        auto& avi = modAVIWriter::State();
        avi.timeStamps = flvextract::clsDynamicArray();
        for (int64_t s : c.stamps) avi.timeStamps.Add(static_cast<int32_t>(static_cast<uint32_t>(s)));
        avi.rate = 25;
        avi.scale = 1;
        modAVIWriter::CalcAviFrameRate();
        EXPECT_EQ(avi.rate, c.rate) << c.what;
        EXPECT_EQ(avi.scale, c.scale) << c.what;
    }
    modAVIWriter::State().timeStamps = flvextract::clsDynamicArray();
}

TEST(DynamicArray, GrowsInStepsAndKeepsItsValues) {
    flvextract::clsDynamicArray a;
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetValue(0), -1);
    for (int32_t i = 0; i < 20000; ++i) a.Add(i * 3 - 7);
    EXPECT_EQ(a.GetCount(), 20000);
    for (int32_t i : {0, 8191, 8192, 16383, 16384, 19999}) EXPECT_EQ(a.GetValue(i), i * 3 - 7);
    EXPECT_EQ(a.GetValue(20000), -1);
    EXPECT_EQ(a.GetValue(-1), -1);
}

}  // namespace
}  // namespace flvtest
