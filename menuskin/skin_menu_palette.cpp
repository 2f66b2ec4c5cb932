// ctxSkinMenu: the palette, the item font and heights, and what the system tells about itself.
#include "menuskin/skin_menu.h"

#include <cstdint>

#include "menuskin/menu_layout.h"
#include "menuskin/skin_menu_parts.h"
#include "runtime/core/color.h"

namespace menuskin {

runtime::Font ctxSkinMenu::DefaultFont() { return runtime::Font(L"Tahoma", 8); }

runtime::Font ctxSkinMenu::ItemFont() const { return useSystemFont_ ? cMemDC::SystemMenuFont() : m_oFont; }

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

}  // namespace menuskin
