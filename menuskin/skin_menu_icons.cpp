// ctxSkinMenu: the icon list and the item icons in their states.
#include "menuskin/skin_menu.h"

#include <functional>

#include "menuskin/skin_menu_parts.h"

namespace menuskin {

namespace {

bool SameKey(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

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

}  // namespace menuskin
