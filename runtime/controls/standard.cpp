#include "runtime/controls/standard.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwctype>

#include "runtime/controls/tooltips.h"
#include "runtime/core/error.h"
#include "runtime/forms/app.h"
#include "runtime/forms/form.h"
#include "runtime/forms/input_dispatch.h"

namespace runtime {

namespace {


std::wstring WindowText(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

int TextCompare(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) - CSTR_EQUAL;
}

// Changes the border of an existing window: sunken (client edge), a single line, or none. The
// window keeps its outer rectangle; its inside grows or shrinks.
void SetBorder(HWND h, bool sunken, bool line) {
    LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    SetWindowLongPtrW(h, GWL_EXSTYLE, sunken ? ex | WS_EX_CLIENTEDGE : ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    SetWindowLongPtrW(h, GWL_STYLE, line ? style | WS_BORDER : style & ~static_cast<LONG_PTR>(WS_BORDER));
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// ---------------------------------------------------------------- NativeControl

NativeControl::NativeControl(Form& form, Control* container) : Control(form, container) {
    fontWatch_.Watch(font_, [this](const std::wstring&) {
        if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    });
}

NativeControl::~NativeControl() {
    // the window outlives this part of the object for a moment: it must not call back into it
    hooks_.clear();
    if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, 0, FALSE);
    fontWatch_.Reset();
    if (brush_) DeleteObject(brush_);
}

HWND NativeControl::CreateNative(HWND parent, const wchar_t* cls, DWORD style, DWORD exStyle, const wchar_t* text) {
    if (hWnd()) return nullptr;
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (Visible()) style |= WS_VISIBLE;
    if (!Enabled()) style |= WS_DISABLED;
    if (tabStop_) style |= WS_TABSTOP;
    RECT r = PixelRect();
    HWND h = CreateWindowExW(exStyle, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!h) return nullptr;
    AttachWindow(h);
    HookWindow(h);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
    if (!toolTip_.empty()) tooltips::SetWindowTip(h, toolTip_);
    return h;
}

void NativeControl::HookWindow(HWND hwnd) {
    auto hook = std::make_unique<WindowHook>();
    if (hook->Attach(hwnd, &NativeControl::HookProc, this)) hooks_.push_back(std::move(hook));
}

LRESULT NativeControl::HookProc(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<NativeControl*>(context);
    if (msg == WM_NCDESTROY) {
        // the hook has let the window go already
        auto& v = self->hooks_;
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& h) { return !h->hwnd(); }), v.end());
        if (self->hWnd() == hwnd) self->DetachWindow();
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    }
    Pin pin(self->Parent());
    LRESULT r = 0;
    if (!Fenced(L"control window procedure", [&] { r = self->Handle(hwnd, msg, wp, lp); }))
        r = WindowHook::CallNext(hwnd, msg, wp, lp);
    return r;
}

float NativeControl::ToUnits(int px) const {
    int scale = Container() ? Container()->ScaleMode() : Parent().ScaleMode();
    return static_cast<float>(scale == vbTwips ? px * TwipsPerPixel : px);
}

void NativeControl::RaiseMouse(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The system's control does the rest (focus, clicks, double clicks): only the events here.
    MouseInput in;
    if (!DecodeMouse(msg, wp, lp, in) || in.kind == MouseInput::DblClick) return;
    if (hwnd != hWnd()) MapWindowPoints(hwnd, hWnd(), &in.pt, 1);
    float x = ToUnits(in.pt.x), y = ToUnits(in.pt.y);
    int shift = ShiftState();
    auto& fn = in.kind == MouseInput::Down ? onMouseDown : in.kind == MouseInput::Up ? onMouseUp : onMouseMove;
    if (fn) RaiseEvent(L"mouse event", [&] { fn(in.button, shift, x, y); });
}

