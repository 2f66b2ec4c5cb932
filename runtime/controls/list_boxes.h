// Combo box, list box and file list box over one item list.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/controls/native_control.h"

namespace runtime {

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
    // The list's selection was set while it has no window (the window's own answer to it, for the
    // values it shows besides).
    virtual void SelectionSetWithoutWindow() {}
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
    // items, selection and text live here: a hidden combo box needs no window
    bool WindowWaitsUntilShown() const override { return true; }
    void SelectionSetWithoutWindow() override;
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

}  // namespace runtime
