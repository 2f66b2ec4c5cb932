// The shared routines that need Windows: folders and files, resources, forms and windows, and
// what the shell routines would start (nothing is started for real).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "runtime/dialogs/msg_box.h"
#include "testsupport/responder.h"
#include "runtime/forms/forms.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"

using namespace PubModel;
using startup_test::ReadBytes;
using startup_test::TempFolder;
using startup_test::WriteBytes;

namespace {

bool EndsWithOneBackslash(const std::wstring& s) {
    return s.size() >= 2 && s.back() == L'\\' && s[s.size() - 2] != L'\\';
}

TEST(Folders, SystemFoldersEndWithOneBackslash) {
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    EXPECT_EQ(GetAppPath(), GetFolderPart(module));
    for (const std::wstring& dir : {GetAppPath(), GetTempDir(), GetWinDirPath(), GetWindowsDir()}) {
        EXPECT_TRUE(EndsWithOneBackslash(dir)) << testing::PrintToString(dir);
        EXPECT_TRUE(FolderExists(dir));
    }
    EXPECT_EQ(GetWinDirPath(), GetWindowsDir());
}

TEST(Folders, FileAndFolderTests) {
    TempFolder dir;
    std::wstring file = dir / L"视频 1.flv";
    WriteBytes(file, "FLV");
    std::wstring sub = dir / L"子目录";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));

    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir / L"视频 1.FLV"));
    EXPECT_FALSE(FileExists(dir / L"none.flv"));
    EXPECT_FALSE(FileExists(sub));
    EXPECT_FALSE(FileExists(L""));
    EXPECT_FALSE(FileExists(dir / L"*.flv"));

    EXPECT_TRUE(FolderExists(sub));
    EXPECT_TRUE(FolderExists(sub + L"\\"));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists(dir / L"none"));
    EXPECT_FALSE(FolderExists(L""));
}

TEST(Folders, MakeFolderPathCreatesEveryMissingFolder) {
    TempFolder dir;
    std::wstring deep = dir / L"a\\下载\\c";
    MakeFolderPath(deep);
    EXPECT_TRUE(FolderExists(deep));
    MakeFolderPath(deep + L"\\");  // all there already
    CreateFolderTree(dir / L"x\\y\\");
    EXPECT_TRUE(FolderExists(dir / L"x\\y"));
}

TEST(Folders, BrowseForFolderAnsweredByTheResponder) {
    testsupport::TestResponder boxes;
    boxes.Folder(L"C:\\").Folder(L"C:\\Videos").Cancel(runtime::DialogKind::BrowseFolder);
    EXPECT_EQ(BrowseForFolder(nullptr, L"选择要添加的目录："), L"C:");
    EXPECT_EQ(BrowseForFolder(nullptr, L"选择要添加的目录："), L"C:\\Videos");
    EXPECT_EQ(BrowseForFolder(nullptr, L"t"), L"");
    ASSERT_EQ(boxes.Requests().size(), 3u);
    EXPECT_EQ(boxes.Requests()[0].prompt, L"选择要添加的目录：");
}

TEST(Folders, SplitOpenFileNamesUsesTheCurrentFolder) {
    TempFolder dir;
    std::wstring folder = dir.Path().substr(0, dir.Path().size() - 1);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring result = std::wstring(current) + L'\0' + L"a.flv" + L'\0' + L"b.flv";
    OpenFileList list = SplitOpenFileNames(result);
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Folder, EnsureBackslash(current));
    EXPECT_EQ(list.Names[2], L"b.flv");
    SetCurrentDirectoryW(GetWindowsDir().c_str());
}

class Resources : public ::testing::Test {
protected:
    TempFolder dir;
    const std::string content = "0123456789ABCDEFx";
};

TEST_F(Resources, TheWholeResourceIsWrittenWhateverCountIsPassed) {
    for (const wchar_t* count : {L"17", L"5", L"533720", L""}) {
        std::wstring target = dir / (std::wstring(L"out") + count + L".bin");
        ExtractResourceFile(count, target, L"CUSTOM", 101);
        EXPECT_EQ(ReadBytes(target), content) << testing::PrintToString(std::wstring(count));
    }
}

