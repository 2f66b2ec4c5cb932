#include "playlist/progress.h"

#include <optional>

#include "runtime/controls/hand_cursor.h"
#include "runtime/forms/constants.h"
#include "startup/img_blt.h"

namespace playlist {

namespace {

constexpr runtime::OleColor kBackground = runtime::vbWindowBackground;
constexpr runtime::OleColor kGotColour = 0xFF0000;  // blue
constexpr runtime::OleColor kThumbTransparent = 0xFF00FF;

}  // namespace

Progress::Progress(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), OverTimer(form, 10, false) {
    UserControl::BackColor(kBackground);
    AutoRedraw(true);
    DrawMode(runtime::vbNotXorPen);
    MousePointer(runtime::vbCustom);
    MouseIcon(runtime::HandCursorPicture());
    OverTimer.onTimer = [this] { WatchHover(); };
    // a new slider: Max 100, Value 1, Style 2, the thumb shown; nothing listens yet
    max_ = 100;
    value_ = 1;
    style_ = 2;
    isShowCmd_ = true;
}

// ---------------------------------------------------------------- properties

void Progress::Caption(const std::wstring& text) { StoreAndRedraw(caption_, text, L"Caption"); }

void Progress::cMouseIcon(const runtime::Picture& icon) {
    MouseIcon(icon);
    PropertyChanged(L"cMouseIcon");
}

void Progress::cMousePointer(short pointer) {
    MousePointer(pointer);
    PropertyChanged(L"cMousePointer");
}

void Progress::BkPicture(const runtime::Picture& picture) {
    UserControl::Picture(picture);
    Redraw();
    PropertyChanged(L"BkPicture");
}

void Progress::Appearance(short appearance) {
    UserControl::Appearance(appearance);
    PropertyChanged(L"Appearance");
}

void Progress::BorderStyle(short style) {
    UserControl::BorderStyle(style);
    PropertyChanged(L"BorderStyle");
}

void Progress::Style(long style) { StoreAndRedraw(style_, style, L"Style"); }

void Progress::CanMove(bool on) { StoreAndRedraw(canMove_, on, L"CanMove"); }

void Progress::TopColor(runtime::OleColor colour) { StoreAndRedraw(topColor_, colour, L"TopColor"); }

void Progress::BottomColor(runtime::OleColor colour) { StoreAndRedraw(bottomColor_, colour, L"BottomColor"); }

void Progress::GotTopColor(runtime::OleColor colour) { StoreAndRedraw(gotTopColor_, colour, L"GotTopColor"); }

void Progress::GotBottomColor(runtime::OleColor colour) { StoreAndRedraw(gotBottomColor_, colour, L"GotBottomColor"); }

void Progress::Max(long max) { StoreAndRedraw(max_, max, L"Max"); }

void Progress::Bite_LP(short pixels) {
    BL_ = pixels * kTwipsPerPixel;
    PropertyChanged(L"Bite_LP");
}

void Progress::Bite_RP(short pixels) {
    BR_ = pixels * kTwipsPerPixel;
    PropertyChanged(L"Bite_RP");
}

void Progress::Value(long value) {
    // the position reports of playback must not fight a drag
    if (pressed_) return;
    value_ = value;
    Redraw();
    RaiseChanged();
    PropertyChanged(L"Value");
}

void Progress::HCValue(long percent) {
    hcValue_ = percent;
    Redraw();
}

void Progress::IsShowCmd(bool on) { StoreAndRedraw(isShowCmd_, on, L"IsShowCmd"); }

void Progress::RaiseChanged() {
    long v = value_, m = max_;
    RaiseEvent(L"Changed", [&] {
        if (onChanged) onChanged(v, m);
    });
}

// ---------------------------------------------------------------- stored properties

void Progress::UserControl_InitProperties() { UserControl::Font(Ambient().Font); }

void Progress::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    UserControl::Font(Ambient().Font);
    style_ = bag.ReadProperty(L"Style", 2L);
    value_ = bag.ReadProperty(L"Value", 1L);
    hcValue_ = bag.ReadProperty(L"HCValue", 1L);
    max_ = bag.ReadProperty(L"Max", 100L);
    UserControl::Picture(bag.ReadProperty(L"BKPicture", runtime::Picture()));
    UserControl::Appearance(bag.ReadProperty(L"Appearance", short{0}));
    UserControl::BorderStyle(bag.ReadProperty(L"BorderStyle", short{0}));
    BL_ = bag.ReadProperty(L"Bite_LP", short{0});
    BR_ = bag.ReadProperty(L"Bite_RP", short{0});
    isShowCmd_ = bag.ReadProperty(L"IsShowCmd", true);
    topColor_ = bag.ReadProperty(L"TopColor", UserControl::BackColor());
    bottomColor_ = bag.ReadProperty(L"BottomColor", UserControl::BackColor());
    gotTopColor_ = bag.ReadProperty(L"GotTopColor", kGotColour);
    gotBottomColor_ = bag.ReadProperty(L"GotBottomColor", kGotColour);
    caption_ = bag.ReadProperty(L"Caption", L"");
    canMove_ = bag.ReadProperty(L"CanMove", true);
}

