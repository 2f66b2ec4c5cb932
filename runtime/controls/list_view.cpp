#include "runtime/controls/list_view.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/error.h"
#include "runtime/forms/app.h"

namespace runtime {

// ---------------------------------------------------------------- ColumnHeader

int ColumnHeader::Index() const { return owner_->ColumnPosition(this) + 1; }

void ColumnHeader::Text(const std::wstring& text) {
    text_ = text;
    if (HWND h = owner_->hWnd()) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = text_.data();
        SendMessageW(h, LVM_SETCOLUMNW, static_cast<WPARAM>(owner_->ColumnPosition(this)), reinterpret_cast<LPARAM>(&c));
    }
}

float ColumnHeader::Width() const {
    if (HWND h = owner_->hWnd())
        return owner_->FromPx(static_cast<int>(SendMessageW(h, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(owner_->ColumnPosition(this)), 0)));
    return owner_->FromPx(widthPx_);
}

void ColumnHeader::Width(float width) {
    widthPx_ = owner_->ToPx(width);
    if (HWND h = owner_->hWnd())
        SendMessageW(h, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(owner_->ColumnPosition(this)), widthPx_);
}

// ---------------------------------------------------------------- ColumnHeaders

ColumnHeader& ColumnHeaders::Add(const std::wstring& text, float width, const std::wstring& key, int alignment, int index) {
    if (index < 0 || index > Count() + 1) Raise(kErrIndexOutOfBounds, L"ColumnHeaders", L"Index out of bounds");
    int pos = index == 0 ? Count() : index - 1;
    auto col = std::make_unique<ColumnHeader>();
    col->owner_ = &owner_;
    col->key_ = key;
    col->text_ = text;
    col->widthPx_ = width < 0 ? 100 : owner_.ToPx(width);
    col->alignment_ = alignment;
    ColumnHeader& ref = *col;
    cols_.insert(cols_.begin() + pos, std::move(col));
    owner_.InsertNativeColumn(pos);
    return ref;
}

ColumnHeader& ColumnHeaders::Item(int index) {
    if (index < 1 || index > Count()) Raise(kErrIndexOutOfBounds, L"ColumnHeaders", L"Index out of bounds");
    return *cols_[static_cast<size_t>(index - 1)];
}

void ColumnHeaders::Remove(int index) {
    Item(index);
    cols_.erase(cols_.begin() + (index - 1));
    if (HWND h = owner_.hWnd()) SendMessageW(h, LVM_DELETECOLUMN, static_cast<WPARAM>(index - 1), 0);
}

void ColumnHeaders::Clear() {
    while (Count() > 0) Remove(Count());
}

// ---------------------------------------------------------------- ListItem

int ListItem::Index() const { return owner_->Position(this) + 1; }

void ListItem::Text(const std::wstring& text) {
    text_ = text;
    if (HWND h = owner_->hWnd()) {
        LVITEMW it{};
        it.iSubItem = 0;
        it.pszText = text_.data();
        SendMessageW(h, LVM_SETITEMTEXTW, static_cast<WPARAM>(owner_->Position(this)), reinterpret_cast<LPARAM>(&it));
    }
}

std::wstring ListItem::SubItems(int i) const {
    if (i < 1 || i >= std::max(owner_->columns_.Count(), 1)) Raise(err::InvalidPropertyValue, L"ListItem");
    return static_cast<size_t>(i) < sub_.size() ? sub_[static_cast<size_t>(i)] : std::wstring();
}

void ListItem::SubItems(int i, const std::wstring& text) {
    if (i < 1 || i >= std::max(owner_->columns_.Count(), 1)) Raise(err::InvalidPropertyValue, L"ListItem");
    if (sub_.size() <= static_cast<size_t>(i)) sub_.resize(static_cast<size_t>(i) + 1);
    sub_[static_cast<size_t>(i)] = text;
    if (HWND h = owner_->hWnd()) {
        LVITEMW it{};
        it.iSubItem = i;
        it.pszText = sub_[static_cast<size_t>(i)].data();
        SendMessageW(h, LVM_SETITEMTEXTW, static_cast<WPARAM>(owner_->Position(this)), reinterpret_cast<LPARAM>(&it));
    }
}

