// The player on two monitors that openbox manages, the second above the primary (its rows are
// negative), with the X server's own pointer: in full screen there, the pointer resting on the
// monitor's bottom row brings the full-screen bar up, and the pointer above the bar takes it down.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "commands/frm_menu.h"
#include "flash/mf_h264_decoder.h"
#include "player/frm_main.h"
#include "player/tests/screen_hand.h"
#include "player/tests/start_main.h"
#include "runtime/core/encoding.h"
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
using player_test::HasRect;
using player_test::RectText;
using player_test::WindowText;
using testsupport::CentreOf;
using testsupport::Steps;

// The monitor above the primary, as the screen of this test is made.
MONITORINFO UpperMonitor() {
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoW(MonitorFromPoint({640, -512}, MONITOR_DEFAULTTONULL), &mi);
    return mi;
}

class MonitorAbove : public player_test::ScreenFixture {
protected:
    const RECT place{200, -824, 200 + 640, -824 + 480};

    void SetUp() override {
        ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2) << "the screen shows Wine two monitors";
        ASSERT_EQ(RectText(UpperMonitor().rcMonitor), "0,-1024 1280x1024");
    }
    Frmmain& Start() { return StartWith("hint=\"false\" playerwnd=\"200,-824,640,480\""); }
};

TEST_F(MonitorAbove, TheFullScreenBarComesUpAtTheUpperMonitorsBottomRow) {
    Frmmain& f = Start();
    ASSERT_TRUE(HasRect(f.hWnd(), place)) << WindowText(f.hWnd());
    const std::wstring clip = runtime::FromUtf8(
        testsupport::HostPath(testsupport::Env("ZAVFLV_PICTURE_FIXTURES") + "/clip_3min.flv"));
    f.PlayList.AddItem(clip, L"", L"640x480", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(runtime::PumpUntil([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; },
                                   20000));
    const RECT whole = UpperMonitor().rcMonitor;
    auto full = [&] { return commands::gFullScreen && HasRect(f.hWnd(), whole); };
    // the bar's window as the screen shows it: wholly up against the monitor's bottom edge, or
    // wholly below it
    auto barRect = [&f] {
        RECT r{};
        GetWindowRect(f.P2.hWnd(), &r);
        return r;
    };
    auto barUp = [&] {
        const RECT r = barRect();
        return f.IsOver && r.bottom == whole.bottom && r.top < whole.bottom;
    };
    auto barDown = [&] { return !f.IsOver && barRect().top == whole.bottom; };
    Steps hand;
    hand.UntilShown(f.hWnd()).DoubleClickAt([&f] { return CentreOf(f.SWF.hWnd()); }).Until(full).UntilShown(f.hWnd());
    hand.Until(barDown);
    // the pointer rests on the monitor's bottom row, in its middle
    hand.Move({(whole.left + whole.right) / 2, whole.bottom - 1}).Until(barUp);
    hand.Do([] { testsupport::ShotOfScreen("monitor_above_full_screen_bar"); });
    // above the bar, the bar goes down
    hand.Move({(whole.left + whole.right) / 2, (whole.top + whole.bottom) / 2}).Until(barDown);
    EXPECT_TRUE(hand.Run()) << WindowText(f.hWnd()) << ", the bar " << RectText(barRect()) << (f.IsOver ? " up" : " down");
}

}  // namespace
