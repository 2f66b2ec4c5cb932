// color.h first: its RGB() must be declared before <windows.h> makes RGB a macro
#include "runtime/core/color.h"
#include "runtime/forms/form.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "runtime/dialogs/under_wine.h"
#include "runtime/forms/app.h"
#include "runtime/forms/control.h"
#include "runtime/forms/full_screen_clip.h"
#include "runtime/forms/input_dispatch.h"
#include "runtime/forms/message_window.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"

namespace runtime {

// Private access for the pump and the menus.
struct FormAccess {
    static void Delete(Form* f) { delete f; }
    static bool KeyPreview(Form* f, MSG& msg);
};

namespace {

bool IsPress(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: return true;
    default: return false;
    }
}

// Takes `window` out of the top-most band, to the top of the other windows.
void LeaveTopMostBand(HWND window) {
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) return;
    // Wine keeps an owned window above its owner by putting it after the window just above the
    // owner, which is the window itself when it stands right above it: the band stays. Without its
    // owner for the moment it leaves the band (the owner is the system's note only: nothing moves).
    const HWND owner = GetWindow(window, GW_OWNER);
    if (!owner) return;
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

bool IsTopMost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The shown window that follows `window` in the thread's stacking order, of any program.
HWND NextShown(HWND window) {
    for (HWND h = GetWindow(window, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h)) return h;
    return nullptr;
}

// Brings `window` to the top of its band, and the window manager with it. Wine restacks the X
// window only when the window becomes the first shown one; one it already counts first goes
// below the next shown window of its band and back (an owned window, which never goes below its
// owner, without its owner for the moment: the system's note only, nothing moves). Never by way
// of the top-most band: a window manager may apply the way in and the way out of order, or to the
// window's whole family (fluxbox), and leave them above every other window.
void BringToFrontOfBand(HWND window) {
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    HWND first = GetTopWindow(nullptr);
    if (first && !IsWindowVisible(first)) first = NextShown(first);
    const HWND next = first == window ? NextShown(window) : nullptr;
    if (next && IsTopMost(next) == IsTopMost(window)) {
        const HWND owner = GetWindow(window, GW_OWNER);
        if (owner) SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
        SetWindowPos(window, next, 0, 0, 0, 0, flags);
        if (owner) SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, flags);
}

// A press on a window that a modal dialog holds (disabled) brings the dialog to the front, as
// Windows does: a window manager raises the window pressed, held or not, over the dialog. The
// dialog is the thread's active window.
void RaiseHoldingDialog(HWND pressed) {
    HWND dialog = GetActiveWindow();
    if (!dialog || dialog == pressed || !IsWindowVisible(dialog) || !IsWindowEnabled(dialog)) return;
    BringToFrontOfBand(dialog);
}

std::vector<Form*>& LoadedForms() {
    static std::vector<Form*> forms;
    return forms;
}
std::vector<Form*>& Graveyard() {
    static std::vector<Form*> dead;
    return dead;
}
std::unordered_map<HWND, Form*>& FormByHwnd() {
    static std::unordered_map<HWND, Form*> map;
    return map;
}
Form* g_activeForm = nullptr;
Form* g_mainForm = nullptr;


int PixelsOf(float twips) { return static_cast<int>(std::nearbyint(twips / TwipsPerPixel)); }


}  // namespace

int ShiftState() {
    int s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= vbShiftMask;
    if (GetKeyState(VK_CONTROL) < 0) s |= vbCtrlMask;
    if (GetKeyState(VK_MENU) < 0) s |= vbAltMask;
    return s;
}

int ButtonsOf(WPARAM wp) {
    int b = 0;
    if (wp & MK_LBUTTON) b |= vbLeftButton;
    if (wp & MK_RBUTTON) b |= vbRightButton;
    if (wp & MK_MBUTTON) b |= vbMiddleButton;
    return b;
}

HCURSOR CursorOf(int pointer, HCURSOR custom) {
    const wchar_t* id = nullptr;
    switch (pointer) {
    case vbArrow: id = IDC_ARROW; break;
    case vbCrosshair: id = IDC_CROSS; break;
    case vbIbeam: id = IDC_IBEAM; break;
    case vbSizeNESW: id = IDC_SIZENESW; break;
    case vbSizeNS: id = IDC_SIZENS; break;
    case vbSizeNWSE: id = IDC_SIZENWSE; break;
    case vbSizeWE: id = IDC_SIZEWE; break;
    case vbUpArrow: id = IDC_UPARROW; break;
    case vbHourglass: id = IDC_WAIT; break;
    case vbNoDrop: id = IDC_NO; break;
    case vbArrowHourglass: id = IDC_APPSTARTING; break;
    case vbArrowQuestion: id = IDC_HELP; break;
    case vbSizeAll: id = IDC_SIZEALL; break;
    case vbCustom: return custom;
    default: return nullptr;
    }
    return LoadCursorW(nullptr, id);
}

