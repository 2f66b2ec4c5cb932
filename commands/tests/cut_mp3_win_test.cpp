// The extraction dialog on a real window over ffmpeg's fixtures: the MP3 equals ffmpeg's stream
// copy, the native bar stands at lblProgress's place and ends at 0, the start checks in their
// order, the options reached only by the keyboard, and closing during a run.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commands/api_progress.h"
#include "commands/frm_cut_mp3.h"
#include "flvextract/tests/test_util.h"
#include "startup/media_state.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace fs = std::filesystem;
using commands::FrmCutMp3;
using flvtest::ReadAll;
using flvtest::TestFolder;
using flvtest::Text;
using testsupport::TestResponder;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

fs::path FixtureDir() { return fs::path(testsupport::BinaryDir()) / "flvextract-fixtures"; }
const char kFixture[] = "h263_code2_stereo44";

class CutMp3 : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        source = folder / "a.flv";
        fs::copy_file(FixtureDir() / (std::string(kFixture) + ".flv"), source);
        startup::gCurrentMedia = Text(source);
    }
    void TearDown() override {
        startup::gCurrentMedia.clear();
        runtime::UnloadAllForms();
        runtime::DoEvents();
        EXPECT_EQ(runtime::FormCount(), 0);
    }
    fs::path folder, source;
};

int BarPos() { return static_cast<int>(SendMessageW(modAPI::ProgressBarWindow(1), PBM_GETPOS, 0, 0)); }

TEST_F(CutMp3, TheMp3EqualsFfmpegsStreamCopy) {
    auto& d = FrmCutMp3::Get();
    d.Show();
    runtime::DoEvents();
    EXPECT_EQ(d.txtInputFile.Text(), Text(source));
    EXPECT_EQ(d.txtFolder.Text(), Text(folder) + L"\\");
    EXPECT_FALSE(d.txtInputFile.Enabled());
    // the bar: entry 1, a child of the status frame at the invisible label's place
    HWND bar = modAPI::ProgressBarWindow(1);
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_EQ(GetParent(bar), d.fraProgress.hWnd());
    wchar_t cls[64] = {};
    GetClassNameW(bar, cls, 64);
    EXPECT_STREQ(cls, L"msctls_progress32");
    RECT r{};
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, d.fraProgress.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    RECT want = d.lblProgress.PixelRect();
    EXPECT_EQ(r.left, want.left);
    EXPECT_EQ(r.top, want.top);
    EXPECT_EQ(r.right, want.right);
    EXPECT_EQ(r.bottom, want.bottom);
    const modAPI::ProgressBarInfo* e = modAPI::ProgressBarEntry(1);
    EXPECT_EQ(e->Min, 0);
    EXPECT_EQ(e->Max, 100);
    EXPECT_EQ(modAPI::ProgressBarEntry(0), nullptr);
    EXPECT_EQ(modAPI::ProgressBarEntry(256), nullptr);
    EXPECT_NE(modAPI::ProgressBarEntry(255), nullptr);

    d.cmdStart.onClick();
    runtime::DoEvents();
    EXPECT_EQ(ReadAll(folder / "a.mp3"), ReadAll(FixtureDir() / (std::string(kFixture) + ".ref.mp3")));
    EXPECT_FALSE(fs::exists(folder / "video.avi"));
    EXPECT_EQ(d.lblProgressText.Caption(), L"提取完毕。");
    EXPECT_FALSE(d.lblTagTotal.Caption().empty());
    EXPECT_FALSE(d.lblAudioCodec.Caption().empty());
    EXPECT_EQ(d.chkFlagAudio.Value(), runtime::vbChecked);
    EXPECT_EQ(BarPos(), 0);
    EXPECT_TRUE(d.cmdStart.Enabled());
}

