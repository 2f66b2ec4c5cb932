// Mouse, key and drop messages turned into events one way for every window that raises them: forms,
// canvases (user controls, picture boxes, frames) and the wrapped standard controls.
//
// Focus on a press: a canvas that can get the focus takes it (Canvas::CanGetFocus); a form does not
// (the system activates it, and the control that had the focus keeps it); standard controls do
// what the system's own control does.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>

#include "runtime/forms/form.h"

namespace runtime {

class Control;

// A client-area mouse message as the events see it.
struct MouseInput {
    enum Kind { Move, Down, Up, DblClick } kind = Move;
    int button = 0;  // the button pressed or released (vbLeftButton ...); for Move the buttons held
    POINT pt{};      // pixels of the client area of the window that got the message
};
// False for messages that are not client-area mouse messages.
bool DecodeMouse(UINT msg, WPARAM wp, LPARAM lp, MouseInput& input);

// The event a key message raises.
enum class KeyEvent { None, Down, Up, Press };  // WM_(SYS)KEYDOWN, WM_(SYS)KEYUP, WM_CHAR
KeyEvent KeyEventOf(UINT msg);

// Esc and Enter while a combo box's drop-down list is open only close the list, as in Windows'
// dialogs: the key goes to the combo box alone (Enter takes what the list highlights), and neither
// the form's key preview nor its Cancel or default control sees it, nor the character it makes.
// True for such a key or character: `msg` is then what to dispatch (WM_NULL: nothing). Asked of
// key messages in the order the thread takes them.
bool OpenListKey(MSG& msg);

// The windowless control of `form` inside `container` (null: placed on the form itself) at `pt`
// (pixels of the container's inside), top-most first; with `mouseOnly` only the enabled ones that
// take the mouse (shapes and lines let it through).
Control* WindowlessAt(const Form& form, const Control* container, POINT pt, bool mouseOnly);
// Paints the visible windowless controls inside `container` into `dc`, bottom-most first, each
// clipped to its rectangle.
void PaintWindowless(HDC dc, const Form& form, const Control* container);

// The mouse of a window that shows windowless controls and raises events of its own:
// - the windowless control under the point that takes the mouse gets the message first; one that
//   took a press keeps the mouse (captured) until every button is up;
// - else the window raises its own event: Down (the mouse is captured while a button is down),
//   Move, Up, Click after a left press released inside the client area, DblClick in place of a
//   second left press (the second press of another button is a Down).
class MouseDispatch {
public:
    enum Event { Down, Move, Up, Click, DblClick };
    // button: the button of Down/Up, the buttons held for Move, 0 for Click and DblClick.
    using Raise = std::function<void(Event event, int button, int shift, POINT pt)>;

    // Handles a mouse message of `hwnd`, whose inside shows the windowless controls of `form`
    // placed in `container` (null: on the form). False for other messages.
    bool Message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const Form& form, const Control* container,
                 const Raise& raise);
    // The window lost the capture to another: no button is down for it any more.
    void CaptureLost();
    // A control going away no longer has the mouse.
    void Forget(const Control* c) {
        if (child_ == c) child_ = nullptr;
    }

private:
    int buttonsDown_ = 0;
    bool clickArmed_ = false;
    Control* child_ = nullptr;  // windowless control that has the mouse
};

// The left button's press that the thread is handling is still held: neither the button's state
// nor a release waiting in the thread's queue says it has ended. An instant click (press and release
// at once, as a touchpad's tap gives) has ended by the time its press is handled.
bool LeftPressHeld();

// The files of a drop and its point (client pixels); the drop is finished.
DataObject TakeDrop(HDROP drop, POINT& pt);
// Hands a drop at `pt` inside `container` to the windowless control there that accepts drops;
// false when there is none.
bool DropOnWindowless(const Form& form, const Control* container, DataObject& data, int& effect, POINT pt);

}  // namespace runtime