LRESULT NativeControl::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (Filter(hwnd, msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: {
        int code = static_cast<int>(wp);
        if (Canvas::PreviewForChild(this, msg, code, ShiftState())) return 0;
        bool down = KeyEventOf(msg) == KeyEvent::Down;
        auto& fn = down ? onKeyDown : onKeyUp;
        if (fn) RaiseEvent(down ? L"KeyDown" : L"KeyUp", [&] { fn(code, ShiftState()); });
        if (code == 0) return 0;
        return WindowHook::CallNext(hwnd, msg, static_cast<WPARAM>(code), lp);
    }
    case WM_CHAR: {
        int code = static_cast<int>(wp);
        if (Canvas::PreviewForChild(this, msg, code, ShiftState())) return 0;
        if (onKeyPress) RaiseEvent(L"KeyPress", [&] { onKeyPress(code); });
        if (code == 0) return 0;
        return WindowHook::CallNext(hwnd, msg, static_cast<WPARAM>(code), lp);
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
        sawRelease_ = true;
        RaiseMouse(hwnd, msg, wp, lp);
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    case WM_MOUSEMOVE:
        RaiseMouse(hwnd, msg, wp, lp);
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
        RaiseMouse(hwnd, msg, wp, lp);
        sawRelease_ = false;
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        // List and tree views track a press in a loop of their own that eats the release: it is
        // raised here once the loop has returned with the button up.
        int vk = msg == WM_LBUTTONDOWN ? VK_LBUTTON : msg == WM_RBUTTONDOWN ? VK_RBUTTON : VK_MBUTTON;
        if (TracksPress() && !sawRelease_ && hWnd() && GetKeyState(vk) >= 0) {
            UINT up = msg == WM_LBUTTONDOWN ? WM_LBUTTONUP : msg == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_MBUTTONUP;
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd, &pt);
            RaiseMouse(hwnd, up, 0, MAKELPARAM(pt.x, pt.y));
        }
        return r;
    }
    case WM_LBUTTONDBLCLK: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        if (onDblClick) RaiseEvent(L"DblClick", [&] { onDblClick(); });
        return r;
    }
    case WM_SETFOCUS: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        if (onGotFocus) RaiseEvent(L"GotFocus", [&] { onGotFocus(); });
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = WindowHook::CallNext(hwnd, msg, wp, lp);
        if (onLostFocus) RaiseEvent(L"LostFocus", [&] { onLostFocus(); });
        return r;
    }
    default:
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    }
}

bool NativeControl::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: {
        if (!colorsSet_) return false;
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, ColorRef(foreColor_));
        SetBkColor(dc, ColorRef(backColor_));
        if (!brush_) brush_ = CreateSolidBrush(ColorRef(backColor_));
        result = reinterpret_cast<LRESULT>(brush_);
        return true;
    }
    default:
        return false;
    }
}

void NativeControl::Font(const runtime::Font& font) {
    // the window takes the new font before the old one can be deleted
    font_ = font;
    if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    fontWatch_.Watch(font_, [this](const std::wstring&) {
        if (hWnd()) SendMessageW(hWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    });
}

void NativeControl::BackColor(OleColor color) {
    backColor_ = color;
    colorsSet_ = true;
    if (brush_) DeleteObject(brush_);
    brush_ = nullptr;
    if (hWnd()) InvalidateRect(hWnd(), nullptr, TRUE);
}

void NativeControl::ForeColor(OleColor color) {
    foreColor_ = color;
    colorsSet_ = true;
    if (hWnd()) InvalidateRect(hWnd(), nullptr, TRUE);
}

void NativeControl::ToolTipText(const std::wstring& text) {
    toolTip_ = text;
    if (hWnd()) tooltips::SetWindowTip(hWnd(), text);
}

void NativeControl::SetFocus() {
    if (hWnd()) ::SetFocus(hWnd());
}

// ---------------------------------------------------------------- TextBox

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
    // Enter in a single-line box is a key press for the program, not a beep
    if (msg == WM_CHAR && !multiLine_ && (wp == VK_RETURN || wp == 10)) {
        int code = static_cast<int>(wp);
        result = 0;
        if (Canvas::PreviewForChild(this, msg, code, 0)) return true;
        if (onKeyPress) RaiseEvent(L"KeyPress", [&] { onKeyPress(code); });
        result = 0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- CommandButton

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

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Form& form, Control* container) : NativeControl(form, container) {
    NativeControl::BackColor(0x8000000Fu);
    NativeControl::ForeColor(0x80000012u);
    colorsSet_ = false;
}

void CheckBox::CreateWindows(HWND containerWindow) {
    HWND h = CreateNative(containerWindow, L"BUTTON", BS_3STATE, 0, caption_.c_str());
    if (h) SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value_), 0);
}

