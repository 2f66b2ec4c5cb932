// ListView: the system list view in report view, with columns, items and sub-items, check boxes,
// small icons from an image list, selection and hit testing.
//
//   ListView1.ColumnHeaders().Add(L"标题", ListView1.Width() * 0.5f);
//   runtime::ListItem& row = ListView1.ListItems().Add(L"", L"Title", 0, 1);
//   row.SubItems(1, L"http://...");
//   if (runtime::ListItem* hit = ListView1.HitTest(x, y)) hit->Selected(true);
// Items and columns are numbered from 1; sub-items from 1 (the item's text is column 0). A
// ListItem reference stays valid until its item is removed.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/common_controls.h"
#include "runtime/controls/item_view.h"

namespace runtime {

class ListView;

constexpr int lvwIcon = 0;
constexpr int lvwSmallIcon = 1;
constexpr int lvwList = 2;
constexpr int lvwReport = 3;

class ColumnHeader {
public:
    int Index() const;
    const std::wstring& Key() const { return key_; }
    const std::wstring& Text() const { return text_; }
    void Text(const std::wstring& text);
    float Width() const;  // the list view's container units
    void Width(float width);
    int Alignment() const { return alignment_; }

private:
    friend class ListView;
    friend class ColumnHeaders;
    ListView* owner_ = nullptr;
    std::wstring key_, text_;
    int widthPx_ = 100;
    int alignment_ = 0;
};

class ListItem {
public:
    int Index() const;
    const std::wstring& Key() const { return key_; }
    const std::wstring& Text() const { return text_; }
    void Text(const std::wstring& text);
    // Sub-item i (1 .. columns - 1); error 380 outside.
    std::wstring SubItems(int i) const;
    void SubItems(int i, const std::wstring& text);
    int SmallIcon() const { return smallIcon_; }
    void SmallIcon(int image);
    int Icon() const { return icon_; }
    void Icon(int image);
    bool Checked() const { return checked_; }
    void Checked(bool on);
    bool Selected() const { return selected_; }
    void Selected(bool on);
    void EnsureVisible();
    std::wstring Tag;

private:
    friend class ListView;
    friend class ListItems;
    ListView* owner_ = nullptr;
    std::wstring key_, text_;
    std::vector<std::wstring> sub_;
    int icon_ = 0, smallIcon_ = 0;
    bool checked_ = false, selected_ = false;
};

class ColumnHeaders {
public:
    // Adds a column at `index` (0: the end); width in the list view's container units (-1: the
    // default of about 100 pixels).
    ColumnHeader& Add(const std::wstring& text, float width = -1, const std::wstring& key = {}, int alignment = 0,
                      int index = 0);
    int Count() const { return static_cast<int>(cols_.size()); }
    ColumnHeader& Item(int index);  // error 35600 outside 1 .. Count
    ColumnHeader& operator()(int index) { return Item(index); }
    void Remove(int index);
    void Clear();

private:
    friend class ListView;
    friend class ColumnHeader;
    explicit ColumnHeaders(ListView& owner) : owner_(owner) {}
    ListView& owner_;
    std::vector<std::unique_ptr<ColumnHeader>> cols_;
};

class ListItems {
public:
    // Adds an item at `index` (0: the end); error 35602 for a key already used.
    ListItem& Add(const std::wstring& key = {}, const std::wstring& text = {}, int icon = 0, int smallIcon = 0,
                  int index = 0);
    int Count() const { return static_cast<int>(items_.size()); }
    ListItem& Item(int index);  // error 35600 outside 1 .. Count
    ListItem& Item(const std::wstring& key);  // error 35601 when no item has the key
    ListItem& operator()(int index) { return Item(index); }
    ListItem& operator()(const std::wstring& key) { return Item(key); }
    void Remove(int index);
    void Clear();

private:
    friend class ListView;
    friend class ListItem;
    explicit ListItems(ListView& owner) : owner_(owner) {}
    ListView& owner_;
    std::vector<std::unique_ptr<ListItem>> items_;
};

class ListView : public ItemView {
public:
    ListView(Form& form, Control* container = nullptr);

    std::function<void()> onClick;
    std::function<void(ListItem& item)> onItemClick;
    std::function<void(ListItem& item)> onItemCheck;  // the user changed a check box
    std::function<void(ColumnHeader& column)> onColumnClick;

    ColumnHeaders& ColumnHeaders() { return columns_; }
    ListItems& ListItems() { return items_; }

    int View() const { return view_; }
    void View(int view);
    bool Checkboxes() const { return checkboxes_; }
    void Checkboxes(bool on);
    bool FullRowSelect() const { return fullRowSelect_; }
    void FullRowSelect(bool on);
    bool GridLines() const { return gridLines_; }
    void GridLines(bool on);
    bool MultiSelect() const { return multiSelect_; }
    void MultiSelect(bool on) { multiSelect_ = on; }  // before the form loads
    bool HideSelection() const { return hideSelection_; }
    void HideSelection(bool on) { hideSelection_ = on; }  // before the form loads
    bool LabelEdit() const { return labelEdit_; }
    void LabelEdit(bool on) { labelEdit_ = on; }  // before the form loads
    bool HideColumnHeaders() const { return hideHeaders_; }
    void HideColumnHeaders(bool on) { hideHeaders_ = on; }  // before the form loads
    // The image lists; not owned, they must outlive the list view.
    void SmallIcons(runtime::ImageList* list);
    runtime::ImageList* SmallIcons() const { return smallIcons_; }
    void Icons(runtime::ImageList* list);

    // The selected item (the first one with MultiSelect), or null.
    ListItem* SelectedItem();
    void SelectedItem(ListItem* item);
    // The item at (x, y) in the container's units relative to the control, on any column; or null.
    ListItem* HitTest(float x, float y);

protected:
    void CreateWindows(HWND containerWindow) override;
    // Also destroys the check boxes' state image list, which the shared-image-list style leaves.
    void DestroyWindows() override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    friend class ListItem;
    friend class ColumnHeader;
    friend class runtime::ListItems;
    friend class runtime::ColumnHeaders;
    int Position(const ListItem* item) const;
    int ColumnPosition(const ColumnHeader* col) const;
    void InsertNativeItem(int pos);
    void InsertNativeColumn(int pos);
    void ApplyExStyle();
    float FromPx(int px) const;

    runtime::ColumnHeaders columns_{*this};
    runtime::ListItems items_{*this};
    int view_ = lvwReport;
    bool checkboxes_ = false, fullRowSelect_ = false, gridLines_ = false, multiSelect_ = false;
    bool hideSelection_ = true, labelEdit_ = false, hideHeaders_ = false;
    runtime::ImageList* smallIcons_ = nullptr;
    runtime::ImageList* icons_ = nullptr;
};

}  // namespace runtime
