// The horizontal and vertical scroll bars.
#pragma once
#include <windows.h>

#include <functional>

#include "runtime/controls/native_control.h"

namespace runtime {

// Min, Max, Value, SmallChange and LargeChange are 16-bit (error 380 outside -32768 .. 32767);
// Min may be above Max, the bar then runs the other way.
class ScrollBar : public NativeControl {
public:
    ScrollBar(Form& form, Control* container, bool vertical);

    std::function<void()> onChange;  // Value changed (by code, a click or the end of a drag)
    std::function<void()> onScroll;  // the thumb is being dragged

    bool Vertical() const { return vertical_; }
    int Min() const { return min_; }
    void Min(int v);
    int Max() const { return max_; }
    void Max(int v);
    int Value() const { return value_; }
    void Value(int v);
    int SmallChange() const { return small_; }
    void SmallChange(int v);
    int LargeChange() const { return large_; }
    void LargeChange(int v);

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Sync();
    int PositionOf(int value) const;
    int ValueOf(int position) const;
    bool vertical_;
    int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
};

class HScrollBar : public ScrollBar {
public:
    HScrollBar(Form& form, Control* container = nullptr) : ScrollBar(form, container, false) {}
};

class VScrollBar : public ScrollBar {
public:
    VScrollBar(Form& form, Control* container = nullptr) : ScrollBar(form, container, true) {}
};

}  // namespace runtime
