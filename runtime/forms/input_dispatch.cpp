#include "runtime/forms/input_dispatch.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/forms/control.h"

namespace runtime {

bool DecodeMouse(UINT msg, WPARAM wp, LPARAM lp, MouseInput& in) {
    in.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_MOUSEMOVE: in.kind = MouseInput::Move; in.button = ButtonsOf(wp); return true;
    case WM_LBUTTONDOWN: in.kind = MouseInput::Down; in.button = vbLeftButton; return true;
    case WM_RBUTTONDOWN: in.kind = MouseInput::Down; in.button = vbRightButton; return true;
    case WM_MBUTTONDOWN: in.kind = MouseInput::Down; in.button = vbMiddleButton; return true;
    case WM_LBUTTONUP: in.kind = MouseInput::Up; in.button = vbLeftButton; return true;
    case WM_RBUTTONUP: in.kind = MouseInput::Up; in.button = vbRightButton; return true;
    case WM_MBUTTONUP: in.kind = MouseInput::Up; in.button = vbMiddleButton; return true;
    case WM_LBUTTONDBLCLK: in.kind = MouseInput::DblClick; in.button = vbLeftButton; return true;
    case WM_RBUTTONDBLCLK: in.kind = MouseInput::DblClick; in.button = vbRightButton; return true;
    case WM_MBUTTONDBLCLK: in.kind = MouseInput::DblClick; in.button = vbMiddleButton; return true;
    default: return false;
    }
}

KeyEvent KeyEventOf(UINT msg) {
    switch (msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: return KeyEvent::Down;
    case WM_KEYUP: case WM_SYSKEYUP: return KeyEvent::Up;
    case WM_CHAR: return KeyEvent::Press;
    default: return KeyEvent::None;
    }
}

namespace {

// The combo box with the focus, or around the edit field with it, whose list is open.
HWND OpenListAround(HWND focus) {
    HWND h = focus;
    for (int depth = 0; h && depth < 2; ++depth) {
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 15);
        if (_wcsicmp(cls, L"ComboBox") == 0 && SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0)) return h;
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
        h = GetParent(h);
    }
    return nullptr;
}

// The key an open list took; its character, made when the key is translated, comes next. By then
// the list has closed, so the key's answer stands for it.
struct KeptKey {
    HWND hwnd = nullptr;
    WPARAM ch = 0;
};
thread_local KeptKey gKept;

}  // namespace

bool OpenListKey(MSG& msg) {
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN)) {
        gKept = {};
        const HWND owner = OpenListAround(msg.hwnd);
        if (!owner) return false;
        // The combo box closes its list itself, Enter taking the highlighted item; its edit field
        // leaves the list open (Wine).
        msg.hwnd = owner;
        gKept = {owner, msg.wParam == VK_ESCAPE ? WPARAM{27} : WPARAM{13}};
        return true;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        gKept = {};
    } else if (msg.message == WM_CHAR && gKept.hwnd) {
        const bool same = msg.hwnd == gKept.hwnd && msg.wParam == gKept.ch;
        gKept = {};
        if (same) msg.message = WM_NULL;
        return same;
    }
    return false;
}

namespace {

bool InsideOf(const Control* c, const Control* container) { return c->Container() == container && c->Windowless(); }

}  // namespace

Control* WindowlessAt(const Form& form, const Control* container, POINT pt, bool mouseOnly) {
    const auto& all = form.Controls();
    for (size_t i = all.size(); i-- > 0;) {
        Control* c = all[i];
        if (!InsideOf(c, container) || !c->Visible()) continue;
        if (mouseOnly && (!c->TakesMouse() || !c->Enabled())) continue;
        RECT r = c->PixelRect();
        if (PtInRect(&r, pt)) return c;
    }
    return nullptr;
}

void PaintWindowless(HDC dc, const Form& form, const Control* container) {
    // a copy: painting must not be disturbed by a control added or removed meanwhile
    std::vector<Control*> all = form.Controls();
    for (Control* c : all) {
        if (!InsideOf(c, container) || !c->Visible()) continue;
        int saved = SaveDC(dc);
        RECT r = c->PixelRect();
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        Fenced(L"Control::PaintWindowless", [&] { c->PaintWindowless(dc); });
        RestoreDC(dc, saved);
    }
}