namespace {
COLORREF ColorRefOf(std::uint32_t color) {
    std::uint32_t rgb = 0;
    return TryTranslateColor(color, rgb) ? static_cast<COLORREF>(rgb) : GetSysColor(COLOR_BTNFACE);
}
}  // namespace

Form* ScreenObject::ActiveForm() const { return g_activeForm; }

void SetMainForm(Form* form) { g_mainForm = form; }
Form* MainForm() { return g_mainForm; }

std::vector<Form*> Forms() { return LoadedForms(); }
int FormCount() { return static_cast<int>(LoadedForms().size()); }

void UnloadAllForms() {
    std::vector<Form*> forms = LoadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        // a form unloaded by an earlier form's Unload handler is skipped
        auto& live = LoadedForms();
        if (std::find(live.begin(), live.end(), *it) == live.end()) continue;
        Fenced(L"UnloadAllForms", [&] { (*it)->Unload(vbFormCode); });
    }
}

namespace detail {

void CollectGarbage() {
    auto& dead = Graveyard();
    for (size_t i = 0; i < dead.size();) {
        Form* f = dead[i];
        if (f->Pins() == 0) {
            dead.erase(dead.begin() + static_cast<std::ptrdiff_t>(i));
            Fenced(L"form destructor", [&] { FormAccess::Delete(f); });
            i = 0;  // a destructor may have changed the list
        } else {
            ++i;
        }
    }
}

bool TabKey(const MSG& msg, Form& form);  // tab_order.cpp
void FocusFirstControl(Form& form);        // tab_order.cpp

bool PreviewKey(MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR: break;
    default: return false;
    }
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (!root) return false;
    Form* f = Form::FromHandle(root);
    if (!f) return false;
    if (OpenListKey(msg)) return msg.message == WM_NULL;
    // the form's own keys reach its events through its window
    if (root != msg.hwnd && FormAccess::KeyPreview(f, msg)) return true;
    return TabKey(msg, *f);
}

}  // namespace detail

bool FormAccess::KeyPreview(Form* f, MSG& msg) {
    if (!f->keyPreview_) return false;
    Pin pin(*f);
    bool swallowed = false;
    Fenced(L"KeyPreview", [&] { swallowed = f->RaiseKey(msg.message, msg.wParam); });
    return swallowed;
}

// ---------------------------------------------------------------- construction

Form::Form() : mouse_(std::make_unique<MouseDispatch>()) {}

Form::~Form() {
    if (hwnd_) {
        FormByHwnd().erase(hwnd_);
        DestroyWindow(hwnd_);
    }
    if (menuBar_) DestroyMenu(menuBar_);
    auto& live = LoadedForms();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    auto& dead = Graveyard();
    dead.erase(std::remove(dead.begin(), dead.end(), this), dead.end());
    if (g_activeForm == this) g_activeForm = nullptr;
    if (g_mainForm == this) g_mainForm = nullptr;
}

