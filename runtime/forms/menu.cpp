#include "runtime/forms/menu.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/core/error.h"
#include "runtime/forms/form.h"
#include "runtime/forms/lifetime.h"

namespace runtime {

namespace {

std::unordered_map<UINT, MenuItem*>& ItemsById() {
    static std::unordered_map<UINT, MenuItem*> map;
    return map;
}
std::unordered_map<HMENU, MenuItem*>& ItemsByMenu() {
    static std::unordered_map<HMENU, MenuItem*> map;
    return map;
}
std::vector<UINT>& FreeIds() {
    static std::vector<UINT> ids;
    return ids;
}
UINT g_nextId = 100;  // below: room for the fixed identifiers of dialogs
bool g_inPopup = false;

UINT AllocateId() {
    auto& free = FreeIds();
    if (!free.empty()) {
        UINT id = free.back();
        free.pop_back();
        return id;
    }
    return g_nextId++;  // 16-bit command identifiers: some 61,000 live items at most
}

void ClearMenu(HMENU menu) {
    if (!menu || !IsMenu(menu)) return;
    while (GetMenuItemCount(menu) > 0)
        if (!RemoveMenu(menu, 0, MF_BYPOSITION)) break;
}

}  // namespace

MenuItem::MenuItem(Form& owner, std::wstring caption, std::wstring name)
    : owner_(&owner), caption_(std::move(caption)), name_(std::move(name)) {
    owner.menus_.push_back(this);
    Init();
}

MenuItem::MenuItem(MenuItem& parent, std::wstring caption, std::wstring name)
    : MenuItem(parent, std::move(caption), std::move(name), -1) {}

MenuItem::MenuItem(MenuItem& parent, std::wstring caption, std::wstring name, int index)
    : owner_(parent.owner_), parent_(&parent), caption_(std::move(caption)), name_(std::move(name)), index_(index) {
    parent.items_.push_back(this);
    Init();
}

void MenuItem::Init() {
    id_ = AllocateId();
    ItemsById()[id_] = this;
    Changed();
}

MenuItem::~MenuItem() {
    for (MenuItem* c : items_) c->parent_ = nullptr, c->orphan_ = true;
    if (parent_) {
        auto& v = parent_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        ClearMenu(parent_->menu_);
        parent_->dirty_ = true;
    } else if (!orphan_) {
        auto& v = owner_->menus_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        ClearMenu(owner_->menuBar_);
        owner_->menuBarDirty_ = true;
    }
    if (menu_) {
        ClearMenu(menu_);
        ItemsByMenu().erase(menu_);
        DestroyMenu(menu_);
    }
    ItemsById().erase(id_);
    FreeIds().push_back(id_);
}

void MenuItem::Changed() {
    if (parent_)
        parent_->dirty_ = true;
    else if (!orphan_)
        owner_->MenuChanged();
}

void MenuItem::Caption(std::wstring caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    Changed();
}
void MenuItem::Visible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    Changed();
}
void MenuItem::Checked(bool on) {
    if (on == checked_) return;
    checked_ = on;
    Changed();
}
void MenuItem::Enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Changed();
}

HMENU MenuItem::Handle() {
    if (!menu_ && !items_.empty()) {
        menu_ = CreatePopupMenu();
        ItemsByMenu()[menu_] = this;
        dirty_ = true;
    }
    return menu_;
}

HMENU MenuItem::SubMenu() {
    Rebuild(false);
    return menu_;
}

void MenuItem::Rebuild(bool recursive) {
    if (items_.empty()) return;
    Handle();
    if (dirty_) {
        Fill(menu_, items_);
        dirty_ = false;
        if (owner_->onMenuBuilt) Fenced(L"onMenuBuilt", [&] { owner_->onMenuBuilt(menu_, false); });
    }
    if (recursive)
        for (MenuItem* c : items_)
            if (c->visible_) c->Rebuild(true);
}

void MenuItem::Fill(HMENU target, const std::vector<MenuItem*>& items) {
    ClearMenu(target);
    UINT pos = 0;
    for (MenuItem* m : items) {
        if (!m->visible_) continue;
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.wID = m->id_;
        if (m->IsSeparator()) {
            mi.fMask = MIIM_FTYPE | MIIM_ID;
            mi.fType = MFT_SEPARATOR;
        } else {
            mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
            mi.fType = MFT_STRING;
            mi.dwTypeData = const_cast<wchar_t*>(m->caption_.c_str());
            mi.fState = (m->checked_ ? MFS_CHECKED : 0u) | (m->enabled_ ? 0u : MFS_GRAYED);
            if (!m->items_.empty()) {
                mi.fMask |= MIIM_SUBMENU;
                mi.hSubMenu = m->Handle();
            }
        }
        InsertMenuItemW(target, pos++, TRUE, &mi);
    }
}

void MenuItem::Click() {
    Pin pin(*owner_);
    std::function<void()> handler = onClick;  // the item may go away inside its handler
    if (handler) Fenced(L"menu Click", [&] { handler(); });
}

MenuItem* MenuItem::FromCommandId(UINT id) {
    auto& map = ItemsById();
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

MenuItem* MenuItem::FromMenuHandle(HMENU menu) {
    auto& map = ItemsByMenu();
    auto it = map.find(menu);
    return it == map.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- control arrays

MenuArray::MenuArray(MenuItem& parent, int count, std::wstring caption, std::wstring name) {
    for (int i = 0; i < count; ++i) {
        items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(parent, caption, name, i)));
        items_.back()->onClick = [this, i] {
            if (onClick) onClick(i);
        };
    }
}

MenuItem& MenuArray::operator()(int index) {
    if (index < 0 || index >= Count()) Raise(err::SubscriptOutOfRange, L"MenuArray");
    return *items_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- pop-up menus

void Form::PopupMenu(MenuItem& menu, int flags, std::optional<float> x, std::optional<float> y, MenuItem* defaultItem) {
    if (!loaded_) Load();
    if (!hwnd_ || closing_ || g_inPopup || menu.Items().empty()) return;
    Pin pin(*this);
    Pin pinOwner(menu.Owner());
    menu.Rebuild(true);
    HMENU h = menu.menu_;
    if (!h) return;

    POINT pt;
    GetCursorPos(&pt);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    if (x) pt.x = origin.x + ToPixels(*x);
    if (y) pt.y = origin.y + ToPixels(*y);

    HMENU defaultMenu = nullptr;
    if (defaultItem && defaultItem->Parent() && defaultItem->Visible()) {
        defaultMenu = defaultItem->Parent()->menu_;
        if (defaultMenu) SetMenuDefaultItem(defaultMenu, defaultItem->CommandId(), FALSE);
    }
    UINT tpm = static_cast<UINT>(flags & (TPM_RIGHTBUTTON | TPM_CENTERALIGN | TPM_RIGHTALIGN)) | TPM_RETURNCMD;
    g_inPopup = true;
    // The menu's own form owns the loop, so its menu control draws the items whichever form shows
    // them; TPM_RETURNCMD keeps the click routing here.
    HWND owner = menu.Owner().hWnd();
    if (!owner) owner = hwnd_;
    UINT cmd = static_cast<UINT>(TrackPopupMenu(h, tpm, pt.x, pt.y, 0, owner, nullptr));
    g_inPopup = false;
    if (hwnd_) PostMessageW(hwnd_, WM_NULL, 0, 0);
    if (defaultMenu && IsMenu(defaultMenu)) SetMenuDefaultItem(defaultMenu, static_cast<UINT>(-1), FALSE);
    if (cmd)
        if (MenuItem* m = MenuItem::FromCommandId(cmd)) m->Click();
}

}  // namespace runtime
