// Playback end to end under Wine: the real main window, the Flash stand-in and its player movie,
// media made by ffmpeg at test time (two 4-second FLVs, an SWF of 24 frames). Every wait is on a
// condition the window shows, never on the audio clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "commands/frm_menu.h"
#include "commands/mainwindow.h"
#include "flash/swf/swf_file.h"
#include "flash/swf/swf_writer.h"
#include "flash/mf_h264_decoder.h"
#include "flash/video_decoder.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "player/playback_controller.h"
#include "startup/media_state.h"
#include "runtime/core/convert.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/app.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "startup/pub_model.h"
#include "player/apply_skin.h"
#include "player/hand_over.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "flash/tests/probe.h"
#include "testsupport/gdicount.h"
#include "testsupport/memory_use.h"
#include "testsupport/pointer.h"
#include "testsupport/responder.h"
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

// ---- the second step: play again, items that end short or cannot play, seeking near the end ----

// An address of the scripted server: KIND "cut" closes the connection after 300 KB of the file's
// stated length, "file" sends it whole.
std::wstring PeerUrl(const char* kind, const char* name) {
    const std::map<std::string, std::string> ports =
        testsupport::ReadKeyValues(testsupport::BinaryDir() + "\\playback-peers\\ports.env");
    const auto port = ports.find("CUT");
    const std::string url =
        "http://127.0.0.1:" + (port == ports.end() ? std::string("9") : port->second) + "/" + kind + "/" + name;
    return std::wstring(url.begin(), url.end());
}

// The left button as a hand works it at `p` (screen pixels): each step's button change, then the
// time in ms until the next one; the steps run from a timer while messages go through.
void Hand(POINT p, const std::vector<std::pair<DWORD, unsigned>>& steps) {
    size_t next = 0;
    runtime::Timer hand;
    hand.onTimer = [&] {
        hand.Enabled(false);
        testsupport::SendPointer(steps[next].first, p);
        if (++next < steps.size()) {
            hand.Interval(steps[next - 1].second);
            hand.Enabled(true);
        }
    };
    hand.Interval(1);
    hand.Enabled(true);
    runtime::PumpUntil([&] { return next == steps.size(); }, 5000);
}
const std::vector<std::pair<DWORD, unsigned>> kClick{{MOUSEEVENTF_LEFTDOWN, 80}, {MOUSEEVENTF_LEFTUP, 0}};
const std::vector<std::pair<DWORD, unsigned>> kDoubleClick{
    {MOUSEEVENTF_LEFTDOWN, 80}, {MOUSEEVENTF_LEFTUP, 60}, {MOUSEEVENTF_LEFTDOWN, 80}, {MOUSEEVENTF_LEFTUP, 0}};