Form* Form::FromHandle(HWND hwnd) {
    auto& map = FormByHwnd();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

DWORD Form::ComputeStyle() const {
    DWORD s = WS_CLIPCHILDREN;
    switch (borderStyle_) {
    case vbBSNone: s |= WS_POPUP; break;
    case vbFixedSingle: s |= WS_OVERLAPPED | WS_CAPTION; break;
    case vbFixedDialog: s |= WS_POPUP | WS_CAPTION; break;
    default: s |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
    }
    if (borderStyle_ != vbBSNone && controlBox_) {
        s |= WS_SYSMENU;
        if (minButton_) s |= WS_MINIMIZEBOX;
        if (maxButton_) s |= WS_MAXIMIZEBOX;
    }
    if (!enabled_) s |= WS_DISABLED;
    return s;
}

DWORD Form::ComputeExStyle() const {
    DWORD s = 0;
    if (showInTaskbar_) s |= WS_EX_APPWINDOW;
    if (borderStyle_ == vbFixedDialog) s |= WS_EX_DLGMODALFRAME;
    if (oleDropMode_ != vbOLEDropNone) s |= WS_EX_ACCEPTFILES;
    return s;
}

void Form::ApplyStyle() {
    if (!hwnd_) return;
    LONG_PTR keep = GetWindowLongPtrW(hwnd_, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(ComputeStyle()) | keep);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ComputeExStyle());
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool Form::CreateFormWindow() {
    static ATOM atom = RegisterWindowClass(Form::ClassName(), &Form::StaticWndProc, CS_DBLCLKS);
    (void)atom;
    HWND h = CreateWindowExW(ComputeExStyle(), ClassName(), caption_.c_str(), ComputeStyle(), left_, top_, width_,
                             height_, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!h) return false;
    hwnd_ = h;
    if (icon_) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    return true;
}

// ---------------------------------------------------------------- lifecycle

void Form::Load() {
    if (loaded_ || loading_ || closing_) return;
    loading_ = true;
    Pin pin(*this);
    if (!CreateFormWindow()) {
        loading_ = false;
        detail::ReportUnhandled(L"Form::Load", std::make_exception_ptr(std::runtime_error("CreateWindowEx failed")));
        return;
    }
    loaded_ = true;
    LoadedForms().push_back(this);
    RebuildMenuBar();
    for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->Realize();
    for (Timer* t : timers_) {
        t->formLoaded_ = true;
        t->Arm();
    }
    if (onLoad) Fenced(L"Form_Load", [&] { onLoad(); });
    loading_ = false;
    loadDone_ = true;
}

void Form::Show(int modal) {
    if (closing_) return;
    Pin pin(*this);
    if (!loaded_) Load();
    if (!loaded_ || closing_ || !hwnd_) return;  // unloaded inside its own Load
    hiddenWithOwner_ = false;
    const bool first = !shownOnce_;
    if (!shownOnce_) {
        shownOnce_ = true;
        if (startUpPosition_ == vbStartUpScreen || startUpPosition_ == vbStartUpOwner) {
            RECT r = WindowRectPx();
            int w = r.right - r.left, h = r.bottom - r.top;
            // on the monitor the user looks at, the main window's (the primary one before it has one)
            RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            MONITORINFO mi{sizeof mi};
            if (g_mainForm && g_mainForm != this && g_mainForm->hwnd_ &&
                GetMonitorInfoW(MonitorFromWindow(g_mainForm->hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi))
                area = mi.rcMonitor;
            SetRect(area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, 0, 0,
                    SWP_NOSIZE);
        }
        if (!resizedSinceLoad_) RaiseResize();
        if (closing_) return;
    }
    HWND owner = nullptr;
    if (modal == vbModal) {
        // the active form owns the modal one; when another program has the focus, the last active form
        HWND active = GetActiveWindow();
        if (!FromHandle(active) && g_activeForm && g_activeForm != this) active = g_activeForm->hwnd_;
        if (active && active != hwnd_ && FromHandle(active)) owner = active;
        if (owner) {
            followsOwnerBand_ = !IsTopMost(hwnd_);
            SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        }
    }
    const bool wasHidden = !IsWindowVisible(hwnd_);
    int cmd = windowState_ == vbMinimized ? SW_SHOWMINIMIZED : windowState_ == vbMaximized ? SW_SHOWMAXIMIZED : SW_SHOW;
    if (modal != vbModal && cmd == SW_SHOW && IsWindowVisible(hwnd_) && GetForegroundWindow() != hwnd_ && UnderWine()) {
        // A window manager gives the keys to a window as it maps it, and Wine asks it for them no
        // other way: a form shown again while open is mapped afresh, as at its first open.
        ShowWindow(hwnd_, SW_HIDE);
    }
    if (!IsWindowVisible(hwnd_) || cmd != SW_SHOW) ShowWindow(hwnd_, cmd);
    if (modal != vbModal && wasHidden) OwnByMainForm();
    if (windowState_ == vbNormal) {
        // a form shown again while open comes to the front: activation alone does not raise a window
        // that a window manager stacks
        BringWindowToTop(hwnd_);
        SetForegroundWindow(hwnd_);
    }
    if (!IsIconic(hwnd_)) ShowOwnedForms();
    if (first) detail::FocusFirstControl(*this);
    if (modal == vbModal && hwnd_ && !closing_) {
        RunModal(owner);
        if (hwnd_ && owner) SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, 0);
    }
}

void Form::OwnByMainForm() {
    // An unowned window stayed under a top-most main window. Given once the window is mapped: a
    // window Wine maps as another's (WM_TRANSIENT_FOR) while a window of another program has the X
    // focus (the tray icon's, after its menu) does not get the focus from openbox, which takes it
    // for a stray dialog of a window not in use.
    const Form* main = g_mainForm;
    if (!main || main == this || !main->hwnd_ || GetWindow(hwnd_, GW_OWNER)) return;
    followsOwnerBand_ = !IsTopMost(hwnd_);
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(main->hwnd_));
}

