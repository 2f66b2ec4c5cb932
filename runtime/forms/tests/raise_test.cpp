// Raising a window never takes it through the top-most band, on a screen a window manager manages:
// a manager that applies the way in and the way out of order, or to the window's whole family,
// left the window and its owner above every other (_NET_WM_STATE_ABOVE) though neither was
// top-most. A question opens above its owner.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/dialogs/msg_box.h"
#include "runtime/dialogs/responder.h"
#include "runtime/forms/forms.h"
#include "testsupport/host_shell.h"
#include "testsupport/watchdog.h"

using namespace runtime;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

class FrmOwner : public FormOf<FrmOwner> {
public:
    FrmOwner() {
        Caption(L"owner");
        Move(100 * 15, 100 * 15, 400 * 15, 300 * 15);
    }
};

class FrmOwned : public FormOf<FrmOwned> {
public:
    FrmOwned() {
        Caption(L"owned");
        Move(200 * 15, 150 * 15, 300 * 15, 200 * 15);
    }
};

// How often a window of the thread was asked into the top-most band.
class BandWatch {
public:
    BandWatch() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) { Entered = 0; }
    ~BandWatch() { UnhookWindowsHookEx(hook_); }
    inline static int Entered = 0;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HC_ACTION) {
            const auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
            if (m->message == WM_WINDOWPOSCHANGING) {
                const auto* pos = reinterpret_cast<WINDOWPOS*>(m->lParam);
                if (!(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter == HWND_TOPMOST) ++Entered;
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_;
};

std::string XId(HWND hwnd) {
    return std::to_string(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"__wine_x11_whole_window")));
}

std::string XState(HWND hwnd) {
    return testsupport::HostShell("xprop -id " + XId(hwnd) + " _NET_WM_STATE", 10000).value_or("?");
}

// The window manager's stacking, bottom first, as decimal ids with a blank before each.
std::string XStacking() {
    std::string ids = testsupport::HostShell(
        "xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | xargs -n1 printf ' %d'", 10000)
        .value_or("");
    return ids + " ";
}

// `upper` stands above `lower` in the window manager's stacking.
bool XAbove(HWND upper, HWND lower) {
    const std::string s = XStacking();
    const size_t u = s.find(" " + XId(upper) + " "), l = s.find(" " + XId(lower) + " ");
    return u != std::string::npos && l != std::string::npos && u > l;
}

// Lets the program's questions show for real.
struct ShowEveryBox : DialogResponder {
    std::optional<DialogAnswer> Answer(const DialogRequest&) override { return std::nullopt; }
};

class Raise : public ::testing::Test {
protected:
    void TearDown() override {
        UnloadAllForms();
        DoEvents();
        SetMainForm(nullptr);
    }
};

TEST_F(Raise, TheOwnedWindowComesUpWithoutTheTopMostBandAndAQuestionOpensAboveIt) {
    FrmOwner& owner = FrmOwner::Get();
    SetMainForm(&owner);
    owner.Show();
    FrmOwned& owned = FrmOwned::Get();
    owned.Show();
    ASSERT_EQ(GetWindow(owned.hWnd(), GW_OWNER), owner.hWnd());
    ASSERT_TRUE(PumpUntil([&] { return XAbove(owned.hWnd(), owner.hWnd()); }, 10000)) << XStacking();

    // The window manager raises the owner alone (a taskbar button does): its activation brings
    // the windows it owns up again.
    BandWatch band;
    // (Wine may have mapped the window as the owner's transient, which the manager keeps above it
    // by itself.)
    const bool transient =
        testsupport::HostShell("xprop -id " + XId(owned.hWnd()) + " WM_TRANSIENT_FOR", 10000).value_or("").find(
            "window id") != std::string::npos;
    if (!transient) {
        testsupport::HostShell("xdotool windowraise " + XId(owner.hWnd()), 10000);
        EXPECT_TRUE(PumpUntil([&] { return XAbove(owner.hWnd(), owned.hWnd()); }, 10000)) << XStacking();
    }
    SetForegroundWindow(owned.hWnd());
    SetForegroundWindow(owner.hWnd());
    EXPECT_EQ(GetActiveWindow(), owner.hWnd());
    EXPECT_TRUE(PumpUntil([&] { return XAbove(owned.hWnd(), owner.hWnd()); }, 10000)) << XStacking();
    EXPECT_EQ(BandWatch::Entered, 0);
    EXPECT_FALSE(GetWindowLongW(owner.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongW(owned.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(XState(owner.hWnd()).find("ABOVE"), std::string::npos) << XState(owner.hWnd());
    EXPECT_EQ(XState(owned.hWnd()).find("ABOVE"), std::string::npos) << XState(owned.hWnd());

    // a question of the owned window opens above it, and nothing is above every window
    bool seen = false;
    std::string stateSeen;
    Timer look;
    look.Interval(50);
    look.onTimer = [&] {
        const HWND box = FindWindowW(L"#32770", L"question");
        if (!box || !IsWindowVisible(box) || XId(box) == "0") return;
        if (!XAbove(box, owned.hWnd())) return;
        look.Enabled(false);
        seen = true;
        stateSeen = XState(owner.hWnd()) + XState(owned.hWnd()) + XState(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    look.Enabled(true);
    Timer giveUp;
    giveUp.Interval(15000);
    giveUp.onTimer = [&] {
        giveUp.Enabled(false);
        if (const HWND box = FindWindowW(L"#32770", L"question")) PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    giveUp.Enabled(true);
    ShowEveryBox shown;
    DialogResponder* before = SetResponder(&shown);
    SetActiveWindow(owned.hWnd());
    MsgBox(L"退出?", vbOKOnly, L"question");
    SetResponder(before);
    look.Enabled(false);
    giveUp.Enabled(false);
    EXPECT_TRUE(seen) << XStacking();
    EXPECT_EQ(stateSeen.find("ABOVE"), std::string::npos) << stateSeen;
}

}  // namespace
