// Playback end to end under Wine: the real main window, the Flash stand-in and its player movie,
// media made by ffmpeg at test time (two 4-second FLVs, an SWF of 24 frames). Every wait is on a
// condition the window shows, never on the audio clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <string>

#include "commands/frm_menu.h"
#include "flash/mf_h264_decoder.h"
#include "flash/video_decoder.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "player/playback_controller.h"
#include "startup/media_state.h"
#include "runtime/core/convert.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "startup/pub_model.h"
#include "player/apply_skin.h"
#include "player/hand_over.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/pointer.h"
#include "testsupport/popup.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"

namespace {

using player::Frmmain;

std::wstring Media(const char* name) {
    std::string dir = testsupport::HostPath(testsupport::Env("ZAVFLV_PLAYBACK_FIXTURES"));
    return std::wstring(dir.begin(), dir.end()) + L"\\" + std::wstring(name, name + strlen(name));
}

bool StartsWith(const std::wstring& text, const std::wstring& head) { return text.rfind(head, 0) == 0; }

// For the eye (ZAVFLV_SHOTS): the window as the screen shows it, as NAME.bmp.
void Shot(HWND window, const char* name) {
    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    if (dir.empty()) return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    testsupport::SaveWindowBitmap(window, testsupport::HostPath(dir + "/" + name + ".bmp"));
}

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The right button pressed on the middle of `window` and released 80 ms later, as a hand does; the
// menus it opened (closed again by Esc, or by `close`), a screen shot of the first as SHOT.bmp
// (ZAVFLV_SHOTS).
testsupport::PopupRecord RightClickOn(runtime::Form& host, HWND window, const char* shot,
                                      const std::function<void()>& close = {}) {
    const POINT p = CentreOf(window);
    testsupport::PopupRecord record;
    testsupport::DrivePopup(
        host,
        [&] {
            bool released = false;
            runtime::Timer hand;
            hand.onTimer = [&] {
                hand.Enabled(false);
                testsupport::SendPointer(MOUSEEVENTF_RIGHTUP, p);
                released = true;
            };
            testsupport::SendPointer(MOUSEEVENTF_RIGHTDOWN, p);
            hand.Interval(80);
            // the menu runs its loop inside the press; no menu at all is known a while after the release
            runtime::PumpUntil([&] { return released && record.driven && !testsupport::OwnPopupMenu(); }, 1500);
            if (!released) testsupport::SendPointer(MOUSEEVENTF_RIGHTUP, p);
        },
        [&](HWND menuHost) {
            const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
            if (!dir.empty()) {
                const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
                testsupport::SaveScreenBitmap(screen, runtime::FromUtf8(testsupport::HostPath(dir + "/" + shot + ".bmp")));
            }
            if (close)
                close();
            else
                PostMessageW(menuHost, WM_KEYDOWN, VK_ESCAPE, 0);
        },
        record);
    return record;
}

class PlaybackWinTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;
    std::wstring history = PubModel::GetAppPath() + L"InfoList.dat";

    Frmmain& Start() {
        DeleteFileW(history.c_str());
        Frmmain& f = player_test::StartMainWindow(tmp);
        runtime::DoEvents();
        return f;
    }
    void TearDown() override {
        flash::SetVideoDecoderFactory(nullptr);
        if (commands::gFullScreen) commands::FrmMenu::Get().NoramlShow();
        if (Frmmain* f = Frmmain::Instance()) f->Unload();
        runtime::DoEvents();
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
    }
    static void Add(Frmmain& f, const char* name, const wchar_t* title) {
        f.PlayList.AddItem(Media(name), L"", title, L"0", 0, L"", L"");
    }
    static bool Until(const std::function<bool()>& done, unsigned long ms = 20000) {
        return runtime::PumpUntil(done, ms);
    }
};