void Form::CarryOwnedForms() {
    // Windows takes the windows a window owns into and out of the top-most band with it; Wine only
    // into it, so a form stayed above every other program's window after its owner left the band.
    // A form top-most by itself stays so.
    const bool top = IsTopMost(hwnd_);
    if (top == topMost_) return;
    topMost_ = top;
    for (Form* other : LoadedForms()) {
        if (other == this || !other->hwnd_ || !other->followsOwnerBand_ || GetWindow(other->hwnd_, GW_OWNER) != hwnd_ ||
            IsTopMost(other->hwnd_) == top)
            continue;
        if (top)
            SetWindowPos(other->hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        else
            LeaveTopMostBand(other->hwnd_);
    }
}

void Form::RunModal(HWND owner) {
    // Every other form is disabled while this one is shown modally.
    ModalState saved = std::move(modal_);
    modal_ = ModalState{};
    modal_.owner = owner;
    for (Form* f : LoadedForms()) {
        if (f == this || !f->hwnd_) continue;
        if (IsWindowEnabled(f->hwnd_)) {
            EnableWindow(f->hwnd_, FALSE);
            modal_.disabled.push_back(f->hwnd_);
        }
    }
    bool wasModal = inModal_;
    inModal_ = true;
    MSG msg;
    while (loaded_ && !closing_ && hwnd_ && IsWindowVisible(hwnd_)) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (r < 0) break;
        detail::DispatchOne(msg);
        detail::CollectGarbage();
    }
    inModal_ = wasModal;
    ReleaseModal();
    modal_ = std::move(saved);
    if (hwnd_ && IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
}

void Form::ReleaseModal() {
    std::vector<HWND> disabled = std::move(modal_.disabled);
    modal_.disabled.clear();
    for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
}

void Form::HideWindow(HWND h) {
    // The order of the system's own modal loops: the other forms are enabled again before the modal
    // window goes away, and its owner takes the activation, so it cannot pass to another program.
    const bool wasActive = GetActiveWindow() == h;
    hiddenWithOwner_ = false;
    if (inModal_) ReleaseModal();
    // The owner takes the activation and the keys before the window goes. As Wine hides a window it
    // reads the window manager's request that the owner take the X focus, and gives the X focus to
    // the window that has the keys then: left on the hidden window (Wine 8 moved neither the keys
    // nor, but for a pop-up, the activation to the owner), no window of the program got a key.
    auto usable = [](HWND w) { return w && IsWindow(w) && IsWindowVisible(w) && IsWindowEnabled(w); };
    HWND owner = inModal_ ? modal_.owner : GetWindow(h, GW_OWNER);
    // without one (hidden by the boss key), the next form down, as the system picks
    for (HWND w = h; wasActive && !usable(owner) && (w = GetWindow(w, GW_HWNDNEXT)) != nullptr;)
        if (FromHandle(w) && usable(w)) owner = w;
    if (wasActive && usable(owner)) {
        SetActiveWindow(owner);
        const HWND focus = GetFocus();
        if (!focus || focus == h || IsChild(h, focus)) {
            const Form* to = FromHandle(owner);
            const HWND back = to ? to->lastFocus_ : nullptr;
            SetFocus(back && IsChild(owner, back) && IsWindowVisible(back) && IsWindowEnabled(back) ? back : owner);
        }
    }
    ShowWindow(h, SW_HIDE);
}

void Form::Hide() {
    if (!loaded_) Load();
    // A window manager takes the windows a hidden window owns away with it, and they stayed away
    // when it came back (the download manager after the boss key): hidden here, they come back.
    if (hwnd_ && IsWindowVisible(hwnd_)) HideOwnedForms();
    if (hwnd_) HideWindow(hwnd_);
    // a modal loop of this form sees the hidden window and ends; wake it
    if (inModal_) PostMessageW(hwnd_ ? hwnd_ : detail::RuntimeWindow(), WM_NULL, 0, 0);
}

bool Form::Unload() { return Unload(vbFormCode); }

bool Form::Unload(int unloadMode) {
    if (!loaded_ || unloading_ || closing_) return true;
    Pin pin(*this);
    unloading_ = true;
    int cancel = 0;
    if (onQueryUnload) Fenced(L"Form_QueryUnload", [&] { onQueryUnload(cancel, unloadMode); });
    if (cancel == 0 && onUnload) Fenced(L"Form_Unload", [&] { onUnload(cancel); });
    if (cancel != 0 || closing_) {
        unloading_ = false;
        return cancel == 0;
    }
    closing_ = true;
    for (Timer* t : timers_) {
        t->formLoaded_ = false;
        t->Disarm();
    }
    for (size_t i = controls_.size(); i-- > 0;) {
        Control* c = controls_[i];
        c->realized_ = false;
        c->waiting_ = false;
        c->whenMade_.clear();
        c->zOrderWaiting_ = -1;
        Fenced(L"Control::DestroyWindows", [&] { c->DestroyWindows(); });
    }
    mouse_->CaptureLost();
    if (hwnd_) {
        HWND h = hwnd_;
        if (menuBar_) {
            SetMenu(h, nullptr);
            while (GetMenuItemCount(menuBar_) > 0) RemoveMenu(menuBar_, 0, MF_BYPOSITION);
        }
        HideWindow(h);
        // the system destroys the windows a window owns with it: the forms it owns live on unowned
        for (Form* other : LoadedForms())
            if (other != this && other->hwnd_ && GetWindow(other->hwnd_, GW_OWNER) == h)
                SetWindowLongPtrW(other->hwnd_, GWLP_HWNDPARENT, 0);
        DestroyWindow(h);  // WM_NCDESTROY forgets the handle
        hwnd_ = nullptr;
    }
    if (g_activeForm == this) g_activeForm = nullptr;
    if (g_mainForm == this) g_mainForm = nullptr;
    loaded_ = false;
    unloading_ = false;
    auto& live = LoadedForms();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    ForgetInstance();
    Graveyard().push_back(this);
    if (live.empty()) PostMessageW(detail::RuntimeWindow(), WM_NULL, 0, 0);  // wake Run()
    return true;
}

// ---------------------------------------------------------------- geometry

RECT Form::WindowRectPx() const {
    if (hwnd_) {
        RECT r;
        GetWindowRect(hwnd_, &r);
        if (IsIconic(hwnd_)) {
            WINDOWPLACEMENT wp{sizeof wp};
            GetWindowPlacement(hwnd_, &wp);
            r = wp.rcNormalPosition;
        }
        return r;
    }
    int x = left_ == CW_USEDEFAULT ? 0 : left_;
    int y = top_ == CW_USEDEFAULT ? 0 : top_;
    return RECT{x, y, x + width_, y + height_};
}

void Form::SetRect(int x, int y, int w, int h, UINT flags) {
    if (!(flags & SWP_NOMOVE)) {
        left_ = x;
        top_ = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        width_ = std::max(w, 0);
        height_ = std::max(h, 0);
    }
    if (hwnd_) {
        if (left_ == CW_USEDEFAULT || top_ == CW_USEDEFAULT) {
            RECT r;
            GetWindowRect(hwnd_, &r);
            if (left_ == CW_USEDEFAULT) left_ = r.left;
            if (top_ == CW_USEDEFAULT) top_ = r.top;
        }
        SetWindowPos(hwnd_, nullptr, left_, top_, width_, height_, flags | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

float Form::Left() const { return static_cast<float>(WindowRectPx().left * TwipsPerPixel); }
float Form::Top() const { return static_cast<float>(WindowRectPx().top * TwipsPerPixel); }
float Form::Width() const {
    RECT r = WindowRectPx();
    return static_cast<float>((r.right - r.left) * TwipsPerPixel);
}
float Form::Height() const {
    RECT r = WindowRectPx();
    return static_cast<float>((r.bottom - r.top) * TwipsPerPixel);
}
void Form::Left(float v) {
    RECT r = WindowRectPx();
    SetRect(PixelsOf(v), r.top, 0, 0, SWP_NOSIZE);
}
void Form::Top(float v) {
    RECT r = WindowRectPx();
    SetRect(r.left, PixelsOf(v), 0, 0, SWP_NOSIZE);
}
void Form::Width(float v) {
    RECT r = WindowRectPx();
    SetRect(0, 0, PixelsOf(v), r.bottom - r.top, SWP_NOMOVE);
}
void Form::Height(float v) {
    RECT r = WindowRectPx();
    SetRect(0, 0, r.right - r.left, PixelsOf(v), SWP_NOMOVE);
}
void Form::Move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height) {
    RECT r = WindowRectPx();
    SetRect(PixelsOf(left), top ? PixelsOf(*top) : r.top, width ? PixelsOf(*width) : r.right - r.left,
            height ? PixelsOf(*height) : r.bottom - r.top, 0);
}

void Form::ScaleMode(int mode) {
    scaleMode_ = mode == vbPixels ? vbPixels : vbTwips;
}
float Form::FromPixels(int px) const {
    return static_cast<float>(scaleMode_ == vbTwips ? px * TwipsPerPixel : px);
}
int Form::ToPixels(float units) const {
    return static_cast<int>(std::nearbyint(scaleMode_ == vbTwips ? units / TwipsPerPixel : units));
}
RECT Form::ClientRectPx() const {
    RECT c{};
    if (hwnd_) {
        GetClientRect(hwnd_, &c);
    } else {
        RECT w = WindowRectPx();
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, ComputeStyle(), FALSE, ComputeExStyle());
        c.right = (w.right - w.left) - (frame.right - frame.left);
        c.bottom = (w.bottom - w.top) - (frame.bottom - frame.top);
    }
    return c;
}
float Form::ScaleWidth() const {
    RECT c = ClientRectPx();
    return FromPixels(std::max<LONG>(c.right - c.left, 0));
}
float Form::ScaleHeight() const {
    RECT c = ClientRectPx();
    return FromPixels(std::max<LONG>(c.bottom - c.top, 0));
}

// ---------------------------------------------------------------- properties

HWND Form::hWnd() {
    if (!loaded_ && !closing_) Load();
    return hwnd_;
}

std::wstring Form::Caption() const { return caption_; }
void Form::Caption(const std::wstring& text) {
    caption_ = text;
    if (hwnd_) SetWindowTextW(hwnd_, caption_.c_str());
}

void Form::BackColor(std::uint32_t color) {
    backColor_ = color;
    InvalidateShown(hwnd_, nullptr, true);
}
void Form::Picture(const runtime::Picture& picture) {
    picture_ = picture;
    InvalidateShown(hwnd_, nullptr, true);
}
void Form::Icon(HICON icon) {
    icon_ = icon;
    if (hwnd_) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}
void Form::BorderStyle(int style) { Restyle(borderStyle_, style); }
void Form::ControlBox(bool on) { Restyle(controlBox_, on); }
void Form::MinButton(bool on) { Restyle(minButton_, on); }
void Form::MaxButton(bool on) { Restyle(maxButton_, on); }
void Form::ShowInTaskbar(bool on) { Restyle(showInTaskbar_, on); }
void Form::StartUpPosition(int position) { startUpPosition_ = position; }
void Form::KeyPreview(bool on) { keyPreview_ = on; }

int Form::WindowState() const {
    if (hwnd_) {
        if (IsIconic(hwnd_)) return vbMinimized;
        if (IsZoomed(hwnd_)) return vbMaximized;
        if (IsWindowVisible(hwnd_)) return vbNormal;
    }
    return windowState_;
}
void Form::WindowState(int state) {
    windowState_ = state;
    if (hwnd_ && IsWindowVisible(hwnd_)) {
        if (state == vbMinimized && !IsIconic(hwnd_)) HideOwnedForms();
        ShowWindow(hwnd_, state == vbMinimized ? SW_MINIMIZE : state == vbMaximized ? SW_MAXIMIZE : SW_RESTORE);
    }
}

void Form::HideOwnedForms() {
    // Windows hides the windows a window owns while it is minimised. A window manager iconifies
    // them with it instead, and Wine then minimises each: the download manager, which hides itself
    // when minimised, stayed away after the main window came back. Hidden first, they are not.
    // (a modal form stays: its loop ends once it is hidden)
    for (Form* other : LoadedForms())
        if (other != this && other->hwnd_ && !other->inModal_ && IsWindowVisible(other->hwnd_) &&
            GetWindow(other->hwnd_, GW_OWNER) == hwnd_) {
            ShowWindow(other->hwnd_, SW_HIDE);
            other->hiddenWithOwner_ = true;
        }
}

void Form::RaiseOwnedForms() {
    // Windows keeps the windows a window owns above it. A window manager that raises the window
    // itself (IceWM, for its taskbar button) left them under it, where it took their clicks, and
    // Wine, which counts them above already, restacked nothing: they come up again, in their order.
    std::vector<HWND> owned;  // top first
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != hwnd_ && IsWindowVisible(h) && GetWindow(h, GW_OWNER) == hwnd_ && FromHandle(h)) owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) BringToFrontOfBand(*it);
}