void ListItem::SmallIcon(int image) {
    smallIcon_ = image;
    if (HWND h = owner_->hWnd()) {
        LVITEMW it{};
        it.mask = LVIF_IMAGE;
        it.iItem = owner_->Position(this);
        it.iImage = (owner_->view_ == lvwIcon ? icon_ : smallIcon_) - 1;
        SendMessageW(h, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
}

void ListItem::Icon(int image) {
    icon_ = image;
    if (owner_->view_ == lvwIcon) SmallIcon(smallIcon_);
}

void ListItem::Checked(bool on) {
    checked_ = on;
    if (HWND h = owner_->hWnd()) {
        ItemView::Quiet q(owner_->quiet_);
        LVITEMW it{};
        it.stateMask = LVIS_STATEIMAGEMASK;
        it.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
        SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(owner_->Position(this)), reinterpret_cast<LPARAM>(&it));
    }
}

void ListItem::Selected(bool on) {
    if (on && !owner_->multiSelect_)
        for (auto& other : owner_->items_.items_)
            if (other.get() != this) other->selected_ = false;
    selected_ = on;
    if (HWND h = owner_->hWnd()) {
        ItemView::Quiet q(owner_->quiet_);
        LVITEMW it{};
        it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        it.state = on ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(owner_->Position(this)), reinterpret_cast<LPARAM>(&it));
    }
}

void ListItem::EnsureVisible() {
    if (HWND h = owner_->hWnd()) SendMessageW(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(owner_->Position(this)), FALSE);
}

// ---------------------------------------------------------------- ListItems

ListItem& ListItems::Add(const std::wstring& key, const std::wstring& text, int icon, int smallIcon, int index) {
    if (index < 0 || index > Count() + 1) Raise(kErrIndexOutOfBounds, L"ListItems", L"Index out of bounds");
    if (!key.empty())
        for (auto& it : items_)
            if (ItemView::KeyEquals(it->key_, key)) Raise(kErrKeyNotUnique, L"ListItems", L"Key is not unique in collection");
    int pos = index == 0 ? Count() : index - 1;
    auto item = std::make_unique<ListItem>();
    item->owner_ = &owner_;
    item->key_ = key;
    item->text_ = text;
    item->icon_ = icon;
    item->smallIcon_ = smallIcon;
    ListItem& ref = *item;
    items_.insert(items_.begin() + pos, std::move(item));
    owner_.InsertNativeItem(pos);
    return ref;
}

ListItem& ListItems::Item(int index) {
    if (index < 1 || index > Count()) Raise(kErrIndexOutOfBounds, L"ListItems", L"Index out of bounds");
    return *items_[static_cast<size_t>(index - 1)];
}

ListItem& ListItems::Item(const std::wstring& key) {
    for (auto& it : items_)
        if (!key.empty() && ItemView::KeyEquals(it->key_, key)) return *it;
    Raise(kErrElementNotFound, L"ListItems", L"Element not found");
}

void ListItems::Remove(int index) {
    Item(index);
    if (HWND h = owner_.hWnd()) {
        ItemView::Quiet q(owner_.quiet_);
        SendMessageW(h, LVM_DELETEITEM, static_cast<WPARAM>(index - 1), 0);
    }
    items_.erase(items_.begin() + (index - 1));
}

void ListItems::Clear() {
    if (HWND h = owner_.hWnd()) {
        ItemView::Quiet q(owner_.quiet_);
        SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
    }
    items_.clear();
}

// ---------------------------------------------------------------- ListView

ListView::ListView(Form& form, Control* container) : ItemView(form, container) {}

float ListView::FromPx(int px) const { return ToUnits(px); }

