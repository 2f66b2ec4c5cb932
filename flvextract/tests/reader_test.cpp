// The reader over hand-built files: header checks, the tag loop, counters, texts and progress.
#include <gtest/gtest.h>

#include <functional>

#include "flvextract/avi_writer.h"
#include "flvextract/flv_reader.h"
#include "flvextract/tests/test_util.h"

namespace flvtest {
namespace {

namespace fs = std::filesystem;
using C = CutMp3Control;

class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = TestFolder(name);
        dialog.folder = FolderText(dir);
    }
    // Writes the file as dir/name and runs the dialog's start sequence on it.
    bool Run(const Flv& flv, const std::wstring& name = L"clip.flv") {
        source = dir / PathOf(name);
        flv.Write(source);
        dialog.source = Text(source);
        return Extract(dialog);
    }
    fs::path dir, source;
    RecordingDialog dialog;
};

TEST_F(Reader, RefusesWithoutNoticeWhatIsNoFlvFile) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {{"lower-case signature", std::string("flv\x01\x05\0\0\0\x09\0\0\0\0", 13)},
                          {"three bytes", "FLV"},
                          {"empty", ""},
                          {"header cut after the version", std::string("FLV\x01\x05\0", 6)},
                          {"text", "just some text named x.flv"}};
    for (const Case& c : cases) {
        WriteAll(dir / "x.flv", Bytes(c.bytes.begin(), c.bytes.end()));
        dialog.source = Text(dir / "x.flv");
        EXPECT_FALSE(Extract(dialog)) << c.what;
        EXPECT_TRUE(dialog.messages.empty()) << c.what;
    }
    dialog.source = Text(dir / "missing.flv");
    EXPECT_FALSE(Extract(dialog));
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(Reader, OtherVersionGivesErrorNoticeThenRefuses) {
    Flv flv;
    flv.version = 2;
    EXPECT_FALSE(Run(flv));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].title, L"错误");
    EXPECT_EQ(dialog.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialog.messages[0].buttons, MsgButtons::Ok);
    // the source is closed again: it can be replaced at once
    EXPECT_NO_THROW(fs::remove(source));
}

TEST_F(Reader, TypeFlagsOnlyShowAndDecideNothing) {
    struct Case {
        int flags;
        bool video, audio;
    };
    for (Case c : {Case{5, true, true}, Case{4, false, true}, Case{1, true, false}, Case{0x0D, false, false},
                   Case{0, false, false}}) {
        dialog = RecordingDialog{};
        dialog.folder = FolderText(dir);
        dialog.video = true;
        Flv flv;
        flv.flags = c.flags;
        flv.tags = {AudioTag(0x2E, 10), VideoTag(0x12, H263Header(3)), AudioTag(0x2E, 10)};
        ASSERT_TRUE(Run(flv)) << c.flags;
        EXPECT_EQ(dialog.Flag(C::chkFlagVideo), c.video) << c.flags;
        EXPECT_EQ(dialog.Flag(C::chkFlagAudio), c.audio) << c.flags;
        EXPECT_EQ(dialog.Caption(C::lblTagTotal), L"3") << c.flags;
        EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。") << c.flags;
    }
}

TEST_F(Reader, HeaderAloneEndsWithZeroCounts) {
    ASSERT_TRUE(Run(Flv{}));
    for (C label : {C::lblTagTotal, C::lblTagVideo, C::lblTagAudio, C::lblTagScript})
        EXPECT_EQ(dialog.Caption(label), L"0");
    EXPECT_EQ(dialog.Caption(C::lblVideoFrames), L"");
    EXPECT_EQ(dialog.Caption(C::lblAudioFormat), L"");
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");
    EXPECT_EQ(dialog.progress, std::vector<int>{0});
    EXPECT_FALSE(fs::exists(dir / "clip.mp3"));
    EXPECT_FALSE(fs::exists(dir / "video.avi"));
}

TEST_F(Reader, FirstTagBlockIsWhereTheHeaderSays) {
    Flv flv;
    flv.dataOffset = 40;  // bytes 9..39 are not tags
    flv.tags = {AudioTag(0x2E, 5), {18, Bytes(20, 1)}};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblTagAudio), L"1");
    EXPECT_EQ(dialog.Caption(C::lblTagScript), L"1");
    EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 4u);
}

TEST_F(Reader, BufferGrowsForLargeTagsAndServesLaterSmallOnes) {
    Flv flv;
    flv.tags = {AudioTag(0x2E, 40000), AudioTag(0x2E, 100), AudioTag(0x2E, 5000)};
    ASSERT_TRUE(Run(flv));
    EXPECT_GE(modFLVReader::State().tagBuffer.size(), 40000u);
    Bytes want;
    for (const Tag& t : flv.tags) want.insert(want.end(), t.data.begin() + 1, t.data.end());
    EXPECT_EQ(ReadAll(dir / "clip.mp3"), want);
}

