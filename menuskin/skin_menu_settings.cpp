// ctxSkinMenu: properties, icons by menu item, and the stored settings.
#include "menuskin/skin_menu.h"

#include "menuskin/skin_menu_parts.h"

namespace menuskin {

void ctxSkinMenu::RedrawMenuBar() {
    HWND w = m_hWndFrame ? m_hWndFrame : m_hWnd;
    if (w) DrawMenuBar(w);
}

void ctxSkinMenu::AutoColumn(short v) { SetProperty(autoColumn_, v, L"AutoColumn"); }
void ctxSkinMenu::BitmapSize(long v) { SetProperty(bitmapSize_, v, L"BitmapSize", [this] { pvRefreshColours(); }); }
void ctxSkinMenu::DisplayShadow(bool v) { SetProperty(displayShadow_, v, L"DisplayShadow"); }
void ctxSkinMenu::DrawStyle(long v) {
    SetProperty(drawStyle_, v, L"DrawStyle");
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
void ctxSkinMenu::MenuDrawStyle(long v) { SetProperty(menuDrawStyle_, v, L"MenuDrawStyle"); }
void ctxSkinMenu::RightToLeft(bool v) { SetProperty(rightToLeft_, v, L"RightToLeft"); }
void ctxSkinMenu::SelectDisabled(bool v) { SetProperty(selectDisabled_, v, L"SelectDisabled"); }
void ctxSkinMenu::UseSystemFont(bool v) {
    SetProperty(useSystemFont_, v, L"UseSystemFont", [this] { pvRefreshColours(); });
}
#define MENUSKIN_COLOUR(name) \
    void ctxSkinMenu::name(long v) { SetProperty(name##_, v, L## #name); }
MENUSKIN_COLOUR_KEYS(MENUSKIN_COLOUR)
#undef MENUSKIN_COLOUR
void ctxSkinMenu::UserUseGradient(bool v) { SetProperty(userUseGradient_, v, L"UserUseGradient"); }
void ctxSkinMenu::UserUseTopMenuGradient(bool v) { SetProperty(userUseTopMenuGradient_, v, L"UserUseTopMenuGradient"); }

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
#define MENUSKIN_COLOUR(name) name##_ = 0;
    MENUSKIN_COLOUR_KEYS(MENUSKIN_COLOUR)
#undef MENUSKIN_COLOUR
    userUseGradient_ = userUseTopMenuGradient_ = false;
    rightToLeft_ = false;
}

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

}  // namespace menuskin
