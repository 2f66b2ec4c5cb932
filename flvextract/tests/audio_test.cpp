// The audio side: first-tag decisions, texts, the MP3 file name, creation, prompts and payloads.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include "flvextract/api_mp3_output.h"
#include "flvextract/tests/test_util.h"
#include "flvextract/text.h"

namespace flvtest {
namespace {

namespace fs = std::filesystem;
using C = CutMp3Control;

// Whether this file system takes the name (Wine without the Linux locale of its code page cannot
// store names outside ASCII); reported, so a skipped name is seen in the log.
bool CanName(const fs::path& dir, const std::wstring& name) {
    try {
        WriteAll(dir / PathOf(name), {});
        fs::remove(dir / PathOf(name));
        return true;
    } catch (const std::exception&) {
        std::printf("[  SKIPPED ] the file system here cannot hold the name %s\n", flvextract::ToUtf8(name).c_str());
        return false;
    }
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = TestFolder(std::string(info->test_suite_name()) + "." + info->name());
        dialog.folder = FolderText(dir);
    }
    bool Run(const Flv& flv, const std::wstring& name = L"clip.flv") {
        source = dir / PathOf(name);
        flv.Write(source);
        dialog.source = Text(source);
        return Extract(dialog);
    }
    static Flv TwoTags() {
        Flv flv;
        flv.tags = {AudioTag(0x2E, 418), AudioTag(0x2E, 419)};
        return flv;
    }
    static Bytes Frames(const Flv& flv) {
        Bytes out;
        for (const Tag& t : flv.tags)
            if (t.type == 8 && !t.data.empty()) out.insert(out.end(), t.data.begin() + 1, t.data.end());
        return out;
    }
    fs::path dir, source;
    RecordingDialog dialog;
};

TEST_F(Audio, FirstTagDecidesCodecAndFormatTexts) {
    struct Case {
        unsigned char byte0;
        const wchar_t* codec;
        const wchar_t* format;
        bool mp3;
    };
    const Case cases[] = {
        {0xAF, L"Unknown [10]", L"44.100 Hz, 16 Bit, Stereo", false},
        {0x2E, L"MP3", L"44.100 Hz, 16 Bit, Mono", true},
        {0x29, L"MP3", L"22.050 Hz, 8 Bit, Stereo", true},
        {0x00, L"Uncompressed [RAW]", L"5.5 kHz, 8 Bit, Mono", false},
        {0x17, L"ADPCM", L"11.025 Hz, 16 Bit, Stereo", false},
        {0x52, L"Nellymoser 8kHz mono", L"5.5 kHz, 16 Bit, Mono", false},
        {0x6A, L"Nellymoser", L"22.050 Hz, 16 Bit, Mono", false},
        {0xE6, L"Unknown [14]", L"11.025 Hz, 16 Bit, Mono", false},
    };
    for (const Case& c : cases) {
        dialog = RecordingDialog{};
        dialog.folder = FolderText(dir);
        fs::remove(dir / "clip.mp3");
        Flv flv;
        // a later tag of another format changes nothing: only the first one decides
        flv.tags = {AudioTag(c.byte0, 30), AudioTag(0x2E, 30), AudioTag(0xAF, 30)};
        ASSERT_TRUE(Run(flv));
        EXPECT_EQ(dialog.Caption(C::lblAudioCodec), c.codec) << int(c.byte0);
        EXPECT_EQ(dialog.Caption(C::lblAudioFormat), c.format) << int(c.byte0);
        EXPECT_EQ(fs::exists(dir / "clip.mp3"), c.mp3) << int(c.byte0);
        if (c.mp3) {
            EXPECT_TRUE(dialog.messages.empty());
            EXPECT_EQ(ReadAll(dir / "clip.mp3"), Frames(flv));
        } else {
            ASSERT_EQ(dialog.messages.size(), 1u) << int(c.byte0);
            EXPECT_EQ(dialog.messages[0].title, L"错误");
            EXPECT_EQ(dialog.messages[0].icon, MsgIcon::Information);
        }
        EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");
    }
}

TEST_F(Audio, OptionOffStillShowsTextsButWritesNothing) {
    dialog.audio = false;
    Flv flv;
    flv.tags = {AudioTag(0xAF, 30), AudioTag(0x2E, 30)};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblAudioCodec), L"Unknown [10]");
    EXPECT_EQ(dialog.Caption(C::lblAudioFormat), L"44.100 Hz, 16 Bit, Stereo");
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_FALSE(fs::exists(dir / "clip.mp3"));
    EXPECT_EQ(dialog.Caption(C::lblTagAudio), L"2");
}

