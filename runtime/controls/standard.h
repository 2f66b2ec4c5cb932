// Thin wrappers of the standard Windows controls: text box, command button, check box, option
// button, combo box, list box, file list box and the two scroll bars.
//
// Every wrapper keeps its values while it has no window (before its form loads) and hands them to
// the window when it is made. Events are std::function members; mouse positions are in the
// container's ScaleMode units, relative to the control.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/canvas.h"
#include "runtime/controls/font.h"
#include "runtime/controls/keys.h"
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

// ---------------------------------------------------------------- text box

class TextBox : public NativeControl {
public:
    TextBox(Form& form, Control* container = nullptr);

    std::function<void()> onChange;

    std::wstring Text() const;
    void Text(const std::wstring& text);
    // Set before the form loads (they decide the window's style).
    bool MultiLine() const { return multiLine_; }
    void MultiLine(bool on) { multiLine_ = on; }
    int ScrollBars() const { return scrollBars_; }
    void ScrollBars(int bars) { scrollBars_ = bars; }  // 0 none, 1 horizontal, 2 vertical, 3 both
    // Changeable at any time.
    int Alignment() const { return alignment_; }
    void Alignment(int alignment);  // 0 left, 1 right, 2 centre
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int style);  // 0 none, 1 sunken; the outer size stays
    wchar_t PasswordChar() const { return passwordChar_; }
    void PasswordChar(wchar_t c);
    bool Locked() const { return locked_; }
    void Locked(bool on);
    int MaxLength() const { return maxLength_; }
    void MaxLength(int length);
    int SelStart() const;
    void SelStart(int start);
    int SelLength() const;
    void SelLength(int length);
    std::wstring SelText() const;
    void SelText(const std::wstring& text);

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    mutable std::wstring text_;
    bool multiLine_ = false;
    int scrollBars_ = 0;
    int alignment_ = 0;
    int borderStyle_ = 1;
    wchar_t passwordChar_ = 0;
    bool locked_ = false;
    int maxLength_ = 0;
    int selStart_ = 0, selLength_ = 0;
    bool settingText_ = false;
};

// ---------------------------------------------------------------- buttons

class CommandButton : public NativeControl, public AccessKeyTarget {
public:
    CommandButton(Form& form, Control* container = nullptr);

    std::function<void()> onClick;

    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    bool Default() const { return default_; }
    void Default(bool on);
    bool Cancel() const { return cancel_; }
    void Cancel(bool on);
    // Setting true clicks the button.
    void Value(bool on);
    bool Value() const { return false; }
    // 0 standard; 1 graphical: the picture (a bitmap or an icon) shows instead of the caption.
    // Style is set before the form loads; Picture at any time.
    int Style() const { return style_; }
    void Style(int style) { style_ = style; }
    runtime::Picture Picture() const { return picture_; }
    void Picture(const runtime::Picture& picture);

    bool IsDefault() const override { return default_; }
    bool IsCancel() const override { return cancel_; }
    std::wstring AccessKeyLetters() const override;
    void DeliverAccessKey(int keyAscii) override;

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void RaiseClick();
    void ShowPicture();
    std::wstring caption_;
    bool default_ = false, cancel_ = false;
    AccessKeyWatch keyWatch_;
    int style_ = 0;
    runtime::Picture picture_;
};

constexpr int vbUnchecked = 0;
constexpr int vbChecked = 1;
constexpr int vbGrayed = 2;

class CheckBox : public NativeControl {
public:
    CheckBox(Form& form, Control* container = nullptr);

    std::function<void()> onClick;

    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    int Value() const { return value_; }
    void Value(int value);  // a change raises Click

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    std::wstring caption_;
    int value_ = vbUnchecked;
};

// Option buttons with the same container form one group: setting one clears the others.
class OptionButton : public NativeControl {
public:
    OptionButton(Form& form, Control* container = nullptr);

    std::function<void()> onClick;

    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    bool Value() const { return value_; }
    void Value(bool on);  // true clears the group's others and raises Click

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Show();
    std::wstring caption_;
    bool value_ = false;
};