void Form::ShowOwnedForms() {
    for (Form* other : LoadedForms())
        if (other != this && other->hwnd_ && other->hiddenWithOwner_ && GetWindow(other->hwnd_, GW_OWNER) == hwnd_) {
            other->hiddenWithOwner_ = false;
            ShowWindow(other->hwnd_, SW_SHOWNA);
        }
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
void Form::Visible(bool on) {
    if (on)
        Show();
    else
        Hide();
}

bool Form::Enabled() const { return enabled_; }
void Form::Enabled(bool on) {
    enabled_ = on;
    if (hwnd_) EnableWindow(hwnd_, on);
}

void Form::MousePointer(int pointer) {
    mousePointer_ = pointer;
    if (hwnd_) {
        POINT pt;
        GetCursorPos(&pt);
        if (WindowFromPoint(pt) == hwnd_) SendMessageW(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_), HTCLIENT | (WM_MOUSEMOVE << 16));
    }
}
void Form::MouseIcon(HCURSOR cursor) { mouseIcon_ = cursor; }

void Form::OLEDropMode(int mode) {
    oleDropMode_ = mode;
    if (hwnd_) DragAcceptFiles(hwnd_, mode != vbOLEDropNone);
}

int Form::AddMessageFilter(MessageFilter filter) {
    int id = nextFilterId_++;
    filters_.push_back({id, std::move(filter)});
    return id;
}
void Form::RemoveMessageFilter(int id) {
    for (auto& f : filters_)
        if (f.id == id) f.fn = nullptr;  // removed lazily: a filter may remove itself
    filters_.erase(std::remove_if(filters_.begin(), filters_.end(), [](const FilterEntry& f) { return !f.fn; }),
                   filters_.end());
}

