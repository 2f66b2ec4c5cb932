#include "winkit/cool_scbars.h"

#include <windowsx.h>

#include "runtime/core/error.h"

namespace winkit {

namespace {

constexpr int kOwnerHook = 0, kHorizontalHook = 1, kVerticalHook = 2, kSizeBoxHook = 3;

RECT Across(bool vertical, long start, long end, long breadth) {
    return vertical ? RECT{0, start, breadth, end} : RECT{start, 0, end, breadth};
}

// The arrow drawn flat into a bitmap of its own and copied, inverted while it is pressed.
void DrawArrow(HDC dc, const RECT& r, UINT kind, bool pressed) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT face{0, 0, w, h};
    DrawFrameControl(mem, &face, DFC_SCROLL, kind | DFCS_FLAT);
    if (pressed) PatBlt(mem, 0, 0, w, h, DSTINVERT);
    BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void Frame(HDC dc, RECT r, UINT type, UINT state) { DrawFrameControl(dc, &r, type, state); }

}  // namespace

CoolScbarsPtr cCoolScbars::Create() {
    return CoolScbarsPtr::Adopt(new cCoolScbars);
}

cCoolScbars::~cCoolScbars() {
    // Only reached unattached: while attached the hooks hold references.
    if (trackBrush_) DeleteObject(trackBrush_);
}

void cCoolScbars::RequireRecords() const {
    if (!records_) runtime::Raise(runtime::err::SubscriptOutOfRange);
}

HWND cCoolScbars::Overlay(int which) const {
    switch (which) {
    case 0: return bars_[0].overlay;
    case 1: return bars_[1].overlay;
    case 2: return sizeBox_;
    default: return nullptr;
    }
}

bool cCoolScbars::InitializeCoolSB(HWND hwnd, bool CustomDraw) {
    if (owner_ || !IsWindow(hwnd)) return false;
    CoolScbarsPtr keep(this);
    owner_ = hwnd;
    parent_ = GetParent(hwnd);
    if (!parent_) parent_ = GetDesktopWindow();
    parentIsDesktop_ = parent_ == GetDesktopWindow();
    for (auto& hook : hooks_) hook = std::make_unique<cSubclsThunk>();
    bars_ = {};
    records_ = true;
    customDraw_ = CustomDraw;
    pressed_ = 0;

    auto overlay = [&] {
        return CreateWindowExW(parentIsDesktop_ ? WS_EX_TOOLWINDOW : 0, L"Static", L"", WS_CHILD | SS_OWNERDRAW, 0, 0,
                               0, 0, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    };
    bars_[1].overlay = overlay();
    bars_[0].overlay = overlay();
    sizeBox_ = overlay();

    const WORD rows[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    trackBrush_ = CreatePatternBrush(pattern);
    DeleteObject(pattern);

    // A window that cannot be hooked (another process's) gets nothing.
    if (!hooks_[kOwnerHook]->Subclass(owner_, this)) {
        Detach();
        return false;
    }
    hooks_[kOwnerHook]->AddBeforeMsgs({WM_PAINT, WM_CAPTURECHANGED, WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK,
                                       WM_NCRBUTTONDOWN, WM_WINDOWPOSCHANGED, WM_STYLECHANGED, WM_ENABLE, WM_TIMER,
                                       WM_NCDESTROY});
    const std::pair<int, HWND> overlays[] = {
        {kVerticalHook, bars_[1].overlay}, {kHorizontalHook, bars_[0].overlay}, {kSizeBoxHook, sizeBox_}};
    for (const auto& [hook, window] : overlays) {
        if (!window) continue;
        hooks_[hook]->Subclass(window, this);
        hooks_[hook]->AddBeforeMsgs({WM_PAINT});
    }
    Layout();
    return true;
}

bool cCoolScbars::UninitializeCoolSB() {
    if (!owner_) return false;
    CoolScbarsPtr keep(this);  // the hooks may hold the last references
    Detach();
    return true;
}

void cCoolScbars::Detach() {
    KillTimer(owner_, kPressTimer);
    for (int i : {kOwnerHook, kHorizontalHook, kVerticalHook, kSizeBoxHook}) {
        std::unique_ptr<cSubclsThunk> hook = std::move(hooks_[i]);
        if (hook) hook->Unsubclass();
    }
    for (HWND* w : {&bars_[1].overlay, &bars_[0].overlay, &sizeBox_}) {
        if (*w && IsWindow(*w)) DestroyWindow(*w);
        *w = nullptr;
    }
    if (trackBrush_) DeleteObject(trackBrush_);
    trackBrush_ = nullptr;
    owner_ = nullptr;
}

void cCoolScbars::Refresh() {
    RequireRecords();
    for (HWND w : {bars_[1].overlay, bars_[0].overlay, sizeBox_})
        if (w) InvalidateRect(w, nullptr, FALSE);
}

void cCoolScbars::CustomDraw(bool New_CustomDraw) {
    if (New_CustomDraw == customDraw_) return;
    RequireRecords();
    customDraw_ = New_CustomDraw;
    Refresh();
}

bool cCoolScbars::Enabled(long ScrollBarID) const {
    if (!records_ || (ScrollBarID != 0 && ScrollBarID != 1)) runtime::Raise(runtime::err::SubscriptOutOfRange);
    return bars_[ScrollBarID].thumbLength >= 1 && enabled_;
}

void cCoolScbars::Layout() {
    const LONG_PTR style = GetWindowLongPtrW(owner_, GWL_STYLE);
    const LONG_PTR ex = GetWindowLongPtrW(owner_, GWL_EXSTYLE);
    enabled_ = !(style & WS_DISABLED);
    rightSide_ = !(ex & WS_EX_LEFTSCROLLBAR);
    RECT wr{}, cr{};
    GetWindowRect(owner_, &wr);
    GetClientRect(owner_, &cr);
    POINT p{wr.left, wr.top};
    ScreenToClient(parent_, &p);
    const int border = ((ex & WS_EX_CLIENTEDGE) ? 2 : 0) + ((style & WS_BORDER) ? 1 : 0);
    const int cxv = GetSystemMetrics(SM_CXVSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
    const bool showH = (style & WS_HSCROLL) && (wr.bottom - wr.top) - 2 * border > cyh;
    const bool showV = (style & WS_VSCROLL) && (wr.right - wr.left) - 2 * border > cxv;
    const HWND z = parentIsDesktop_ ? HWND_TOPMOST : HWND_TOP;
    auto place = [&](HWND w, bool show, int x, int y, int cx, int cy) {
        if (!w) return;
        if (show)
            SetWindowPos(w, z, x, y, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        else
            SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int vx = p.x + border + (rightSide_ ? cr.right : 0);
    place(bars_[1].overlay, showV, vx, p.y + border, cxv, cr.bottom);
    ComputeBar(1);
    const int hy = p.y + border + cr.bottom;
    place(bars_[0].overlay, showH, p.x + border + (showV && !rightSide_ ? cxv : 0), hy, cr.right, cyh);
    ComputeBar(0);
    const bool both = showV && showH;
    place(sizeBox_, both, vx, hy, cxv, cyh);
    sizeGrip_ = false;
    if (both) {
        GetClientRect(sizeBox_, &sizeBoxRect_);
        RECT moved = wr, inside{};
        OffsetRect(&moved, -wr.left, -wr.top);
        GetClientRect(parent_, &inside);
        sizeGrip_ = !(GetWindowLongPtrW(parent_, GWL_STYLE) & WS_MAXIMIZE) && EqualRect(&moved, &inside);
    }
    Refresh();
}

void cCoolScbars::ComputeBar(int b) {
    Bar& bar = bars_[b];
    const bool vertical = b == 1;
    RECT c{};
    if (bar.overlay) GetClientRect(bar.overlay, &c);
    const long length = vertical ? c.bottom : c.right;
    const long breadth = vertical ? c.right : c.bottom;
    bar.geometry = coolsb::ComputeBar(length, GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL));
    const coolsb::BarGeometry& g = bar.geometry;
    bar.first = Across(vertical, g.first.start, g.first.end, breadth);
    bar.second = Across(vertical, g.second.start, g.second.end, breadth);
    bar.middle = g.hasMiddle ? Across(vertical, g.middle.start, g.middle.end, breadth) : RECT{};
}

void cCoolScbars::ComputeThumb(int b) {
    Bar& bar = bars_[b];
    const bool vertical = b == 1;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS};
    coolsb::Thumb thumb{bar.geometry.trackStart, 0};
    // A window that gives no scroll information has no thumb to show.
    if (GetScrollInfo(owner_, vertical ? SB_VERT : SB_HORZ, &si)) {
        coolsb::ScrollValues v{si.nMin, si.nMax, si.nPage, si.nPos, si.nTrackPos};
        thumb = coolsb::ComputeThumb(bar.geometry, v, pressed_ == 5);
    }
    bar.thumbPosition = thumb.position;
    bar.thumbLength = thumb.length;
    const long end = thumb.position + thumb.length;
    if (vertical) {
        bar.before = {0, bar.first.bottom, bar.first.right, thumb.position};
        bar.after = {0, end, bar.second.right, bar.second.top};
        bar.thumb = {0, thumb.position, bar.second.right, end};
    } else {
        bar.before = {bar.first.right, 0, thumb.position, bar.first.bottom};
        bar.after = {end, 0, bar.second.left, bar.second.bottom};
        bar.thumb = {thumb.position, 0, end, bar.second.bottom};
    }
}

void cCoolScbars::TrackFill(HDC dc, const RECT& r) const {
    // The pattern's set bits take the background colour, its clear bits the text colour.
    COLORREF bk = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    COLORREF text = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, trackBrush_);
    SetBkColor(dc, bk);
    SetTextColor(dc, text);
}

void cCoolScbars::DrawBar(HDC dc, int b) {
    Bar& bar = bars_[b];
    const coolsb::BarGeometry& g = bar.geometry;
    if (customDraw_) {
        auto raise = [&](const RECT& r, long part, bool pressed) {
            if (OnPaint) OnPaint(dc, b, r.left, r.top, r.right, r.bottom, part, pressed);
        };
        raise(bar.first, 0, bar.pressed[0]);
        raise(bar.second, 1, bar.pressed[1]);
        if (g.hasTrack) {
            raise(bar.before, 2, bar.pressed[2]);
            raise(bar.after, 3, bar.pressed[3]);
            if (bar.thumbLength != 0) raise(bar.thumb, 5, bar.pressed[4]);
        }
        if (g.hasMiddle) raise(bar.middle, 4, false);
        return;
    }
    const bool vertical = b == 1;
    const UINT firstKind = vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    const UINT secondKind = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (enabled_ && bar.thumbLength > 0) {
        DrawArrow(dc, bar.first, firstKind, bar.pressed[0]);
        DrawArrow(dc, bar.second, secondKind, bar.pressed[1]);
        if (g.hasTrack) {
            const std::pair<const RECT*, bool> tracks[] = {{&bar.before, bar.pressed[2]}, {&bar.after, bar.pressed[3]}};
            for (const auto& [r, pressed] : tracks) {
                if (pressed)
                    FillRect(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                else
                    TrackFill(dc, *r);
            }
            if (bar.pressed[4])
                FillRect(dc, &bar.thumb, GetSysColorBrush(COLOR_BTNSHADOW));
            else
                Frame(dc, bar.thumb, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
        }
    } else {
        Frame(dc, bar.first, DFC_SCROLL, firstKind | DFCS_FLAT | DFCS_INACTIVE);
        Frame(dc, bar.second, DFC_SCROLL, secondKind | DFCS_FLAT | DFCS_INACTIVE);
        if (g.hasTrack) {
            TrackFill(dc, bar.before);
            TrackFill(dc, bar.after);
            if (bar.thumbLength > 0) Frame(dc, bar.thumb, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT | DFCS_INACTIVE);
        }
    }
    if (g.hasMiddle) TrackFill(dc, bar.middle);
}

void cCoolScbars::PaintBar(int b) {
    Bar& bar = bars_[b];
    ComputeThumb(b);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar.overlay, &ps);
    if (dc) DrawBar(dc, b);
    EndPaint(bar.overlay, &ps);
}

void cCoolScbars::PaintSizeBox() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(sizeBox_, &ps);
    if (dc) {
        if (customDraw_) {
            if (OnPaint)
                OnPaint(dc, -1, sizeBoxRect_.left, sizeBoxRect_.top, sizeBoxRect_.right, sizeBoxRect_.bottom, 6, false);
        } else if (rightSide_ && sizeGrip_) {
            Frame(dc, sizeBoxRect_, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        } else {
            FillRect(dc, &sizeBoxRect_, GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    EndPaint(sizeBox_, &ps);
}

void cCoolScbars::Press(WPARAM hitTest, LPARAM point) {
    if (hitTest != HTHSCROLL && hitTest != HTVSCROLL) return;
    tracked_ = hitTest == HTHSCROLL ? 0 : 1;
    Bar& bar = bars_[tracked_];
    if (!enabled_ || bar.thumbLength <= 0) return;
    bar.pressed = {};
    RECT wr{};
    GetWindowRect(bar.overlay, &wr);
    pressPoint_ = {GET_X_LPARAM(point) - wr.left, GET_Y_LPARAM(point) - wr.top};
    const RECT* parts[5] = {&bar.first, &bar.second, &bar.before, &bar.after, &bar.thumb};
    pressed_ = 0;
    for (int i = 0; i < 5; ++i) {
        if (PtInRect(parts[i], pressPoint_)) {
            pressed_ = i + 1;
            break;
        }
    }
    if (pressed_ && GetAsyncKeyState(VK_LBUTTON) < 0) bar.pressed[pressed_ - 1] = true;
    InvalidateRect(bar.overlay, nullptr, FALSE);
    if (pressed_ >= 1 && pressed_ <= 4) SetTimer(owner_, kPressTimer, 10, nullptr);
}

void cCoolScbars::TimerTick() {
    if (pressed_ < 1 || pressed_ > 4) return;
    Bar& bar = bars_[tracked_];
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(bar.overlay, &p);
    const RECT* parts[4] = {&bar.first, &bar.second, &bar.before, &bar.after};
    const bool in = PtInRect(parts[pressed_ - 1], p) != FALSE;
    if (bar.pressed[pressed_ - 1] != in) {
        bar.pressed[pressed_ - 1] = in;
        InvalidateRect(bar.overlay, nullptr, FALSE);
    }
}

void cCoolScbars::CaptureEnd(HWND gaining) {
    if (gaining) return;  // only the owner's scroll loop letting go ends a press
    KillTimer(owner_, kPressTimer);
    Bar& bar = bars_[tracked_];
    bar.pressed = {};
    InvalidateRect(bar.overlay, nullptr, FALSE);
}

bool cCoolScbars::OwnerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_ENABLE:
        enabled_ = wp != 0;
        Refresh();
        return false;
    case WM_PAINT:
        Refresh();
        return false;
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED:
        Layout();
        return false;
    case WM_NCLBUTTONDOWN:
        Press(wp, lp);
        return false;  // the owner's own scroll tracking runs next
    case WM_NCLBUTTONDBLCLK:
        // A second press on the same spot, for the owner alone.
        PostMessageW(owner_, WM_NCLBUTTONDOWN, wp, lp);
        result = 0;
        return true;
    case WM_NCRBUTTONDOWN:
        result = 0;
        return !enabled_;
    case WM_TIMER:
        if (wp != kPressTimer) return false;
        TimerTick();
        result = 0;
        return true;
    case WM_CAPTURECHANGED:
        CaptureEnd(reinterpret_cast<HWND>(lp));
        return false;
    case WM_NCDESTROY:
        // The owner goes: overlays, brush and hooks with it.
        Detach();
        return false;
    default:
        return false;
    }
}

HRESULT cCoolScbars::After(LRESULT*, HWND, UINT, WPARAM, LPARAM) { return S_OK; }

HRESULT cCoolScbars::Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg, WPARAM* wParam,
                            LPARAM* lParam) {
    CoolScbarsPtr keep(this);  // detaching inside may release the last reference
    try {
        if (!owner_) return S_OK;
        if (*hwnd == owner_) {
            LRESULT result = 0;
            if (OwnerMessage(*uMsg, *wParam, *lParam, result)) {
                *bHandled = VARIANT_TRUE;
                *lReturn = result;
            }
        } else if (*uMsg == WM_PAINT) {
            if (*hwnd == bars_[0].overlay)
                PaintBar(0);
            else if (*hwnd == bars_[1].overlay)
                PaintBar(1);
            else if (*hwnd == sizeBox_)
                PaintSizeBox();
        }
    } catch (...) {
        // nothing may cross the window procedure
    }
    return S_OK;
}

}  // namespace winkit
