#include "designtime/pages.h"

#include <memory>

#include "designtime/down_load_page.h"
#include "designtime/pag_bitmaps.h"
#include "runtime/controls/hand_cursor.h"
#include "runtime/designer/standard_font_page.h"
#include "runtime/forms/app.h"

namespace designtime {

namespace {

struct ColourSlot {
    const wchar_t* label;
    long (menuskin::ctxSkinMenu::*get)() const;
    void (menuskin::ctxSkinMenu::*set)(long);
    int x, y;
};

using M = menuskin::ctxSkinMenu;

// Swatch 2 is a second view of swatch 1's property: picking in either changes both, so an
// untouched one cannot undo an edit of the other at Apply.
const ColourSlot kSlots[pagColors::kSwatches] = {
    {L"被选菜单边界颜色", &M::UserSelectedMenuBorderColour, &M::UserSelectedMenuBorderColour, 8, 16},
    {L"主菜单背景颜色", &M::UserTopMenuBackColour, &M::UserTopMenuBackColour, 8, 40},
    {L"主菜单选择颜色", &M::UserTopMenuBackColour, &M::UserTopMenuBackColour, 8, 64},
    {L"展开的主菜单选择背景颜色", &M::UserTopMenuSelectedColour, &M::UserTopMenuSelectedColour, 8, 88},
    {L"主菜单热点颜色", &M::UserTopMenuHotColour, &M::UserTopMenuHotColour, 8, 112},
    {L"主菜单热点边界颜色", &M::UserTopMenuHotBorderColour, &M::UserTopMenuHotBorderColour, 8, 136},
    {L"菜单分界条颜色", &M::UserMenuBorderColour, &M::UserMenuBorderColour, 8, 160},
    {L"菜单垂直条颜色", &M::UserSideBarColour, &M::UserSideBarColour, 8, 184},
    {L"复选框颜色", &M::UserCheckBackColour, &M::UserCheckBackColour, 8, 208},
    {L"复选框边框颜色", &M::UserCheckBorderColour, &M::UserCheckBorderColour, 8, 232},
    {L"首渐变颜色", &M::UserGradientOne, &M::UserGradientOne, 8, 256},
    {L"次显示颜色", &M::UserGradientTwo, &M::UserGradientTwo, 8, 280},
    {L"已选项目字体颜色", &M::UserSelectedItemForeColour, &M::UserSelectedItemForeColour, 272, 16},
    {L"已选项目背景颜色", &M::UserSelectedMenuBackColour, &M::UserSelectedMenuBackColour, 272, 40},
};

// The swatches that show one property (1 and 2 share theirs).
std::vector<int> Twins(int index) {
    if (index == 1 || index == 2) return {1, 2};
    return {index};
}

}  // namespace

const std::vector<std::wstring>& SkinMenuPageNames() {
    static const std::vector<std::wstring> names = {L"pagBitmaps", L"pagColors", L"StandardFont", L"About"};
    return names;
}

void RegisterPropertyPages() {
    using runtime::designer::RegisterPropertyPage;
    // The standard font page edits the menu control's Font.
    runtime::designer::RegisterStandardFontPage(
        [](runtime::UserControl& control) -> std::optional<runtime::designer::FontAccess> {
            auto* menu = dynamic_cast<menuskin::ctxSkinMenu*>(&control);
            if (!menu) return std::nullopt;
            return runtime::designer::FontAccess{[menu] { return menu->Font(); },
                                                 [menu](const runtime::Font& f) { menu->Font(f); }};
        });
    RegisterPropertyPage(L"pagBitmaps", [](runtime::Form& f, runtime::Control* c) {
        return std::unique_ptr<runtime::designer::PropertyPage>(new pagBitmaps(f, c));
    });
    RegisterPropertyPage(L"pagColors", [](runtime::Form& f, runtime::Control* c) {
        return std::unique_ptr<runtime::designer::PropertyPage>(new pagColors(f, c));
    });
    RegisterPropertyPage(L"About", [](runtime::Form& f, runtime::Control* c) {
        return std::unique_ptr<runtime::designer::PropertyPage>(new About(f, c));
    });
    RegisterPropertyPage(L"DownLoad_Properties", [](runtime::Form& f, runtime::Control* c) {
        return std::unique_ptr<runtime::designer::PropertyPage>(new DownLoad_Properties(f, c));
    });
}

// ---------------------------------------------------------------- pagColors

pagColors::pagColors(runtime::Form& form, runtime::Control* container) : PropertyPage(form, container) {
    Caption(L"颜色 ");
    runtime::Picture hand = runtime::HandCursorPicture();
    for (int i = 0; i < kSwatches; ++i) {
        const auto& slot = kSlots[i];
        auto pic = std::make_unique<runtime::PictureBox>(Parent(), this);
        pic->Move(static_cast<float>(slot.x), static_cast<float>(slot.y), 25, 17);
        pic->MousePointer(99);
        pic->MouseIcon(hand);
        pic->onClick = [this, i] { PickColour(i); };
        auto lbl = std::make_unique<runtime::Label>(Parent(), this);
        lbl->Caption(slot.label);
        lbl->BackStyle(0);
        lbl->Move(slot.x == 8 ? 40.f : 304.f, static_cast<float>(slot.y + 2), i == 3 ? 225.f : 185.f, 15);
        lbl->Font(runtime::Font(L"宋体", 9));
        lbl->MousePointer(99);
        lbl->MouseIcon(hand);
        lbl->onClick = [this, i] { PickColour(i); };
        lbl->onMouseMove = [this, i](int, int, float, float) { Hover(i); };
        picCustomColor.push_back(std::move(pic));
        lblCustomColor.push_back(std::move(lbl));
    }
    linGrey.BorderColor(0x808080);
    linGrey.BorderWidth(2);
    linGrey.Points(256, 16, 256, 296);
    linLight.BorderColor(0xE0E0E0);
    linLight.Points(258, 16, 258, 296);
}

void pagColors::PickColour(int index) {
    runtime::PictureBox& swatch = *picCustomColor.at(index);
    comDLG.Flags = runtime::cdlCCRGBInit;
    comDLG.Color = swatch.BackColor();
    comDLG.ShowColor();
    if (comDLG.Color == swatch.BackColor()) return;
    for (int twin : Twins(index)) picCustomColor[twin]->BackColor(comDLG.Color);
    changed_ = true;
    Changed(true);
}

void pagColors::Hover(int index) {
    if (index == highlighted_) return;
    for (auto& lbl : lblCustomColor) {
        lbl->ForeColor(0);
        runtime::Font f = lbl->Font();
        f.Underline(false);
    }
    lblCustomColor.at(index)->ForeColor(0xFF0000);
    runtime::Font f = lblCustomColor[index]->Font();
    f.Underline(true);
    highlighted_ = index;
}

void pagColors::UserControl_MouseMove(int, int, float, float) {
    if (highlighted_ == kNone) return;
    for (auto& lbl : lblCustomColor) {
        lbl->ForeColor(0);
        runtime::Font f = lbl->Font();
        f.Underline(false);
    }
    highlighted_ = kNone;
}

void pagColors::PropertyPage_SelectionChanged() {
    auto* first = SelectedControls().empty() ? nullptr : dynamic_cast<menuskin::ctxSkinMenu*>(SelectedControls()[0]);
    if (edited_ && edited_ == first) {
        Changed(changed_);
        return;
    }
    changed_ = false;
    edited_ = first;
    Changed(false);  // a control just selected has no edits yet
    if (!edited_) return;
    for (int i = 0; i < kSwatches; ++i)
        picCustomColor[i]->BackColor(static_cast<runtime::OleColor>((edited_->*kSlots[i].get)()));
}

void pagColors::PropertyPage_ApplyChanges() {
    if (edited_) {
        for (int i = 0; i < kSwatches; ++i)
            (edited_->*kSlots[i].set)(static_cast<long>(picCustomColor[i]->BackColor()));
    }
    edited_ = nullptr;
    changed_ = false;
    Changed(false);
}

// ---------------------------------------------------------------- About

About::About(runtime::Form& form, runtime::Control* container) : PropertyPage(form, container) {
    Caption(L"关于");
    Picture1.ScaleMode(runtime::vbPixels);
    Picture1.BackColor(0x80000005u);
    Picture1.BorderStyle(1);
    Picture1.Move(8, 8, 465, 321);
    Image1.Move(0, 0, 244, 153);
    lblName.BackStyle(0);
    lblName.Font(runtime::Font(L"Arial", 14.25, false, false, ANSI_CHARSET));
    lblName.Move(184, 48, 273, 25);
    Line1.BorderColor(0xE0E0E0);
    Line1.Points(184, 80, 456, 80);
    lblInfo.BackStyle(0);
    lblInfo.WordWrap(true);
    lblInfo.Font(runtime::Font(L"MS Sans Serif", 9.75, false, false, ANSI_CHARSET));
    lblInfo.Move(184, 96, 273, 97);
    lblInfo.Caption(L"Owner-drawn Menu Control\r\n\r\nWritten by its first author and reworked by two "
                    L"later editors; thanks to everyone who sent fixes.");
}

void About::PropertyPage_Initialize() {
    Image1.Picture(AboutPicture());
    lblName.Caption(L"SkinMenu " + std::to_wstring(runtime::App.Major()) + L"." + std::to_wstring(runtime::App.Minor()) +
                    L"." + std::to_wstring(runtime::App.Revision()));
}

runtime::Picture AboutPicture() {
    const int w = 244, h = 153;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    // A soft background and a drawn popup menu with an icon column and a selected item.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0xFF00, 0xFF00, 0}, {w, h, 0xD800, 0xE400, 0xF400, 0}};
    GRADIENT_RECT gr{0, 1};
    GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
    auto fill = [&](int l, int t, int r, int b, COLORREF c) {
        RECT rc{l, t, r, b};
        HBRUSH br = CreateSolidBrush(c);
        FillRect(dc, &rc, br);
        DeleteObject(br);
    };
    fill(24, 20, 164, 134, RGB(134, 134, 134));
    fill(25, 21, 163, 133, RGB(255, 255, 255));
    fill(25, 21, 47, 133, RGB(230, 236, 246));
    fill(49, 54, 161, 72, RGB(213, 213, 213));
    for (int i = 0; i < 5; ++i) {
        int y = 28 + i * 20;
        if (i == 3) {
            fill(52, y + 8, 156, y + 9, RGB(134, 134, 134));
            continue;
        }
        fill(30, y + 2, 42, y + 14, i == 1 ? RGB(0, 120, 215) : RGB(110, 170, 90));
        fill(54, y + 6, 54 + 60 + i * 9, y + 10, RGB(70, 70, 70));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return runtime::Picture::FromBitmap(bmp);
}

}  // namespace designtime
