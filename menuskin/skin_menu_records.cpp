// ctxSkinMenu: converting menus to owner-drawn items, their records, measuring and mnemonics.
#include "menuskin/skin_menu.h"

#include <vector>

#include "menuskin/menu_layout.h"
#include "menuskin/skin_menu_parts.h"

namespace menuskin {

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

}  // namespace menuskin
