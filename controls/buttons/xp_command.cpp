#include "controls/buttons/xp_command.h"

namespace controls {

namespace {
constexpr COLORREF kOutline = RGB(75, 75, 75);
}

XpCommand::XpCommand(runtime::Form& form, runtime::Control* container) : DialogButtonBase(form, container) {
    foreColor_ = 0x404040;
}

void XpCommand::XPColor_Pressed(runtime::OleColor c) { SetProperty(xpPressed_, c, L"XPColor_Pressed"); }

void XpCommand::XPColor_Hover(runtime::OleColor c) { SetProperty(xpHover_, c, L"XPColor_Hover"); }

void XpCommand::DrawFace(HDC dc) {
    if (Pressed())
        PaintButtonFace(dc, true, false);
    else
        PaintButtonFace(dc, false, Hovering());
    FillOrFrameRect(dc, RECT{0, 0, W_, H_}, kOutline, false);
}

void XpCommand::PaintButtonFace(HDC dc, bool pressedMode, bool hoverRing) {
    const int W = W_, H = H_;
    const std::uint32_t base = OleColorToRGB(backColor_);
    const std::uint32_t top = ShiftColor(base, 48);
    auto line = [&](int x1, int y1, int x2, int y2, std::uint32_t c) { DrawLine(dc, x1, y1, x2, y2, c); };
    auto rows = [&](int step) {
        for (int i = 1; i <= H; ++i) line(0, i, W, i, ShiftColor(top, GradientShift(step, H, i)));
    };
    auto dots = [&] {
        const COLORREF c = GetSysColor(COLOR_3DDKSHADOW);
        SetPixelV(dc, 1, 1, c);
        SetPixelV(dc, 1, H - 2, c);
        SetPixelV(dc, W - 2, 1, c);
        SetPixelV(dc, W - 2, H - 2, c);
    };
    auto raised = [&] {
        line(2, H - 2, W - 2, H - 2, ShiftColor(top, -48));
        line(1, H - 3, W - 2, H - 3, ShiftColor(top, -32));
        line(W - 2, 2, W - 2, H - 2, ShiftColor(top, -36));
        line(W - 3, 3, W - 3, H - 3, ShiftColor(top, -24));
        line(2, 1, W - 2, 1, ShiftColor(top, 16));
        line(1, 2, W - 2, 2, ShiftColor(top, 10));
        line(1, 2, 1, H - 2, ShiftColor(top, -5));
        line(2, 3, 2, H - 3, ShiftColor(top, -10));
    };
    // focus ring (shifts -33, 65, 50, 31) and hover ring (-40, 200, 35, 20)
    auto ring = [&](runtime::OleColor color, int bottom, int topLine, int second, int sides) {
        const std::uint32_t c = OleColorToRGB(color);
        FillOrFrameRect(dc, RECT{1, 2, W - 1, H - 2}, c, false);
        line(2, H - 2, W - 2, H - 2, ShiftColor(c, bottom));
        line(2, 1, W - 2, 1, ShiftColor(c, topLine));
        line(1, 2, W - 1, 2, ShiftColor(c, second));
        line(2, 3, 2, H - 3, ShiftColor(c, sides));
        line(W - 3, 3, W - 3, H - 3, ShiftColor(c, sides));
    };

    FillOrFrameRect(dc, RECT{0, 0, W, H}, base, true);
    if (!UserControl::Enabled()) {
        rows(50);
        dots();
        raised();
        return;
    }
    if (!pressedMode) {
        rows(25);
        dots();
        if (Focused())
            ring(xpPressed_, -33, 65, 50, 31);
        else
            raised();
        if (hoverRing) ring(xpHover_, -40, 200, 35, 20);
        return;
    }
    const std::uint32_t deep = ShiftColor(top, -32);
    for (int i = 1; i <= H; ++i) line(0, H - i, W, H - i, ShiftColor(deep, GradientShift(15, H, i)));
    dots();
    line(2, H - 2, W - 2, H - 2, ShiftColor(deep, 16));
    line(1, H - 3, W - 2, H - 3, ShiftColor(deep, 10));
    line(W - 2, 2, W - 2, H - 2, ShiftColor(deep, 5));
    line(W - 3, 3, W - 3, H - 3, deep);
    line(2, 1, W - 2, 1, ShiftColor(deep, -32));
    line(1, 2, W - 2, 2, ShiftColor(deep, -24));
    line(1, 2, 1, H - 2, ShiftColor(deep, -32));
    line(2, 2, 2, H - 2, ShiftColor(deep, -22));
}

void XpCommand::MakeRoundRegion() {
    HWND h = hWnd();
    if (!h) return;
    const int W = W_, H = H_;
    HRGN rgn = CreateRectRgn(0, 0, W, H);
    const POINT cut[] = {{0, 0},     {1, 0},     {0, 1},     {W - 2, 0},     {W - 1, 0},     {W - 1, 1},
                         {0, H - 1}, {1, H - 1}, {0, H - 2}, {W - 2, H - 1}, {W - 1, H - 1}, {W - 1, H - 2}};
    for (const POINT& p : cut) {
        HRGN px = CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1);
        CombineRgn(rgn, rgn, px, RGN_DIFF);
        DeleteObject(px);
    }
    SetWindowRgn(h, rgn, TRUE);  // the window owns the shape from here on
}

void XpCommand::UserControl_InitProperties() {
    runtime::AmbientProperties amb = Ambient();
    caption_ = amb.DisplayName;
    pictureSize_ = 2;
    origW_ = origH_ = 0;
    pictureHover_ = runtime::Picture::Empty();
    normalPicture_ = runtime::Picture::Empty();
    UseOwnFont(amb.Font.Clone());
    UserControl::BackColor(backColor_);
    UserControl::ForeColor(foreColor_);
}

void XpCommand::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    ReadCommon(bag, 0x404040);
    showBorderOnFocus_ = bag.ReadProperty(L"ShowBorderOnFocus", true);
    xpPressed_ = bag.ReadProperty(L"XPColor_Pressed", runtime::OleColor{0xE4AD89});
    xpHover_ = bag.ReadProperty(L"XPColor_Hover", runtime::OleColor{0x30B3F8});
}

void XpCommand::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    runtime::AmbientProperties amb = Ambient();
    WriteButtonCommon(bag, *this, 1, amb.Font, amb.DisplayName);
    bag.WriteProperty(L"ShowBorderOnFocus", showBorderOnFocus_, true);
    bag.WriteProperty(L"BackColor", backColor_, runtime::OleColor{0x8000000F});
    bag.WriteProperty(L"ForeColor", foreColor_, runtime::OleColor{0x404040});
    bag.WriteProperty(L"MaskColor", maskColor_, runtime::OleColor{0});
    bag.WriteProperty(L"TransparentBG", transparentBG_, false);
    bag.WriteProperty(L"XPColor_Pressed", xpPressed_, runtime::OleColor{0xE4AD89});
    bag.WriteProperty(L"XPColor_Hover", xpHover_, runtime::OleColor{0x30B3F8});
}

}  // namespace controls