bool MouseDispatch::Message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Form& form, const Control* container,
                            const Raise& raise) {
    MouseInput in;
    if (!DecodeMouse(msg, wp, lp, in)) return false;
    const bool press = in.kind == MouseInput::Down || in.kind == MouseInput::DblClick;
    const bool allUp = in.kind == MouseInput::Up && ButtonsOf(wp) == 0;

    // A control that took a press keeps the mouse; it may have gone meanwhile.
    Control* target = nullptr;
    if (child_) {
        const auto& all = form.Controls();
        if (std::find(all.begin(), all.end(), child_) != all.end())
            target = child_;
        else
            child_ = nullptr;
    }
    if (!target) target = WindowlessAt(form, container, in.pt, true);
    if (target) {
        RECT r = target->PixelRect();
        // The mouse is taken before the press is raised: a handler that gives it away (a window
        // move, a menu) ends the press, and the window must not take the mouse back afterwards.
        Control* const before = child_;
        const bool hadCapture = GetCapture() == hwnd;
        if (press) {
            child_ = target;
            if (!hadCapture) SetCapture(hwnd);
        }
        bool handled = false;
        Fenced(L"Control::MouseMessage",
               [&] { handled = target->MouseMessage(msg, wp, POINT{in.pt.x - r.left, in.pt.y - r.top}); });
        if (press && !handled) child_ = before;  // the window's own press below keeps the mouse
        if (handled) {
            if (press && GetCapture() != hwnd) child_ = nullptr;
            if (allUp) {
                child_ = nullptr;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return true;
        }
        if (target == child_ && allUp) child_ = nullptr;
    }

    int shift = ShiftState();
    switch (in.kind) {
    case MouseInput::Down:
        buttonsDown_ |= in.button;
        if (GetCapture() != hwnd) SetCapture(hwnd);
        if (in.button == vbLeftButton) clickArmed_ = true;
        raise(Down, in.button, shift, in.pt);
        break;
    case MouseInput::DblClick:
        // the second press of a double click is a double click, not a press
        buttonsDown_ |= in.button;
        if (GetCapture() != hwnd) SetCapture(hwnd);
        clickArmed_ = false;
        if (in.button == vbLeftButton)
            raise(DblClick, 0, shift, in.pt);
        else
            raise(Down, in.button, shift, in.pt);
        break;
    case MouseInput::Up: {
        buttonsDown_ &= ~in.button;
        if (buttonsDown_ == 0 && GetCapture() == hwnd) ReleaseCapture();
        raise(Up, in.button, shift, in.pt);
        if (in.button == vbLeftButton && clickArmed_) {
            clickArmed_ = false;
            RECT c;
            if (IsWindow(hwnd) && GetClientRect(hwnd, &c) && PtInRect(&c, in.pt)) raise(Click, 0, shift, in.pt);
        }
        break;
    }
    case MouseInput::Move:
        raise(Move, in.button, shift, in.pt);
        break;
    }
    return true;
}

void MouseDispatch::CaptureLost() {
    buttonsDown_ = 0;
    child_ = nullptr;
}

bool LeftPressHeld() {
    // the physical button that gives the left press
    const int physical = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (!(GetAsyncKeyState(physical) & 0x8000)) return false;
    // (the look reads what the system has received meanwhile, the release included)
    MSG up{};
    return !PeekMessageW(&up, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE);
}

DataObject TakeDrop(HDROP drop, POINT& pt) {
    DataObject data;
    UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        UINT len = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(len + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), len + 1);
        name.resize(len);
        data.Files.push_back(std::move(name));
    }
    pt = POINT{0, 0};
    DragQueryPoint(drop, &pt);
    DragFinish(drop);
    return data;
}

bool DropOnWindowless(const Form& form, const Control* container, DataObject& data, int& effect, POINT pt) {
    const auto& all = form.Controls();
    for (size_t i = all.size(); i-- > 0;) {
        Control* c = all[i];
        RECT r = c->PixelRect();
        if (!InsideOf(c, container) || !c->Visible() || !c->AcceptsDrop() || !PtInRect(&r, pt)) continue;
        c->Drop(data, effect, vbLeftButton, ShiftState(), POINT{pt.x - r.left, pt.y - r.top});
        return true;
    }
    return false;
}

}  // namespace runtime