void CheckBox::Caption(const std::wstring& text) {
    caption_ = text;
    if (hWnd()) SetWindowTextW(hWnd(), text.c_str());
}

void CheckBox::Value(int value) {
    if (value < 0 || value > 2) Raise(err::InvalidPropertyValue, L"CheckBox");
    if (value == value_) return;
    value_ = value;
    if (hWnd()) SendMessageW(hWnd(), BM_SETCHECK, static_cast<WPARAM>(value), 0);
    if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
}

bool CheckBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        // a click turns a checked box off and any other on; grey is for the program to set
        int v = value_ == vbChecked ? vbUnchecked : vbChecked;
        value_ = v;
        SendMessageW(hWnd(), BM_SETCHECK, static_cast<WPARAM>(v), 0);
        if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Form& form, Control* container) : NativeControl(form, container) {
    NativeControl::BackColor(0x8000000Fu);
    NativeControl::ForeColor(0x80000012u);
    colorsSet_ = false;
}

void OptionButton::CreateWindows(HWND containerWindow) {
    HWND h = CreateNative(containerWindow, L"BUTTON", BS_RADIOBUTTON, 0, caption_.c_str());
    if (h) Show();
}

void OptionButton::Show() {
    if (hWnd()) SendMessageW(hWnd(), BM_SETCHECK, value_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void OptionButton::Caption(const std::wstring& text) {
    caption_ = text;
    if (hWnd()) SetWindowTextW(hWnd(), text.c_str());
}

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

// ---------------------------------------------------------------- ListControl

ListControl::ListControl(Form& form, Control* container) : NativeControl(form, container) {}

void ListControl::CheckIndex(int index, long error) const {
    if (index < 0 || index >= ListCount()) Raise(error, Name().empty() ? L"ListBox" : Name());
}

void ListControl::AddItem(const std::wstring& text, int index) {
    int pos;
    if (index < 0) {
        pos = ListCount();
        if (sorted_) {
            pos = 0;
            while (pos < ListCount() && TextCompare(items_[static_cast<size_t>(pos)].text, text) <= 0) ++pos;
        }
    } else {
        if (index > ListCount()) Raise(err::InvalidProcedureCall, L"AddItem");
        pos = index;
    }
    items_.insert(items_.begin() + pos, Item{text, 0});
    newIndex_ = pos;
    if (listIndex_ >= pos) ++listIndex_;
    if (HWND h = hWnd()) {
        Messages m = Msgs();
        SendMessageW(h, m.insert, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(h, m.setSel, static_cast<WPARAM>(listIndex_), 0);
    }
}

void ListControl::RemoveItem(int index) {
    CheckIndex(index, err::InvalidProcedureCall);
    items_.erase(items_.begin() + index);
    if (index == listIndex_) listIndex_ = -1;
    else if (index < listIndex_) --listIndex_;
    if (HWND h = hWnd()) {
        Messages m = Msgs();
        SendMessageW(h, m.remove, static_cast<WPARAM>(index), 0);
        SendMessageW(h, m.setSel, static_cast<WPARAM>(listIndex_), 0);
    }
}

void ListControl::Clear() {
    items_.clear();
    listIndex_ = -1;
    if (HWND h = hWnd()) SendMessageW(h, Msgs().reset, 0, 0);
}

std::wstring ListControl::List(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    return items_[static_cast<size_t>(index)].text;
}

void ListControl::List(int index, const std::wstring& text) {
    CheckIndex(index, err::InvalidPropertyArrayIndex);
    items_[static_cast<size_t>(index)].text = text;
    if (HWND h = hWnd()) {
        Messages m = Msgs();
        SendMessageW(h, m.remove, static_cast<WPARAM>(index), 0);
        SendMessageW(h, m.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(h, m.setData, static_cast<WPARAM>(index), items_[static_cast<size_t>(index)].data);
        SendMessageW(h, m.setSel, static_cast<WPARAM>(listIndex_), 0);
    }
}

void ListControl::ListIndex(int index) {
    if (index < -1 || index >= ListCount()) Raise(err::InvalidPropertyValue, Name().empty() ? L"ListBox" : Name());
    bool changed = index != listIndex_;
    listIndex_ = index;
    if (HWND h = hWnd()) SendMessageW(h, Msgs().setSel, static_cast<WPARAM>(index), 0);
    if (changed && onClick) RaiseEvent(L"Click", [&] { onClick(); });
}

long ListControl::ItemData(int index) const {
    CheckIndex(index, err::InvalidPropertyArrayIndex);
    return items_[static_cast<size_t>(index)].data;
}

void ListControl::ItemData(int index, long data) {
    CheckIndex(index, err::InvalidPropertyArrayIndex);
    items_[static_cast<size_t>(index)].data = data;
    if (HWND h = hWnd()) SendMessageW(h, Msgs().setData, static_cast<WPARAM>(index), data);
}

void ListControl::FillWindow() {
    HWND h = hWnd();
    if (!h) return;
    Messages m = Msgs();
    SendMessageW(h, m.reset, 0, 0);
    for (size_t i = 0; i < items_.size(); ++i) {
        SendMessageW(h, m.add, 0, reinterpret_cast<LPARAM>(items_[i].text.c_str()));
        SendMessageW(h, m.setData, i, items_[i].data);
    }
    SendMessageW(h, m.setSel, static_cast<WPARAM>(listIndex_), 0);
}

void ListControl::SelectionFromWindow() {
    int sel = static_cast<int>(SendMessageW(hWnd(), Msgs().getSel, 0, 0));
    listIndex_ = sel < 0 || sel >= ListCount() ? -1 : sel;
    if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Form& form, Control* container) : ListControl(form, container) {}

ListControl::Messages ComboBox::Msgs() const {
    return {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL, CB_GETCURSEL, CB_SETITEMDATA};
}

void ComboBox::CreateWindows(HWND containerWindow) {
    DWORD style = WS_VSCROLL | (style_ == vbComboDropdownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
    HWND h = CreateNative(containerWindow, L"COMBOBOX", style, 0);
    if (!h) return;
    FillWindow();
    if (style_ != vbComboDropdownList) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(h, &info) && info.hwndItem) HookWindow(info.hwndItem);
        SetWindowTextW(h, text_.c_str());
    }
    // A height beyond the selection field becomes the dropped list's (at least 200 pixels); the
    // combo box then keeps its window at the field's own height.
    RECT r = PixelRect();
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, std::max<int>(r.bottom - r.top, 200),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ComboBox::Filter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_CHAR && hwnd != hWnd() && (wp == VK_RETURN || wp == 10)) {
        // Enter in the edit field is a key press for the program, not a beep
        int code = static_cast<int>(wp);
        result = 0;
        if (Canvas::PreviewForChild(this, msg, code, 0)) return true;
        if (onKeyPress) RaiseEvent(L"KeyPress", [&] { onKeyPress(code); });
        result = 0;
        return true;
    }
    return false;
}

std::wstring ComboBox::Text() const {
    if (style_ == vbComboDropdownList) return List(listIndex_);
    if (hWnd()) text_ = WindowText(hWnd());
    return text_;
}

void ComboBox::Text(const std::wstring& text) {
    if (style_ == vbComboDropdownList) {
        for (int i = 0; i < ListCount(); ++i) {
            if (TextCompare(items_[static_cast<size_t>(i)].text, text) == 0) {
                ListIndex(i);
                return;
            }
        }
        Raise(383, Name().empty() ? L"ComboBox" : Name(), L"'Text' property is read-only");
    }
    text_ = text;
    if (hWnd()) SetWindowTextW(hWnd(), text.c_str());
    if (onChange) RaiseEvent(L"Change", [&] { onChange(); });
}

bool ComboBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND) {
        switch (HIWORD(wp)) {
        case CBN_SELCHANGE: {
            int sel = static_cast<int>(SendMessageW(hWnd(), CB_GETCURSEL, 0, 0));
            if (style_ != vbComboDropdownList && sel >= 0 && sel < ListCount()) text_ = List(sel);
            SelectionFromWindow();
            return true;
        }
        case CBN_EDITCHANGE:
            if (onChange) RaiseEvent(L"Change", [&] { onChange(); });
            return true;
        default:
            return false;
        }
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(Form& form, Control* container) : ListControl(form, container) {}

ListControl::Messages ListBox::Msgs() const {
    return {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL, LB_GETCURSEL, LB_SETITEMDATA};
}

void ListBox::CreateWindows(HWND containerWindow) {
    DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    if (multiSelect_ == 1) style |= LBS_MULTIPLESEL;
    else if (multiSelect_ == 2) style |= LBS_EXTENDEDSEL;
    if (appearance_ == 0) style |= WS_BORDER;
    if (CreateNative(containerWindow, L"LISTBOX", style, appearance_ ? WS_EX_CLIENTEDGE : 0)) FillWindow();
}

void ListBox::Appearance(int appearance) {
    appearance_ = appearance;
    if (hWnd()) SetBorder(hWnd(), appearance != 0, appearance == 0);
}

bool ListBox::Selected(int index) const {
    CheckIndex(index, err::InvalidPropertyArrayIndex);
    if (multiSelect_ == 0) return index == listIndex_;
    return hWnd() && SendMessageW(hWnd(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void ListBox::Selected(int index, bool on) {
    CheckIndex(index, err::InvalidPropertyArrayIndex);
    if (multiSelect_ == 0) {
        if (on) ListIndex(index);
        else if (index == listIndex_) ListIndex(-1);
        return;
    }
    if (hWnd()) SendMessageW(hWnd(), LB_SETSEL, on, static_cast<LPARAM>(index));
}

int ListBox::SelCount() const {
    if (multiSelect_ == 0) return listIndex_ >= 0 ? 1 : 0;
    return hWnd() ? static_cast<int>(SendMessageW(hWnd(), LB_GETSELCOUNT, 0, 0)) : 0;
}

int ListBox::TopIndex() const { return hWnd() ? static_cast<int>(SendMessageW(hWnd(), LB_GETTOPINDEX, 0, 0)) : 0; }

void ListBox::TopIndex(int index) {
    if (hWnd()) SendMessageW(hWnd(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

bool ListBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == LBN_SELCHANGE) {
        if (multiSelect_ == 0) {
            SelectionFromWindow();
        } else {
            listIndex_ = static_cast<int>(SendMessageW(hWnd(), LB_GETCARETINDEX, 0, 0));
            if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
        }
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

// ---------------------------------------------------------------- FileListBox

FileListBox::FileListBox(Form& form, Control* container) : ListBox(form, container) {
    wchar_t buf[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buf);
    path_ = buf;
    Refresh();
}

void FileListBox::Path(const std::wstring& path) {
    std::wstring p = path;
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    if (p.size() == 2 && p[1] == L':') p += L'\\';
    DWORD attr = GetFileAttributesW(p.c_str());
    if (p.empty() || attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        Raise(76, L"FileListBox", L"Path not found");
    bool changed = CompareStringOrdinal(p.c_str(), -1, path_.c_str(), -1, TRUE) != CSTR_EQUAL;
    path_ = p;
    Refresh();
    if (changed && onPathChange) RaiseEvent(L"PathChange", [&] { onPathChange(); });
}

void FileListBox::Pattern(const std::wstring& pattern) {
    pattern_ = pattern.empty() ? L"*.*" : pattern;
    Refresh();
    if (onPatternChange) RaiseEvent(L"PatternChange", [&] { onPatternChange(); });
}

void FileListBox::Refresh() {
    std::vector<std::wstring> names;
    std::wstring folder = path_;
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    size_t start = 0;
    while (start <= pattern_.size()) {
        size_t semi = pattern_.find(L';', start);
        std::wstring one = pattern_.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start);
        start = semi == std::wstring::npos ? pattern_.size() + 1 : semi + 1;
        while (!one.empty() && one.front() == L' ') one.erase(one.begin());
        while (!one.empty() && one.back() == L' ') one.pop_back();
        if (one.empty()) continue;
        WIN32_FIND_DATAW fd;
        HANDLE f = FindFirstFileW((folder + one).c_str(), &fd);
        if (f == INVALID_HANDLE_VALUE) continue;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !hidden_) continue;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) && !system_) continue;
            names.push_back(fd.cFileName);
        } while (FindNextFileW(f, &fd));
        FindClose(f);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return TextCompare(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::wstring& a, const std::wstring& b) {
                                return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
                            }),
                names.end());
    items_.clear();
    for (auto& n : names) items_.push_back(Item{n, 0});
    listIndex_ = -1;
    FillWindow();
}

// ---------------------------------------------------------------- ScrollBar

namespace {
void Check16(int v) {
    if (v < -32768 || v > 32767) Raise(err::InvalidPropertyValue, L"ScrollBar");
}
}  // namespace

ScrollBar::ScrollBar(Form& form, Control* container, bool vertical) : NativeControl(form, container), vertical_(vertical) {
    TabStop(false);
}

void ScrollBar::CreateWindows(HWND containerWindow) {
    if (CreateNative(containerWindow, L"SCROLLBAR", vertical_ ? SBS_VERT : SBS_HORZ)) Sync();
}

int ScrollBar::PositionOf(int value) const { return std::abs(value - min_); }
int ScrollBar::ValueOf(int position) const { return min_ <= max_ ? min_ + position : min_ - position; }

void ScrollBar::Sync() {
    if (!hWnd()) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, 0, std::abs(max_ - min_), 0, PositionOf(value_), 0};
    SetScrollInfo(hWnd(), SB_CTL, &si, TRUE);
}

void ScrollBar::Min(int v) {
    Check16(v);
    min_ = v;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    value_ = std::clamp(value_, lo, hi);
    Sync();
}

void ScrollBar::Max(int v) {
    Check16(v);
    max_ = v;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    value_ = std::clamp(value_, lo, hi);
    Sync();
}

void ScrollBar::Value(int v) {
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (v < lo || v > hi) Raise(err::InvalidPropertyValue, L"ScrollBar");
    if (v == value_) return;
    value_ = v;
    Sync();
    if (onChange) RaiseEvent(L"Change", [&] { onChange(); });
}

void ScrollBar::SmallChange(int v) {
    if (v < 1 || v > 32767) Raise(err::InvalidPropertyValue, L"ScrollBar");
    small_ = v;
}

void ScrollBar::LargeChange(int v) {
    if (v < 1 || v > 32767) Raise(err::InvalidPropertyValue, L"ScrollBar");
    large_ = v;
}

bool ScrollBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_HSCROLL && msg != WM_VSCROLL) return NativeControl::Reflect(msg, wp, lp, result);
    int span = std::abs(max_ - min_);
    int pos = PositionOf(value_);
    bool scroll = false, force = false;
    switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= small_; break;
    case SB_LINEDOWN: pos += small_; break;
    case SB_PAGEUP: pos -= large_; break;
    case SB_PAGEDOWN: pos += large_; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = span; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS};
        GetScrollInfo(hWnd(), SB_CTL, &si);
        pos = si.nTrackPos;
        scroll = LOWORD(wp) == SB_THUMBTRACK;
        force = !scroll;  // the end of a drag is a change even when the last drag step was there
        break;
    }
    default:
        result = 0;
        return true;
    }
    pos = std::clamp(pos, 0, span);
    int v = ValueOf(pos);
    bool changed = v != value_;
    value_ = v;
    Sync();
    if (scroll) {
        if (changed && onScroll) RaiseEvent(L"Scroll", [&] { onScroll(); });
    } else if ((changed || force) && onChange) {
        RaiseEvent(L"Change", [&] { onChange(); });
    }
    result = 0;
    return true;
}

}  // namespace runtime