TEST_F(CutMp3, StartChecksInTheirOrder) {
    const fs::path text = folder / "x.flv";
    {
        std::FILE* f = _wfopen(text.wstring().c_str(), L"wb");
        std::fputs("just text, no FLV here\n", f);
        std::fclose(f);
    }
    struct Case {
        std::wstring input, outFolder;
        bool video, audio, stamps;
        const wchar_t* message;
    };
    const std::wstring dir = Text(folder) + L"\\";
    const Case cases[] = {
        {L"", L"", true, true, false, L"请选择一个扩展名为 FLV 的流媒体文件!"},
        {Text(source), L"", true, true, false, L"请输入一个存放提出出文件的文件夹!"},
        {Text(source), dir, false, false, false, L"你必须至少要选中一个提取的信息元素."},
        {Text(text), dir, false, true, false, L"指定打开的 FLV 文件有问题，进程终止."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.message));
        auto& d = FrmCutMp3::Get();
        d.txtInputFile.Text(c.input);
        d.txtFolder.Text(c.outFolder);
        d.chkVideo.Value(c.video);
        d.chkAudio.Value(c.audio);
        d.chkTimeStamps.Value(c.stamps);
        TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        d.cmdStart.onClick();
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].prompt, c.message);
        EXPECT_EQ(answers.Requests()[0].title, L"错误");
        EXPECT_EQ(answers.Requests()[0].flags, runtime::vbCritical);
        EXPECT_TRUE(d.cmdStart.Enabled());
        d.Unload();
        runtime::DoEvents();
    }
    EXPECT_FALSE(fs::exists(folder / "a.mp3"));
}

TEST_F(CutMp3, TimeStampsAloneWriteNothing) {
    auto& d = FrmCutMp3::Get();
    // reached by the keyboard only: the options lie outside the client area
    RECT client{};
    GetClientRect(d.hWnd(), &client);
    EXPECT_GE(d.Frame1.PixelRect().top, client.bottom);
    EXPECT_GE(d.Frame2.PixelRect().left, client.right);
    d.chkAudio.Value(runtime::vbUnchecked);
    d.chkTimeStamps.Value(runtime::vbChecked);
    d.cmdStart.onClick();
    EXPECT_EQ(d.lblProgressText.Caption(), L"提取完毕。");
    EXPECT_FALSE(d.lblTagTotal.Caption().empty());
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.path() != source;
    EXPECT_EQ(entries, 0);
}

TEST_F(CutMp3, SelectAndBrowseFillTheBoxes) {
    auto& d = FrmCutMp3::Get();
    TestResponder answers;
    answers.Cancel(runtime::DialogKind::OpenFile);
    d.cmdSelect.onClick();
    EXPECT_EQ(d.txtInputFile.Text(), Text(source));
    answers.Folder(L"C:");
    d.cmdBrowse.onClick();
    EXPECT_EQ(d.txtFolder.Text(), L"C:\\");
    answers.Cancel(runtime::DialogKind::BrowseFolder);
    d.cmdBrowse.onClick();
    EXPECT_EQ(d.txtFolder.Text(), L"C:\\");
    const std::wstring other = Text(folder / "b.flv");
    answers.OpenFile({other});
    d.cmdSelect.onClick();
    EXPECT_EQ(d.txtInputFile.Text(), other);
    EXPECT_EQ(d.txtFolder.Text(), Text(folder) + L"\\");
    ASSERT_FALSE(answers.Requests().empty());
    EXPECT_EQ(answers.Requests()[0].filter, L"Flv文件|*.flv|");
}

TEST_F(CutMp3, EscDuringARunClosesWithoutABox) {
    auto& d = FrmCutMp3::Get();
    d.Show();
    runtime::DoEvents();
    TestResponder answers;  // no box may be shown
    PostMessageW(d.cmdStart.hWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(d.cmdStart.hWnd(), WM_CHAR, 27, 0);
    d.cmdStart.onClick();
    EXPECT_TRUE(d.Closing());
    runtime::DoEvents();
    EXPECT_FALSE(FrmCutMp3::IsLoaded());
    EXPECT_TRUE(answers.Requests().empty());
    const fs::path mp3 = folder / "a.mp3";
    // the run stopped at its next tag, its file closed
    if (fs::exists(mp3)) {
        EXPECT_LT(fs::file_size(mp3), fs::file_size(FixtureDir() / (std::string(kFixture) + ".ref.mp3")));
        EXPECT_TRUE(DeleteFileW(mp3.wstring().c_str()));
    }
}

}  // namespace
