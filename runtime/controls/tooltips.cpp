#include "runtime/controls/tooltips.h"

#include <commctrl.h>

#include <unordered_map>

namespace runtime::tooltips {

namespace {

// The tip window of a top-level window, made on first use; it is owned by that window and goes
// with it.
HWND TipWindowFor(HWND window, bool create) {
    static std::unordered_map<HWND, HWND> tips;
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root) return nullptr;
    auto it = tips.find(root);
    if (it != tips.end() && IsWindow(it->second) && GetWindow(it->second, GW_OWNER) == root) return it->second;
    if (!create) return nullptr;
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tip) return nullptr;
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    tips[root] = tip;
    return tip;
}

TTTOOLINFOW InfoFor(HWND tip, HWND window) {
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : window;
    ti.uId = reinterpret_cast<UINT_PTR>(window);
    (void)tip;
    return ti;
}

}  // namespace

void SetWindowTip(HWND window, const std::wstring& text) {
    if (!window) return;
    HWND tip = TipWindowFor(window, !text.empty());
    if (!tip) return;
    TTTOOLINFOW ti = InfoFor(tip, window);
    bool exists = SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    if (text.empty()) {
        if (exists) SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        return;
    }
    ti = InfoFor(tip, window);
    std::wstring copy = text;
    ti.lpszText = copy.data();
    if (exists) {
        SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    } else {
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

std::wstring WindowTip(HWND window) {
    HWND tip = TipWindowFor(window, false);
    if (!tip) return {};
    TTTOOLINFOW ti = InfoFor(tip, window);
    wchar_t buf[512] = {};
    ti.lpszText = buf;
    if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return {};
    SendMessageW(tip, TTM_GETTEXTW, 511, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

}  // namespace runtime::tooltips
