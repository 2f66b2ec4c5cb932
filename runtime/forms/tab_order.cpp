// Tab and Shift+Tab move the focus among a form's controls that take it, in the order the form
// declares them (the order its designer gave them).
#include <windows.h>

#include <vector>

#include "runtime/forms/control.h"
#include "runtime/forms/form.h"

namespace runtime::detail {

namespace {

bool TakesFocus(HWND hwnd, HWND form) {
    if (!hwnd || !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) || !IsWindowVisible(hwnd)) return false;
    for (HWND w = hwnd; w && w != form; w = GetParent(w))
        if (!IsWindowEnabled(w)) return false;
    return true;
}

}  // namespace

bool TabKey(const MSG& msg, Form& form) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    // a control that asks for the key keeps it
    MSG copy = msg;
    if (SendMessageW(msg.hwnd, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&copy)) & DLGC_WANTTAB) return false;
    const HWND root = form.hWnd();
    std::vector<HWND> stops;
    int at = -1;
    for (Control* c : form.Controls()) {
        const HWND w = c ? c->hWnd() : nullptr;
        if (!TakesFocus(w, root)) continue;
        if (w == msg.hwnd || IsChild(w, msg.hwnd)) at = static_cast<int>(stops.size());
        stops.push_back(w);
    }
    if (stops.empty()) return false;
    const int n = static_cast<int>(stops.size());
    const bool back = GetKeyState(VK_SHIFT) < 0;
    const int next = at < 0 ? (back ? n - 1 : 0) : (at + (back ? n - 1 : 1)) % n;
    SetFocus(stops[static_cast<size_t>(next)]);
    return true;
}

}  // namespace runtime::detail
