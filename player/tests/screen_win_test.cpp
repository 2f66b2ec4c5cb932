// The player as people use it, on the real screen and pointer: FLVs of four sizes made by ffmpeg
// at test time, seen in the normal window, maximised and in full screen, against ffmpeg's own
// frame scaled by ImageMagick; the window moved by its caption strip with real input and then
// clicked; every dialog opened after the boss key hid and showed the window; dialogs opened by real
// clicks from the window and the tray icon in front, with the keys; the first maximise; the
// full-screen bar following the pointer; the window back from the tray where it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/frm_acc.h"
#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "startup/media_state.h"
#include "runtime/core/encoding.h"
#include "flash/mf_h264_decoder.h"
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
#include "testsupport/popup.h"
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

// Real input in steps, as a hand gives it (Wine drops input still queued when a shaped window moves):
// each tick of a pacing timer runs the current step, which gives input (and is done) or waits for a
// condition. The system's own loops (menus, moves, message boxes, file dialogs) run the timer too, so
// steps go on inside them. A wait longer than 10 s ends the run as failed, closing what it can.
class Steps {
public:
    Steps& Move(POINT p) { return Mouse({MOUSEEVENTF_MOVE}, p); }
    Steps& Down(POINT p) { return Mouse({MOUSEEVENTF_LEFTDOWN}, p); }
    Steps& Up(POINT p) { return Mouse({MOUSEEVENTF_LEFTUP}, p); }
    // A quick click: the press and the release given together, both queued at once.
    Steps& Click(POINT p) { return Mouse({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, p); }
    Steps& DoubleClick(POINT p) {
        return Mouse({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN,
                      MOUSEEVENTF_LEFTUP},
                     p);
    }
    Steps& RightClick(POINT p) { return Mouse({MOUSEEVENTF_MOVE, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}, p); }
    Steps& Key(WORD vk) {
        steps_.push_back([vk] {
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wVk = in[1].ki.wVk = vk;
            in[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, in, sizeof(INPUT));
            return true;
        });
        return *this;
    }
    // A click on the place `where` gives when the step runs (a menu item's place is known once open).
    Steps& ClickAt(std::function<POINT()> where) {
        steps_.push_back([where] {
            Give({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, where());
            return true;
        });
        return *this;
    }
    Steps& Until(std::function<bool()> condition) {
        steps_.push_back(std::move(condition));
        return *this;
    }
    Steps& Do(std::function<void()> fn) {
        steps_.push_back([fn] {
            fn();
            return true;
        });
        return *this;
    }
    // Runs the steps; false (with a failure saying which step waited, and what was shown) when one
    // waited in vain.
    bool Run() {
        size_t next = 0;
        bool failed = false;
        ULONGLONG since = GetTickCount64();
        const std::vector<HWND> before = Shown();
        runtime::Timer pacer;
        pacer.Interval(15);
        pacer.onTimer = [&] {
            if (next >= steps_.size()) return;
            if (steps_[next]()) {
                ++next;
                since = GetTickCount64();
            } else if (GetTickCount64() - since > 10000) {
                failed = true;
                ADD_FAILURE() << "step " << next + 1 << " of " << steps_.size() << " waited in vain; shown:" << Describe();
                next = steps_.size();
                CloseNewWindows(before);
            }
        };
        pacer.Enabled(true);
        runtime::PumpUntil([&] { return next == steps_.size(); }, 600000);
        pacer.Enabled(false);
        steps_.clear();
        return !failed;
    }

    // This thread's shown top-level windows, top first.
    static std::vector<HWND> Shown() {
        std::vector<HWND> all;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && IsWindowVisible(h)) all.push_back(h);
        return all;
    }

private:
    static void Give(const std::vector<DWORD>& flags, POINT p) {
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        std::vector<INPUT> in;
        for (DWORD f : flags) {
            INPUT i{};
            i.type = INPUT_MOUSE;
            i.mi.dwFlags = f | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            i.mi.dx = (p.x * 65536 + sw / 2) / sw;
            i.mi.dy = (p.y * 65536 + sh / 2) / sh;
            in.push_back(i);
        }
        SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    }
    Steps& Mouse(std::vector<DWORD> flags, POINT p) {
        steps_.push_back([flags, p] {
            Give(flags, p);
            return true;
        });
        return *this;
    }
    static std::string Describe() {
        std::string text;
        for (HWND h : Shown()) {
            wchar_t title[64] = {}, cls[32] = {};
            GetWindowTextW(h, title, 64);
            GetClassNameW(h, cls, 32);
            text += "\n  " + runtime::ToUtf8(title) + " [" + runtime::ToUtf8(cls) + "]" +
                    (h == GetForegroundWindow() ? " foreground" : "") + (IsWindowEnabled(h) ? "" : " disabled");
        }
        return text;
    }
    // A menu, box or dialog left open by a failed wait would hold the test.
    static void CloseNewWindows(const std::vector<HWND>& before) {
        EndMenu();
        for (HWND h : Shown())
            if (std::find(before.begin(), before.end(), h) == before.end()) PostMessageW(h, WM_CLOSE, 0, 0);
    }
    std::vector<std::function<bool()>> steps_;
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

    Steps hand;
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

// The whole screen for the eye, when ZAVFLV_SHOTS names a folder.
void ShotOfScreen(const std::string& name) {
    const std::string shots = testsupport::Env("ZAVFLV_SHOTS");
    if (shots.empty()) return;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    testsupport::SaveScreenBitmap(screen, runtime::FromUtf8(testsupport::HostPath(shots + "/" + name + ".bmp")));
}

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
POINT ItemCentre(const runtime::MenuItem& item) {
    HWND popup = testsupport::OwnPopupMenu();
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0)) : nullptr;
    for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n; ++i) {
        RECT r{};
        if (GetMenuItemID(menu, i) == item.CommandId() && GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r))
            return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    ADD_FAILURE() << "no item " << runtime::ToUtf8(item.Caption()) << " in the open menu";
    return {0, 0};
}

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
    const RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN) - static_cast<LONG>(PubModel::GetTaskbarHeight())};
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

}  // namespace
