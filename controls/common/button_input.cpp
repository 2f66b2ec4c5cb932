#include "controls/common/button_input.h"

#include "runtime/forms/constants.h"
#include "runtime/forms/pump.h"

namespace controls {

using runtime::vbRightButton;

ButtonInput::ButtonInput(runtime::UserControl& control, ButtonEvents& events, std::function<void()> repaint)
    : OverTimer(control.Parent(), 10, false), control_(control), events_(events), repaint_(std::move(repaint)) {
    OverTimer.onTimer = [this] { PollHover(); };
}

bool ButtonInput::Inside(float x, float y) const {
    return x >= 0 && y >= 0 && x < control_.ScaleWidth() && y < control_.ScaleHeight();
}

void ButtonInput::Repaint() {
    if (repaint_) repaint_();
}

void ButtonInput::MouseDown(int button, int shift, float x, float y) {
    lastPress_ = {static_cast<short>(button), static_cast<short>(shift), x, y};
    if (button != vbRightButton) {
        pressed_ = true;
        Repaint();
    }
    Raise(L"MouseDown", [&] {
        if (events_.onMouseDown) events_.onMouseDown(button, shift, x, y);
    });
}

void ButtonInput::MouseMove(int button, int shift, float x, float y) {
    if (Inside(x, y) && !hovering_) {
        OverTimer.Enabled(true);
        hovering_ = true;
        if (onHoverChanged) onHoverChanged(true);
        Raise(L"MouseIn", [&] {
            if (events_.onMouseIn) events_.onMouseIn(shift);
        });
        Repaint();
        // host handlers queued by the entry run before MouseMove
        runtime::DoEvents();
    }
    Raise(L"MouseMove", [&] {
        if (events_.onMouseMove) events_.onMouseMove(button, shift, x, y);
    });
}

void ButtonInput::MouseUp(int button, int shift, float x, float y) {
    pressed_ = false;
    if (button != vbRightButton) {
        Repaint();
        if (Inside(x, y)) Raise(L"Click", [&] {
                if (events_.onClick) events_.onClick();
            });
    }
    Raise(L"MouseUp", [&] {
        if (events_.onMouseUp) events_.onMouseUp(button, shift, x, y);
    });
}

void ButtonInput::DblClick() {
    // the second press of a double click arrives as a double click: it counts as a press again
    if (HWND h = control_.hWnd()) SetCapture(h);
    Press p = lastPress_;
    MouseDown(p.Button, p.Shift, p.X, p.Y);
}

void ButtonInput::KeyDown(int& keyCode, int shift) {
    if (!keyLatched_) {
        if (keyCode == VK_RETURN) {
            Raise(L"Click", [&] {
                if (events_.onClick) events_.onClick();
            });
        } else if (keyCode == VK_SPACE) {
            pressed_ = true;
            Repaint();
            Raise(L"Click", [&] {
                if (events_.onClick) events_.onClick();
            });
        }
        // any key latches, so auto-repeat and a key held before Enter give no further Click
        keyLatched_ = true;
    }
    Raise(L"KeyDown", [&] {
        if (events_.onKeyDown) events_.onKeyDown(keyCode, shift);
    });
}

void ButtonInput::KeyPress(int& keyAscii) {
    Raise(L"KeyPress", [&] {
        if (events_.onKeyPress) events_.onKeyPress(keyAscii);
    });
}

void ButtonInput::KeyUp(int& keyCode, int shift) {
    if (keyCode == VK_SPACE) {
        pressed_ = false;
        Repaint();
    }
    keyLatched_ = false;
    Raise(L"KeyUp", [&] {
        if (events_.onKeyUp) events_.onKeyUp(keyCode, shift);
    });
}

void ButtonInput::AccessKeyPress(int keyAscii) {
    if (!control_.Enabled()) return;
    if (keyAscii == VK_RETURN || keyAscii == VK_ESCAPE) Raise(L"Click", [&] {
            if (events_.onClick) events_.onClick();
        });
}

void ButtonInput::GotFocus() {
    focused_ = true;
    Repaint();
}

void ButtonInput::LostFocus() {
    focused_ = false;
    pressed_ = false;
    Repaint();
}

void ButtonInput::PollHover() {
    POINT pt;
    if (GetCursorPos(&pt) && WindowFromPoint(pt) == control_.hWnd() && control_.hWnd()) return;
    OverTimer.Enabled(false);
    hovering_ = false;
    if (onHoverChanged) onHoverChanged(false);
    Raise(L"MouseOut", [&] {
        if (events_.onMouseOut) events_.onMouseOut(lastPress_.Shift);
    });
    Repaint();
    if (pressed_) {
        // the idle look while away; the pressed look comes back with the pointer
        pressed_ = false;
        Repaint();
        pressed_ = true;
    }
}

}  // namespace controls
