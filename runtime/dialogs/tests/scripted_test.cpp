// Every dialog answered by the scripted responder: what it records, what the caller gets back.
#include <windows.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/error.h"
#include "runtime/dialogs/common_dialog.h"
#include "runtime/dialogs/folder_browser.h"
#include "runtime/dialogs/input_box.h"
#include "testsupport/responder.h"

namespace {

using namespace runtime;
using testsupport::TestResponder;
namespace fs = std::filesystem;

std::wstring CurrentFolder() {
    wchar_t buf[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buf);
    return buf;
}

// A fresh folder with a few files, removed afterwards; the current folder is restored too.
class Folder : public testing::Test {
protected:
    void SetUp() override {
        saved_ = CurrentFolder();
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        dir_ = fs::path(tmp) / (L"zavflv-dialogs-" + std::to_wstring(GetCurrentProcessId()));
        fs::create_directories(dir_);
        for (const wchar_t* n : {L"a.flv", L"b.flv", L"Clip.Part1.flv"}) std::ofstream(dir_ / n) << "x";
    }
    void TearDown() override {
        SetCurrentDirectoryW(saved_.c_str());
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::wstring Path(const wchar_t* name) const { return (dir_ / name).wstring(); }
    std::wstring Dir() const { return dir_.wstring(); }

    fs::path dir_;
    std::wstring saved_;
};

TEST(InputBoxScripted, ReturnsTheAnswerAndEmptyOnCancel) {
    TestResponder answers;
    answers.Input(L"http://example.com/v.flv").Cancel(DialogKind::InputBox);
    EXPECT_EQ(InputBox(L"请输入地址", L"添加地址", L"http://"), L"http://example.com/v.flv");
    EXPECT_EQ(InputBox(L"Please type in a new file path and name.", L"New File...", L"C:\\old.flv"), L"");
    ASSERT_EQ(answers.Requests().size(), 2u);
    EXPECT_EQ(answers.Requests()[0].kind, DialogKind::InputBox);
    EXPECT_EQ(answers.Requests()[0].prompt, L"请输入地址");
    EXPECT_EQ(answers.Requests()[0].title, L"添加地址");
    EXPECT_EQ(answers.Requests()[0].defaultText, L"http://");
    EXPECT_EQ(answers.Requests()[1].defaultText, L"C:\\old.flv");
}

TEST_F(Folder, OpenMultiSelectGivesTheRawFormAndMovesTheCurrentFolder) {
    TestResponder answers;
    answers.OpenFile({Path(L"a.flv"), Path(L"Clip.Part1.flv")});
    CommonDialog cd;
    cd.DialogTitle = L"选择文件";
    cd.Filter = L"所有支持文件(Flv,Swf)|*.flv;*.swf|Flv文件(*.Flv)|*.flv|Swf动画(*.Swf)|*.swf|";
    cd.Flags = cdlOFNExplorer | cdlOFNAllowMultiselect | cdlOFNHideReadOnly;
    cd.CancelError = true;
    cd.MaxFileSize = 32767;
    cd.InitDir = L"C:\\";
    ASSERT_TRUE(cd.ShowOpen());
    EXPECT_EQ(cd.FileName, Dir() + std::wstring(1, L'\0') + L"a.flv" + std::wstring(1, L'\0') + L"Clip.Part1.flv");
    EXPECT_EQ(cd.FileNames(), (std::vector<std::wstring>{Path(L"a.flv"), Path(L"Clip.Part1.flv")}));
    EXPECT_EQ(CurrentFolder(), Dir());
    const DialogRequest& r = answers.Requests().at(0);
    EXPECT_EQ(r.kind, DialogKind::OpenFile);
    EXPECT_EQ(r.title, L"选择文件");
    EXPECT_EQ(r.flags, 0x80204);
    EXPECT_EQ(r.initialDir, L"C:\\");
    EXPECT_EQ(r.filter, cd.Filter);
}

TEST_F(Folder, OpenSingleFileGivesItsFullPath) {
    TestResponder answers;
    answers.OpenFile({Path(L"Clip.Part1.flv")});
    CommonDialog cd;
    cd.Flags = cdlOFNExplorer | cdlOFNAllowMultiselect;
    ASSERT_TRUE(cd.ShowOpen());
    EXPECT_EQ(cd.FileName, Path(L"Clip.Part1.flv"));
    EXPECT_EQ(cd.FileTitle, L"Clip.Part1.flv");
    EXPECT_EQ(cd.FileNames(), std::vector<std::wstring>{Path(L"Clip.Part1.flv")});
    EXPECT_EQ(CurrentFolder(), Dir());
}

TEST_F(Folder, NoChangeDirKeepsTheCurrentFolder) {
    TestResponder answers;
    answers.SaveFile(Path(L"new.PLF"));
    CommonDialog cd;
    cd.Flags = cdlOFNNoChangeDir;
    const std::wstring before = CurrentFolder();
    ASSERT_TRUE(cd.ShowSave());
    EXPECT_EQ(cd.FileName, Path(L"new.PLF"));
    EXPECT_EQ(CurrentFolder(), before);
    EXPECT_EQ(answers.Requests().at(0).kind, DialogKind::SaveFile);
}

// As the real save dialog does: a name answered without an extension gets the default one; a
// name with one keeps it.
TEST_F(Folder, SaveGivesANameWithoutExtensionTheDefaultOne) {
    const struct {
        const wchar_t* answer;
        const wchar_t* chosen;
    } cases[] = {{L"截图", L"截图.bmp"}, {L"shot.png", L"shot.png"}, {L"a.b c", L"a.b c"}};
    for (const auto& c : cases) {
        TestResponder answers;
        answers.SaveFile(Path(c.answer));
        CommonDialog cd;
        cd.DefaultExt = L"bmp";
        ASSERT_TRUE(cd.ShowSave());
        EXPECT_EQ(cd.FileName, Path(c.chosen));
        EXPECT_EQ(cd.FileTitle, c.chosen);
        EXPECT_EQ(answers.Requests().at(0).defaultExt, L"bmp");
    }
    // without a default extension the name stays as answered
    TestResponder answers;
    answers.SaveFile(Path(L"截图"));
    CommonDialog cd;
    ASSERT_TRUE(cd.ShowSave());
    EXPECT_EQ(cd.FileName, Path(L"截图"));
}

TEST(CommonDialogScripted, CancelIsAnErrorOrAFlagAsAsked) {
    TestResponder answers;
    answers.Cancel(DialogKind::OpenFile).Cancel(DialogKind::SaveFile).Cancel(DialogKind::Color);
    CommonDialog cd;
    cd.FileName = L"keep";
    cd.CancelError = true;
    try {
        cd.ShowOpen();
        ADD_FAILURE() << "a cancelled dialog with CancelError must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.number, 32755);
        EXPECT_EQ(e.number, err::DialogCancelled);
    }
    EXPECT_EQ(cd.FileName, L"keep");
    cd.CancelError = false;
    EXPECT_FALSE(cd.ShowSave());
    EXPECT_EQ(cd.FileName, L"keep");
    cd.Color = 0x123456;
    cd.Flags = cdlCCRGBInit;
    EXPECT_FALSE(cd.ShowColor());
    EXPECT_EQ(cd.Color, 0x123456u);
}

TEST(CommonDialogScripted, ColourAnswerAndRequest) {
    TestResponder answers;
    answers.Color(0xFF0000);
    CommonDialog cd;
    cd.Flags = cdlCCRGBInit;
    cd.Color = 0xE0E0E0;
    ASSERT_TRUE(cd.ShowColor());
    EXPECT_EQ(cd.Color, 0xFF0000u);
    EXPECT_EQ(answers.Requests().at(0).kind, DialogKind::Color);
    EXPECT_EQ(answers.Requests().at(0).color, 0xE0E0E0);
    EXPECT_EQ(answers.Requests().at(0).flags, 1);
}

TEST(FolderBrowserScripted, ChosenFolderAndCancel) {
    TestResponder answers;
    answers.Folder(L"D:\\Movies").Cancel(DialogKind::BrowseFolder).Folder(L"C:\\");
    auto c = BrowseForFolder(nullptr, L"选择视频保存目录：", 0x65);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->path, L"D:\\Movies");
    EXPECT_EQ(c->displayName, L"Movies");
    EXPECT_FALSE(BrowseForFolder(nullptr, L"again"));
    auto root = BrowseForFolder(nullptr, L"root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->path, L"C:\\");
    EXPECT_EQ(answers.Requests().at(0).prompt, L"选择视频保存目录：");
    EXPECT_EQ(answers.Requests().at(0).flags, 0x65);
}

TEST_F(Folder, AnswersTheRealDialogCouldNotGiveFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestResponder answers;
            answers.OpenFile({Path(L"a.flv"), Path(L"b.flv")});
            CommonDialog cd;  // no multiple selection
            EXPECT_FALSE(cd.ShowOpen());
        },
        "several files");
    EXPECT_NONFATAL_FAILURE(
        {
            TestResponder answers;
            answers.OpenFile({Path(L"missing.flv")});
            CommonDialog cd;
            cd.Flags = cdlOFNFileMustExist;
            EXPECT_FALSE(cd.ShowOpen());
        },
        "does not exist");
    EXPECT_NONFATAL_FAILURE(
        {
            TestResponder answers;
            answers.OpenFile({L"a.flv"});
            CommonDialog cd;
            EXPECT_FALSE(cd.ShowOpen());
        },
        "not a full path");
    EXPECT_NONFATAL_FAILURE(
        {
            TestResponder answers;
            answers.Input(L"x");
            CommonDialog cd;
            EXPECT_FALSE(cd.ShowOpen());
        },
        "next queued answer is for a input box");
}

TEST_F(Folder, TypedNameOfAMissingFileIsAccepted) {
    // Without "file must exist" the dialog returns whatever was typed.
    TestResponder answers;
    answers.OpenFile({Path(L"typed.flv")});
    CommonDialog cd;
    cd.Flags = 0x80204;
    ASSERT_TRUE(cd.ShowOpen());
    EXPECT_EQ(cd.FileName, Path(L"typed.flv"));
}

}  // namespace
