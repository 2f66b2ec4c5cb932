#include "runtime/controls/keys.h"

#include <windows.h>

#include <cwctype>

#include "runtime/forms/control.h"
#include "runtime/forms/form.h"
#include "runtime/forms/input_dispatch.h"
#include "runtime/subclass/window_hooks.h"

namespace runtime {

namespace {

bool Effective(Control* c) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (HWND h = c->hWnd()) return IsWindowVisible(h) && IsWindowEnabled(h);
    return true;
}

// Enter stays with a focused push button or a multi-line edit that wants it.
bool FocusKeepsEnter() {
    HWND f = GetFocus();
    if (!f) return false;
    wchar_t cls[32] = {};
    GetClassNameW(f, cls, 31);
    LONG style = GetWindowLongW(f, GWL_STYLE);
    if (_wcsicmp(cls, L"Button") == 0) {
        LONG type = style & BS_TYPEMASK;
        return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
    }
    if (_wcsicmp(cls, L"Edit") == 0) return (style & ES_MULTILINE) && (style & ES_WANTRETURN);
    return false;
}

AccessKeyTarget* FindTarget(Form& form, int key) {
    for (Control* c : form.Controls()) {
        auto* t = dynamic_cast<AccessKeyTarget*>(c);
        if (!t || !Effective(c)) continue;
        if (key == VK_RETURN && t->IsDefault()) return t;
        if (key == VK_ESCAPE && t->IsCancel()) return t;
        if (key != VK_RETURN && key != VK_ESCAPE) {
            for (wchar_t ch : t->AccessKeyLetters())
                if (std::towupper(ch) == static_cast<wchar_t>(key)) return t;
        }
    }
    return nullptr;
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE) {
        MSG& msg = *reinterpret_cast<MSG*>(lp);
        int key = 0;
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) &&
            GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0)
            key = static_cast<int>(msg.wParam);
        else if (msg.message == WM_SYSKEYDOWN && ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9')))
            key = static_cast<int>(msg.wParam);
        if (key && !(key == VK_RETURN && FocusKeepsEnter()) && !OpenListKey(msg)) {
            HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            if (Form* form = root ? Form::FromHandle(root) : nullptr) {
                if (AccessKeyTarget* t = FindTarget(*form, key)) {
                    msg.message = WM_NULL;  // the focused window never sees the key, nor its character
                    Pin pin(*form);
                    Fenced(L"AccessKeyPress", [&] { t->DeliverAccessKey(key); });
                }
            }
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

struct Watch {
    ThreadHook hook;
    int claims = 0;
};

Watch& ThreadWatch() {
    static thread_local Watch watch;
    return watch;
}

}  // namespace

void AccessKeyWatch::Need(bool on) {
    if (on == on_) return;
    on_ = on;
    Watch& w = ThreadWatch();
    w.claims += on ? 1 : -1;
    if (w.claims == 1 && on) w.hook.Install(WH_GETMESSAGE, &GetMessageHook);
    // also from inside the hook, when a delivered key closes the last form with a role
    if (w.claims == 0) w.hook.Remove();
}

bool AccessKeyWatch::Watching() { return ThreadWatch().hook.Installed(); }

}  // namespace runtime