TEST_F(Resources, AnExistingFileIsNeverRewritten) {
    std::wstring target = dir / L"Vista.skn";
    WriteBytes(target, "damaged");
    ExtractResourceFile(L"17", target, L"CUSTOM", 101);
    EXPECT_EQ(ReadBytes(target), "damaged");
}

TEST_F(Resources, NothingIsWrittenWithoutTheFolderOrTheResource) {
    ExtractResourceFile(L"17", dir / L"Skin\\Vista.skn", L"CUSTOM", 101);
    EXPECT_FALSE(FolderExists(dir / L"Skin"));
    ExtractResourceFile(L"17", dir / L"none.bin", L"CUSTOM", 999);
    ExtractResourceFile(L"17", dir / L"none2.bin", L"OTHER", 101);
    EXPECT_EQ(startup_test::CountEntries(dir.Path()), 0);
}

// What the shell routines asked for.
class FakeLauncher : public ShellLauncher {
public:
    FakeLauncher() { previous_ = SetShellLauncher(this); }
    ~FakeLauncher() override { SetShellLauncher(previous_); }
    INT_PTR executeResult = 42;
    struct Call {
        std::wstring verb, file;
        int show;
    };
    std::vector<Call> executed;
    std::vector<Call> ran;  // verb holds the application
    INT_PTR Execute(HWND, const std::wstring& verb, const std::wstring& file, int show) override {
        executed.push_back({verb, file, show});
        return executeResult;
    }
    bool Run(const std::wstring& application, const std::wstring& commandLine, int show) override {
        ran.push_back({application, commandLine, show});
        return true;
    }

private:
    ShellLauncher* previous_;
};

class FrmHost : public runtime::FormOf<FrmHost> {
public:
    FrmHost() {
        Caption(L"host");
        Left(1500);
        Top(1500);
        Width(4500);
        Height(3000);
    }
};

class FrmSecond : public runtime::FormOf<FrmSecond> {};

TEST(Shell, OpenUrlOpensOnlyWebAddresses) {
    FakeLauncher shell;
    OpenUrl(nullptr, L"http://www.example.com/flvplayer/help.htm");
    OpenUrl(nullptr, L"C:\\Windows\\notepad.exe");
    OpenUrl(nullptr, L"file:///C:/Windows/notepad.exe");
    OpenUrl(nullptr, L"https://example.com/bbs/index.php");
    ASSERT_EQ(shell.executed.size(), 2u);
    EXPECT_EQ(shell.executed[0].verb, L"open");
    EXPECT_EQ(shell.executed[0].file, L"http://www.example.com/flvplayer/help.htm");
    EXPECT_EQ(shell.executed[0].show, SW_HIDE);
    EXPECT_EQ(shell.executed[1].file, L"https://example.com/bbs/index.php");
    EXPECT_TRUE(shell.ran.empty());
}

TEST(Shell, ShellOpenFileFallsBackToOpenWith) {
    FakeLauncher shell;
    testsupport::TestResponder boxes;
    FrmHost& host = FrmHost::Get();
    const std::wstring file = L"D:\\下载\\my video.flv";

    ShellOpenFile(file, host);  // an associated program: nothing else happens
    ASSERT_EQ(shell.executed.size(), 1u);
    EXPECT_EQ(shell.executed[0].verb, L"Open");
    EXPECT_EQ(shell.executed[0].file, file);
    EXPECT_EQ(shell.executed[0].show, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(shell.ran.empty());

    shell.executeResult = SE_ERR_NOASSOC;
    boxes.MsgBox(runtime::vbOK);
    ShellOpenFile(file, host);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].prompt, L"没有找到与该文件相关联的程序,请在列表中选择打开此文件的程序！");
    EXPECT_EQ(boxes.Requests()[0].title, L"提示");
    EXPECT_EQ(boxes.Requests()[0].flags, runtime::vbExclamation);
    ASSERT_EQ(shell.ran.size(), 1u);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring rundll = std::wstring(system) + L"\\rundll32.exe";
    EXPECT_EQ(shell.ran[0].verb, rundll);
    EXPECT_EQ(shell.ran[0].file, L"\"" + rundll + L"\" shell32.dll,OpenAs_RunDLL \"" + file + L"\"");
    EXPECT_EQ(shell.ran[0].show, SW_SHOWMINIMIZED);

    // a name that would break out of its quotes is not handed to rundll32
    shell.executeResult = 0;
    boxes.MsgBox(runtime::vbOK);
    ShellOpenFile(L"x\" & calc.exe & \"", host);
    EXPECT_EQ(shell.ran.size(), 1u);
    host.Unload();
}