TEST_F(PlaybackWinTest, TwoFlvsPlayPauseSeekEndAndWrap) {
    Frmmain& f = Start();
    Add(f, "clipA.flv", L"clipA");
    Add(f, "clipB.flv", L"clipB");
    EXPECT_TRUE(f.bNext.Enabled() && f.bPrev2.Enabled());
    f.PlayList.Play(1);
    EXPECT_EQ(startup::gMediaKind, L"flv");
    EXPECT_EQ(startup::gCurrentMedia, Media("clipA.flv"));
    EXPECT_TRUE(f.SWF.Visible());
    EXPECT_FALSE(f.Logo.Visible());
    EXPECT_FALSE(PubModel::FileExists(PubModel::GetTempDir() + L"ZavFlv.swf")) << "the movie file goes at once";
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }))
        << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_TRUE(f.LabTime.Visible());
    EXPECT_EQ(f.Progress.Max(), 4);
    Shot(f.hWnd(), "playback_playing");

    // pause: the stream and the overlay
    f.bPause.onClick();
    ASSERT_TRUE(f.SWF.Player());
    EXPECT_TRUE(f.SWF.Player()->Stream().Paused());
    EXPECT_TRUE(f.SWF.Player()->OverlayVisible());
    EXPECT_TRUE(f.bPlay.Visible() && f.bPlay2.Visible() && commands::FrmMenu::Get().mPlayMovie.Visible());
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"已暂停 "); }));
    Shot(f.hWnd(), "playback_paused");

    // a seek of the paused item lands within a second of the bar and stays paused
    f.Progress.onMouseDown(1, 0, 0, 0);
    EXPECT_TRUE(f.IsDragging);
    f.Progress.Value(3);
    f.Progress.onMouseUp(1, 0, 0, 0);
    EXPECT_FALSE(f.IsDragging);
    ASSERT_TRUE(Until([&] { return std::fabs(runtime::CDbl(f.nsTime) - 3) < 1; })) << runtime::ToUtf8(f.nsTime);
    EXPECT_TRUE(f.SWF.Player()->Stream().Paused());
    EXPECT_TRUE(StartsWith(f.LabTime.Caption(), L"已暂停 00:0")) << runtime::ToUtf8(f.LabTime.Caption());

    // resume: clipA's end starts clipB, whose end wraps to clipA
    f.bPlay.onClick();
    EXPECT_FALSE(f.SWF.Player()->Stream().Paused());
    EXPECT_FALSE(f.SWF.Player()->OverlayVisible());
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing == 2; }));
    EXPECT_EQ(startup::gCurrentMedia, Media("clipB.flv"));
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipB"); }));
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing == 1; }));
    EXPECT_EQ(f.PlayList.Selected, 1);

    // stop
    f.bStop.onClick();
    EXPECT_EQ(f.LabStatus.Caption(), L"已停止");
    EXPECT_TRUE(f.LabStatus.Visible() && !f.LabTime.Visible());
    EXPECT_TRUE(f.Logo.Visible() && !f.SWF.Visible());
    EXPECT_TRUE(startup::gStopped);
    EXPECT_EQ(startup::gCurrentMedia, L"");
    Shot(f.hWnd(), "playback_stopped");

    // a second round, restarted after the stop, leaves no drawing object behind
    const testsupport::GdiObjects gdi;
    f.bPlay.onClick();
    EXPECT_EQ(startup::gCurrentMedia, Media("clipA.flv"));
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }));
    f.bPause.onClick();
    f.bStop.onClick();
    runtime::DoEvents();
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});

    // the recent plays hold both items
    std::vector<std::wstring> keys(1);
    PubModel::GetIniKeys(keys, L"RecPlayList", history);
    std::wstring all;
    for (const std::wstring& k : keys) all += k + L"\n";
    EXPECT_NE(all.find(L"clipA|" + Media("clipA.flv")), std::wstring::npos) << runtime::ToUtf8(all);
    EXPECT_NE(all.find(L"clipB|" + Media("clipB.flv")), std::wstring::npos) << runtime::ToUtf8(all);
}

