#include "controls/boxes/xp_container.h"

#include <algorithm>
#include <cmath>

#include "controls/common/paint_image.h"
#include "runtime/core/color.h"

namespace controls {

namespace {
struct ThemeRow {
    runtime::OleColor headerLight, headerDark, backLight, backDark, border, text;
};
constexpr ThemeRow kThemes[12] = {
    {0xF7E0D3, 0xEDC5A7, 0xFCF4EF, 0xFAE8DC, 0xDCC1AD, 0x7B2D02},
    {0xECDCD3, 0xDABAA8, 0xF8F2EF, 0xF1E5DD, 0xD6B4A0, 0x4B2A17},
    {0xD8E5C8, 0xB1CB92, 0xF1F5EB, 0xE1EBD5, 0xAAC688, 0x213B00},
    {0xE0EAE8, 0xC2D6D1, 0xF4F8F7, 0xE7EFED, 0xBCD3CD, 0x324741},
    {0xF1E3C8, 0xE4C992, 0xFAF5EB, 0xF5EAD5, 0xE2C488, 0x553900},
    {0xDAF2E3, 0xB5E5C8, 0xF1FAF5, 0xE3F5EA, 0xAEE3C3, 0x245738},
    {0xD2E2FD, 0xA7C6FA, 0xEFF5FE, 0xDDE9FD, 0x9FC0FA, 0x16366D},
    {0xE3E3D6, 0xC9C9AE, 0xF5F5F0, 0xEAEAE0, 0xC4C4A6, 0x39391D},
    {0xEAD7DF, 0xD5B0BF, 0xF7F1F3, 0xEFE1E6, 0xD1A9B9, 0x46202F},
    {0xD6D2FB, 0xAEA6F8, 0xF0EFFE, 0xE0DDFC, 0xA79EF7, 0x1D156A},
    {0xECEAE9, 0xD9D6D3, 0xF8F7F7, 0xF1EFEE, 0xD6D2CF, 0x4A4744},
    {0xE4FAFC, 0xB9EEF4, 0xEEFCFD, 0xDCF7FA, 0x95E1EA, 0x66D5E1},
};
constexpr int kHeaderHeight = 23;
}  // namespace

XPContainer::XPContainer(runtime::Form& form, runtime::Control* container) : UserControl(form, container) {
    shell32_ = LoadLibraryW(L"shell32.dll");
    ScaleMode(runtime::vbPixels);
    Picture1.BorderStyle(0);
    Picture1.ScaleMode(runtime::vbPixels);
    Picture1.AutoRedraw(true);
    Picture1.Move(1, 1, 163, kHeaderHeight);
    Picture2.BorderStyle(0);
    Picture2.Visible(false);
    Picture2.Move(1, 24, 163, 102);
    Label1.BackStyle(runtime::vbTransparent);
    Label1.AutoSize(true);
    Label1.Font(runtime::Font(L"宋体", 9, true));
    Label1.Caption(caption_);
    Label1.Move(10, 5);
}

XPContainer::~XPContainer() {
    if (shell32_) FreeLibrary(shell32_);
}

void XPContainer::Set(runtime::OleColor& field, runtime::OleColor c, const wchar_t* name) {
    field = c;
    PropertyChanged(name);
    Redraw();
}

void XPContainer::BackDarkColor(runtime::OleColor c) { Set(backDark_, c, L"BackDarkColor"); }
void XPContainer::BackLightColor(runtime::OleColor c) { Set(backLight_, c, L"BackLightColor"); }
void XPContainer::BorderColor(runtime::OleColor c) { Set(border_, c, L"BorderColor"); }
void XPContainer::HeaderDarkColor(runtime::OleColor c) { Set(headerDark_, c, L"HeaderDarkColor"); }
void XPContainer::HeaderLightColor(runtime::OleColor c) { Set(headerLight_, c, L"HeaderLightColor"); }
void XPContainer::TextColor(runtime::OleColor c) { Set(text_, c, L"TextColor"); }

void XPContainer::Caption(const std::wstring& text) {
    SetProperty(caption_, text, L"Caption");
    Redraw();
}

void XPContainer::Style(int s) {
    SetProperty(style_, s, L"Style");
    Redraw();
}

void XPContainer::Theme(int t) {
    SetProperty(theme_, t, L"Theme");
    if (t < 0 || t > 11) return;
    const ThemeRow& r = kThemes[t];
    HeaderLightColor(r.headerLight);
    HeaderDarkColor(r.headerDark);
    BackLightColor(r.backLight);
    BackDarkColor(r.backDark);
    BorderColor(r.border);
    TextColor(r.text);
}

void XPContainer::Layout() {
    const int w = ClientPixels().cx, h = ClientPixels().cy;
    if (w != 0) {
        Label1.Top((Picture1.ScaleHeight() - Label1.Height()) / 2);
        // sizes that would be negative on a tiny control become 0
        Picture1.Width(static_cast<float>(std::max(w - 2, 0)));
        Picture2.Width(Picture1.Width());
        Picture2.Height(static_cast<float>(std::max(h - (kHeaderHeight + 2), 0)));
    }
    Redraw();
}

void XPContainer::Gradient(HDC dc, runtime::OleColor light, runtime::OleColor dark, int n, int first, int count,
                           int x0, int width) {
    const std::int32_t L = runtime::TranslateOleColor(light), D = runtime::TranslateOleColor(dark);
    if (L == -1 || D == -1 || n <= 1) return;  // no row: untranslatable colour, or no step to take
    double run[3], step[3];
    for (int c = 0; c < 3; ++c) {
        run[c] = (L >> (8 * c)) & 0xFF;
        step[c] = (run[c] - ((D >> (8 * c)) & 0xFF)) / (n - 1);
    }
    for (int row = first; row < first + count; ++row) {
        COLORREF col = RGB(static_cast<int>(std::nearbyint(run[0])) & 0xFF, static_cast<int>(std::nearbyint(run[1])) & 0xFF,
                           static_cast<int>(std::nearbyint(run[2])) & 0xFF);
        HPEN pen = CreatePen(PS_SOLID, 1, col);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x0, row, nullptr);
        LineTo(dc, x0 + width, row);
        SelectObject(dc, old);
        DeleteObject(pen);
        for (int c = 0; c < 3; ++c) run[c] -= step[c];
    }
}