TEST_F(Audio, FramesAreJoinedInTagOrderWithoutTheFormatByte) {
    ASSERT_TRUE(Run(TwoTags()));
    Bytes mp3 = ReadAll(dir / "clip.mp3");
    EXPECT_EQ(mp3.size(), 417u + 418u);
    EXPECT_EQ(mp3, Frames(TwoTags()));
}

TEST_F(Audio, EmptyTagsWriteNothingAndDoNotDecideTheFormat) {
    Flv flv;
    flv.tags = {AudioTag(0, 0), AudioTag(0x2E, 1), AudioTag(0x2E, 20), AudioTag(0, 0)};
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblAudioCodec), L"MP3");
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(ReadAll(dir / "clip.mp3"), Frames(flv));
    EXPECT_EQ(dialog.Caption(C::lblTagAudio), L"4");
}

TEST_F(Audio, TagCutShortByTheEndWritesOnlyWhatWasRead) {
    Flv flv;
    flv.tags = {AudioTag(0x2E, 400), AudioTag(0x2E, 400)};
    // header 13 + first tag 415 + header 11 + 100 payload bytes of the second
    flv.cutAfter = 13 + 415 + 11 + 100;
    ASSERT_TRUE(Run(flv));
    Bytes want = Frames(flv);
    want.resize(399 + 99);
    EXPECT_EQ(ReadAll(dir / "clip.mp3"), want);
    EXPECT_EQ(dialog.Caption(C::lblTagAudio), L"2");
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");
}

TEST_F(Audio, TagHeaderCutShortIsNotATag) {
    Flv flv;
    flv.tags = {AudioTag(0x2E, 40), AudioTag(0x2E, 40)};
    flv.cutAfter = 13 + 55 + 6;
    ASSERT_TRUE(Run(flv));
    EXPECT_EQ(dialog.Caption(C::lblTagAudio), L"1");
    EXPECT_EQ(ReadAll(dir / "clip.mp3").size(), 39u);
}

TEST_F(Audio, OutputNameReplacesEveryFlvOfTheSourceName) {
    struct Case {
        const wchar_t* source;
        const wchar_t* mp3;
    };
    for (Case c : {Case{L"CLIP.FLV", L"CLIP.mp3"}, Case{L"a.flv.b.flv", L"a.mp3.b.mp3"},
                   Case{L"视频 片段.Flv", L"视频 片段.mp3"}, Case{L"noext", L"noext"}}) {
        if (!CanName(dir, c.source)) continue;
        SCOPED_TRACE(flvextract::ToUtf8(c.source));
        EXPECT_EQ(modAPI::AudioFileName(std::wstring(L"D:\\v\\") + c.source), c.mp3);
        fs::create_directories(dir / "src");
        dialog.folder = FolderText(dir);
        Flv flv = TwoTags();
        source = dir / "src" / PathOf(c.source);
        flv.Write(source);
        dialog.source = Text(source);
        ASSERT_TRUE(Extract(dialog));
        EXPECT_EQ(ReadAll(dir / PathOf(c.mp3)), Frames(flv));
    }
}

TEST_F(Audio, ExistingFileIsReplacedOnlyAfterYes) {
    const Bytes old = {1, 2, 3};
    WriteAll(dir / "clip.mp3", old);
    ASSERT_TRUE(Run(TwoTags()));  // answered No
    ASSERT_EQ(dialog.messages.size(), 1u);
    const Message& m = dialog.messages[0];
    EXPECT_EQ(m.text, L"在创建 audio 文件 " + Text(dir / "clip.mp3") +
                          L" 时.\r\n\r\n单击 【是】将覆盖存在的文件或者【否】将切换到虚拟模式(跳过提取 audio 流文件)");
    EXPECT_EQ(m.title, L"警告");
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(ReadAll(dir / "clip.mp3"), old);
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");

    dialog.messages.clear();
    dialog.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(Extract(dialog));
    EXPECT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(ReadAll(dir / "clip.mp3"), Frames(TwoTags()));
}

TEST_F(Audio, OutputNamingTheSourceFailsAtOnceAndLeavesItIntact) {
    Flv flv = TwoTags();
    ASSERT_TRUE(Run(flv, L"clip.f4v"));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].text, L"audio 文件 " + Text(dir / "clip.f4v") + L" 不能创建或者已经被打开模式！");
    EXPECT_EQ(dialog.messages[0].title, L"错误");
    EXPECT_EQ(dialog.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(dialog.messages[0].buttons, MsgButtons::Ok);
    Bytes original = ReadAll(source);
    EXPECT_GT(original.size(), 13u + 2 * 418);
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取失败。");
}

// The failure message and the system's reason after it.
bool IsCreateFailure(const Message& m, const std::wstring& format, const std::wstring& path) {
    std::wstring head = format + L" 文件 " + path + L" 不能创建或者已经被打开模式！\r\n\r\n";
    return m.title == L"错误" && m.buttons == MsgButtons::Ok && m.text.size() > head.size() &&
           m.text.compare(0, head.size(), head) == 0;
}

