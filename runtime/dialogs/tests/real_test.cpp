// The real boxes and dialogs, shown on the test display and answered by a second thread the way a
// user would: so the scripted answers stand for something the real ones do.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "runtime/dialogs/common_dialog.h"
#include "runtime/dialogs/folder_browser.h"
#include "runtime/dialogs/input_box.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/dialogs/responder.h"
#include "testsupport/responder.h"

namespace {

using namespace runtime;
namespace fs = std::filesystem;

using testsupport::ShowForReal;

// Waits on another thread for this process's dialog titled `title`, then acts on it.
class User {
public:
    User(std::wstring title, std::function<void(HWND)> act)
        : thread_([this, title = std::move(title), act = std::move(act)] {
              for (int i = 0; i < 1000 && !stop_; ++i) {
                  HWND h = Find(title);
                  if (h) {
                      // A message sent is taken only once the dialog's thread reads its queue
                      // again: its initialisation is over.
                      SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr);
                      act(h);
                      found_ = true;
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~User() {
        stop_ = true;
        thread_.join();
    }
    bool Found() const { return found_; }

private:
    // A visible dialog of this process with the title ("" for any).
    struct Search {
        const std::wstring* title;
        HWND found;
    };
    static BOOL CALLBACK Visit(HWND h, LPARAM lp) {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 16);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(h) || std::wstring(cls) != L"#32770") return TRUE;
        wchar_t text[256] = {};
        GetWindowTextW(h, text, 256);
        if (!s->title->empty() && *s->title != text) return TRUE;
        s->found = h;
        return FALSE;
    }
    static HWND Find(const std::wstring& title) {
        Search search{&title, nullptr};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::atomic<bool> stop_{false}, found_{false};
    std::thread thread_;
};

std::wstring Text(HWND h) {
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
}

// Writes a file dialog's name box and presses its OK button.
void ChooseName(HWND box, const wchar_t* text) {
    // The file-name box is a combo box in the explorer-style dialog.
    HWND name = GetDlgItem(box, 0x47C);
    if (!name) name = GetDlgItem(box, 0x480);
    SetWindowTextW(name, text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

BOOL CALLBACK TreeOf(HWND h, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (std::wstring(cls) != L"SysTreeView32") return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
}

std::wstring SelectedText(HWND tree) {
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return {};
    wchar_t buf[MAX_PATH] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buf;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return buf;
}

TEST(RealDialogs, YesNoMessageBoxReturnsTheButtonPressed) {
    ShowForReal real;
    bool hasYes = false, hasOk = true;
    User user(L"提示-real", [&](HWND box) {
        hasYes = GetDlgItem(box, IDYES) != nullptr;
        hasOk = GetDlgItem(box, IDOK) != nullptr;
        PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    EXPECT_EQ(MsgBox(L"确定退出吗？", vbYesNo | vbQuestion, L"提示-real"), vbNo);
    EXPECT_TRUE(hasYes);
    EXPECT_FALSE(hasOk);
}

TEST(RealDialogs, InputBoxShowsPromptAndDefaultAndReturnsTheTypedText) {
    ShowForReal real;
    std::wstring prompt, initial;
    User user(L"New File...", [&](HWND box) {
        HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
        HWND label = FindWindowExW(box, nullptr, L"Static", nullptr);
        prompt = Text(label);
        initial = Text(edit);
        SetWindowTextW(edit, L"D:\\新文件.flv");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(InputBox(L"Please type in a new file path and name.", L"New File...", L"C:\\old.flv"),
              L"D:\\新文件.flv");
    EXPECT_EQ(prompt, L"Please type in a new file path and name.");
    EXPECT_EQ(initial, L"C:\\old.flv");
}

TEST(RealDialogs, InputBoxCancelGivesEmptyText) {
    ShowForReal real;
    User user(L"Cancel me", [](HWND box) { PostMessageW(box, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(InputBox(L"prompt", L"Cancel me", L"default"), L"");
}

TEST(RealDialogs, OpenDialogMultiSelectionReturnsFolderThenNames) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    fs::path dir = fs::path(tmp) / (L"zavflv-open-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(dir);
    std::ofstream(dir / L"a.flv") << "x";
    std::ofstream(dir / L"b.flv") << "x";
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    {
        ShowForReal real;
        User user(L"选择文件", [](HWND box) { ChooseName(box, L"\"a.flv\" \"b.flv\""); });
        CommonDialog cd;
        cd.DialogTitle = L"选择文件";
        cd.Filter = L"Flv文件(*.Flv)|*.flv|";
        cd.InitDir = dir.wstring();
        cd.Flags = cdlOFNExplorer | cdlOFNAllowMultiselect | cdlOFNHideReadOnly;
        cd.MaxFileSize = 32767;
        ASSERT_TRUE(cd.ShowOpen());
        EXPECT_TRUE(user.Found());
        std::wstring nul(1, L'\0');
        EXPECT_EQ(cd.FileName, dir.wstring() + nul + L"a.flv" + nul + L"b.flv");
        EXPECT_EQ(cd.FileNames(), (std::vector<std::wstring>{(dir / L"a.flv").wstring(), (dir / L"b.flv").wstring()}));
        wchar_t now[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, now);
        EXPECT_EQ(std::wstring(now), dir.wstring());  // the dialog leaves the process there
    }
    SetCurrentDirectoryW(saved);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(RealDialogs, CancelledOpenDialogRaisesWhenAsked) {
    ShowForReal real;
    User user(L"Cancel open", [](HWND box) { PostMessageW(box, WM_COMMAND, IDCANCEL, 0); });
    CommonDialog cd;
    cd.DialogTitle = L"Cancel open";
    cd.CancelError = true;
    cd.FileName = L"before";
    try {
        cd.ShowOpen();
        ADD_FAILURE() << "no error";
    } catch (const std::exception&) {
    }
    EXPECT_EQ(cd.FileName, L"before");
}

TEST(RealDialogs, ColourDialogOpensOnTheGivenColour) {
    ShowForReal real;
    User user(L"颜色", [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    CommonDialog cd;
    cd.Flags = cdlCCRGBInit;
    cd.Color = 0x123456;
    ASSERT_TRUE(cd.ShowColor());
    EXPECT_EQ(cd.Color, 0x123456u);
}

TEST(RealDialogs, FolderBrowserReturnsTheSelectedFolder) {
    // Directly under the drive: Wine's browser does not always walk down into the profile folders.
    fs::path dir = fs::path(L"C:\\") / (L"zavflv-browse-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(dir);
    {
        ShowForReal real;
        const std::wstring name = dir.filename().wstring();
        User user(L"", [&name](HWND box) {
            // The browser walks down to the initial folder a level at a time; wait until it is there.
            HWND tree = nullptr;
            EnumChildWindows(box, TreeOf, reinterpret_cast<LPARAM>(&tree));
            for (int i = 0; tree && i < 400 && SelectedText(tree) != name; ++i) Sleep(25);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        auto c = BrowseForFolder(nullptr, L"选择视频保存目录：", 0x65, dir.wstring());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->path, dir.wstring());
        // Windows shows the folder's name; Wine shows its whole path.
        EXPECT_TRUE(c->displayName.ends_with(dir.filename().wstring())) << testing::PrintToString(c->displayName);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The save dialog gives a name chosen without an extension the default one, as the scripted
// answers do; its cancel button carries its label.
TEST(RealDialogs, SaveDialogAddsTheDefaultExtension) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    fs::path dir = fs::path(tmp) / (L"zavflv-save-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(dir);
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    std::wstring cancel;
    {
        ShowForReal real;
        User user(L"保存图象-real", [&](HWND box) {
            cancel = Text(GetDlgItem(box, IDCANCEL));
            ChooseName(box, L"截图 [一]");
        });
        CommonDialog cd;
        cd.DialogTitle = L"保存图象-real";
        cd.Filter = L"图象文件(*.BMP)|*.bmp|";
        cd.DefaultExt = L"bmp";
        cd.InitDir = dir.wstring();
        ASSERT_TRUE(cd.ShowSave());
        EXPECT_TRUE(user.Found());
        EXPECT_EQ(cd.FileName, (dir / L"截图 [一].bmp").wstring());
        EXPECT_EQ(cd.FileTitle, L"截图 [一].bmp");
    }
    EXPECT_EQ(cancel, L"取消");
    SetCurrentDirectoryW(saved);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