TEST_F(PlaybackWinTest, AnSwfShowsItsFramesAndAdvancesAtItsEnd) {
    Frmmain& f = Start();
    Add(f, "anim.swf", L"anim");
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    EXPECT_EQ(startup::gMediaKind, L"swf");
    EXPECT_EQ(f.LabTime.Caption(), L"0/24  anim");
    EXPECT_TRUE(f.Timer1.Enabled());
    ASSERT_TRUE(Until([&] {
        const std::wstring t = f.LabTime.Caption();
        return t != L"0/24  anim" && t.size() > 9 && t.substr(t.size() - 9) == L"/24  anim";
    })) << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_EQ(f.Progress.Max(), 24);
    Shot(f.hWnd(), "playback_swf");
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing == 2; }));
    EXPECT_EQ(startup::gMediaKind, L"flv");
    EXPECT_FALSE(f.Timer1.Enabled());
}

// An address that does not answer and a file that is not there: not shown as playing; the status
// says it failed, and a longer list goes on with its next row.
TEST_F(PlaybackWinTest, AStreamThatFailsToOpenIsNotShownAsPlaying) {
    Frmmain& f = Start();
    f.PlayList.AddItem(L"http://127.0.0.1:9/missing.flv", L"", L"missing", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.LabStatus.Visible() && StartsWith(f.LabStatus.Caption(), L"播放失败"); }))
        << runtime::ToUtf8(f.LabStatus.Caption()) << " / " << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_EQ(f.LabStatus.Caption(), L"播放失败  missing");
    EXPECT_FALSE(f.LabTime.Visible());
    EXPECT_TRUE(f.bPlay.Visible() && !f.bPause.Visible());
    EXPECT_EQ(startup::gCurrentMedia, L"");
    Shot(f.hWnd(), "playback_failed");

    f.PlayList.Clear();
    Add(f, "not-there.flv", L"gone");
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing == 2; }));
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }))
        << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_TRUE(f.LabTime.Visible() && !f.LabStatus.Visible());
}

// The end of the only item: it stays at its end, the seek bar there, nothing restarts, and the
// window shows it ended; play then starts it again from its beginning.
TEST_F(PlaybackWinTest, TheOnlyItemStaysAtItsEnd) {
    Frmmain& f = Start();
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    const auto loads = f.Controller().Loads();
    // ended: the time reports stay the same for a second of frames
    std::wstring last;
    int lastFrame = -1, sameFrames = 0;
    ASSERT_TRUE(Until([&] {
        if (!f.SWF.Player()) return false;
        const int frame = f.SWF.Player()->OverlayFrame();
        if (frame != lastFrame) {
            lastFrame = frame;
            sameFrames = f.nsTime == last && f.nsTime != L"0" ? sameFrames + 1 : 0;
            last = f.nsTime;
        }
        return sameFrames >= 12;
    })) << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_EQ(f.Progress.Value(), f.Progress.Max());
    EXPECT_EQ(f.PlayList.Playing, 1);
    EXPECT_EQ(f.Controller().Loads(), loads) << "nothing restarted";
    // shown as it is: ended, with the play button (the full-screen bar's and the menu's as well)
    EXPECT_TRUE(StartsWith(f.LabTime.Caption(), L"已结束 00:04/00:04  clipA")) << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_TRUE(f.LabTime.Visible());
    EXPECT_TRUE(f.bPlay.Visible() && !f.bPause.Visible());
    EXPECT_TRUE(f.bPlay2.Visible() && !f.bPause2.Visible());
    EXPECT_TRUE(commands::FrmMenu::Get().mPlayMovie.Visible() && !commands::FrmMenu::Get().mPauseMovie.Visible());
    Shot(f.hWnd(), "lone_item_ended");
    // play: from the beginning
    f.bPlay.onClick();
    EXPECT_EQ(f.Controller().Loads(), loads + 1);
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }))
        << runtime::ToUtf8(f.LabTime.Caption()) << " t=" << runtime::ToUtf8(f.nsTime) << " bar " << f.Progress.Value()
        << "/" << f.Progress.Max() << " paused " << f.SWF.Player()->Stream().Paused() << " stream time "
        << f.SWF.Player()->Stream().Time() << " loads " << f.Controller().Loads() - loads;
}

