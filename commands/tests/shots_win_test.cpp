// What is read from the screen: the screenshot command's bitmap and pictures of the menus as shown,
// written to the folder named by ZAVFLV_SHOT_DIR. Not a CTest program of its own:
// screenshot_oracle.sh runs it and compares the screenshot with ImageMagick.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "commands/frm_menu.h"
#include "commands/tests/test_main.h"
#include "runtime/core/encoding.h"
#include "testsupport/gdicount.h"
#include "testsupport/popup.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

using namespace commands;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

std::wstring ShotDir() {
    std::string dir = testsupport::Env("ZAVFLV_SHOT_DIR");
    return dir.empty() ? std::wstring() : runtime::FromUtf8(testsupport::HostPath(dir)) + L"\\";
}

// The place of the Flash control's stand-in shows its solid colour on the screen.
bool StandInShown(HWND swf) {
    RECT r;
    GetWindowRect(swf, &r);
    HDC screen = GetDC(nullptr);
    COLORREF topLeft = GetPixel(screen, r.left, r.top), bottomRight = GetPixel(screen, r.right - 1, r.bottom - 1);
    ReleaseDC(nullptr, screen);
    const COLORREF want = RGB(0x20, 0x80, 0xC0);
    return topLeft == want && bottomRight == want;
}

class Shots : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ShotDir();
        ASSERT_FALSE(dir.empty()) << "ZAVFLV_SHOT_DIR names the folder for the pictures";
        f = &commands_test::FrmTestMain::Get();
        seam = std::make_unique<commands_test::TestSeam>(*f);
        SetMainWindow(seam.get());
        menu = &FrmMenu::Get();
        // Wine keeps a window with an owned top-most pop-up (the tree's tool tip) out of the
        // top-most band, which keeps other tests' windows off this one
        HWND tip = TreeView_GetToolTips(f->NetTree.hWnd());
        TreeView_SetToolTips(f->NetTree.hWnd(), nullptr);
        if (tip) DestroyWindow(tip);
        f->Move(520 * runtime::TwipsPerPixel, 300 * runtime::TwipsPerPixel);
        f->SWF.Visible(true);
        f->Show();
        SetWindowPos(f->hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    void TearDown() override {
        SetMainWindow(nullptr);
        runtime::UnloadAllForms();
        runtime::DoEvents();
    }
    std::wstring dir;
    commands_test::FrmTestMain* f = nullptr;
    std::unique_ptr<commands_test::TestSeam> seam;
    FrmMenu* menu = nullptr;
};

