// Command button, check box and option button: wrappers of the system's button control.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "runtime/controls/keys.h"
#include "runtime/controls/native_control.h"

namespace runtime {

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

// What check boxes and option buttons share: the system's button colours, a caption kept without
// a window, the Click event and the check mark shown.
class CheckButton : public NativeControl {
public:
    std::function<void()> onClick;

    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);

protected:
    CheckButton(Form& form, Control* container);
    HWND CreateButton(HWND containerWindow, DWORD style);
    void ShowCheck(int state);  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE

private:
    std::wstring caption_;
};

class CheckBox : public CheckButton {
public:
    CheckBox(Form& form, Control* container = nullptr);

    int Value() const { return value_; }
    void Value(int value);  // a change raises Click

protected:
    void CreateWindows(HWND containerWindow) override;
    // caption and value live here: a hidden check box needs no window
    bool WindowWaitsUntilShown() const override { return true; }
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    int value_ = vbUnchecked;
};

// Option buttons with the same container form one group: setting one clears the others.
class OptionButton : public CheckButton {
public:
    OptionButton(Form& form, Control* container = nullptr);

    bool Value() const { return value_; }
    void Value(bool on);  // true clears the group's others and raises Click

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Show();
    bool value_ = false;
};

}  // namespace runtime
