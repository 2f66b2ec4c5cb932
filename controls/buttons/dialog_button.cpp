#include "controls/buttons/dialog_button.h"

#include <algorithm>
#include <cmath>

namespace controls {

COLORREF OleColorToRGB(runtime::OleColor c) {
    if (c <= 0xFFFFFF) return static_cast<COLORREF>(c);
    return GetSysColor(static_cast<int>(c & 0xFFFFFF));
}

void FillOrFrameRect(HDC dc, const RECT& r, runtime::OleColor color, bool fill) {
    HBRUSH brush = CreateSolidBrush(OleColorToRGB(color));
    if (fill)
        FillRect(dc, &r, brush);
    else
        FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintMasked(HDC dst, HDC src, int sx, int sy, int w, int h, int dx, int dy, COLORREF key) {
    w = static_cast<short>(w);
    h = static_cast<short>(h);
    if (w <= 0 || h <= 0) return;
    // mask: 1 where the source has the key colour
    HDC maskDC = CreateCompatibleDC(dst);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ maskOld = SelectObject(maskDC, mask);
    COLORREF srcBk = SetBkColor(src, key);
    BitBlt(maskDC, 0, 0, w, h, src, sx, sy, SRCCOPY);
    SetBkColor(src, srcBk);
    HDC invDC = CreateCompatibleDC(dst);
    HBITMAP inv = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ invOld = SelectObject(invDC, inv);
    BitBlt(invDC, 0, 0, w, h, maskDC, 0, 0, NOTSRCCOPY);
    // background where the key is, source elsewhere
    HDC backDC = CreateCompatibleDC(dst);
    HBITMAP back = CreateCompatibleBitmap(dst, w, h);
    HGDIOBJ backOld = SelectObject(backDC, back);
    HDC fgDC = CreateCompatibleDC(dst);
    HBITMAP fg = CreateCompatibleBitmap(dst, w, h);
    HGDIOBJ fgOld = SelectObject(fgDC, fg);
    for (HDC d : {backDC, fgDC}) {  // a one-bit source: 1 -> white, 0 -> black
        SetBkColor(d, RGB(255, 255, 255));
        SetTextColor(d, RGB(0, 0, 0));
    }
    BitBlt(backDC, 0, 0, w, h, dst, dx, dy, SRCCOPY);
    BitBlt(backDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
    BitBlt(fgDC, 0, 0, w, h, src, sx, sy, SRCCOPY);
    BitBlt(fgDC, 0, 0, w, h, invDC, 0, 0, SRCAND);
    BitBlt(backDC, 0, 0, w, h, fgDC, 0, 0, SRCINVERT);
    BitBlt(dst, dx, dy, w, h, backDC, 0, 0, SRCCOPY);
    SelectObject(fgDC, fgOld);
    DeleteObject(fg);
    DeleteDC(fgDC);
    SelectObject(backDC, backOld);
    DeleteObject(back);
    DeleteDC(backDC);
    SelectObject(invDC, invOld);
    DeleteObject(inv);
    DeleteDC(invDC);
    SelectObject(maskDC, maskOld);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

namespace {
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER;
constexpr UINT kDrawFlags = DT_WORDBREAK | DT_VCENTER | DT_CENTER;

DRAWTEXTPARAMS TextParams() {
    DRAWTEXTPARAMS p{};
    p.cbSize = sizeof(p);
    p.iTabLength = 1;
    p.iLeftMargin = 1;
    p.iRightMargin = 1;
    return p;
}

RECT ToRect(const PixRect& r, int shift = 0) {
    return RECT{r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift};
}

// A memory DC holding a new bitmap compatible with `like`; freed as a whole.
struct Scratch {
    Scratch(HDC like, int w, int h) {
        dc = CreateCompatibleDC(like);
        bmp = CreateCompatibleBitmap(like, std::max(w, 1), std::max(h, 1));
        old = SelectObject(dc, bmp);
    }
    ~Scratch() {
        if (old) SelectObject(dc, old);
        if (bmp) DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Takes the bitmap out of the DC (for DrawState, which wants a bitmap not selected anywhere).
    HBITMAP Release() {
        SelectObject(dc, old);
        old = nullptr;
        return bmp;
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};
}  // namespace

DialogButtonBase::DialogButtonBase(runtime::Form& form, runtime::Control* container) : ButtonControl(form, container) {
    ScaleMode(runtime::vbPixels);
    Input().onHoverChanged = [this](bool hovering) {
        if (hovering) {
            if (pictureHover_ && pictureHover_.Type() != runtime::vbPicTypeNone) picture_ = pictureHover_;
        } else {
            picture_ = normalPicture_;
        }
    };
}

int DialogButtonBase::PicturePixels(long himetric) {
    return static_cast<int>(std::nearbyint(static_cast<double>(himetric) * 96.0 / 2540.0));
}

void DialogButtonBase::UseOwnFont(const runtime::Font& font) {
    ownFont_ = font;
    UserControl::Font(ownFont_);
    ownFontWatch_.Watch(ownFont_, [this](const std::wstring&) { Repaint(); });
}

void DialogButtonBase::Enabled(bool on) {
    UserControl::Enabled(on);
    PropertyChanged(L"Enabled");
    Repaint();
}

void DialogButtonBase::Font(const runtime::Font& font) {
    runtime::Font copy = ownFont_.Clone();
    copy.Name(font.Name());
    copy.Size(font.Size());
    copy.Bold(font.Bold());
    copy.Italic(font.Italic());
    copy.Underline(font.Underline());
    copy.Strikethrough(font.Strikethrough());
    copy.Charset(ownFont_.Charset());
    PropertyChanged(L"Font");
    ownFont_.CopyFrom(copy);  // one change notification: the surface takes it and the face repaints
}

void DialogButtonBase::MousePointer(int pointer) {
    UserControl::MousePointer(pointer);
    PropertyChanged(L"MousePointer");
}

void DialogButtonBase::MouseIcon(const runtime::Picture& icon) {
    UserControl::MouseIcon(icon);
    PropertyChanged(L"MouseIcon");
}

void DialogButtonBase::Caption(const std::wstring& text) {
    SetProperty(caption_, text, L"Caption");
    Repaint();
}

void DialogButtonBase::PicturePosition(int pos) {
    SetProperty(picturePosition_, pos, L"PicturePosition");
    Repaint();
}

void DialogButtonBase::Picture(const runtime::Picture& picture) {
    picture_ = picture;
    normalPicture_ = picture;
    if (!picture) {
        origW_ = origH_ = 32;
    } else {
        origW_ = PicturePixels(picture.Width());
        origH_ = PicturePixels(picture.Height());
    }
    PropertyChanged(L"Picture");
    if (pictureSize_ == 2) SizeForNewPicture();
    Repaint();
}

void DialogButtonBase::PictureWidth(int w) {
    SetProperty(pictureWidth_, w, L"PictureWidth");
    Repaint();
}

void DialogButtonBase::PictureHeight(int h) {
    SetProperty(pictureHeight_, h, L"PictureHeight");
    Repaint();
}

void DialogButtonBase::PictureSize(int n) {
    SetProperty(pictureSize_, n, L"PictureSize");
    switch (n) {
    case 0: pictureWidth_ = pictureHeight_ = 16; break;
    case 1: pictureWidth_ = pictureHeight_ = 32; break;
    case 2:
        if (picture_) {
            pictureWidth_ = origW_;
            pictureHeight_ = origH_;
        } else {
            pictureWidth_ = pictureHeight_ = 32;
        }
        break;
    default: break;
    }
    Repaint();
}

void DialogButtonBase::PictureHover(const runtime::Picture& picture) {
    SetProperty(pictureHover_, picture, L"PictureHover");
}

void DialogButtonBase::BackColor(runtime::OleColor color) {
    SetProperty(backColor_, color, L"BackColor");
    UserControl::BackColor(color);
    Repaint();
}

void DialogButtonBase::ForeColor(runtime::OleColor color) {
    SetProperty(foreColor_, color, L"ForeColor");
    UserControl::ForeColor(color);
    Repaint();
}

void DialogButtonBase::MaskColor(runtime::OleColor color) {
    SetProperty(maskColor_, color, L"MaskColor");
    Repaint();
}

void DialogButtonBase::TransparentBG(bool on) {
    SetProperty(transparentBG_, on, L"TransparentBG");
    Repaint();
}

void DialogButtonBase::ReadCommon(runtime::PropertyBag& bag, runtime::OleColor foreDefault) {
    using runtime::Picture;
    backColor_ = bag.ReadProperty(L"BackColor", runtime::OleColor{0x8000000F});
    UserControl::BackColor(backColor_);
    foreColor_ = bag.ReadProperty(L"ForeColor", foreDefault);
    UserControl::ForeColor(foreColor_);
    caption_ = bag.ReadProperty(L"Caption", Ambient().DisplayName.c_str());
    picturePosition_ = bag.ReadProperty(L"PicturePosition", 1);
    picture_ = bag.ReadProperty(L"Picture", Picture());
    pictureWidth_ = bag.ReadProperty(L"PictureWidth", 16);
    pictureHeight_ = bag.ReadProperty(L"PictureHeight", 16);
    pictureSize_ = bag.ReadProperty(L"PictureSize", 1);
    origW_ = bag.ReadProperty(L"OriginalPicSizeW", 16);
    origH_ = bag.ReadProperty(L"OriginalPicSizeH", 16);
    // the container's font is copied, so that the button's font changes stay the button's
    UseOwnFont(bag.ReadProperty(L"Font", Ambient().Font).Clone());
    pictureHover_ = bag.ReadProperty(L"PictureHover", Picture());
    normalPicture_ = picture_;
    UserControl::MouseIcon(bag.ReadProperty(L"MouseIcon", Picture()));
    UserControl::Enabled(bag.ReadProperty(L"Enabled", true));
    UserControl::MousePointer(bag.ReadProperty(L"MousePointer", 0));
    maskColor_ = bag.ReadProperty(L"MaskColor", runtime::OleColor{0});
    transparentBG_ = bag.ReadProperty(L"TransparentBG", false);
}

void DialogButtonBase::UserControl_Resize() {
    RECT r = PixelRect();
    if (r.right - r.left < 10 || r.bottom - r.top < 10) {
        r.right = r.left + std::max<LONG>(r.right - r.left, 10);
        r.bottom = r.top + std::max<LONG>(r.bottom - r.top, 10);
        SetPixelRect(r);
    }
    SIZE s = ClientPixels();
    W_ = s.cx;
    H_ = s.cy;
    AfterResize();
    loaded_ = true;
    Repaint();
}

void DialogButtonBase::UserControl_Terminate() {
    Input().OverTimer.Enabled(false);
    ownFontWatch_.Reset();
}

void DialogButtonBase::Repaint() {
    if (!loaded_ || W_ <= 0 || H_ <= 0) return;
    AutoRedraw(true);
    Cls();
    HDC dc = hDC();
    PaintFace(dc);
    LayoutButton(dc);
    DrawPicture(dc);
    DrawCaption(dc);
    Drew();
    AutoRedraw(false);
}

void DialogButtonBase::LayoutButton(HDC dc) {
    const std::wstring text = DrawnCaption();
    controls::LayoutButton(W_, H_, static_cast<bool>(picture_), !caption_.empty(), picturePosition_, pictureWidth_,
                           pictureHeight_,
                           [&](int& tw, int& th) {
                               if (text.empty()) return;
                               RECT rc{4, 4, W_ - 4, H_ - 4};
                               DRAWTEXTPARAMS p = TextParams();
                               std::wstring buf = text;
                               DrawTextExW(dc, buf.data(), static_cast<int>(buf.size()), &rc, kMeasureFlags, &p);
                               tw = rc.right - rc.left;
                               th = rc.bottom - rc.top;
                           },
                           rects_);
}

void DialogButtonBase::DrawPicture(HDC dc) {
    if (!picture_) return;
    const RECT r = ToRect(rects_.Picture, Pressed() ? 1 : 0);
    const bool enabled = UserControl::Enabled();
    const int ow = origW_, oh = origH_, pw = pictureWidth_, ph = pictureHeight_;
    if (picture_.Type() == runtime::vbPicTypeBitmap) {
        Scratch a(dc, ow, oh), b(dc, pw, ph);
        if (enabled) {
            DrawStateW(a.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(picture_.Bitmap()), 0, 0, 0, 0, 0, DST_BITMAP);
            StretchBlt(b.dc, 0, 0, pw, ph, a.dc, 0, 0, ow, oh, SRCCOPY);
            PaintMasked(dc, b.dc, 0, 0, pw, ph, r.left, r.top, OleColorToRGB(maskColor_));
        } else {
            HDC picDC = CreateCompatibleDC(dc);
            HGDIOBJ picOld = SelectObject(picDC, picture_.Bitmap());
            FillOrFrameRect(a.dc, RECT{0, 0, ow, oh}, 0xFFFFFF, true);
            PaintMasked(a.dc, picDC, 0, 0, ow, oh, 0, 0, OleColorToRGB(maskColor_));
            SelectObject(picDC, picOld);
            DeleteDC(picDC);
            StretchBlt(b.dc, 0, 0, pw, ph, a.dc, 0, 0, ow, oh, SRCCOPY);
            HBITMAP face = b.Release();
            DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(face), 0, r.left, r.top, 0, 0,
                       DST_BITMAP | DSS_DISABLED);
        }
    } else if (picture_.Type() == runtime::vbPicTypeIcon) {
        if (enabled) {
            DrawIconEx(dc, r.left, r.top, picture_.Icon(), pw, ph, 0, nullptr, DI_NORMAL);
        } else {
            Scratch a(dc, ow, oh), b(dc, pw, ph);
            FillOrFrameRect(a.dc, RECT{0, 0, ow, oh}, 0, true);
            DrawStateW(a.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(picture_.Icon()), 0, 0, 0, ow, oh,
                       DST_ICON | DSS_DISABLED);
            StretchBlt(b.dc, 0, 0, pw, ph, a.dc, 0, 0, ow, oh, SRCCOPY);
            PaintMasked(dc, b.dc, 0, 0, pw, ph, r.left, r.top, 0);
        }
    }
}

void DialogButtonBase::DrawCaption(HDC dc) {
    std::wstring text = DrawnCaption();
    if (text.empty()) return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    RECT r = ToRect(rects_.Caption, Pressed() ? 1 : 0);
    DRAWTEXTPARAMS p = TextParams();
    auto draw = [&](RECT rc, COLORREF color) {
        SetTextColor(dc, color);
        std::wstring buf = text;
        DrawTextExW(dc, buf.data(), static_cast<int>(buf.size()), &rc, kDrawFlags, &p);
    };
    if (UserControl::Enabled()) {
        draw(r, OleColorToRGB(foreColor_));
    } else {
        draw(RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, GetSysColor(COLOR_3DHILIGHT));
        draw(r, GetSysColor(COLOR_BTNSHADOW));
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void WriteButtonCommon(runtime::PropertyBag& bag, const DialogButtonBase& b, int pictureSizeDefault,
                       const runtime::Font& ambientFont, const std::wstring& displayName) {
    bag.WriteProperty(L"Caption", b.Caption(), displayName);
    bag.WriteProperty(L"PicturePosition", b.PicturePosition(), 1);
    bag.WriteProperty(L"Picture", b.Picture(), runtime::Picture());
    bag.WriteProperty(L"PictureWidth", b.PictureWidth(), 16);
    bag.WriteProperty(L"PictureHeight", b.PictureHeight(), 16);
    bag.WriteProperty(L"PictureSize", b.PictureSize(), pictureSizeDefault);
    bag.WriteProperty(L"OriginalPicSizeW", b.OriginalPicSizeW(), 16);
    bag.WriteProperty(L"OriginalPicSizeH", b.OriginalPicSizeH(), 16);
    bag.WriteProperty(L"PictureHover", b.PictureHover(), runtime::Picture());
    bag.WriteProperty(L"Enabled", b.Enabled(), true);
    bag.WriteProperty(L"Font", b.Font(), ambientFont);
    bag.WriteProperty(L"MouseIcon", b.MouseIcon(), runtime::Picture());
    bag.WriteProperty(L"MousePointer", b.MousePointer(), 0);
}

}  // namespace controls
