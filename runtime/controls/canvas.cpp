#include "runtime/controls/canvas.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "runtime/controls/cursors.h"
#include "runtime/controls/tooltips.h"
#include "runtime/controls/windowless.h"
#include "runtime/core/error.h"
#include "runtime/forms/app.h"
#include "runtime/forms/form.h"
#include "runtime/forms/input_dispatch.h"
#include "runtime/forms/message_window.h"
#include "runtime/forms/picture.h"

namespace runtime {

namespace {

const wchar_t* kCanvasClass = L"ZavFlvCanvas";


std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find(L'\n', start);
        std::wstring line = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        out.push_back(line);
        if (nl == std::wstring::npos) break;
        start = nl + 1;
    }
    return out;
}

// A DC with a font selected, for measuring text without drawing anywhere.
class MeasureDC {
public:
    explicit MeasureDC(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~MeasureDC() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

Canvas::Canvas(Form& form, Control* container) : Control(form, container) {
    fontWatch_.Watch(font_, [this](const std::wstring&) { ApplyAllDCs(); });
}

Canvas::~Canvas() {
    fontWatch_.Reset();
    if (hWnd() && windowDCReady_) SelectObject(GetDC(hWnd()), windowOldFont_);
    if (imageDC_) {
        SelectObject(imageDC_, imageOld_);
        DeleteDC(imageDC_);
    }
    if (imageBmp_) DeleteObject(imageBmp_);
}

// ---------------------------------------------------------------- window

DWORD Canvas::CanvasStyle() const {
    DWORD s = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (borderStyle_ != 0 && appearance_ == vbFlat) s |= WS_BORDER;
    return s;
}

DWORD Canvas::CanvasExStyle() const {
    DWORD s = kChildExStyle;
    if (borderStyle_ != 0 && appearance_ != vbFlat) s |= WS_EX_CLIENTEDGE;
    if (oleDropMode_ != 0) s |= WS_EX_ACCEPTFILES;
    return s;
}

bool Canvas::CreateCanvasWindow(HWND containerWindow) {
    if (hWnd()) return false;
    // the window's DC keeps the surface's font and colours
    static ATOM atom = RegisterWindowClass(kCanvasClass, &Canvas::CanvasWndProc, CS_DBLCLKS | CS_OWNDC);
    (void)atom;
    DWORD style = CanvasStyle();
    if (Visible()) style |= WS_VISIBLE;
    if (!Enabled()) style |= WS_DISABLED;
    RECT r = PixelRect();
    HWND h = CreateWindowExW(CanvasExStyle(), kCanvasClass, L"", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, containerWindow, nullptr, GetModuleHandleW(nullptr), this);
    if (!h) return false;
    // the own DC gets the surface's state when it is first used: getting it now would cost the
    // window system several round trips for each window, most of which draw nothing before they show
    windowDCReady_ = false;
    SIZE s = ClientPixels();
    lastSize_ = s;
    if (imageDC_) Fenced(L"AutoRedraw image", [&] { ResizeImage(); });
    if (!toolTip_.empty()) tooltips::SetWindowTip(h, toolTip_);
    return true;
}

void Canvas::DestroyWindows() {
    ready_ = false;
    if (HWND h = hWnd()) {
        tooltips::SetWindowTip(h, L"");
        if (windowDCReady_) SelectObject(GetDC(h), windowOldFont_);
        windowOldFont_ = nullptr;
        windowDCReady_ = false;
    }
    mouse_.CaptureLost();
    Control::DestroyWindows();
}

LRESULT CALLBACK Canvas::CanvasWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* c = static_cast<Canvas*>(FromHandle(hwnd));
    if (!c && msg == WM_NCCREATE) {
        c = static_cast<Canvas*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        if (c) c->AttachWindow(hwnd);
    }
    if (!c) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        if (c->hWnd() == hwnd) c->DetachWindow();
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    Pin pin(c->Parent());
    LRESULT r = 0;
    if (!Fenced(L"control window procedure", [&] { r = c->WindowProc(hwnd, msg, wp, lp); }))
        r = DefWindowProcW(hwnd, msg, wp, lp);
    return r;
}

void Canvas::ApplyStyles() {
    HWND h = hWnd();
    if (!h) return;
    LONG_PTR keep = GetWindowLongPtrW(h, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(CanvasStyle()) | keep);
    SetWindowLongPtrW(h, GWL_EXSTYLE, CanvasExStyle());
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

SIZE Canvas::ClientPixels() const {
    if (HWND h = hWnd()) {
        RECT c;
        GetClientRect(h, &c);
        return {c.right, c.bottom};
    }
    RECT r = PixelRect();
    RECT frame{0, 0, 0, 0};
    // a canvas without a border has no frame; the system's sum asks the display settings each time
    if (borderStyle_ != 0) AdjustWindowRectEx(&frame, CanvasStyle(), FALSE, CanvasExStyle());
    LONG w = (r.right - r.left) - (frame.right - frame.left);
    LONG h = (r.bottom - r.top) - (frame.bottom - frame.top);
    return {std::max<LONG>(w, 0), std::max<LONG>(h, 0)};
}

void Canvas::Sized(SIZE s) {
    if (s.cx == lastSize_.cx && s.cy == lastSize_.cy) return;
    lastSize_ = s;
    if (imageDC_) Fenced(L"AutoRedraw image", [&] { ResizeImage(); });
    if (ready_) SurfaceResize();
}

LRESULT Canvas::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        // the window has no title (or scroll bars) for DefWindowProc to set up: storing the empty
        // title would be a round trip to the window server
        return TRUE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        ReadyWindowDC(dc);
        RECT client;
        GetClientRect(hwnd, &client);
        if (imageDC_) {
            BitBlt(dc, 0, 0, std::min<LONG>(client.right, imageW_), std::min<LONG>(client.bottom, imageH_), imageDC_, 0,
                   0, SRCCOPY);
        } else {
            PaintBackground(dc, client);
        }
        if (!autoRedraw_) SurfacePaint();
        PaintChildren(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        HDC dc = reinterpret_cast<HDC>(wp);
        RECT client;
        GetClientRect(hwnd, &client);
        if (imageDC_)
            BitBlt(dc, 0, 0, imageW_, imageH_, imageDC_, 0, 0, SRCCOPY);
        else
            PaintBackground(dc, client);
        PaintChildren(dc);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        // the new size is taken here: DefWindowProc would send WM_SIZE and WM_MOVE, two more trips
        // through the thread's hooks at every move, and nothing else listens to them
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
            RECT client;
            GetClientRect(hwnd, &client);
            Sized({client.right, client.bottom});
        }
        return 0;
    }
    case WM_SIZE:
        Sized({LOWORD(lp), HIWORD(lp)});
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd, &pt);
            HCURSOR cur = nullptr;
            if (WindowlessControl* w = WindowlessAt(pt)) cur = w->Cursor();
            if (!cur) cur = CursorFor(mousePointer_, mouseIcon_);
            if (cur) {
                SetCursor(cur);
                return TRUE;
            }
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        RaiseMouse(msg, wp, lp);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd) mouse_.CaptureLost();
        break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR:
        if (RaiseKey(msg, wp)) return 0;
        break;
    case WM_SETFOCUS:
        SurfaceGotFocus();
        return 0;
    case WM_KILLFOCUS:
        SurfaceLostFocus();
        return 0;
    case WM_DROPFILES: {
        POINT pt;
        DataObject data = TakeDrop(reinterpret_cast<HDROP>(wp), pt);
        int effect = vbDropEffectCopy;
        if (!DropOnWindowless(Parent(), this, data, effect, pt) && oleDropMode_ != 0)
            SurfaceDrop(data, effect, vbLeftButton, ShiftState(), FromPixels(pt.x), FromPixels(pt.y));
        return 0;
    }
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: case WM_HSCROLL: case WM_VSCROLL: {
        LRESULT r = 0;
        if (ReflectNotification(hwnd, msg, wp, lp, r)) return r;
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------- windowless children

WindowlessControl* Canvas::WindowlessAt(POINT pt, bool mouseOnly) const {
    return dynamic_cast<WindowlessControl*>(runtime::WindowlessAt(Parent(), this, pt, mouseOnly));
}

void Canvas::PaintChildren(HDC dc) { runtime::PaintWindowless(dc, Parent(), this); }

void Canvas::RaiseMouse(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE) UpdateToolTip(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    // a press gives the surface the focus, unless it is one that cannot have it
    bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
                 msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    if (press && canGetFocus_ && GetFocus() != hWnd()) ::SetFocus(hWnd());
    mouse_.Message(hWnd(), msg, wp, lp, Parent(), this, [&](MouseDispatch::Event e, int button, int shift, POINT pt) {
        float x = FromPixels(pt.x), y = FromPixels(pt.y);
        switch (e) {
        case MouseDispatch::Down: SurfaceMouseDown(button, shift, x, y); break;
        case MouseDispatch::Move: SurfaceMouseMove(button, shift, x, y); break;
        case MouseDispatch::Up: SurfaceMouseUp(button, shift, x, y); break;
        case MouseDispatch::Click: SurfaceClick(); break;
        case MouseDispatch::DblClick: SurfaceDblClick(); break;
        }
    });
}

void Canvas::UpdateToolTip(POINT pt) {
    std::wstring text = toolTip_;
    if (WindowlessControl* w = WindowlessAt(pt, false)) {
        std::wstring t = w->TipText();
        if (!t.empty()) text = t;
    }
    if (text != shownTip_) {
        shownTip_ = text;
        tooltips::SetWindowTip(hWnd(), text);
    }
}

bool Canvas::PreviewForChild(const Control* child, UINT msg, int& code, int shift) {
    std::vector<Canvas*> chain;
    for (Control* c = child->Container(); c; c = c->Container())
        if (auto* cv = dynamic_cast<Canvas*>(c)) chain.push_back(cv);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->PreviewKey(msg, code, shift) || code == 0) return true;
    return false;
}

