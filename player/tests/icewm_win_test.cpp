// The player on a screen that IceWM manages, with the X server's own pointer: IceWM raises a
// window its taskbar button activates without the windows it owns, which Windows keeps above it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "online/frm_search.h"
#include "player/frm_main.h"
#include "player/tests/screen_hand.h"
#include "player/tests/start_main.h"
#include "runtime/forms/forms.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "startup/media_state.h"
#include "startup/settings.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/host_shell.h"

namespace {

using player::Frmmain;
using player_test::XShowsInside;

std::string Sh(const std::string& command) {
    return testsupport::HostShell(command, 10000, [] { runtime::DoEvents(); }).value_or("");
}

// The X window Wine shows `hwnd` in, as xdotool names it.
std::string XidOf(HWND hwnd) {
    return std::to_string(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"__wine_x11_whole_window")));
}

// The window manager's frame of `upper` stands above the frame of `lower` on the X screen, in the X
// server's own order of the root's children (the window manager's list of its stacking may say
// otherwise).
bool XFramedAbove(HWND upper, HWND lower) {
    const std::string u = XidOf(upper), l = XidOf(lower);
    const std::string said = Sh(
        "top() { w=$1; while p=$(xwininfo -id $w -tree | sed -n '/(the root window)/!s/.*Parent window id: "
        "\\(0x[0-9a-f]*\\).*/\\1/p'); [ ${#p} -gt 0 ]; do w=$p; done; printf '%d' $w; }; "
        "u=$(top " + u + "); l=$(top " + l + "); "
        "first=$(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | while read x; do printf '%d\\n' $x; done | "
        "grep -x -e $u -e $l | head -n 1); [ $u != $l ] && [ $first = $u ] && echo above");
    return said == "above\n";
}

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A press held as a hand holds it.
void ClickAt(POINT p) {
    Sh("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " mousedown 1 sleep 0.08 mouseup 1");
}

bool Until(const std::function<bool()>& done, unsigned long ms = 10000) { return runtime::PumpUntil(done, ms); }

// The boss key's press, as the system gives the hot key (Wine takes no key while none of its
// windows has the X focus, as after the window went to its icon).
void PressBossKey(Frmmain& f) {
    PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()),
                 MAKELPARAM(MOD_CONTROL | MOD_SHIFT, f.HotKey2.VKey()));
}

// 视频搜索 open over the main window, the main window raised by the taskbar's request (what its
// button asks IceWM): the search window stays above it, and its site list and 返回 take real clicks.
TEST(IceWMScreen, WindowsTheMainWindowOwnsStayAboveItWhenTheTaskbarRaisesIt) {
    startup_test::TempFolder tmp;
    Frmmain& f = player_test::StartMainWindow(tmp, "hint=\"false\" playerwnd=\"380,332,520,360\"");
    f.bSearch.onClick();
    online::FrmSearch& search = online::FrmSearch::Get();
    ASSERT_TRUE(Until([&] { return search.Visible() && XFramedAbove(search.hWnd(), f.hWnd()); }))
        << "the search window opens above the main window";
    RECT both{}, m{}, s{};
    GetWindowRect(f.hWnd(), &m);
    GetWindowRect(search.hWnd(), &s);
    ASSERT_TRUE(IntersectRect(&both, &m, &s)) << "the two windows overlap";

    bool activated = false;
    const int filter = f.AddMessageFilter([&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) activated = true;
        return false;
    });
    Sh("xdotool windowactivate " + XidOf(f.hWnd()));
    const bool above = Until([&] { return activated && XFramedAbove(search.hWnd(), f.hWnd()); });
    f.RemoveMessageFilter(filter);
    EXPECT_TRUE(activated) << "the taskbar's request activated the main window";
    Sh("[ ${#ZAVFLV_SHOTS} -gt 0 ] && import -window root $ZAVFLV_SHOTS/icewm_after_taskbar.png; true");
    EXPECT_TRUE(above) << "the search window stays above the main window the taskbar raised";

    // the site list drops down, Esc closes it, 返回 closes the window
    ClickAt(CentreOf(search.Combo1.hWnd()));
    EXPECT_TRUE(Until([&] { return SendMessageW(search.Combo1.hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0; }))
        << "the site list took the click";
    Sh("xdotool key Escape");
    Until([&] { return SendMessageW(search.Combo1.hWnd(), CB_GETDROPPEDSTATE, 0, 0) == 0; });
    ClickAt(CentreOf(search.XpCommand3.hWnd()));
    EXPECT_TRUE(Until([] { return !online::FrmSearch::IsLoaded() || !online::FrmSearch::Get().Visible(); }))
        << "返回 took the click";

    if (online::FrmSearch::IsLoaded()) online::FrmSearch::Get().Unload();
    f.Unload();
    runtime::DoEvents();
    startup::gMediaKind.clear();
    startup::gCurrentMedia.clear();
}

// Minimised, then hidden by the boss key or 隐藏界面 and brought back by its second press or
// 显示界面: the window comes back at its place, as the tray icon brings it, and keeps that place
// for the next start. (Shown again minimised, IceWM mapped it at 0,0, where its restore left it.)
TEST(IceWMScreen, AWindowHiddenWhileMinimisedComesBackWhereItWas) {
    struct Row {
        const char* how;
        void (*hide)(Frmmain&);
        void (*back)(Frmmain&);
    } rows[] = {
        {"the boss key", &PressBossKey, &PressBossKey},
        {"隐藏界面 and 显示界面", [](Frmmain&) { commands::FrmMenu::Get().mHideWin2.Click(); },
         [](Frmmain&) { commands::FrmMenu::Get().mShowWin.Click(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        startup_test::TempFolder tmp;
        Frmmain& f = player_test::StartMainWindow(
            tmp, "hint=\"false\" playerwnd=\"380,332,520,360\" bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"");
        const HWND h = f.hWnd();
        ASSERT_TRUE(Until([&] { return XShowsInside(h); }));
        ClickAt(CentreOf(f.bMini.hWnd()));
        ASSERT_TRUE(Until([&] { return IsIconic(h) != FALSE; })) << "its minimise button took the click";
        row.hide(f);
        ASSERT_TRUE(Until([&] { return !IsWindowVisible(h); }));
        row.back(f);
        ASSERT_TRUE(Until([&] { return IsWindowVisible(h) != FALSE; }));
        // the window manager's restore (its taskbar button's) where the window came back minimised
        if (IsIconic(h)) Sh("xdotool windowactivate " + XidOf(h));
        EXPECT_TRUE(Until([&] { return !IsIconic(h) && XShowsInside(h); }));
        RECT r{};
        GetWindowRect(h, &r);
        EXPECT_EQ(r.left, 380);
        EXPECT_EQ(r.top, 332);
        Sh("[ ${#ZAVFLV_SHOTS} -gt 0 ] && import -window root $ZAVFLV_SHOTS/icewm_back_after_minimise.png; true");
        f.Unload();
        runtime::DoEvents();
        EXPECT_EQ(runtime::ToUtf8(startup::Settings(tmp / L"Config.xml").Read(startup::Setting::PlayerWnd)), "380,332,520,360");
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
    }
}

}  // namespace
