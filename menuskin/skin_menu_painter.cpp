// ctxSkinMenu: painting one owner-drawn item of the menu bar or of a popup menu.
#include "menuskin/skin_menu.h"

#include <memory>
#include <vector>

#include "menuskin/menu_layout.h"
#include "menuskin/skin_menu_parts.h"

namespace menuskin {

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

    // icon
    std::unique_ptr<cMemDC> icon;
    if (!separator && !cols.empty()) {
        if (const BitmapEntry* e = pvFindBitmap(cols[0]); e && !e->Pic.IsNothing()) {
            const int kind = (state & MF_DISABLED) ? 1 : (state & MF_CHECKED) ? 2 : selected ? 3 : 0;
            icon = pvRenderIcon(e->Pic, e->MaskColor, kind, pvLuminance(m_clrSideBar));
        }
    }
    // side bar
    const long sbL = mirrored ? right - H - 4 : left, sbR = mirrored ? right - 1 : left + H + 3;
    if (custom && userUseGradient_)
        dc.FillGradient(sbL, top, sbR, bottom, UserGradientOne_, UserGradientTwo_, false);
    else
        dc.FillRect(sbL, top, sbR, bottom, pick(m_clrSideBar, UserSideBarColour_));
    // last of its menu or of its column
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
    // text background
    if (mirrored)
        dc.FillRect(left, top, right - H - 4, bottom, m_clrMenuBack);
    else
        dc.FillRect(left + H + 3, top, right - 1, bottom, m_clrMenuBack);
    // column line
    if (autoColumn_ > 0) dc.FillRect(right - 1, top, right, bottom, pick(m_clrMenuBorder, UserMenuBorderColour_));
    // separator
    if (separator) {
        const long m = (top + bottom) / 2;
        if (mirrored)
            dc.FillRect(left, m - 1, right - H - 11, m, pick(m_clrMenuBorder, UserMenuBorderColour_));
        else
            dc.FillRect(left + H + 10, m - 1, right, m, pick(m_clrMenuBorder, UserMenuBorderColour_));
        return;
    }
    // state box and text colour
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
    // check box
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
    // icon
    if (icon && icon->IsCreated()) {
        const long o = (H - bitmapSize_ - 1) / 2 - 1;
        const long x = mirrored ? right - H - 4 + o + 2 : left + o + 2;
        icon->TransBlt(dc.hdc(), x, top + o, bitmapSize_ + 2, bitmapSize_ + 2);
    }
    // tick
    if (checked && !icon) {
        const long c = top + H / 2;
        const long a = mirrored ? right - H / 2 - 6 : left + H / 2 - 2;
        const long b = mirrored ? right - H / 2 - 4 : left + H / 2;
        for (int i = 0; i <= 2; ++i) dc.DrawLine(a + i, c + i - 1, a + i, c + i + 1, m_clrCheckMark);
        for (int i = 1; i <= 4; ++i) dc.DrawLine(b + i, c - i + 1, b + i, c - i + 3, m_clrCheckMark);
        dc.Pen(nullptr);
    }
    // caption and shortcut columns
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
    // submenu arrow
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

}  // namespace menuskin
