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
    // caption and value live here: a hidden check box needs no window
    bool WindowWaitsUntilShown() const override { return true; }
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

}  // namespace runtime