TEST_F(Reader, FirstTagBlockBeyondTheEndIsADamagedHeader) {
    Flv flv;
    flv.dataOffset = 5000;
    flv.tags = {AudioTag(0x2E, 10)};
    flv.cutAfter = 300;
    EXPECT_FALSE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取失败。");
    EXPECT_FALSE(fs::exists(dir / "clip.mp3"));
    EXPECT_NO_THROW(fs::remove(source));  // closed again
}

// A size field that does not hold: what came before the damage is kept, the rest is not taken as
// the damaged tag's payload, and the run is not called finished. A file merely cut short at its
// end (the last tag incomplete, nothing behind it) still is.
TEST_F(Reader, DamagedTagSizesStopTheRun) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        size_t mp3Bytes;  // what stays in the MP3
        bool finished;
    };
    // header 13 bytes; each audio tag of 200 payload bytes takes 215 bytes
    auto sizeOfTag = [](int k, uint32_t size) {
        return [k, size](Bytes& b) {
            size_t at = 13 + 215 * k;
            b[at + 1] = static_cast<unsigned char>(size >> 16);
            b[at + 2] = static_cast<unsigned char>(size >> 8);
            b[at + 3] = static_cast<unsigned char>(size);
        };
    };
    const Case cases[] = {
        {"second size past the end, whole tags behind it", sizeOfTag(1, 0x00FFFFF0), 199, false},
        {"second size one byte too large", sizeOfTag(1, 201), 199, false},
        {"second size one byte too small", sizeOfTag(1, 199), 199, false},
        // a wrong back-pointer alone is no damage: the tags' own sizes hold
        {"previous-tag size of the third tag wrong", [](Bytes& b) { b[13 + 215 * 3 - 1] ^= 1; }, 5 * 199, true},
        {"previous-tag size of the third tag wrong, the fourth tag's type unknown",
         [](Bytes& b) { b[13 + 215 * 3 - 1] ^= 1, b[13 + 215 * 3] = 7; }, 2 * 199, false},
        {"previous-tag size of the third tag wrong, the fourth tag's stream id not 0",
         [](Bytes& b) { b[13 + 215 * 3 - 1] ^= 1, b[13 + 215 * 3 + 10] = 1; }, 2 * 199, false},
        {"previous-tag size of the third tag wrong, the fourth tag's size past the end",
         [](Bytes& b) { b[13 + 215 * 3 - 1] ^= 1, b[13 + 215 * 3 + 1] = 1; }, 2 * 199, false},
        {"last tag cut short", [](Bytes& b) { b.resize(b.size() - 50); }, 4 * 199 + 199 - 46, true},
        {"last previous-tag size cut short", [](Bytes& b) { b.resize(b.size() - 2); }, 5 * 199, true},
        {"undamaged", [](Bytes&) {}, 5 * 199, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flv flv;
        for (int i = 0; i < 5; ++i) flv.tags.push_back(AudioTag(0x2E, 200));
        flv.Write(dir / "clip.flv");
        Bytes bytes = ReadAll(dir / "clip.flv");
        c.damage(bytes);
        WriteAll(dir / "clip.flv", bytes);
        fs::remove(dir / "clip.mp3");
        dialog = RecordingDialog{};
        dialog.folder = FolderText(dir);
        dialog.source = Text(dir / "clip.flv");
        ASSERT_TRUE(Extract(dialog));
        EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), c.mp3Bytes);
        EXPECT_EQ(dialog.Caption(C::lblProgressText), c.finished ? L"提取完毕。" : L"提取失败。");
        EXPECT_EQ(dialog.messages.size(), c.finished ? 0u : 1u);
        if (!c.finished && !dialog.messages.empty()) {
            EXPECT_EQ(dialog.messages[0].title, L"错误");
        }
    }
}

TEST_F(Reader, BufferFollowsTheBytesLeftNotTheDeclaredSize) {
    // a 40-byte file declaring a tag of almost 16 MB
    Bytes b = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0, 8, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0, 0, 0, 0};
    b.resize(40, 0x2E);
    WriteAll(dir / "tiny.flv", b);
    dialog.source = Text(dir / "tiny.flv");
    ASSERT_TRUE(Extract(dialog));
    EXPECT_LE(modFLVReader::State().tagBuffer.size(), 4096u);
    EXPECT_EQ(ReadAll(dir / "tiny.mp3").size(), 15u);  // cut short by the end: what was there
}