POINT OnScreen(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

// After a stop Play starts the row that was playing, whichever way it came in: a start with a file,
// a hand-over from a second copy of the program, 播放网址, the channel tree (with another row
// selected before). Those ways leave the row selected, as the open commands do.
TEST_F(PlaybackWinTest, PlayAfterAStopPlaysTheRowThatWasPlayingWhicheverWayItCameIn) {
    const std::wstring clip = Media("clipA.flv"), channel = PeerUrl("file", "anim.swf");
    struct Way {
        const char* name;
        bool commandLine;
        std::function<void(Frmmain&)> in;
        std::wstring media;
        int row;
    } ways[] = {
        {"a start with the file", true, [](Frmmain&) {}, clip, 1},
        {"a hand-over from a second copy", false,
         [&](Frmmain& f) {
             // the shipped program, beside the settings that name this window as the receiver
             const std::string dir = testsupport::ProgramDir();
             const std::wstring exe = tmp / L"ZavFlv.exe";
             ASSERT_TRUE(CopyFileW((std::wstring(dir.begin(), dir.end()) + L"\\ZavFlv.exe").c_str(), exe.c_str(), FALSE));
             std::wstring cmd = L"\"" + exe + L"\" \"" + clip + L"\"";
             STARTUPINFOW si{sizeof si};
             PROCESS_INFORMATION pi{};
             const std::wstring folder = tmp / L"";
             ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
             const bool ended = Until([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000);
             if (!ended) TerminateProcess(pi.hProcess, 1);
             CloseHandle(pi.hThread);
             CloseHandle(pi.hProcess);
             ASSERT_TRUE(ended) << "the second copy hands over and ends";
             EXPECT_EQ(FindWindowW(nullptr, L"ZavFLV播放器"), f.hWnd()) << "no second window";
         },
         clip, 1},
        {"播放网址", false, [&](Frmmain&) { commands::Main()->AddToPlayList({{L"clipA", clip}}, true); }, clip, 1},
        {"the channel tree", false,
         [&](Frmmain& f) {
             Add(f, "clipB.flv", L"clipB");
             f.PlayList.SelectIndex(1);
             runtime::Node& node = f.NetTree.Nodes().Add({}, runtime::tvwLast, channel, L"频道", 0);
             f.NetTree.SelectedItem(&node);
             f.PlayNetList();
         },
         channel, 2},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        if (w.commandLine) runtime::App.CommandForTests(L"\"" + clip + L"\"");
        Frmmain& f = Start();
        runtime::App.CommandForTests(std::nullopt);
        w.in(f);
        auto playing = [&] {
            if (startup::gMediaKind == L"swf") {
                const std::wstring t = f.LabTime.Caption();
                return !StartsWith(t, L"0/") && t.find(L"/24  ") != std::wstring::npos;
            }
            return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA");
        };
        ASSERT_TRUE(Until(playing)) << runtime::ToUtf8(f.LabTime.Caption());
        EXPECT_EQ(f.PlayList.Playing, w.row);
        EXPECT_EQ(f.PlayList.Selected, w.row);
        f.PlayList.GetData(w.row);
        EXPECT_EQ(f.PlayList.gFileName, w.media);
        f.bStop.onClick();
        ASSERT_EQ(f.LabStatus.Caption(), L"已停止");
        f.bPlay.onClick();
        EXPECT_EQ(startup::gCurrentMedia, w.media);
        ASSERT_TRUE(Until(playing)) << runtime::ToUtf8(f.LabTime.Caption()) << " / " << runtime::ToUtf8(f.LabStatus.Caption());
        EXPECT_EQ(f.PlayList.Playing, w.row);
        f.Unload();
        runtime::DoEvents();
    }
}

// A double click on the playing row once it stopped or ended plays it again; while it plays nothing
// changes.
TEST_F(PlaybackWinTest, ADoubleClickOnTheStoppedOrEndedRowPlaysItAgain) {
    Frmmain& f = Start();
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    f.PlayList.SelectIndex(1);
    const POINT row = OnScreen(f.PlayList.hWnd(), 40, static_cast<int>(f.PlayList.ContentTop()) + f.PlayList.Pitch() / 2);
    ASSERT_EQ(WindowFromPoint(row), f.PlayList.hWnd());
    auto playing = [&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); };
    auto ended = [&] { return StartsWith(f.LabTime.Caption(), L"已结束 00:04/00:04  clipA"); };
    ASSERT_TRUE(Until(playing));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            ASSERT_TRUE(Until(ended)) << runtime::ToUtf8(f.LabTime.Caption());
        } else {
            f.bStop.onClick();
        }
        const auto loads = f.Controller().Loads();
        Hand(row, kDoubleClick);
        ASSERT_TRUE(Until([&] { return f.Controller().Loads() > loads; })) << "played again";
        ASSERT_TRUE(Until(playing)) << runtime::ToUtf8(f.LabTime.Caption());
    }
    // playing: a double click leaves it playing where it is
    const auto loads = f.Controller().Loads();
    Hand(row, kDoubleClick);
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:02/00:04  clipA"); }))
        << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_EQ(f.Controller().Loads(), loads);
}

