#include "runtime/controls/tooltips.h"

#include <commctrl.h>

#include <memory>
#include <unordered_map>

#include "runtime/subclass/window_hooks.h"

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

// The mouse messages of a window with a tip reach the tip window through a hook of ours: the
// common controls' own subclassing (TTF_SUBCLASS) looks a window property up on every message of
// the window, a round trip to the server under Wine.
std::unordered_map<HWND, std::unique_ptr<WindowHook>>& Relays() {
    static auto* relays = new std::unordered_map<HWND, std::unique_ptr<WindowHook>>;  // outlives static destruction
    return *relays;
}

// The tips of the windows whose mouse our hook relays. The tip window and the window's tool in it
// are made when the mouse first comes: made with the windows, they cost the window system over a
// hundred round trips at the start, and most tips are never shown.
struct Tool {
    std::wstring text;
    HWND addedTo = nullptr;  // the tip window that has the tool
};
std::unordered_map<HWND, Tool>& Tools() {
    static auto* tools = new std::unordered_map<HWND, Tool>;
    return *tools;
}

TTTOOLINFOW InfoFor(HWND window);

// The tip window of `window` with its tool in it, made now when missing.
HWND TipWithTool(HWND window, Tool& tool) {
    HWND tip = TipWindowFor(window, true);
    if (!tip || tool.addedTo == tip) return tip;
    TTTOOLINFOW ti = InfoFor(window);
    ti.lpszText = tool.text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    tool.addedTo = tip;
    return tip;
}

LRESULT RelayProc(void*, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: {
        auto it = Tools().find(hwnd);
        if (it == Tools().end()) break;
        if (HWND tip = TipWithTool(hwnd, it->second)) {
            MSG m{hwnd, msg, wp, lp};
            SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        }
        break;
    }
    case WM_NCDESTROY: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        Relays().erase(hwnd);  // the hook has let the window go already
        Tools().erase(hwnd);
        return r;
    }
    default:
        break;
    }
    return WindowHook::CallNext(hwnd, msg, wp, lp);
}

// True when the window's mouse messages are relayed by our hook.
bool Relay(HWND window, bool on) {
    auto& relays = Relays();
    if (!on) {
        relays.erase(window);
        return false;
    }
    if (relays.count(window)) return true;
    auto hook = std::make_unique<WindowHook>();
    if (!hook->Attach(window, &RelayProc, nullptr)) return false;
    relays.emplace(window, std::move(hook));
    return true;
}

TTTOOLINFOW InfoFor(HWND window) {
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    // the system's subclassing only where our hook cannot be (a window of another thread)
    ti.uFlags = TTF_IDISHWND | (Relays().count(window) ? 0 : TTF_SUBCLASS);
    ti.hwnd = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : window;
    ti.uId = reinterpret_cast<UINT_PTR>(window);
    return ti;
}

}  // namespace

void SetWindowTip(HWND window, const std::wstring& text) {
    if (!window) return;
    if (auto it = Tools().find(window); it != Tools().end()) {
        Tool& tool = it->second;
        HWND tip = tool.addedTo && TipWindowFor(window, false) == tool.addedTo ? tool.addedTo : nullptr;
        TTTOOLINFOW ti = InfoFor(window);
        if (text.empty()) {
            if (tip) SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            Tools().erase(it);
            Relay(window, false);
            return;
        }
        tool.text = text;
        if (tip) {
            ti.lpszText = tool.text.data();
            SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
        }
        return;
    }
    if (!text.empty() && Relay(window, true)) {
        Tools()[window].text = text;
        return;
    }
    // a window of another thread: the system's subclassing relays its mouse
    HWND tip = TipWindowFor(window, !text.empty());
    if (!tip) return;
    TTTOOLINFOW ti = InfoFor(window);
    bool exists = SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    if (text.empty()) {
        if (exists) SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        Relay(window, false);
        return;
    }
    if (!exists) Relay(window, true);
    ti = InfoFor(window);
    std::wstring copy = text;
    ti.lpszText = copy.data();
    if (exists) {
        SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    } else {
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

std::wstring WindowTip(HWND window) {
    if (auto it = Tools().find(window); it != Tools().end()) return it->second.text;
    HWND tip = TipWindowFor(window, false);
    if (!tip) return {};
    TTTOOLINFOW ti = InfoFor(window);
    wchar_t buf[512] = {};
    ti.lpszText = buf;
    if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return {};
    SendMessageW(tip, TTM_GETTEXTW, 511, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

}  // namespace runtime::tooltips
