#include "menuskin/skin_menu.h"

#include <cmath>
#include <algorithm>
#include <cwctype>

#include "menuskin/hooking_thunk.h"
#include "menuskin/menu_layout.h"
#include "runtime/core/color.h"
#include "runtime/forms/form.h"
#include "winkit/dispatch_sink.h"

namespace menuskin {

namespace {

constexpr long kWindow = 0x80000005, kMenu = 0x80000004, kMenuText = 0x80000007, kWindowText = 0x80000008,
               kHighlight = 0x8000000D, kHighlightText = 0x8000000E, kBtnFace = 0x8000000F, kBtnShadow = 0x80000010,
               kGrayText = 0x80000011, kBtnText = 0x80000012;
constexpr long kMagenta = 0xFF00FF;
constexpr UINT kMenuSizeMsg = 0x1E2;  // the popup menu window's own size message
constexpr LONG_PTR kForwarded = 0x2000000;

ctxSkinMenu* gActiveMenuControl = nullptr;
// Popup menu windows created while no menu loop ran. Wine creates a popup's window before the
// owner's WM_ENTERMENULOOP; the loop that starts next is the one that shows them.
std::vector<HWND> gPendingPopups;
// Controls whose host runs its menu loop now.
int gControlsInMenu = 0;

bool SameKey(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

template <class F>
void Step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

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

// The one thread hook of the process: hands each new popup menu window to the active control.
// Every message sent on the thread passes a hook, and outside a menu loop no popup is taken
// over, so the hook is installed only while a host runs its menu loop; the popups made before
// the loop began are the thread's popup menu windows that exist when it is installed.
struct cMenuHook : winkit::DispatchSink<IHookingSink, IID_IHookingSink> {
    cHookingThunk thunk;
    void Watch(bool on) {
        if (!on) {
            thunk.Unhook();
            return;
        }
        if (!thunk.Hook(WH_CALLWNDPROC, this)) return;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM) -> BOOL {
                if (IsPopupMenuWindow(hwnd)) NotePending(hwnd);
                return TRUE;
            },
            0);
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

// The hooks' sink: holds the control without owning it; the control clears it when it ends.
struct ctxSkinMenu::Sink : winkit::DispatchSink<winkit::ISubclassingSink, winkit::IID_ISubclassingSink> {
    ctxSkinMenu* owner = nullptr;
    HRESULT STDMETHODCALLTYPE After(LRESULT*, HWND hwnd, UINT uMsg, WPARAM, LPARAM) override {
        if (!owner) return S_OK;
        AddRef();
        try {
            owner->After(hwnd, uMsg);
        } catch (...) {
        }
        Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                     WPARAM* wParam, LPARAM* lParam) override {
        if (!owner) return S_OK;
        AddRef();  // the popup's hook may go inside
        bool handled = false;
        LRESULT result = *lReturn;
        try {
            owner->Before(handled, result, *hwnd, *uMsg, *wParam, *lParam);
        } catch (...) {
        }
        if (handled) {
            *bHandled = VARIANT_TRUE;
            *lReturn = result;
        }
        Release();
        return S_OK;
    }
};

// ---- icon list ----

const BitmapEntry* BitmapCollection::Find(const std::wstring& key) const {
    for (const BitmapEntry& e : items_)
        if (SameKey(e.Key, key)) return &e;
    return nullptr;
}

bool BitmapCollection::Add(BitmapEntry entry) {
    if (Find(entry.Key)) return false;
    items_.push_back(std::move(entry));
    return true;
}

bool BitmapCollection::Remove(const std::wstring& key) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (SameKey(it->Key, key)) {
            items_.erase(it);
            return true;
        }
    return false;
}

// ---- construction ----

ctxSkinMenu::ctxSkinMenu(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), m_oFont(DefaultFont()) {
    sink_ = new Sink;
    sink_->owner = this;
    fontWatch_.Watch(m_oFont, [this](const std::wstring&) { pvRefreshColours(); });
    if (!gMenuHook) gMenuHook = new cMenuHook;  // for the life of the process
    Visible(false);
}

ctxSkinMenu::~ctxSkinMenu() {
    if (gActiveMenuControl == this) gActiveMenuControl = nullptr;
    SetInMenu(false);
    m_colPopups.clear();
    m_colFrames.clear();
    m_colScreens.clear();
    m_oSubclass.reset();
    m_oSubclassMdi.reset();
    sink_->owner = nullptr;
    sink_->Release();
}

ctxSkinMenu* ctxSkinMenu::ActiveMenuControl() { return gActiveMenuControl; }

bool ctxSkinMenu::WatchingPopups() { return gMenuHook && gMenuHook->thunk.Hooked(); }

void ctxSkinMenu::SetInMenu(bool on) {
    if (on == m_bInMenu) return;
    m_bInMenu = on;
    gControlsInMenu += on ? 1 : -1;
    if (gMenuHook && gControlsInMenu == (on ? 1 : 0)) gMenuHook->Watch(on);
}

runtime::Font ctxSkinMenu::DefaultFont() { return runtime::Font(L"Tahoma", 8); }

void ctxSkinMenu::SystemSeams(long osVersion, long colourDepth) {
    osSeam_ = osVersion;
    depthSeam_ = colourDepth;
    pvRefreshColours();
}

void ctxSkinMenu::init(HWND hwnd) {
    m_hWnd = hwnd;
    m_hMenu = GetMenu(hwnd);
    m_oSubclass = std::make_unique<winkit::cSubclassingThunk>();
    m_oSubclassMdi = std::make_unique<winkit::cSubclassingThunk>();
    pvRefreshColours();
    if (!hwnd) return;
    if (m_oSubclass->Subclass(hwnd, sink_, false, true)) {
        m_oSubclass->AddBeforeMsgs({WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM, WM_MDISETMENU, WM_NCCALCSIZE,
                                    WM_MENUSELECT, WM_SYSCOLORCHANGE, WM_NCDESTROY, pvRegisteredMsg(),
                                    WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_MENUCHAR});
    }
    if (HWND mdi = FindWindowExW(hwnd, nullptr, L"MDIClient", nullptr)) {
        if (m_oSubclassMdi->Subclass(mdi, sink_, false, true)) m_oSubclassMdi->AddBeforeMsgs({WM_MDISETMENU});
    }
    // the forms runtime refills a menu from its model: the old records describe nothing any more
    runtime::Form& host = Parent();
    if (!chainedMenuBuilt_) {
        chainedMenuBuilt_ = host.onMenuBuilt ? host.onMenuBuilt : [](HMENU, bool) {};
        host.onMenuBuilt = [this, next = chainedMenuBuilt_](HMENU menu, bool isBar) {
            DropRecords(menu);
            if (isBar && menu == m_hMenu) pvInitMenu(menu, true);
            next(menu, isBar);
        };
    }
}

UINT ctxSkinMenu::pvRegisteredMsg() {
    if (!m_lInitMenuMsg) m_lInitMenuMsg = RegisterWindowMessageW(L"InitMenuMsg");
    return m_lInitMenuMsg;
}

void ctxSkinMenu::RaiseHighlight(std::wstring text) {
    if (onHighlight) onHighlight(text);
}

// ---- dispatcher ----

bool ctxSkinMenu::Before(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_oSubclass || !m_oSubclassMdi) return false;
    if (hwnd == m_hWnd || (m_oSubclassMdi->hwnd() && hwnd == m_oSubclassMdi->hwnd()))
        HostMessage(bHandled, lReturn, hwnd, uMsg, wParam, lParam);
    else
        PopupMessage(bHandled, lReturn, hwnd, uMsg, wParam, lParam);
    return bHandled;
}

void ctxSkinMenu::HostMessage(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const UINT initMsg = pvRegisteredMsg();
    switch (uMsg) {
    case WM_INITMENUPOPUP:
        lReturn = m_oSubclass->CallOrigWndProc(uMsg, wParam, lParam).value_or(0);
        bHandled = true;
        pvInitMenu(reinterpret_cast<HMENU>(wParam), false);
        return;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (wParam != 0) return;
        if (HWND child = pvActiveMdiChild()) {
            if (SendMessageW(child, uMsg, wParam, lParam)) {
                bHandled = true;
                lReturn = 1;
                return;
            }
        }
        if (uMsg == WM_MEASUREITEM ? pvMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
                                   : pvDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) {
            bHandled = true;
            lReturn = 1;
        }
        return;
    case WM_NCCALCSIZE:
        if (!m_hMenu) {
            m_hMenu = GetMenu(m_hWnd);
            if (m_hMenu) pvInitMenu(m_hMenu, true);
        }
        return;
    case WM_MENUSELECT:
        MenuSelect(bHandled, lReturn, hwnd, wParam, lParam);
        return;
    case WM_MENUCHAR:
        if (HWND child = pvActiveMdiChild()) {
            if (LRESULT r = SendMessageW(child, initMsg, (wParam & 0xFFFF) * 65536 + 5, lParam)) {
                bHandled = true;
                lReturn = r;
                return;
            }
        } else {
            LRESULT r = 0;
            if (pvHandleMenuChar(reinterpret_cast<HMENU>(lParam), static_cast<wchar_t>(wParam & 0xFFFF), r)) {
                bHandled = true;
                lReturn = r;
            }
        }
        return;
    case WM_SYSCOLORCHANGE:
        pvRefreshColours();
        return;
    case WM_NCDESTROY:
        Teardown();
        return;
    case WM_MDISETMENU:
        if (reinterpret_cast<HMENU>(wParam) != m_hMenu) {
            pvRestoreMenus(nullptr);
            m_hMenu = reinterpret_cast<HMENU>(wParam);
            pvInitMenu(m_hMenu, true);
        }
        return;
    case WM_ENTERMENULOOP:
        if (HWND child = pvActiveMdiChild()) {
            if (SendMessageW(child, initMsg, 3, reinterpret_cast<LPARAM>(m_hMenu)) == 1) {
                SendMessageW(child, initMsg, 4, reinterpret_cast<LPARAM>(m_hWnd));
                bHandled = true;
                lReturn = 1;
                return;
            }
        }
        SetInMenu(true);
        {
            std::vector<HWND> pending;
            pending.swap(gPendingPopups);
            for (HWND w : pending)
                if (IsWindow(w)) HookMenuWindow(w);
        }
        return;
    case WM_EXITMENULOOP: {
        HWND child = pvActiveMdiChild();
        if (child && SendMessageW(child, initMsg, 2, 0) == 1) {
            bHandled = true;
            lReturn = 1;
        } else {
            SetInMenu(false);
        }
        RaiseHighlight(L"");
        return;
    }
    default:
        break;
    }
    if (uMsg == initMsg) {
        bHandled = true;
        lReturn = 1;
        switch (wParam & 0xFFFF) {
        case 0: pvInitMenu(reinterpret_cast<HMENU>(lParam), false); break;
        case 1: pvInitMenu(reinterpret_cast<HMENU>(lParam), true); break;
        case 2: SetInMenu(false); break;
        case 3:
            SetInMenu(true);
            m_hMenu = reinterpret_cast<HMENU>(lParam);
            break;
        case 4: m_hWndFrame = reinterpret_cast<HWND>(lParam); break;
        case 5: {
            LRESULT r = 0;
            if (pvHandleMenuChar(reinterpret_cast<HMENU>(lParam), static_cast<wchar_t>((wParam >> 16) & 0xFFFF), r))
                lReturn = r;
            break;
        }
        default: break;
        }
    }
}

void ctxSkinMenu::MenuSelect(bool& bHandled, LRESULT& lReturn, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    HWND lastPopup = m_colPopups.empty() ? nullptr : m_colPopups.back().first;
    if (lastPopup && !IsWindowVisible(lastPopup) && !m_bSelectReposted) {
        m_bSelectReposted = true;
        PostMessageW(hwnd, WM_MENUSELECT, wParam, lParam);
        bHandled = true;
        lReturn = 0;
        return;
    }
    m_bSelectReposted = false;
    const HMENU menu = reinterpret_cast<HMENU>(lParam);
    const int item = static_cast<int>(wParam & 0xFFFF);
    const UINT flags = static_cast<UINT>((wParam >> 16) & 0xFFFF);
    HMENU sub = GetSubMenu(menu, item);
    m_hMenuPopup = sub ? sub : menu;
    if (flags & MF_SYSMENU) {
        m_hMenuParent = nullptr;
    } else {
        HWND measureIn = menu == m_hMenu ? ((wParam & kForwarded) ? m_hWndFrame : m_hWnd) : lastPopup;
        GetMenuItemRect(measureIn, menu, item, &m_rcItem);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE;
        if (GetMenuItemInfoW(menu, item, TRUE, &mii)) m_bRightJustify = (mii.fType & MFT_RIGHTJUSTIFY) != 0;
        m_hMenuParent = menu;
    }
    if (HWND child = pvActiveMdiChild())
        SendMessageW(child, WM_MENUSELECT, (wParam & 0x2000FFFF) | kForwarded, lParam);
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

void ctxSkinMenu::PopupMessage(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    winkit::cSubclassingThunk* hook = nullptr;
    for (auto& p : m_colPopups)
        if (p.first == hwnd) hook = p.second.hook.get();
    switch (uMsg) {
    case WM_SHOWWINDOW:
        if (wParam) return;
        ClosePopup(bHandled, lReturn, hwnd, uMsg, wParam, lParam);
        return;
    case WM_DESTROY:
        ClosePopup(bHandled, lReturn, hwnd, uMsg, wParam, lParam);
        return;
    case WM_ERASEBKGND:
        m_bPrinting = false;
        if (cMemDC* img = pvGetFrameImage(hwnd)) img->BitBlt(reinterpret_cast<HDC>(wParam), -1, -2);
        bHandled = true;
        lReturn = 1;
        return;
    case WM_WINDOWPOSCHANGING:
        PlacePopupWindow(hwnd, lParam);
        if (lParam && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
            CopyScreenBeneath(hwnd, *reinterpret_cast<WINDOWPOS*>(lParam));
        return;
    case WM_NCCALCSIZE: {
        m_bPrinting = false;
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        RECT r = p->rgrc[0];
        r.left += 1;
        r.top += 2;
        r.right -= 4;
        r.bottom -= 2;
        if (wParam) {
            p->rgrc[0] = r;
            p->rgrc[2] = r;
        }
        bHandled = true;
        lReturn = 0;
        return;
    }
    case WM_NCPAINT: {
        if (m_bPrinting) return;
        RECT wr{};
        GetWindowRect(hwnd, &wr);
        if (HDC dc = GetWindowDC(hwnd)) {
            ExcludeClipRect(dc, 1, 2, (wr.right - wr.left) - 6, (wr.bottom - wr.top) - 4);
            if (cMemDC* img = pvGetFrameImage(hwnd)) img->BitBlt(dc, 0, 0);
            ReleaseDC(hwnd, dc);
        }
        bHandled = true;
        lReturn = 0;
        return;
    }
    case WM_PRINT: {
        m_bPrinting = true;
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (cMemDC* img = pvGetFrameImage(hwnd)) img->BitBlt(dc, 0, 0);
        POINT old{};
        OffsetViewportOrgEx(dc, 1, 2, &old);
        if (hook) lReturn = hook->CallOrigWndProc(WM_PRINTCLIENT, wParam, lParam).value_or(0);
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
        if (cMemDC* img = pvGetFrameImage(hwnd)) CopyFrameEdges(hwnd, dc, *img);
        SelectClipRgn(dc, nullptr);
        bHandled = true;
        return;
    }
    default:
        return;
    }
}

// Wine's popup menu fills its whole client area when it paints, and the client area reaches over
// the frame's right and bottom lines: those and the margin beyond them are copied again.
void ctxSkinMenu::CopyFrameEdges(HWND hwnd, HDC dc, cMemDC& img) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    const long w = wr.right - wr.left, h = wr.bottom - wr.top;
    const long W = w - 2 * m_lFrameWidth + 1, Hh = h - 2 * m_lFrameWidth + 3;
    img.BitBlt(dc, W - 1, 0, w - (W - 1), h, W - 1, 0);
    img.BitBlt(dc, 0, Hh - 1, w, h - (Hh - 1), 0, Hh - 1);
}

void ctxSkinMenu::After(HWND hwnd, UINT uMsg) {
    if (uMsg != WM_PAINT || hwnd == m_hWnd) return;
    bool ours = false;
    for (auto& p : m_colPopups) ours = ours || p.first == hwnd;
    if (!ours) return;
    if (HDC dc = GetWindowDC(hwnd)) {
        if (cMemDC* img = pvGetFrameImage(hwnd)) CopyFrameEdges(hwnd, dc, *img);
        ReleaseDC(hwnd, dc);
    }
}

void ctxSkinMenu::ClosePopup(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto it = m_colPopups.begin();
    for (; it != m_colPopups.end(); ++it)
        if (it->first == hwnd) break;
    if (it != m_colPopups.end()) {
        lReturn = it->second.hook->CallOrigWndProc(uMsg, wParam, lParam).value_or(0);
        bHandled = true;
        if (pvOSVersion() <= 0x400) {
            SetWindowLongPtrW(hwnd, GWL_STYLE, it->second.style | WS_VISIBLE | WS_BORDER);
            SetWindowLongPtrW(hwnd, GWL_EXSTYLE, it->second.exStyle | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
        }
        // the hook goes now (its own call is on the stack: allowed, it was made with DontFree)
        std::unique_ptr<winkit::cSubclassingThunk> hook = std::move(it->second.hook);
        m_colPopups.erase(it);
        hook->Unsubclass();
        hook.reset();
    }
    RaiseHighlight(L"");
    m_colFrames.erase(hwnd);
    m_colScreens.erase(hwnd);
}

void ctxSkinMenu::CopyScreenBeneath(HWND hwnd, const WINDOWPOS& wp) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const long w = (wp.flags & SWP_NOSIZE) ? r.right - r.left : wp.cx;
    const long h = (wp.flags & SWP_NOSIZE) ? r.bottom - r.top : wp.cy;
    const long x = (wp.flags & SWP_NOMOVE) ? r.left : wp.x;
    const long y = (wp.flags & SWP_NOMOVE) ? r.top : wp.y;
    m_colScreens.erase(hwnd);
    m_colFrames.erase(hwnd);  // a frame built from the screen as it was would be stale
    if (w <= 0 || h <= 0) return;
    auto img = std::make_unique<cMemDC>();
    if (!img->init(w, h)) return;
    HWND desk = GetDesktopWindow();
    if (HDC dd = GetWindowDC(desk)) {
        ::BitBlt(img->hdc(), 0, 0, w, h, dd, x, y, SRCCOPY);
        ReleaseDC(desk, dd);
    }
    m_colScreens[hwnd] = std::move(img);
}

void ctxSkinMenu::PlacePopupWindow(HWND hwnd, LPARAM lParam) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    PlacementIn in;
    in.x = wp->x;
    in.y = wp->y;
    in.noMove = (wp->flags & SWP_NOMOVE) != 0;
    in.hasParent = m_hMenuParent != nullptr;
    in.barPopup = m_hMenuParent && m_hMenuParent == m_hMenu;
    RECT r{};
    GetWindowRect(hwnd, &r);
    in.winLeft = r.left;
    in.winTop = r.top;
    in.winRight = r.right;
    in.winBottom = r.bottom;
    in.itemLeft = m_rcItem.left;
    in.itemTop = m_rcItem.top;
    in.itemRight = m_rcItem.right;
    in.itemBottom = m_rcItem.bottom;
    in.displayShadow = displayShadow_;
    in.rightJustify = m_bRightJustify;
    in.autoColumn = autoColumn_;
    in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const PlacementOut o = PlacePopup(in);
    m_bColumnsAbove = o.columnsAbove;
    m_bPopupLeftOfItem = o.popupLeftOfItem;
    m_bBarPopup = o.barPopup;
    if (in.noMove) return;
    if (o.junctionSet) m_lJunctionOffset = o.junctionOffset;
    if (o.write) {
        wp->x = o.x;
        wp->y = o.y;
    }
    m_lPopupX = o.x;
    m_lPopupY = o.y;
}

void ctxSkinMenu::Teardown() {
    pvRestoreMenus(nullptr);
    while (!m_colPopups.empty()) {
        auto hook = std::move(m_colPopups.front().second.hook);
        m_colPopups.erase(m_colPopups.begin());
        if (hook) hook->Unsubclass();
    }
    m_colBitmaps.Clear();
    m_colFrames.clear();
    m_colScreens.clear();
    if (m_oSubclass) m_oSubclass->Unsubclass();
    if (m_oSubclassMdi) m_oSubclassMdi->Unsubclass();
    if (gActiveMenuControl == this) gActiveMenuControl = nullptr;
}

void ctxSkinMenu::UserControl_Terminate() {
    if (gActiveMenuControl == this) gActiveMenuControl = nullptr;
}

// ---- conversion and records ----

const ctxSkinMenu::ItemRecord* ctxSkinMenu::pvGetItemRecord(ULONG_PTR number) const {
    auto it = m_colItems.find(number);
    return it == m_colItems.end() ? nullptr : &it->second;
}

ULONG_PTR ctxSkinMenu::pvAddItemRecord(HMENU hMenu, const std::wstring& text, UINT type, bool top, UINT id) {
    for (auto& [n, r] : m_colItems)
        if (r.menu == hMenu && r.id == id) {
            r.text = text;
            r.type = type;
            r.top = top;
            return n;
        }
    const ULONG_PTR n = ++nextRecord_;
    m_colItems[n] = ItemRecord{hMenu, text, type, top, id};
    return n;
}

void ctxSkinMenu::DropRecords(HMENU hMenu) {
    for (auto it = m_colItems.begin(); it != m_colItems.end();)
        it = (it->second.menu == hMenu || !IsMenu(it->second.menu)) ? m_colItems.erase(it) : std::next(it);
}

void ctxSkinMenu::pvInitMenu(HMENU m, bool bTop) {
    if (m) {
        if (HWND child = pvActiveMdiChild()) {
            if (SendMessageW(child, pvRegisteredMsg(), m == m_hMenu ? 1 : 0, reinterpret_cast<LPARAM>(m)) == 1) return;
        }
        // records of menus that are gone describe nothing
        for (auto it = m_colItems.begin(); it != m_colItems.end();)
            it = IsMenu(it->second.menu) ? std::next(it) : m_colItems.erase(it);
        const int count = GetMenuItemCount(m);
        int counter = 0;
        std::vector<wchar_t> buf;
        for (int p = 0; p < count; ++p) {
            MENUITEMINFOW mii{};
            mii.cbSize = sizeof mii;
            mii.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_DATA | MIIM_ID;
            if (!GetMenuItemInfoW(m, p, TRUE, &mii)) continue;
            UINT t0 = 0;
            ULONG_PTR number = 0;
            if (mii.fType & MFT_OWNERDRAW) {
                const ItemRecord* rec = pvGetItemRecord(mii.dwItemData);
                if (!rec || rec->menu != m || rec->id != mii.wID) continue;  // not ours
                t0 = rec->type;
                number = mii.dwItemData;
            } else {
                // the length first, then the whole text
                std::wstring text;
                if (mii.cch > 0 && !(mii.fType & MFT_SEPARATOR)) {
                    buf.assign(mii.cch + 1, 0);
                    mii.dwTypeData = buf.data();
                    mii.cch += 1;
                    if (GetMenuItemInfoW(m, p, TRUE, &mii)) text.assign(buf.data());
                }
                t0 = mii.fType;
                number = pvAddItemRecord(m, text, t0, bTop, mii.wID);
            }
            MENUITEMINFOW w{};
            w.cbSize = sizeof w;
            w.fMask = MIIM_BITMAP | MIIM_FTYPE | MIIM_DATA;
            w.hbmpItem = nullptr;
            w.dwItemData = number;
            // the right-justify flag stays: placement reads it from the live item
            w.fType = MFT_OWNERDRAW | (t0 & (MFT_SEPARATOR | MFT_RIGHTJUSTIFY));
            if (autoColumn_ > 0 && !bTop && !(t0 & MFT_SEPARATOR)) {
                if (counter == autoColumn_) {
                    w.fType |= MFT_MENUBREAK;
                    counter = 0;
                }
                ++counter;
            }
            SetMenuItemInfoW(m, p, TRUE, &w);
        }
    }
    gActiveMenuControl = this;
}

void ctxSkinMenu::pvRestoreMenus(HMENU hMenu) {
    for (auto it = m_colItems.begin(); it != m_colItems.end();) {
        const ItemRecord& r = it->second;
        if (hMenu && r.menu != hMenu) {
            ++it;
            continue;
        }
        if (IsMenu(r.menu)) {
            MENUITEMINFOW mii{};
            mii.cbSize = sizeof mii;
            mii.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_BITMAP;
            mii.fType = r.type;
            mii.dwItemData = 0;
            if (!(r.type & MFT_SEPARATOR)) {
                mii.fMask |= MIIM_STRING;
                mii.dwTypeData = const_cast<wchar_t*>(r.text.c_str());
            }
            SetMenuItemInfoW(r.menu, r.id, FALSE, &mii);
        }
        it = m_colItems.erase(it);
    }
}

runtime::Font ctxSkinMenu::ItemFont() const { return useSystemFont_ ? cMemDC::SystemMenuFont() : m_oFont; }

bool ctxSkinMenu::pvMeasureItem(MEASUREITEMSTRUCT* mis) {
    if (!mis || mis->CtlType != ODT_MENU) return false;
    const ItemRecord* rec = pvGetItemRecord(mis->itemData);
    if (!rec || rec->id != mis->itemID || !rec->menu) {
        mis->itemWidth = 50;
        return false;
    }
    cMemDC dc;
    dc.init();
    runtime::Font f = ItemFont().Clone();
    if (GetMenuState(rec->menu, rec->id, MF_BYCOMMAND) & MF_DEFAULT) f.Bold(true);
    dc.Font(f);
    mis->itemHeight = (rec->type & MFT_SEPARATOR) ? 2 : static_cast<UINT>(m_lItemHeight);
    long l = 0, t = 0, r = 0, b = 0;
    // tabs expanded, so the shortcut column keeps a gap from the caption
    dc.DrawText(rec->text, l, t, r, b, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    mis->itemWidth = static_cast<UINT>((r - l) + (rec->top ? 2 : 2 * m_lItemHeight + 8));
    return true;
}

bool ctxSkinMenu::pvHandleMenuChar(HMENU m, wchar_t c, LRESULT& result) {
    const int count = GetMenuItemCount(m);
    for (int p = 0; p < count; ++p) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_DATA;
        if (!GetMenuItemInfoW(m, p, TRUE, &mii)) return false;
        const ItemRecord* rec = pvGetItemRecord(mii.dwItemData);
        if (!rec || (rec->type & MFT_SEPARATOR)) continue;
        if (MnemonicMatches(rec->text, c)) {
            result = MAKELRESULT(p, MNC_EXECUTE);
            return true;
        }
    }
    return false;
}

// ---- palette ----

long ctxSkinMenu::pvBlendColour(long a, long b, long w) const {
    std::int32_t ra = runtime::TranslateOleColor(static_cast<runtime::OleColor>(a));
    std::int32_t rb = runtime::TranslateOleColor(static_cast<runtime::OleColor>(b));
    if (ra < 0) ra = 0;
    if (rb < 0) rb = 0;
    return static_cast<long>(BlendRgb(static_cast<std::uint32_t>(ra), static_cast<std::uint32_t>(rb), static_cast<int>(w)));
}

long ctxSkinMenu::pvLuminance(long c) const {
    const std::int32_t r = runtime::TranslateOleColor(static_cast<runtime::OleColor>(c));
    return r < 0 ? 0 : LuminanceRgb(static_cast<std::uint32_t>(r));
}

long ctxSkinMenu::pvColourDepth() const {
    if (depthSeam_) return depthSeam_;
    HWND desk = GetDesktopWindow();
    HDC dc = GetDC(desk);
    if (!dc) return 0;
    const long bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(desk, dc);
    return bits;
}

long ctxSkinMenu::pvOSVersion() const {
    if (osSeam_) return osSeam_;
    if (!osVersion_) {
        OSVERSIONINFOW vi{};
        vi.dwOSVersionInfoSize = sizeof vi;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (GetVersionExW(&vi)) osVersion_ = static_cast<long>(vi.dwMajorVersion * 256 + vi.dwMinorVersion);
#pragma GCC diagnostic pop
    }
    return osVersion_;
}

HWND ctxSkinMenu::pvActiveMdiChild() {
    if (!m_oSubclassMdi || !m_oSubclassMdi->hwnd()) return nullptr;
    return reinterpret_cast<HWND>(m_oSubclassMdi->CallOrigWndProc(WM_MDIGETACTIVE, 0, 0).value_or(0));
}

bool ctxSkinMenu::pvIsHighContrast() const {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON)) return true;
    wchar_t buf[64] = {};
    DWORD size = sizeof buf - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Appearance", L"Current", RRF_RT_REG_SZ, nullptr, buf, &size) ==
        ERROR_SUCCESS)
        return wcsncmp(buf, L"High Contrast", 13) == 0;
    return false;
}