int ListView::Position(const ListItem* item) const {
    const auto& v = items_.items_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == item) return static_cast<int>(i);
    return -1;
}

int ListView::ColumnPosition(const ColumnHeader* col) const {
    const auto& v = columns_.cols_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == col) return static_cast<int>(i);
    return -1;
}

void ListView::InsertNativeColumn(int pos) {
    HWND h = hWnd();
    if (!h) return;
    ColumnHeader& c = *columns_.cols_[static_cast<size_t>(pos)];
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.fmt = c.alignment_ == 1 ? LVCFMT_RIGHT : c.alignment_ == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
    col.cx = c.widthPx_;
    col.pszText = c.text_.data();
    col.iSubItem = pos;
    SendMessageW(h, LVM_INSERTCOLUMNW, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(&col));
}

void ListView::InsertNativeItem(int pos) {
    HWND h = hWnd();
    if (!h) return;
    ListItem& item = *items_.items_[static_cast<size_t>(pos)];
    ItemView::Quiet q(quiet_);
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    it.iItem = pos;
    it.pszText = item.text_.data();
    it.iImage = (view_ == lvwIcon ? item.icon_ : item.smallIcon_) - 1;
    it.stateMask = LVIS_SELECTED;
    it.state = item.selected_ ? LVIS_SELECTED : 0;
    SendMessageW(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    for (size_t i = 1; i < item.sub_.size(); ++i) {
        LVITEMW s{};
        s.iSubItem = static_cast<int>(i);
        s.pszText = item.sub_[i].data();
        SendMessageW(h, LVM_SETITEMTEXTW, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(&s));
    }
    if (checkboxes_) {
        LVITEMW s{};
        s.stateMask = LVIS_STATEIMAGEMASK;
        s.state = INDEXTOSTATEIMAGEMASK(item.checked_ ? 2 : 1);
        SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(&s));
    }
}

void ListView::ApplyExStyle() {
    HWND h = hWnd();
    if (!h) return;
    DWORD ex = LVS_EX_LABELTIP;
    if (checkboxes_) ex |= LVS_EX_CHECKBOXES;
    if (fullRowSelect_) ex |= LVS_EX_FULLROWSELECT;
    if (gridLines_) ex |= LVS_EX_GRIDLINES;
    ItemView::Quiet q(quiet_);
    SendMessageW(h, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP, ex);
    if (checkboxes_) {
        // the check states the list had before its boxes were shown
        for (size_t i = 0; i < items_.items_.size(); ++i) {
            LVITEMW s{};
            s.stateMask = LVIS_STATEIMAGEMASK;
            s.state = INDEXTOSTATEIMAGEMASK(items_.items_[i]->checked_ ? 2 : 1);
            SendMessageW(h, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&s));
        }
    }
}

void ListView::CreateWindows(HWND containerWindow) {
    DWORD style = LVS_SHAREIMAGELISTS;
    switch (view_) {
    case lvwIcon: style |= LVS_ICON; break;
    case lvwSmallIcon: style |= LVS_SMALLICON; break;
    case lvwList: style |= LVS_LIST; break;
    default: style |= LVS_REPORT; break;
    }
    if (!multiSelect_) style |= LVS_SINGLESEL;
    if (!hideSelection_) style |= LVS_SHOWSELALWAYS;
    if (labelEdit_) style |= LVS_EDITLABELS;
    if (hideHeaders_) style |= LVS_NOCOLUMNHEADER;
    HWND h = CreateNative(containerWindow, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE);
    if (!h) return;
    SendMessageW(h, LVM_SETUNICODEFORMAT, TRUE, 0);
    ApplyExStyle();
    if (smallIcons_) SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallIcons_->Handle()));
    if (icons_) SendMessageW(h, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(icons_->Handle()));
    for (int i = 0; i < columns_.Count(); ++i) InsertNativeColumn(i);
    for (int i = 0; i < items_.Count(); ++i) InsertNativeItem(i);
}