TEST_F(Audio, OutputNamingTheSourceInAnotherSpellingCannotTruncateIt) {
    Flv flv = TwoTags();
    flv.Write(dir / "clip.f4v");
    const Bytes original = ReadAll(dir / "clip.f4v");
    source = dir / "clip.f4v";
    dialog.source = Text(source);
    dialog.folder = FolderText(dir / "." / "sub" / "..");
    fs::create_directories(dir / "sub");
    dialog.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(Extract(dialog));
    ASSERT_EQ(dialog.messages.size(), 2u);  // the prompt, then the failure after Yes
    EXPECT_EQ(dialog.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(IsCreateFailure(dialog.messages[1], L"audio", dialog.folder + L"clip.f4v"));
    EXPECT_EQ(ReadAll(dir / "clip.f4v"), original);
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取失败。");
}

// An output that cannot be created for another reason than a plain file in the way: no question
// about overwriting, the failure with the system's reason, the other stream goes on, and the run
// is not called finished.
TEST_F(Audio, CreateFailuresOtherThanAnExistingFileAreReportedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& mp3)> prepare;
        std::wstring folder;  // empty: the test folder
    };
    std::vector<Case> cases = {
        {"missing folder", [](const fs::path&) {}, L"gone"},
        {"name taken by a folder", [](const fs::path& mp3) { fs::create_directories(mp3); }, L""},
#ifndef _WIN32
        {"name taken by a FIFO", [](const fs::path& mp3) { ::mkfifo(mp3.c_str(), 0666); }, L""},
        {"name is a link to a device", [](const fs::path& mp3) { fs::create_symlink("/dev/null", mp3); }, L""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path case_dir = dir / c.what;
        fs::create_directories(case_dir);
        RecordingDialog d;
        d.video = true;
        d.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
        fs::path out = c.folder.empty() ? case_dir : case_dir / PathOf(c.folder);
        d.folder = FolderText(out);
        c.prepare(out / "clip.mp3");
        Flv flv = TwoTags();
        flv.tags.insert(flv.tags.begin() + 1, VideoTag(0x12, H263Header(3)));
        flv.Write(case_dir / "clip.flv");
        d.source = Text(case_dir / "clip.flv");
        ASSERT_TRUE(Extract(d));
        ASSERT_GE(d.messages.size(), 1u);
        EXPECT_TRUE(IsCreateFailure(d.messages[0], L"audio", d.folder + L"clip.mp3")) << flvextract::ToUtf8(d.messages[0].text);
        for (const Message& m : d.messages) EXPECT_NE(m.buttons, MsgButtons::YesNo);
        EXPECT_EQ(d.Caption(C::lblTagAudio), L"2");
        EXPECT_EQ(d.Caption(C::lblProgressText), L"提取失败。");
        EXPECT_FALSE(d.EverCaptioned(C::lblProgressText, L"提取完毕。"));
        if (c.folder.empty()) {
            EXPECT_EQ(Le32(ReadAll(out / "video.avi"), 48), 1u);  // the video went on
        }
    }
}

TEST_F(Audio, MpegAndAviNamingOneFileCannotOverwriteEachOther) {
    // a source called video.avi gives an MP3 called video.avi, the AVI writer's own name
    Flv flv;
    flv.tags = {AudioTag(0x2E, 100), VideoTag(0x12, H263Header(3)), AudioTag(0x2E, 100)};
    fs::create_directories(dir / "src");
    flv.Write(dir / "src" / "video.avi");
    dialog.source = Text(dir / "src" / "video.avi");
    dialog.video = true;
    dialog.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(Extract(dialog));
    ASSERT_EQ(dialog.messages.size(), 2u);
    EXPECT_TRUE(IsCreateFailure(dialog.messages[1], L"video", dialog.folder + L"video.avi"));
    EXPECT_EQ(ReadAll(dir / "video.avi"), Frames(flv));
}

#ifndef _WIN32
TEST_F(Audio, WriteErrorsAreReportedNotCalledFinished) {
    Flv flv;
    for (int i = 0; i < 40; ++i) flv.tags.push_back(AudioTag(0x2E, 30000));
    source = dir / "clip.flv";
    flv.Write(source);
    dialog.source = Text(source);
    // the process may not write files beyond 100 KB during the run
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool opened = Extract(dialog);
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(opened);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].text, L"audio 文件 " + Text(dir / "clip.mp3") + L" 写入出错，文件不完整！");
    EXPECT_EQ(dialog.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取失败。");
    EXPECT_FALSE(dialog.EverCaptioned(C::lblProgressText, L"提取完毕。"));
}
#endif

}  // namespace
}  // namespace flvtest
