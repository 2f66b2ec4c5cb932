#include "runtime/controls/picture_box.h"

#include <algorithm>

namespace runtime {

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(Form& form, Control* container) : Canvas(form, container) {
    BorderStyle(1);
    Appearance(vb3D);
}

void PictureBox::CreateWindows(HWND containerWindow) {
    if (!CreateCanvasWindow(containerWindow)) return;
    SurfaceReady();
}

void PictureBox::AutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void PictureBox::Picture(const runtime::Picture& picture) {
    Canvas::Picture(picture);
    Fit();
}

void PictureBox::Fit() {
    runtime::Picture p = Canvas::Picture();
    if (!autoSize_ || !p || p.Type() == vbPicTypeNone) return;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, CanvasStyle(), FALSE, CanvasExStyle());
    RECT r = PixelRect();
    r.right = r.left + p.PixelWidth() + (frame.right - frame.left);
    r.bottom = r.top + p.PixelHeight() + (frame.bottom - frame.top);
    SetPixelRect(r);
}

void PictureBox::CopyProperties(const PictureBox& from) {
    BackColor(from.BackColor());
    ForeColor(from.ForeColor());
    Font(from.Font().Clone());
    BorderStyle(from.BorderStyle());
    Appearance(from.Appearance());
    MousePointer(from.MousePointer());
    MouseIcon(from.MouseIcon());
    ToolTipText(from.ToolTipText());
    ScaleMode(from.ScaleMode());
    AutoRedraw(from.AutoRedraw());
    DrawMode(from.DrawMode());
    DrawWidth(from.DrawWidth());
    DrawStyle(from.DrawStyle());
    FillStyle(from.FillStyle());
    FillColor(from.FillColor());
    FontTransparent(from.FontTransparent());
    OLEDropMode(from.OLEDropMode());
    autoSize_ = from.autoSize_;
    Picture(from.Picture());
    Tag = from.Tag;
    Enabled(from.Enabled());
}

void PictureBox::SurfacePaint() {
    if (onPaint) RaiseEvent(L"Paint", [&] { onPaint(); });
}
void PictureBox::SurfaceResize() {
    if (onResize) RaiseEvent(L"Resize", [&] { onResize(); });
}
void PictureBox::SurfaceMouseDown(int b, int s, float x, float y) {
    if (onMouseDown) RaiseEvent(L"MouseDown", [&] { onMouseDown(b, s, x, y); });
}
void PictureBox::SurfaceMouseMove(int b, int s, float x, float y) {
    if (onMouseMove) RaiseEvent(L"MouseMove", [&] { onMouseMove(b, s, x, y); });
}
void PictureBox::SurfaceMouseUp(int b, int s, float x, float y) {
    if (onMouseUp) RaiseEvent(L"MouseUp", [&] { onMouseUp(b, s, x, y); });
}
void PictureBox::SurfaceClick() {
    if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
}
void PictureBox::SurfaceDblClick() {
    if (onDblClick) RaiseEvent(L"DblClick", [&] { onDblClick(); });
}
void PictureBox::SurfaceKeyDown(int& k, int s) {
    if (onKeyDown) RaiseEvent(L"KeyDown", [&] { onKeyDown(k, s); });
}
void PictureBox::SurfaceKeyPress(int& k) {
    if (onKeyPress) RaiseEvent(L"KeyPress", [&] { onKeyPress(k); });
}
void PictureBox::SurfaceKeyUp(int& k, int s) {
    if (onKeyUp) RaiseEvent(L"KeyUp", [&] { onKeyUp(k, s); });
}
void PictureBox::SurfaceGotFocus() {
    if (onGotFocus) RaiseEvent(L"GotFocus", [&] { onGotFocus(); });
}
void PictureBox::SurfaceLostFocus() {
    if (onLostFocus) RaiseEvent(L"LostFocus", [&] { onLostFocus(); });
}
void PictureBox::SurfaceDrop(DataObject& d, int& e, int b, int s, float x, float y) {
    if (onOLEDragDrop) RaiseEvent(L"OLEDragDrop", [&] { onOLEDragDrop(d, e, b, s, x, y); });
}

// ---------------------------------------------------------------- Frame

Frame::Frame(Form& form, Control* container) : Canvas(form, container) {
    BorderStyle(0);
    CanGetFocus(false);
}

void Frame::CreateWindows(HWND containerWindow) {
    if (!CreateCanvasWindow(containerWindow)) return;
    SurfaceReady();
}

void Frame::Caption(const std::wstring& text) {
    caption_ = text;
    InvalidateShown(hWnd(), nullptr, false);
}

void Frame::ForeColor(OleColor color) {
    Canvas::ForeColor(color);
    InvalidateShown(hWnd(), nullptr, false);
}

void Frame::PaintBackground(HDC dc, const RECT& client) {
    HBRUSH brush = CreateSolidBrush(ColorRef(BackColor()));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, Font().Handle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT edge = client;
    edge.top += tm.tmHeight / 2;
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    if (!caption_.empty()) {
        SIZE ext{};
        GetTextExtentPoint32W(dc, caption_.c_str(), static_cast<int>(caption_.size()), &ext);
        RECT text{6, 0, std::min<LONG>(6 + ext.cx + 4, client.right - 2), tm.tmHeight};
        brush = CreateSolidBrush(ColorRef(BackColor()));
        FillRect(dc, &text, brush);
        DeleteObject(brush);
        text.left += 2;
        int mode = SetBkMode(dc, TRANSPARENT);
        COLORREF color = SetTextColor(dc, ColorRef(Enabled() ? ForeColor() : 0x80000011u));
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text, DT_SINGLELINE | DT_LEFT | DT_TOP);
        SetTextColor(dc, color);
        SetBkMode(dc, mode);
    }
    SelectObject(dc, old);
}

void Frame::SurfaceMouseDown(int b, int s, float x, float y) {
    if (onMouseDown) RaiseEvent(L"MouseDown", [&] { onMouseDown(b, s, x, y); });
}
void Frame::SurfaceMouseMove(int b, int s, float x, float y) {
    if (onMouseMove) RaiseEvent(L"MouseMove", [&] { onMouseMove(b, s, x, y); });
}
void Frame::SurfaceMouseUp(int b, int s, float x, float y) {
    if (onMouseUp) RaiseEvent(L"MouseUp", [&] { onMouseUp(b, s, x, y); });
}
void Frame::SurfaceClick() {
    if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
}
void Frame::SurfaceDblClick() {
    if (onDblClick) RaiseEvent(L"DblClick", [&] { onDblClick(); });
}

}  // namespace runtime
