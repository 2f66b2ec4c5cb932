// Menus: a form's menu tree, its menu bar and pop-up menus.
//
// Items are members of the form that owns them, declared in display order:
//   runtime::MenuItem mFile{*this, L"文件(&F)"};            // top-level item of this form
//   runtime::MenuItem mAddFile{mFile, L"播放文件(&A)", L"mAddFile"};
//   runtime::MenuItem LineA{mFile, L"-"};                    // separator
//   runtime::MenuArray mNewList{mFile, 11, L"a", L"mNewList"};  // control array mNewList(0..10)
// The model (caption, Visible, Checked, Enabled, Tag) is the truth; Win32 menus have no hidden items,
// so the HMENU of a menu is rebuilt from the model before it is shown (menu bar: when a top-level item
// changes and when the menu loop starts; pop-ups: before PopupMenu and at WM_INITMENUPOPUP). Command
// identifiers identify the items; the item data of the HMENU items is left free for owner-draw
// skinning, which attaches through Form::AddMessageFilter of the host form (WM_INITMENUPOPUP,
// WM_MEASUREITEM, WM_DRAWITEM come to the form that shows the menu; a filter on WM_INITMENUPOPUP
// sees the menu already rebuilt), is told of every rebuild by the owner form's onMenuBuilt, and
// finds items with FromCommandId / FromMenuHandle and their Name().
// A click raises the item's onClick, pinned to the item's owning form, whichever form showed the menu.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

class Form;

class MenuItem {
public:
    MenuItem(Form& owner, std::wstring caption, std::wstring name = {});      // top level
    MenuItem(MenuItem& parent, std::wstring caption, std::wstring name = {});  // sub-item
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::function<void()> onClick;

    const std::wstring& Caption() const { return caption_; }
    void Caption(std::wstring caption);  // "&" marks the access key; "-" makes a separator
    bool Visible() const { return visible_; }
    void Visible(bool on);
    bool Checked() const { return checked_; }
    void Checked(bool on);
    bool Enabled() const { return enabled_; }
    void Enabled(bool on);
    std::wstring Tag;
    const std::wstring& Name() const { return name_; }
    int Index() const { return index_; }  // position in its control array, -1 when none
    bool IsSeparator() const { return caption_ == L"-"; }

    Form& Owner() const { return *owner_; }
    MenuItem* Parent() const { return parent_; }
    const std::vector<MenuItem*>& Items() const { return items_; }

    UINT CommandId() const { return id_; }
    // The pop-up HMENU of an item with sub-items, built from the model (null for a plain item).
    HMENU SubMenu();
    // Rebuilds this item's pop-up (and those below it) from the model when something changed.
    void Rebuild(bool recursive);

    // Raises onClick (pinned to the owning form, fenced).
    void Click();

    static MenuItem* FromCommandId(UINT id);
    static MenuItem* FromMenuHandle(HMENU menu);

private:
    friend class Form;
    friend class MenuArray;
    MenuItem(MenuItem& parent, std::wstring caption, std::wstring name, int index);
    void Init();
    void Changed();  // marks the containing HMENU for a rebuild
    HMENU Handle();  // the pop-up handle, created empty when missing
    static void Fill(HMENU target, const std::vector<MenuItem*>& items);

    Form* owner_;
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
    std::wstring caption_;
    std::wstring name_;
    int index_ = -1;
    bool visible_ = true, checked_ = false, enabled_ = true;
    UINT id_ = 0;
    HMENU menu_ = nullptr;
    bool dirty_ = true;
    bool orphan_ = false;  // its parent item was destroyed first
};

// A control array of menu items (mNewList(0) .. mNewList(n-1)), consecutive sub-items of `parent`.
class MenuArray {
public:
    MenuArray(MenuItem& parent, int count, std::wstring caption, std::wstring name = {});
    MenuItem& operator()(int index);  // runtime::Error 9 when out of range
    MenuItem& operator[](int index) { return (*this)(index); }
    int Count() const { return static_cast<int>(items_.size()); }
    int LBound() const { return 0; }
    int UBound() const { return Count() - 1; }
    // Click of any element, with its index.
    std::function<void(int index)> onClick;

private:
    std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace runtime
