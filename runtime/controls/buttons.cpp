#include "runtime/controls/buttons.h"

#include <cwctype>

#include "runtime/core/error.h"
#include "runtime/forms/form.h"

namespace runtime {

CommandButton::CommandButton(Form& form, Control* container) : NativeControl(form, container) {}

void CommandButton::CreateWindows(HWND containerWindow) {
    CreateNative(containerWindow, L"BUTTON", default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 0, caption_.c_str());
    ShowPicture();
}

void CommandButton::Picture(const runtime::Picture& picture) {
    picture_ = picture;
    ShowPicture();
}

void CommandButton::ShowPicture() {
    if (!hWnd() || style_ != 1) return;
    const bool icon = picture_ && picture_.Icon();
    LONG_PTR style = GetWindowLongPtrW(hWnd(), GWL_STYLE) & ~static_cast<LONG_PTR>(BS_BITMAP | BS_ICON);
    if (picture_) style |= icon ? BS_ICON : BS_BITMAP;
    SetWindowLongPtrW(hWnd(), GWL_STYLE, style);
    SendMessageW(hWnd(), BM_SETIMAGE, icon ? IMAGE_ICON : IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(picture_ ? picture_.Handle() : nullptr));
    InvalidateRect(hWnd(), nullptr, TRUE);
}

void CommandButton::Caption(const std::wstring& text) {
    caption_ = text;
    if (hWnd()) SetWindowTextW(hWnd(), text.c_str());
}

void CommandButton::Default(bool on) {
    default_ = on;
    keyWatch_.Need(default_ || cancel_);
    if (hWnd()) SendMessageW(hWnd(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void CommandButton::Cancel(bool on) {
    cancel_ = on;
    keyWatch_.Need(default_ || cancel_);
}

void CommandButton::Value(bool on) {
    if (on) RaiseClick();
}

std::wstring CommandButton::AccessKeyLetters() const {
    for (size_t i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] != L'&') continue;
        if (caption_[i + 1] == L'&') {
            ++i;
            continue;
        }
        return std::wstring(1, static_cast<wchar_t>(std::towupper(caption_[i + 1])));
    }
    return {};
}

void CommandButton::DeliverAccessKey(int) {
    if (!Enabled()) return;
    RaiseClick();
}

void CommandButton::RaiseClick() {
    if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
}

bool CommandButton::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        RaiseClick();
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

bool CommandButton::Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == BM_CLICK) {
        // also when the button is hidden (another copy of the program clicks it from outside)
        if (IsWindowEnabled(hwnd)) RaiseClick();
        result = 0;
        return true;
    }
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        RaiseClick();
        result = 0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- CheckButton

CheckButton::CheckButton(Form& form, Control* container) : NativeControl(form, container) {
    NativeControl::BackColor(0x8000000Fu);
    NativeControl::ForeColor(0x80000012u);
    colorsSet_ = false;
}

HWND CheckButton::CreateButton(HWND containerWindow, DWORD style) {
    return CreateNative(containerWindow, L"BUTTON", style, 0, caption_.c_str());
}

void CheckButton::Caption(const std::wstring& text) {
    caption_ = text;
    if (hWnd()) SetWindowTextW(hWnd(), text.c_str());
}

void CheckButton::ShowCheck(int state) {
    if (hWnd()) SendMessageW(hWnd(), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Form& form, Control* container) : CheckButton(form, container) {}

void CheckBox::CreateWindows(HWND containerWindow) {
    if (CreateButton(containerWindow, BS_3STATE)) ShowCheck(value_);
}

void CheckBox::Value(int value) {
    if (value < 0 || value > 2) Raise(err::InvalidPropertyValue, L"CheckBox");
    if (value == value_) return;
    value_ = value;
    ShowCheck(value);
    if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
}

bool CheckBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        // a click turns a checked box off and any other on; grey is for the program to set
        int v = value_ == vbChecked ? vbUnchecked : vbChecked;
        value_ = v;
        ShowCheck(v);
        if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Form& form, Control* container) : CheckButton(form, container) {}

void OptionButton::CreateWindows(HWND containerWindow) {
    if (CreateButton(containerWindow, BS_RADIOBUTTON)) Show();
}

void OptionButton::Show() { ShowCheck(value_ ? BST_CHECKED : BST_UNCHECKED); }

void OptionButton::Value(bool on) {
    if (!on) {
        value_ = false;
        Show();
        return;
    }
    for (Control* c : Parent().Controls()) {
        auto* o = dynamic_cast<OptionButton*>(c);
        if (o && o != this && o->Container() == Container() && o->value_) {
            o->value_ = false;
            o->Show();
        }
    }
    bool changed = !value_;
    value_ = true;
    Show();
    if (changed && onClick) RaiseEvent(L"Click", [&] { onClick(); });
}

bool OptionButton::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        Value(true);
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

}  // namespace runtime
