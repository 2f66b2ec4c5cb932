// Real input in steps, as a hand gives it, for tests on the real screen and pointer: the pointer
// and keys through the system (SendInput) on the bare test screen, or through the X server
// (xdotool) on a screen a window manager manages (the program defines ZAVFLV_MANAGED_SCREEN, so
// this header is compiled with each program's own choice).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "testsupport/host_shell.h"
#include "testsupport/pointer.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"

namespace testsupport {

inline POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The whole screen, every monitor of it, for the eye, when ZAVFLV_SHOTS names a folder.
inline void ShotOfScreen(const std::string& shot) {
    const std::string shots = Env("ZAVFLV_SHOTS");
    if (shots.empty()) return;
#ifdef ZAVFLV_MANAGED_SCREEN
    const std::string name = "managed_" + shot;
#else
    const std::string& name = shot;
#endif
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    SaveScreenBitmap(screen, runtime::FromUtf8(HostPath(shots + "/" + name + ".bmp")));
}

// A desktop point as the X server counts it: X's root begins at the top left of Wine's virtual
// screen, which a monitor above or left of the primary puts at negative numbers.
inline POINT XPoint(POINT p) {
    return {p.x - GetSystemMetrics(SM_XVIRTUALSCREEN), p.y - GetSystemMetrics(SM_YVIRTUALSCREEN)};
}
// The same as xdotool takes it, "x y".
inline std::string XPlace(POINT p) {
    const POINT x = XPoint(p);
    return std::to_string(x.x) + " " + std::to_string(x.y);
}

// The X server's own pointer and keys (xdotool): Wine's own input injection passes by whatever a
// window manager's screen puts in the way of the pointer, and by the X server's order of events.
inline void XInput(const std::string& args) {
    if (!HostShell("xdotool " + args, 10000)) ADD_FAILURE() << "xdotool " << args << " did not end";
}

// What the thread's mouse messages did while the steps run: whether one came at the point At(), and
// the window or control the last left press went to.
class MouseWatch {
public:
    MouseWatch() : hook_(SetWindowsHookExW(WH_MOUSE, Hook, nullptr, GetCurrentThreadId())) {}
    ~MouseWatch() { UnhookWindowsHookEx(hook_); }
    inline static bool Seen = false;
    inline static POINT At{-1, -1};
    inline static HWND LastPress = nullptr;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HC_ACTION) {
            const auto* m = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
            if (m->pt.x == At.x && m->pt.y == At.y) Seen = true;
            // a press soon after another at the same place is a double click's
            if (wp == WM_LBUTTONDOWN || wp == WM_NCLBUTTONDOWN || wp == WM_LBUTTONDBLCLK || wp == WM_NCLBUTTONDBLCLK)
                LastPress = m->hwnd;
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_;
};

#ifdef ZAVFLV_MANAGED_SCREEN
// The X server's keyboard focus is on the foreground window (by its title), or the foreground is
// hidden (the boss key's hot key goes to no window).
inline bool XFocusIsForeground() {
    HWND fg = GetForegroundWindow();
    if (!fg || !IsWindowVisible(fg)) return true;
    wchar_t title[256] = {};
    GetWindowTextW(fg, title, 256);
    const std::optional<std::string> focus = HostShell("xdotool getwindowfocus getwindowname", 10000);
    return focus && *focus == runtime::ToUtf8(title) + "\n";
}

// The X server shows `hwnd` where Wine has it, and so does the window manager's frame around it:
// the last move or resize is carried out, as a hand sees before it goes on (the frame lags behind
// the window itself, and what it holds comes back at its next change).
inline bool XAgrees(HWND hwnd) {
    const auto xid = reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"__wine_x11_whole_window"));
    RECT r{};
    if (!xid || !GetWindowRect(hwnd, &r)) return true;
    const std::string id = std::to_string(xid);
    const std::optional<std::string> said = HostShell(
        "xdotool getwindowgeometry --shell " + id + "; xdotool getwindowgeometry --shell $(xwininfo -id " + id +
            " -tree | sed -n 's/.*Parent window id: \\(0x[0-9a-f]*\\).*/\\1/p'); xprop -id " + id + " _NET_WM_STATE",
        10000);
    const POINT x = XPoint({r.left, r.top});
    const std::string where = "X=" + std::to_string(x.x) + "\nY=" + std::to_string(x.y) + "\nWIDTH=" +
                              std::to_string(r.right - r.left) + "\nHEIGHT=" + std::to_string(r.bottom - r.top) + "\n";
    const size_t first = said ? said->find(where) : std::string::npos;
    // a window that covers its monitor is full screen for the window manager (Wine asks for it)
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT& m = mi.rcMonitor;
    const bool covers = r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom &&
                        IsWindowVisible(hwnd);
    return first != std::string::npos && said->find(where, first + where.size()) != std::string::npos &&
           (said->find("_NET_WM_STATE_FULLSCREEN") != std::string::npos) == covers;
}

