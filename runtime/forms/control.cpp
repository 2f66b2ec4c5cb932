#include "runtime/forms/control.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "runtime/forms/app.h"
#include "runtime/forms/input_dispatch.h"
#include "runtime/forms/message_window.h"

namespace runtime {

namespace {

std::unordered_map<HWND, Control*>& ControlByHwnd() {
    static std::unordered_map<HWND, Control*> map;
    return map;
}

const wchar_t* kControlClass = L"ZavFlvControl";

}  // namespace

Control::Control(Form& form, Control* container) : form_(&form), container_(container) {
    form.controls_.push_back(this);
}

Control::~Control() {
    if (hwnd_) {
        HWND h = hwnd_;
        DetachWindow();
        if (IsWindow(h)) DestroyWindow(h);
    }
    auto& v = form_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    form_->mouse_->Forget(this);
    for (Control* c : v)
        if (c->container_ == this) c->container_ = nullptr;
}

Control* Control::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& map = ControlByHwnd();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

void Control::Realize() {
    if (realized_ || !form_->Loaded() || form_->Closing()) return;
    const bool containerWaits = container_ && container_->waiting_;
    HWND container = container_ ? container_->ContainerWindow() : form_->hwnd_;
    if (!container && !containerWaits) return;
    realized_ = true;
    if ((!visible_ && Waits()) || containerWaits) {
        waiting_ = true;
        Fenced(L"Control sited", [&] { SitedWithoutWindow(); });
        return;
    }
    Fenced(L"Control::CreateWindows", [&] { CreateWindows(container); });
}

void Control::MakeWaitingWindow() {
    if (!waiting_) return;
    // what waits with its container is made with it
    if (container_ && container_->waiting_) return;
    waiting_ = false;
    if (!form_->Loaded() || form_->Closing()) return;
    HWND container = container_ ? container_->ContainerWindow() : form_->hwnd_;
    if (!container) return;
    Fenced(L"Control::CreateWindows", [&] { CreateWindows(container); });
    if (hwnd_ && zOrderWaiting_ >= 0) {
        const int position = zOrderWaiting_;
        zOrderWaiting_ = -1;
        ZOrder(position);
    }
    MakeWaitingContent();
    auto made = std::move(whenMade_);
    whenMade_.clear();
    for (auto& [alive, fn] : made)
        if (!alive.expired()) Fenced(L"Control window made", fn);
}

// The controls held by a container whose window was just made, in their order (so their windows
// stack as if made at load); hidden ones that can wait go on waiting.
void Control::MakeWaitingContent() {
    const std::vector<Control*> held = form_->controls_;
    for (Control* c : held) {
        if (c->container_ != this || !c->waiting_) continue;
        if (std::find(form_->controls_.begin(), form_->controls_.end(), c) == form_->controls_.end()) continue;
        if (!c->visible_ && c->Waits()) continue;
        c->MakeWaitingWindow();
    }
}

HWND Control::WindowNow() {
    if (waiting_ && container_ && container_->waiting_) container_->WindowNow();
    MakeWaitingWindow();
    return hwnd_;
}

void Control::WhenWindowMade(std::weak_ptr<void> alive, std::function<void()> fn) {
    if (waiting_)
        whenMade_.emplace_back(std::move(alive), std::move(fn));
    else if (!alive.expired())
        fn();
}

void Control::ZOrder(int position) {
    if (waiting_) {
        zOrderWaiting_ = position;
        return;
    }
    if (hwnd_) {
        // windows keep their place in the list: a container must stay before what it contains
        SetWindowPos(hwnd_, position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    auto& v = form_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (position == 0)
        v.push_back(this);
    else
        v.insert(v.begin(), this);
    Refresh();
}

void Control::CreateNow() {
    if (waiting_) {
        WindowNow();
        return;
    }
    if (hwnd_ || !form_->loaded_) return;
    HWND container = container_ ? container_->ContainerWindow() : form_->hwnd_;
    if (!container) return;
    Fenced(L"Control::CreateWindows", [&] { CreateWindows(container); });
}

bool Control::ReflectNotification(HWND container, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND from = nullptr;
    switch (msg) {
    case WM_NOTIFY: from = reinterpret_cast<NMHDR*>(lp)->hwndFrom; break;
    case WM_DRAWITEM: from = wp ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem : nullptr; break;
    case WM_MEASUREITEM: from = wp ? GetDlgItem(container, static_cast<int>(wp)) : nullptr; break;
    case WM_COMMAND: case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: case WM_HSCROLL: case WM_VSCROLL: from = reinterpret_cast<HWND>(lp); break;
    default: return false;
    }
    Control* c = FromHandle(from);
    if (!c) return false;
    Pin pin(*c->form_);
    bool handled = false;
    Fenced(L"Control::Reflect", [&] { handled = c->Reflect(msg, wp, lp, result); });
    return handled;
}

void Control::DestroyWindows() {
    if (!hwnd_) return;
    HWND h = hwnd_;
    DetachWindow();
    if (IsWindow(h)) DestroyWindow(h);
}

void Control::AttachWindow(HWND hwnd) {
    if (hwnd_) ControlByHwnd().erase(hwnd_);
    hwnd_ = hwnd;
    if (hwnd_) ControlByHwnd()[hwnd_] = this;
}

void Control::DetachWindow() {
    if (hwnd_) ControlByHwnd().erase(hwnd_);
    hwnd_ = nullptr;
}

HWND Control::CreateOwnWindow(HWND containerWindow, DWORD style, DWORD exStyle, const wchar_t* text) {
    static ATOM atom = RegisterWindowClass(kControlClass, &Control::OwnWndProc, CS_DBLCLKS);
    (void)atom;
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (visible_) style |= WS_VISIBLE;
    if (!enabled_) style |= WS_DISABLED;
    HWND h = CreateWindowExW(exStyle | kChildExStyle, kControlClass, text, style, rect_.left, rect_.top, rect_.right - rect_.left,
                             rect_.bottom - rect_.top, containerWindow, nullptr, GetModuleHandleW(nullptr), this);
    if (h) AttachWindow(h);
    return h;
}

LRESULT CALLBACK Control::OwnWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Control* c = FromHandle(hwnd);
    if (!c && msg == WM_NCCREATE) {
        c = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        if (c) c->AttachWindow(hwnd);
    }
    if (!c) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        if (c->hwnd_ == hwnd) c->DetachWindow();
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    Pin pin(*c->form_);
    LRESULT r = 0;
    if (!Fenced(L"control window procedure", [&] { r = c->WindowProc(hwnd, msg, wp, lp); }))
        r = DefWindowProcW(hwnd, msg, wp, lp);
    return r;
}

namespace {
int ScaleOf(const Control* container, const Form& form) {
    return container ? container->ScaleMode() : form.ScaleMode();
}
float ToUnits(int px, int mode) { return static_cast<float>(mode == vbTwips ? px * TwipsPerPixel : px); }
int ToPx(float v, int mode) { return static_cast<int>(std::nearbyint(mode == vbTwips ? v / TwipsPerPixel : v)); }
}  // namespace

const Control::Extender* Control::Kept() const {
    return ext_.valid && ext_.mode == ScaleOf(container_, *form_) ? &ext_ : nullptr;
}
float Control::Left() const {
    if (const Extender* e = Kept()) return e->left;
    return ToUnits(rect_.left, ScaleOf(container_, *form_));
}
float Control::Top() const {
    if (const Extender* e = Kept()) return e->top;
    return ToUnits(rect_.top, ScaleOf(container_, *form_));
}
float Control::Width() const {
    if (const Extender* e = Kept()) return e->width;
    return ToUnits(rect_.right - rect_.left, ScaleOf(container_, *form_));
}
float Control::Height() const {
    if (const Extender* e = Kept()) return e->height;
    return ToUnits(rect_.bottom - rect_.top, ScaleOf(container_, *form_));
}

void Control::Left(float v) { Move(v); }
void Control::Top(float v) { Move(Left(), v); }
void Control::Width(float v) { Move(Left(), Top(), v); }
void Control::Height(float v) { Move(Left(), Top(), Width(), v); }

void Control::Move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height) {
    int mode = ScaleOf(container_, *form_);
    Extender e{left, top ? *top : Top(), width ? std::max(*width, 0.0f) : Width(),
               height ? std::max(*height, 0.0f) : Height(), mode, true};
    RECT r;
    r.left = ToPx(e.left, mode);
    r.top = ToPx(e.top, mode);
    r.right = r.left + (width ? std::max(ToPx(e.width, mode), 0) : rect_.right - rect_.left);
    r.bottom = r.top + (height ? std::max(ToPx(e.height, mode), 0) : rect_.bottom - rect_.top);
    SetPixelRect(r);
    // a control that changed its own size on the way (one that fits its picture) keeps that
    if (EqualRect(&rect_, &r)) ext_ = e;
}

void Control::SetPixelRect(const RECT& r) {
    ext_.valid = false;
    RECT old = rect_;
    rect_ = r;
    if (hwnd_) {
        ApplyRect();
    } else if (!waiting_) {
        HWND container = container_ ? container_->ContainerWindow() : form_->hwnd_;
        if (container) {
            InvalidateShown(container, &old, true);
            InvalidateShown(container, &rect_, true);
        }
    }
}

void InvalidateShown(HWND hwnd, const RECT* rect, bool erase) {
    if (hwnd && IsWindowVisible(hwnd)) InvalidateRect(hwnd, rect, erase ? TRUE : FALSE);
}

void Control::ApplyRect() {
    // A window already in place is left alone: setting the same rectangle again (as setting Left,
    // Top, Width and Height one by one does) still costs the window system several round trips
    // and the window its position messages.
    RECT now{};
    GetWindowRect(hwnd_, &now);
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd_, GA_PARENT), reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &rect_)) return;
    SetWindowPos(hwnd_, nullptr, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (HearsPositionChanging() ? 0 : SWP_NOSENDCHANGING));
}

void Control::Visible(bool on) {
    visible_ = on;
    if (waiting_) {
        if (on) MakeWaitingWindow();  // made visible
        return;
    }
    if (hwnd_)
        ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE);
    else
        Refresh();
}

void Control::Enabled(bool on) {
    enabled_ = on;
    if (hwnd_) EnableWindow(hwnd_, on);
}

void Control::Refresh() {
    if (hwnd_) {
        InvalidateShown(hwnd_, nullptr, true);
        return;
    }
    if (waiting_) return;
    HWND container = container_ ? container_->ContainerWindow() : form_->hwnd_;
    if (container) InvalidateShown(container, &rect_, true);
}

}  // namespace runtime
