#include "runtime/controls/scroll_bar.h"

#include <cstdlib>

#include "runtime/core/error.h"
#include "runtime/forms/form.h"

namespace runtime {

namespace {
void Check16(int v) {
    if (v < -32768 || v > 32767) Raise(err::InvalidPropertyValue, L"ScrollBar");
}
}  // namespace

ScrollBar::ScrollBar(Form& form, Control* container, bool vertical) : NativeControl(form, container), vertical_(vertical) {
    TabStop(false);
}

void ScrollBar::CreateWindows(HWND containerWindow) {
    if (CreateNative(containerWindow, L"SCROLLBAR", vertical_ ? SBS_VERT : SBS_HORZ)) Sync();
}

int ScrollBar::PositionOf(int value) const { return std::abs(value - min_); }
int ScrollBar::ValueOf(int position) const { return min_ <= max_ ? min_ + position : min_ - position; }

void ScrollBar::Sync() {
    if (!hWnd()) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, 0, std::abs(max_ - min_), 0, PositionOf(value_), 0};
    SetScrollInfo(hWnd(), SB_CTL, &si, TRUE);
}

void ScrollBar::Min(int v) {
    Check16(v);
    min_ = v;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    value_ = std::clamp(value_, lo, hi);
    Sync();
}

void ScrollBar::Max(int v) {
    Check16(v);
    max_ = v;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    value_ = std::clamp(value_, lo, hi);
    Sync();
}

void ScrollBar::Value(int v) {
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (v < lo || v > hi) Raise(err::InvalidPropertyValue, L"ScrollBar");
    if (v == value_) return;
    value_ = v;
    Sync();
    if (onChange) RaiseEvent(L"Change", [&] { onChange(); });
}

void ScrollBar::SmallChange(int v) {
    if (v < 1 || v > 32767) Raise(err::InvalidPropertyValue, L"ScrollBar");
    small_ = v;
}

void ScrollBar::LargeChange(int v) {
    if (v < 1 || v > 32767) Raise(err::InvalidPropertyValue, L"ScrollBar");
    large_ = v;
}

bool ScrollBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_HSCROLL && msg != WM_VSCROLL) return NativeControl::Reflect(msg, wp, lp, result);
    int span = std::abs(max_ - min_);
    int pos = PositionOf(value_);
    bool scroll = false, force = false;
    switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= small_; break;
    case SB_LINEDOWN: pos += small_; break;
    case SB_PAGEUP: pos -= large_; break;
    case SB_PAGEDOWN: pos += large_; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = span; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS};
        GetScrollInfo(hWnd(), SB_CTL, &si);
        pos = si.nTrackPos;
        scroll = LOWORD(wp) == SB_THUMBTRACK;
        force = !scroll;  // the end of a drag is a change even when the last drag step was there
        break;
    }
    default:
        result = 0;
        return true;
    }
    pos = std::clamp(pos, 0, span);
    int v = ValueOf(pos);
    bool changed = v != value_;
    value_ = v;
    Sync();
    if (scroll) {
        if (changed && onScroll) RaiseEvent(L"Scroll", [&] { onScroll(); });
    } else if ((changed || force) && onChange) {
        RaiseEvent(L"Change", [&] { onChange(); });
    }
    result = 0;
    return true;
}

}  // namespace runtime