TEST(Windows, TopMostChangesOnlyTheStackingOrder) {
    FrmHost& host = FrmHost::Get();
    host.Show();
    RECT before;
    GetWindowRect(host.hWnd(), &before);
    SetTopMost(host);
    EXPECT_TRUE(GetWindowLongPtrW(host.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT after;
    GetWindowRect(host.hWnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    SetNotTopMost(host);
    EXPECT_FALSE(GetWindowLongPtrW(host.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    GetWindowRect(host.hWnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    host.Unload();
}

TEST(Windows, UnloadAllFormsUnloadsEveryForm) {
    FrmHost::Get();
    FrmSecond::Get();
    ASSERT_EQ(runtime::FormCount(), 2);
    UnloadAllForms();
    EXPECT_EQ(runtime::FormCount(), 0);
    EXPECT_FALSE(FrmHost::IsLoaded());
    UnloadAllForms();  // none left: nothing happens
}

TEST(Windows, FlattenListHeaderSwitchesTheButtonStyle) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(list);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 80;
    col.pszText = const_cast<wchar_t*>(L"名称");
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    LONG_PTR style = GetWindowLongPtrW(header, GWL_STYLE);
    FlattenListHeader(list);
    EXPECT_EQ(GetWindowLongPtrW(header, GWL_STYLE), style ^ HDS_BUTTONS);
    FlattenListHeader(list);
    EXPECT_EQ(GetWindowLongPtrW(header, GWL_STYLE), style);
    DestroyWindow(list);

    HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    LONG_PTR buttonStyle = GetWindowLongPtrW(button, GWL_STYLE);
    FlattenListHeader(button);  // no header: left alone
    EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE), buttonStyle);
    DestroyWindow(button);
}

TEST(Windows, TaskbarHeightIsKeptWhenTheTaskbarGoes) {
    RECT real{};
    if (HWND tray = FindWindowW(L"shell_traywnd", L"")) {
        // a taskbar of the system is there: it is the one measured
        GetWindowRect(tray, &real);
        EXPECT_EQ(GetTaskbarHeight(), real.bottom - real.top);
        return;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&wc);
    HWND tray = CreateWindowExW(WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP, 0, 700, 1024, 37, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_TRUE(tray);
    EXPECT_EQ(GetTaskbarHeight(), 37);
    DestroyWindow(tray);
    EXPECT_EQ(GetTaskbarHeight(), 37);
    UnregisterClassW(L"Shell_TrayWnd", wc.hInstance);
}

class FrmMain : public runtime::FormOf<FrmMain> {};

// The minimum size is a filter of the main form: no window procedure of its own to chain.
TEST(Windows, MinSizeFilterAnswersTheMinimumAndPassesTheRest) {
    FrmMain& f = FrmMain::Get();
    int id = f.AddMessageFilter(MinSizeFilter(400, 300));
    MINMAXINFO info{};
    SendMessageW(f.hWnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 400);
    EXPECT_EQ(info.ptMinTrackSize.y, 300);
    f.Caption(L"after");
    wchar_t text[16];
    GetWindowTextW(f.hWnd(), text, 16);
    EXPECT_STREQ(text, L"after");
    // the system's own answer once the filter is gone
    f.RemoveMessageFilter(id);
    info = MINMAXINFO{};
    SendMessageW(f.hWnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_NE(info.ptMinTrackSize.x, 400);
    f.Unload();
    runtime::DoEvents();
}

}  // namespace
