// The input table every push button runs: message sequences with the real cursor moved over a shown
// form (the hover poll asks the system which window is under it), events recorded, and the look
// read back from the button's persistent image. A button under test draws its idle look red, the
// hovered look green, the pressed look blue (and the "on" look yellow).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "controls/common/button_input.h"
#include "runtime/controls/user_control.h"
#include "runtime/forms/forms.h"

namespace buttontest {

inline std::string LookOf(long color) {
    switch (color) {
    case 0x0000FF: return "idle";
    case 0x00FF00: return "hover";
    case 0xFF0000: return "pressed";
    case 0x00FFFF: return "on";
    default: {
        std::ostringstream s;
        s << "colour " << std::hex << color;
        return s.str();
    }
    }
}

// A borderless top-most form at a fixed place of the test display, pixels inside, with the button
// at (20, 20).
template <class Button>
class FrmHost : public runtime::FormOf<FrmHost<Button>> {
public:
    FrmHost() {
        this->BorderStyle(runtime::vbBSNone);
        this->ScaleMode(runtime::vbPixels);
        this->Move(kLeft * 15.0f, kTop * 15.0f, 200 * 15.0f, 120 * 15.0f);
        this->BackColor(0x808080);
        Button1.Move(20, 20, 40, 30);
        Other.Move(120, 20, 40, 30);
    }
    static constexpr int kLeft = 640, kTop = 520;
    Button Button1{*this};
    Button Other{*this};  // a second button that can take the focus
};

// One row: steps separated by blanks, and the events they must raise.
//   in / out / cover  cursor onto the button, onto the form beside it, onto a window over the button;
//                     a move message follows (a leave waits for the hover poll to notice)
//   hover             the real cursor onto the button, no message
//   down:B up:B dbl:B the mouse button B (L, R, M) at the cursor's place, as messages
//   key:K keyup:K     WM_KEYDOWN / WM_KEYUP of virtual key K to the button
//   click             a real click (SendInput) at the cursor's place
//   esc / enter       the key posted to the form (access keys of the Cancel / Default roles)
//   disable           the button's Enabled := False
//   =LOOK             the look drawn now (idle, hover, pressed, on)
struct Row {
    const char* name;
    const char* steps;
    const char* events;
};

inline const std::vector<Row>& InputRows() {
    static const std::vector<Row> rows = {
        {"press and release inside", "in =hover down:L =pressed up:L =hover", "In Down1 Click Up1"},
        {"leave while held and return", "in down:L out =idle in =pressed up:L", "In Down1 Out In Click Up1"},
        {"release outside", "in down:L out up:L =idle", "In Down1 Out Up1"},
        {"right button", "in down:R =hover up:R =hover", "In Down2 Up2"},
        {"middle button", "in down:M =pressed up:M", "In Down4 Click Up4"},
        {"double click", "in down:L up:L dbl:L =pressed up:L", "In Down1 Click Up1 Down1 Click Up1"},
        {"enter auto-repeat", "key:13 key:13 key:13 keyup:13 key:13",
         "Click KeyDown13 KeyDown13 KeyDown13 KeyUp13 Click KeyDown13"},
        {"shift then enter", "key:16 key:13 keyup:13 keyup:16", "KeyDown16 KeyDown13 KeyUp13 KeyUp16"},
        {"space", "key:32 =pressed key:32 keyup:32 =idle", "Click KeyDown32 KeyDown32 KeyUp32"},
        {"real click", "in click =hover", "In Down1 Click Up1"},
        {"disabled", "disable hover click esc enter =idle", ""},
        {"access keys", "esc enter", "Click Click"},
        {"leaving through an overlapping window", "in =hover cover =idle out in =hover", "In Out In"},
    };
    return rows;
}

// Runs the table on `Button`. `hovering` tells whether the button's hover poll runs.
template <class Button, class Hovering>
void RunInputTable(Hovering hovering) {
    using Form = FrmHost<Button>;
    for (const Row& row : InputRows()) {
        SCOPED_TRACE(row.name);
        SetCursorPos(5, 5);
        Form& f = Form::Get();
        f.Show();
        SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Button& b = f.Button1;
        b.Cancel(true);
        b.Default(true);
        HWND h = b.hWnd();
        runtime::DoEvents();

        std::vector<std::string> log;
        b.onClick = [&] { log.push_back("Click"); };
        b.onMouseDown = [&](int button, int, float, float) { log.push_back("Down" + std::to_string(button)); };
        b.onMouseUp = [&](int button, int, float, float) { log.push_back("Up" + std::to_string(button)); };
        b.onMouseIn = [&](int) { log.push_back("In"); };
        b.onMouseOut = [&](int) { log.push_back("Out"); };
        b.onKeyDown = [&](int& k, int) { log.push_back("KeyDown" + std::to_string(k)); };
        b.onKeyUp = [&](int& k, int) { log.push_back("KeyUp" + std::to_string(k)); };

        RECT br;
        GetWindowRect(h, &br);
        POINT inside{(br.left + br.right) / 2 - 8, (br.top + br.bottom) / 2};
        POINT beside{br.right + 20, (br.top + br.bottom) / 2};
        POINT covered{(br.left + br.right) / 2 + 10, (br.top + br.bottom) / 2};
        HWND cover = nullptr;
        POINT at = inside;
        auto client = [&](POINT screen) {
            ScreenToClient(h, &screen);
            return MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y));
        };
        WPARAM buttonsHeld = 0;
        auto moveTo = [&](POINT p) {
            at = p;
            SetCursorPos(p.x, p.y);
            SendMessageW(h, WM_MOUSEMOVE, buttonsHeld, client(p));
        };

