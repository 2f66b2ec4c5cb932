// The player on a screen whose panel runs along the top (fluxbox's toolbar across the width), with
// the X server's own pointer: the maximise button, a double click on the caption strip and a
// maximised start fill the work area below the panel, and the caption's buttons then take a
// hand's press (nothing of the window lies under the panel).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/tests/screen_hand.h"
#include "player/tests/start_main.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "startup/media_state.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/host_shell.h"
#include "testsupport/steps.h"
#include "testsupport/testsupport.h"

namespace {

using player::Frmmain;
using player_test::DoubleClickTime;
using player_test::FreeCaptionPlace;
using player_test::HasRect;
using player_test::RectText;
using player_test::WindowText;
using testsupport::CentreOf;
using testsupport::Steps;

RECT WorkArea() {
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoW(MonitorFromPoint({640, 512}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

// The screen for the eye, when ZAVFLV_SHOTS names a folder.
void Shot(const std::string& name) {
    testsupport::HostShell("[ ${#ZAVFLV_SHOTS} -gt 0 ] && import -window root $ZAVFLV_SHOTS/top_panel_" + name +
                               ".png; true",
                           20000, [] { runtime::DoEvents(); });
}

class TopPanel : public player_test::ScreenFixture {
protected:
    const RECT place{200, 200, 200 + 640, 200 + 480};

    void SetUp() override {
        // the window manager's own word, and Wine's
        const std::string said = testsupport::HostShell("xprop -root _NET_WORKAREA", 10000).value_or("");
        ASSERT_NE(said.find("= 0, 20, 1280, 1004"), std::string::npos) << said;
        ASSERT_EQ(RectText(WorkArea()), "0,20 1280x1004");
    }
    Frmmain& Start(const std::string& player = "") { return StartWith("hint=\"false\" playerwnd=\"200,200,640,480\" " + player); }
    // the window fills the work area, below the panel
    static std::function<bool()> Maximised(Frmmain& f) {
        return [&f] { return f.Maximized && HasRect(f.hWnd(), WorkArea()); };
    }
    std::function<bool()> Restored(Frmmain& f) const {
        return [&f, this] { return !f.Maximized && HasRect(f.hWnd(), place); };
    }
    static std::function<HWND()> Button(controls::Command& c) {
        return [&c] { return c.hWnd(); };
    }
};

// The maximise button fills the work area, and so does the way back from full screen; the same
// button, pressed where the window shows it below the panel, brings the window back.
TEST_F(TopPanel, TheMaximiseButtonFillsTheWorkAreaBelowThePanel) {
    Frmmain& f = Start();
    startup::gCurrentMedia = L"C:\\a.flv";  // full screen waits for an item
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    auto full = [&f] {
        MONITORINFO mi{sizeof mi};
        GetMonitorInfoW(MonitorFromWindow(f.hWnd(), MONITOR_DEFAULTTOPRIMARY), &mi);
        return commands::gFullScreen && HasRect(f.hWnd(), mi.rcMonitor);
    };
    Steps hand;
    hand.UntilShown(f.hWnd()).ClickAt([&f] { return CentreOf(f.bMax.hWnd()); });
    hand.Until(Maximised(f)).UntilShown(f.hWnd());
    hand.Do([] { Shot("maximised"); });
    hand.Do([&menu] { menu.FullShow(); }).Until(full).UntilShown(f.hWnd());
    hand.Do([&menu] { menu.NoramlShow(); }).Until(Maximised(f)).UntilShown(f.hWnd());
    hand.Press(Button(f.bMax)).Until(Restored(f)).UntilShown(f.hWnd());
    EXPECT_TRUE(hand.Run()) << WindowText(f.hWnd()) << ", the work area " << RectText(WorkArea());
}

// A double click on the caption strip fills the work area; the minimise button then takes a press.
TEST_F(TopPanel, TheCaptionsDoubleClickFillsTheWorkAreaBelowThePanel) {
    Frmmain& f = Start();
    const DoubleClickTime slowHand(2000);
    Steps hand;
    hand.UntilShown(f.hWnd()).CaptionDoubleClickAt([&f] { return FreeCaptionPlace(f); });
    hand.Until(Maximised(f)).UntilShown(f.hWnd());
    hand.Press(Button(f.bMini)).Until([&f] { return IsIconic(f.hWnd()) != FALSE; });
    EXPECT_TRUE(hand.Run()) << WindowText(f.hWnd()) << ", the work area " << RectText(WorkArea());
}

// A maximised start fills the work area (fluxbox alone would move a window it maps from under its
// toolbar); the caption's maximise button then takes the window to its place and back, each
// time by a hand's press.
TEST_F(TopPanel, AMaximisedStartFillsTheWorkAreaBelowThePanel) {
    Frmmain& f = Start("max=\"true\"");
    Steps hand;
    hand.Until(Maximised(f)).UntilShown(f.hWnd());
    hand.Press(Button(f.bMax)).Until(Restored(f)).UntilShown(f.hWnd());
    hand.Press(Button(f.bMax)).Until(Maximised(f)).UntilShown(f.hWnd());
    hand.Press(Button(f.bMax)).Until(Restored(f)).UntilShown(f.hWnd());
    EXPECT_TRUE(hand.Run()) << WindowText(f.hWnd()) << ", the work area " << RectText(WorkArea());
}

}  // namespace