// A right click on the picture opens 控制 over the idle picture, while an FLV plays through the player
// movie and while an SWF is drawn, in the normal window and in full screen, and over the idle picture
// again once stopped: the playing movie's window is made only when it first shows, after the load.
TEST_F(PlaybackWinTest, ARightClickOnThePictureOpensTheControlMenu) {
    // the program's decoders, as its entry installs them: the FLV's picture shows
    flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
    Frmmain& f = Start();
    // 控制 as it stands: play or pause (as the menu form was left: it outlives a test's main
    // window), and the way out of full screen
    auto controlMenu = [] {
        std::vector<std::wstring> items{commands::FrmMenu::Get().mPauseMovie.Visible() ? L"暂停(&D)" : L"播放(&L)",
                                        L"停止(&S)", L"播放上一个(&P)", L"播放下一个(&N)"};
        if (commands::gFullScreen) items.insert(items.end(), {L"-", L"退出全屏(&N)"});
        items.insert(items.end(), {L"-", L"电影截图(&C)"});
        return items;
    };
    // the first menu of the process makes the menus' lasting drawing objects
    bool first = true;
    auto opensControl = [&](HWND picture, const std::string& shot) {
        ASSERT_EQ(WindowFromPoint(CentreOf(picture)), picture) << shot;
        const testsupport::GdiObjects gdi;
        const testsupport::PopupRecord record = RightClickOn(f, picture, shot.c_str());
        ASSERT_TRUE(record.driven) << shot << ": no menu";
        EXPECT_FALSE(record.closedBySafety) << shot;
        EXPECT_EQ(record.shown, (std::vector<std::vector<std::wstring>>{controlMenu()}))
            << shot;
        runtime::DoEvents();
        if (!first) {
            EXPECT_EQ(gdi.Kept(), std::vector<std::string>{}) << shot;
        }
        first = false;
    };
    opensControl(f.Logo.hWnd(), "control_menu_idle");
    struct Item {
        const char* file;
        const wchar_t* title;
        std::function<bool()> playing;
    };
    const Item items[] = {
        {"clipA.flv", L"clipA", [&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }},
        {"anim.swf", L"anim", [&] {
             const std::wstring t = f.LabTime.Caption();
             return t != L"0/24  anim" && t.size() > 9 && t.substr(t.size() - 9) == L"/24  anim";
         }}};
    for (const Item& item : items) {
        f.PlayList.Clear();
        Add(f, item.file, item.title);
        f.PlayList.Play(1);
        ASSERT_TRUE(Until(item.playing)) << item.file << ": " << runtime::ToUtf8(f.LabTime.Caption());
        const std::string shot = std::string("control_menu_") + item.file;
        opensControl(f.SWF.hWnd(), shot);
        commands::FrmMenu::Get().FullShow();
        ASSERT_TRUE(commands::gFullScreen);
        opensControl(f.SWF.hWnd(), shot + "_full_screen");
        // Esc is full screen's hot key, which the menu loop hands on: it closes the menu first
        const testsupport::PopupRecord escaped =
            RightClickOn(f, f.SWF.hWnd(), (shot + "_esc").c_str(), [&] { f.HotKey1.onHotkeyPressed(); });
        EXPECT_TRUE(escaped.driven && !escaped.closedBySafety) << shot;
        EXPECT_EQ(testsupport::OwnPopupMenu(), nullptr) << shot;
        EXPECT_TRUE(commands::gFullScreen) << shot;
        commands::FrmMenu::Get().NoramlShow();
        ASSERT_FALSE(commands::gFullScreen);
    }
    f.bStop.onClick();
    ASSERT_TRUE(f.Logo.Visible() && !f.SWF.Visible());
    opensControl(f.Logo.hWnd(), "control_menu_stopped");
}

}  // namespace