bool Canvas::RaiseKey(UINT msg, WPARAM wp) {
    int code = static_cast<int>(wp);
    int shift = ShiftState();
    if (PreviewForChild(this, msg, code, shift)) return true;
    switch (KeyEventOf(msg)) {
    case KeyEvent::Down: SurfaceKeyDown(code, shift); break;
    case KeyEvent::Up: SurfaceKeyUp(code, shift); break;
    case KeyEvent::Press: SurfaceKeyPress(code); break;
    case KeyEvent::None: break;
    }
    return code == 0 || msg == WM_CHAR;
}

// ---------------------------------------------------------------- properties

void Canvas::BackColor(OleColor color) {
    backColor_ = color;
    ApplyAllDCs();
    if (imageDC_) ClearImage();
    InvalidateShown(hWnd(), nullptr, false);
}

void Canvas::ForeColor(OleColor color) {
    foreColor_ = color;
    ApplyAllDCs();
}

void Canvas::Font(const runtime::Font& font) {
    // the new font goes into the DCs before the old one can be deleted
    font_ = font;
    ApplyAllDCs();
    fontWatch_.Watch(font_, [this](const std::wstring&) { ApplyAllDCs(); });
}

void Canvas::BorderStyle(int style) {
    borderStyle_ = style;
    ApplyStyles();
}

