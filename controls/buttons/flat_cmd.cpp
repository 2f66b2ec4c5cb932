#include "controls/buttons/flat_cmd.h"

#include "runtime/core/encoding.h"
#include "runtime/forms/form.h"

namespace controls {

FlatCmd::FlatCmd(runtime::Form& form, runtime::Control* container) : DialogButtonBase(form, container) {
    foreColor_ = 0x80000012;
}

void FlatCmd::NoBorderEffect(bool on) {
    SetProperty(noBorderEffect_, on, L"NoBorderEffect");
    Repaint();
}

std::wstring FlatCmd::DrawnCaption() const {
    size_t n = AnsiPrefixLength(caption_, [](std::wstring_view part) { return runtime::ToAnsi(part).size(); });
    return caption_.substr(0, n);
}

void FlatCmd::CopyParentBackground(HDC dc) {
    HBITMAP picture = Parent().Picture().Bitmap();
    if (!picture) return;
    RECT r = PixelRect();
    HDC src = CreateCompatibleDC(dc);
    if (!src) return;
    HGDIOBJ old = SelectObject(src, picture);
    BitBlt(dc, 0, 0, W_, H_, src, r.left, r.top, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

void FlatCmd::DrawBorder(HDC dc) {
    auto border = [&](bool raised) {
        FillOrFrameRect(dc, RECT{0, 0, W_, H_}, raised ? 0x80000010 : 0x80000014, false);
        FillOrFrameRect(dc, RECT{0, 0, W_ + 1, H_ + 1}, raised ? 0x80000014 : 0x80000010, false);
    };
    if (!Ambient().UserMode) border(true);
    border(!Pressed());
}

void FlatCmd::PaintFace(HDC dc) {
    if (transparentBG_) CopyParentBackground(dc);
    if (!noBorderEffect_) DrawBorder(dc);
}

void FlatCmd::UserControl_InitProperties() {
    runtime::AmbientProperties amb = Ambient();
    caption_ = amb.DisplayName;
    origW_ = origH_ = 0;
    pictureHover_ = runtime::Picture::Empty();
    UseOwnFont(amb.Font.Clone());
    UserControl::BackColor(backColor_);
    UserControl::ForeColor(foreColor_);
}

void FlatCmd::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    ReadCommon(bag, 0x80000012);
    noBorderEffect_ = bag.ReadProperty(L"NoBorderEffect", false);
}

void FlatCmd::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    runtime::AmbientProperties amb = Ambient();
    WriteButtonCommon(bag, *this, 1, amb.Font, amb.DisplayName);
    bag.WriteProperty(L"BackColor", backColor_, runtime::OleColor{0x8000000F});
    bag.WriteProperty(L"ForeColor", foreColor_, runtime::OleColor{0x80000012});
    bag.WriteProperty(L"NoBorderEffect", noBorderEffect_, false);
    bag.WriteProperty(L"MaskColor", maskColor_, runtime::OleColor{0});
    bag.WriteProperty(L"TransparentBG", transparentBG_, false);
}

}  // namespace controls