void Progress::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"Style", style_, 2L);
    bag.WriteProperty(L"Value", value_, 1L);
    bag.WriteProperty(L"HCValue", hcValue_, 1L);
    bag.WriteProperty(L"Max", max_, 100L);
    bag.WriteProperty(L"BKPicture", UserControl::Picture(), runtime::Picture());
    bag.WriteProperty(L"Appearance", static_cast<short>(UserControl::Appearance()), short{0});
    bag.WriteProperty(L"BorderStyle", static_cast<short>(UserControl::BorderStyle()), short{0});
    // the margins as their twips, as they are kept
    bag.WriteProperty(L"Bite_LP", static_cast<short>(BL_), short{0});
    bag.WriteProperty(L"Bite_RP", static_cast<short>(BR_), short{0});
    bag.WriteProperty(L"IsShowCmd", isShowCmd_, true);
    bag.WriteProperty(L"TopColor", topColor_, UserControl::BackColor());
    bag.WriteProperty(L"BottomColor", bottomColor_, UserControl::BackColor());
    bag.WriteProperty(L"GotTopColor", gotTopColor_, kGotColour);
    bag.WriteProperty(L"GotBottomColor", gotBottomColor_, kGotColour);
    bag.WriteProperty(L"Caption", caption_, std::wstring());
    bag.WriteProperty(L"CanMove", canMove_, true);
}

// ---------------------------------------------------------------- methods

short Progress::GetPictureWidth(const runtime::Picture& P) const {
    return P ? static_cast<short>(HimetricToPicturePixels(P.Width())) : short{0};
}

short Progress::GetPictureHeight(const runtime::Picture& P) const {
    return P ? static_cast<short>(HimetricToPicturePixels(P.Height())) : short{0};
}

int Progress::GetMouseState() {
    ThumbState s = MouseState(Enabled(), canMove_, pressed_, hover_, thumbLeft_, lastX_, pieces_.T);
    if (s.event == ThumbEvent::OverCmd)
        RaiseEvent(L"MouseOverCmd", [&] {
            if (onMouseOverCmd) onMouseOverCmd();
        });
    else if (s.event == ThumbEvent::OutCmd)
        RaiseEvent(L"MouseOutCmd", [&] {
            if (onMouseOutCmd) onMouseOutCmd();
        });
    return s.state;
}

runtime::Picture Progress::PicToPic(const runtime::Picture& thePicture, long LeftSrc, long TopSrc, long WidthSrc,
                                    long HeightSrc) {
    HBITMAP bitmap = thePicture.Bitmap();
    if (!bitmap) return {};
    HDC mem = CreateCompatibleDC(hDC());
    if (!mem) return {};
    HGDIOBJ old = SelectObject(mem, bitmap);
    runtime::Picture piece = ImgBlt::CapturePicture(mem, LeftSrc, TopSrc, WidthSrc, HeightSrc);
    SelectObject(mem, old);
    DeleteDC(mem);
    return piece;
}

void Progress::setPicture(const runtime::Picture& newPicture, short lP_Width, short rP_Width, short lmP_Width,
                          short rmP_Width, short cP_Width, short cmp_Height, short cmp_Top, short hcLeft) {
    int h = GetPictureHeight(newPicture);
    if (h <= 0) return;
    // the strip is the skin's: its numbers are clipped to it
    StripCut cut = CutStrip(GetPictureWidth(newPicture), h, lP_Width, rP_Width, lmP_Width, rmP_Width, cP_Width,
                            cmp_Height, cmp_Top, hcLeft);
    auto piece = [&](const playlist::PixelRect& r) {
        return r.None() ? runtime::Picture() : PicToPic(newPicture, r.x, r.y, r.width, r.height);
    };
    pieces_.leftCap = piece(cut.leftCap);
    pieces_.rightCap = piece(cut.rightCap);
    pieces_.filledMiddle = piece(cut.filledMiddle);
    pieces_.unfilledMiddle = piece(cut.unfilledMiddle);
    pieces_.thumbStrip = piece(cut.thumbStrip);
    pieces_.thumbHeight = cut.thumbHeight;
    pieces_.T = cut.T;
    pieces_.L = cut.L;
    pieces_.R = cut.R;
    pieces_.bufferColumn = piece(cut.bufferColumn);
    pieces_.thumbTop = cut.thumbTop;
    Redraw();
}

// ---------------------------------------------------------------- drawing

SliderMetrics Progress::Metrics() const {
    SliderMetrics m;
    m.W = ScaleWidth();
    m.H = ScaleHeight();
    m.L = pieces_.L;
    m.R = pieces_.R;
    m.T = pieces_.T;
    m.BL = BL_;
    m.BR = BR_;
    m.IsShowCmd = isShowCmd_;
    return m;
}