bool ctxSkinMenu::pvIsFlatMenu() const {
    BOOL flat = FALSE;
    return SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0) && flat;
}

void ctxSkinMenu::pvRefreshColours() {
    m_lEdgeWidth = GetSystemMetrics(SM_CXEDGE);
    m_lFrameWidth = GetSystemMetrics(SM_CXDLGFRAME);
    m_bSystemColours = pvColourDepth() <= 8 || pvIsHighContrast();
    if (!m_bSystemColours) {
        m_clrSelBorder = kHighlight;
        m_clrSelBack = pvBlendColour(kHighlight, kWindow, 70);
        m_clrSelFore = kMenuText;
        m_clrCheckBack = pvBlendColour(kWindow, m_clrSelBack, 128);
        m_clrCheckSelBack = pvBlendColour(pvBlendColour(kHighlight, m_clrSelBack, 128), m_clrSelBack, 128);
        m_clrMenuBorder = kBtnShadow;
        m_clrSideBar = pvBlendColour(kBtnFace, kWindow, 214);
        m_clrItemFore = kWindowText;
        m_clrCheckMark = m_clrSelFore;
        m_clrDisabledBorder = kBtnShadow;
        m_clrDisabledBack = pvBlendColour(m_clrSideBar, kWindow, 128);
    } else {
        const bool hc = pvIsHighContrast();
        m_clrSelBorder = kBtnText;
        m_clrSelBack = hc ? kHighlight : kWindow;
        m_clrSelFore = hc ? kHighlightText : kWindowText;
        m_clrCheckSelBack = m_clrSelBack;
        m_clrMenuBorder = kBtnText;
        m_clrSideBar = kBtnFace;
        m_clrItemFore = kMenuText;
        m_clrCheckBack = m_clrSelBack;
        m_clrCheckMark = m_clrSelFore;
        m_clrDisabledBorder = kBtnText;
        m_clrDisabledBack = m_clrSelBack;
    }
    m_clrGrayText = kGrayText;
    m_clrMenuBack = kWindow;
    m_clrMenuBarBack = pvIsFlatMenu() ? static_cast<long>(GetSysColor(COLOR_MENUBAR)) : kMenu;
    {
        cMemDC dc;
        dc.init();
        dc.Font(ItemFont());
        const ItemHeights h = ComputeItemHeights(dc.TextHeight(L"ABCH"), bitmapSize_);
        m_lTextRowHeight = h.textRow;
        m_lItemHeight = h.item;
    }
    if (m_hMenu) pvInitMenu(m_hMenu, true);
}

