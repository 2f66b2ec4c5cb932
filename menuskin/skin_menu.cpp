// ctxSkinMenu: construction, the host window's messages and teardown.
#include "menuskin/skin_menu.h"

#include "menuskin/skin_menu_parts.h"

namespace menuskin {

namespace {

constexpr LONG_PTR kForwarded = 0x2000000;

}  // namespace

ctxSkinMenu::ctxSkinMenu(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), m_oFont(DefaultFont()) {
    sink_ = new Sink;
    sink_->owner = this;
    fontWatch_.Watch(m_oFont, [this](const std::wstring&) { pvRefreshColours(); });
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
    EnsurePopupWatch();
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
        TakePendingPopups();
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

HWND ctxSkinMenu::pvActiveMdiChild() {
    if (!m_oSubclassMdi || !m_oSubclassMdi->hwnd()) return nullptr;
    return reinterpret_cast<HWND>(m_oSubclassMdi->CallOrigWndProc(WM_MDIGETACTIVE, 0, 0).value_or(0));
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

}  // namespace menuskin
