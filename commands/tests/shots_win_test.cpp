// What is read from the screen: the screenshot command's bitmap, pictures of the menus as shown
// (written to the folder named by ZAVFLV_SHOT_DIR) and where the menus open on the screen. Not a
// CTest program of its own: screenshot_oracle.sh runs it and compares the screenshot with ImageMagick.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "commands/frm_menu.h"
#include "commands/tests/test_main.h"
#include "runtime/core/encoding.h"
#include "startup/pub_model.h"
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

namespace {

struct ShownPopup {
    HWND hwnd;
    HMENU menu;
    RECT rect;
};

// This thread's visible popup menu windows.
std::vector<ShownPopup> ShownPopups() {
    std::vector<ShownPopup> out;
    for (HWND w = FindWindowW(L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        if (GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId() || !IsWindowVisible(w)) continue;
        ShownPopup p{w, reinterpret_cast<HMENU>(SendMessageW(w, MN_GETHMENU, 0, 0)), {}};
        GetWindowRect(w, &p.rect);
        out.push_back(p);
    }
    return out;
}

// The open menus as they stand on the screen, as a picture "menu-<name>.bmp" in `dir`.
void SaveShownMenus(const std::wstring& dir, const std::wstring& name) {
    RECT all{};
    bool any = false;
    for (const ShownPopup& p : ShownPopups()) {
        // painted before the picture is taken
        RedrawWindow(p.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        if (any) UnionRect(&all, &all, &p.rect); else all = p.rect;
        any = true;
    }
    // the part on the screen: what is off it has no picture
    const RECT screenRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (!any || !IntersectRect(&all, &all, &screenRect)) return;
    HDC screen = GetDC(nullptr);
    runtime::Picture p = runtime::Picture::Capture(screen, all.left, all.top, all.right - all.left, all.bottom - all.top);
    ReleaseDC(nullptr, screen);
    runtime::SavePicture(p, dir + L"menu-" + name + L".bmp");
}

bool Inside(const RECT& r, const RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

}  // namespace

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
                    SaveShownMenus(dir, name);
                    EndMenu();
                };
            },
            record);
        EXPECT_TRUE(record.driven) << runtime::ToUtf8(m.name);
    }
}

// 文件 > 最近播放 with five plays, opened as the main window's menu button opens it (below the
// button's left corner) with the window standing low, at the right edge and in a corner: every popup
// lies inside the work area of the window's monitor, and the submenu stands beside its item, on its
// right unless there is no room there.
TEST_F(Shots, FileMenuAndRecentPlaysOpenInsideTheWorkArea) {
    const std::wstring list = dir + L"InfoList.dat";
    DeleteFileW(list.c_str());
    for (int i = 1; i <= 5; ++i)
        PubModel::WriteIniValue(L"RecPlayList", L"片段" + std::to_wstring(i) + L"|C:\\v\\" + std::to_wstring(i) + L".flv",
                                L"1", list);
    menu->LoadRec(L"RecPlayList", list);
    HMENU file = menu->mFile.SubMenu(), recent = menu->mNewOpen.SubMenu();
    int recentAt = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetSubMenu(file, i) == recent) recentAt = i;
    ASSERT_GE(recentAt, 0);

    struct Place {
        const wchar_t* name;
        // the window's left and top from the work area's left and bottom (right and bottom when
        // `fromRight`); the button's corner lies 2 px right of and 24 px below the window's corner
        bool fromRight;
        long dx, dy;
    } places[] = {{L"high", false, 40, -700},
                  {L"low", false, 40, -30},
                  {L"low-right", true, -60, -30},
                  {L"right", true, -60, -700}};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    // made once by the first pop (the item records' pictures), counted after it
    std::optional<testsupport::GdiObjects> gdi0;
    for (const Place& place : places) {
        SCOPED_TRACE(runtime::ToUtf8(place.name));
        GetMonitorInfoW(MonitorFromWindow(f->hWnd(), MONITOR_DEFAULTTONEAREST), &mi);
        const RECT work = mi.rcWork;
        const long left = (place.fromRight ? work.right : work.left) + place.dx;
        const long top = std::max(work.top, work.bottom + place.dy);
        f->Move(static_cast<float>(left * runtime::TwipsPerPixel), static_cast<float>(top * runtime::TwipsPerPixel));
        std::vector<ShownPopup> shown;
        RECT item{};
        // both popups up: measured, pictured, closed
        runtime::Timer look;
        look.onTimer = [&] {
            std::vector<ShownPopup> now = ShownPopups();
            if (now.size() < 2) return;
            look.Enabled(false);
            shown = now;
            for (const ShownPopup& p : now)
                if (p.menu == file) GetMenuItemRect(p.hwnd, file, static_cast<UINT>(recentAt), &item);
            SaveShownMenus(dir, std::wstring(L"mFile-recent-") + place.name);
            EndMenu();
        };
        testsupport::PopupRecord record;
        testsupport::DrivePopup(
            *f, [&] { f->PopupMenu(menu->mFile, runtime::vbPopupMenuLeftAlign, 2, 24); },
            [&](HWND host) {
                for (int i = 0; i < 5; ++i) PostMessageW(host, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(host, WM_KEYDOWN, VK_RIGHT, 0);
                look.Interval(20);
            },
            record);
        look.Enabled(false);
        ASSERT_TRUE(record.driven);
        ASSERT_EQ(shown.size(), 2u);
        for (const ShownPopup& p : shown) {
            EXPECT_TRUE(Inside(p.rect, work)) << (p.menu == recent ? "最近播放 " : "文件 ") << Describe(p.rect)
                                              << " outside the work area " << Describe(work);
            if (p.menu != recent) continue;
            // beside its item: rows shared with it, and no column over it
            EXPECT_TRUE(p.rect.top < item.bottom && p.rect.bottom > item.top)
                << Describe(p.rect) << " beside the item " << Describe(item);
            EXPECT_TRUE(p.rect.left >= item.right - 8 || p.rect.right <= item.left + 8)
                << Describe(p.rect) << " beside the item " << Describe(item);
            if (!place.fromRight) {
                EXPECT_GE(p.rect.left, item.right - 8) << "on the item's right";
            }
        }
        runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
        if (!gdi0) gdi0.emplace();
    }
    EXPECT_EQ(gdi0->Kept(), std::vector<std::string>{});
    menu->LoadRec(L"RecPlayList", L"");
    DeleteFileW(list.c_str());
}

}  // namespace