// A stream whose data ends before its stated length ends as an item ends: the time shown stops
// where the data did (alone), and a longer list goes on; a file cut inside a tag, a header alone,
// and a connection that closed early.
TEST_F(PlaybackWinTest, AStreamThatEndsBeforeItsLengthEndsAsAnItemEnds) {
    Frmmain& f = Start();
    const std::wstring http = PeerUrl("cut", "clipA15.flv");
    struct Alone {
        std::wstring file;
        const wchar_t* title;
        const wchar_t* shown;
    } alone[] = {
        {Media("cut3k.flv"), L"cut3k", L"已结束 00:00/00:15  cut3k"},
        {Media("header.flv"), L"header", L"已结束 00:00/"},
        {http, L"http", L"已结束 00:04/00:15  http"},
    };
    for (const Alone& a : alone) {
        SCOPED_TRACE(runtime::ToUtf8(a.title));
        f.PlayList.Clear();
        f.PlayList.AddItem(a.file, L"", a.title, L"0", 0, L"", L"");
        f.PlayList.Play(1);
        // this item's end (the text of the one before stays until the first report)
        const std::wstring tail = std::wstring(L"  ") + a.title;
        auto ended = [&] {
            const std::wstring t = f.LabTime.Caption();
            return StartsWith(t, a.shown) && t.size() > tail.size() && t.substr(t.size() - tail.size()) == tail &&
                   f.LabTime.Visible() && f.bPlay.Visible();
        };
        ASSERT_TRUE(Until(ended)) << runtime::ToUtf8(f.LabTime.Caption()) << " / " << runtime::ToUtf8(f.LabStatus.Caption());
        EXPECT_FALSE(f.LabStatus.Visible()) << "no buffering left waiting";
        EXPECT_FALSE(f.GIFPlay1.Visible());
        EXPECT_TRUE(f.bPlay.Visible() && !f.bPause.Visible());
        // play starts it again from its beginning
        const auto loads = f.Controller().Loads();
        f.bPlay.onClick();
        EXPECT_EQ(f.Controller().Loads(), loads + 1);
        EXPECT_EQ(startup::gCurrentMedia, a.file);
        EXPECT_TRUE(f.bPause.Visible() && !f.bPlay.Visible());
        ASSERT_TRUE(Until(ended)) << runtime::ToUtf8(f.LabTime.Caption());
    }
    // in a list each goes on to the next row, none is shown as failed
    f.PlayList.Clear();
    Add(f, "cut3k.flv", L"cut3k");
    Add(f, "header.flv", L"header");
    Add(f, "cut300k.flv", L"cut300k");
    f.PlayList.AddItem(http, L"", L"http", L"0", 0, L"", L"");
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    bool failed = false;
    ASSERT_TRUE(Until([&] {
        failed = failed || f.LabStatus.Caption().find(L"播放失败") != std::wstring::npos;
        return f.PlayList.Playing == 5 && StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA");
    })) << f.PlayList.Playing << ": " << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_FALSE(failed);
}

// An item that cannot be played says so in the status strip and stops what played before it (never
// its time under the new title); a longer list goes on: a text named as an SWF, a folder, a folder
// named as an FLV, text that is no address (播放网址).
TEST_F(PlaybackWinTest, AnItemThatCannotBePlayedSaysSoAndTheListGoesOn) {
    Frmmain& f = Start();
    const std::wstring folder = tmp / L"一个 文件夹", folderFlv = tmp / L"dir.flv";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(folderFlv.c_str(), nullptr);
    struct Item {
        std::wstring address;
        const wchar_t* title;
    } items[] = {
        {Media("y.swf"), L"y"}, {folder, L"一个 文件夹"}, {folderFlv, L"dir"}, {L"zzz qqq garbage", L"zzz qqq garbage"}};
    for (const Item& item : items) {
        SCOPED_TRACE(runtime::ToUtf8(item.title));
        f.PlayList.Clear();
        Add(f, "clipB.flv", L"clipB");
        f.PlayList.Play(1);
        ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipB"); }));
        commands::Main()->AddToPlayList({{item.title, item.address}}, true);
        const std::wstring failed = std::wstring(L"播放失败  ") + item.title;
        ASSERT_TRUE(Until([&] { return f.LabStatus.Visible() && f.LabStatus.Caption() == failed; }))
            << runtime::ToUtf8(f.LabStatus.Caption()) << " / " << runtime::ToUtf8(f.LabTime.Caption());
        EXPECT_FALSE(f.LabTime.Visible());
        EXPECT_TRUE(f.bPlay.Visible() && !f.bPause.Visible());
        EXPECT_TRUE(!f.SWF.Player() || !f.SWF.Player()->Stream().Open()) << "clipB stopped";
        EXPECT_EQ(startup::gCurrentMedia, L"");
    }
    const testsupport::GdiObjects gdi;
    f.PlayList.Clear();
    for (const Item& item : items) f.PlayList.AddItem(item.address, L"", item.title, L"0", 0, L"", L"");
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing == 5 && StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }))
        << f.PlayList.Playing << ": " << runtime::ToUtf8(f.LabTime.Caption()) << " / "
        << runtime::ToUtf8(f.LabStatus.Caption());
    f.bStop.onClick();
    runtime::DoEvents();
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});
}

