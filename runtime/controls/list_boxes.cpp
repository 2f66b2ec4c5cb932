#include "runtime/controls/list_boxes.h"

#include <algorithm>

#include "runtime/core/error.h"
#include "runtime/forms/form.h"

namespace runtime {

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
    } else {
        SelectionSetWithoutWindow();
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
    } else {
        SelectionSetWithoutWindow();
    }
}

void ListControl::Clear() {
    items_.clear();
    listIndex_ = -1;
    if (HWND h = hWnd()) SendMessageW(h, Msgs().reset, 0, 0);
    else SelectionSetWithoutWindow();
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
    } else {
        SelectionSetWithoutWindow();
    }
}

void ListControl::ListIndex(int index) {
    if (index < -1 || index >= ListCount()) Raise(err::InvalidPropertyValue, Name().empty() ? L"ListBox" : Name());
    bool changed = index != listIndex_;
    listIndex_ = index;
    if (HWND h = hWnd()) SendMessageW(h, Msgs().setSel, static_cast<WPARAM>(index), 0);
    else SelectionSetWithoutWindow();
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
    return hwnd != hWnd() && EnterAsKeyPress(msg, wp, result);
}

void ComboBox::SelectionSetWithoutWindow() {
    // the edit field of the window that waits would show the selected item, or nothing
    if (WindowWaiting() && style_ != vbComboDropdownList) text_ = List(listIndex_);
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

}  // namespace runtime
