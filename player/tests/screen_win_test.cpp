// The player as people use it, on the real screen and pointer: FLVs of four sizes made by ffmpeg
// at test time, seen in the normal window, maximised and in full screen, against ffmpeg's own
// frame scaled by ImageMagick; the window moved by its caption strip with real input and then
// clicked; every dialog opened after the boss key hid and showed the window; dialogs opened by real
// clicks from the window and the tray icon in front, with the keys; the first maximise; the
// full-screen bar following the pointer; the window back from the tray where it was; full screen
// entered and left from every window state with its layout; the screenshot's bitmap wholly opaque.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/frm_acc.h"
#include "commands/frm_add_url.h"
#include "commands/frm_boss_key.h"
#include "commands/frm_menu.h"
#include "commands/frm_set_time.h"
#include "player/frm_main.h"
#include "player/playback_controller.h"
#include "player/tests/screen_hand.h"
#include "player/tests/start_main.h"
#include "player/tray_rules.h"
#include "startup/media_state.h"
#include "runtime/core/encoding.h"
#include "flash/mf_h264_decoder.h"
#include "online/frm_down_load.h"
#include "online/frm_search.h"
#include "online/frm_update.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "runtime/dialogs/responder.h"
#include "startup/pub_model.h"
#include "player/apply_skin.h"
#include "playlist/module_volume.h"
#include "playlist/progress_math.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/host_shell.h"
#include "testsupport/responder.h"
#include "testsupport/pointer.h"
#include "testsupport/popup.h"
#include "testsupport/screen_shot.h"
#include "testsupport/steps.h"
#include "testsupport/testsupport.h"

#ifdef ZAVFLV_MANAGED_SCREEN
// the cases of the managed screen go by a name of their own
#define ScreenTest ManagedScreenTest
#define CoverTest ManagedCoverTest
#define StateTest ManagedStateTest
#endif

namespace {

using player::Frmmain;
using player_test::DoubleClickTime;
using player_test::FreeCaptionPlace;
using player_test::ItemCentre;
using player_test::ShownForm;
using testsupport::CentreOf;
using testsupport::MouseWatch;
using testsupport::ShotOfScreen;
using testsupport::Steps;
using testsupport::XInput;
#ifdef ZAVFLV_MANAGED_SCREEN
using testsupport::XAgrees;
#endif

const std::string& FixtureDir() {
    static const std::string dir = testsupport::Env("ZAVFLV_PICTURE_FIXTURES");
    return dir;
}
std::wstring WinPath(const std::string& unixPath) { return runtime::FromUtf8(testsupport::HostPath(unixPath)); }

#ifndef ZAVFLV_MANAGED_SCREEN
// Pumps the window's messages a moment between looks at a host command.
void PumpAMoment() { runtime::PumpUntil([] { return false; }, 5); }

// ImageMagick's PSNR (dB) between the screen's rectangle `shown` and ffmpeg's frame scaled to the
// picture's rectangle `picture` (shown is its top part, or all of it).
double PsnrAgainstFfmpeg(const RECT& picture, const RECT& shown, const std::string& size, const std::string& tag) {
    const RECT& screen = shown;
    const std::string dir = FixtureDir() + "/shots";
    CreateDirectoryW(WinPath(dir).c_str(), nullptr);
    const std::string got = dir + "/" + tag + ".bmp", want = dir + "/" + tag + "_ffmpeg.bmp";
    if (!testsupport::SaveScreenBitmap(screen, WinPath(got))) return -1;
    const std::string geometry = std::to_string(picture.right - picture.left) + "x" +
                                 std::to_string(picture.bottom - picture.top) + "!";
    const std::string crop = std::to_string(shown.right - shown.left) + "x" + std::to_string(shown.bottom - shown.top) +
                             "+" + std::to_string(shown.left - picture.left) + "+" + std::to_string(shown.top - picture.top);
    const std::optional<std::string> said =
        testsupport::HostShell("convert '" + FixtureDir() + "/card_" + size + ".png' -resize '" + geometry + "' -crop " +
                                   crop + " +repage -type TrueColor 'bmp3:" + want +
                                   "' >/dev/null 2>&1 && compare -metric PSNR '" + got + "' '" + want + "' null:",
                               60000, PumpAMoment);
    if (!said) return -1;
    const std::string& text = *said;
    if (text.rfind("inf", 0) == 0) return 1000;
    try {
        return std::stod(text);
    } catch (...) {
        ADD_FAILURE() << "compare said: " << text;
        return -1;
    }
}

// The screen's pixel, as COLORREF.
COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

bool Dark(COLORREF c) { return GetRValue(c) < 24 && GetGValue(c) < 24 && GetBValue(c) < 24; }

// The whole picture scaled into a w x h area with its aspect kept, centred.
RECT Letterboxed(int w, int h, int vw, int vh) {
    const double s = std::min(static_cast<double>(w) / vw, static_cast<double>(h) / vh);
    const int pw = static_cast<int>(vw * s + 0.5), ph = static_cast<int>(vh * s + 0.5);
    RECT r{(w - pw) / 2, (h - ph) / 2, 0, 0};
    r.right = r.left + pw;
    r.bottom = r.top + ph;
    return r;
}
#endif

void Repaint(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    GdiFlush();
}

class ScreenTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;

    // `place`: the stored placement (empty: none, as at the first start).
    Frmmain& Start(const std::string& player = "", const std::string& place = "60,50,640,480") {
        DeleteFileW((PubModel::GetAppPath() + L"InfoList.dat").c_str());
        // the program's decoders, as its entry installs them
        flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
        Frmmain& f = player_test::StartMainWindow(tmp, (place.empty() ? "" : "playerwnd=\"" + place + "\" ") + player);
        // With no tray on the display (Xvfb), Wine gives the tray icon a window of its own at the
        // screen's top left, shown by another process, sometimes over the maximised and full-screen
        // picture: it is not this window's to show.
        if (HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr)) ShowWindow(tray, SW_HIDE);
        SetForegroundWindow(f.hWnd());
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
    static bool Until(const std::function<bool()>& done, unsigned long ms = 10000) {
        return runtime::PumpUntil(done, ms);
    }
    static RECT ScreenRectOf(HWND hwnd) {
        RECT r{};
        GetClientRect(hwnd, &r);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

struct Card {
    const char* size;
    int w, h;
};
const Card kCards[] = {{"176x144", 176, 144}, {"320x240", 320, 240}, {"640x480", 640, 480}, {"1280x720", 1280, 720}};

#ifndef ZAVFLV_MANAGED_SCREEN
// (the drawing itself: on the bare screen only)
// A title holding "&", "[" and Chinese shows in the status strip as it is, "&" included.
TEST_F(ScreenTest, TheStatusStripShowsATitleAsItIs) {
    Frmmain& f = Start();
    const std::wstring title = L"猫 & 老鼠 [高清] | 第1集";
    f.PlayList.AddItem(WinPath(FixtureDir() + "/card_320x240.flv"), L"", title, L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.LabTime.Caption().find(title) != std::wstring::npos; }))
        << runtime::ToUtf8(f.LabTime.Caption());
    f.bPause.onClick();
    ASSERT_TRUE(Until([&] { return f.LabTime.Caption().rfind(L"已暂停 ", 0) == 0; }));
    Repaint(f.hWnd());
    POINT at{static_cast<LONG>(f.LabTime.Left()), static_cast<LONG>(f.LabTime.Top())};
    ClientToScreen(f.PicInfo.hWnd(), &at);
    const RECT r{at.x, at.y, at.x + static_cast<LONG>(f.LabTime.Width()), at.y + static_cast<LONG>(f.LabTime.Height())};
    runtime::Font font = f.LabTime.Font();
    // the strip's own colour, left of the label
    const COLORREF back = ScreenPixel(r.left - 3, r.top + 1);
    EXPECT_EQ(testsupport::PlainTextMismatches(r, f.LabTime.Caption(), font.Handle(), runtime::ColorRef(f.LabTime.ForeColor()),
                                               back),
              0);
}
#endif

#ifndef ZAVFLV_MANAGED_SCREEN
// (the drawing itself: on the bare screen only)
// The video pane shows the whole picture, letterboxed, in every window state; the picture
// follows the pane at once when full screen is left and when the closed playlist comes back.
TEST_F(ScreenTest, EverySizeShowsWholeInEveryWindowState) {
    Frmmain& f = Start();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    for (const Card& card : kCards) {
        SCOPED_TRACE(card.size);
        f.PlayList.Clear();
        f.PlayList.AddItem(WinPath(FixtureDir() + "/card_" + card.size + ".flv"), L"", runtime::FromUtf8(card.size),
                           L"0", 0, L"", L"");
        f.PlayList.Play(1);
        ASSERT_TRUE(f.SWF.Player());
        ASSERT_TRUE(Until([&] {
            return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0 &&
                   f.SWF.Player()->VideoRect().width == card.w;
        })) << (f.SWF.Player() ? f.SWF.Player()->Stream().FrameSerial() : 0) << " frames, video "
            << (f.SWF.Player() ? f.SWF.Player()->VideoRect().width : 0) << ", " << runtime::ToUtf8(f.LabTime.Caption())
            << " / " << runtime::ToUtf8(f.LabStatus.Caption());

        // Checks the picture where the pane is now, and that the pane's black bars stay black.
        auto check = [&](const char* state) {
            SCOPED_TRACE(state);
            Repaint(f.hWnd());
            RECT pane = ScreenRectOf(f.PicShow.hWnd());
            RECT swf = ScreenRectOf(f.SWF.hWnd());
            EXPECT_EQ(swf.left, pane.left);
            EXPECT_EQ(swf.top, pane.top);
            EXPECT_EQ(swf.right, pane.right) << "the picture's control fills the pane";
            EXPECT_EQ(swf.bottom, pane.bottom);
            RECT pic = Letterboxed(swf.right - swf.left, swf.bottom - swf.top, card.w, card.h);
            OffsetRect(&pic, swf.left, swf.top);
            RECT compared = pic;
            if (commands::gFullScreen) {
                // the window and menu buttons stay over the picture's top
                for (controls::Command* b : {&f.mFile, &f.mHelp, &f.bSearch, &f.bMini, &f.bMax, &f.bExit}) {
                    RECT r{};
                    if (b->hWnd() && IsWindowVisible(b->hWnd()) && GetWindowRect(b->hWnd(), &r))
                        compared.top = std::max(compared.top, r.bottom);
                }
            }
            // the full-screen bar waits below the bottom edge: the picture's bottom rows count too
            // for the eye (ZAVFLV_SHOTS): the whole window as the screen shows it
            if (const std::string shots = testsupport::Env("ZAVFLV_SHOTS"); !shots.empty())
                testsupport::SaveWindowBitmap(f.hWnd(), testsupport::HostPath(shots + "/screen_" + card.size + "_" +
                                                                              state + ".bmp"));
            const double psnr =
                PsnrAgainstFfmpeg(pic, compared, card.size, std::string("picture_") + card.size + "_" + state);
            EXPECT_GE(psnr, 30.0) << "the whole picture, letterboxed into " << swf.right - swf.left << "x"
                                  << swf.bottom - swf.top;
            // the bars beside or above and below the picture are the stage's black
            if (pic.left - swf.left >= 4) {
                EXPECT_TRUE(Dark(ScreenPixel(swf.left + 1, (pic.top + pic.bottom) / 2)));
                EXPECT_TRUE(Dark(ScreenPixel(pic.left - 2, (pic.top + pic.bottom) / 2)));
                EXPECT_FALSE(Dark(ScreenPixel(pic.left + 3, pic.top + (pic.bottom - pic.top) / 4)))
                    << "the picture starts where the letterbox ends";
            }
            if (pic.top - swf.top >= 4) {
                EXPECT_TRUE(Dark(ScreenPixel((pic.left + pic.right) / 2, swf.top + 1)));
                EXPECT_TRUE(Dark(ScreenPixel((pic.left + pic.right) / 2, pic.top - 2)));
                EXPECT_FALSE(Dark(ScreenPixel(pic.left + (pic.right - pic.left) / 8, pic.top + 3)));
            }
            return psnr;
        };

        check("normal");

        f.ToggleMaximised();
        ASSERT_TRUE(f.Maximized);
        check("maximised");
        f.ToggleMaximised();

        menu.FullShow();
        ASSERT_TRUE(commands::gFullScreen);
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        Repaint(f.hWnd());
        RECT swf = ScreenRectOf(f.SWF.hWnd());
        EXPECT_TRUE(EqualRect(&swf, &screen)) << "the picture's control fills the screen: " << swf.right << "x"
                                              << swf.bottom;
        // the bar waits wholly below the bottom edge: the picture's bottom rows show
        EXPECT_TRUE(f.P2.Visible());
        EXPECT_FLOAT_EQ(f.P2.Top(), f.ScaleHeight());
        POINT bottom{screen.right / 2, screen.bottom - 1};
        HWND hit = WindowFromPoint(bottom);
        EXPECT_FALSE(hit == f.P2.hWnd() || IsChild(f.P2.hWnd(), hit)) << "no strip of the bar over the picture";
        check("fullscreen");

        // a double click on the picture's black margin (or anywhere on it) leaves full screen
        const POINT corner{3, 3};
        for (int i = 0; i < 2; ++i) {
            SendMessageW(f.SWF.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(corner.x, corner.y));
            SendMessageW(f.SWF.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(corner.x, corner.y));
        }
        ASSERT_TRUE(Until([] { return !commands::gFullScreen; }));
        check("after_fullscreen");

        // the playlist pane closed and shown again: the picture follows the wider and narrower pane
        f.bClosePL.onClick();
        ASSERT_FALSE(f.PicList.Visible());
        check("playlist_closed");
        menu.mShowPL.Click();
        ASSERT_TRUE(f.PicList.Visible());
        check("playlist_shown");
    }
}
#endif

// The boss key's second press (Ctrl+Shift and the key): on the managed screen as the system gives
// the hot key, since Wine takes keys only through a window of its own with the X focus and the
// first press hid them all.
Steps& BossKeyAgain(Steps& hand, Frmmain& f) {
#ifdef ZAVFLV_MANAGED_SCREEN
    return hand.Do([&f] {
        PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()),
                     MAKELPARAM(MOD_CONTROL | MOD_SHIFT, f.HotKey2.VKey()));
    });
#else
    return hand.Chord({VK_CONTROL, VK_SHIFT, static_cast<WORD>(f.HotKey2.VKey())});
#endif
}

