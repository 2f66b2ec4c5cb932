#include "runtime/controls/windowless.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "runtime/controls/cursors.h"
#include "runtime/controls/tooltips.h"
#include "runtime/forms/app.h"
#include "runtime/forms/form.h"
#include "runtime/forms/input_dispatch.h"

namespace runtime {

namespace {


int PenStyleOf(int borderStyle) {
    switch (borderStyle) {
    case 0: return PS_NULL;
    case 2: return PS_DASH;
    case 3: return PS_DOT;
    case 4: return PS_DASHDOT;
    case 5: return PS_DASHDOTDOT;
    case 6: return PS_INSIDEFRAME;
    default: return PS_SOLID;
    }
}

// The top-most windowless control placed directly on the form at `pt` (form pixels).
WindowlessControl* FormWindowlessAt(Form& form, POINT pt, bool mouseOnly) {
    return dynamic_cast<WindowlessControl*>(WindowlessAt(form, nullptr, pt, mouseOnly));
}

// Forms paint and hand the mouse to the windowless controls placed on them; the pointer shapes and
// tool tips of those controls come from one message filter per form window.
void WatchFormWindow(Form& form, HWND window) {
    static std::unordered_map<Form*, HWND> watched;
    auto it = watched.find(&form);
    if (it != watched.end() && it->second == window) return;
    watched[&form] = window;
    auto shownTip = std::make_shared<std::wstring>();
    form.AddMessageFilter([&form, shownTip](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
        if (msg == WM_SETCURSOR && LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd, &pt);
            if (WindowlessControl* w = FormWindowlessAt(form, pt, true)) {
                if (HCURSOR cur = w->Cursor()) {
                    SetCursor(cur);
                    result = TRUE;
                    return true;
                }
            }
        } else if (msg == WM_MOUSEMOVE) {
            POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            std::wstring text;
            if (WindowlessControl* w = FormWindowlessAt(form, pt, false)) text = w->TipText();
            if (text != *shownTip) {
                *shownTip = text;
                tooltips::SetWindowTip(hwnd, text);
            }
        }
        return false;
    });
}

}  // namespace

// ---------------------------------------------------------------- WindowlessControl

WindowlessControl::WindowlessControl(Form& form, Control* container) : Control(form, container) {}
WindowlessControl::~WindowlessControl() = default;

void WindowlessControl::CreateWindows(HWND containerWindow) {
    if (!Container()) WatchFormWindow(Parent(), containerWindow);
}

int WindowlessControl::ContainerScale() const {
    return Container() ? Container()->ScaleMode() : Parent().ScaleMode();
}

float WindowlessControl::ToUnits(int px) const {
    return static_cast<float>(ContainerScale() == vbTwips ? px * TwipsPerPixel : px);
}

HWND WindowlessControl::HostWindow() const {
    if (Container()) return Container()->ContainerWindow();
    return Parent().Loaded() ? Parent().hWnd() : nullptr;
}

void WindowlessControl::Invalidate() { Refresh(); }

// ---------------------------------------------------------------- PointerControl

HCURSOR PointerControl::Cursor() const { return CursorFor(mousePointer_, mouseIcon_); }

void PointerControl::CreateWindows(HWND containerWindow) {
    WindowlessControl::CreateWindows(containerWindow);
    // drops on the control arrive at the window it is drawn in
    if (oleDropMode_ != 0) DragAcceptFiles(containerWindow, TRUE);
}

void PointerControl::OLEDropMode(int mode) {
    oleDropMode_ = mode;
    if (mode != 0)
        if (HWND h = HostWindow()) DragAcceptFiles(h, TRUE);
}

void PointerControl::Drop(DataObject& data, int& effect, int button, int shift, POINT pt) {
    if (onOLEDragDrop)
        RaiseEvent(L"OLEDragDrop", [&] { onOLEDragDrop(data, effect, button, shift, ToUnits(pt.x), ToUnits(pt.y)); });
}