TEST_F(Reader, TimeStampExtensionByteIsTheTopByte) {
    Flv flv;
    flv.tags = {VideoTag(0x12, H263Header(5), 0x01000010), VideoTag(0x22, H263Header(5), 0x00ABCDEF)};
    ASSERT_TRUE(Run(flv));  // video option off: stamps are kept all the same
    const auto& stamps = modAVIWriter::State().timeStamps;
    ASSERT_EQ(stamps.GetCount(), 2);
    EXPECT_EQ(stamps.GetValue(0), 16777232);
    EXPECT_EQ(stamps.GetValue(1), 0x00ABCDEF);
}

TEST_F(Reader, OtherTagTypesAreNeitherCountedNorShown) {
    Flv flv;
    for (int i = 0; i < 5; ++i) {
        flv.tags.push_back({0x0F, Bytes(3, 9)});
        flv.tags.push_back(AudioTag(0x2E, 10));
    }
    flv.tags.push_back({0x0F, Bytes(3, 9)});
    ASSERT_TRUE(Run(flv));
    EXPECT_FALSE(dialog.EverCaptioned(C::lblProgressText, L"正在提取"));  // five counted tags: no update
    EXPECT_EQ(dialog.Caption(C::lblTagTotal), L"5");
    EXPECT_EQ(dialog.pumps, 5);
    EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 45u);
}

TEST_F(Reader, EverySixthCountedTagUpdatesTheDisplay) {
    Flv flv;
    for (int i = 0; i < 13; ++i) flv.tags.push_back(AudioTag(0x2E, 1000));
    ASSERT_TRUE(Run(flv));
    // after tag 6 the position is 13 + 6 * 1015 = 6103 bytes: 6 KB, 6103 * 100 / 13208 = 46 %
    std::vector<std::wstring> texts;
    for (const auto& [label, text] : dialog.captions)
        if (label == C::lblProgressText) texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"正在提取... 6KB", L"正在提取... 12KB", L"提取完毕。"}));
    EXPECT_EQ(dialog.progress, (std::vector<int>{46, 92, 0}));
}

TEST_F(Reader, ProgressOfLargeFilesRoundsHalvesToEven) {
    // six counted tags end at byte 25,000,000 of a 50,000,000-byte file
    Flv flv;
    int64_t left = 25'000'000 - 13;
    for (int i = 0; i < 6; ++i) {
        Tag t{18, {}};
        t.zeros = i < 5 ? 4'166'650 : left - 15;
        left -= t.zeros + 15;
        flv.tags.push_back(t);
    }
    for (int i = 0; i < 2; ++i) {
        Tag t{18, {}};
        t.zeros = 12'499'985;
        flv.tags.push_back(t);
    }
    ASSERT_TRUE(Run(flv));
    ASSERT_EQ(fs::file_size(source), 50'000'000u);
    EXPECT_TRUE(dialog.EverCaptioned(C::lblProgressText, L"正在提取... 24414KB"));
    ASSERT_FALSE(dialog.progress.empty());
    EXPECT_EQ(dialog.progress.front(), 50);
}

TEST_F(Reader, FilesBeyondFourGigabytesAreReadWithWidePositions) {
    // the first tag block starts past 2 and 4 GiB; the bytes before it are a hole
    Flv flv;
    flv.dataOffset = 0xFFFFFF00u;
    for (int i = 0; i < 7; ++i) flv.tags.push_back(AudioTag(0x2E, 300 + i));
    flv.Write(dir / "big.flv");
    std::error_code ec;
    if (fs::file_size(dir / "big.flv", ec) < 0xFFFFFF00u) GTEST_SKIP() << "no sparse files here";
    source = dir / "big.flv";
    dialog.source = Text(source);
    ASSERT_TRUE(Extract(dialog));
    Bytes want;
    for (const Tag& t : flv.tags) want.insert(want.end(), t.data.begin() + 1, t.data.end());
    EXPECT_EQ(ReadAll(dir / "big.mp3"), want);
    // position after six tags: 4294967040 + 4 + 6 * 315 + 15 = 4294968949 bytes
    EXPECT_TRUE(dialog.EverCaptioned(C::lblProgressText, L"正在提取... 4194306KB"));
    EXPECT_EQ(dialog.progress.front(), 100);  // 4294968949 of 4294969270 bytes: 99.99999 %
    EXPECT_EQ(dialog.Caption(C::lblTagAudio), L"7");
    fs::remove(dir / "big.flv");
}

TEST_F(Reader, PumpsOncePerCountedTag) {
    Flv flv;
    flv.tags = {AudioTag(0x2E, 10), {18, Bytes(4, 0)}, VideoTag(0x12, H263Header(3)), {7, Bytes(2, 0)}};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.pumps, 3);
}