// An instant click on the caption strip moves nothing; after the window was moved by its caption
// strip, the next click answers at once.
TEST_F(ScreenTest, AfterAMoveByTheCaptionStripAClickAnswers) {
    Frmmain& f = Start();
    Repaint(f.hWnd());
    RECT before{};
    GetWindowRect(f.hWnd(), &before);
    const POINT grab = FreeCaptionPlace(f);
    ASSERT_GE(grab.x, 0) << "a free place on the caption strip";

    // an instant click there (a touchpad's tap) starts no move: the pointer then goes to the
    // window's middle, and the window stays
    Steps hand;
    hand.Tap(grab).UntilShown(f.hWnd()).Do([&] {
        RECT now{};
        GetWindowRect(f.hWnd(), &now);
        EXPECT_TRUE(EqualRect(&now, &before)) << "the tap moved the window to " << now.left << "," << now.top;
    });
    ASSERT_TRUE(hand.Run()) << "the pointer moved on after the tap";

    hand.Move(grab).Down(grab);
    for (int step = 1; step <= 4; ++step) hand.Move({grab.x + 15 * step, grab.y + 10 * step});
    hand.Up({grab.x + 60, grab.y + 40}).Until([&] {
        RECT now{};
        GetWindowRect(f.hWnd(), &now);
        return now.left != before.left && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    });
    ASSERT_TRUE(hand.Run()) << "the window moved";
    runtime::DoEvents();
    EXPECT_EQ(GetCapture(), nullptr) << "nothing holds the mouse after the move";

    // a click on the playlist's close button: the pane closes
    ASSERT_TRUE(f.PicList.Visible());
    const POINT close = CentreOf(f.bClosePL.hWnd());
    hand.Move(close).Down(close).Up(close).Until([&] { return !f.PicList.Visible(); });
    EXPECT_TRUE(hand.Run()) << "the click after the move answered";
}

// Each dialog opened after the boss key hid and showed the window comes in front of it.
TEST_F(ScreenTest, DialogsOpenInFrontAfterTheBossKey) {
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"");
    ASSERT_TRUE(f.HotKey2.Enabled());
    const LPARAM keys = MAKELPARAM(MOD_CONTROL | MOD_SHIFT, f.HotKey2.VKey());
    PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()), keys);
    ASSERT_TRUE(Until([&] { return f.IsBossMode; }));
    EXPECT_FALSE(IsWindowVisible(f.hWnd()));
    PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()), keys);
    ASSERT_TRUE(Until([&] { return !f.IsBossMode; }));
    EXPECT_TRUE(IsWindowVisible(f.hWnd()));

    commands::FrmMenu& menu = commands::FrmMenu::Get();
    struct Dialog {
        const char* name;
        runtime::MenuItem* item;
        const wchar_t* caption;
    } dialogs[] = {{"音频提取", &menu.mTiQuMp3, L"Flv音频提取"}, {"文件关联", &menu.mAccFlv, L"提示"},
                   {"老板键", &menu.mBossKey, L"老板键设置"}};
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        d.item->Click();
        runtime::DoEvents();
        HWND dialog = nullptr;
        ASSERT_TRUE(Until([&] {
            for (runtime::Form* form : runtime::Forms())
                if (form->hWnd() && form->hWnd() != f.hWnd() && IsWindowVisible(form->hWnd()) &&
                    form->Caption() == d.caption)
                    dialog = form->hWnd();
            return dialog != nullptr;
        }));
        EXPECT_EQ(GetForegroundWindow(), dialog);
        HWND hit = WindowFromPoint(CentreOf(dialog));
        EXPECT_TRUE(hit == dialog || IsChild(dialog, hit)) << "the dialog is above the main window";
        runtime::Form* form = runtime::Form::FromHandle(dialog);
        ASSERT_NE(form, nullptr);
        form->Unload();
        runtime::DoEvents();
    }
}

#ifndef ZAVFLV_MANAGED_SCREEN
// (the sliders' arithmetic: on the bare screen only)
// A left click on a slider's track, away from its thumb, sets the value there at once and the value
// stays: the seek and volume bars of the window and of the full-screen bar, with the real pointer.
// The volume bars follow the mixer's wave-out line, which Wine cannot read: a line that gives no
// value leaves them as set (at the start, at the window's own 56).
TEST_F(ScreenTest, ALeftClickOnASlidersTrackSetsItsValue) {
    Frmmain& f = Start();
    Repaint(f.hWnd());
    const std::optional<std::int32_t> line = ModuleVolume::ReadVolume(5);
    EXPECT_EQ(f.Volume.Value(), line ? *line : 56) << "the start shows what the line holds, or the window's own volume";
    int polls = 0;
    auto poll = f.VolumeControl1.Timer1.onTimer;
    f.VolumeControl1.Timer1.onTimer = [&] {
        poll();
        ++polls;
    };
    Steps hand;
    // Clicks at 4/5 of the bar (client coordinates of the slider's window); the value its press
    // gave, and what the slider holds once the mixer was polled three times after the release.
    auto click = [&](playlist::Progress& bar, const char* name) -> std::pair<long, long> {
        SCOPED_TRACE(name);
        RECT r{};
        GetWindowRect(bar.hWnd(), &r);
        const POINT at{r.left + (r.right - r.left) * 4 / 5, (r.top + r.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(at), bar.hWnd()) << "the slider is under the pointer";
        // the first value the press gave: a playing item's seek bar also reports its time
        long pressed = -1;
        auto changed = bar.onChanged;
        bar.onChanged = [&](long& v, long& m) {
            if (pressed < 0 && bar.Pressed()) pressed = v;
            if (changed) changed(v, m);
        };
        hand.Move(at).Down(at).Up(at).Until([&] { return !bar.Pressed() && pressed >= 0; });
        EXPECT_TRUE(hand.Run()) << "the press reached the slider";
        const int after = polls;
        EXPECT_TRUE(Until([&] { return polls >= after + 3; }));
        bar.onChanged = changed;
        return {pressed, bar.Value()};
    };
    // the value x gives on these bars: the same rule as the slider's own
    auto expected = [](playlist::Progress& bar) {
        RECT r{};
        GetClientRect(bar.hWnd(), &r);
        const float x = static_cast<float>(r.right * 4 / 5 * 15);
        playlist::SliderMetrics m;
        m.W = static_cast<float>(r.right * 15);
        m.L = bar.CutPieces().L;
        m.R = bar.CutPieces().R;
        m.T = bar.CutPieces().T;
        m.BL = bar.Bite_LP() * 15;
        m.BR = bar.Bite_RP() * 15;
        return static_cast<long>(playlist::ValueFromX(m, x, bar.Max()).value_or(-1));
    };

    const long volume = expected(f.Volume);
    EXPECT_GT(volume, 60);
    EXPECT_EQ(click(f.Volume, "Volume"), std::make_pair(volume, volume));
    const long seek = expected(f.Progress);
    EXPECT_EQ(click(f.Progress, "Progress"), std::make_pair(seek, seek));
    // for the eye (ZAVFLV_SHOTS): the window with both bars where they were clicked
    auto shot = [&](const char* name) {
        if (const std::string shots = testsupport::Env("ZAVFLV_SHOTS"); !shots.empty()) {
            Repaint(f.hWnd());
            testsupport::SaveWindowBitmap(f.hWnd(), testsupport::HostPath(shots + "/" + name + ".bmp"));
        }
    };
    shot("sliders_clicked");

    // the full-screen bar, brought up by the pointer at the screen's bottom
    f.PlayList.AddItem(WinPath(FixtureDir() + "/card_320x240.flv"), L"", L"card", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    commands::FrmMenu::Get().FullShow();
    ASSERT_TRUE(commands::gFullScreen);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // the pointer at the bottom edge, under which the bar waits; up when the whole bar shows (it
    // rises a few pixels a tick until then)
    hand.Move({sw / 2, sh - 1}).Until([&] {
        RECT r{};
        GetWindowRect(f.P2.hWnd(), &r);
        return IsWindowVisible(f.P2.hWnd()) && r.bottom <= sh;
    });
    ASSERT_TRUE(hand.Run()) << "the bar came up";
    const long volume2 = expected(f.Volume2);
    f.Volume2.Value(10);
    EXPECT_EQ(click(f.Volume2, "Volume2"), std::make_pair(volume2, volume2));
    // a seek bar of a playing item moves on with the time after the release: its press counts
    f.Progress2.Max(100);
    const long seek2 = expected(f.Progress2);
    EXPECT_EQ(click(f.Progress2, "Progress2").first, seek2);
    shot("sliders_clicked_fullscreen");
}
#endif


// Lets the real boxes and dialogs show while it lives (the test answers them with real input).
class RealDialogs : public runtime::DialogResponder {
public:
    RealDialogs() : previous_(runtime::SetResponder(this)) {}
    ~RealDialogs() override { runtime::SetResponder(previous_); }
    std::optional<runtime::DialogAnswer> Answer(const runtime::DialogRequest&) override { return std::nullopt; }

private:
    runtime::DialogResponder* previous_;
};

std::wstring ClassOf(HWND h) {
    wchar_t c[64] = {};
    GetClassNameW(h, c, 64);
    return c;
}

// A form of the program or a system dialog of this thread, shown and not in `before`.
HWND NewDialog(const std::vector<HWND>& before) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(h, nullptr) != GetCurrentThreadId() || !IsWindowVisible(h)) continue;
        if (std::find(before.begin(), before.end(), h) != before.end()) continue;
        const std::wstring c = ClassOf(h);
        if (c == runtime::Form::ClassName() || c == L"#32770") return h;
    }
    return nullptr;
}


