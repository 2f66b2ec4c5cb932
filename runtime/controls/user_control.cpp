#include "runtime/controls/user_control.h"

#include "runtime/core/convert.h"

namespace runtime {

UserControl::UserControl(Form& form, Control* container) : Canvas(form, container) {}

UserControl::~UserControl() = default;

void UserControl::DesignValues(PropertyBag bag) {
    designValues_ = std::move(bag);
    hasDesignValues_ = true;
}

PropertyBag UserControl::SaveProperties() {
    PropertyBag bag;
    UserControl_WriteProperties(bag);
    changed_.clear();
    return bag;
}

void UserControl::PropertyChanged(const std::wstring& name) {
    changed_.push_back(name);
    if (onPropertyChanged) RaiseEvent(L"PropertyChanged", [&] { onPropertyChanged(name); });
}

void UserControl::Default(bool on) {
    default_ = on;
    ClaimAccessKeys();
}

void UserControl::Cancel(bool on) {
    cancel_ = on;
    ClaimAccessKeys();
}

void UserControl::AccessKeys(const std::wstring& letters) {
    accessKeys_ = letters;
    ClaimAccessKeys();
}

void UserControl::ClaimAccessKeys() { keyWatch_.Need(default_ || cancel_ || !accessKeys_.empty()); }

void UserControl::DeliverAccessKey(int keyAscii) { UserControl_AccessKeyPress(keyAscii); }

AmbientProperties UserControl::Ambient() const {
    AmbientProperties a;
    a.UserMode = !inDesigner_;
    if (auto* c = dynamic_cast<const Canvas*>(Container())) {
        a.BackColor = c->BackColor();
        a.ForeColor = c->ForeColor();
        a.Font = c->Font();
    } else {
        a.BackColor = Parent().BackColor();
    }
    a.DisplayName = Name();
    if (Index() >= 0) a.DisplayName += L"(" + CStr(static_cast<long long>(Index())) + L")";
    return a;
}

bool UserControl::PreviewKey(UINT msg, int& code, int shift) {
    if (!keyPreview_) return false;
    switch (msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: UserControl_KeyDown(code, shift); break;
    case WM_KEYUP: case WM_SYSKEYUP: UserControl_KeyUp(code, shift); break;
    case WM_CHAR: UserControl_KeyPress(code); break;
    default: break;
    }
    return code == 0;
}

void UserControl::Site() {
    if (sited_) return;
    sited_ = true;
    if (hasDesignValues_)
        UserControl_ReadProperties(designValues_);
    else
        UserControl_InitProperties();
}

void UserControl::CreateWindows(HWND containerWindow) {
    // sited and fitted before the window is made, where that needs no window: the window is then
    // made at its size at once
    const bool early = SitesWithoutWindow() && !hWnd();
    if (early) {
        Site();
        UserControl_Resize();
    }
    if (!CreateCanvasWindow(containerWindow)) return;
    // a window made after it waited: what was set since its siting stays
    Site();
    SurfaceReady();
    if (!early) UserControl_Resize();
}

bool UserControl::FaceWaits() {
    if (IsWindowVisible(hWnd())) return false;
    facePending_ = true;
    return true;
}

void UserControl::DrawWaitingFace() {
    if (!facePending_) return;
    facePending_ = false;
    DrawFace();
}

LRESULT UserControl::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT || msg == WM_PRINTCLIENT) DrawWaitingFace();
    return Canvas::WindowProc(hwnd, msg, wp, lp);
}

void UserControl::BeforeRead() { DrawWaitingFace(); }

void UserControl::DestroyWindows() {
    if (sited_) {
        sited_ = false;
        Fenced(L"UserControl_Terminate", [&] { UserControl_Terminate(); });
    }
    Canvas::DestroyWindows();
}

}  // namespace runtime