void Canvas::Appearance(int appearance) {
    appearance_ = appearance;
    ApplyStyles();
}

void Canvas::MousePointer(int pointer) { mousePointer_ = pointer; }
void Canvas::MouseIcon(const runtime::Picture& icon) { mouseIcon_ = icon; }

void Canvas::ToolTipText(const std::wstring& text) {
    toolTip_ = text;
    if (hWnd()) {
        shownTip_ = text;
        tooltips::SetWindowTip(hWnd(), text);
    }
}

void Canvas::Picture(const runtime::Picture& picture) {
    picture_ = picture;
    if (imageDC_) ClearImage();
    InvalidateShown(hWnd(), nullptr, false);
}

void Canvas::OLEDropMode(int mode) {
    oleDropMode_ = mode;
    if (hWnd()) DragAcceptFiles(hWnd(), mode != 0);
}

void Canvas::AutoRedraw(bool on) {
    if (on == autoRedraw_) return;
    // the image, once made, stays: switched off it is the background the window shows
    if (on) EnsureImage();
    autoRedraw_ = on;
}

void Canvas::ScaleMode(int mode) { scaleMode_ = mode == vbPixels ? vbPixels : vbTwips; }

float Canvas::FromPixels(int px) const { return static_cast<float>(ScaleMode() == vbTwips ? px * TwipsPerPixel : px); }
int Canvas::ToPixels(float units) const {
    return static_cast<int>(std::nearbyint(ScaleMode() == vbTwips ? units / TwipsPerPixel : units));
}
float Canvas::ScaleWidth() const { return FromPixels(ClientPixels().cx); }
float Canvas::ScaleHeight() const { return FromPixels(ClientPixels().cy); }