int Form::AddActivateListener(std::function<void()> listener) {
    int id = nextFilterId_++;
    listeners_.push_back({id, std::move(listener), nullptr});
    return id;
}
int Form::AddMouseDownListener(MouseListener listener) {
    int id = nextFilterId_++;
    listeners_.push_back({id, nullptr, std::move(listener)});
    return id;
}
void Form::RemoveListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const ListenerEntry& e) { return e.id == id; }),
                     listeners_.end());
}

void Form::RaiseActivateListeners() {
    // copy: a listener may add or remove listeners
    std::vector<ListenerEntry> all = listeners_;
    for (auto& e : all)
        if (e.activate) Fenced(L"Activate listener", [&] { e.activate(); });
}

void Form::RaiseMouseDownListeners(int button, int shift, float x, float y) {
    std::vector<ListenerEntry> all = listeners_;
    for (auto& e : all)
        if (e.mouseDown) Fenced(L"MouseDown listener", [&] { e.mouseDown(button, shift, x, y); });
}

void Form::RaiseResize() {
    resizedSinceLoad_ = true;
    RECT c{};
    if (hwnd_) GetClientRect(hwnd_, &c);
    lastResize_.lp = IsIconic(hwnd_) ? -1 : MAKELPARAM(c.right, c.bottom);
    if (onResize) Fenced(L"Form_Resize", [&] { onResize(); });
}