bool PointerControl::MouseMessage(UINT msg, WPARAM wp, POINT pt) {
    float x = ToUnits(pt.x), y = ToUnits(pt.y);
    int shift = ShiftState();
    auto raise = [&](const std::function<void(int, int, float, float)>& fn, int button) {
        if (fn) RaiseEvent(L"mouse event", [&] { fn(button, shift, x, y); });
    };
    switch (msg) {
    case WM_MOUSEMOVE:
        raise(onMouseMove, ButtonsOf(wp));
        break;
    case WM_LBUTTONDOWN:
        clickArmed_ = true;
        raise(onMouseDown, vbLeftButton);
        break;
    case WM_RBUTTONDOWN:
        raise(onMouseDown, vbRightButton);
        break;
    case WM_MBUTTONDOWN:
        raise(onMouseDown, vbMiddleButton);
        break;
    case WM_LBUTTONDBLCLK:
        // the second press of a double click is a double click, not a press
        clickArmed_ = false;
        if (onDblClick) RaiseEvent(L"DblClick", [&] { onDblClick(); });
        break;
    case WM_RBUTTONDBLCLK:
        raise(onMouseDown, vbRightButton);
        break;
    case WM_MBUTTONDBLCLK:
        raise(onMouseDown, vbMiddleButton);
        break;
    case WM_LBUTTONUP: {
        raise(onMouseUp, vbLeftButton);
        RECT r = PixelRect();
        bool inside = pt.x >= 0 && pt.y >= 0 && pt.x < r.right - r.left && pt.y < r.bottom - r.top;
        if (clickArmed_ && inside && onClick) RaiseEvent(L"Click", [&] { onClick(); });
        clickArmed_ = false;
        break;
    }
    case WM_RBUTTONUP:
        raise(onMouseUp, vbRightButton);
        break;
    case WM_MBUTTONUP:
        raise(onMouseUp, vbMiddleButton);
        break;
    default:
        return false;
    }
    return true;
}

void PointerControl::CopyPointer(const PointerControl& from) {
    mousePointer_ = from.mousePointer_;
    mouseIcon_ = from.mouseIcon_;
    toolTip_ = from.toolTip_;
    OLEDropMode(from.oleDropMode_);
    Tag = from.Tag;
    Enabled(from.Enabled());
}

// ---------------------------------------------------------------- Label

Label::Label(Form& form, Control* container) : PointerControl(form, container) {
    fontWatch_.Watch(font_, [this](const std::wstring&) {
        Fit();
        Invalidate();
    });
}

void Label::Caption(const std::wstring& text) {
    if (text == caption_) return;
    caption_ = text;
    Fit();
    Invalidate();
}

void Label::AutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void Label::WordWrap(bool on) {
    wordWrap_ = on;
    Fit();
    Invalidate();
}

void Label::BackStyle(int style) {
    backStyle_ = style;
    Invalidate();
}
void Label::BackColor(OleColor color) {
    backColor_ = color;
    Invalidate();
}
void Label::ForeColor(OleColor color) {
    foreColor_ = color;
    Invalidate();
}
void Label::Font(const runtime::Font& font) {
    font_ = font;
    fontWatch_.Watch(font_, [this](const std::wstring&) {
        Fit();
        Invalidate();
    });
    Fit();
    Invalidate();
}
void Label::Alignment(int alignment) {
    alignment_ = alignment;
    Invalidate();
}
void Label::BorderStyle(int style) {
    borderStyle_ = style;
    Fit();
    Invalidate();
}
void Label::UseMnemonic(bool on) {
    useMnemonic_ = on;
    Fit();
    Invalidate();
}

UINT Label::TextFormat() const {
    UINT f = DT_WORDBREAK | DT_EXPANDTABS;
    if (!useMnemonic_) f |= DT_NOPREFIX;
    if (alignment_ == vbRightJustify) f |= DT_RIGHT;
    else if (alignment_ == vbCenter) f |= DT_CENTER;
    return f;
}

void Label::Fit() {
    if (!autoSize_) return;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    int border = borderStyle_ ? 2 : 0;
    RECT r = PixelRect();
    RECT calc{0, 0, 0, 0};
    UINT f = TextFormat() | DT_CALCRECT;
    if (wordWrap_) {
        calc.right = std::max<LONG>(r.right - r.left - 2 * border, 1);
    } else {
        f &= ~DT_WORDBREAK;
    }
    if (caption_.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        calc.bottom = tm.tmHeight;
    } else {
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &calc, f);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    RECT n = r;
    if (!wordWrap_) n.right = n.left + calc.right + 2 * border;
    n.bottom = n.top + calc.bottom + 2 * border;
    if (!EqualRect(&n, &r)) SetPixelRect(n);
}

