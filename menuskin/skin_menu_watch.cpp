// ctxSkinMenu: finding popup menu windows (the thread hook) and taking them over.
#include "menuskin/skin_menu.h"

#include <algorithm>

#include "menuskin/hooking_thunk.h"
#include "menuskin/skin_menu_parts.h"
#include "winkit/dispatch_sink.h"

namespace menuskin {

ctxSkinMenu* gActiveMenuControl = nullptr;

namespace {

constexpr UINT kMenuSizeMsg = 0x1E2;  // the popup menu window's own size message
// Popup menu windows created while no menu loop ran. Wine creates a popup's window before the
// owner's WM_ENTERMENULOOP; the loop that starts next is the one that shows them.
std::vector<HWND> gPendingPopups;

bool IsPopupMenuWindow(HWND hwnd) {
    wchar_t cls[128] = {};
    return GetClassNameW(hwnd, cls, 128) && wcscmp(cls, L"#32768") == 0;
}

void NotePending(HWND hwnd) {
    for (auto it = gPendingPopups.begin(); it != gPendingPopups.end();)
        it = IsWindow(*it) ? std::next(it) : gPendingPopups.erase(it);
    if (std::find(gPendingPopups.begin(), gPendingPopups.end(), hwnd) == gPendingPopups.end())
        gPendingPopups.push_back(hwnd);
}

BOOL CALLBACK NoteIfPopup(HWND hwnd, LPARAM) {
    if (IsPopupMenuWindow(hwnd)) NotePending(hwnd);
    return TRUE;
}

// The one thread hook of the process: hands each new popup menu window to the active control.
// Installed when the first menu control gets its host window and kept for the life of the process;
// popups made outside a menu loop (and those already there when it is installed) wait for the loop
// that shows them.
struct cMenuHook : winkit::DispatchSink<IHookingSink, IID_IHookingSink> {
    cHookingThunk thunk;
    void Install() {
        if (thunk.Hook(WH_CALLWNDPROC, this)) EnumThreadWindows(GetCurrentThreadId(), &NoteIfPopup, 0);
    }
    HRESULT STDMETHODCALLTYPE After(LRESULT*, int nCode, WPARAM, LPARAM lParam) override {
        if (nCode != HC_ACTION) return S_OK;
        const CWPSTRUCT cwp = thunk.CWPSTRUCT(lParam);
        // the message number first: almost every message of the thread passes here
        if (cwp.message != WM_CREATE && cwp.message != kMenuSizeMsg) return S_OK;
        if (!IsPopupMenuWindow(cwp.hwnd)) return S_OK;
        if (gActiveMenuControl && gActiveMenuControl->InMenu())
            Step([&] { gActiveMenuControl->HookMenuWindow(cwp.hwnd); });
        else
            NotePending(cwp.hwnd);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL*, LRESULT*, int*, WPARAM*, LPARAM*) override { return S_OK; }
};
cMenuHook* gMenuHook = nullptr;

}  // namespace

ctxSkinMenu* ctxSkinMenu::ActiveMenuControl() { return gActiveMenuControl; }

bool ctxSkinMenu::WatchingPopups() { return gMenuHook && gMenuHook->thunk.Hooked(); }

void ctxSkinMenu::EnsurePopupWatch() {
    if (gMenuHook) return;
    gMenuHook = new cMenuHook;  // for the life of the process
    gMenuHook->Install();
}

void ctxSkinMenu::SetInMenu(bool on) {
    if (on == m_bInMenu) return;
    m_bInMenu = on;
}

void ctxSkinMenu::HookMenuWindow(HWND hwnd) {
    if (!m_bInMenu) return;
    auto it = m_colPopups.begin();
    for (; it != m_colPopups.end(); ++it)
        if (it->first == hwnd) break;
    if (it == m_colPopups.end()) {
        PopupEntry e;
        e.hook = std::make_unique<winkit::cSubclassingThunk>();
        if (e.hook->Subclass(hwnd, sink_, false, true))
        {
            e.hook->AddBeforeMsgs({WM_ERASEBKGND, WM_NCCALCSIZE, WM_NCPAINT, WM_WINDOWPOSCHANGING, WM_PRINT,
                                   WM_SHOWWINDOW, WM_DESTROY});
            e.hook->AddAfterMsgs({WM_PAINT});
        }
        m_colPopups.emplace_back(hwnd, std::move(e));
        it = std::prev(m_colPopups.end());
    }
    it->second.style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    it->second.exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, it->second.exStyle & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    SetWindowLongPtrW(hwnd, GWL_STYLE, it->second.style & ~static_cast<LONG_PTR>(WS_BORDER));
    const ULONG_PTR cs = GetClassLongPtrW(hwnd, GCL_STYLE);
    if (cs & CS_DROPSHADOW) SetClassLongPtrW(hwnd, GCL_STYLE, cs & ~static_cast<ULONG_PTR>(CS_DROPSHADOW));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ctxSkinMenu::TakePendingPopups() {
    std::vector<HWND> pending;
    pending.swap(gPendingPopups);
    for (HWND w : pending)
        if (IsWindow(w)) HookMenuWindow(w);
}

}  // namespace menuskin