// ---------------------------------------------------------------- window procedure

LRESULT CALLBACK Form::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Form* f = FromHandle(hwnd);
    if (!f && msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        f = static_cast<Form*>(cs->lpCreateParams);
        if (f) {
            f->hwnd_ = hwnd;
            FormByHwnd()[hwnd] = f;
        }
    }
    if (!f) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        FormByHwnd().erase(hwnd);
        if (f->hwnd_ == hwnd) f->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    Pin pin(*f);
    if (msg == WM_EXITMENULOOP) {
        // the menu's pointer grab has ended, and with it Wine's grab of a screen-covering window
        for (Form* other : LoadedForms())
            if (other->hwnd_ && other->coversMonitor_ && detail::CoversMonitor(other->hwnd_)) {
                detail::ResetFullScreenClip();
                break;
            }
    }
    LRESULT result = 0;
    bool handled = false;
    if (!f->filters_.empty()) {
        // copy: a filter may add or remove filters
        std::vector<MessageFilter> filters;
        for (auto& e : f->filters_) filters.push_back(e.fn);
        for (auto& fn : filters) {
            if (!fn) continue;
            bool h = false;
            Fenced(L"message filter", [&] { h = fn(hwnd, msg, wp, lp, result); });
            if (h) {
                handled = true;
                break;
            }
        }
    }
    if (handled) return result;
    if (!Fenced(L"form window procedure", [&] { result = f->HandleMessage(msg, wp, lp); }))
        result = DefWindowProcW(hwnd, msg, wp, lp);
    return result;
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    HWND hwnd = hwnd_;
    switch (msg) {
    case WM_CLOSE:
        Unload(vbFormControlMenu);
        return 0;
    case WM_QUERYENDSESSION: {
        int cancel = 0;
        if (onQueryUnload) Fenced(L"Form_QueryUnload", [&] { onQueryUnload(cancel, vbAppWindows); });
        return cancel == 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintForm(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT r;
        GetClientRect(hwnd, &r);
        PaintForm(reinterpret_cast<HDC>(wp), r);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const bool covers = detail::CoversMonitor(hwnd);
        if (coversMonitor_ && !covers) detail::ResetFullScreenClip();
        coversMonitor_ = covers;
        if (!(reinterpret_cast<const WINDOWPOS*>(lp)->flags & SWP_NOZORDER)) CarryOwnedForms();
        break;
    }
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) ShowOwnedForms();
        // once per real change: the first Show raises Resize itself, before the window appears
        if (loadDone_ && !closing_ && (wp == SIZE_MINIMIZED ? -1 : lp) != lastResize_.lp) RaiseResize();
        return 0;
    case WM_ACTIVATE: {
        // the input that caused the activation waits until it is done, pumps of the handlers included
        detail::InputHold hold;
        if (LOWORD(wp) == WA_INACTIVE) {
            // the control that has the keys gets them back when the form is active again
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus)) lastFocus_ = focus;
        }
        if (LOWORD(wp) != WA_INACTIVE && g_activeForm != this) {
            Form* prev = g_activeForm;
            g_activeForm = this;
            if (prev && prev->loaded_ && !prev->closing_ && prev->onDeactivate) {
                Pin p(*prev);
                Fenced(L"Form_Deactivate", [&] { prev->onDeactivate(); });
            }
            if (onActivate) Fenced(L"Form_Activate", [&] { onActivate(); });
            RaiseActivateListeners();
        }
        if (LOWORD(wp) != WA_INACTIVE && UnderWine()) RaiseOwnedForms();
        const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        // the system puts the keys on the form itself
        const HWND back = lastFocus_;
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp) && hwnd_ == hwnd && GetFocus() == hwnd && back && IsWindow(back) &&
            IsChild(hwnd, back) && IsWindowVisible(back) && IsWindowEnabled(back))
            SetFocus(back);
        return r;
    }
    case WM_SETCURSOR:
        if (static_cast<short>(LOWORD(lp)) == HTERROR && IsPress(HIWORD(lp))) RaiseHoldingDialog(hwnd);
        if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd && mousePointer_ != vbDefault) {
            if (HCURSOR c = CursorOf(mousePointer_, mouseIcon_)) {
                SetCursor(c);
                return TRUE;
            }
        }
        break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR:
        if (RaiseKey(msg, wp)) return 0;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        RaiseMouse(msg, wp, lp);
        return 0;
    case WM_SYSCOMMAND:
        // A move or size by the mouse whose press has ended already starts nothing: a window manager
        // handed it (Wine's _NET_WM_MOVERESIZE) would wait for a release that has come and gone,
        // and the window would follow the pointer until the next click.
        if (((wp & 0xFFF0) == SC_MOVE || (wp & 0xFFF0) == SC_SIZE) && (wp & 0x000F) && !LeftPressHeld()) return 0;
        break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd) mouse_->CaptureLost();
        break;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wp));
        return 0;
    case WM_INITMENU:
        if (reinterpret_cast<HMENU>(wp) == menuBar_) {
            for (MenuItem* m : menus_) m->Rebuild(true);
        }
        break;
    case WM_INITMENUPOPUP:
        if (MenuItem* m = MenuItem::FromMenuHandle(reinterpret_cast<HMENU>(wp))) m->Rebuild(false);
        return 0;
    case WM_COMMAND:
        if (lp == 0) {
            if (HIWORD(wp) == 0) {
                if (MenuItem* m = MenuItem::FromCommandId(LOWORD(wp))) m->Click();
                return 0;
            }
            break;
        }
        [[fallthrough]];
    case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: case WM_HSCROLL: case WM_VSCROLL: {
        HWND from = nullptr;
        if (msg == WM_NOTIFY) from = reinterpret_cast<NMHDR*>(lp)->hwndFrom;
        else if (msg == WM_DRAWITEM) from = wp ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem : nullptr;
        else if (msg == WM_MEASUREITEM) from = wp ? GetDlgItem(hwnd, static_cast<int>(wp)) : nullptr;
        else from = reinterpret_cast<HWND>(lp);
        if (Control* c = Control::FromHandle(from)) {
            LRESULT r = 0;
            bool handled = false;
            Fenced(L"Control::Reflect", [&] { handled = c->Reflect(msg, wp, lp, r); });
            if (handled) return r;
        }
        break;
    }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void Form::PaintForm(HDC dc, const RECT& area) {
    HBRUSH brush = CreateSolidBrush(ColorRefOf(backColor_));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    if (picture_) picture_.Draw(dc, 0, 0);
    PaintWindowless(dc, *this, nullptr);
    if (onPaint) Fenced(L"Form_Paint", [&] { onPaint(dc); });
}