// A megabyte that inflates to a gigabyte of frames fails as an unreadable movie does, whether its
// header says its size (nothing is inflated) or just the limit (inflated, then refused for its half
// a billion frames), and stops what played before it; the process's memory stays far below the
// gigabyte, and the next item plays.
TEST_F(PlaybackWinTest, AMovieThatInflatesToAGigabyteFailsAndTheMemoryStaysLow) {
    namespace w = flash::swf::writer;
    Frmmain& f = Start();
    const w::Bytes gigabyte = w::ManyFramesMovie(uint64_t{1} << 29);
    const std::wstring bomb = tmp / L"炸弹.swf", atLimit = tmp / L"炸弹 64.swf";
    startup_test::WriteBytes(bomb, std::string(gigabyte.begin(), gigabyte.end()));
    std::string limit(gigabyte.begin(), gigabyte.end());
    for (int i = 0; i < 4; ++i) limit[4 + i] = static_cast<char>((8 + flash::swf::kMaxExpandedBytes) >> (8 * i));
    startup_test::WriteBytes(atLimit, limit);
    const size_t before = testsupport::WorkingSet().now;
    for (const auto& [title, path] : {std::pair{L"炸弹", bomb}, std::pair{L"炸弹 64", atLimit}}) {
        SCOPED_TRACE(runtime::ToUtf8(title));
        f.PlayList.Clear();
        Add(f, "clipB.flv", L"clipB");
        f.PlayList.Play(1);
        ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipB"); }));
        commands::Main()->AddToPlayList({{title, path}}, true);
        const std::wstring failed = std::wstring(L"播放失败  ") + title;
        ASSERT_TRUE(Until([&] { return f.LabStatus.Visible() && f.LabStatus.Caption() == failed; }))
            << runtime::ToUtf8(f.LabStatus.Caption()) << " / " << runtime::ToUtf8(f.LabTime.Caption());
        EXPECT_TRUE(f.bPlay.Visible() && !f.bPause.Visible());
        EXPECT_EQ(startup::gCurrentMedia, L"");
    }
    const testsupport::WorkingSetBytes after = testsupport::WorkingSet();
    ASSERT_GT(after.peak, 0u);
    EXPECT_LT(after.peak - std::min(after.peak, before), size_t{256} << 20);
    f.PlayList.Clear();
    Add(f, "clipA.flv", L"clipA");
    f.PlayList.Play(1);
    EXPECT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); }))
        << runtime::ToUtf8(f.LabTime.Caption());
}

