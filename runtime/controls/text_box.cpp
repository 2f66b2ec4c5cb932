#include "runtime/controls/text_box.h"

#include "runtime/core/error.h"
#include "runtime/forms/form.h"

namespace runtime {

TextBox::TextBox(Form& form, Control* container) : NativeControl(form, container) {}

void TextBox::CreateWindows(HWND containerWindow) {
    DWORD style = 0;
    if (multiLine_) {
        style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        if (scrollBars_ & 1) style |= WS_HSCROLL | ES_AUTOHSCROLL;
        if (scrollBars_ & 2) style |= WS_VSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    if (alignment_ == 1) style |= ES_RIGHT;
    else if (alignment_ == 2) style |= ES_CENTER;
    if (locked_) style |= ES_READONLY;
    settingText_ = true;
    HWND h = CreateNative(containerWindow, L"EDIT", style, borderStyle_ ? WS_EX_CLIENTEDGE : 0, text_.c_str());
    settingText_ = false;
    if (!h) return;
    if (passwordChar_) SendMessageW(h, EM_SETPASSWORDCHAR, passwordChar_, 0);
    if (maxLength_) SendMessageW(h, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(selStart_), static_cast<LPARAM>(selStart_ + selLength_));
}

void TextBox::Alignment(int alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    HWND old = hWnd();
    if (!old) return;
    // An edit control takes its alignment only when it is made: a new window replaces the old one
    // in its place, with the text, the selection and the focus.
    text_ = WindowText(old);
    selStart_ = SelStart();
    selLength_ = SelLength();
    HWND parent = GetParent(old);
    HWND before = GetWindow(old, GW_HWNDPREV);
    const bool focused = GetFocus() == old;
    DestroyWindows();
    CreateWindows(parent);
    if (!hWnd()) return;
    SetWindowPos(hWnd(), before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focused) ::SetFocus(hWnd());
}

std::wstring TextBox::Text() const {
    if (hWnd()) text_ = WindowText(hWnd());
    return text_;
}

void TextBox::Text(const std::wstring& text) {
    if (hWnd()) {
        text_ = text;
        SetWindowTextW(hWnd(), text.c_str());  // EN_CHANGE raises Change
        return;
    }
    bool changed = text != text_;
    text_ = text;
    if (changed && onChange) RaiseEvent(L"Change", [&] { onChange(); });
}

void TextBox::BorderStyle(int style) {
    borderStyle_ = style;
    if (hWnd()) SetBorder(hWnd(), style != 0, false);
}

void TextBox::PasswordChar(wchar_t c) {
    passwordChar_ = c;
    if (hWnd()) {
        SendMessageW(hWnd(), EM_SETPASSWORDCHAR, c, 0);
        InvalidateRect(hWnd(), nullptr, TRUE);
    }
}

void TextBox::Locked(bool on) {
    locked_ = on;
    if (hWnd()) SendMessageW(hWnd(), EM_SETREADONLY, on, 0);
}

void TextBox::MaxLength(int length) {
    maxLength_ = length;
    if (hWnd()) SendMessageW(hWnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(length), 0);
}

int TextBox::SelStart() const {
    if (!hWnd()) return selStart_;
    DWORD s = 0, e = 0;
    SendMessageW(hWnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(s);
}

void TextBox::SelStart(int start) {
    if (start < 0) Raise(err::InvalidPropertyValue, L"TextBox");
    selStart_ = start;
    selLength_ = 0;
    if (hWnd()) SendMessageW(hWnd(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
}

int TextBox::SelLength() const {
    if (!hWnd()) return selLength_;
    DWORD s = 0, e = 0;
    SendMessageW(hWnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(e - s);
}

void TextBox::SelLength(int length) {
    if (length < 0) Raise(err::InvalidPropertyValue, L"TextBox");
    int start = SelStart();
    selLength_ = length;
    if (hWnd()) SendMessageW(hWnd(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
}

std::wstring TextBox::SelText() const {
    std::wstring t = Text();
    int s = std::min<int>(SelStart(), static_cast<int>(t.size()));
    int n = std::min<int>(SelLength(), static_cast<int>(t.size()) - s);
    return t.substr(static_cast<size_t>(s), static_cast<size_t>(n));
}

void TextBox::SelText(const std::wstring& text) {
    if (hWnd()) {
        SendMessageW(hWnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    std::wstring t = text_;
    int s = std::min<int>(selStart_, static_cast<int>(t.size()));
    int n = std::min<int>(selLength_, static_cast<int>(t.size()) - s);
    t.replace(static_cast<size_t>(s), static_cast<size_t>(n), text);
    selStart_ = s + static_cast<int>(text.size());
    selLength_ = 0;
    Text(t);
}

bool TextBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
        if (!settingText_ && onChange) RaiseEvent(L"Change", [&] { onChange(); });
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

bool TextBox::Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    return !multiLine_ && EnterAsKeyPress(msg, wp, result);
}

}  // namespace runtime
