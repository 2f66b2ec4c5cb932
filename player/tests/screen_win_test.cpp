// The player as people use it, on the real screen and pointer: FLVs of four sizes made by ffmpeg
// at test time, seen in the normal window, maximised and in full screen, against ffmpeg's own
// frame scaled by ImageMagick; the window moved by its caption strip with real input and then
// clicked; every dialog opened after the boss key hid and showed the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "startup/media_state.h"
#include "runtime/core/encoding.h"
#include "flash/mf_h264_decoder.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "player/apply_skin.h"
#include "playlist/module_volume.h"
#include "playlist/progress_math.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"

namespace {

using player::Frmmain;

const std::string& FixtureDir() {
    static const std::string dir = testsupport::Env("ZAVFLV_PICTURE_FIXTURES");
    return dir;
}
std::wstring WinPath(const std::string& unixPath) { return runtime::FromUtf8(testsupport::HostPath(unixPath)); }

// Runs a shell command line on the Linux side (Wine starts Unix programs) and waits until it has
// written the file `done` (the handle Wine gives for a Unix program does not follow it to its end).
bool RunHost(const std::string& command, const std::string& done) {
    DeleteFileW(WinPath(done).c_str());
    std::wstring line = L"Z:\\bin\\sh -c \"" + runtime::FromUtf8(command + "; echo end >'" + done + "'") + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return runtime::PumpUntil([&] { return GetFileAttributesW(WinPath(done).c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000);
}

std::string ReadText(const std::string& unixPath) {
    std::string text;
    if (FILE* f = _wfopen(WinPath(unixPath).c_str(), L"rb")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        fclose(f);
    }
    return text;
}

// ImageMagick's PSNR (dB) between the screen's rectangle `shown` and ffmpeg's frame scaled to the
// picture's rectangle `picture` (shown is its top part, or all of it).
double PsnrAgainstFfmpeg(const RECT& picture, const RECT& shown, const std::string& size, const std::string& tag) {
    const RECT& screen = shown;
    const std::string dir = FixtureDir() + "/shots";
    CreateDirectoryW(WinPath(dir).c_str(), nullptr);
    const std::string got = dir + "/" + tag + ".bmp", want = dir + "/" + tag + "_ffmpeg.bmp",
                      out = dir + "/" + tag + ".psnr";
    if (!testsupport::SaveScreenBitmap(screen, WinPath(got))) return -1;
    const std::string geometry = std::to_string(picture.right - picture.left) + "x" +
                                 std::to_string(picture.bottom - picture.top) + "!";
    const std::string crop = std::to_string(shown.right - shown.left) + "x" + std::to_string(shown.bottom - shown.top) +
                             "+" + std::to_string(shown.left - picture.left) + "+" + std::to_string(shown.top - picture.top);
    DeleteFileW(WinPath(out).c_str());
    if (!RunHost("convert '" + FixtureDir() + "/card_" + size + ".png' -resize '" + geometry + "' -crop " + crop +
                     " +repage -type TrueColor 'bmp3:" + want + "' && compare -metric PSNR '" + got + "' '" + want +
                     "' null: 2>'" + out + "'",
                 out + ".end"))
        return -1;
    const std::string text = ReadText(out);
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

class ScreenTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;

    Frmmain& Start(const std::string& player = "") {
        DeleteFileW((PubModel::GetAppPath() + L"InfoList.dat").c_str());
        // the program's decoders, as its entry installs them
        flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
        Frmmain& f = player_test::StartMainWindow(tmp, "playerwnd=\"60,50,640,480\" " + player);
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
    static void Repaint(HWND hwnd) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        runtime::DoEvents();
        GdiFlush();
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
            if (commands::gFullScreen && f.P2.Visible()) {
                // the full-screen bar's visible top strip covers the picture's bottom
                POINT barTop{0, 0};
                ClientToScreen(f.P2.hWnd(), &barTop);
                compared.bottom = std::min<LONG>(compared.bottom, barTop.y);
            }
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
        // the bar at the bottom edge, sunk by 51 pixels, above the picture
        EXPECT_TRUE(f.P2.Visible());
        EXPECT_FLOAT_EQ(f.P2.Top(), f.ScaleHeight() - f.P2.Height() + 51);
        POINT onBar{screen.right / 2, screen.bottom - 3};
        HWND hit = WindowFromPoint(onBar);
        EXPECT_TRUE(hit == f.P2.hWnd() || IsChild(f.P2.hWnd(), hit)) << "the bar shows over the picture";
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

// Real pointer input, one event at a time as a hand gives them (Wine drops input still queued
// when a shaped window moves); a timer paces them, so the system's move loop runs it too.
class Hand {
public:
    void Move(POINT p) { Add(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p); }
    void Down(POINT p) { Add(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p); }
    void Up(POINT p) { Add(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p); }
    // Gives the events, then pumps until `done` (false when it never came).
    bool Give(const std::function<bool()>& done) {
        size_t next = 0;
        runtime::Timer pacer;
        pacer.Interval(15);
        pacer.onTimer = [&] {
            if (next < in_.size()) SendInput(1, &in_[next++], sizeof(INPUT));
        };
        pacer.Enabled(true);
        const bool ok = runtime::PumpUntil([&] { return next == in_.size() && done(); }, 10000);
        pacer.Enabled(false);
        in_.clear();
        return ok;
    }

private:
    void Add(DWORD flags, POINT p) {
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        INPUT i{};
        i.type = INPUT_MOUSE;
        i.mi.dwFlags = flags;
        i.mi.dx = (p.x * 65536 + sw / 2) / sw;
        i.mi.dy = (p.y * 65536 + sh / 2) / sh;
        in_.push_back(i);
    }
    std::vector<INPUT> in_;
};

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// After the window was moved by its caption strip, the next click answers at once.
TEST_F(ScreenTest, AfterAMoveByTheCaptionStripAClickAnswers) {
    Frmmain& f = Start();
    Repaint(f.hWnd());
    RECT before{};
    GetWindowRect(f.hWnd(), &before);
    // a place of the caption strip that no button or label covers
    RECT strip = f.Image1.PixelRect(), label = f.Label1.PixelRect();
    POINT grab{-1, -1};
    for (int x = (strip.left + strip.right) / 2; x > strip.left + 4 && grab.x < 0; x -= 7) {
        POINT p{x, (strip.top + strip.bottom) / 2};
        POINT at = p;
        ClientToScreen(f.hWnd(), &at);
        if (WindowFromPoint(at) == f.hWnd() && !PtInRect(&label, p)) grab = at;
    }
    ASSERT_GE(grab.x, 0) << "a free place on the caption strip";

    Hand hand;
    hand.Move(grab);
    hand.Down(grab);
    for (int step = 1; step <= 4; ++step) hand.Move({grab.x + 15 * step, grab.y + 10 * step});
    hand.Up({grab.x + 60, grab.y + 40});
    ASSERT_TRUE(hand.Give([&] {
        RECT now{};
        GetWindowRect(f.hWnd(), &now);
        return now.left != before.left && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    })) << "the window moved";
    runtime::DoEvents();
    EXPECT_EQ(GetCapture(), nullptr) << "nothing holds the mouse after the move";

    // a click on the playlist's close button: the pane closes
    ASSERT_TRUE(f.PicList.Visible());
    const POINT close = CentreOf(f.bClosePL.hWnd());
    hand.Move(close);
    hand.Down(close);
    hand.Up(close);
    EXPECT_TRUE(hand.Give([&] { return !f.PicList.Visible(); })) << "the click after the move answered";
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
    Hand hand;
    // Clicks at 4/5 of the bar (client coordinates of the slider's window); the value its press
    // gave, and what the slider holds once the mixer was polled three times after the release.
    auto click = [&](playlist::Progress& bar, const char* name) -> std::pair<long, long> {
        SCOPED_TRACE(name);
        RECT r{};
        GetWindowRect(bar.hWnd(), &r);
        const POINT at{r.left + (r.right - r.left) * 4 / 5, (r.top + r.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(at), bar.hWnd()) << "the slider is under the pointer";
        long pressed = -1;
        auto changed = bar.onChanged;
        bar.onChanged = [&](long& v, long& m) {
            if (pressed < 0) pressed = v;
            if (changed) changed(v, m);
        };
        hand.Move(at);
        hand.Down(at);
        hand.Up(at);
        EXPECT_TRUE(hand.Give([&] { return !bar.Pressed() && pressed >= 0; })) << "the press reached the slider";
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
    // the pointer at the bottom, on the bar itself where a strip of it shows
    POINT bottom{sw / 2, sh - 2};
    for (int x = 8; x < sw; x += 8)
        if (WindowFromPoint({x, sh - 2}) == f.P2.hWnd()) {
            bottom.x = x;
            break;
        }
    hand.Move(bottom);
    // up when the whole bar shows (it rises a few pixels a tick until then)
    ASSERT_TRUE(hand.Give([&] {
        RECT r{};
        GetWindowRect(f.P2.hWnd(), &r);
        return IsWindowVisible(f.P2.hWnd()) && r.bottom <= sh;
    })) << "the bar came up";
    const long volume2 = expected(f.Volume2);
    f.Volume2.Value(10);
    EXPECT_EQ(click(f.Volume2, "Volume2"), std::make_pair(volume2, volume2));
    // a seek bar of a playing item moves on with the time after the release: its press counts
    f.Progress2.Max(100);
    const long seek2 = expected(f.Progress2);
    EXPECT_EQ(click(f.Progress2, "Progress2").first, seek2);
    shot("sliders_clicked_fullscreen");
}

}  // namespace
