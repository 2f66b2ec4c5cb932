// The text box: a wrapper of the system's edit control.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "runtime/controls/native_control.h"

namespace runtime {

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

}  // namespace runtime