bool Form::RaiseKey(UINT msg, WPARAM& wp) {
    int code = static_cast<int>(wp);
    switch (KeyEventOf(msg)) {
    case KeyEvent::Down: if (onKeyDown) onKeyDown(code, ShiftState()); break;
    case KeyEvent::Up: if (onKeyUp) onKeyUp(code, ShiftState()); break;
    case KeyEvent::Press: if (onKeyPress) onKeyPress(code); break;
    case KeyEvent::None: break;
    }
    wp = static_cast<WPARAM>(code);  // a changed key goes on as changed
    return code == 0;
}

void Form::RaiseMouse(UINT msg, WPARAM wp, LPARAM lp) {
    mouse_->Message(hwnd_, msg, wp, lp, *this, nullptr, [&](MouseDispatch::Event e, int button, int shift, POINT pt) {
        float x = FromPixels(pt.x), y = FromPixels(pt.y);
        switch (e) {
        case MouseDispatch::Down:
            if (onMouseDown) onMouseDown(button, shift, x, y);
            RaiseMouseDownListeners(button, shift, x, y);
            break;
        case MouseDispatch::Move: if (onMouseMove) onMouseMove(button, shift, x, y); break;
        case MouseDispatch::Up: if (onMouseUp) onMouseUp(button, shift, x, y); break;
        case MouseDispatch::Click: if (onClick) onClick(); break;
        case MouseDispatch::DblClick: if (onDblClick) onDblClick(); break;
        }
    });
}

void Form::DropFiles(HDROP drop) {
    POINT pt;
    DataObject data = TakeDrop(drop, pt);
    int effect = vbDropEffectCopy;
    if (DropOnWindowless(*this, nullptr, data, effect, pt)) return;
    if (oleDropMode_ == vbOLEDropNone || !onOLEDragDrop) return;
    onOLEDragDrop(data, effect, vbLeftButton, ShiftState(), FromPixels(pt.x), FromPixels(pt.y));
}

// ---------------------------------------------------------------- menu bar

void Form::MenuChanged() {
    menuBarDirty_ = true;
    if (hwnd_) RebuildMenuBar();
}

void Form::RebuildMenuBar() {
    if (!hwnd_) return;
    bool any = std::any_of(menus_.begin(), menus_.end(), [](MenuItem* m) { return m->Visible(); });
    if (!any) {
        if (menuBar_ && GetMenu(hwnd_) == menuBar_) SetMenu(hwnd_, nullptr);
        menuBarDirty_ = false;
        return;
    }
    if (!menuBar_) menuBar_ = CreateMenu();
    if (menuBarDirty_) {
        MenuItem::Fill(menuBar_, menus_);
        menuBarDirty_ = false;
        if (onMenuBuilt) Fenced(L"onMenuBuilt", [&] { onMenuBuilt(menuBar_, true); });
    }
    if (GetMenu(hwnd_) != menuBar_)
        SetMenu(hwnd_, menuBar_);
    else
        DrawMenuBar(hwnd_);
}

}  // namespace runtime