float Progress::PlaceThumb() {
    std::int32_t v = DrawnValue(static_cast<std::int32_t>(value_), static_cast<std::int32_t>(max_));
    max_ = RedrawMax(static_cast<std::int32_t>(max_));
    SliderMetrics m = Metrics();
    float pos = ThumbCentre(m, v, static_cast<std::int32_t>(max_));
    thumbLeft_ = pos - m.ThumbWidth() / 2.0f;
    return pos;
}

void Progress::Redraw() {
    // a hidden window is painted whole when it shows: the sets that dress it draw nothing until then
    if (FaceWaits()) {
        PlaceThumb();
        if (isShowCmd_) GetMouseState();
        return;
    }
    Draw(true);
}

void Progress::Draw(bool raise) {
    FaceDrawn();
    Cls();
    float pos = PlaceThumb();
    SliderMetrics m = Metrics();
    DrawPieces(pos);
    if (!caption_.empty()) {
        CurrentX((m.W - TextWidth(caption_)) / 2);
        CurrentY((m.H - TextHeight(caption_)) / 2);
        Print(caption_);
    }
    if (isShowCmd_) {
        int state = raise ? GetMouseState()
                          : MouseState(Enabled(), canMove_, pressed_, hover_, thumbLeft_, lastX_, pieces_.T).state;
        ThumbBlit b = ThumbPixels(pieces_.T, state, pos);
        ImgBlt::DrawPictureTransparent(pieces_.thumbStrip, hDC(), b.srcX, 0, b.width, pieces_.thumbHeight, b.destX,
                                       pieces_.thumbTop, kThumbTransparent);
        Drew();
    }
}

void Progress::DrawPieces(float pos) {
    SliderMetrics m = Metrics();
    if (style_ == 2) {
        BarPieces p = StretchedPieces(m, pos, static_cast<std::int32_t>(hcValue_));
        auto stretch = [&](const runtime::Picture& piece, const std::optional<TwipRect>& r) {
            if (piece && r) PaintPicture(piece, r->x, r->y, r->width, r->height);
        };
        stretch(pieces_.leftCap, p.leftCap);
        stretch(pieces_.rightCap, p.rightCap);
        stretch(pieces_.unfilledMiddle, p.unfilled);
        stretch(pieces_.bufferColumn, p.buffer);
        stretch(pieces_.filledMiddle, p.filled);
    } else if (style_ == 3) {
        int w = TwipsToPixels(m.W), h = TwipsToPixels(m.H), at = TwipsToPixels(pos);
        auto copy = [&](const runtime::Picture& piece, int from, int to) {
            if (!piece) return;
            if (auto r = CroppedPart(from, to, h, piece.PixelWidth(), piece.PixelHeight())) {
                piece.Draw(hDC(), r->x, 0, r->width, r->height, r->x, 0, r->width, r->height);
                Drew();
            }
        };
        copy(pieces_.filledMiddle, 0, at);
        copy(pieces_.unfilledMiddle, at, w);
    } else {
        auto paint = [&](runtime::OleColor c1, runtime::OleColor c2, float x1, float x2) {
            for (const Band& b : PaintBands(c1, c2, x1, x2, m.H)) Box(b.x1, b.y1, b.x2, b.y2, b.colour, true);
        };
        paint(gotTopColor_, gotBottomColor_, 0, pos);
        paint(topColor_, bottomColor_, pos, m.W);
    }
}

// ---------------------------------------------------------------- mouse

void Progress::UserControl_MouseDown(int button, int shift, float x, float y) {
    RaiseEvent(L"MouseDown", [&] {
        if (onMouseDown) onMouseDown(button, shift, x, y);
    });
    if (button == runtime::vbLeftButton) {
        pressed_ = true;
        MoveTo(button, shift, x, y);
    }
}

void Progress::MoveTo(int button, int shift, float x, float y) {
    RaiseEvent(L"MouseMove", [&] {
        if (onMouseMove) onMouseMove(button, shift, x, y);
    });
    hover_ = true;
    OverTimer.Enabled(true);
    lastX_ = x;
    if (!canMove_) return;
    if (button == runtime::vbLeftButton) {
        if (auto v = ValueFromX(Metrics(), x, static_cast<std::int32_t>(max_))) {
            value_ = *v;
            RaiseChanged();
        }
    }
    Redraw();
}

void Progress::UserControl_MouseUp(int button, int shift, float x, float y) {
    RaiseEvent(L"MouseUp", [&] {
        if (onMouseUp) onMouseUp(button, shift, x, y);
    });
    pressed_ = false;
    Redraw();
}

void Progress::UserControl_Click() {
    RaiseEvent(L"Click", [&] {
        if (onClick) onClick();
    });
}

void Progress::UserControl_DblClick() {
    RaiseEvent(L"DBClick", [&] {
        if (onDBClick) onDBClick();
    });
}

bool Progress::IsMouseOverControl() const {
    POINT pt{};
    if (!GetCursorPos(&pt)) return false;
    return hWnd() && WindowFromPoint(pt) == hWnd();
}

void Progress::WatchHover() {
    if (IsMouseOverControl()) return;
    OverTimer.Enabled(false);
    hover_ = false;
    Redraw();
}

}  // namespace playlist