// ---- icons ----

std::unique_ptr<cMemDC> ctxSkinMenu::pvRenderIcon(const runtime::Picture& pic, long mask, int kind, long threshold) {
    // kind: 0 normal, 1 disabled, 2 checked, 3 selected
    const bool xp = menuDrawStyle_ == 2;
    const long size = bitmapSize_ + ((kind == 3 && !xp) ? 4 : 2);
    auto dc = std::make_unique<cMemDC>();
    if (!dc->init(size, size)) return dc;
    dc->Cls(kMagenta);
    const long pw = cMemDC::HimetricToPixels(pic.Width()), ph = cMemDC::HimetricToPixels(pic.Height());
    long x = (size - pw) / 2, y = (size - ph) / 2;
    if (kind == 1 || kind == 3) --x, --y;
    dc->PaintPicture(pic, x, y, 0, 0, 0, 0, SRCCOPY, pic.Type() == 1 ? mask : -1);
    if (!xp) return dc;
    const long magenta = kMagenta;
    if (kind == 0) {
        for (long yy = 0; yy <= bitmapSize_; ++yy)
            for (long xx = 0; xx <= bitmapSize_; ++xx) {
                const long p = dc->GetPixel(xx, yy);
                if (p != magenta) dc->SetPixel(xx, yy, pvBlendColour(m_clrSideBar, p, 70));
            }
    } else if (kind == 1) {
        for (long yy = 0; yy < size; ++yy)
            for (long xx = 0; xx < size; ++xx) {
                const long p = dc->GetPixel(xx, yy);
                if (p != magenta) dc->SetPixel(xx, yy, pvLuminance(p) < threshold ? kBtnShadow : magenta);
            }
    } else if (kind == 3) {
        const long shadow = pvBlendColour(m_clrSelBack, kBtnShadow, 70);
        for (long yy = size - 1; yy >= 2; --yy)
            for (long xx = size - 1; xx >= 2; --xx)
                if (dc->GetPixel(xx, yy) == magenta && dc->GetPixel(xx - 2, yy - 2) != magenta)
                    dc->SetPixel(xx, yy, shadow);
    }
    return dc;
}