// `upper` lies above `lower` in the stacking order.
bool Above(HWND upper, HWND lower) {
    for (HWND h = GetWindow(upper, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h == lower) return true;
    return false;
}

bool Shows(HWND window, POINT at) {
    HWND hit = WindowFromPoint(at);
    return hit == window || IsChild(window, hit);
}

// The centre of `item` in the menu now open.
// The tray icon in the window Wine gives the icons when the display has no tray (the first icon:
// this program's), shown for real clicks.
POINT TrayIcon() {
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    if (!tray) return {-1, -1};
    ShowWindow(tray, SW_SHOWNA);
    POINT icon{GetSystemMetrics(SM_CXSMICON) / 2 + 2, GetSystemMetrics(SM_CYSMICON) / 2 + 2};
    ClientToScreen(tray, &icon);
    return icon;
}

// A place of `window` beside `other`, on the window itself or its list (a click there does nothing).
POINT FreePlaceBeside(HWND window, HWND other) {
    RECT w{}, o{};
    GetWindowRect(window, &w);
    GetWindowRect(other, &o);
    for (int y = w.top + 40; y < w.bottom - 10; y += 9)
        for (int x = std::max(w.left, o.right) + 10; x < w.right - 10; x += 9) {
            HWND hit = WindowFromPoint({x, y});
            if (hit == window || (IsChild(window, hit) && ClassOf(hit) == L"SysListView32")) return {x, y};
        }
    return {-1, -1};
}

// Every dialog comes up in front of the window it was opened from and takes the keys, whichever of
// the program's windows was active before: each is opened by real clicks from the main window's
// buttons and from the tray icon's menu right after a click on the download manager, which stands
// partly beside the main window; a key typed then closes it.
TEST_F(ScreenTest, DialogsComeUpInFrontOfTheirWindowAndTakeTheKeys) {
    Frmmain& f = Start();
    RealDialogs real;
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    menu.mManageDown.Click();
    HWND manager = nullptr;
    ASSERT_TRUE(Until([&] {
        for (runtime::Form* form : runtime::Forms())
            if (form->Caption() == L"视频下载管理器" && form->Visible()) manager = form->hWnd();
        return manager != nullptr;
    }));
    RECT main{}, m{};
    GetWindowRect(f.hWnd(), &main);
    GetWindowRect(manager, &m);
    // over the lower right of the main window, clear of its buttons
    SetWindowPos(manager, nullptr, GetSystemMetrics(SM_CXSCREEN) - (m.right - m.left) - 2, main.top + 200, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(manager);
    const POINT onManager = FreePlaceBeside(manager, f.hWnd());
    ASSERT_GE(onManager.x, 0);
    const POINT tray = TrayIcon();
    ASSERT_GE(tray.x, 0) << "Wine's tray window";

    // The key typed into the dialog closes it; the update window (whose first focus is the proxy list
    // of its folded panel) is closed by a click on 取消.
    struct Row {
        const char* name;
        controls::Command* button;  // null: the tray icon's menu
        runtime::MenuItem* item;
        WORD key;
        bool modal;
    } rows[] = {
        {"添加URL", &f.bPLList, &menu.mAddUrl3, VK_ESCAPE, false},
        {"exit question", &f.mFile, &menu.mExit, 'N', true},
        {"open dialog", &f.mFile, &menu.mAddFile, VK_ESCAPE, true},
        {"update window", &f.mHelp, &menu.mUpdate, 0, true},
        {"tray: 播放网址", nullptr, &menu.mADDURL2, VK_ESCAPE, false},
        {"tray: exit question", nullptr, &menu.mExitSoft2, 'N', true},
        {"tray: open dialog", nullptr, &menu.mAddFile2, VK_ESCAPE, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<HWND> before = Steps::Shown();
        HWND dialog = nullptr;
        Steps hand;
        hand.Click(onManager).Until([&] { return GetForegroundWindow() == manager; });
        if (row.button)
            hand.Click(CentreOf(row.button->hWnd()));
        else
            hand.RightClick(tray);
        hand.Until([] { return testsupport::OwnPopupMenu() != nullptr; })
            .ClickAt([&] { return ItemCentre(*row.item); })
            .Until([&] { return (dialog = NewDialog(before)) != nullptr; })
            .Do([&] {
                EXPECT_EQ(GetForegroundWindow(), dialog);
                const HWND focus = GetFocus();
                EXPECT_TRUE(focus == dialog || IsChild(dialog, focus)) << "it takes the focus";
                EXPECT_TRUE(Above(dialog, f.hWnd())) << "in front of the main window";
                EXPECT_TRUE(Above(dialog, manager)) << "in front of the window active before";
                EXPECT_TRUE(Shows(dialog, CentreOf(dialog)));
                EXPECT_EQ(IsWindowEnabled(f.hWnd()) == FALSE, row.modal) << "a modal one holds the main window";
                ShotOfScreen(std::string("dialog_") + std::to_string(&row - rows));
            });
#ifdef ZAVFLV_MANAGED_SCREEN
        // A system dialog opened from the tray icon's menu does not get the X focus: the window
        // manager keeps it on the tray, a window of another program (explorer), and Wine asks for it
        // without a time of its own. It is answered by a click.
        if (!row.button && row.modal) {
            hand.ClickAt([&] {
                HWND answer = GetDlgItem(dialog, IDNO) ? GetDlgItem(dialog, IDNO) : GetDlgItem(dialog, IDCANCEL);
                return CentreOf(answer);
            });
        } else
#endif
        if (row.key)
            hand.Key(row.key);
        else
            hand.ClickAt([] { return CentreOf(online::FrmUpdate::Get().Command2.hWnd()); });
        hand.Until([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
        EXPECT_TRUE(hand.Run()) << "the dialog came and went";
        EXPECT_TRUE(IsWindowEnabled(f.hWnd()));
    }
}

// The first start (no stored place) with its association question: a click on the maximise button
// while the question is up (it is modeless and top-most, so the window under it takes the click), and
// after the answer 是: each first maximise fills the work area at once. A modal question (the exit
// question) holds the window under it: a click on its maximise button then does nothing.
TEST_F(ScreenTest, TheFirstMaximiseFillsTheWorkAreaAndAModalQuestionHoldsTheWindow) {
    Frmmain& f = Start("", "");
    TrayIcon();  // the screen as the program meets it, Wine's tray window included
    HKEY classes = nullptr;
    const std::wstring keyName = L"Software\\ZavFlvScreenTest-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes,
                              nullptr),
              ERROR_SUCCESS);
    commands::gAccClassesRoot = classes;
    RECT start{};
    GetWindowRect(f.hWnd(), &start);
    MONITORINFO primary{sizeof primary};
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
    const RECT work = primary.rcWork;
    auto fills = [&](const RECT& want) {
        return [&f, want] {
            RECT r{};
            GetWindowRect(f.hWnd(), &r);
            return EqualRect(&r, &want) != FALSE;
        };
    };
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "after 是" : "while the question is up");
        commands::FrmAcc& prompt = commands::FrmAcc::Get();
        prompt.Show();
        Steps hand;
        hand.Until([&] { return GetForegroundWindow() == prompt.hWnd(); });
        if (answered)
            hand.Click(CentreOf(prompt.XpCommand1.hWnd())).Until([] { return !commands::FrmAcc::IsLoaded(); });
        hand.Click(CentreOf(f.bMax.hWnd())).Until([&] { return f.Maximized; });
        EXPECT_TRUE(hand.Run());
        EXPECT_TRUE(Until(fills(work))) << "the first maximise fills the work area";
        if (answered) {
            Repaint(f.hWnd());
            ShotOfScreen("first_maximise");
        }
        hand.Click(CentreOf(f.bMax.hWnd())).Until([&] { return !f.Maximized; });
        EXPECT_TRUE(hand.Run());
        EXPECT_TRUE(Until(fills(start))) << "and comes back";
        if (commands::FrmAcc::IsLoaded()) commands::FrmAcc::Get().Unload();
    }
    commands::gAccClassesRoot = nullptr;
    RegCloseKey(classes);
    RegDeleteTreeW(HKEY_CURRENT_USER, keyName.c_str());

    // the exit question is up: the click on the maximise button under it does nothing, and the 否
    // typed after it answers the question
    RealDialogs real;
    HWND question = nullptr;
    const std::vector<HWND> before = Steps::Shown();
    Steps hand;
    hand.Click(CentreOf(f.bExit.hWnd()))
        .Until([&] { return (question = NewDialog(before)) != nullptr; })
        .Do([&] { EXPECT_FALSE(IsWindowEnabled(f.hWnd())); })
        .Click(CentreOf(f.bMax.hWnd()))
        .Key('N')
        .Until([&] { return !IsWindow(question); });
    EXPECT_TRUE(hand.Run());
    EXPECT_FALSE(f.Maximized) << "the click under the question did nothing";
    EXPECT_TRUE(fills(start)());
}

#ifndef ZAVFLV_MANAGED_SCREEN
// (the drawing itself: on the bare screen only)
// 电影截图, chosen in the 控制 menu by real clicks while a 4:3 clip plays in a wider pane, saves a
// bitmap that ImageMagick reads as wholly opaque, the letterbox bars black and the picture in
// colour; a second screenshot leaves no drawing object behind.
TEST_F(ScreenTest, TheScreenshotIsOpaqueWithItsLetterboxBars) {
    Frmmain& f = Start("", "60,50,820,480");
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    f.PlayList.AddItem(WinPath(FixtureDir() + "/card_640x480.flv"), L"", L"640x480", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; }));
    Repaint(f.hWnd());
    const RECT swf = ScreenRectOf(f.SWF.hWnd());
    const int w = swf.right - swf.left, h = swf.bottom - swf.top;
    const RECT pic = Letterboxed(w, h, 640, 480);
    ASSERT_GE(pic.left, 8) << "bars beside the picture: " << w << "x" << h;

    const std::string dir = FixtureDir() + "/shots";
    CreateDirectoryW(WinPath(dir).c_str(), nullptr);
    auto shoot = [&](const std::string& name) {
        const std::wstring file = WinPath(dir + "/" + name);
        DeleteFileW(file.c_str());
        testsupport::TestResponder answer;
        answer.SaveFile(file);
        Steps hand;
        hand.ClickAt([&] { return CentreOf(f.mControl.hWnd()); })
            .Until([] { return testsupport::OwnPopupMenu() != nullptr; })
            .ClickAt([&] { return ItemCentre(menu.mSavePic); })
            .Until([&] { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; });
        EXPECT_TRUE(hand.Run()) << "the screenshot was saved";
    };
    shoot("screenshot_first.bmp");
    runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
    const testsupport::GdiObjects gdi;
    shoot("screenshot.bmp");
    runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});

    // ImageMagick: the size, the least alpha of any pixel (1: every one opaque), a bar's pixel and
    // one of the picture's grey top-left bar
    const std::string file = dir + "/screenshot.bmp";
    auto pixel = [&](int x, int y) {
        return " -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}] ' info:";
    };
    const std::optional<std::string> said = testsupport::HostShell(
        "identify -format '%wx%h ' '" + file + "'; convert '" + file +
            "' -alpha extract -format '%[fx:minima] ' info:; convert '" + file + "'" + pixel(pic.left / 2, h / 2) +
            "; convert '" + file + "'" + pixel(pic.left + 4, pic.top + 8),
        60000, [] { runtime::DoEvents(); });
    ASSERT_TRUE(said);
    const std::string want = std::to_string(w) + "x" + std::to_string(h) + " 1 srgb(0,0,0) ";
    EXPECT_EQ(said->substr(0, std::min(said->size(), want.size())), want) << *said;
    EXPECT_EQ(said->find("srgb(0,0,0)", want.size()), std::string::npos) << "the picture: " << *said;
    testsupport::HostShell("convert '" + file + "' '" + dir + "/screenshot.png'", 60000);
}
#endif

// A 640 x 480 clip put into full screen by a double click on the picture, the pointer left in the
// middle: the bar is wholly hidden below the screen. The pointer at the bottom edge brings it up
// whole; moved above it, the bar goes again.
TEST_F(ScreenTest, TheFullScreenBarComesWithThePointerAtTheBottomEdge) {
    Frmmain& f = Start();
    f.PlayList.AddItem(WinPath(FixtureDir() + "/card_640x480.flv"), L"", L"640x480", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; }));
    Repaint(f.hWnd());
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    auto barTop = [&] {
        POINT p{0, 0};
        ClientToScreen(f.P2.hWnd(), &p);
        return p.y;
    };
    Steps hand;
    hand.DoubleClick(CentreOf(f.SWF.hWnd())).Until([] { return commands::gFullScreen; });
    ASSERT_TRUE(hand.Run());
    Repaint(f.hWnd());
    EXPECT_TRUE(f.P2.Visible());
    EXPECT_GE(barTop(), H) << "the bar starts wholly hidden";
    EXPECT_FALSE(Shows(f.P2.hWnd(), {W / 2, H - 1}));
    ShotOfScreen("fullscreen_bar_down");
    const int barHeight = static_cast<int>(f.P2.Height());
    hand.Move({W / 2, H - 1})
        .Until([&] { return f.IsOver; })
        .Do([&] {
            EXPECT_EQ(barTop(), H - barHeight) << "the bar comes up whole";
            EXPECT_TRUE(Shows(f.P2.hWnd(), {W / 2, H - 1}));
            Repaint(f.hWnd());
            ShotOfScreen("fullscreen_bar_up");
        })
        .Move({W / 2, H / 2})
        .Until([&] { return !f.IsOver && barTop() >= H; })
        .Key(VK_ESCAPE)
        .Until([] { return !commands::gFullScreen; });
    EXPECT_TRUE(hand.Run());
}

// The window's and the full-screen bar's play and pause buttons show one state, which is the
// stream's, whichever way it changed: in full screen a click on the picture pauses and a second one
// resumes; the bar's own pause and play, the right-click menu's 暂停 and 播放 and the boss key hold
// and resume the stream they show; after Esc the status strip reads "播放中" while the time runs,
// and the clip played to its end reads "已结束" with the play sign.
TEST_F(ScreenTest, TheFullScreenBarShowsThePlayingStateAsTheWindowDoes) {
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"", "140,220,640,480");
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    f.PlayList.AddItem(WinPath(FixtureDir() + "/clip_3min.flv"), L"", L"3 分钟 [640x480]", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; }));
    Repaint(f.hWnd());
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    // the stream's own word on whether it holds, and what the buttons and the menu show
    auto holding = [&f] { return f.SWF.Player() && f.SWF.Player()->Stream().Paused(); };
    auto shown = [&f, &menu](bool playing) {
        return f.bPause.Visible() == playing && f.bPlay.Visible() == !playing && f.bPause2.Visible() == playing &&
               f.bPlay2.Visible() == !playing && menu.mPauseMovie.Visible() == playing &&
               menu.mPlayMovie.Visible() == !playing;
    };
    auto plays = [&] { return shown(true) && !holding(); };
    auto holds = [&] { return shown(false) && holding(); };
    auto picture = [&f] { return CentreOf(f.SWF.hWnd()); };
    auto barButton = [](controls::Command& b) { return [&b] { return CentreOf(b.hWnd()); }; };
    auto barUp = [&f, H] {
        RECT r{};
        GetWindowRect(f.P2.hWnd(), &r);
        return f.IsOver && r.bottom <= H;
    };
    auto menuOpen = [] { return testsupport::OwnPopupMenu() != nullptr; };
    auto menuClosed = [] { return testsupport::OwnPopupMenu() == nullptr; };
    auto shot = [&f](const char* name) {
        return [&f, name] {
            Repaint(f.hWnd());
            ShotOfScreen(name);
        };
    };
    Steps hand;
    hand.UntilShown(f.hWnd()).DoubleClickAt(picture).Until([] { return commands::gFullScreen; }).UntilShown(f.hWnd());
    // a click on the picture pauses, the next one (a single click, once the first was taken) resumes
    hand.ClickAt(picture).Until(holds).ClickAt(picture).Until(plays);
    // the bar's pause and play, each where it shows
    hand.Move({W / 2, H - 1}).Until(barUp).Do(shot("fullscreen_bar_playing"));
    hand.ClickAt(barButton(f.bPause2)).Until(holds).Until(barUp).Do(shot("fullscreen_bar_paused"));
    hand.ClickAt(barButton(f.bPlay2)).Until(plays);
    // 控制 from a right click on the picture: 暂停, then 播放
    hand.RightClickAt(picture).Until(menuOpen).ClickAt([&] { return ItemCentre(menu.mPauseMovie); }).Until(menuClosed);
    hand.Until(holds).RightClickAt(picture).Until(menuOpen).ClickAt([&] { return ItemCentre(menu.mPlayMovie); });
    hand.Until(menuClosed).Until(plays);
    // the boss key pauses, and the item stays paused when the window comes back
    const std::vector<WORD> bossKey{VK_CONTROL, VK_SHIFT, static_cast<WORD>(f.HotKey2.VKey())};
    hand.Chord(bossKey).Until([&] { return f.IsBossMode && !IsWindowVisible(f.hWnd()); }).Until(holds);
    BossKeyAgain(hand, f)
        .Until([&] { return !f.IsBossMode && IsWindowVisible(f.hWnd()) && commands::gFullScreen; })
        .UntilShown(f.hWnd())
        .Until(holds);
    hand.Move({W / 2, H / 2}).Move({W / 2, H - 1}).Until(barUp).ClickAt(barButton(f.bPlay2)).Until(plays);
    // Esc: the window's status strip says what the stream does, while its time runs
    std::wstring firstTime;
    hand.Key(VK_ESCAPE).Until([] { return !commands::gFullScreen; }).UntilShown(f.hWnd());
    hand.Until([&] { return f.LabTime.Visible() && f.LabTime.Caption().rfind(L"播放中 ", 0) == 0; })
        .Do([&] { firstTime = f.LabTime.Caption(); })
        .Until([&] {
            return f.LabTime.Caption() != firstTime && f.LabTime.Caption().rfind(L"播放中 ", 0) == 0 && plays();
        })
        .Do(shot("after_fullscreen_playing"));
    // played to its end from a click at the seek bar's right end
    hand.ClickAt([&] {
            RECT r{};
            GetWindowRect(f.Progress.hWnd(), &r);
            return POINT{r.right - 3, (r.top + r.bottom) / 2};
        })
        .Until([&] { return f.Progress.Value() >= f.Progress.Max() - 6; })
        .Until([&] { return f.LabTime.Caption().rfind(L"已结束 ", 0) == 0 && shown(false); })
        .Do(shot("after_fullscreen_ended"));
    const bool ran = hand.Run();
    EXPECT_TRUE(ran) << "window: " << (f.bPause.Visible() ? "pause" : "") << (f.bPlay.Visible() ? "play" : "")
                     << ", bar: " << (f.bPause2.Visible() ? "pause" : "") << (f.bPlay2.Visible() ? "play" : "")
                     << ", stream " << (holding() ? "holds" : "plays") << ", " << runtime::ToUtf8(f.LabTime.Caption());
}