void Label::PaintWindowless(HDC dc) {
    RECT r = PixelRect();
    if (backStyle_ == vbOpaque) {
        HBRUSH b = CreateSolidBrush(ColorRef(backColor_));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    if (borderStyle_) {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if (caption_.empty()) return;
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(Enabled() ? foreColor_ : 0x80000011u));
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, TextFormat());
    SelectObject(dc, old);
}

void Label::CopyProperties(const Label& from) {
    caption_ = from.caption_;
    autoSize_ = from.autoSize_;
    wordWrap_ = from.wordWrap_;
    backStyle_ = from.backStyle_;
    backColor_ = from.backColor_;
    foreColor_ = from.foreColor_;
    Font(from.font_.Clone());
    alignment_ = from.alignment_;
    borderStyle_ = from.borderStyle_;
    useMnemonic_ = from.useMnemonic_;
    CopyPointer(from);
    Fit();
    Invalidate();
}

// ---------------------------------------------------------------- Shape

Shape::Shape(Form& form, Control* container) : WindowlessControl(form, container) {}

void Shape::Kind(int shape) {
    shape_ = shape;
    Invalidate();
}
void Shape::BackStyle(int style) {
    backStyle_ = style;
    Invalidate();
}
void Shape::BackColor(OleColor color) {
    backColor_ = color;
    Invalidate();
}
void Shape::FillStyle(int style) {
    fillStyle_ = style;
    Invalidate();
}
void Shape::FillColor(OleColor color) {
    fillColor_ = color;
    Invalidate();
}
void Shape::BorderStyle(int style) {
    borderStyle_ = style;
    Invalidate();
}
void Shape::BorderColor(OleColor color) {
    borderColor_ = color;
    Invalidate();
}
void Shape::BorderWidth(int width) {
    borderWidth_ = std::max(width, 1);
    Invalidate();
}
void Shape::DrawMode(int mode) {
    drawMode_ = mode;
    Invalidate();
}