std::vector<runtime::MenuItem*> ctxSkinMenu::MenuControls() const {
    std::vector<runtime::MenuItem*> out;
    std::function<void(runtime::MenuItem*)> walk = [&](runtime::MenuItem* m) {
        out.push_back(m);
        for (runtime::MenuItem* c : m->Items()) walk(c);
    };
    for (runtime::MenuItem* m : Parent().Menus()) walk(m);
    return out;
}

std::wstring ctxSkinMenu::pvMenuKey(const runtime::MenuItem& Menu) {
    return Menu.Index() >= 0 ? Menu.Name() + L":" + std::to_wstring(Menu.Index()) : Menu.Name();
}

const BitmapEntry* ctxSkinMenu::pvFindBitmap(const std::wstring& Caption) const {
    for (runtime::MenuItem* m : MenuControls()) {
        const std::wstring& c = m->Caption();
        if (c.substr(0, c.find(L'\t')) != Caption) continue;
        return m_colBitmaps.Find(L"#" + pvMenuKey(*m));
    }
    return nullptr;
}

// ---- painter ----

bool ctxSkinMenu::pvDrawItem(DRAWITEMSTRUCT* pdis) {
    const bool custom = drawStyle_ == 2;
    if (!pdis || pdis->CtlType != ODT_MENU) return false;
    const DRAWITEMSTRUCT d = *pdis;
    const ItemRecord* prec = pvGetItemRecord(d.itemData);
    if (!prec || prec->id != d.itemID || prec->menu != reinterpret_cast<HMENU>(d.hwndItem)) {
        RaiseHighlight(L"");
        return false;
    }
    const ItemRecord rec = *prec;  // events may convert menus meanwhile
    const UINT state = GetMenuState(rec.menu, rec.id, MF_BYCOMMAND);
    const long left = d.rcItem.left, top = d.rcItem.top, right = d.rcItem.right, bottom = d.rcItem.bottom;
    cMemDC dc;
    dc.init(right - left + 3, bottom - top + 1, d.hDC);
    dc.LoadBlt(d.hDC, left, top);
    dc.SetViewportOrg(-left, -top);
    dc.BackStyle(TRANSPARENT);
    long itemFore = m_clrItemFore;
    const std::vector<std::wstring> cols = CaptionColumns(rec.text);
    runtime::Font font = dc.Font();
    bool fontChanged = false;
    if (!useSystemFont_) {
        const runtime::Font taken = font.Clone();
        font.Name(m_oFont.Name());
        font.Size(m_oFont.Size());
        font.Bold(m_oFont.Bold() || taken.Bold());
        font.Italic(m_oFont.Italic() || taken.Italic());
        font.Underline(m_oFont.Underline() || taken.Underline());
        font.Strikethrough(m_oFont.Strikethrough() || taken.Strikethrough());
        if (custom && !cols.empty() && onCustomDrawItemFont) {
            std::wstring cap = CleanCaption(rec.text);
            onCustomDrawItemFont(font, cap, itemFore);
        }
        fontChanged = true;
    }
    // the default item is bold, as plain menus draw it
    if (state & MF_DEFAULT) {
        font.Bold(true);
        fontChanged = true;
    }
    if (fontChanged) dc.Font(font);
    m_clrItemFore = itemFore;
    if (rec.top)
        DrawBarItem(dc, rec, d, custom, state);
    else
        DrawPopupItem(dc, rec, d, custom, state, cols, font, fontChanged);
    if (dc.IsMemoryDC()) {
        dc.SetViewportOrg(0, 0);
        dc.BitBlt(d.hDC, left, top);
    }
    dc.Destroy();
    if (!rec.top && (state & MF_POPUP)) ExcludeClipRect(d.hDC, left, top, right, bottom);
    return true;
}