void ListView::DestroyWindows() {
    // the control makes this list itself for its check boxes; the program never sets one
    HWND h = hWnd();
    auto state = h ? reinterpret_cast<HIMAGELIST>(SendMessageW(h, LVM_GETIMAGELIST, LVSIL_STATE, 0)) : nullptr;
    ItemView::DestroyWindows();
    if (state) ImageList_Destroy(state);
}

void ListView::View(int view) {
    view_ = view;
    if (HWND h = hWnd()) {
        static const DWORD styles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
        LONG_PTR s = GetWindowLongPtrW(h, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_TYPEMASK);
        SetWindowLongPtrW(h, GWL_STYLE, s | styles[std::clamp(view, 0, 3)]);
    }
}

void ListView::Checkboxes(bool on) {
    checkboxes_ = on;
    ApplyExStyle();
}

void ListView::FullRowSelect(bool on) {
    fullRowSelect_ = on;
    ApplyExStyle();
}

void ListView::GridLines(bool on) {
    gridLines_ = on;
    ApplyExStyle();
}

void ListView::SmallIcons(runtime::ImageList* list) {
    smallIcons_ = list;
    if (HWND h = hWnd())
        SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

void ListView::Icons(runtime::ImageList* list) {
    icons_ = list;
    if (HWND h = hWnd())
        SendMessageW(h, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

ListItem* ListView::SelectedItem() {
    for (auto& it : items_.items_)
        if (it->selected_) return it.get();
    return nullptr;
}

void ListView::SelectedItem(ListItem* item) {
    if (item) {
        item->Selected(true);
    } else {
        for (auto& it : items_.items_)
            if (it->selected_) it->Selected(false);
    }
}

ListItem* ListView::HitTest(float x, float y) {
    HWND h = hWnd();
    if (!h) return nullptr;
    LVHITTESTINFO info{};
    info.pt = POINT{ToPx(x), ToPx(y)};
    int i = static_cast<int>(SendMessageW(h, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (i < 0 || i >= items_.Count() || !(info.flags & LVHT_ONITEM)) return nullptr;
    return items_.items_[static_cast<size_t>(i)].get();
}

bool ListView::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return NativeControl::Reflect(msg, wp, lp, result);
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    switch (hdr->code) {
    case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
        if (nm->iItem < 0 || nm->iItem >= items_.Count() || !(nm->uChanged & LVIF_STATE)) break;
        ListItem& item = *items_.items_[static_cast<size_t>(nm->iItem)];
        if ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) item.selected_ = (nm->uNewState & LVIS_SELECTED) != 0;
        UINT newImage = (nm->uNewState & LVIS_STATEIMAGEMASK) >> 12;
        UINT oldImage = (nm->uOldState & LVIS_STATEIMAGEMASK) >> 12;
        if (newImage != 0 && newImage != oldImage) {
            bool checked = newImage == 2;
            bool changed = checked != item.checked_;
            item.checked_ = checked;
            if (changed && quiet_ == 0 && onItemCheck) RaiseEvent(L"ItemCheck", [&] { onItemCheck(item); });
        }
        break;
    }
    case NM_CLICK: {
        auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lp);
        if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
        if (nm->iItem >= 0 && nm->iItem < items_.Count() && onItemClick) {
            ListItem& item = *items_.items_[static_cast<size_t>(nm->iItem)];
            RaiseEvent(L"ItemClick", [&] { onItemClick(item); });
        }
        break;
    }
    case LVN_COLUMNCLICK: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
        if (nm->iSubItem >= 0 && nm->iSubItem < columns_.Count() && onColumnClick) {
            ColumnHeader& col = *columns_.cols_[static_cast<size_t>(nm->iSubItem)];
            RaiseEvent(L"ColumnClick", [&] { onColumnClick(col); });
        }
        break;
    }
    default:
        break;
    }
    result = 0;
    return true;
}

}  // namespace runtime