TEST_F(Shots, ScreenshotSavesTheFlashControlsPlace) {
    ASSERT_TRUE(runtime::PumpUntil([&] { return StandInShown(f->SWF.hWnd()); }, 5000));
    {
        // first round: everything that is made once is made
        testsupport::TestResponder r;
        r.Cancel(runtime::DialogKind::SaveFile);
        menu->mSavePic.Click();
    }
    const testsupport::GdiObjects gdiBefore;
    const std::wstring shot = dir + L"shot.bmp";
    {
        testsupport::TestResponder r;
        r.SaveFile(shot);
        menu->mSavePic.Click();
        EXPECT_EQ(r.Requests()[0].title, L"保存图象");
        EXPECT_EQ(r.Requests()[0].filter, L"图象文件(*.BMP)|*.bmp|");
        EXPECT_EQ(r.Requests()[0].defaultExt, L"bmp");
    }
    // cancelled after a saved one: nothing is written, not even to the name chosen before (the
    // saved picture waits aside meanwhile, so any write shows as a file of that name)
    const std::wstring aside = dir + L"shot-aside.bmp";
    ASSERT_TRUE(MoveFileExW(shot.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING));
    {
        testsupport::TestResponder r;
        r.Cancel(runtime::DialogKind::SaveFile);
        menu->mSavePic.Click();
    }
    EXPECT_EQ(GetFileAttributesW(shot.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(MoveFileExW(aside.c_str(), shot.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(gdiBefore.Kept(), std::vector<std::string>{});
    // what the oracle compares the screenshot with
    RECT r = f->SWF.PixelRect();
    std::ofstream(runtime::ToUtf8(dir + L"expected.txt"))
        << (r.right - r.left) << "x" << (r.bottom - r.top) << " #2080C0\n";
}

namespace {

// A visible dialog of this process with this title, or none.
HWND DialogTitled(const std::wstring& title) {
    for (HWND h = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); h; h = FindWindowExW(nullptr, h, L"#32770", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t text[64] = {};
        GetWindowTextW(h, text, 64);
        if (pid == GetCurrentProcessId() && IsWindowVisible(h) && title == text) return h;
    }
    return nullptr;
}

// Typed on the real keyboard: each character, then Enter.
void TypeLine(const std::wstring& text) {
    std::vector<INPUT> keys;
    for (wchar_t c : text)
        for (DWORD up : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = c;
            i.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(i);
        }
    for (DWORD up : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)}) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = VK_RETURN;
        i.ki.dwFlags = up;
        keys.push_back(i);
    }
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Pixels of a button's inside on the screen that are well darker than its face: the strokes of its
// label (drawn smoothed, mid-grey at their darkest), the focus rectangle's dots.
int InkPixels(HWND button) {
    RECT r{};
    GetWindowRect(button, &r);
    HDC screen = GetDC(nullptr);
    int ink = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 600;
        }
    ReleaseDC(nullptr, screen);
    return ink;
}

}  // namespace

// The save dialog of the screenshot, shown for real and typed into on the real keyboard: a name
// without an extension is saved as a bitmap's name, "<name>.bmp"; the dialog's buttons show their
// labels.
TEST_F(Shots, ANameTypedWithoutAnExtensionIsSavedWithBmp) {
    ASSERT_TRUE(runtime::PumpUntil([&] { return StandInShown(f->SWF.hWnd()); }, 5000));
    const std::wstring typed = dir + L"截图 [一] & 二";
    DeleteFileW((typed + L".bmp").c_str());
    DeleteFileW(typed.c_str());
    std::wstring cancel;
    int cancelInk = -1, saveInk = -1;
    std::atomic<bool> typedIn{false};
    std::thread user([&] {
        for (int i = 0; i < 1500 && !typedIn; ++i) {
            HWND box = DialogTitled(L"保存图象");
            if (!box) {
                WaitForSingleObject(GetCurrentThread(), 10);  // looks again shortly
                continue;
            }
            // its thread reads its queue again: the dialog is set up and painted
            SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr);
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr);
            wchar_t text[32] = {};
            GetWindowTextW(GetDlgItem(box, IDCANCEL), text, 32);
            cancel = text;
            cancelInk = InkPixels(GetDlgItem(box, IDCANCEL));
            saveInk = InkPixels(GetDlgItem(box, IDOK));

            testsupport::SaveWindowBitmap(box, runtime::ToUtf8(dir) + "save_dialog.bmp");
            // the keys go to the dialog's file name box, which has the focus
            GUITHREADINFO gui{sizeof gui};
            for (int k = 0; k < 500; ++k) {
                if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui) && gui.hwndFocus &&
                    IsChild(box, gui.hwndFocus) && GetForegroundWindow() == box)
                    break;
                SetForegroundWindow(box);
                WaitForSingleObject(GetCurrentThread(), 10);
            }
            TypeLine(typed);
            typedIn = true;
        }
    });
    {
        testsupport::ShowForReal real;
        menu->mSavePic.Click();
    }
    typedIn = true;
    user.join();
    EXPECT_NE(GetFileAttributesW((typed + L".bmp").c_str()), INVALID_FILE_ATTRIBUTES) << "saved with .bmp";
    EXPECT_EQ(GetFileAttributesW(typed.c_str()), INVALID_FILE_ATTRIBUTES) << "saved without an extension";
    EXPECT_EQ(cancel, L"取消");
    EXPECT_GT(cancelInk, 40) << "the cancel button shows its label (save's has " << saveInk << ")";
    DeleteFileW((typed + L".bmp").c_str());
    DeleteFileW(typed.c_str());
}

// Pictures of the menus as shown, for people to look at.
TEST_F(Shots, MenusAsShown) {
    struct Shown {
        const wchar_t* name;
        runtime::MenuItem* menu;
    } menus[] = {{L"mFile", &menu->mFile},       {L"mControl", &menu->mControl}, {L"mSet", &menu->mSet},
                 {L"mTools", &menu->mTools},     {L"mHelp", &menu->mHelp},       {L"mPlList", &menu->mPlList},
                 {L"MainMenu", &menu->MainMenu}, {L"mPopupPlayList", &menu->mPopupPlayList},
                 {L"mPopupSearch", &menu->mPopupSearch}, {L"mNetMenu", &menu->mNetMenu}};
    menu->LoadRec(L"RecPlayList", L"");
    for (const auto& m : menus) {
        testsupport::PopupRecord record;
        testsupport::DrivePopup(
            *f, *m.menu, m.menu == &menu->mNetMenu ? &menu->mNetPlay : nullptr,
            [&](HWND host) {
                // the file menu with its recent-plays submenu open
                if (m.menu == &menu->mFile) {
                    for (int i = 0; i < 5; ++i) PostMessageW(host, WM_KEYDOWN, VK_DOWN, 0);
                    PostMessageW(host, WM_KEYDOWN, VK_RIGHT, 0);
                }
                runtime::Timer* shoot = new runtime::Timer();
                shoot->Interval(300);
                shoot->onTimer = [shoot, name = std::wstring(m.name), this] {
                    shoot->Enabled(false);
                    RECT all{};
                    bool any = false;
                    for (HWND w = FindWindowW(L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
                        if (!IsWindowVisible(w)) continue;
                        RECT r;
                        GetWindowRect(w, &r);
                        if (any) UnionRect(&all, &all, &r); else all = r;
                        any = true;
                    }
                    if (any) {
                        HDC screen = GetDC(nullptr);
                        runtime::Picture p = runtime::Picture::Capture(screen, all.left, all.top, all.right - all.left,
                                                                       all.bottom - all.top);
                        ReleaseDC(nullptr, screen);
                        runtime::SavePicture(p, dir + L"menu-" + name + L".bmp");
                    }
                    EndMenu();
                };
            },
            record);
        EXPECT_TRUE(record.driven) << runtime::ToUtf8(m.name);
    }
}

}  // namespace
