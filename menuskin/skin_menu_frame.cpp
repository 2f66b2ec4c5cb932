// ctxSkinMenu: the frame of a popup menu window, its placement and the screen beneath it.
#include "menuskin/skin_menu.h"

#include <algorithm>
#include <cmath>

#include "menuskin/menu_layout.h"
#include "menuskin/skin_menu_parts.h"

namespace menuskin {

namespace {

// The bottom of the monitor that shows the rectangle: "the screen" of a menu on another monitor.
long MonitorBottom(const RECT& r) {
    MONITORINFO mi{sizeof mi};
    if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return mi.rcMonitor.bottom;
    return GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace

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
    in.itemLeft = m_rcItem.left;
    in.itemTop = m_rcItem.top;
    in.itemRight = m_rcItem.right;
    in.itemBottom = m_rcItem.bottom;
    in.displayShadow = displayShadow_;
    in.rightJustify = m_bRightJustify;
    in.autoColumn = autoColumn_;
    const bool sized = !(wp->flags & SWP_NOSIZE);
    in.width = sized ? wp->cx : r.right - r.left;
    in.height = sized ? wp->cy : r.bottom - r.top;
    // a submenu belongs on the monitor of its item, a top menu where the system put it
    const RECT proposed{wp->x, wp->y, wp->x + in.width, wp->y + in.height};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!in.noMove && !GetMonitorInfoW(MonitorFromRect(in.hasParent ? &m_rcItem : &proposed, MONITOR_DEFAULTTONEAREST), &mi)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &mi.rcWork, 0);
        mi.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    in.monitorLeft = mi.rcMonitor.left;
    in.monitorRight = mi.rcMonitor.right;
    in.workLeft = mi.rcWork.left;
    in.workTop = mi.rcWork.top;
    in.workRight = mi.rcWork.right;
    in.workBottom = mi.rcWork.bottom;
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
    } else if (B.bottom + (L.bottom - F.top) + 2 * f <= MonitorBottom(B)) {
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

}  // namespace menuskin