TEST_F(Reader, SecondRunStartsFromZero) {
    Flv flv;
    flv.tags = {AudioTag(0xAF, 10), VideoTag(0x12, H263Header(3))};
    dialog.video = true;
    ASSERT_TRUE(Run(flv));
    dialog = RecordingDialog{};
    dialog.folder = FolderText(dir / "second");
    fs::create_directories(dir / "second");
    flv.tags = {AudioTag(0x2E, 10)};
    ASSERT_TRUE(Run(flv, L"other.flv"));
    EXPECT_EQ(dialog.Caption(C::lblTagTotal), L"1");
    EXPECT_EQ(dialog.Caption(C::lblTagVideo), L"0");
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(ReadAll(dir / "second" / "other.mp3").size(), 9u);
}

TEST_F(Reader, DialogClosedDuringARunIsNotTouchedAgainAndFilesAreClosed) {
    Flv flv;
    for (int i = 0; i < 20; ++i) {
        flv.tags.push_back(AudioTag(0x2E, 50, i * 40));
        flv.tags.push_back(VideoTag(i % 5 ? 0x22 : 0x12, H263Header(5, 0, 0, 100 + i), i * 40));
    }
    dialog.video = true;
    dialog.detachAfterPumps = 9;
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.callsAfterDetach, 0);
    EXPECT_FALSE(dialog.EverCaptioned(C::lblProgressText, L"提取完毕。"));
    // both files are closed and complete up to where the run stopped
    EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 5u * 49);
    Bytes avi = ReadAll(dir / "video.avi");
    ASSERT_GE(avi.size(), 224u);
    EXPECT_EQ(Le32(avi, 4), avi.size() - 8);
    EXPECT_EQ(Le32(avi, 48), 4u);
    EXPECT_NO_THROW(fs::remove_all(dir));
}

TEST_F(Reader, RunStartedFromInsideTheMessagePumpEndsTheOuterOne) {
    // the dialog is closed and a new one runs another file while the first run waits in its pump
    Flv second;
    second.tags = {AudioTag(0x2E, 70), AudioTag(0x2E, 80)};
    second.Write(dir / "second.flv");
    fs::create_directories(dir / "out2");
    RecordingDialog inner;
    inner.source = Text(dir / "second.flv");
    inner.folder = FolderText(dir / "out2");

    struct Reentering : RecordingDialog {
        RecordingDialog* next = nullptr;
        void DoEventsIfBusy() override {
            RecordingDialog::DoEventsIfBusy();
            if (pumps == 2) {
                flvextract::DetachDialog(this);
                detached = true;
                Extract(*next);
            }
        }
    } outer;
    outer.folder = dialog.folder;
    outer.next = &inner;
    outer.video = inner.video = true;
    Flv first;
    for (int i = 0; i < 10; ++i) {
        first.tags.push_back(AudioTag(0x2E, 50, i * 40));
        first.tags.push_back(VideoTag(0x12, H263Header(5, 0, 0, 60), i * 40));
    }
    second.tags.push_back(VideoTag(0x12, H263Header(3, 0, 0, 70)));
    second.Write(dir / "second.flv");
    first.Write(dir / "clip.flv");
    outer.source = Text(dir / "clip.flv");
    ASSERT_TRUE(Extract(outer));
    EXPECT_EQ(outer.callsAfterDetach, 0);
    EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 1u * 49);  // audio, video: the second pump
    // the outer run completed its own AVI (one frame), the inner one its own
    Bytes outerAvi = ReadAll(dir / "video.avi"), innerAvi = ReadAll(dir / "out2" / "video.avi");
    ASSERT_GE(outerAvi.size(), 224u);
    EXPECT_EQ(Le32(outerAvi, 4), outerAvi.size() - 8);
    EXPECT_EQ(Le32(outerAvi, 48), 1u);
    EXPECT_EQ(Le32(outerAvi, 64), 320u);
    ASSERT_GE(innerAvi.size(), 224u);
    EXPECT_EQ(Le32(innerAvi, 4), innerAvi.size() - 8);
    EXPECT_EQ(Le32(innerAvi, 48), 1u);
    EXPECT_EQ(Le32(innerAvi, 64), 176u);
    EXPECT_EQ(inner.Caption(C::lblProgressText), L"提取完毕。");
    EXPECT_TRUE(inner.messages.empty());
    EXPECT_EQ(ReadAll(dir / "out2" / "second.mp3").size(), 69u + 79u);
    EXPECT_EQ(inner.captions.size(), 10u);  // codec texts, format and final display: nothing from the outer run
}

}  // namespace
}  // namespace flvtest