void Shape::PaintWindowless(HDC dc) {
    RECT r = PixelRect();
    if (shape_ == vbShapeSquare || shape_ == vbShapeCircle || shape_ == vbShapeRoundedSquare) {
        int side = std::min(r.right - r.left, r.bottom - r.top);
        int x = r.left + (r.right - r.left - side) / 2, y = r.top + (r.bottom - r.top - side) / 2;
        r = RECT{x, y, x + side, y + side};
    }
    HBRUSH brush = nullptr;
    if (fillStyle_ == vbFSSolid)
        brush = CreateSolidBrush(ColorRef(fillColor_));
    else if (backStyle_ == vbOpaque)
        brush = CreateSolidBrush(ColorRef(backColor_));
    // the border lies inside the shape's rectangle
    int style = borderStyle_ == 0 ? PS_NULL : borderStyle_ == 1 || borderStyle_ == 6 ? PS_INSIDEFRAME : PenStyleOf(borderStyle_);
    HPEN pen = CreatePen(style, style == PS_INSIDEFRAME ? borderWidth_ : 1, ColorRef(borderColor_));
    int rop = SetROP2(dc, drawMode_);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    // with no border the brush alone covers the whole rectangle
    int extra = borderStyle_ == 0 ? 1 : 0;
    switch (shape_) {
    case vbShapeOval:
    case vbShapeCircle:
        Ellipse(dc, r.left, r.top, r.right + extra, r.bottom + extra);
        break;
    case vbShapeRoundedRectangle:
    case vbShapeRoundedSquare: {
        int c = std::min(r.right - r.left, r.bottom - r.top) / 4;
        RoundRect(dc, r.left, r.top, r.right + extra, r.bottom + extra, c, c);
        break;
    }
    default:
        Rectangle(dc, r.left, r.top, r.right + extra, r.bottom + extra);
        break;
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetROP2(dc, rop);
    DeleteObject(pen);
    if (brush) DeleteObject(brush);
}

void Shape::CopyProperties(const Shape& from) {
    shape_ = from.shape_;
    backStyle_ = from.backStyle_;
    backColor_ = from.backColor_;
    fillStyle_ = from.fillStyle_;
    fillColor_ = from.fillColor_;
    borderStyle_ = from.borderStyle_;
    borderColor_ = from.borderColor_;
    borderWidth_ = from.borderWidth_;
    drawMode_ = from.drawMode_;
    Tag = from.Tag;
    Invalidate();
}

// ---------------------------------------------------------------- Line

Line::Line(Form& form, Control* container) : WindowlessControl(form, container) { Place(); }

void Line::X1(float v) {
    x1_ = v;
    Place();
}
void Line::Y1(float v) {
    y1_ = v;
    Place();
}
void Line::X2(float v) {
    x2_ = v;
    Place();
}
void Line::Y2(float v) {
    y2_ = v;
    Place();
}
void Line::Points(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    Place();
}
void Line::BorderColor(OleColor color) {
    borderColor_ = color;
    Invalidate();
}
void Line::BorderWidth(int width) {
    borderWidth_ = std::max(width, 1);
    Place();
}
void Line::BorderStyle(int style) {
    borderStyle_ = style;
    Invalidate();
}
void Line::DrawMode(int mode) {
    drawMode_ = mode;
    Invalidate();
}

namespace {
int LinePx(float v, int scale) {
    return static_cast<int>(std::nearbyint(scale == vbTwips ? v / TwipsPerPixel : v));
}
}  // namespace

void Line::Place() {
    // the control's rectangle is the box around the line, so containers clip and invalidate it
    int s = ContainerScale();
    int ax = LinePx(x1_, s), ay = LinePx(y1_, s), bx = LinePx(x2_, s), by = LinePx(y2_, s);
    int pad = borderWidth_;
    RECT r{std::min(ax, bx) - pad, std::min(ay, by) - pad, std::max(ax, bx) + pad + 1, std::max(ay, by) + pad + 1};
    SetPixelRect(r);
}

void Line::PaintWindowless(HDC dc) {
    int s = ContainerScale();
    HPEN pen = CreatePen(PenStyleOf(borderStyle_), borderWidth_, ColorRef(borderColor_));
    int rop = SetROP2(dc, drawMode_);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, LinePx(x1_, s), LinePx(y1_, s), nullptr);
    LineTo(dc, LinePx(x2_, s), LinePx(y2_, s));
    SelectObject(dc, old);
    SetROP2(dc, rop);
    DeleteObject(pen);
}

void Line::CopyProperties(const Line& from) {
    x1_ = from.x1_;
    y1_ = from.y1_;
    x2_ = from.x2_;
    y2_ = from.y2_;
    borderColor_ = from.borderColor_;
    borderWidth_ = from.borderWidth_;
    borderStyle_ = from.borderStyle_;
    drawMode_ = from.drawMode_;
    Tag = from.Tag;
    Place();
}

// ---------------------------------------------------------------- Image

Image::Image(Form& form, Control* container) : PointerControl(form, container) {}

void Image::Picture(const runtime::Picture& picture) {
    picture_ = picture;
    Fit();
    Invalidate();
}

void Image::Stretch(bool on) {
    stretch_ = on;
    Fit();
    Invalidate();
}

void Image::Fit() {
    if (stretch_ || !picture_ || picture_.Type() == vbPicTypeNone) return;
    RECT r = PixelRect();
    r.right = r.left + picture_.PixelWidth();
    r.bottom = r.top + picture_.PixelHeight();
    SetPixelRect(r);
}

void Image::PaintWindowless(HDC dc) {
    if (!picture_) return;
    RECT r = PixelRect();
    int w = picture_.PixelWidth(), h = picture_.PixelHeight();
    if (stretch_)
        picture_.Draw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, w, h);
    else
        picture_.Draw(dc, r.left, r.top, w, h, 0, 0, w, h);
}

void Image::CopyProperties(const Image& from) {
    stretch_ = from.stretch_;
    picture_ = from.picture_;
    CopyPointer(from);
    Fit();
    Invalidate();
}

}  // namespace runtime
