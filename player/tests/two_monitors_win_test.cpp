// The player on two monitors side by side that openbox manages, with the X server's own pointer
// and keys: standing on the second monitor, the window maximises there (its button, a double
// click on its caption strip, a maximised start), goes full screen there (a double click on the
// picture, 查看 and the tray menu), and the windows it opens come up centred there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "flash/mf_h264_decoder.h"
#include "online/frm_down_load.h"
#include "online/frm_search.h"
#include "player/frm_main.h"
#include "player/tests/screen_hand.h"
#include "player/tests/start_main.h"
#include "player/tray_rules.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "startup/media_state.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/host_shell.h"
#include "testsupport/popup.h"
#include "testsupport/steps.h"
#include "testsupport/testsupport.h"

namespace {

using player::Frmmain;
using player_test::DoubleClickTime;
using player_test::FreeCaptionPlace;
using player_test::ItemCentre;
using player_test::ShownForm;
using player_test::HasRect;
using player_test::RectText;
using player_test::WindowText;
using testsupport::CentreOf;
using testsupport::Steps;

// The second monitor: right of the primary one, as the screen of this test is made.
MONITORINFO SecondMonitor() {
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoW(MonitorFromPoint({1280 + 640, 512}, MONITOR_DEFAULTTONULL), &mi);
    return mi;
}

class TwoMonitors : public player_test::ScreenFixture {
protected:
    // where the window stands on the second monitor
    const RECT place{1600, 200, 1600 + 640, 200 + 480};

    void SetUp() override {
        ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2) << "the screen shows Wine two monitors";
        const MONITORINFO second = SecondMonitor();
        ASSERT_EQ(RectText(second.rcMonitor), "1280,0 1280x1024");
    }
    Frmmain& Start(const std::string& player = "") { return StartWith("hint=\"false\" playerwnd=\"1600,200,640,480\" " + player); }
};

// The maximise button and a double click on the caption strip fill the second monitor's work area
// while the window stands there, and bring it back to its place there.
TEST_F(TwoMonitors, TheWindowMaximisesOnTheMonitorThatHoldsIt) {
    Frmmain& f = Start();
    const DoubleClickTime slowHand(2000);
    ASSERT_TRUE(HasRect(f.hWnd(), place)) << WindowText(f.hWnd());
    const RECT work = SecondMonitor().rcWork;
    auto maximised = [&] { return f.Maximized && HasRect(f.hWnd(), work); };
    auto restored = [&] { return !f.Maximized && HasRect(f.hWnd(), place); };
    auto centre = [](runtime::Control& c) { return [&c] { return CentreOf(c.hWnd()); }; };
    {
        Steps hand;
        hand.UntilShown(f.hWnd()).ClickAt(centre(f.bMax)).Until(maximised).UntilShown(f.hWnd());
        hand.Do([] { testsupport::ShotOfScreen("two_monitors_maximised"); });
        hand.ClickAt(centre(f.bMax)).Until(restored).UntilShown(f.hWnd());
        EXPECT_TRUE(hand.Run()) << "the maximise button: " << WindowText(f.hWnd()) << ", the work area " << RectText(work);
    }
    {
        Steps hand;
        hand.CaptionDoubleClickAt([&f] { return FreeCaptionPlace(f); }).Until(maximised).UntilShown(f.hWnd());
        // (a press on the maximised window's strip moves nothing)
        hand.DoubleClickAt([&f] { return FreeCaptionPlace(f); }).Until(restored).UntilShown(f.hWnd());
        EXPECT_TRUE(hand.Run()) << "the caption's double click: " << WindowText(f.hWnd());
    }
}

// A start with max="true" and a place on the second monitor fills that monitor; the maximise
// button brings the window to its place there.
TEST_F(TwoMonitors, AMaximisedStartFillsTheMonitorOfItsPlace) {
    Frmmain& f = Start("max=\"true\"");
    const RECT work = SecondMonitor().rcWork;
    Steps hand;
    hand.Until([&] { return f.Maximized && HasRect(f.hWnd(), work); }).UntilShown(f.hWnd());
    hand.ClickAt([&f] { return CentreOf(f.bMax.hWnd()); })
        .Until([&] { return !f.Maximized && HasRect(f.hWnd(), place); })
        .UntilShown(f.hWnd());
    EXPECT_TRUE(hand.Run()) << WindowText(f.hWnd()) << ", the work area " << RectText(work);
}