// A playlist file whose line is 10 MB (its address far longer than Windows can use), opened by
// 打开播放列表: alone, its row fails with "播放失败"; before another row, the list goes on to it.
// Neither the recent plays (InfoList.dat) nor the process keep the megabytes once the row is left:
// the process's private bytes come back to what they were after a round of a plain row.
TEST_F(PlaybackWinTest, APlaylistRowTooLongForWindowsFailsAndLeavesNothingBehind) {
    Frmmain& f = Start();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    const std::string clipA = "clipA|" + runtime::ToUtf8(Media("clipA.flv")) + "\r\n";
    const std::string longRow = "长行|C:\\" + std::string(10u << 20, 'a') + ".flv\r\n";
    const std::wstring plain = tmp / L"plain.plf", lone = tmp / L"lone.plf", before = tmp / L"before.plf";
    startup_test::WriteBytes(plain, "\xEF\xBB\xBF" + clipA);
    startup_test::WriteBytes(lone, "\xEF\xBB\xBF" + longRow);
    startup_test::WriteBytes(before, "\xEF\xBB\xBF" + longRow + clipA);
    auto open = [&](const std::wstring& plf) {
        menu.mClearList.Click();
        testsupport::TestResponder r;
        r.OpenFile({plf});
        menu.mOpenPlListFile.Click();
    };
    auto clipAPlays = [&] {
        return Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:04  clipA"); });
    };
    // what a plain row's round leaves: the player movie and its stream made once
    open(plain);
    ASSERT_TRUE(clipAPlays());
    f.bStop.onClick();
    menu.mClearList.Click();
    runtime::DoEvents();
    const long long held = testsupport::PrivateBytes();
    ASSERT_GT(held, 0);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        open(lone);
        ASSERT_EQ(f.PlayList.ListCount, 1);
        EXPECT_TRUE(Until([&] { return f.LabStatus.Visible() && f.LabStatus.Caption() == L"播放失败  长行"; }))
            << runtime::ToUtf8(f.LabStatus.Caption().substr(0, 40));
        EXPECT_TRUE(f.bPlay.Visible() && !f.bPause.Visible());
        EXPECT_EQ(startup::gCurrentMedia, L"");
        if (round == 1) Shot(f.hWnd(), "playback_row_too_long");
        open(before);
        ASSERT_EQ(f.PlayList.ListCount, 2);
        EXPECT_TRUE(clipAPlays()) << runtime::ToUtf8(f.LabStatus.Caption().substr(0, 40));
        EXPECT_EQ(f.PlayList.Playing, 2);
        f.bStop.onClick();
        menu.mClearList.Click();
        runtime::DoEvents();
        const long long now = testsupport::PrivateBytes();
        std::printf("round %d: private bytes %.1f MB, %.1f MB after the plain row\n", round, now / 1e6, held / 1e6);
        EXPECT_LT(now - held, 20ll << 20) << "the row's megabytes stay with the process";
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(history.c_str(), GetFileExInfoStandard, &data));
    EXPECT_LT(data.nFileSizeLow, 4096u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    std::vector<std::wstring> recent;
    PubModel::GetIniKeys(recent, L"RecPlayList", history);
    EXPECT_EQ(recent, (std::vector<std::wstring>{L"", L"clipA|" + Media("clipA.flv")})) << "only the row that played";
    for (int k = 1; k <= 10; ++k) EXPECT_LE(menu.mNewList(k).Tag.size(), 1000u);
}

// A press on the seek bar near the end of the first of three clips, as a hand presses: the second
// row then starts at its beginning with its own length, and the third waits for its end.
TEST_F(PlaybackWinTest, ASeekNearTheEndLeavesTheNextRowToStartAtItsBeginning) {
    Frmmain& f = Start();
    Add(f, "clipA15.flv", L"a");
    Add(f, "clipB15.flv", L"b");
    Add(f, "clipC15.flv", L"c");
    f.PlayList.Play(1);
    f.PlayList.SelectIndex(1);
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:15  a"); }))
        << runtime::ToUtf8(f.LabTime.Caption());
    const HWND bar = f.Progress.hWnd();
    RECT r{};
    GetWindowRect(bar, &r);
    const POINT p{r.left + (r.right - r.left) * 98 / 100, (r.top + r.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(p), bar);
    Hand(p, kClick);
    ASSERT_TRUE(Until([&] { return !f.Progress.Pressed() && !f.IsDragging; }));
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing != 1; }, 5000)) << "the first row ends";
    ASSERT_EQ(f.PlayList.Playing, 2) << "the second row after the first";
    EXPECT_EQ(startup::gCurrentMedia, Media("clipB15.flv"));
    // row 2 from its start, with its own length (never the stand-in for a length not yet known);
    // row 3 not before
    double latest = 0;
    std::wstring standIn;
    ASSERT_TRUE(Until([&] {
        if (f.PlayList.Playing != 2) return true;
        if (f.SWF.Player()) latest = std::max(latest, f.SWF.Player()->Stream().Time());
        if (f.LabTime.Caption().find(L"1:23:20") != std::wstring::npos) standIn = f.LabTime.Caption();
        return StartsWith(f.LabTime.Caption(), L"播放中 00:02/00:15  b");
    })) << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_EQ(f.PlayList.Playing, 2) << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_LT(latest, 3.0) << "row 2 started at its beginning";
    EXPECT_EQ(standIn, L"");
    EXPECT_EQ(f.Progress.Max(), 15);
    f.bStop.onClick();
}