void ctxSkinMenu::DrawBarItem(cMemDC& dc, const ItemRecord& rec, const DRAWITEMSTRUCT& d, bool custom, UINT state) {
    const long left = d.rcItem.left, top = d.rcItem.top, right = d.rcItem.right, bottom = d.rcItem.bottom;
    const bool gradient = custom && userUseTopMenuGradient_;
    dc.FillRect(left, top, right + 3, bottom, custom ? UserTopMenuBackColour_ : m_clrMenuBarBack);
    if (gradient) dc.FillGradient(left, top, right + 4, bottom, UserGradientOne_, UserGradientTwo_, true);
    long text = m_clrItemFore;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    if (state & MF_GRAYED) {
        text = m_clrGrayText;
    } else if (selected) {
        dc.Rectangle(left, top, right, bottom, custom ? UserTopMenuSelectedColour_ : m_clrSideBar, nullptr,
                     custom ? UserMenuBorderColour_ : m_clrMenuBorder);
        if (gradient) dc.FillGradient(left + 1, top + 1, right - 1, bottom - 1, UserGradientOne_, UserGradientTwo_, true);
        text = custom ? UserSelectedItemForeColour_ : m_clrSelFore;
    } else if (d.itemState & ODS_HOTLIGHT) {
        dc.Rectangle(left, top, right, bottom, custom ? UserTopMenuHotColour_ : m_clrSelBack, nullptr,
                     custom ? UserTopMenuHotBorderColour_ : m_clrSelBorder);
        if (gradient) dc.FillGradient(left + 1, top + 1, right - 1, bottom - 1, UserGradientTwo_, UserGradientOne_, true);
        text = custom ? UserSelectedItemForeColour_ : m_clrSelFore;
    }
    dc.ForeColor(text);
    long l = left, t = top, r = right, b = bottom;
    dc.DrawText(rec.text, l, t, r, b, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (displayShadow_ && selected && !(state & MF_GRAYED)) {
        if (m_bSystemColours) {
            dc.FillRect(right, top + 3, right + 2, bottom, kBtnShadow);
        } else {
            for (int i = 0; i < 3; ++i)
                for (long y = top + 3; y < bottom; ++y)
                    dc.SetPixel(right + i, y, pvBlendColour(0, dc.GetPixel(right + i, y), kShadowWeights[i]));
        }
    }
}

void ctxSkinMenu::DrawPopupItem(cMemDC& dc, const ItemRecord& rec, const DRAWITEMSTRUCT& d, bool custom, UINT state,
                                const std::vector<std::wstring>& cols, runtime::Font& font, bool& fontChanged) {
    const long left = d.rcItem.left, top = d.rcItem.top, right = d.rcItem.right, bottom = d.rcItem.bottom;
    const long H = m_lItemHeight;
    const bool mirrored = rightToLeft_ || (rec.type & MFT_RIGHTJUSTIFY);
    const bool separator = (rec.type & MFT_SEPARATOR) != 0;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    auto pick = [&](long palette, long property) { return custom ? property : palette; };

    // 13. icon
    std::unique_ptr<cMemDC> icon;
    if (!separator && !cols.empty()) {
        if (const BitmapEntry* e = pvFindBitmap(cols[0]); e && !e->Pic.IsNothing()) {
            const int kind = (state & MF_DISABLED) ? 1 : (state & MF_CHECKED) ? 2 : selected ? 3 : 0;
            icon = pvRenderIcon(e->Pic, e->MaskColor, kind, pvLuminance(m_clrSideBar));
        }
    }
    // 14. side bar
    const long sbL = mirrored ? right - H - 4 : left, sbR = mirrored ? right - 1 : left + H + 3;
    if (custom && userUseGradient_)
        dc.FillGradient(sbL, top, sbR, bottom, UserGradientOne_, UserGradientTwo_, false);
    else
        dc.FillRect(sbL, top, sbR, bottom, pick(m_clrSideBar, UserSideBarColour_));
    // 15, 16. last of its menu or of its column
    bool lastRow = false;
    const int count = GetMenuItemCount(rec.menu);
    if (count > 0) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID;
        if (GetMenuItemInfoW(rec.menu, count - 1, TRUE, &mii) && mii.wID == rec.id) lastRow = true;
    }
    {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE;
        if (GetMenuItemInfoW(rec.menu, rec.id + 1, FALSE, &mii) && (mii.fType & MFT_MENUBREAK)) lastRow = true;
    }
    if (lastRow) dc.FillRect(left, bottom - 1, right - 1, bottom, m_clrMenuBack);
    // 17. text background
    if (mirrored)
        dc.FillRect(left, top, right - H - 4, bottom, m_clrMenuBack);
    else
        dc.FillRect(left + H + 3, top, right - 1, bottom, m_clrMenuBack);
    // 18. column line
    if (autoColumn_ > 0) dc.FillRect(right - 1, top, right, bottom, pick(m_clrMenuBorder, UserMenuBorderColour_));
    // 19. separator
    if (separator) {
        const long m = (top + bottom) / 2;
        if (mirrored)
            dc.FillRect(left, m - 1, right - H - 11, m, pick(m_clrMenuBorder, UserMenuBorderColour_));
        else
            dc.FillRect(left + H + 10, m - 1, right, m, pick(m_clrMenuBorder, UserMenuBorderColour_));
        return;
    }
    // 20. state box and text colour
    long text = m_clrItemFore;
    if (state & MF_GRAYED) {
        text = m_clrGrayText;
        if (selectDisabled_ && selected)
            dc.Rectangle(left + 1, top, right - 2, bottom - 1, m_clrDisabledBack, nullptr, m_clrDisabledBorder);
    } else if (selected) {
        std::wstring cap = CleanCaption(rec.text);
        if (!custom || useSystemFont_) {
            text = pick(m_clrSelFore, UserSelectedItemForeColour_);
            dc.Rectangle(left + 1, top, right - 2, bottom - 1, pick(m_clrSelBack, UserSelectedMenuBackColour_), nullptr,
                         pick(m_clrSelBorder, UserSelectedMenuBorderColour_));
        } else {
            long fore = m_clrItemFore, back = UserSelectedMenuBackColour_, border = UserSelectedMenuBorderColour_;
            if (onCustomDrawItemHoverFont) onCustomDrawItemHoverFont(font, cap, fore, back, border);
            dc.Font(font);
            fontChanged = true;
            text = fore;
            m_clrItemFore = fore;
            dc.Rectangle(left + 1, top, right - 2, bottom - 1, back, nullptr, border);
        }
        if (!cols.empty()) RaiseHighlight(cap);
    }
    // 21. check box
    const bool checked = (state & MF_CHECKED) != 0;
    if (checked) {
        const long dx = (H - bitmapSize_ - 1) / 2, dy = (H - bitmapSize_ - 5) / 2;
        const long x0 = mirrored ? right - H - 4 + dx : left + dx;
        long fill, outline;
        if (custom) {
            fill = UserCheckBackColour_;
            outline = UserCheckBorderColour_;
        } else {
            fill = (state & MF_DISABLED) ? m_clrDisabledBack : selected ? m_clrCheckSelBack : m_clrCheckBack;
            outline = (state & MF_DISABLED) ? m_clrDisabledBorder : m_clrSelBorder;
        }
        dc.Rectangle(x0, top + dy, x0 + bitmapSize_ + 4, top + dy + bitmapSize_ + 4, fill, nullptr, outline);
    }
    // 22. icon
    if (icon && icon->IsCreated()) {
        const long o = (H - bitmapSize_ - 1) / 2 - 1;
        const long x = mirrored ? right - H - 4 + o + 2 : left + o + 2;
        icon->TransBlt(dc.hdc(), x, top + o, bitmapSize_ + 2, bitmapSize_ + 2);
    }
    // 23. tick
    if (checked && !icon) {
        const long c = top + H / 2;
        const long a = mirrored ? right - H / 2 - 6 : left + H / 2 - 2;
        const long b = mirrored ? right - H / 2 - 4 : left + H / 2;
        for (int i = 0; i <= 2; ++i) dc.DrawLine(a + i, c + i - 1, a + i, c + i + 1, m_clrCheckMark);
        for (int i = 1; i <= 4; ++i) dc.DrawLine(b + i, c - i + 1, b + i, c - i + 3, m_clrCheckMark);
        dc.Pen(nullptr);
    }
    // 24, 25. caption and shortcut columns
    dc.ForeColor(text);
    const long tl = mirrored ? left + H : left + H + 10, tr = mirrored ? right - H - 11 : right - H;
    if (!cols.empty()) {
        long l = tl, t = top, r = tr, b = bottom - 1;
        dc.DrawText(cols[0], l, t, r, b, mirrored ? (DT_SINGLELINE | DT_VCENTER | DT_RIGHT) : (DT_SINGLELINE | DT_VCENTER));
    }
    if (cols.size() > 1) {
        long l = tl, t = top, r = tr, b = bottom - 1;
        dc.DrawText(cols[1], l, t, r, b, mirrored ? (DT_SINGLELINE | DT_VCENTER) : (DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
    }
    // 26. submenu arrow
    if (state & MF_POPUP) {
        const long N = (m_lTextRowHeight + 3) / 8, m = (top + bottom - 1) / 2;
        const long t = mirrored ? left + (2 * H) / 3 - 4 : right - H / 3 - 4;
        for (long n = N; n >= 0; --n) {
            const long x = mirrored ? t + n : t - n;
            dc.DrawLine(x, m - n, x, m + n + 1, text);
        }
        dc.Pen(nullptr);
    }
}

// ---- popup frame ----

cMemDC* ctxSkinMenu::pvGetFrameImage(HWND hwnd) {
    if (auto it = m_colFrames.find(hwnd); it != m_colFrames.end()) return it->second.get();
    RECT R{};
    GetWindowRect(hwnd, &R);
    const long w = R.right - R.left, h = R.bottom - R.top;
    auto img = std::make_unique<cMemDC>();
    if (!img->init(w, h)) return nullptr;
    auto screen = m_colScreens.find(hwnd);
    if (screen != m_colScreens.end() && screen->second->Width() == w && screen->second->Height() == h) {
        screen->second->BitBlt(img->hdc(), 0, 0, w, h, 0, 0);
    } else {
        HWND desk = GetDesktopWindow();
        if (HDC dd = GetWindowDC(desk)) {
            ::BitBlt(img->hdc(), 0, 0, w, h, dd, m_lPopupX, m_lPopupY, SRCCOPY);
            ReleaseDC(desk, dd);
        }
    }
    if (screen != m_colScreens.end()) m_colScreens.erase(screen);
    const long f = m_lFrameWidth;
    const long W = w - 2 * f + 1, Hh = h - 2 * f + 3;
    long E = W + 2, S = 0;
    img->Rectangle(0, 0, W, Hh, kWindow, nullptr, drawStyle_ == 1 ? m_clrMenuBorder : UserMenuBorderColour_);
    img->Brush(nullptr);
    img->Pen(nullptr);
    img->FillRect(1, 2, m_lItemHeight + 4, Hh - 2, m_clrSideBar);
    long& j = m_lJunctionOffset;
    if (j < 2) j = 0;
    const int n = m_hMenu ? GetMenuItemCount(m_hMenu) : 0;
    for (int i = 0; i < n; ++i) {
        if (!(GetMenuState(m_hMenu, i, MF_BYPOSITION) & MF_HILITE) || GetSubMenu(m_hMenu, i) != m_hMenuPopup) continue;
        HWND owner = m_hWndFrame ? m_hWndFrame : m_hWnd;
        RECT F{}, L{}, B{};
        // a popup's items are measured in its own window, which a null window lets the system find
        GetMenuItemRect(nullptr, m_hMenuPopup, 0, &F);
        GetMenuItemRect(nullptr, m_hMenuPopup, GetMenuItemCount(m_hMenuPopup) - 1, &L);
        GetMenuItemRect(owner, m_hMenu, i, &B);
        const long b = B.right - B.left;
        if (IsJunctionSystem(pvOSVersion())) {
            pvDrawJunction(*img, B, F, L, W, Hh, S, E);
            continue;
        }
        const long c = (drawStyle_ == 2 && userUseGradient_) ? m_clrMenuBack : m_clrSideBar;
        const long x2 = (B.right + 5 > R.right) ? j + R.right - B.left - 6 : j + b - 1;
        if (R.bottom > F.bottom) {
            if (m_bRightJustify)
                img->FillRect(W - b + 1, 0, W - 1, 1, m_clrSideBar);
            else
                img->FillRect(j + 1, 0, x2, 1, c);
            j = 0;
        } else {
            if (m_bRightJustify) {
                img->FillRect(W - b + 1, Hh - 1, W - 1, Hh, m_clrSideBar);
                E -= b + 3;
            } else {
                img->FillRect(j + 1, Hh - 1, x2, Hh, c);
                if (B.left < L.left) ++j;
                S = b - 2;
            }
        }
    }
    S -= 2;
    const long s0 = S + j + 3;
    if (displayShadow_) {
        if (m_bSystemColours) {
            img->FillRect(s0, Hh, E, Hh + 2, kBtnShadow);
            img->FillRect(W, 3, W + 2, Hh, kBtnShadow);
            if (j > 2) img->FillRect(3, Hh, j, Hh + 2, kBtnShadow);
        } else {
            auto a = [](long v) { return v <= 6 ? std::max(0L, v - 2) : 4L; };
            auto e = [W](long x) { return x >= W ? W + 3 - x : 4L; };
            auto darken = [&](long x, long y, double weight) {
                const long wgt = static_cast<long>(std::nearbyint(weight));
                if (wgt <= 0) return;
                img->SetPixel(x, y, pvBlendColour(0, img->GetPixel(x, y), wgt));
            };
            for (int k = 0; k < 3; ++k) {
                const double wk = 64.0 - 64.0 / 3.0 * k;
                for (long x = s0; x <= E; ++x) darken(x, Hh + k, wk * a(x) / 4.0 * e(x) / 4.0);
                for (long y = 3; y <= Hh - 1; ++y) darken(W + k, y, wk * a(y) / 4.0);
                if (j > 2)
                    for (long x = 3; x <= j; ++x) darken(x, Hh + k, wk * a(x) / 4.0 * e(x) / 4.0);
            }
        }
    }
    cMemDC* out = img.get();
    m_colFrames[hwnd] = std::move(img);
    return out;
}

void ctxSkinMenu::pvDrawJunction(cMemDC& img, const RECT& B, const RECT& F, const RECT& L, long W, long Hh, long& S,
                                 long& E) {
    const long j = m_lJunctionOffset, b = B.right - B.left, f = m_lFrameWidth;
    if (m_bColumnsAbove) {
        img.FillRect(j + 1, Hh - 1, j + b - 1, Hh, m_clrSideBar);
        S = b - 2;
    } else if (B.bottom + (L.bottom - F.top) + 2 * f <= GetSystemMetrics(SM_CYSCREEN)) {
        if (m_bRightJustify)
            img.FillRect(W - b + 1, 0, W + j - 2, 1, m_clrSideBar);
        else
            img.FillRect(j + 1, 0, j + b - 1, 1, m_clrSideBar);
        S = 0;
    } else if (L.bottom <= B.top) {
    } else if (m_bRightJustify) {
        img.FillRect(W - b + 1, Hh - 1, W - 1, Hh, m_clrSideBar);
        E -= b + 3;
    } else {
        img.FillRect(j + 1, Hh - 1, j + b - 1, Hh, m_clrSideBar);
        S = b - 2;
    }
}

// ---- properties ----

void ctxSkinMenu::RedrawMenuBar() {
    HWND w = m_hWndFrame ? m_hWndFrame : m_hWnd;
    if (w) DrawMenuBar(w);
}

void ctxSkinMenu::AutoColumn(short v) {
    autoColumn_ = v;
    PropertyChanged(L"AutoColumn");
}
void ctxSkinMenu::BitmapSize(long v) {
    bitmapSize_ = v;
    pvRefreshColours();
    PropertyChanged(L"BitmapSize");
}
void ctxSkinMenu::DisplayShadow(bool v) {
    displayShadow_ = v;
    PropertyChanged(L"DisplayShadow");
}
void ctxSkinMenu::DrawStyle(long v) {
    drawStyle_ = v;
    PropertyChanged(L"DrawStyle");
    RedrawMenuBar();
}
void ctxSkinMenu::Font(const runtime::Font& oSrc) {
    fontWatch_.Reset();
    m_oFont.Bold(oSrc.Bold());
    m_oFont.Charset(oSrc.Charset());
    m_oFont.Italic(oSrc.Italic());
    m_oFont.Name(oSrc.Name());
    m_oFont.Size(oSrc.Size());
    m_oFont.Strikethrough(oSrc.Strikethrough());
    m_oFont.Underline(oSrc.Underline());
    m_oFont.Weight(oSrc.Weight());
    fontWatch_.Watch(m_oFont, [this](const std::wstring&) { pvRefreshColours(); });
    pvRefreshColours();
    PropertyChanged(L"Font");
}
void ctxSkinMenu::MenuDrawStyle(long v) {
    menuDrawStyle_ = v;
    PropertyChanged(L"MenuDrawStyle");
}
void ctxSkinMenu::RightToLeft(bool v) {
    rightToLeft_ = v;
    PropertyChanged(L"RightToLeft");
}
void ctxSkinMenu::SelectDisabled(bool v) {
    selectDisabled_ = v;
    PropertyChanged(L"SelectDisabled");
}
void ctxSkinMenu::UseSystemFont(bool v) {
    useSystemFont_ = v;
    pvRefreshColours();
    PropertyChanged(L"UseSystemFont");
}
#define MENUSKIN_COLOUR(name)        \
    void ctxSkinMenu::name(long v) { \
        name##_ = v;                 \
        PropertyChanged(L## #name);  \
    }
MENUSKIN_COLOUR(UserCheckBackColour)
MENUSKIN_COLOUR(UserCheckBorderColour)
MENUSKIN_COLOUR(UserGradientOne)
MENUSKIN_COLOUR(UserGradientTwo)
MENUSKIN_COLOUR(UserMenuBorderColour)
MENUSKIN_COLOUR(UserSelectedItemForeColour)
MENUSKIN_COLOUR(UserSelectedMenuBackColour)
MENUSKIN_COLOUR(UserSelectedMenuBorderColour)
MENUSKIN_COLOUR(UserSideBarColour)
MENUSKIN_COLOUR(UserTopMenuBackColour)
MENUSKIN_COLOUR(UserTopMenuHotBorderColour)
MENUSKIN_COLOUR(UserTopMenuHotColour)
MENUSKIN_COLOUR(UserTopMenuSelectedColour)
#undef MENUSKIN_COLOUR
void ctxSkinMenu::UserUseGradient(bool v) {
    userUseGradient_ = v;
    PropertyChanged(L"UserUseGradient");
}
void ctxSkinMenu::UserUseTopMenuGradient(bool v) {
    userUseTopMenuGradient_ = v;
    PropertyChanged(L"UserUseTopMenuGradient");
}

void ctxSkinMenu::Bitmaps(BitmapCollection list) {
    m_colBitmaps = std::move(list);
    PropertyChanged();
}

void ctxSkinMenu::SetBitmapByCaption(const std::wstring& sCtlName, const runtime::Picture& Pic, long MaskColor) {
    const std::wstring key = L"#" + sCtlName;
    m_colBitmaps.Remove(key);
    if (!Pic.IsNothing()) m_colBitmaps.Add(BitmapEntry{Pic, MaskColor, key});
    PropertyChanged();
}

void ctxSkinMenu::SetBitmap(const runtime::MenuItem& Menu, const runtime::Picture& Pic, long MaskColor) {
    SetBitmapByCaption(pvMenuKey(Menu), Pic, MaskColor);
}

void ctxSkinMenu::SetCustomAttributes(long TopMenuBackColour, long TopMenuSelectedColour,
                                      long ExpandedMenuSelectedBackColour, long TopMenuHotColour,
                                      long SelectedItemBorderColour, long MenuBorderColour, long SideBarColour,
                                      long CheckBoxColour, long CheckBorderColour, long GradientColourOne,
                                      long GradientColourTwo, long TopMenuHotBorder, long SelectedForeColour,
                                      bool blnUseGradient, bool blnUseHeaderGradient) {
    UserTopMenuBackColour_ = TopMenuBackColour;
    UserTopMenuSelectedColour_ = TopMenuSelectedColour;
    UserSelectedMenuBackColour_ = ExpandedMenuSelectedBackColour;
    UserTopMenuHotColour_ = TopMenuHotColour;
    UserSelectedMenuBorderColour_ = SelectedItemBorderColour;
    UserMenuBorderColour_ = MenuBorderColour;
    UserSideBarColour_ = SideBarColour;
    UserCheckBackColour_ = CheckBoxColour;
    UserCheckBorderColour_ = CheckBorderColour;
    UserGradientOne_ = GradientColourOne;
    UserGradientTwo_ = GradientColourTwo;
    UserTopMenuHotBorderColour_ = TopMenuHotBorder;
    UserSelectedItemForeColour_ = SelectedForeColour;
    userUseGradient_ = blnUseGradient;
    userUseTopMenuGradient_ = blnUseHeaderGradient;
    RedrawMenuBar();
}

// ---- stored settings ----

namespace {

struct ColourKey {
    const wchar_t* name;
    long ctxSkinMenu::*field;
};

runtime::Picture ReadStoredPicture(const runtime::PropertyValue& v) {
    if (const auto* bytes = std::get_if<runtime::Bytes>(&v)) {
        // an icon: a nested set of its colour and mask bitmaps
        runtime::PropertyBag nested(*bytes);
        runtime::Picture c = nested.ReadProperty(L"c", runtime::Picture());
        runtime::Picture m = nested.ReadProperty(L"m", runtime::Picture());
        if (c.IsNothing() || m.IsNothing()) return {};
        ICONINFO ii{TRUE, 0, 0, m.Bitmap(), c.Bitmap()};
        return cMemDC::IconToPicture(CreateIconIndirect(&ii));
    }
    if (const auto* pic = std::get_if<runtime::Picture>(&v)) return *pic;
    return {};
}

}  // namespace

runtime::PropertyValue StoredPicture(const runtime::Picture& pic) {
    if (pic.IsNothing() || pic.Type() != 3) return pic.IsNothing() ? runtime::PropertyValue{} : runtime::PropertyValue(pic);
    ICONINFO ii{};
    if (!GetIconInfo(pic.Icon(), &ii)) return {};
    runtime::PropertyBag nested;
    nested.WriteProperty(L"c", cMemDC::BitmapToPicture(ii.hbmColor));
    nested.WriteProperty(L"m", cMemDC::BitmapToPicture(ii.hbmMask));
    return nested.Contents();
}

void ctxSkinMenu::UserControl_InitProperties() {
    SelectDisabled(true);
    BitmapSize(16);
    UseSystemFont(true);
    Font(DefaultFont());
    init(Parent().hWnd());
    displayShadow_ = true;
    drawStyle_ = 1;
    menuDrawStyle_ = 1;
    UserCheckBackColour_ = UserCheckBorderColour_ = UserGradientOne_ = UserGradientTwo_ = UserMenuBorderColour_ =
        UserSelectedItemForeColour_ = UserSelectedMenuBackColour_ = UserSelectedMenuBorderColour_ =
            UserSideBarColour_ = UserTopMenuBackColour_ = UserTopMenuHotBorderColour_ = UserTopMenuHotColour_ =
                UserTopMenuSelectedColour_ = 0;
    userUseGradient_ = userUseTopMenuGradient_ = false;
    rightToLeft_ = false;
}

#define MENUSKIN_COLOUR_KEYS(X)                                                                                    \
    X(UserSelectedMenuBackColour) X(UserSelectedMenuBorderColour) X(UserTopMenuBackColour)                         \
    X(UserTopMenuSelectedColour) X(UserTopMenuHotColour) X(UserTopMenuHotBorderColour) X(UserMenuBorderColour)     \
    X(UserCheckBackColour) X(UserCheckBorderColour) X(UserGradientOne) X(UserGradientTwo)                          \
    X(UserSelectedItemForeColour) X(UserSideBarColour)

void ctxSkinMenu::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    Step([&] { SelectDisabled(bag.ReadProperty(L"SelectDisabled", true)); });
    Step([&] { BitmapSize(bag.ReadProperty(L"BitmapSize", 16L)); });
    Step([&] {
        const long n = bag.ReadProperty(L"BmpCount", 0L);
        for (long i = 1; i <= n; ++i) {
            const std::wstring num = std::to_wstring(i);
            BitmapEntry e;
            Step([&] { e.Pic = ReadStoredPicture(bag.ReadValue(L"Bmp:" + num)); });
            Step([&] { e.MaskColor = bag.ReadProperty(L"Mask:" + num, 0L); });
            e.Key = L"#" + num;
            Step([&] { e.Key = bag.ReadProperty(L"Key:" + num, std::wstring(L"#") + num); });
            m_colBitmaps.Add(std::move(e));
        }
    });
    Step([&] { UseSystemFont(bag.ReadProperty(L"UseSystemFont", true)); });
    Step([&] { Font(bag.ReadProperty(L"Font", DefaultFont())); });
    Step([&] { drawStyle_ = bag.ReadProperty(L"DrawStyle", 1L); });
    Step([&] { menuDrawStyle_ = bag.ReadProperty(L"MenuDrawStyle", 1L); });
    Step([&] { displayShadow_ = bag.ReadProperty(L"DisplayShadow", true); });
    Step([&] { autoColumn_ = static_cast<short>(bag.ReadProperty(L"AutoColumn", 0L)); });
    // the host calls init with its own window when it loads; the stored set does not hook anything
#define X(name) Step([&] { name##_ = bag.ReadProperty(L## #name, 0L); });
    MENUSKIN_COLOUR_KEYS(X)
#undef X
    Step([&] { userUseGradient_ = bag.ReadProperty(L"UserUseGradient", false); });
    Step([&] { userUseTopMenuGradient_ = bag.ReadProperty(L"UserUseTopMenuGradient", false); });
    Step([&] { rightToLeft_ = bag.ReadProperty(L"RightToLeft", false); });
}

void ctxSkinMenu::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    Step([&] { bag.WriteProperty(L"SelectDisabled", selectDisabled_, true); });
    Step([&] { bag.WriteProperty(L"BitmapSize", bitmapSize_, 16L); });
    bag.WriteValue(L"BmpCount", static_cast<std::int32_t>(m_colBitmaps.Count()), runtime::PropertyValue{});
    int n = 0;
    for (const BitmapEntry& e : m_colBitmaps.Items()) {
        const std::wstring num = std::to_wstring(++n);
        Step([&] { bag.WriteValue(L"Bmp:" + num, StoredPicture(e.Pic)); });
        Step([&] { bag.WriteProperty(L"Mask:" + num, e.MaskColor, 0L); });
        Step([&] { bag.WriteProperty(L"Key:" + num, e.Key, std::wstring(L"#") + num); });
    }
    Step([&] { bag.WriteProperty(L"UseSystemFont", useSystemFont_, true); });
    Step([&] { bag.WriteProperty(L"Font", m_oFont, DefaultFont()); });
    Step([&] { bag.WriteProperty(L"DrawStyle", drawStyle_, 1L); });
    Step([&] { bag.WriteProperty(L"DisplayShadow", displayShadow_, true); });
    Step([&] { bag.WriteProperty(L"MenuDrawStyle", menuDrawStyle_, 1L); });
    Step([&] { bag.WriteProperty(L"AutoColumn", static_cast<long>(autoColumn_), 0L); });
#define X(name) bag.WriteProperty(L## #name, name##_, 0L);
    MENUSKIN_COLOUR_KEYS(X)
#undef X
    bag.WriteProperty(L"UserUseGradient", userUseGradient_, false);
    bag.WriteProperty(L"UserUseTopMenuGradient", userUseTopMenuGradient_, false);
    bag.WriteProperty(L"RightToLeft", rightToLeft_, false);
}

void ctxSkinMenu::UserControl_Resize() {}

}  // namespace menuskin