void Canvas::DrawMode(int mode) {
    drawMode_ = mode;
    ApplyAllDCs();
}

void Canvas::FontTransparent(bool on) {
    fontTransparent_ = on;
    ApplyAllDCs();
}

void Canvas::SetFocus() {
    if (hWnd()) ::SetFocus(hWnd());
}
bool Canvas::HasFocus() const { return hWnd() && GetFocus() == hWnd(); }

// ---------------------------------------------------------------- image and DCs

COLORREF Canvas::Resolve(OleColor color) const {
    return ColorRef(color == kForeColor ? foreColor_ : color);
}

void Canvas::ApplyDCState(HDC dc) {
    if (!dc) return;
    SelectObject(dc, font_.Handle());
    SetTextColor(dc, ColorRef(foreColor_));
    SetBkColor(dc, ColorRef(backColor_));
    SetBkMode(dc, fontTransparent_ ? TRANSPARENT : OPAQUE);
    SetROP2(dc, drawMode_);
}

void Canvas::ApplyAllDCs() {
    ApplyDCState(imageDC_);
    if (hWnd() && windowDCReady_) ApplyDCState(GetDC(hWnd()));
}

void Canvas::ReadyWindowDC(HDC dc) {
    if (windowDCReady_ || !dc) return;
    windowDCReady_ = true;
    windowOldFont_ = SelectObject(dc, font_.Handle());
    ApplyDCState(dc);
}

HDC Canvas::WindowDC() {
    HWND h = hWnd();
    if (!h) return nullptr;
    HDC dc = GetDC(h);
    ReadyWindowDC(dc);
    return dc;
}

void Canvas::PaintBackground(HDC dc, const RECT& client) {
    HBRUSH brush = CreateSolidBrush(ColorRef(backColor_));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    if (picture_) picture_.Draw(dc, 0, 0);
}

