#include "runtime/controls/native_control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "runtime/controls/tooltips.h"
#include "runtime/forms/app.h"
#include "runtime/forms/form.h"
#include "runtime/forms/input_dispatch.h"

namespace runtime {

NativeControl::NativeControl(Form& form, Control* container) : Control(form, container) {
    fontWatch_.Watch(font_, [this](const std::wstring&) {
        if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    });
}

NativeControl::~NativeControl() {
    // the window outlives this part of the object for a moment: it must not call back into it
    hooks_.clear();
    if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, 0, FALSE);
    fontWatch_.Reset();
    if (brush_) DeleteObject(brush_);
}

HWND NativeControl::CreateNative(HWND parent, const wchar_t* cls, DWORD style, DWORD exStyle, const wchar_t* text) {
    if (hWnd()) return nullptr;
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (Visible()) style |= WS_VISIBLE;
    if (!Enabled()) style |= WS_DISABLED;
    if (tabStop_) style |= WS_TABSTOP;
    RECT r = PixelRect();
    HWND h = CreateWindowExW(exStyle | kChildExStyle, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!h) return nullptr;
    AttachWindow(h);
    HookWindow(h);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
    if (!toolTip_.empty()) tooltips::SetWindowTip(h, toolTip_);
    return h;
}

void NativeControl::HookWindow(HWND hwnd) {
    auto hook = std::make_unique<WindowHook>();
    if (hook->Attach(hwnd, &NativeControl::HookProc, this)) hooks_.push_back(std::move(hook));
}

LRESULT NativeControl::HookProc(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<NativeControl*>(context);
    if (msg == WM_NCDESTROY) {
        // the hook has let the window go already
        auto& v = self->hooks_;
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& h) { return !h->hwnd(); }), v.end());
        if (self->hWnd() == hwnd) self->DetachWindow();
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    }
    Pin pin(self->Parent());
    LRESULT r = 0;
    if (!Fenced(L"control window procedure", [&] { r = self->Handle(hwnd, msg, wp, lp); }))
        r = WindowHook::CallNext(hwnd, msg, wp, lp);
    return r;
}

float NativeControl::ToUnits(int px) const {
    int scale = Container() ? Container()->ScaleMode() : Parent().ScaleMode();
    return static_cast<float>(scale == vbTwips ? px * TwipsPerPixel : px);
}

void NativeControl::RaiseMouse(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The system's control does the rest (focus, clicks, double clicks): only the events here.
    MouseInput in;
    if (!DecodeMouse(msg, wp, lp, in) || in.kind == MouseInput::DblClick) return;
    if (hwnd != hWnd()) MapWindowPoints(hwnd, hWnd(), &in.pt, 1);
    float x = ToUnits(in.pt.x), y = ToUnits(in.pt.y);
    int shift = ShiftState();
    auto& fn = in.kind == MouseInput::Down ? onMouseDown : in.kind == MouseInput::Up ? onMouseUp : onMouseMove;
    if (fn) RaiseEvent(L"mouse event", [&] { fn(in.button, shift, x, y); });
}

LRESULT NativeControl::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (Filter(hwnd, msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: {
        int code = static_cast<int>(wp);
        if (Canvas::PreviewForChild(this, msg, code, ShiftState())) return 0;
        bool down = KeyEventOf(msg) == KeyEvent::Down;
        auto& fn = down ? onKeyDown : onKeyUp;
        if (fn) RaiseEvent(down ? L"KeyDown" : L"KeyUp", [&] { fn(code, ShiftState()); });
        if (code == 0) return 0;
        return WindowHook::CallNext(hwnd, msg, static_cast<WPARAM>(code), lp);
    }
    case WM_CHAR: {
        int code = static_cast<int>(wp);
        if (Canvas::PreviewForChild(this, msg, code, ShiftState())) return 0;
        if (onKeyPress) RaiseEvent(L"KeyPress", [&] { onKeyPress(code); });
        if (code == 0) return 0;
        return WindowHook::CallNext(hwnd, msg, static_cast<WPARAM>(code), lp);
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
        sawRelease_ = true;
        RaiseMouse(hwnd, msg, wp, lp);
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    case WM_MOUSEMOVE:
        RaiseMouse(hwnd, msg, wp, lp);
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
        RaiseMouse(hwnd, msg, wp, lp);
        sawRelease_ = false;
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        // List and tree views track a press in a loop of their own that eats the release: it is
        // raised here once the loop has returned with the button up.
        int vk = msg == WM_LBUTTONDOWN ? VK_LBUTTON : msg == WM_RBUTTONDOWN ? VK_RBUTTON : VK_MBUTTON;
        if (TracksPress() && !sawRelease_ && hWnd() && GetKeyState(vk) >= 0) {
            UINT up = msg == WM_LBUTTONDOWN ? WM_LBUTTONUP : msg == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_MBUTTONUP;
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd, &pt);
            RaiseMouse(hwnd, up, 0, MAKELPARAM(pt.x, pt.y));
        }
        return r;
    }
    case WM_LBUTTONDBLCLK: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        if (onDblClick) RaiseEvent(L"DblClick", [&] { onDblClick(); });
        return r;
    }
    case WM_SETFOCUS: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        if (onGotFocus) RaiseEvent(L"GotFocus", [&] { onGotFocus(); });
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        if (onLostFocus) RaiseEvent(L"LostFocus", [&] { onLostFocus(); });
        return r;
    }
    default:
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    }
}

bool NativeControl::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: {
        if (!colorsSet_) return false;
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, ColorRef(foreColor_));
        SetBkColor(dc, ColorRef(backColor_));
        if (!brush_) brush_ = CreateSolidBrush(ColorRef(backColor_));
        result = reinterpret_cast<LRESULT>(brush_);
        return true;
    }
    default:
        return false;
    }
}

void NativeControl::Font(const runtime::Font& font) {
    // the window takes the new font before the old one can be deleted
    font_ = font;
    if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    fontWatch_.Watch(font_, [this](const std::wstring&) {
        if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    });
}

void NativeControl::BackColor(OleColor color) {
    backColor_ = color;
    colorsSet_ = true;
    if (brush_) DeleteObject(brush_);
    brush_ = nullptr;
    InvalidateShown(hWnd(), nullptr, true);
}

void NativeControl::ForeColor(OleColor color) {
    foreColor_ = color;
    colorsSet_ = true;
    InvalidateShown(hWnd(), nullptr, true);
}

void NativeControl::ToolTipText(const std::wstring& text) {
    toolTip_ = text;
    if (hWnd()) tooltips::SetWindowTip(hWnd(), text);
}

void NativeControl::SetFocus() {
    if (hWnd()) ::SetFocus(hWnd());
}

bool NativeControl::EnterAsKeyPress(UINT msg, WPARAM wp, LRESULT& result) {
    if (msg != WM_CHAR || (wp != VK_RETURN && wp != 10)) return false;
    int code = static_cast<int>(wp);
    result = 0;
    if (Canvas::PreviewForChild(this, msg, code, 0)) return true;
    if (onKeyPress) RaiseEvent(L"KeyPress", [&] { onKeyPress(code); });
    return true;
}

std::wstring NativeControl::WindowText(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

int NativeControl::TextCompare(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) - CSTR_EQUAL;
}

void NativeControl::SetBorder(HWND h, bool sunken, bool line) {
    LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    SetWindowLongPtrW(h, GWL_EXSTYLE, sunken ? ex | WS_EX_CLIENTEDGE : ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    SetWindowLongPtrW(h, GWL_STYLE, line ? style | WS_BORDER : style & ~static_cast<LONG_PTR>(WS_BORDER));
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace runtime