// A clip of the Flash stand-in's fixtures (make_fixtures.py), and what ffprobe said of it.
std::wstring FlashClip(const char* name) {
    const std::string path = testsupport::BinaryDir() + "\\flash-fixtures\\" + name + ".flv";
    return std::wstring(path.begin(), path.end());
}
flashtest::Probe ProbeOf(const char* name) {
    return flashtest::ReadProbe(testsupport::BinaryDir() + "\\flash-fixtures\\" + name + ".probe");
}
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Rows of 2 and 5 s (a numbered picture per frame, MP3 sound) move on no earlier than ffprobe's
// length after their start (their first picture less the time it showed at), less one picture's
// interval, and show their length as the time before they go; each next row starts from its
// beginning and plays, after an end and after a pause left by 播放下一个.
TEST_F(PlaybackWinTest, EveryRowPlaysToItsEndAndTheNextFromItsBeginning) {
    flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);  // the program's: pictures show
    Frmmain& f = Start();
    struct Row {
        const char* clip;
        const wchar_t* title;
        const wchar_t* atLength;
        flashtest::Probe probe;
        double start = 0, end = 0, startTime = -1;
        bool lengthShown = false;
    } rows[] = {{"end_2s", L"two", L"播放中 00:02/00:02  two"},
                {"end_5s", L"five", L"播放中 00:05/00:05  five"},
                {"end_2s", L"again", L"播放中 00:02/00:02  again"}};
    for (Row& r : rows) {
        r.probe = ProbeOf(r.clip);
        ASSERT_GT(r.probe.PictureInterval(), 0.0) << r.clip;
        f.PlayList.AddItem(FlashClip(r.clip), L"", r.title, L"0", 0, L"", L"");
    }
    f.PlayList.Play(1);
    long current = 1;
    ASSERT_TRUE(Until([&] {
        const double now = Seconds();
        const long playing = f.PlayList.Playing;
        if (playing != current) {
            rows[current - 1].end = now;
            current = playing;
            if (current == 1) return true;  // round the list
        }
        Row& r = rows[current - 1];
        flash::PlayerMovie* movie = f.SWF.Player();
        if (!r.start && movie && movie->Stream().FrameSerial() > 0) {
            r.startTime = movie->Stream().Time();
            r.start = now - r.startTime;
        }
        r.lengthShown = r.lengthShown || f.LabTime.Caption() == r.atLength;
        return false;
    }, 30000)) << f.PlayList.Playing << ": " << runtime::ToUtf8(f.LabTime.Caption());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clip);
        ASSERT_TRUE(r.start && r.end);
        const double played = r.end - r.start;
        std::printf("%s: ffprobe %.3f s, on screen %.3f s\n", r.clip, r.probe.duration, played);
        EXPECT_GE(played, r.probe.duration - r.probe.PictureInterval()) << "the last picture and the sound played out";
        EXPECT_LT(played, r.probe.duration + 1.5);
        EXPECT_TRUE(r.lengthShown) << "the time shown reaches the length";
        EXPECT_LT(r.startTime, 0.5) << "from its beginning";
    }
    // paused, then the next row: it plays from its beginning
    ASSERT_TRUE(Until([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; }));
    f.bPause.onClick();
    ASSERT_TRUE(f.SWF.Player()->Stream().Paused());
    f.bNext.onClick();
    EXPECT_EQ(f.PlayList.Playing, 2);
    ASSERT_TRUE(Until([&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01/00:05  five"); }))
        << runtime::ToUtf8(f.LabTime.Caption());
    EXPECT_FALSE(f.SWF.Player()->Stream().Paused());
    EXPECT_TRUE(f.bPause.Visible() && !f.bPlay.Visible());
    f.bStop.onClick();
}

}  // namespace
