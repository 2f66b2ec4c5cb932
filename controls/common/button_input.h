// ButtonInput: the press, hover, key and access-key steps shared by the program's push buttons
// (the skinned picture button, the dialog button and the flat toolbar button). It decides when the
// button looks pressed or hovered and when it clicks; the button itself only draws.
//
// How a button plugs it in: derive from ButtonControl (below) and draw in InputChanged, or own a
// ButtonInput yourself and forward the hooks:
//   class MyButton : public runtime::UserControl, public controls::ButtonEvents {
//       controls::ButtonInput input_{*this, *this, [this] { Refresh(); }};  // state changes out
//       void UserControl_MouseDown(int b, int s, float x, float y) override { input_.MouseDown(b, s, x, y); }
//       ...                                                                 // messages in: every
//   };                                                                      // hook listed below
// - Messages in: UserControl_MouseDown/MouseMove/MouseUp/DblClick/KeyDown/KeyPress/KeyUp/
//   AccessKeyPress/GotFocus/LostFocus go to the method of the same name, unchanged.
// - State out: the repaint callback runs whenever the look may have changed; the button then draws
//   from Pressed(), Hovering() and Focused(). `onHoverChanged` runs just before MouseIn and MouseOut
//   are raised (the place where a hover picture is swapped in and out).
// - Events: the nine host events (ButtonEvents, which the button derives from so the host writes
//   `button.onClick = ...`) are raised through the control, pinned and fenced.
// The hover poll (`OverTimer`, 10 ms) runs from the first move inside until the window under the
// cursor is another one (windows are compared, not rectangles, so an overlapping window counts as
// leaving). "Inside" means 0 <= x < ScaleWidth and 0 <= y < ScaleHeight of the control, in its
// own units. A disabled control's window takes no input at all; its access key does nothing.
#pragma once
#include <windows.h>

#include <functional>

#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"

namespace controls {

// The host events of a push button, in the order the buttons declare them.
struct ButtonEvents {
    std::function<void()> onClick;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(int shift)> onMouseIn;
    std::function<void(int shift)> onMouseOut;
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void(int& keyCode, int shift)> onKeyUp;
};

class ButtonInput {
public:
    // The mouse press last seen (the second press of a double click repeats it).
    struct Press {
        short Button = 0;
        short Shift = 0;
        float X = 0;
        float Y = 0;
    };

    ButtonInput(runtime::UserControl& control, ButtonEvents& events, std::function<void()> repaint);
    ButtonInput(const ButtonInput&) = delete;
    ButtonInput& operator=(const ButtonInput&) = delete;

    // ---- state ----
    bool Pressed() const { return pressed_; }
    bool Hovering() const { return hovering_; }
    bool Focused() const { return focused_; }
    bool KeyLatched() const { return keyLatched_; }
    const Press& LastPress() const { return lastPress_; }

    std::function<void(bool hovering)> onHoverChanged;

    // ---- messages in ----
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void DblClick();
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void AccessKeyPress(int keyAscii);
    void GotFocus();
    void LostFocus();

    // One tick of the hover poll (the timer calls it).
    void PollHover();
    runtime::Timer OverTimer;

private:
    bool Inside(float x, float y) const;
    void Repaint();
    template <class Fn>
    void Raise(const wchar_t* name, Fn&& fn) {
        control_.RaiseEvent(name, std::forward<Fn>(fn));
    }

    runtime::UserControl& control_;
    ButtonEvents& events_;
    std::function<void()> repaint_;
    bool pressed_ = false;
    bool hovering_ = false;
    bool focused_ = false;
    bool keyLatched_ = false;
    Press lastPress_;
};

// A user control whose input hooks all go to its ButtonInput: the base of the push buttons.
class ButtonControl : public runtime::UserControl, public ButtonEvents {
public:
    explicit ButtonControl(runtime::Form& form, runtime::Control* container = nullptr) : UserControl(form, container) {}

    bool Pressed() const { return input_.Pressed(); }
    bool Hovering() const { return input_.Hovering(); }
    bool Focused() const { return input_.Focused(); }
    bool KeyLatched() const { return input_.KeyLatched(); }
    ButtonInput& Input() { return input_; }

protected:
    // The look may have changed: draw it.
    virtual void InputChanged() = 0;

    void UserControl_MouseDown(int b, int s, float x, float y) override { input_.MouseDown(b, s, x, y); }
    void UserControl_MouseMove(int b, int s, float x, float y) override { input_.MouseMove(b, s, x, y); }
    void UserControl_MouseUp(int b, int s, float x, float y) override { input_.MouseUp(b, s, x, y); }
    void UserControl_DblClick() override { input_.DblClick(); }
    void UserControl_KeyDown(int& k, int s) override { input_.KeyDown(k, s); }
    void UserControl_KeyPress(int& k) override { input_.KeyPress(k); }
    void UserControl_KeyUp(int& k, int s) override { input_.KeyUp(k, s); }
    void UserControl_AccessKeyPress(int k) override { input_.AccessKeyPress(k); }
    void UserControl_GotFocus() override { input_.GotFocus(); }
    void UserControl_LostFocus() override { input_.LostFocus(); }

private:
    ButtonInput input_{*this, *this, [this] { InputChanged(); }};
};

}  // namespace controls