void XPContainer::UserControl_Paint() {
    RedrawImageInPaint(*this, [this] { Redraw(); });
}

void XPContainer::Redraw() {
    if (drawing_) return;
    drawing_ = true;
    AutoRedraw(true);
    Cls();
    Label1.Caption(caption_);
    const int w = ClientPixels().cx, h = ClientPixels().cy;
    if (style_ != 0) {
        Picture1.Visible(false);
    } else {
        Picture1.Visible(true);
        Picture1.Cls();
        const SIZE ph = Picture1.ClientPixels();
        Gradient(Picture1.hDC(), headerLight_, headerDark_, ph.cy, 0, ph.cy, 0, ph.cx);
        Picture1.Refresh();
        Label1.ForeColor(text_);
    }
    HDC dc = hDC();
    if (style_ == 0) {
        const SIZE body = Picture2.ClientPixels();
        Gradient(dc, backLight_, backDark_, body.cy, 24, std::max(h - 24, 0), 1, body.cx);
    } else {
        Gradient(dc, backLight_, backDark_, h, 0, h, 0, w);
    }
    const std::int32_t b = runtime::TranslateOleColor(border_);
    if (b != -1) {
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(b));
        RECT r{0, 0, w, h};
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
        HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(b));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, h - 1, nullptr);
        LineTo(dc, w, h - 1);
        MoveToEx(dc, w - 1, 0, nullptr);
        LineTo(dc, w - 1, h - 1);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    Drew();
    AutoRedraw(false);
    drawing_ = false;
}

void XPContainer::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    headerLight_ = bag.ReadProperty(L"HeaderLightColor", runtime::OleColor{0xF7E0D3});
    headerDark_ = bag.ReadProperty(L"HeaderDarkColor", runtime::OleColor{0xEDC5A7});
    backLight_ = bag.ReadProperty(L"BackLightColor", runtime::OleColor{0xFCF4EF});
    backDark_ = bag.ReadProperty(L"BackDarkColor", runtime::OleColor{0xFAE8DC});
    border_ = bag.ReadProperty(L"BorderColor", runtime::OleColor{0xDCC1AD});
    text_ = bag.ReadProperty(L"TextColor", runtime::OleColor{0x7B2D02});
    caption_ = bag.ReadProperty(L"Caption", L"XPContainer");
    style_ = bag.ReadProperty(L"Style", 0);
    theme_ = bag.ReadProperty(L"Theme", 0);
}

void XPContainer::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"HeaderLightColor", headerLight_, runtime::OleColor{0xF7E0D3});
    bag.WriteProperty(L"HeaderDarkColor", headerDark_, runtime::OleColor{0xEDC5A7});
    bag.WriteProperty(L"BackLightColor", backLight_, runtime::OleColor{0xFCF4EF});
    bag.WriteProperty(L"BackDarkColor", backDark_, runtime::OleColor{0xFAE8DC});
    bag.WriteProperty(L"BorderColor", border_, runtime::OleColor{0xDCC1AD});
    bag.WriteProperty(L"TextColor", text_, runtime::OleColor{0x7B2D02});
    bag.WriteProperty(L"Caption", caption_, std::wstring(L"XPContainer"));
    bag.WriteProperty(L"Style", style_, 0);
    bag.WriteProperty(L"Theme", theme_, 0);
}

}  // namespace controls