// Minimised by its button and brought back by a double click on the tray icon, the window comes
// back where it was; the maximised window comes back maximised.
TEST_F(ScreenTest, TheTrayIconBringsTheWindowBackWhereItWas) {
    Frmmain& f = Start("", "140,220,640,480");
    const POINT tray = TrayIcon();
    ASSERT_GE(tray.x, 0) << "Wine's tray window";
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        if (maximised) f.ToggleMaximised();
        Repaint(f.hWnd());
        RECT before{};
        GetWindowRect(f.hWnd(), &before);
        Steps hand;
        hand.Click(CentreOf(f.bMini.hWnd()))
            .Until([&] { return IsIconic(f.hWnd()) != FALSE; })
            .DoubleClick(tray)
            .Until([&] { return IsWindowVisible(f.hWnd()) && !IsIconic(f.hWnd()); });
        EXPECT_TRUE(hand.Run());
        runtime::DoEvents();
        RECT after{};
        GetWindowRect(f.hWnd(), &after);
        EXPECT_TRUE(EqualRect(&after, &before)) << after.left << "," << after.top << " " << after.right - after.left
                                                << "x" << after.bottom - after.top;
        EXPECT_EQ(f.Maximized, maximised);
    }
}

#ifdef ZAVFLV_MANAGED_SCREEN
// A stored place that no monitor shows (a hand edit, or a monitor gone since) gives the window the
// skin's minimum size in the middle of the screen, where the window manager shows it and a press
// on its caption strip reaches it; a place on the screen is kept as stored.
TEST_F(ScreenTest, AStoredPlaceNoMonitorShowsGivesTheCentredWindow) {
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    struct Row {
        const char* place;
        bool kept;
    } rows[] = {{"3000,2000,520,360", false}, {"-2000,-2000,640,480", false}, {"140,220,640,480", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        Frmmain& f = Start("hint=\"false\"", row.place);
        const long minW = f.skinLayout.MinWidth, minH = f.skinLayout.MinHeight;
        RECT want{};
        if (row.kept) {
            long l = 0, t = 0, w = 0, h = 0;
            ASSERT_EQ(std::sscanf(row.place, "%ld,%ld,%ld,%ld", &l, &t, &w, &h), 4);
            want = {l, t, l + w, t + h};
        } else {
            // centred as twips are, then pixels
            const long l = ((W - minW) * 15 / 2 + 7) / 15, t = ((H - minH) * 15 / 2 + 7) / 15;
            want = {l, t, l + minW, t + minH};
        }
        Steps hand;
        hand.UntilShown(f.hWnd());
        EXPECT_TRUE(hand.Run()) << "the X server shows the window where Wine has it";
        RECT r{};
        GetWindowRect(f.hWnd(), &r);
        EXPECT_TRUE(EqualRect(&r, &want)) << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
        EXPECT_TRUE(IsWindowVisible(f.hWnd()) && !IsIconic(f.hWnd()));
        const POINT grab = FreeCaptionPlace(f);
        EXPECT_TRUE(grab.x >= 0 && grab.y >= 0 && grab.x < W && grab.y < H) << "its caption strip on the screen";
        if (!row.kept) ShotOfScreen("stored_place_off_screen");
        f.Unload();
        runtime::DoEvents();
    }
}
#endif

#ifdef ZAVFLV_MANAGED_SCREEN
// Closed while minimised, or hidden after a minimise (the boss key, 隐藏界面), the window keeps its
// normal place for the next start: never the place the system gives a minimised window.
TEST_F(ScreenTest, ClosedWhileMinimisedTheWindowKeepsItsNormalPlace) {
    struct Row {
        const char* how;
        std::function<void(Steps&, Frmmain&)> away;
    } rows[] = {
        {"its minimise button", [](Steps& hand, Frmmain& f) { hand.Click(CentreOf(f.bMini.hWnd())); }},
        {"the window manager's iconify",
         [](Steps& hand, Frmmain& f) {
             hand.Do([&f] { XInput("windowminimize " + std::to_string(reinterpret_cast<UINT_PTR>(GetPropW(f.hWnd(), L"__wine_x11_whole_window")))); });
         }},
        {"minimised, then the boss key",
         [](Steps& hand, Frmmain& f) {
             hand.Click(CentreOf(f.bMini.hWnd())).Until([&f] { return IsIconic(f.hWnd()) != FALSE; });
             BossKeyAgain(hand, f).Until([&f] { return f.IsBossMode && !IsWindowVisible(f.hWnd()); });
         }},
        {"minimised, then 隐藏界面",
         [](Steps& hand, Frmmain& f) {
             hand.Click(CentreOf(f.bMini.hWnd())).Until([&f] { return IsIconic(f.hWnd()) != FALSE; }).Do([] {
                 commands::FrmMenu::Get().mHideWin2.Click();
             });
             hand.Until([&f] { return !IsWindowVisible(f.hWnd()); });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        Frmmain& f = Start("hint=\"false\" bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"",
                           "140,220,640,480");
        Steps hand;
        hand.UntilShown(f.hWnd());
        row.away(hand, f);
        hand.Until([&f] { return IsIconic(f.hWnd()) != FALSE; });
        EXPECT_TRUE(hand.Run());
        RECT r{};
        GetWindowRect(f.hWnd(), &r);
        std::printf("%s: rect %ld,%ld %ldx%ld\n", row.how, r.left, r.top, r.right - r.left, r.bottom - r.top);
        f.Unload();
        runtime::DoEvents();
        EXPECT_EQ(runtime::ToUtf8(startup::Settings(tmp / L"Config.xml").Read(startup::Setting::PlayerWnd)), "140,220,640,480");
    }
}
#endif


bool Within(HWND window, HWND h) { return h && (h == window || IsChild(window, h)); }

// The visible form of the program with this caption, or null.
// A place that `upper` (itself or its list) shows on the screen inside `lower`'s rectangle.
POINT PlaceOver(HWND upper, HWND lower) {
    RECT u{}, l{}, both{};
    GetWindowRect(upper, &u);
    GetWindowRect(lower, &l);
    if (!IntersectRect(&both, &u, &l)) return {-1, -1};
    for (int y = both.top + 40; y < both.bottom - 10; y += 9)
        for (int x = both.left + 10; x < both.right - 10; x += 9) {
            HWND hit = WindowFromPoint({x, y});
            if (hit == upper || (IsChild(upper, hit) && ClassOf(hit) == L"SysListView32")) return {x, y};
        }
    return {-1, -1};
}

// A place of the main window's own surface (a click there does nothing) outside the given windows.
POINT PlaceOfMainBeside(Frmmain& f, std::initializer_list<HWND> others) {
    RECT m{};
    GetWindowRect(f.hWnd(), &m);
    for (int y = m.top + 4; y < m.bottom - 4; y += 7)
        for (int x = m.left + 4; x < m.right - 4; x += 7) {
            bool covered = false;
            for (HWND o : others) {
                RECT r{};
                GetWindowRect(o, &r);
                InflateRect(&r, 8, 8);  // a window manager's frame
                covered = covered || PtInRect(&r, {x, y});
            }
            if (!covered && WindowFromPoint({x, y}) == f.hWnd()) return {x, y};
        }
    return {-1, -1};
}

// What a hand does next after the window covered the screen and came back, each answering: menu
// clicks (控制 opens its menu, its 停止 stops the playing item, 控制 and 播放 once more), a drag
// by the caption strip and a click on play.
void ClicksAnswerAfter(Frmmain& f, const char* path) {
    SCOPED_TRACE(path);
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    Repaint(f.hWnd());

    Steps hand;
    int plays = 0;
    auto play = menu.mPlayMovie.onClick;
    menu.mPlayMovie.onClick = [&] {
        ++plays;
        play();
    };
    hand.Click(CentreOf(f.mControl.hWnd()))
        .Until([] { return testsupport::OwnPopupMenu() != nullptr; })
        .ClickAt([&] { return ItemCentre(menu.mStopMovie); })
        .Until([&] { return startup::gStopped && !testsupport::OwnPopupMenu(); })
        .ClickAt([&] { return CentreOf(f.mControl.hWnd()); })
        .Until([] { return testsupport::OwnPopupMenu() != nullptr; })
        .ClickAt([&] { return ItemCentre(menu.mPlayMovie); })
        .Until([&] { return plays == 1 && !testsupport::OwnPopupMenu(); });
    const bool menusAnswered = hand.Run();
    menu.mPlayMovie.onClick = play;
    ASSERT_TRUE(menusAnswered) << "the menu clicks arrived";

    Repaint(f.hWnd());
    RECT before{};
    GetWindowRect(f.hWnd(), &before);
    const POINT grab = FreeCaptionPlace(f);
    ASSERT_GE(grab.x, 0) << "a free place on the caption strip";
    hand.Move(grab).Down(grab);
    for (int step = 1; step <= 4; ++step) hand.Move({grab.x + 15 * step, grab.y + 10 * step});
    hand.Up({grab.x + 60, grab.y + 40}).Until([&] {
        RECT now{};
        GetWindowRect(f.hWnd(), &now);
        return now.left != before.left && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    });
    ASSERT_TRUE(hand.Run()) << "the drag arrived";

    // the play button, or the pause button in its place while an item plays: the item the menu's
    // 播放 restarted may begin between the look and the click, and swap the two
    Repaint(f.hWnd());
    controls::Command& playOrPause = f.bPlay.Visible() ? f.bPlay : f.bPause;
    int clicks = 0;
    auto playButton = f.bPlay.onClick;
    auto pauseButton = f.bPause.onClick;
    f.bPlay.onClick = [&] {
        ++clicks;
        playButton();
    };
    f.bPause.onClick = [&] {
        ++clicks;
        pauseButton();
    };
    hand.Click(CentreOf(playOrPause.hWnd())).Until([&] { return clicks == 1; });
    const bool arrived = hand.Run();
    f.bPlay.onClick = playButton;
    f.bPause.onClick = pauseButton;
    ASSERT_TRUE(arrived) << "the click on play arrived";
}

// The ways the window covers the whole screen and comes back.
enum class CoverPath { MaximiseButton, CaptionDoubleClick, FullScreenAndBack, FullScreenAndEsc, TrayRestore, BossKey };

// Each way the window covers the whole screen and comes back, on a window started afresh, then menu
// clicks, a drag and a click on play that arrive: Wine keeps the pointer clipped to a window that
// covered the screen, and on a managed screen the clip swallowed every click after the next menu.
void ClicksArriveAfter(Frmmain& f, CoverPath which, const char* name) {
    SCOPED_TRACE(name);
    const POINT tray = TrayIcon();
    ASSERT_GE(tray.x, 0) << "Wine's tray window";
    // full screen is for a playing item
    f.PlayList.AddItem(WinPath(FixtureDir() + "/card_640x480.flv"), L"", L"视频 [640x480] A&B", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(runtime::PumpUntil([&] { return !startup::gCurrentMedia.empty(); }, 10000));
    Repaint(f.hWnd());
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT normal{};  // where the window was: it comes back there, at its size
    GetWindowRect(f.hWnd(), &normal);
    auto covers = [&f, screen] {
        RECT r{}, both{};
        GetWindowRect(f.hWnd(), &r);
        return IntersectRect(&both, &r, &screen) && EqualRect(&both, &screen);
    };
    auto maximised = [&] { return f.Maximized && covers(); };
    auto restored = [&] {
        RECT r{};
        GetWindowRect(f.hWnd(), &r);
        return !f.Maximized && !commands::gFullScreen && EqualRect(&r, &normal);
    };
    // a button, once the window's layout has put it in its place at the window's right
    auto inPlace = [&f](controls::Command& b) {
        return [&f, &b] {
            RECT w{}, r{};
            GetWindowRect(f.hWnd(), &w);
            GetWindowRect(b.hWnd(), &r);
            return IsWindowVisible(b.hWnd()) && r.left > (w.left + w.right) / 2 && r.right <= w.right &&
                   Shows(b.hWnd(), CentreOf(b.hWnd()));
        };
    };
    auto centre = [](controls::Command& b) { return [&b] { return CentreOf(b.hWnd()); }; };
    auto swf = [&f] { return CentreOf(f.SWF.hWnd()); };
    auto caption = [&f] { return FreeCaptionPlace(f); };
    auto fullScreen = [&] { return commands::gFullScreen && covers(); };
    // Menus while the window covers the screen, each closed by Esc or by an item, and the clicks
    // after them: Wine's pointer grab of the screen-covering window ends with each menu's.
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    auto menuOpen = [] { return testsupport::OwnPopupMenu() != nullptr; };
    auto menuClosed = [] { return testsupport::OwnPopupMenu() == nullptr; };
    auto menuByEsc = [&](Steps& h) -> Steps& { return h.Until(menuOpen).Key(VK_ESCAPE).Until(menuClosed); };
    int plays = 0;
    auto play = f.bPlay.onClick;
    f.bPlay.onClick = [&] {
        ++plays;
        play();
    };
    struct PlayBack {
        controls::Command& button;
        std::function<void()> handler;
        ~PlayBack() { button.onClick = handler; }
    } playBack{f.bPlay, play};
    // the playlist's first row, on its surface
    auto playlistRow = [&f] {
        RECT r{};
        GetWindowRect(f.PlayList.hWnd(), &r);
        return POINT{r.left + 30, r.top + 8};
    };
    Steps hand;
    switch (which) {
    case CoverPath::MaximiseButton:
        hand.ClickAt(centre(f.bMax)).Until(maximised).UntilShown(f.hWnd());
        // 文件 closed by Esc, 控制's 停止, the playlist's menu, 文件 again, then play (Wine's tray
        // window, which the bare screen shows over every window, is out of the menu buttons' way)
        hand.Do([] {
            if (HWND trayWindow = FindWindowW(L"__winex11_standalone_tray", nullptr)) ShowWindow(trayWindow, SW_HIDE);
        });
        menuByEsc(hand.Until(inPlace(f.bMax)).ClickAt(centre(f.mFile)));
        hand.ClickAt(centre(f.mControl))
            .Until(menuOpen)
            .Do([] { ShotOfScreen("menu_while_maximised"); })
            .ClickAt([&] { return ItemCentre(menu.mStopMovie); })
            .Until([&] { return startup::gStopped && menuClosed(); });
        menuByEsc(hand.RightClickAt(playlistRow));
        menuByEsc(hand.ClickAt(centre(f.mFile)));
        hand.ClickAt(centre(f.bPlay)).Until([&] { return plays == 1 && maximised(); }).Do([] {
            ShotOfScreen("played_while_maximised");
        });
        hand.ClickAt(centre(f.bMax)).Until(restored);
        break;
    case CoverPath::CaptionDoubleClick:
        hand.CaptionDoubleClickAt(caption).Until(maximised).UntilShown(f.hWnd());
        // (a press on the maximised window's strip moves nothing)
        hand.DoubleClickAt(caption).Until(restored);
        break;
    case CoverPath::FullScreenAndBack:
        hand.DoubleClickAt(swf).Until(fullScreen).UntilShown(f.hWnd());
        // the tray menu (the picture covers Wine's tray window: the icon's message, as a right click
        // there gives it), closed by a click on the picture beside it (Esc would also leave full
        // screen)
        hand.Do([&] { PostMessageW(f.hWnd(), player::tray::kTrayMessage, 0, WM_RBUTTONUP); })
            .Until(menuOpen)
            .Do([] { ShotOfScreen("tray_menu_in_full_screen"); })
            .ClickAt([] { return POINT{40, 40}; })
            .Until(menuClosed);
        hand.DoubleClickAt(swf).Until(restored);
        break;
    case CoverPath::FullScreenAndEsc:
        hand.DoubleClickAt(swf).Until(fullScreen).UntilShown(f.hWnd());
        hand.Key(VK_ESCAPE).Until(restored);
        break;
    case CoverPath::TrayRestore:
        hand.ClickAt(centre(f.bMax)).Until(maximised).UntilShown(f.hWnd());
        hand.Until(inPlace(f.bMini)).ClickAt(centre(f.bMini)).Until([&] { return IsIconic(f.hWnd()) != FALSE; });
        hand.DoubleClick(tray)
            .Until([&] { return IsWindowVisible(f.hWnd()) && !IsIconic(f.hWnd()) && maximised(); })
            .UntilShown(f.hWnd());
        hand.Until(inPlace(f.bMax)).ClickAt(centre(f.bMax)).Until(restored);
        break;
    case CoverPath::BossKey: {
        ASSERT_TRUE(f.HotKey2.Enabled());
        const std::vector<WORD> bossKey{VK_CONTROL, VK_SHIFT, static_cast<WORD>(f.HotKey2.VKey())};
        hand.ClickAt(centre(f.bMax)).Until(maximised).UntilShown(f.hWnd());
        hand.Chord(bossKey).Until([&] { return f.IsBossMode && !IsWindowVisible(f.hWnd()); });
        BossKeyAgain(hand, f)
            .Until([&] { return !f.IsBossMode && IsWindowVisible(f.hWnd()) && maximised(); })
            .UntilShown(f.hWnd());
        hand.Until(inPlace(f.bMax)).ClickAt(centre(f.bMax)).Until(restored);
        break;
    }
    }
    hand.UntilShown(f.hWnd());
    ASSERT_TRUE(hand.Run()) << "there and back";
    ClicksAnswerAfter(f, name);
}

struct CoverCase {
    CoverPath path;
    const char* name;     // for the test's name
    const char* meaning;  // for the failure's trace
};
const CoverCase kCoverCases[] = {
    {CoverPath::MaximiseButton, "MaximiseButton", "the maximise button"},
    {CoverPath::CaptionDoubleClick, "CaptionDoubleClick", "a double click on the caption strip"},
    {CoverPath::FullScreenAndBack, "FullScreenAndBack", "full screen by double click and back"},
    {CoverPath::FullScreenAndEsc, "FullScreenAndEsc", "full screen by double click, back by Esc"},
    {CoverPath::TrayRestore, "TrayRestore", "maximised, minimised and back by the tray icon"},
    {CoverPath::BossKey, "BossKey", "the boss key while maximised"},
};

class CoverTest : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(CoverTest, ClicksArriveAfterTheWindowCoveredTheScreen) {
#ifndef ZAVFLV_MANAGED_SCREEN
    // Without a window manager (no user's desktop) Wine runs the caption's move in a loop of its
    // own, whose ending at machine speed leaves the window without the activation now and then.
    if (kCoverCases[GetParam()].path == CoverPath::CaptionDoubleClick)
        GTEST_SKIP() << "the caption's double click is a case of the managed screen";
#endif
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"");
#ifdef ZAVFLV_MANAGED_SCREEN
    const DoubleClickTime slowHand(2000);
#endif
    const CoverCase& c = kCoverCases[GetParam()];
    ClicksArriveAfter(f, c.path, c.meaning);
}

INSTANTIATE_TEST_SUITE_P(Paths, CoverTest, ::testing::Range(0, static_cast<int>(std::size(kCoverCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return kCoverCases[info.param].name; });

// ---- full screen from every window state ---------------------------------------------------------

// Where the window's parts stand: each part's place in its container and whether it shows, the size
// the frame was last drawn for and the window's shape. Two windows of one size and state that give
// the same text are laid out alike.
std::string LayoutOf(Frmmain& f) {
    auto text = [](const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
               std::to_string(r.bottom - r.top);
    };
    const std::pair<const char*, runtime::Control*> parts[] = {
        {"mFile", &f.mFile},   {"mView", &f.mView},       {"mHelp", &f.mHelp},     {"bSearch", &f.bSearch},
        {"bMini", &f.bMini},   {"bMax", &f.bMax},         {"bExit", &f.bExit},     {"Image1", &f.Image1},
        {"Label1", &f.Label1}, {"Volume", &f.Volume},     {"Progress", &f.Progress}, {"bPrev", &f.bPrev},
        {"bPlay", &f.bPlay},   {"bPause", &f.bPause},     {"bStop", &f.bStop},     {"bOpen", &f.bOpen},
        {"bNext", &f.bNext},   {"PicBox", &f.PicBox},     {"PicShow", &f.PicShow}, {"SWF", &f.SWF},
        {"PicList", &f.PicList}, {"PicInfo", &f.PicInfo}, {"imgSplitter", &f.imgSplitter}, {"P1", &f.P1},
        {"P2", &f.P2}};
    std::string out;
    for (const auto& [name, part] : parts) {
        // (which of play and pause shows is the item's state, not the layout's)
        const bool either = part == &f.bPlay || part == &f.bPause;
        out += std::string(name) + " " + text(part->PixelRect()) + (part->Visible() || either ? "" : " hidden") + "\n";
    }
    const runtime::Picture frame = f.P1.Picture();
    out += "frame " + std::to_string(frame.PixelWidth()) + "x" + std::to_string(frame.PixelHeight()) + "\n";
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    const int kind = GetWindowRgn(f.hWnd(), shape);
    GetRgnBox(shape, &box);
    DeleteObject(shape);
    out += "shape " + (kind == ERROR ? std::string("none") : text(box)) + "\n";
    return out;
}

// What a hand does to the window, and how the window is to show after it.
enum class Act {
    MinimiseButton,   // the window's own minimise button
    TrayMinimise,     // the tray menu's 最小化
    TrayHide,         // the tray menu's 隐藏截面
    TrayFullScreen,   // the tray menu's 全屏显示
    TrayNormal,       // the tray menu's 正常模式
    ViewFullScreen,   // 查看 > 全屏显示
    ExitFullScreen,   // 退出全屏 of 控制, which a right click on the picture opens
    DoubleClick,      // a double click on the picture
    Esc,              // the Esc key
    TrayDoubleClick,  // a double click on the tray icon
    BossKey,          // the boss key
};
enum class Shown { Normal, Maximised, FullScreen, Minimised, Hidden };

const char* NameOf(Shown s) {
    switch (s) {
    case Shown::Normal: return "normal";
    case Shown::Maximised: return "maximised";
    case Shown::FullScreen: return "full screen";
    case Shown::Minimised: return "minimised";
    case Shown::Hidden: return "hidden";
    }
    return "?";
}

struct StateStep {
    Act act;
    Shown then;
};
struct StateCase {
    const char* name;
    bool maximised;  // the window starts maximised
    std::vector<StateStep> steps;
};
const StateCase kStateCases[] = {
    {"MinimisedTrayFullScreenTrayNormal",
     false,
     {{Act::MinimiseButton, Shown::Minimised}, {Act::TrayFullScreen, Shown::FullScreen}, {Act::TrayNormal, Shown::Normal}}},
    {"HiddenTrayFullScreenEsc",
     false,
     {{Act::TrayHide, Shown::Hidden}, {Act::TrayFullScreen, Shown::FullScreen}, {Act::Esc, Shown::Normal}}},
    {"MinimisedAndHiddenTrayFullScreenDoubleClick",
     false,
     {{Act::MinimiseButton, Shown::Minimised},
      {Act::TrayHide, Shown::Hidden},
      {Act::TrayFullScreen, Shown::FullScreen},
      {Act::DoubleClick, Shown::Normal}}},
    {"MaximisedMinimisedTrayFullScreenDoubleClick",
     true,
     {{Act::TrayMinimise, Shown::Minimised},
      {Act::TrayFullScreen, Shown::FullScreen},
      {Act::DoubleClick, Shown::Maximised}}},
    {"MaximisedViewFullScreenExitFullScreen",
     true,
     {{Act::ViewFullScreen, Shown::FullScreen}, {Act::ExitFullScreen, Shown::Maximised}}},
    {"MinimisedInFullScreenTrayFullScreenAgain",
     false,
     {{Act::ViewFullScreen, Shown::FullScreen},
      {Act::TrayMinimise, Shown::Minimised},
      {Act::TrayFullScreen, Shown::FullScreen},
      {Act::TrayNormal, Shown::Normal}}},
    {"MinimisedInFullScreenTrayNormal",
     false,
     {{Act::DoubleClick, Shown::FullScreen},
      {Act::TrayMinimise, Shown::Minimised},
      {Act::TrayNormal, Shown::Minimised},
      {Act::TrayDoubleClick, Shown::Normal}}},
    {"MaximisedHiddenInFullScreenTrayNormal",
     true,
     {{Act::DoubleClick, Shown::FullScreen},
      {Act::TrayHide, Shown::Hidden},
      {Act::TrayNormal, Shown::Hidden},
      {Act::TrayDoubleClick, Shown::Maximised}}},
    {"BossKeyInFullScreen",
     false,
     {{Act::DoubleClick, Shown::FullScreen},
      {Act::BossKey, Shown::Hidden},
      {Act::BossKey, Shown::FullScreen},
      {Act::ExitFullScreen, Shown::Normal}}},
};

class StateTest : public ScreenTest, public ::testing::WithParamInterface<int> {};

// 全屏显示 from the tray menu, the 查看 menu or a double click brings the window back from wherever
// it is (minimised, hidden, maximised, already full screen) in full screen, laid out as full screen
// from the normal window is; 正常模式, 退出全屏, Esc and the double click give back the normal or
// maximised window laid out as it was, also after a minimise or a hide in full screen. Real clicks
// and keys.
TEST_P(StateTest, FullScreenAndBackFromEveryWindowStateKeepTheLayout) {
    const StateCase& c = kStateCases[GetParam()];
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"", "140,220,640,480");
#ifdef ZAVFLV_MANAGED_SCREEN
    const DoubleClickTime slowHand(2000);
#endif
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    ASSERT_GE(TrayIcon().x, 0) << "Wine's tray window";
    // A clip that plays on through both rounds: a one-second card ended at a moment of its own, and
    // its end, in the second round, showed the bar's play button, whose window was then made.
    f.PlayList.AddItem(WinPath(FixtureDir() + "/clip_3min.flv"), L"", L"640x480", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; }));
    if (c.maximised) f.ToggleMaximised();
    Repaint(f.hWnd());

    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT start{};
    GetWindowRect(f.hWnd(), &start);
    auto at = [&f](const RECT& want) {
        RECT r{};
        GetWindowRect(f.hWnd(), &r);
        return EqualRect(&r, &want) != FALSE;
    };
    auto up = [&f] { return IsWindowVisible(f.hWnd()) && !IsIconic(f.hWnd()); };
    auto reached = [&](Shown s) -> std::function<bool()> {
        switch (s) {
        case Shown::Normal:
        case Shown::Maximised: return [&] { return up() && !commands::gFullScreen && at(start); };
        case Shown::FullScreen: return [&] { return up() && commands::gFullScreen && at(screen); };
        case Shown::Minimised: return [&f] { return IsWindowVisible(f.hWnd()) && IsIconic(f.hWnd()); };
        case Shown::Hidden: return [&f] { return !IsWindowVisible(f.hWnd()); };
        }
        return [] { return false; };
    };
    auto menuOpen = [] { return testsupport::OwnPopupMenu() != nullptr; };
    auto menuClosed = [] { return testsupport::OwnPopupMenu() == nullptr; };
    auto centre = [](runtime::Control& c) { return [&c] { return CentreOf(c.hWnd()); }; };
    // Wine's tray window, which the bare screen shows over every window, out of the way of the menu
    // buttons of a window at the screen's top left
    auto menuButton = [&](Steps& hand, controls::Command& button) -> Steps& {
        return hand
            .Do([] {
                if (HWND trayWindow = FindWindowW(L"__winex11_standalone_tray", nullptr)) ShowWindow(trayWindow, SW_HIDE);
            })
            .ClickAt(centre(button));
    };
    // an item of the tray icon's menu: the icon right-clicked, or, where the window covers Wine's
    // tray window, the icon's message as that click gives it
    auto trayItem = [&](Steps& hand, runtime::MenuItem& item) {
        if (up() && at(screen))
            hand.Do([&f] { PostMessageW(f.hWnd(), player::tray::kTrayMessage, 0, WM_RBUTTONUP); });
        else
            hand.RightClickAt([] { return TrayIcon(); });
        hand.Until(menuOpen).ClickAt([&item] { return ItemCentre(item); }).Until(menuClosed);
    };
    const std::vector<WORD> bossKey{VK_CONTROL, VK_SHIFT, static_cast<WORD>(f.HotKey2.VKey())};

    // How the window is laid out normal (or maximised) and in full screen, entered by the double
    // click and left by Esc: what every other way there and back must give.
    const Shown first = c.maximised ? Shown::Maximised : Shown::Normal;
    std::map<Shown, std::string> layout;
    layout[first] = LayoutOf(f);
    {
        Steps hand;
        hand.UntilShown(f.hWnd()).DoubleClickAt(centre(f.SWF)).Until(reached(Shown::FullScreen)).UntilShown(f.hWnd());
        hand.Do([&] { layout[Shown::FullScreen] = LayoutOf(f); });
        hand.Key(VK_ESCAPE).Until(reached(first)).UntilShown(f.hWnd());
        ASSERT_TRUE(hand.Run()) << "full screen by the double click, back by Esc";
        ASSERT_EQ(LayoutOf(f), layout[first]);
    }
    ShotOfScreen(std::string("states_") + c.name + "_0");
    // what is made once: the menus' pictures, the system's captions of a minimised window
    {
        Steps hand;
        // a window that covers the screen (maximised where no panel takes a strip) may lie over Wine's
        // tray window: the icon's message as its right click gives it
        if (up() && at(screen))
            hand.Do([&f] { PostMessageW(f.hWnd(), player::tray::kTrayMessage, 0, WM_RBUTTONUP); });
        else
            hand.RightClickAt([] { return TrayIcon(); });
        hand.Until(menuOpen).Do([] { EndMenu(); }).Until(menuClosed);
        for (controls::Command* button : {&f.mView, &f.mControl})
            menuButton(hand, *button).Until(menuOpen).Do([] { EndMenu(); }).Until(menuClosed);
        hand.ClickAt(centre(f.bMini)).Until(reached(Shown::Minimised));
        hand.DoubleClickAt([] { return TrayIcon(); }).Until(reached(first)).UntilShown(f.hWnd());
        ASSERT_TRUE(hand.Run());
        ASSERT_EQ(LayoutOf(f), layout[first]);
    }

    // The steps twice, the drawing objects counted between the rounds: what the first round leaves
    // may be kept as long as its state lasts (the off-screen image of a pause sign the boss key
    // brought, a button's first paint), and the second round, from the same state, adds nothing.
    std::optional<testsupport::GdiObjects> gdi;
    Shown now = first;
    int index = 0;
    for (int round = 1; round <= 2; ++round) {
        if (round == 2) {
            ASSERT_EQ(now, first) << "the round ends where it began";
            runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
            gdi.emplace();
        }
        for (const StateStep& s : c.steps) {
            SCOPED_TRACE(std::to_string(++index) + ": " + NameOf(now) + " -> " + NameOf(s.then));
            Steps hand;
            if (up()) hand.UntilShown(f.hWnd());
            switch (s.act) {
            case Act::MinimiseButton: hand.ClickAt(centre(f.bMini)); break;
            case Act::TrayMinimise: trayItem(hand, menu.mMini); break;
            case Act::TrayHide: trayItem(hand, menu.mHideWin2); break;
            case Act::TrayFullScreen: trayItem(hand, menu.mFullScreen); break;
            case Act::TrayNormal: trayItem(hand, menu.mNormal); break;
            case Act::ViewFullScreen:
                menuButton(hand, f.mView).Until(menuOpen).ClickAt([&] { return ItemCentre(menu.mFullScreen2); });
                break;
            case Act::ExitFullScreen:
                hand.RightClickAt(centre(f.SWF)).Until(menuOpen).ClickAt([&] { return ItemCentre(menu.mNormalWin); });
                break;
            case Act::DoubleClick: hand.DoubleClickAt(centre(f.SWF)); break;
            case Act::Esc: hand.Key(VK_ESCAPE); break;
            case Act::TrayDoubleClick: hand.DoubleClickAt([] { return TrayIcon(); }); break;
            case Act::BossKey:
#ifdef ZAVFLV_MANAGED_SCREEN
                // Wine takes keys only through a window of its own with the X focus, and the boss key
                // has hidden them all: the hot key comes back as the system gives it
                if (!up()) {
                    hand.Do([&] {
                        PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()),
                                     MAKELPARAM(MOD_CONTROL | MOD_SHIFT, f.HotKey2.VKey()));
                    });
                    break;
                }
#endif
                hand.Chord(bossKey);
                break;
            }
            hand.Until(menuClosed).Until(reached(s.then));
            if (s.then != Shown::Minimised && s.then != Shown::Hidden) hand.UntilShown(f.hWnd());
            const bool arrived = hand.Run();
            Repaint(f.hWnd());
            ShotOfScreen(std::string("states_") + c.name + "_" + std::to_string(index));
            ASSERT_TRUE(arrived) << NameOf(s.then);
            now = s.then;
            if (layout.count(now)) {
                EXPECT_EQ(LayoutOf(f), layout[now]) << NameOf(now);
            }
        }
    }
    runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
    EXPECT_EQ(gdi->Kept(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(States, StateTest, ::testing::Range(0, static_cast<int>(std::size(kStateCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return kStateCases[info.param].name; });

// Started maximised from Config.xml, then brought back by the maximise button: the clicks after it
// arrive.
TEST_F(ScreenTest, ClicksArriveAfterAStartMaximisedAndARestore) {
    Frmmain& f = Start("max=\"true\"", "200,150,640,480");
    f.PlayList.AddItem(WinPath(FixtureDir() + "/card_320x240.flv"), L"", L"320x240", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(Until([&] { return f.SWF.Player() && f.SWF.Player()->Stream().FrameSerial() > 0; }));
    ASSERT_TRUE(f.Maximized);
    Repaint(f.hWnd());
    Steps hand;
    hand.UntilShown(f.hWnd()).ClickAt([&] { return CentreOf(f.bMax.hWnd()); }).Until([&] { return !f.Maximized; });
    hand.UntilShown(f.hWnd());
    ASSERT_TRUE(hand.Run());
    ClicksAnswerAfter(f, "started maximised");
}

#ifdef ZAVFLV_MANAGED_SCREEN
// The X window of `hwnd` is where the X server sends the keys, and the window manager's active one.
bool XKeysGoTo(HWND hwnd) {
    const auto xid = reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"__wine_x11_whole_window"));
    const std::optional<std::string> said =
        testsupport::HostShell("xdotool getwindowfocus; xdotool getactivewindow", 10000);
    const std::string id = std::to_string(xid) + "\n";
    return xid && said && *said == id + id;
}
#endif

#ifdef ZAVFLV_MANAGED_SCREEN
// The icon of `hwnd` is in the notification area (a change of nothing answers whether it is there).
bool HasTrayIcon(HWND hwnd) {
    NOTIFYICONDATAA d{};
    d.cbSize = NOTIFYICONDATAA_V3_SIZE;
    d.hWnd = hwnd;
    return Shell_NotifyIconA(NIM_MODIFY, &d) != FALSE;
}

// The shown main window of the process `pid`, or null.
HWND MainWindowOf(DWORD pid) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        wchar_t title[64] = {};
        GetWindowTextW(h, title, 64);
        if (owner == pid && IsWindowVisible(h) && std::wstring(title) == L"ZavFLV播放器") return h;
    }
    return nullptr;
}

// A second copy of the shipped program, started from the same folder and closed by Alt+F4, leaves
// the first copy's tray icon. Alt+F4 given to Wine's own tray window (which a window manager may
// give the keys) hides it with every icon in it: the window hidden by 隐藏界面 shows it again, and a
// double click on the icon brings the window back.
TEST_F(ScreenTest, ASecondCopysCloseLeavesTheTrayIconAndAHiddenWindowItsWayBack) {
    Frmmain& f = Start("hint=\"false\"", "320,272,640,480");
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    ASSERT_GE(TrayIcon().x, 0) << "Wine's tray window, shown";
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    ASSERT_TRUE(Until([&] { return IsWindowVisible(tray) && HasTrayIcon(f.hWnd()); })) << "with the icon";
    const std::string dir = testsupport::ProgramDir();
    const std::wstring exe = tmp / L"ZavFlv.exe";
    ASSERT_TRUE(CopyFileW((std::wstring(dir.begin(), dir.end()) + L"\\ZavFlv.exe").c_str(), exe.c_str(), FALSE));
    std::wstring cmd = L"\"" + exe + L"\"";
    const std::wstring folder = tmp / L"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
    struct Ends {
        PROCESS_INFORMATION& pi;
        ~Ends() {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    } ends{pi};
    auto ended = [&pi] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; };
    HWND second = nullptr;
    ASSERT_TRUE(Until([&] { return (second = MainWindowOf(pi.dwProcessId)) != nullptr && HasTrayIcon(second); }, 30000))
        << "the second copy with its icon";
    ShotOfScreen("two_copies");
    // the second copy, over the first, takes a click on its status strip and then Alt+F4
    Steps hand;
    hand.Until([&] { return XAgrees(second); })
        .ClickAt([&] { return CentreOf(f.PicInfo.hWnd()); })
        .Until([&] { return XKeysGoTo(second); })
        .Do([] { XInput("key alt+F4"); })
        .Until(ended);
    ASSERT_TRUE(hand.Run()) << "Alt+F4 ended the second copy";
    EXPECT_TRUE(HasTrayIcon(f.hWnd())) << "the first copy's icon stays";
    EXPECT_TRUE(IsWindowVisible(tray));
    // Wine's tray window takes the keys (a click beside the icon) and Alt+F4: hidden, icons and all
    auto beside = [tray] {
        RECT r{};
        GetClientRect(tray, &r);
        POINT p{r.right - 6, r.bottom / 2};
        ClientToScreen(tray, &p);
        return p;
    };
    auto icon = [tray] {
        POINT p{GetSystemMetrics(SM_CXSMICON) / 2 + 2, GetSystemMetrics(SM_CYSMICON) / 2 + 2};
        ClientToScreen(tray, &p);
        return p;
    };
    POINT iconAt{};
    hand.ClickAt(beside)
        .Until([&] { return XKeysGoTo(tray); })
        .Do([&] {
            iconAt = icon();
            XInput("key alt+F4");
        })
        .Until([&] { return !IsWindowVisible(tray); })
        .Do([&] { EXPECT_TRUE(HasTrayIcon(f.hWnd())) << "the icon is there, in a hidden window"; });
    // 查看 > 隐藏界面: the way back shows, and the icon's double click takes it
    hand.ClickAt([&] { return CentreOf(f.mView.hWnd()); })
        .Until([] { return testsupport::OwnPopupMenu() != nullptr; })
        .ClickAt([&] { return ItemCentre(menu.mHideWin); })
        .Until([&] { return !IsWindowVisible(f.hWnd()); })
        .Until([&] { return IsWindowVisible(tray); })
        .Do([] { ShotOfScreen("tray_back_after_hide"); })
        .DoubleClickAt([&] { return iconAt; })
        .Until([&] { return IsWindowVisible(f.hWnd()); });
    EXPECT_TRUE(hand.Run()) << (IsWindowVisible(tray) ? "" : "Wine's tray window stayed hidden");
    if (!IsWindowVisible(tray)) ShowWindow(tray, SW_SHOWNA);
    if (!IsWindowVisible(f.hWnd())) f.Show();
}
#endif

// A window that a menu item, a button or the tray menu opens while it is already open behind the
// main window comes to the front and takes the keys: a click where both lie reaches it, typed text
// reaches its text box (the search window's), and Alt+F4 closes it, not the player.
TEST_F(ScreenTest, AWindowOpenedAgainComesToTheFront) {
    Frmmain& f = Start("", "320,272,640,480");
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    const POINT tray = TrayIcon();
    ASSERT_GE(tray.x, 0) << "Wine's tray window";
    struct Row {
        const char* name;
        controls::Command* button;  // null: the tray icon's menu
        runtime::MenuItem* item;    // null: the button itself opens it
        const wchar_t* caption;
        bool closes;  // by Alt+F4 (the download manager has no close box)
    } rows[] = {
        {"文件 > 下载管理", &f.mFile, &menu.mManageDown, L"视频下载管理器", false},
        {"tray > 下载管理", nullptr, &menu.mManageDown2, L"视频下载管理器", false},
        {"the search button", &f.bSearch, nullptr, L"视频搜索", true},
        {"工具 > 定时", &f.mTools, &menu.mSetTime, L"定时", true},
        {"工具 > 音频提取", &f.mTools, &menu.mTiQuMp3, L"Flv音频提取", true},
        {"工具 > 老板键", &f.mTools, &menu.mBossKey, L"老板键设置", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // open once, then the main window clicked to the front over it
        if (row.item)
            row.item->Click();
        else
            row.button->onClick();
        HWND form = nullptr;
        ASSERT_TRUE(Until([&] { return (form = ShownForm(row.caption)) != nullptr; }));
        Repaint(form);
        const POINT over = PlaceOver(form, f.hWnd());
        ASSERT_GE(over.x, 0) << "a place of the window over the main window";
        const POINT onMain = PlaceOfMainBeside(f, {form});
        ASSERT_GE(onMain.x, 0);
        Steps hand;
        hand.Click(onMain).Until([&] { return GetForegroundWindow() == f.hWnd(); });
        ASSERT_TRUE(hand.Run()) << "the main window came to the front";
        Repaint(f.hWnd());
        if (row.button) {
            hand.Click(CentreOf(row.button->hWnd()));
        } else {
            hand.RightClick(tray);
        }
        if (row.item) hand.Until([] { return testsupport::OwnPopupMenu() != nullptr; }).ClickAt([&] {
            return ItemCentre(*row.item);
        });
        hand.Until([&] { return GetForegroundWindow() == form && !testsupport::OwnPopupMenu(); }).Do([&] {
            EXPECT_TRUE(Within(form, GetFocus())) << "it takes the keys";
            MouseWatch::LastPress = nullptr;
        });
#ifdef ZAVFLV_MANAGED_SCREEN
        // the X server sends the keys to it, as at its first open
        hand.Until([&] { return XKeysGoTo(form); });
#endif
        if (!row.item) {
            // text typed goes into the search box, which had the keys before
            online::FrmSearch& search = online::FrmSearch::Get();
            hand.Do([&] { EXPECT_TRUE(Within(search.Text1.hWnd(), GetFocus())) << "the search box has the keys again"; })
                .Key('Z')
                .Key('A')
                .Key('V')
                .Until([&] { return search.Text1.Text().find(L"zav") != std::wstring::npos; });
        }
        hand.Click(over).Until([&] { return MouseWatch::LastPress != nullptr; });
        ASSERT_TRUE(hand.Run());
        EXPECT_TRUE(Within(form, MouseWatch::LastPress)) << "the click where both lie reached it: it is in front";
        EXPECT_EQ(GetForegroundWindow(), form);
        ShotOfScreen(std::string("opened_again_") + std::to_string(&row - rows));
        if (!row.closes) continue;
        // Alt+F4 closes it, and the player stays
        hand.Chord({VK_MENU, VK_F4}).Until([&] { return !IsWindow(form) || !IsWindowVisible(form); });
        EXPECT_TRUE(hand.Run()) << "Alt+F4 closed it";
        ASSERT_TRUE(Frmmain::IsLoaded() && IsWindowVisible(f.hWnd())) << "the player stays";
    }
}

#ifdef ZAVFLV_MANAGED_SCREEN
// Whichever way one of the program's windows that has the keys closes (a button of its own, Alt+F4,
// a question's 是 or 确定), the X server sends the keys to the main window again, and Windows
// activates it: a hand types on without a click.
TEST_F(ScreenTest, TheKeysComeBackToTheMainWindowWhenAWindowCloses) {
    Frmmain& f = Start("", "320,272,640,480");
    RealDialogs real;
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    struct Row {
        const char* name;
        runtime::MenuItem* item;  // null: the search button
        const wchar_t* caption;
        std::function<HWND()> button;  // the button that closes it; null: Alt+F4
        int answer;                    // the button of the question it asks then (0: none)
    } rows[] = {
        {"定时 by 取消", &menu.mSetTime, L"定时", [] { return commands::FrmSetTime::Get().XpCommand1.hWnd(); }, 0},
        {"定时 by Alt+F4", &menu.mSetTime, L"定时", nullptr, 0},
        {"老板键 by 取消", &menu.mBossKey, L"老板键设置", [] { return commands::FrmBossKey::Get().XpCommand1.hWnd(); }, 0},
        {"老板键 by 确定 and the box's 确定", &menu.mBossKey, L"老板键设置",
         [] {
             commands::FrmBossKey& d = commands::FrmBossKey::Get();
             d.Check1.Value(runtime::vbChecked);
             return d.cmdTimer.hWnd();
         },
         IDOK},
        {"下载管理 by 退出 and 是", &menu.mManageDown, L"视频下载管理器",
         [] { return online::FrmDownLoad::Get().FlatCmd2.hWnd(); }, IDYES},
        {"视频搜索 by 返回", nullptr, L"视频搜索", [] { return online::FrmSearch::Get().XpCommand3.hWnd(); }, 0},
        {"播放URL by 播放", &menu.mAddUrl, L"播放URL",
         [] {
             commands::FrmAddUrl& d = commands::FrmAddUrl::Get();
             d.Combo1.Text(L"http://127.0.0.1:9/keys.flv");
             return d.XpCommand1.hWnd();
         },
         0},
        {"音频提取 by Alt+F4", &menu.mTiQuMp3, L"Flv音频提取", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Steps hand;
        const POINT onMain = PlaceOfMainBeside(f, {});
        ASSERT_GE(onMain.x, 0);
        hand.Do([] { MouseWatch::LastPress = nullptr; }).Click(onMain).Until([&] {
            return MouseWatch::LastPress == f.hWnd() && XKeysGoTo(f.hWnd());
        });
        ASSERT_TRUE(hand.Run()) << "the main window has the keys before";
        if (row.item)
            row.item->Click();
        else
            f.bSearch.onClick();
        HWND form = nullptr;
        ASSERT_TRUE(Until([&] { return (form = ShownForm(row.caption)) != nullptr; }));
        Repaint(form);
        const std::vector<HWND> before = Steps::Shown();
        HWND question = nullptr;
        hand.Until([&] { return XKeysGoTo(form); });
        if (row.button)
            hand.ClickAt([&] { return CentreOf(row.button()); });
        else
            hand.Chord({VK_MENU, VK_F4});
        if (row.answer)
            hand.Until([&] { return (question = NewDialog(before)) != nullptr && GetDlgItem(question, row.answer); })
                .ClickAt([&] { return CentreOf(GetDlgItem(question, row.answer)); });
        hand.Until([&] { return !IsWindow(form) || !IsWindowVisible(form); })
            .Until([&] { return XKeysGoTo(f.hWnd()) && GetForegroundWindow() == f.hWnd(); });
        EXPECT_TRUE(hand.Run()) << "the keys came back to the main window";
        ShotOfScreen(std::string("keys_back_") + std::to_string(&row - rows));
    }
    if (runtime::Form* d = runtime::Form::FromHandle(ShownForm(L"定时"))) d->Unload();
}

// `upper` stands above `lower` in the window manager's stacking order.
bool XAbove(HWND upper, HWND lower) {
    const auto u = reinterpret_cast<UINT_PTR>(GetPropW(upper, L"__wine_x11_whole_window"));
    const auto l = reinterpret_cast<UINT_PTR>(GetPropW(lower, L"__wine_x11_whole_window"));
    const std::string said = testsupport::HostShell("xprop -root _NET_CLIENT_LIST_STACKING", 10000).value_or("");
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x..., 0x...", bottom first
    std::vector<UINT_PTR> ids;
    for (size_t at = said.find("0x"); at != std::string::npos; at = said.find("0x", at + 2))
        ids.push_back(static_cast<UINT_PTR>(std::strtoull(said.c_str() + at, nullptr, 16)));
    const auto up = std::find(ids.begin(), ids.end(), u), low = std::find(ids.begin(), ids.end(), l);
    return u && l && up != ids.end() && low != ids.end() && up > low;
}

// A place of `form`'s own surface (no control of it there) inside `other`'s rectangle; x -1 when none.
POINT SurfaceOver(HWND form, HWND other) {
    RECT c{}, o{};
    GetClientRect(form, &c);
    MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&c), 2);
    GetWindowRect(other, &o);
    for (int y = c.top + 3; y < c.bottom - 3; y += 5)
        for (int x = c.left + 3; x < c.right - 3; x += 5) {
            POINT in{x - c.left, y - c.top};
            if (PtInRect(&o, {x, y}) && ChildWindowFromPointEx(form, in, CWP_SKIPINVISIBLE) == form) return {x, y};
        }
    return {-1, -1};
}

// With 窗口置顶 on, every window the menus and buttons open comes above the main window and takes a
// real click where both lie, and still does after 窗口置顶 is switched off and on again while it is
// open.
TEST_F(ScreenTest, WindowsOpenedWhileOnTopComeAboveTheMainWindow) {
    Frmmain& f = Start("ontop=\"true\"", "320,272,640,480");
    RealDialogs real;
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    ASSERT_TRUE(menu.mOnTop.Checked());
    struct Row {
        const char* name;
        runtime::MenuItem* item;  // null: the search button
        const wchar_t* caption;
        controls::Command* menuButton;  // opened by real clicks through this menu (the modal one)
    } rows[] = {
        {"老板键", &menu.mBossKey, L"老板键设置", nullptr},    {"视频搜索", nullptr, L"视频搜索", nullptr},
        {"定时", &menu.mSetTime, L"定时", nullptr},            {"音频提取", &menu.mTiQuMp3, L"Flv音频提取", nullptr},
        {"下载管理", &menu.mManageDown, L"视频下载管理器", nullptr}, {"播放URL", &menu.mAddUrl, L"播放URL", nullptr},
        {"在线升级", &menu.mUpdate, L"在线升级", &f.mHelp},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Steps hand;
        HWND form = nullptr;
        POINT at{-1, -1};
        player_test::OpenWindow(hand, f, row.menuButton, row.item);
        hand.Until([&] { return (form = ShownForm(row.caption)) != nullptr; });
        // above and clicked, with 窗口置顶 on, off, and on again
        for (const bool on : {true, false, true}) {
            hand.Do([&, on] {
                    if (menu.mOnTop.Checked() != on) menu.mOnTop.Click();
                    Repaint(form);
                    at = SurfaceOver(form, f.hWnd());
                    EXPECT_GE(at.x, 0) << "a place of the window over the main window";
                    MouseWatch::LastPress = nullptr;
                })
                .Until([&] { return XAbove(form, f.hWnd()); })
                .ClickAt([&] { return at; })
                .Until([&] { return MouseWatch::LastPress != nullptr; })
                .Do([&, on] {
                    EXPECT_TRUE(Within(form, MouseWatch::LastPress))
                        << "the click reached it with 窗口置顶 " << (on ? "on" : "off");
                    EXPECT_EQ((GetWindowLongW(f.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on);
                    EXPECT_EQ((GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on)
                        << "it stays above other programs' windows only while the main window does";
                });
        }
        hand.Do([&] { ShotOfScreen(std::string("on_top_") + std::to_string(&row - rows)); })
            .Do([&] { runtime::Form::FromHandle(form)->Unload(); })
            .Until([&] { return !IsWindow(form); });
        EXPECT_TRUE(hand.Run()) << "it came above the main window each time";
    }
}
#endif

#ifdef ZAVFLV_MANAGED_SCREEN
// The windows the main window owns go with it when it is minimised by its button and come back with
// it when the tray icon is double-clicked, above it.
TEST_F(ScreenTest, OwnedWindowsComeBackWithTheMainWindow) {
    Frmmain& f = Start("", "320,272,640,480");
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    const POINT tray = TrayIcon();
    ASSERT_GE(tray.x, 0) << "Wine's tray window";
    menu.mManageDown.Click();
    menu.mSetTime.Click();
    HWND manager = nullptr, timer = nullptr;
    ASSERT_TRUE(Until([&] {
        manager = ShownForm(L"视频下载管理器");
        timer = ShownForm(L"定时");
        return manager && timer;
    }));
    // (the button's own handler: the manager stands over the button)
    Steps hand;
    hand.Do([&] { f.bMini.onClick(); })
        .Until([&] { return IsIconic(f.hWnd()) != FALSE; })
        .DoubleClick(tray)
        .Until([&] { return IsWindowVisible(f.hWnd()) && !IsIconic(f.hWnd()); })
        .Until([&] {
            return IsWindowVisible(manager) && !IsIconic(manager) && IsWindowVisible(timer) && !IsIconic(timer) &&
                   XAbove(manager, f.hWnd()) && XAbove(timer, f.hWnd());
        });
    EXPECT_TRUE(hand.Run()) << "they came back with it";
    ShotOfScreen("owned_back");
    for (HWND h : {timer, manager})
        if (runtime::Form* form = runtime::Form::FromHandle(h)) form->Unload();
}
#endif

// The windows the main window owns go with it when the boss key or the tray menu's 隐藏截面 hides
// it, and come back with it, above it: at the boss key's second press, the tray icon's double
// click and the tray menu's 显示界面. One that went meanwhile (定时 hides itself once its action is
// set) stays away.
TEST_F(ScreenTest, OwnedWindowsComeBackAfterTheBossKeyAndAHide) {
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"", "320,272,640,480");
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    ASSERT_GE(TrayIcon().x, 0) << "Wine's tray window";
    // opened afresh (an earlier case may have left one open): the main window owns them
    if (online::FrmDownLoad::IsLoaded()) online::FrmDownLoad::Get().Unload();
    if (commands::FrmSetTime::IsLoaded()) commands::FrmSetTime::Get().Unload();
    menu.mManageDown.Click();
    menu.mSetTime.Click();
    HWND manager = nullptr, timer = nullptr;
    ASSERT_TRUE(Until([&] {
        manager = ShownForm(L"视频下载管理器");
        timer = ShownForm(L"定时");
        return manager && timer;
    }));
    ASSERT_EQ(GetWindow(manager, GW_OWNER), f.hWnd());
    ASSERT_EQ(GetWindow(timer, GW_OWNER), f.hWnd());
    auto up = [](HWND h) { return IsWindowVisible(h) && !IsIconic(h); };
    auto allHidden = [&] { return !IsWindowVisible(f.hWnd()) && !IsWindowVisible(manager) && !IsWindowVisible(timer); };
    // back, each above the main window
    auto back = [&](std::initializer_list<HWND> owned) {
        return [&f, &up, owned] {
            for (HWND h : owned) {
                if (!up(h)) return false;
#ifdef ZAVFLV_MANAGED_SCREEN
                if (!XAbove(h, f.hWnd())) return false;
#endif
            }
            return up(f.hWnd());
        };
    };
    auto trayItem = [&](Steps& hand, runtime::MenuItem& item) -> Steps& {
        return hand.RightClickAt([] { return TrayIcon(); })
            .Until([] { return testsupport::OwnPopupMenu() != nullptr; })
            .ClickAt([&item] { return ItemCentre(item); });
    };
    const std::vector<WORD> bossKey{VK_CONTROL, VK_SHIFT, static_cast<WORD>(f.HotKey2.VKey())};
    Steps hand;
    hand.UntilShown(f.hWnd()).Chord(bossKey).Until([&] { return f.IsBossMode && allHidden(); });
    BossKeyAgain(hand, f)
        .Until([&] { return !f.IsBossMode; })
        .Until(back({manager, timer}))
        .Do([] { ShotOfScreen("owned_back_after_boss_key"); });
    trayItem(hand, menu.mHideWin2).Until(allHidden).DoubleClick(TrayIcon()).Until(back({manager, timer}));
    trayItem(hand, menu.mHideWin2).Until(allHidden);
    hand.Do([] { commands::FrmSetTime::Get().Hide(); });
    trayItem(hand, menu.mShowWin).Until(back({manager})).Do([] { ShotOfScreen("owned_back_after_show"); });
    EXPECT_TRUE(hand.Run()) << "they came back with it" << (IsWindowVisible(manager) ? "" : "; the manager did not")
                            << (IsWindowVisible(timer) ? "" : "; 定时 did not");
    EXPECT_FALSE(IsWindowVisible(timer)) << "定时, hidden meanwhile, stays away";
    for (HWND h : {timer, manager})
        if (runtime::Form* form = runtime::Form::FromHandle(h)) form->Unload();
}

// How often the system restacked a window of the thread while it lives.
class StackWatch {
public:
    explicit StackWatch(HWND window) : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) {
        Window = window;
        Count = 0;
    }
    ~StackWatch() { UnhookWindowsHookEx(hook_); }
    StackWatch(const StackWatch&) = delete;
    StackWatch& operator=(const StackWatch&) = delete;
    int Restacked() const { return Count; }

private:
    inline static HWND Window = nullptr;
    inline static int Count = 0;
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        if (code == HC_ACTION && m->message == WM_WINDOWPOSCHANGED && m->hwnd == Window &&
            !(reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_NOZORDER))
            ++Count;
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_;
};

// A question holds every window of the program, as a modal question must: while the download
// manager asks whether to quit, a click on the main window does nothing and brings nothing over
// the question, which comes back to the front no more top-most than it was, and whose 否 is then
// clicked where it stands.
TEST_F(ScreenTest, AQuestionHoldsEveryWindowOfTheProgram) {
    Frmmain& f = Start("", "320,272,640,480");
    RealDialogs real;
    commands::FrmMenu::Get().mManageDown.Click();
    HWND manager = nullptr;
    ASSERT_TRUE(Until([&] { return (manager = ShownForm(L"视频下载管理器")) != nullptr; }));
    Repaint(manager);
    HWND exitButton = online::FrmDownLoad::Get().FlatCmd2.hWnd();
    const std::vector<HWND> before = Steps::Shown();
    HWND question = nullptr;
    POINT onMain{-1, -1};
    std::optional<StackWatch> raises;
    Steps hand;
    hand.Click(CentreOf(exitButton))
        .Until([&] { return (question = NewDialog(before)) != nullptr; })
        .Do([&] {
            EXPECT_FALSE(IsWindowEnabled(f.hWnd())) << "the main window is held";
            EXPECT_FALSE(IsWindowEnabled(manager));
            onMain = PlaceOfMainBeside(f, {manager, question});
            EXPECT_GE(onMain.x, 0);
            raises.emplace(question);
        })
        .ClickAt([&] { return onMain; })
        .Until([&] { return raises->Restacked() > 0; })
        .Do([&] {
            // brought back to the front, and no more top-most than it was
            EXPECT_FALSE(GetWindowLongW(question, GWL_EXSTYLE) & WS_EX_TOPMOST) << "the question stays top-most";
        })
        .ClickAt([&] { return CentreOf(GetDlgItem(question, IDNO)); })
        .Until([&] { return !IsWindow(question); });
    EXPECT_TRUE(hand.Run()) << "the question kept the front and took its 否";
    EXPECT_TRUE(IsWindowEnabled(f.hWnd()));
    EXPECT_TRUE(IsWindowEnabled(manager));
    EXPECT_NE(ShownForm(L"视频下载管理器"), nullptr) << "否: the manager stays";
}

// A question asked while the top-most association prompt is up opens above it, not hidden under
// it: its 否, clicked where it stands, answers it.
TEST_F(ScreenTest, AQuestionAskedUnderATopMostPromptComesAboveIt) {
    Frmmain& f = Start();
    RealDialogs real;
    commands::FrmAcc& prompt = commands::FrmAcc::Get();
    prompt.Show();
    const std::vector<HWND> before = Steps::Shown();
    HWND question = nullptr;
    Steps hand;
    hand.Until([&] { return GetForegroundWindow() == prompt.hWnd(); })
        .Click(CentreOf(f.bExit.hWnd()))
        .Until([&] { return (question = NewDialog(before)) != nullptr; })
        .Do([&] {
            EXPECT_EQ(GetForegroundWindow(), question) << "it takes the keys";
            EXPECT_TRUE(Above(question, prompt.hWnd())) << "above the prompt";
            ShotOfScreen("question_over_prompt");
        })
        .ClickAt([&] { return CentreOf(GetDlgItem(question, IDNO)); })
        .Until([&] { return !IsWindow(question); });
    EXPECT_TRUE(hand.Run()) << "its 否 was clicked where it stands";
    EXPECT_TRUE(Frmmain::IsLoaded());
    if (commands::FrmAcc::IsLoaded()) commands::FrmAcc::Get().Unload();
}

#ifdef ZAVFLV_MANAGED_SCREEN
// ---- the second step of playing: previous past a row that cannot play, a seek near the end, a
// double click on the playing row ----

std::wstring PlaybackMedia(const char* name) { return WinPath(testsupport::Env("ZAVFLV_PLAYBACK_FIXTURES") + "/" + name); }

bool Begins(const std::wstring& text, const std::wstring& head) { return text.rfind(head, 0) == 0; }

// The rows the playlist started while it lives (in order), the time each row's stream first
// reported once it had started, and the player movie's reports with their times, for the account of
// a failure.
class RowWatch {
public:
    explicit RowWatch(Frmmain& f) : f_(f), replay_(f.PlayList.onRePlay), report_(f.SWF.onFSCommand) {
        f.PlayList.onRePlay = [this](const std::wstring& file) {
            started_.push_back(f_.PlayList.Playing);
            streamOf_ = 0;
            trace_ += std::to_string(GetTickCount64() % 100000) + " row " + std::to_string(f_.PlayList.Playing) + " starts\n";
            replay_(file);
        };
        f.SWF.onFSCommand = [this](std::wstring& command, std::wstring& args) {
            const int row = f_.PlayList.Playing;
            if (command == L"5" && args == L"start") streamOf_ = row;
            if (command == L"1" && streamOf_ == row && !firstTimes_.count(row)) firstTimes_[row] = _wtof(args.c_str());
            if (command != L"3" && command.size() == 1 && trace_.size() < 4000)
                trace_ += std::to_string(GetTickCount64() % 100000) + " row " + std::to_string(row) + ": " +
                          runtime::ToUtf8(command) + "=" + runtime::ToUtf8(args) + "\n";
            report_(command, args);
        };
    }
    ~RowWatch() {
        f_.PlayList.onRePlay = replay_;
        f_.SWF.onFSCommand = report_;
    }
    const std::vector<int>& Started() const { return started_; }
    // The first time row `row`'s stream reported after its start (-1: none yet).
    double FirstTime(int row) const {
        auto it = firstTimes_.find(row);
        return it == firstTimes_.end() ? -1 : it->second;
    }
    const std::string& Trace() const { return trace_; }

private:
    Frmmain& f_;
    std::function<void(const std::wstring&)> replay_;
    std::function<void(std::wstring&, std::wstring&)> report_;
    std::vector<int> started_;
    int streamOf_ = 0;  // the row whose stream reported its start
    std::map<int, double> firstTimes_;
    std::string trace_;
};

// Rows a, b, c of distinct pictures added by the playlist's + button; while a plays at 2 s, a click
// on the seek bar near its end (a playing, or paused there until play), or a double click whose
// second click comes as b starts: b plays from its beginning with its own pictures, a does not start
// again, and c waits for b's end. Each round starts a again from the list.
TEST_F(ScreenTest, ASeekNearTheEndNeverSkipsTheNextRow) {
    Frmmain& f = Start();
    testsupport::TestResponder answers;
    answers.OpenFile({PlaybackMedia("clipA15.flv"), PlaybackMedia("clipB15.flv"), PlaybackMedia("clipC15.flv")});
    Steps hand;
    hand.UntilShown(f.hWnd()).Click(CentreOf(f.bAdd.hWnd())).Until([&] { return f.PlayList.ListCount == 3; });
    ASSERT_TRUE(hand.Run()) << "the + button's dialog added the rows";
    struct Round {
        int percent;  // of the bar's width
        bool paused, doubleClick;
    } rounds[] = {{97, false, false}, {97, true, false}, {90, false, false}, {97, false, true}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(std::to_string(round.percent) + (round.paused ? "%, paused" : "%") +
                     (round.doubleClick ? ", double click" : ""));
        if (f.PlayList.Playing != 1) f.PlayList.Play(1);
        hand.Until([&] { return Begins(f.LabTime.Caption(), L"播放中 00:02/00:15  clipA15"); });
        if (round.paused) hand.Click(CentreOf(f.bPause.hWnd())).Until([&] { return f.bPlay.Visible(); });
        ASSERT_TRUE(hand.Run()) << runtime::ToUtf8(f.LabTime.Caption());
        RowWatch watch(f);
        const auto loads = f.Controller().Loads();
        RECT r{};
        GetWindowRect(f.Progress.hWnd(), &r);
        const POINT at{r.left + (r.right - r.left) * round.percent / 100, (r.top + r.bottom) / 2};
        ASSERT_EQ(WindowFromPoint(at), f.Progress.hWnd());
        uint64_t picturesOfB = 0;
        auto b = [&] {
            if (f.PlayList.Playing != 2 || !f.SWF.Player()) return false;
            picturesOfB = f.SWF.Player()->Stream().FrameSerial();
            return Begins(f.LabTime.Caption(), L"播放中 00:03/00:15  clipB15");
        };
        // (Wine starts the X helper for each click: a double click of two such steps needs time)
        std::unique_ptr<DoubleClickTime> slow;
        if (round.doubleClick) slow = std::make_unique<DoubleClickTime>(5000);
        hand.Click(at);
        if (round.doubleClick) hand.Until([&] { return f.PlayList.Playing != 1; }).Click(at);
        hand.Until([&] { return !f.Progress.Pressed(); });
        ASSERT_TRUE(hand.Run()) << "the press reached the seek bar";
        if (round.paused) {
            // a holds at its new place, short of its end, until play lets it play its last pictures
            ASSERT_TRUE(f.SWF.Player());
            EXPECT_GT(f.SWF.Player()->Stream().Time(), 13.0);
            EXPECT_TRUE(f.SWF.Player()->Stream().Paused() && f.bPlay.Visible());
            EXPECT_EQ(f.PlayList.Playing, 1);
            hand.Click(CentreOf(f.bPlay.hWnd()));
            ASSERT_TRUE(hand.Run());
        }
        EXPECT_TRUE(Until([&] { return b() || f.PlayList.Playing == 3; }, 20000)) << runtime::ToUtf8(f.LabTime.Caption());
        EXPECT_EQ(watch.Started(), std::vector<int>{2}) << watch.Trace();
        EXPECT_EQ(f.Controller().Loads(), loads + 1) << "b alone started, a not again\n" << watch.Trace();
        EXPECT_GE(watch.FirstTime(2), 0);
        EXPECT_LT(watch.FirstTime(2), 1.0) << "b from its beginning\n" << watch.Trace();
        EXPECT_GT(picturesOfB, 20u) << "b's own pictures shown";
    }
    f.bStop.onClick();
}

// Rows y.swf (a text), a, c added by the + button (y fails, a plays); 播放上一个 while a plays goes on
// backwards past y to c, and 播放下一个 from c goes on forwards past y to a.
TEST_F(ScreenTest, PreviousAndNextGoOnInTheirOwnDirectionPastARowThatCannotBePlayed) {
    Frmmain& f = Start();
    testsupport::TestResponder answers;
    answers.OpenFile({PlaybackMedia("y.swf"), PlaybackMedia("clipA15.flv"), PlaybackMedia("clipC15.flv")});
    Steps hand;
    hand.UntilShown(f.hWnd()).Click(CentreOf(f.bAdd.hWnd())).Until([&] { return f.PlayList.ListCount == 3; });
    ASSERT_TRUE(hand.Run()) << "the + button's dialog added the rows";
    ASSERT_TRUE(Until([&] { return f.PlayList.Playing == 2 && Begins(f.LabTime.Caption(), L"播放中 00:01/00:15  clipA15"); }))
        << f.PlayList.Playing << ": " << runtime::ToUtf8(f.LabTime.Caption());
    struct Step {
        const char* name;
        controls::Command& button;
        int row;
        const wchar_t* playing;
    } steps[] = {{"播放上一个", f.bPrev, 3, L"播放中 00:01/00:15  clipC15"},
                 {"播放下一个", f.bNext, 2, L"播放中 00:01/00:15  clipA15"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        RowWatch watch(f);
        hand.Click(CentreOf(step.button.hWnd())).Until([&] { return Begins(f.LabTime.Caption(), step.playing); });
        EXPECT_TRUE(hand.Run()) << f.PlayList.Playing << ": " << runtime::ToUtf8(f.LabTime.Caption());
        EXPECT_EQ(watch.Started(), (std::vector<int>{1, step.row})) << "over y only\n" << watch.Trace();
        EXPECT_EQ(f.PlayList.Selected, step.row);
    }
    f.bStop.onClick();
}

// A double click on the playing row changes nothing while it plays or holds, whatever came before:
// a start with a file then Stop and Play, a hand-over, a start with a file then Pause. Neither the
// first double click on the row nor a later one.
TEST_F(ScreenTest, ADoubleClickOnThePlayingRowNeverRestartsIt) {
    const std::wstring clip = PlaybackMedia("clipA15.flv");
    enum Before { StopAndPlay, HandOver, Paused };
    for (Before before : {StopAndPlay, HandOver, Paused}) {
        SCOPED_TRACE(before);
        if (before != HandOver) runtime::App.CommandForTests(L"\"" + clip + L"\"");
        Frmmain& f = Start();
        runtime::App.CommandForTests(std::nullopt);
        Steps hand;
        hand.UntilShown(f.hWnd());
        if (before == HandOver) {
            // as a second copy hands its file over: the text, then a click on the hidden button
            SendMessageW(f.Text1.hWnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(clip.c_str()));
            SendMessageW(f.Command1.hWnd(), BM_CLICK, 0, 0);
        }
        // shown as STATE, the stream at `second` or later
        auto at = [&f](const wchar_t* state, double second) {
            return [&f, state, second] {
                return Begins(f.LabTime.Caption(), state) && f.LabTime.Caption().find(L"clipA15") != std::wstring::npos &&
                       f.SWF.Player() && f.SWF.Player()->Stream().Time() >= second;
            };
        };
        hand.Until(at(L"播放中 ", 0.5));
        if (before == StopAndPlay)
            hand.Click(CentreOf(f.bStop.hWnd()))
                .Until([&] { return f.LabStatus.Caption() == L"已停止"; })
                .Click(CentreOf(f.bPlay.hWnd()));
        hand.Until(at(L"播放中 ", 3));
        if (before == Paused) hand.Click(CentreOf(f.bPause.hWnd())).Until(at(L"已暂停 ", 3));
        ASSERT_TRUE(hand.Run());
        POINT row{40, static_cast<int>(f.PlayList.ContentTop()) + f.PlayList.Pitch() / 2};
        ClientToScreen(f.PlayList.hWnd(), &row);
        ASSERT_EQ(WindowFromPoint(row), f.PlayList.hWnd());
        ASSERT_EQ(f.PlayList.Playing, 1);
        ASSERT_TRUE(f.SWF.Player());
        const auto loads = f.Controller().Loads();
        const double was = f.SWF.Player()->Stream().Time();
        double least = was;
        const std::function<bool()> look = [&] {
            if (f.SWF.Player()) least = std::min(least, f.SWF.Player()->Stream().Time());
            return f.Controller().Loads() != loads;
        };
        for (int click = 0; click < 2; ++click) {
            hand.Do([] { MouseWatch::LastPress = nullptr; }).DoubleClick(row).Until([&] {
                look();
                return MouseWatch::LastPress == f.PlayList.hWnd();
            });
            ASSERT_TRUE(hand.Run()) << "the double click reached the row";
            // a restart would start the stream again at 0
            EXPECT_FALSE(Until(look, 1500)) << "double click " << click + 1;
        }
        EXPECT_EQ(f.Controller().Loads(), loads) << "no restart";
        EXPECT_GE(least, was - 0.2) << "the picture never went back";
        EXPECT_EQ(f.PlayList.Playing, 1);
        EXPECT_TRUE(before == Paused ? f.bPlay.Visible() : f.bPause.Visible()) << "as it was";
        f.Unload();
        runtime::DoEvents();
    }
}
#endif

}  // namespace