        std::istringstream steps(row.steps);
        std::string step;
        while (steps >> step) {
            SCOPED_TRACE(step);
            if (step == "in") {
                moveTo(inside);
                EXPECT_TRUE(hovering(b));
            } else if (step == "hover") {
                // the real pointer only: a disabled button must not notice it
                SetCursorPos(inside.x, inside.y);
                at = inside;
                runtime::PumpUntil([&] { return hovering(b); }, 300);
            } else if (step == "out" || step == "cover") {
                if (step == "cover" && !cover) {
                    // a top-most window over the right half of the button (not a static: those are transparent
                    // to hit-testing)
                    cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Edit", L"", WS_POPUP | WS_VISIBLE,
                                            (br.left + br.right) / 2, br.top - 5, 40, 40, nullptr, nullptr,
                                            GetModuleHandleW(nullptr), nullptr);
                }
                moveTo(step == "out" ? beside : covered);
                EXPECT_TRUE(runtime::PumpUntil([&] { return !hovering(b); }, 3000)) << "the poll sees the pointer go";
            } else if (step.rfind("down:", 0) == 0 || step.rfind("up:", 0) == 0 || step.rfind("dbl:", 0) == 0) {
                char which = step.back();
                bool down = step[0] == 'd' && step[1] == 'o', dbl = step[0] == 'd' && step[1] == 'b';
                UINT base = which == 'L' ? WM_LBUTTONDOWN : which == 'R' ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
                WPARAM flag = which == 'L' ? MK_LBUTTON : which == 'R' ? MK_RBUTTON : MK_MBUTTON;
                // DOWN, UP and DBLCLK follow each other in that order for every button
                UINT msg = base + (down ? 0 : dbl ? 2 : 1);
                buttonsHeld = (down || dbl) ? (buttonsHeld | flag) : (buttonsHeld & ~flag);
                SendMessageW(h, msg, buttonsHeld, client(at));
            } else if (step.rfind("key:", 0) == 0) {
                SendMessageW(h, WM_KEYDOWN, static_cast<WPARAM>(std::stoi(step.substr(4))), 1);
            } else if (step.rfind("keyup:", 0) == 0) {
                SendMessageW(h, WM_KEYUP, static_cast<WPARAM>(std::stoi(step.substr(6))), 0xC0000001);
            } else if (step == "click") {
                INPUT in[2] = {};
                in[0].type = in[1].type = INPUT_MOUSE;
                in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
                SendInput(2, in, sizeof(INPUT));
                size_t before = log.size();
                runtime::PumpUntil([&] { return log.size() >= before + 3; }, b.Enabled() ? 3000 : 300);
            } else if (step == "esc" || step == "enter") {
                PostMessageW(f.hWnd(), WM_KEYDOWN, step == "esc" ? VK_ESCAPE : VK_RETURN, 1);
                runtime::DoEvents();
            } else if (step == "disable") {
                b.Enabled(false);
            } else if (step[0] == '=') {
                EXPECT_EQ(LookOf(b.Point(b.FromPixels(2), b.FromPixels(2))), step.substr(1));
            } else {
                FAIL() << "unknown step " << step;
            }
        }
        runtime::DoEvents();
        std::string joined;
        for (auto& e : log) joined += (joined.empty() ? "" : " ") + e;
        EXPECT_EQ(joined, row.events);
        if (cover) DestroyWindow(cover);
        f.Unload();
        runtime::DoEvents();
    }
    SetCursorPos(5, 5);
}

}  // namespace buttontest
