// The common part of the thin wrappers of the standard Windows controls: the window and its hook,
// font and colours, mouse and key events, focus, tool tip.
//
// Every wrapper keeps its values while it has no window (before its form loads) and hands them to
// the window when it is made. Events are std::function members; mouse positions are in the
// container's ScaleMode units, relative to the control.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/canvas.h"
#include "runtime/controls/font.h"
#include "runtime/forms/control.h"
#include "runtime/subclass/window_hooks.h"

namespace runtime {

// The common part: the window, its font and colours, mouse and key events, focus, tool tip.
class NativeControl : public Control {
public:
    NativeControl(Form& form, Control* container);
    ~NativeControl() override;

    std::function<void()> onDblClick;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;  // set 0 to swallow the character
    std::function<void(int& keyCode, int shift)> onKeyUp;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;

    runtime::Font Font() const { return font_; }
    void Font(const runtime::Font& font);
    OleColor BackColor() const { return backColor_; }
    void BackColor(OleColor color);
    OleColor ForeColor() const { return foreColor_; }
    void ForeColor(OleColor color);
    const std::wstring& ToolTipText() const { return toolTip_; }
    void ToolTipText(const std::wstring& text);
    void SetFocus();
    bool TabStop() const { return tabStop_; }
    void TabStop(bool on) { tabStop_ = on; }

protected:
    // Makes the window (once) and wires it; derived controls call it from CreateWindows.
    HWND CreateNative(HWND parent, const wchar_t* cls, DWORD style, DWORD exStyle = 0, const wchar_t* text = L"");
    // Messages of the window before its own procedure; return true with `result` to stop there.
    virtual bool Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) { return false; }
    // Colour messages reflected from the container: the control's colours.
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // Hooks a further window that belongs to the control (the edit field of a combo box).
    void HookWindow(HWND hwnd);
    float ToUnits(int pixels) const;
    // Controls whose own handling of a press swallows the release (list and tree views).
    virtual bool TracksPress() const { return false; }
    bool colorsSet_ = false;  // colours given by the program, not the system's

    // Helpers of the controls over this base.
    static std::wstring WindowText(HWND h);
    // Compares as the system sorts list items: without case.
    static int TextCompare(const std::wstring& a, const std::wstring& b);
    // Changes the border of an existing window: sunken (client edge), a single line, or none. The
    // window keeps its outer rectangle; its inside grows or shrinks.
    static void SetBorder(HWND h, bool sunken, bool line);
    // Enter (or Ctrl+Enter) typed into the control's edit window: a key press for the program, not
    // the edit's beep. True with `result` set when `msg` is such a character.
    bool EnterAsKeyPress(UINT msg, WPARAM wp, LRESULT& result);

private:
    static LRESULT HookProc(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void RaiseMouse(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    runtime::Font font_;
    FontWatch fontWatch_;
    OleColor backColor_ = 0x80000005u;
    OleColor foreColor_ = 0x80000008u;
    HBRUSH brush_ = nullptr;
    std::wstring toolTip_;
    bool tabStop_ = true;
    bool sawRelease_ = false;
    std::vector<std::unique_ptr<WindowHook>> hooks_;
};

}  // namespace runtime