// Full screen, from a double click on the picture, 查看 > 全屏显示 and the tray menu's 全屏显示,
// covers the whole second monitor with the picture; Esc, the double click and 退出全屏 bring the
// window back to its place there.
TEST_F(TwoMonitors, FullScreenCoversTheMonitorThatHoldsTheWindow) {
    Frmmain& f = Start();
    const std::wstring clip = runtime::FromUtf8(
        testsupport::HostPath(testsupport::Env("ZAVFLV_PICTURE_FIXTURES") + "/clip_3min.flv"));
    f.PlayList.AddItem(clip, L"", L"640x480", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(runtime::PumpUntil([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; },
                                   20000)) << runtime::ToUtf8(clip) << " " << (f.SWF.Player() != nullptr) << " " << runtime::ToUtf8(startup::gCurrentMedia);
    const RECT whole = SecondMonitor().rcMonitor;
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    auto full = [&] {
        RECT picture{};
        GetWindowRect(f.SWF.hWnd(), &picture);
        return commands::gFullScreen && HasRect(f.hWnd(), whole) && EqualRect(&picture, &whole);
    };
    auto back = [&] { return !commands::gFullScreen && HasRect(f.hWnd(), place); };
    auto menuOpen = [] { return testsupport::OwnPopupMenu() != nullptr; };
    auto menuClosed = [] { return testsupport::OwnPopupMenu() == nullptr; };
    auto swf = [&f] { return CentreOf(f.SWF.hWnd()); };
    {
        Steps hand;
        hand.UntilShown(f.hWnd()).DoubleClickAt(swf).Until(full).UntilShown(f.hWnd());
        hand.Do([] { testsupport::ShotOfScreen("two_monitors_full_screen"); });
        hand.Key(VK_ESCAPE).Until(back).UntilShown(f.hWnd());
        EXPECT_TRUE(hand.Run()) << "the picture's double click, then Esc: " << WindowText(f.hWnd());
    }
    {
        Steps hand;
        hand.ClickAt([&f] { return CentreOf(f.mView.hWnd()); })
            .Until(menuOpen)
            .ClickAt([&] { return ItemCentre(menu.mFullScreen2); })
            .Until(menuClosed)
            .Until(full)
            .UntilShown(f.hWnd());
        hand.DoubleClickAt(swf).Until(back).UntilShown(f.hWnd());
        EXPECT_TRUE(hand.Run()) << "查看 > 全屏显示, then the double click: " << WindowText(f.hWnd());
    }
    {
        // the tray icon's menu, as its right click gives it (Wine's tray window stands on the primary)
        Steps hand;
        hand.Do([&f] { PostMessageW(f.hWnd(), player::tray::kTrayMessage, 0, WM_RBUTTONUP); })
            .Until(menuOpen)
            .ClickAt([&] { return ItemCentre(menu.mFullScreen); })
            .Until(menuClosed)
            .Until(full)
            .UntilShown(f.hWnd());
        hand.RightClickAt(swf).Until(menuOpen).ClickAt([&] { return ItemCentre(menu.mNormalWin); });
        hand.Until(menuClosed).Until(back).UntilShown(f.hWnd());
        EXPECT_TRUE(hand.Run()) << "the tray menu's 全屏显示, then 退出全屏: " << WindowText(f.hWnd());
    }
}

// The windows the program opens come up centred on the main window's monitor: the second one.
TEST_F(TwoMonitors, TheProgramsWindowsOpenCentredOnTheMainWindowsMonitor) {
    Frmmain& f = Start();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    const RECT whole = SecondMonitor().rcMonitor;
    struct Row {
        const char* name;
        runtime::MenuItem* item;  // null: the search button
        const wchar_t* caption;
        controls::Command* menuButton;  // opened by real clicks through this menu (a modal one)
    } rows[] = {
        {"定时", &menu.mSetTime, L"定时", nullptr},
        {"老板键", &menu.mBossKey, L"老板键设置", nullptr},
        {"音频提取", &menu.mTiQuMp3, L"Flv音频提取", nullptr},
        {"视频搜索", nullptr, L"视频搜索", nullptr},
        {"下载管理", &menu.mManageDown, L"视频下载管理器", &f.mFile},
        {"播放URL", &menu.mAddUrl, L"播放URL", &f.mFile},
        {"在线升级", &menu.mUpdate, L"在线升级", &f.mHelp},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Steps hand;
        HWND form = nullptr;
        player_test::OpenWindow(hand, f, row.menuButton, row.item);
        hand.Until([&] { return (form = ShownForm(row.caption)) != nullptr; });
        hand.Until([&] { return player_test::XShowsInside(form); });
        hand.Do([&] {
            RECT r{};
            GetWindowRect(form, &r);
            const LONG w = r.right - r.left, h = r.bottom - r.top;
            EXPECT_EQ(r.left, whole.left + (whole.right - whole.left - w) / 2) << WindowText(form);
            EXPECT_EQ(r.top, whole.top + (whole.bottom - whole.top - h) / 2) << WindowText(form);
            testsupport::ShotOfScreen(std::string("two_monitors_opened_") + std::to_string(&row - rows));
        });
        hand.Do([&] { runtime::Form::FromHandle(form)->Unload(); }).Until([&] { return !IsWindow(form); });
        EXPECT_TRUE(hand.Run());
    }
}

}  // namespace