void Canvas::EnsureImage() {
    if (imageDC_) {
        // without a window no WM_SIZE grows the image: it grows here, as the window's would
        if (!hWnd()) ResizeImage();
        return;
    }
    SIZE s = ClientPixels();
    int w = std::max<LONG>(s.cx, 1), h = std::max<LONG>(s.cy, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = dc ? TopDownDib32(w, h, nullptr) : nullptr;
    if (!bmp) {
        if (dc) DeleteDC(dc);
        Raise(err::CantCreateAutoRedrawImage, L"AutoRedraw");
    }
    imageDC_ = dc;
    imageBmp_ = bmp;
    imageW_ = w;
    imageH_ = h;
    imageOld_ = SelectObject(imageDC_, imageBmp_);
    ApplyDCState(imageDC_);
    RECT r{0, 0, imageW_, imageH_};
    PaintBackground(imageDC_, r);
}

void Canvas::ResizeImage() {
    SIZE s = ClientPixels();
    if (s.cx <= imageW_ && s.cy <= imageH_) return;
    // grows only: what was drawn stays, the new part is background; when the larger bitmap cannot
    // be made, the image keeps its bitmap and size
    int w = std::max<int>(s.cx, imageW_), h = std::max<int>(s.cy, imageH_);
    HBITMAP bmp = TopDownDib32(w, h, nullptr);
    HDC tmp = bmp ? CreateCompatibleDC(nullptr) : nullptr;
    if (!tmp) {
        if (bmp) DeleteObject(bmp);
        Raise(err::CantCreateAutoRedrawImage, L"AutoRedraw");
    }
    HGDIOBJ old = SelectObject(tmp, bmp);
    RECT r{0, 0, w, h};
    PaintBackground(tmp, r);
    BitBlt(tmp, 0, 0, imageW_, imageH_, imageDC_, 0, 0, SRCCOPY);
    SelectObject(tmp, old);
    DeleteDC(tmp);
    SelectObject(imageDC_, bmp);
    DeleteObject(imageBmp_);
    imageBmp_ = bmp;
    imageW_ = w;
    imageH_ = h;
}

void Canvas::ClearImage() {
    RECT r{0, 0, imageW_, imageH_};
    int rop = SetROP2(imageDC_, R2_COPYPEN);
    PaintBackground(imageDC_, r);
    SetROP2(imageDC_, rop);
}

HDC Canvas::hDC() {
    if (autoRedraw_ || !hWnd()) {
        EnsureImage();
        return imageDC_;
    }
    return WindowDC();
}

HDC Canvas::TargetDC() {
    if (autoRedraw_) {
        EnsureImage();
        return imageDC_;
    }
    return WindowDC();
}

void Canvas::Drew() {
    if (autoRedraw_) InvalidateShown(hWnd(), nullptr, false);
}

runtime::Picture Canvas::Image() {
    BeforeRead();
    EnsureImage();
    SIZE s = ClientPixels();
    return runtime::Picture::Capture(imageDC_, 0, 0, std::min<int>(s.cx, imageW_), std::min<int>(s.cy, imageH_));
}

// ---------------------------------------------------------------- drawing

HPEN Canvas::MakePen(COLORREF color) const {
    int style = drawStyle_ == 5 ? PS_NULL : drawStyle_;
    return CreatePen(style, drawWidth_, color);
}

void Canvas::Cls() {
    currentX_ = currentY_ = 0;
    if (autoRedraw_) {
        EnsureImage();
        ClearImage();
        Drew();
        return;
    }
    // only what was drawn on the window goes: the persistent image (or background) shows again
    if (HWND h = hWnd()) {
        HDC dc = WindowDC();
        RECT client;
        GetClientRect(h, &client);
        int rop = SetROP2(dc, R2_COPYPEN);
        if (imageDC_)
            BitBlt(dc, 0, 0, imageW_, imageH_, imageDC_, 0, 0, SRCCOPY);
        else
            PaintBackground(dc, client);
        SetROP2(dc, rop);
        PaintChildren(dc);
    }
}

void Canvas::Refresh() {
    HWND h = hWnd();
    if (!h || !IsWindowVisible(h)) return;  // a hidden window is painted whole when it shows
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
}

void Canvas::Line(float x1, float y1, float x2, float y2, OleColor color) {
    currentX_ = x2;
    currentY_ = y2;
    HDC dc = TargetDC();
    if (!dc) return;
    HPEN pen = MakePen(Resolve(color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, ToPixels(x1), ToPixels(y1), nullptr);
    LineTo(dc, ToPixels(x2), ToPixels(y2));
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    Drew();
}

void Canvas::Box(float x1, float y1, float x2, float y2, OleColor color, bool filled) {
    currentX_ = x2;
    currentY_ = y2;
    HDC dc = TargetDC();
    if (!dc) return;
    int l = ToPixels(x1), t = ToPixels(y1), r = ToPixels(x2), b = ToPixels(y2);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    COLORREF c = Resolve(color);
    HPEN pen = MakePen(c);
    HBRUSH brush = nullptr;
    if (filled)
        brush = CreateSolidBrush(c);
    else if (fillStyle_ == vbFSSolid)
        brush = CreateSolidBrush(ColorRef(fillColor_));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    // the pen covers the edge pixels, the brush the inside: both corners are part of the box
    Rectangle(dc, l, t, r + 1, b + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (brush) DeleteObject(brush);
    DeleteObject(pen);
    Drew();
}

void Canvas::PSet(float x, float y, OleColor color) {
    currentX_ = x;
    currentY_ = y;
    HDC dc = TargetDC();
    if (!dc) return;
    int px = ToPixels(x), py = ToPixels(y);
    if (drawMode_ == vbCopyPen) {
        SetPixelV(dc, px, py, Resolve(color));
    } else {
        HPEN pen = CreatePen(PS_SOLID, 1, Resolve(color));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, px, py, nullptr);
        LineTo(dc, px + 1, py);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    Drew();
}

long Canvas::Point(float x, float y) {
    BeforeRead();
    int px = ToPixels(x), py = ToPixels(y);
    SIZE s = ClientPixels();
    if (px < 0 || py < 0 || px >= s.cx || py >= s.cy) return -1;
    // the persistent graphics when there are any; else what the window shows
    HDC dc = (imageDC_ || !hWnd()) ? (EnsureImage(), imageDC_) : WindowDC();
    COLORREF c = GetPixel(dc, px, py);
    return c == CLR_INVALID ? -1 : static_cast<long>(c);
}

void Canvas::Print(const std::wstring& text, bool newLine) {
    HDC dc = TargetDC();
    auto lines = Lines(text);
    int x = ToPixels(currentX_), y = ToPixels(currentY_);
    MeasureDC measureDC(font_.Handle());
    HDC measure = dc ? dc : measureDC.dc();
    TEXTMETRICW tm{};
    GetTextMetricsW(measure, &tm);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        SIZE ext{0, tm.tmHeight};
        if (!line.empty()) GetTextExtentPoint32W(measure, line.c_str(), static_cast<int>(line.size()), &ext);
        if (dc && !line.empty()) TextOutW(dc, x, y, line.c_str(), static_cast<int>(line.size()));
        if (i + 1 < lines.size()) {
            x = 0;
            y += tm.tmHeight;
        } else {
            x += ext.cx;
        }
    }
    if (newLine) {
        currentX_ = 0;
        currentY_ = FromPixels(y + tm.tmHeight);
    } else {
        currentX_ = FromPixels(x);
        currentY_ = FromPixels(y);
    }
    if (dc) Drew();
}

float Canvas::TextWidth(const std::wstring& text) {
    MeasureDC measure(font_.Handle());
    HDC dc = measure.dc();
    LONG widest = 0;
    for (const auto& line : Lines(text)) {
        SIZE ext{0, 0};
        if (!line.empty()) GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &ext);
        widest = std::max(widest, ext.cx);
    }
    return FromPixels(widest);
}

float Canvas::TextHeight(const std::wstring& text) {
    MeasureDC measure(font_.Handle());
    HDC dc = measure.dc();
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return FromPixels(tm.tmHeight * static_cast<int>(Lines(text).size()));
}

void Canvas::PaintPicture(const runtime::Picture& picture, float x, float y, std::optional<float> width,
                          std::optional<float> height, float xSrc, float ySrc, std::optional<float> wSrc,
                          std::optional<float> hSrc, DWORD rop) {
    if (!picture || picture.Type() == vbPicTypeNone) return;
    HDC dc = TargetDC();
    if (!dc) return;
    int pw = picture.PixelWidth(), ph = picture.PixelHeight();
    int w = width ? ToPixels(*width) : pw;
    int h = height ? ToPixels(*height) : ph;
    int sw = wSrc ? ToPixels(*wSrc) : pw;
    int sh = hSrc ? ToPixels(*hSrc) : ph;
    picture.Draw(dc, ToPixels(x), ToPixels(y), w, h, ToPixels(xSrc), ToPixels(ySrc), sw, sh, rop);
    Drew();
}

}  // namespace runtime