// How many moves by the system (the window manager's, on this screen) the thread's windows have
// begun and ended, while the steps run.
class SizeMoveWatch {
public:
    SizeMoveWatch() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) {}
    ~SizeMoveWatch() { UnhookWindowsHookEx(hook_); }
    inline static int Begun = 0, Ended = 0;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HC_ACTION) {
            const UINT msg = reinterpret_cast<CWPSTRUCT*>(lp)->message;
            if (msg == WM_ENTERSIZEMOVE) ++Begun;
            if (msg == WM_EXITSIZEMOVE) ++Ended;
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_;
};

inline std::string KeyName(WORD vk) {
    switch (vk) {
    case VK_ESCAPE: return "Escape";
    case VK_RETURN: return "Return";
    case VK_CONTROL: return "ctrl";
    case VK_SHIFT: return "shift";
    case VK_MENU: return "alt";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_PRIOR: return "Prior";
    case VK_NEXT: return "Next";
    case VK_SPACE: return "space";
    default:
        if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
        if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return "KP_" + std::to_string(vk - VK_NUMPAD0);
        return std::string(1, static_cast<char>(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk));
    }
}
#endif

// Real input in steps, as a hand gives it (Wine drops input still queued when a shaped window moves):
// each tick of a pacing timer runs the current step, which gives input (and is done) or waits for a
// condition. The system's own loops (menus, moves, message boxes, file dialogs) run the timer too, so
// steps go on inside them. A wait longer than 10 s ends the run as failed, closing what it can.
class Steps {
public:
    // `patience`: how long a step may wait before the run ends as failed.
    explicit Steps(ULONGLONG patience = 10000) : patience_(patience) {}
    Steps& Move(POINT p) { return Mouse({MOUSEEVENTF_MOVE}, p); }
    Steps& Down(POINT p) { return Mouse({MOUSEEVENTF_LEFTDOWN}, p); }
    Steps& Up(POINT p) { return Mouse({MOUSEEVENTF_LEFTUP}, p); }
    // A click: on the bare screen the press and the release queued at once, on the managed screen
    // the press held as a hand holds it.
    Steps& Click(POINT p) { return Mouse({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, p); }
    Steps& DoubleClick(POINT p) {
        return Mouse({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN,
                      MOUSEEVENTF_LEFTUP},
                     p);
    }
    Steps& RightClick(POINT p) { return Mouse({MOUSEEVENTF_MOVE, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}, p); }
    // An instant click: the press has ended before the program sees it (a touchpad's tap). The
    // other clicks of the managed screen hold the button as a hand does (kHeld).
    Steps& Tap(POINT p) {
        steps_.push_back([p] {
            Give({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}, p, false);
            return true;
        });
        return *this;
    }
    Steps& Key(WORD vk) { return Chord({vk}); }
    // Keys pressed together, in order, and released the other way round. On the managed screen they
    // are typed once the window manager has given the X focus to the foreground window, as a hand
    // types once the window is there.
    Steps& Chord(std::vector<WORD> vks) {
#ifdef ZAVFLV_MANAGED_SCREEN
        steps_.push_back([] { return XFocusIsForeground(); });
#endif
        steps_.push_back([vks] {
#ifdef ZAVFLV_MANAGED_SCREEN
            std::string keys;
            for (WORD vk : vks) keys += (keys.empty() ? "" : "+") + KeyName(vk);
            XInput("key " + keys);
#else
            std::vector<INPUT> in(vks.size() * 2);
            for (size_t i = 0; i < vks.size(); ++i) {
                in[i].type = in[in.size() - 1 - i].type = INPUT_KEYBOARD;
                in[i].ki.wVk = in[in.size() - 1 - i].ki.wVk = vks[i];
                in[in.size() - 1 - i].ki.dwFlags = KEYEVENTF_KEYUP;
            }
            SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
#endif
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
    Steps& RightClickAt(std::function<POINT()> where) {
        steps_.push_back([where] {
            Give({MOUSEEVENTF_MOVE, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}, where());
            return true;
        });
        return *this;
    }
    // A double click on the caption strip of a window that is not maximised, whose press begins a
    // move of the window. On the managed screen the window manager carries the move out: the first press is
    // let go once the move has begun, as a hand's press lasts that long, and the second given once
    // it has ended. (Wine takes a good part of a second to start the X helper for each step: the run
    // holds a longer double-click time, DoubleClickTime.)
    Steps& CaptionDoubleClickAt(std::function<POINT()> where) {
#ifdef ZAVFLV_MANAGED_SCREEN
        auto begun = std::make_shared<int>();
        steps_.push_back([where, begun] {
            *begun = SizeMoveWatch::Begun;
            const POINT p = where();
            XInput("mousemove " + XPlace(p) + " mousedown 1");
            return true;
        });
        steps_.push_back([begun] { return SizeMoveWatch::Begun > *begun; });
        steps_.push_back([] {
            XInput("mouseup 1");
            return true;
        });
        steps_.push_back([] { return SizeMoveWatch::Ended >= SizeMoveWatch::Begun; });
        steps_.push_back([] {
            XInput("mousedown 1 mouseup 1");
            return true;
        });
        return *this;
#else
        return DoubleClickAt(std::move(where));
#endif
    }
    Steps& DoubleClickAt(std::function<POINT()> where) {
        steps_.push_back([where] {
            Give({MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                 where());
            return true;
        });
        return *this;
    }
    Steps& Until(std::function<bool()> condition) {
        steps_.push_back(std::move(condition));
        return *this;
    }
    // Until the X server shows `window` as Wine has it (on the managed screen: the window manager
    // has placed it), and Wine has read what the X server said meanwhile: a late word of the X
    // server on an earlier place would undo the next change (a hand sees the window settle before
    // it goes on). The X pointer, moved a pixel, has reached the thread as a mouse message, after
    // every event before it.
    Steps& UntilShown(HWND window) {
#ifdef ZAVFLV_MANAGED_SCREEN
        steps_.push_back([window] { return XAgrees(window); });
#endif
        steps_.push_back([window] {
            // on the window, and not where the X pointer is now
            const POINT centre = CentreOf(window);
            const std::string now = HostShell("xdotool getmouselocation --shell", 10000).value_or("");
            const POINT x = XPoint(centre);
            const bool there =
                now.find("X=" + std::to_string(x.x) + "\nY=" + std::to_string(x.y) + "\n") != std::string::npos;
            MouseWatch::Seen = false;
            MouseWatch::At = {centre.x + (there ? 1 : 0), centre.y};
            XInput("mousemove " + XPlace(MouseWatch::At));
            return true;
        });
        // A move that does not reach the thread (now and then right after the window came to cover
        // the screen and Wine clipped the pointer to it) is followed by another, as a hand's pointer
        // moves on.
        auto since = std::make_shared<ULONGLONG>(0);
        steps_.push_back([since] {
            if (MouseWatch::Seen) return true;
            const ULONGLONG now = GetTickCount64();
            if (!*since) *since = now;
            if (now - *since < 1000) return false;
            *since = now;
            MouseWatch::At.x += MouseWatch::At.x % 2 ? -1 : 1;
            XInput("mousemove " + XPlace(MouseWatch::At));
            return false;
        });
        return *this;
    }
    // A held press on the middle of the window `target` gives when the step runs, which must be the
    // window there (a press meant for a button does not land on another window).
    Steps& Press(std::function<HWND()> target) {
        auto at = std::make_shared<POINT>();
        auto since = std::make_shared<ULONGLONG>();
        steps_.push_back([target, at, since] {
            const HWND window = target();
            *at = CentreOf(window);
            const HWND there = WindowFromPoint(*at);
            wchar_t cls[64] = {};
            GetClassNameW(there, cls, 64);
            EXPECT_EQ(there, window) << "the press lands on the window meant, not on a " << runtime::ToUtf8(cls);
#ifdef ZAVFLV_MANAGED_SCREEN
            XInput("mousemove " + XPlace(*at) + " mousedown 1" + kHeld +
                   " mouseup 1");
            *since = 0;
#else
            SendPointer(MOUSEEVENTF_LEFTDOWN, *at);
            *since = GetTickCount64();
#endif
            return true;
        });
        steps_.push_back([at, since] {
            if (!*since) return true;
            if (GetTickCount64() - *since < kHeldMs) return false;
            SendPointer(MOUSEEVENTF_LEFTUP, *at);
            return true;
        });
        return *this;
    }
    Steps& Do(std::function<void()> fn) {
        steps_.push_back([fn] {
            fn();
            return true;
        });
        return *this;
    }
    // `fn` in the same turn as `condition` is found to hold (what it checks still holds).
    Steps& When(std::function<bool()> condition, std::function<void()> fn) {
        steps_.push_back([condition, fn] {
            if (!condition()) return false;
            fn();
            return true;
        });
        return *this;
    }
    // Runs the steps; false (with a failure saying which step waited, and what was shown) when one
    // waited in vain.
    bool Run() {
        Start();
        runtime::PumpUntil([&] { return Done(); }, 600000);
        const bool failed = failed_;
        Stop();
        return !failed;
    }
    // Runs the steps from the message loops that come (a transfer's, a menu's) while the caller
    // waits on its own condition; Done() once the last has run or one waited in vain (Failed()).
    void Start() {
        next_ = 0;
        failed_ = false;
        since_ = GetTickCount64();
        before_ = Shown();
        mouse_ = std::make_unique<MouseWatch>();
#ifdef ZAVFLV_MANAGED_SCREEN
        sizeMoves_ = std::make_unique<SizeMoveWatch>();
#endif
        pacer_ = std::make_unique<runtime::Timer>();
        pacer_->Interval(15);
        pacer_->onTimer = [this] { Tick(); };
        pacer_->Enabled(true);
    }
    bool Done() const { return next_ >= steps_.size(); }
    bool Failed() const { return failed_; }
    size_t Next() const { return next_; }
    void Stop() {
        pacer_.reset();
        mouse_.reset();
#ifdef ZAVFLV_MANAGED_SCREEN
        sizeMoves_.reset();
#endif
        steps_.clear();
        next_ = 0;
    }
    // This thread's shown top-level windows, top first.
    static std::vector<HWND> Shown() {
        std::vector<HWND> all;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && IsWindowVisible(h)) all.push_back(h);
        return all;
    }

private:
    // How long the managed screen's presses are held, as a hand holds them.
    static constexpr const char* kHeld = " sleep 0.08";
    static constexpr ULONGLONG kHeldMs = 80;
    static void Give(const std::vector<DWORD>& flags, POINT p, bool held = true) {
#ifdef ZAVFLV_MANAGED_SCREEN
        std::string args = "mousemove " + XPlace(p);
        for (DWORD f : flags) {
            if (f & MOUSEEVENTF_LEFTDOWN) args += std::string(" mousedown 1") + (held ? kHeld : "");
            if (f & MOUSEEVENTF_LEFTUP) args += " mouseup 1";
            if (f & MOUSEEVENTF_RIGHTDOWN) args += std::string(" mousedown 3") + (held ? kHeld : "");
            if (f & MOUSEEVENTF_RIGHTUP) args += " mouseup 3";
        }
        XInput(args);
#else
        (void)held;
        std::vector<INPUT> in;
        for (DWORD f : flags) in.push_back(PointerInput(f, p));
        SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
#endif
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
            RECT r{};
            GetWindowRect(h, &r);
            text += "\n  " + runtime::ToUtf8(title) + " [" + runtime::ToUtf8(cls) + "] " + std::to_string(r.left) + "," +
                    std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
                    std::to_string(r.bottom - r.top) + (h == GetForegroundWindow() ? " foreground" : "") +
                    (IsWindowEnabled(h) ? "" : " disabled");
        }
        return text;
    }
    // A menu, box or dialog left open by a failed wait would hold the test.
    static void CloseNewWindows(const std::vector<HWND>& before) {
        EndMenu();
        for (HWND h : Shown())
            if (std::find(before.begin(), before.end(), h) == before.end()) PostMessageW(h, WM_CLOSE, 0, 0);
    }
    void Tick() {
        if (next_ >= steps_.size()) return;
        if (steps_[next_]()) {
            ++next_;
            since_ = GetTickCount64();
        } else if (GetTickCount64() - since_ > patience_) {
            failed_ = true;
            ADD_FAILURE() << "step " << next_ + 1 << " of " << steps_.size() << " waited in vain; shown:" << Describe();
            static int failures = 0;
            ShotOfScreen("steps_waited_in_vain_" + std::to_string(++failures));
            next_ = steps_.size();
            CloseNewWindows(before_);
        }
    }
    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    bool failed_ = false;
    ULONGLONG since_ = 0, patience_;
    std::vector<HWND> before_;
    std::unique_ptr<MouseWatch> mouse_;
#ifdef ZAVFLV_MANAGED_SCREEN
    std::unique_ptr<SizeMoveWatch> sizeMoves_;
#endif
    std::unique_ptr<runtime::Timer> pacer_;
};

}  // namespace testsupport
