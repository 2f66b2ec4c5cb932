#include "winkit/flat_control.h"

#include <uxtheme.h>

#include <map>
#include <memory>

#include "runtime/controls/standard.h"
#include "runtime/core/error.h"
#include "runtime/forms/app.h"
#include "runtime/forms/control.h"
#include "winkit/colour_mix.h"

namespace winkit {

namespace {

using runtime::OleColor;

constexpr OleColor kButtonFace = 0x8000000F;
constexpr OleColor kButtonShadow = 0x80000010;
constexpr OleColor k3DHighlight = 0x80000014;
constexpr OleColor kWindowBackground = 0x80000005;
constexpr OleColor kWindowText = 0x80000008;

// Controls whose hover timer runs, by control window (window thread only).
std::map<HWND, cFlatControl*>& HotControls() {
    static auto* hot = new std::map<HWND, cFlatControl*>;
    return *hot;
}

COLORREF Colour(OleColor c) { return static_cast<COLORREF>(runtime::TranslateOleColor(c)); }

// Top and left edges in `first`, bottom and right in `second`, one pixel wide; a rectangle with
// left equal to right draws the column x = left alone.
void pvDrawFrame(HDC dc, const RECT& r, OleColor first, OleColor second) {
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(first));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, old);
    DeleteObject(pen);
    if (r.left == r.right) return;
    pen = CreatePen(PS_SOLID, 1, Colour(second));
    old = SelectObject(dc, pen);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A downward triangle of 5, 3 and 1 pixels in the middle of `r`.
void pvDrawArrow(HDC dc, const RECT& r, OleColor colour) {
    int x = r.left + (r.right - r.left) / 2;
    int y = r.top + (r.bottom - r.top) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x - 2, y - 1, nullptr);
    LineTo(dc, x + 3, y - 1);
    MoveToEx(dc, x - 1, y, nullptr);
    LineTo(dc, x + 2, y);
    MoveToEx(dc, x, y + 1, nullptr);
    LineTo(dc, x + 1, y + 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

RECT Shrunk(RECT r, int by) {
    InflateRect(&r, -by, -by);
    return r;
}

RECT Column(int x, int top, int bottom) { return {x, top, x, bottom}; }

// Visual styles off for one window: the combo box is then drawn in the classic way we draw over.
void pvNoTheme(HWND hwnd) { SetWindowTheme(hwnd, L" ", L" "); }

}  // namespace

cFlatControl::~cFlatControl() { pvDetachMessages(); }

std::int32_t cFlatControl::pvMixColour(OleColor a, OleColor b, int w) {
    return static_cast<std::int32_t>(MixColour(static_cast<std::uint32_t>(runtime::TranslateOleColor(a)),
                                               static_cast<std::uint32_t>(runtime::TranslateOleColor(b)), w));
}

void cFlatControl::Attach(runtime::Control& objthis) {
    pvDetachMessages();
    alive_ = std::make_shared<int>(0);  // a wait of an earlier attach lapses
    HWND hwnd = objthis.hWnd();
    if (!hwnd && objthis.Parent().hWnd()) hwnd = objthis.hWnd();  // reading hWnd loads the form
    const bool waiting = !hwnd && objthis.WindowWaiting();
    if (!hwnd && !waiting)
        runtime::Raise(runtime::err::WrongControlType, runtime::App.EXEName() + L".cFlatControl",
                       L"Incorrect control type passed to 'Attach' parameter - must be a control with a hWnd property.");
    combo_ = false;
    bordered_ = false;
    // A text box gives up its outline to the border: 2 pixels in on every side, whatever the
    // container measures in.
    auto moveInward = [&] {
        RECT r = objthis.PixelRect();
        objthis.SetPixelRect({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
    };
    const bool fileList = dynamic_cast<runtime::FileListBox*>(&objthis) != nullptr;
    enum class Notify { None, Parent, Self, Form } notify = Notify::None;
    if (dynamic_cast<runtime::ComboBox*>(&objthis)) {
        notify = Notify::Parent;
        combo_ = true;
    } else if (dynamic_cast<runtime::ListBox*>(&objthis) && !fileList) {
        notify = Notify::Self;
        bordered_ = true;
    } else if (dynamic_cast<runtime::TextBox*>(&objthis)) {
        bordered_ = true;
        moveInward();
    } else if (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & 2)) {
        notify = Notify::Form;
        combo_ = true;
    } else {
        moveInward();
    }
    // a hidden control whose window is not made yet is hooked when it is
    objthis.WhenWindowMade(alive_, [this, &objthis, notify] {
        HWND h = objthis.hWnd();
        notify_ = notify == Notify::Parent ? GetParent(h)
                  : notify == Notify::Self ? h
                  : notify == Notify::Form ? objthis.Parent().hWnd()
                                           : nullptr;
        pvAttachMessages(h);
    });
}

void cFlatControl::pvAttachMessages(HWND hwnd) {
    control_ = hwnd;
    if (!control_) return;
    edit_ = (GetWindowLongPtrW(control_, GWL_STYLE) & 2) ? GetWindow(control_, GW_CHILD) : nullptr;
    runtime::SubclassHost& host = runtime::GSubclass();
    for (UINT msg : {UINT(WM_PAINT), UINT(WM_SETFOCUS), UINT(WM_KILLFOCUS), UINT(WM_MOUSEMOVE), UINT(WM_NCDESTROY)})
        host.AttachMessage(this, control_, msg);
    if (edit_)
        for (UINT msg : {WM_SETFOCUS, WM_KILLFOCUS, WM_MOUSEMOVE}) host.AttachMessage(this, edit_, msg);
    if (combo_) {
        if (notify_) host.AttachMessage(this, notify_, WM_COMMAND);
        pvNoTheme(control_);
        if (edit_) RedrawWindow(edit_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_INTERNALPAINT);
    }
    attached_ = true;
}

void cFlatControl::pvDetachMessages() {
    if (!attached_) return;
    pvStopHotTrack(false);
    runtime::SubclassHost& host = runtime::GSubclass();
    for (UINT msg : {UINT(WM_PAINT), UINT(WM_SETFOCUS), UINT(WM_KILLFOCUS), UINT(WM_MOUSEMOVE), UINT(WM_NCDESTROY)})
        host.DetachMessage(this, control_, msg);
    if (edit_)
        for (UINT msg : {WM_SETFOCUS, WM_KILLFOCUS, WM_MOUSEMOVE}) host.DetachMessage(this, edit_, msg);
    if (combo_ && notify_) host.DetachMessage(this, notify_, WM_COMMAND);
    control_ = edit_ = notify_ = nullptr;
    attached_ = false;
}

void cFlatControl::Forget() {
    // The control window is going: its attachments go with it, and nothing may be drawn on a
    // handle that a later window could reuse.
    pvDetachMessages();
}

bool cFlatControl::DroppedDown() const {
    return combo_ && control_ && SendMessageW(control_, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

long cFlatControl::MsgResponse() {
    return runtime::GSubclass().CurrentMessage() == WM_PAINT ? runtime::emrPostProcess : runtime::emrPreprocess;
}

bool cFlatControl::FocusIsOurs() const {
    HWND focus = GetFocus();
    return focus && (focus == control_ || focus == edit_);
}

LRESULT cFlatControl::WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
    if (!control_) return 0;
    const bool ours = hwnd == control_ || (edit_ && hwnd == edit_);
    switch (iMsg) {
    case WM_SETFOCUS:
        if (!ours) break;
        pvDrawState(true, false);
        pvStopHotTrack(false);
        break;
    case WM_KILLFOCUS:
        if (ours) pvDrawState(false, false);
        break;
    case WM_PAINT:
        if (hwnd == control_) {
            bool dropped = DroppedDown();
            bool active = FocusIsOurs() || dropped;
            pvDrawState(active, dropped);
            if (active) pvStopHotTrack(false);
        }
        break;
    case WM_COMMAND:
        if (hwnd == notify_ && reinterpret_cast<HWND>(lParam) == control_) {
            if (HIWORD(wParam) == CBN_CLOSEUP) pvDrawState(FocusIsOurs(), false);
            pvStopHotTrack(false);
        }
        break;
    case WM_MOUSEMOVE:
        if (ours && !hot_ && !FocusIsOurs() && !DroppedDown()) {
            pvDrawState(true, false);
            hot_ = true;
            HotControls()[control_] = this;
            SetTimer(control_, kHotTimer, 10, &cFlatControl::HotTimerProc);
        }
        break;
    case WM_NCDESTROY:
        if (hwnd == control_) Forget();
        break;
    default:
        break;
    }
    return 0;
}

void CALLBACK cFlatControl::HotTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    auto it = HotControls().find(hwnd);
    if (id != kHotTimer || it == HotControls().end()) {
        KillTimer(hwnd, id);
        return;
    }
    cFlatControl* self = it->second;
    self->pvStopHotTrack(true);
    if (!self->hot_) self->pvDrawState(false, false);
}

void cFlatControl::pvStopHotTrack(bool testPointer) {
    if (testPointer && control_) {
        POINT p{};
        RECT r{};
        GetCursorPos(&p);
        GetWindowRect(control_, &r);
        if (PtInRect(&r, p)) return;
    }
    if (control_) KillTimer(control_, kHotTimer);
    auto it = HotControls().find(control_);
    if (it != HotControls().end() && it->second == this) HotControls().erase(it);
    hot_ = false;
}

void cFlatControl::pvDrawState(bool active, bool dropped) {
    const bool classic = flatStyle_ == 0;
    if (active)
        pvDraw(dropped ? 4 : 2, classic ? kButtonShadow : kHotColour, classic ? k3DHighlight : kHotColour);
    else
        pvDraw(1, classic ? kButtonFace : kRestColour, classic ? kButtonFace : kRestColour);
}

void cFlatControl::pvDraw(int state, OleColor first, OleColor second) {
    if (!control_) return;
    if (combo_)
        pvDrawCombo(state, first, second);
    else
        pvDrawBorder(state, first, second);
}

void cFlatControl::pvDrawBorder(int state, OleColor first, OleColor second) {
    HWND parent = GetParent(control_);
    RECT r{};
    GetWindowRect(control_, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, 2, 2);
    HDC dc = GetDC(parent);
    if (!dc) return;
    const bool classic = flatStyle_ == 0;
    const bool enabled = IsWindowEnabled(control_) != FALSE;
    if (first == kHotColour || classic) {
        pvDrawFrame(dc, r, first, second);
    } else {
        OleColor rest = bordered_ ? kRestColour : kButtonFace;
        pvDrawFrame(dc, r, rest, rest);
    }
    OleColor inner = enabled ? (classic ? kButtonFace : (bordered_ ? kWindowBackground : kButtonFace))
                             : (classic ? k3DHighlight : kButtonFace);
    pvDrawFrame(dc, Shrunk(r, 1), inner, inner);
    if (!enabled && flatStyle_ > 0) pvDrawFrame(dc, r, kButtonShadow, kButtonShadow);
    ReleaseDC(parent, dc);
    (void)state;
}

bool cFlatControl::pvIsRightToLeft() const {
    LONG_PTR ex = GetWindowLongPtrW(control_, GWL_EXSTYLE);
    return (ex & (WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR)) != 0;
}

void cFlatControl::pvDrawCombo(int state, OleColor first, OleColor second) {
    HDC dc = GetDC(control_);
    if (!dc) return;
    const bool classic = flatStyle_ == 0;
    const bool enabled = IsWindowEnabled(control_) != FALSE;
    RECT c{};
    GetClientRect(control_, &c);
    if (enabled) {
        pvDrawFrame(dc, c, first, second);
        OleColor inner = classic ? kButtonFace : kWindowBackground;
        pvDrawFrame(dc, Shrunk(c, 1), inner, inner);
    } else {
        OleColor outer = classic ? kButtonFace : kButtonShadow;
        OleColor inner = classic ? k3DHighlight : kButtonFace;
        pvDrawFrame(dc, c, outer, outer);
        pvDrawFrame(dc, Shrunk(c, 1), inner, inner);
    }
    const int w = GetSystemMetrics(SM_CXHTHUMB);
    const bool leftButton = pvIsRightToLeft();
    auto placeButton = [&](RECT b) {
        if (leftButton)
            b.right = w;
        else
            b.left = b.right - w;
        return b;
    };
    const bool atRest = state == 1 && first != kHotColour;
    if (classic) {
        RECT b = placeButton(Shrunk(c, 2));
        pvDrawFrame(dc, b, kButtonFace, kButtonFace);
        b = Shrunk(b, 1);
        pvDrawFrame(dc, b, kButtonFace, kButtonFace);
        if (enabled) {
            if (state == 1) {
                b.top -= 1;
                b.bottom += 1;
                pvDrawFrame(dc, b, k3DHighlight, k3DHighlight);
                pvDrawFrame(dc, Column(b.left - 1, b.top, b.bottom), kWindowBackground, kWindowBackground);
            } else if (state == 2) {
                b.top -= 1;
                b.bottom += 1;
                b.right += 1;
                pvDrawFrame(dc, b, k3DHighlight, kButtonShadow);
            } else if (state == 4) {
                b.left -= 1;
                b.top -= 2;
                OffsetRect(&b, 1, 1);
                pvDrawFrame(dc, b, kButtonShadow, k3DHighlight);
            }
        }
    } else if (enabled) {
        RECT b = placeButton(Shrunk(c, 1));
        const auto hotFill = static_cast<OleColor>(pvMixColour(kHotColour, kWindowBackground, 70));
        const auto downFill = static_cast<OleColor>(pvMixColour(kHotColour, hotFill, 70));
        Fill(dc, b, Colour(atRest ? kButtonFace : state == 4 ? downFill : hotFill));
        OleColor edge = atRest ? kRestColour : kHotColour;
        int x = leftButton ? b.right : b.left;
        pvDrawFrame(dc, Column(x, b.top, b.bottom), edge, edge);
        int x2 = leftButton ? x + 1 : x - 1;
        pvDrawFrame(dc, Column(x2, b.top, b.bottom), kWindowBackground, kWindowBackground);
        pvDrawArrow(dc, b, kWindowText);
    } else {
        RECT b = placeButton(Shrunk(c, 2));
        Fill(dc, b, Colour(kButtonFace));
        pvDrawArrow(dc, b, kButtonShadow);
    }
    ReleaseDC(control_, dc);
}

}  // namespace winkit