// ---------------------------------------------------------------- lists

// The item list shared by combo and list boxes (indexes from 0; -1 is none).
class ListControl : public NativeControl {
public:
    ListControl(Form& form, Control* container);

    std::function<void()> onClick;  // the selected item changed (by the user or ListIndex)

    // Adds an item at `index` (-1: the end, or its sorted place when Sorted).
    void AddItem(const std::wstring& text, int index = -1);
    void RemoveItem(int index);  // error 5 for a bad index
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    std::wstring List(int index) const;  // "" outside the list
    void List(int index, const std::wstring& text);
    int ListIndex() const { return listIndex_; }
    void ListIndex(int index);  // error 380 outside -1 .. ListCount-1
    long ItemData(int index) const;
    void ItemData(int index, long data);
    int NewIndex() const { return newIndex_; }
    bool Sorted() const { return sorted_; }
    void Sorted(bool on) { sorted_ = on; }  // before the form loads

protected:
    struct Item {
        std::wstring text;
        long data = 0;
    };
    // Window messages of the list (CB_* or LB_*).
    struct Messages {
        UINT add, insert, remove, reset, setSel, getSel, setData;
    };
    virtual Messages Msgs() const = 0;
    void FillWindow();
    void SelectionFromWindow();
    void CheckIndex(int index, long error) const;
    std::vector<Item> items_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    bool sorted_ = false;
};

constexpr int vbComboDropdown = 0;
constexpr int vbComboDropdownList = 2;

class ComboBox : public ListControl {
public:
    ComboBox(Form& form, Control* container = nullptr);

    std::function<void()> onChange;  // the text of an editable combo box changed

    int Style() const { return style_; }
    void Style(int style) { style_ = style; }  // before the form loads
    // The edit text (editable), or the selected item's text.
    std::wstring Text() const;
    void Text(const std::wstring& text);

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    Messages Msgs() const override;

private:
    int style_ = vbComboDropdown;
    mutable std::wstring text_;
};

class ListBox : public ListControl {
public:
    ListBox(Form& form, Control* container = nullptr);

    int MultiSelect() const { return multiSelect_; }
    void MultiSelect(int mode) { multiSelect_ = mode; }  // 0 none, 1 simple, 2 extended; before load
    bool Selected(int index) const;
    void Selected(int index, bool on);
    int SelCount() const;
    int TopIndex() const;
    void TopIndex(int index);
    std::wstring Text() const { return List(listIndex_); }
    // 0 flat (a single line), 1 sunken; changeable at any time, the outer size stays.
    int Appearance() const { return appearance_; }
    void Appearance(int appearance);

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    Messages Msgs() const override;

private:
    int multiSelect_ = 0;
    int appearance_ = 1;
    std::vector<bool> selected_;
};

// A list box showing the plain files of a folder that match a pattern, in name order.
class FileListBox : public ListBox {
public:
    FileListBox(Form& form, Control* container = nullptr);

    std::function<void()> onPathChange;
    std::function<void()> onPatternChange;

    // The folder (without a trailing backslash unless it is a drive's root); error 76 when it
    // does not exist. Setting it reads the folder.
    const std::wstring& Path() const { return path_; }
    void Path(const std::wstring& path);
    // Patterns separated by ";" ("*.flv;*.swf"); setting it reads the folder again.
    const std::wstring& Pattern() const { return pattern_; }
    void Pattern(const std::wstring& pattern);
    // The selected file's name ("" when none).
    std::wstring FileName() const { return List(ListIndex()); }
    bool Hidden() const { return hidden_; }
    void Hidden(bool on) { hidden_ = on; }
    bool System() const { return system_; }
    void System(bool on) { system_ = on; }
    // Reads the folder again.
    void Refresh();

private:
    std::wstring path_;
    std::wstring pattern_ = L"*.*";
    bool hidden_ = false, system_ = false;
};

// ---------------------------------------------------------------- scroll bars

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
