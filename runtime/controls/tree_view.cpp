#include "runtime/controls/tree_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "runtime/core/error.h"
#include "runtime/forms/app.h"

namespace runtime {

// ---------------------------------------------------------------- Node

int Node::Index() const {
    const auto& all = owner_->nodes_.all_;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == this) return static_cast<int>(i) + 1;
    return 0;
}

const std::vector<Node*>& Node::Siblings() const { return parent_ ? parent_->children_ : owner_->nodes_.roots_; }

Node* Node::Next() const {
    const auto& s = Siblings();
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() || it + 1 == s.end() ? nullptr : *(it + 1);
}

Node* Node::Previous() const {
    const auto& s = Siblings();
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() || it == s.begin() ? nullptr : *(it - 1);
}

Node* Node::FirstSibling() const { return Siblings().front(); }
Node* Node::LastSibling() const { return Siblings().back(); }

Node* Node::Root() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return const_cast<Node*>(n);
}

void Node::Text(const std::wstring& text) {
    text_ = text;
    if (item_ && owner_->hWnd()) {
        TVITEMW it{};
        it.mask = TVIF_TEXT;
        it.hItem = item_;
        it.pszText = text_.data();
        SendMessageW(owner_->hWnd(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
}

void Node::Image(int image) {
    image_ = image;
    if (item_ && owner_->hWnd()) {
        TVITEMW it{};
        it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        it.hItem = item_;
        it.iImage = image_ - 1;
        it.iSelectedImage = (selectedImage_ ? selectedImage_ : image_) - 1;
        SendMessageW(owner_->hWnd(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
}

void Node::SelectedImage(int image) {
    selectedImage_ = image;
    Image(image_);
}

void Node::Expanded(bool on) {
    expanded_ = on;
    if (item_ && owner_->hWnd()) {
        ItemView::Quiet q(owner_->quiet_);
        SendMessageW(owner_->hWnd(), TVM_EXPAND, on ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item_));
    }
}

bool Node::Selected() const { return owner_->SelectedItem() == this; }

void Node::Selected(bool on) {
    if (on)
        owner_->SelectedItem(this);
    else if (Selected())
        owner_->SelectedItem(nullptr);
}

void Node::EnsureVisible() {
    if (item_ && owner_->hWnd()) SendMessageW(owner_->hWnd(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
}

// ---------------------------------------------------------------- Nodes

Node* Nodes::Find(const NodeRef& which, bool raise) {
    if (auto* i = std::get_if<int>(&which.ref)) {
        if (*i >= 1 && *i <= Count()) return all_[static_cast<size_t>(*i - 1)].get();
        if (raise) Raise(kErrIndexOutOfBounds, L"Nodes", L"Index out of bounds");
        return nullptr;
    }
    if (auto* k = std::get_if<std::wstring>(&which.ref)) {
        if (!k->empty()) {
            auto it = byKey_.find(ItemView::KeyFold(*k));
            if (it != byKey_.end()) return it->second;
        }
        if (raise) Raise(kErrElementNotFound, L"Nodes", L"Element not found");
        return nullptr;
    }
    if (auto* p = std::get_if<Node*>(&which.ref)) {
        for (auto& n : all_)
            if (n.get() == *p) return *p;
        if (raise) Raise(kErrElementNotFound, L"Nodes", L"Element not found");
        return nullptr;
    }
    if (raise) Raise(kErrElementNotFound, L"Nodes", L"Element not found");
    return nullptr;
}

bool Nodes::Exists(const std::wstring& key) const { return !key.empty() && byKey_.count(ItemView::KeyFold(key)) > 0; }

Node& Nodes::Add(const NodeRef& relative, int relationship, const std::wstring& key, const std::wstring& text,
                 int image, int selectedImage) {
    if (relationship < tvwFirst || relationship > tvwChild) Raise(err::InvalidProcedureCall, L"Nodes");
    std::wstring folded = ItemView::KeyFold(key);
    if (!key.empty() && byKey_.count(folded)) Raise(kErrKeyNotUnique, L"Nodes", L"Key is not unique in collection");
    Node* rel = relative.Empty() ? nullptr : Find(relative, true);
    auto node = std::make_unique<Node>();
    Node* n = node.get();
    n->owner_ = &owner_;
    n->key_ = key;
    n->text_ = text;
    n->image_ = image;
    n->selectedImage_ = selectedImage;
    std::vector<Node*>* siblings = &roots_;
    size_t pos = roots_.size();
    if (rel) {
        if (relationship == tvwChild) {
            n->parent_ = rel;
            siblings = &rel->children_;
            pos = siblings->size();
        } else {
            n->parent_ = rel->parent_;
            siblings = rel->parent_ ? &rel->parent_->children_ : &roots_;
            auto at = std::find(siblings->begin(), siblings->end(), rel) - siblings->begin();
            switch (relationship) {
            case tvwFirst: pos = 0; break;
            case tvwNext: pos = static_cast<size_t>(at) + 1; break;
            case tvwPrevious: pos = static_cast<size_t>(at); break;
            default: pos = siblings->size(); break;
            }
        }
    } else if (relationship == tvwFirst) {
        pos = 0;
    }
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(pos), n);
    all_.push_back(std::move(node));
    if (!key.empty()) byKey_.emplace(std::move(folded), n);
    owner_.InsertNative(n, pos > 0 ? (*siblings)[pos - 1] : nullptr);
    return *n;
}

Node& Nodes::Item(const NodeRef& which) { return *Find(which, true); }

void Nodes::Remove(const NodeRef& which) {
    Node* n = Find(which, true);
    owner_.RemoveNative(n);
    // the node and its descendants leave the collection; the rest close up
    std::vector<Node*> gone{n};
    for (size_t i = 0; i < gone.size(); ++i)
        for (Node* c : gone[i]->children_) gone.push_back(c);
    auto& siblings = n->parent_ ? n->parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), n), siblings.end());
    std::unordered_set<Node*> goneSet(gone.begin(), gone.end());
    for (Node* g : gone) {
        if (owner_.selected_ == g) owner_.selected_ = nullptr;
        if (!g->key_.empty()) byKey_.erase(ItemView::KeyFold(g->key_));
    }
    all_.erase(std::remove_if(all_.begin(), all_.end(), [&](const std::unique_ptr<Node>& p) { return goneSet.count(p.get()) > 0; }),
               all_.end());
}

void Nodes::Clear() {
    if (HWND h = owner_.hWnd()) {
        ItemView::Quiet q(owner_.quiet_);
        SendMessageW(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
    owner_.selected_ = nullptr;
    roots_.clear();
    byKey_.clear();
    all_.clear();
}

// ---------------------------------------------------------------- TreeView

TreeView::TreeView(Form& form, Control* container) : ItemView(form, container) {}


Node* TreeView::FromItem(HTREEITEM item) const {
    if (!item) return nullptr;
    for (auto& n : nodes_.all_)
        if (n->item_ == item) return n.get();
    return nullptr;
}

void TreeView::InsertNative(Node* n, Node* prev) {
    HWND h = hWnd();
    if (!h) return;
    ItemView::Quiet q(quiet_);
    TVINSERTSTRUCTW ins{};
    ins.hParent = n->parent_ ? n->parent_->item_ : TVI_ROOT;
    ins.hInsertAfter = prev ? prev->item_ : TVI_FIRST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    ins.item.pszText = n->text_.data();
    ins.item.iImage = n->image_ - 1;
    ins.item.iSelectedImage = (n->selectedImage_ ? n->selectedImage_ : n->image_) - 1;
    ins.item.lParam = reinterpret_cast<LPARAM>(n);
    n->item_ = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    if (n->parent_ && n->parent_->expanded_)
        SendMessageW(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(n->parent_->item_));
}

void TreeView::RemoveNative(Node* n) {
    HWND h = hWnd();
    if (!h || !n->item_) return;
    ItemView::Quiet q(quiet_);
    SendMessageW(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(n->item_));
}

void TreeView::CreateWindows(HWND containerWindow) {
    DWORD style = TVS_HASLINES | TVS_HASBUTTONS;
    if (lineStyle_ == tvwRootLines) style |= TVS_LINESATROOT;
    if (labelEdit_) style |= TVS_EDITLABELS;
    if (!hideSelection_) style |= TVS_SHOWSELALWAYS;
    HWND h = CreateNative(containerWindow, WC_TREEVIEWW, style, WS_EX_CLIENTEDGE);
    if (!h) return;
    SendMessageW(h, TVM_SETUNICODEFORMAT, TRUE, 0);
    if (images_) SendMessageW(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_->Handle()));
    if (indentation_ > 0) SendMessageW(h, TVM_SETINDENT, static_cast<WPARAM>(indentation_), 0);
    // parents before children, siblings in order
    std::vector<Node*> order;
    auto insertAll = [&](const std::vector<Node*>& siblings) {
        Node* prev = nullptr;
        for (Node* c : siblings) {
            InsertNative(c, prev);
            prev = c;
            order.push_back(c);
        }
    };
    insertAll(nodes_.roots_);
    for (size_t i = 0; i < order.size(); ++i) insertAll(order[i]->children_);
    ItemView::Quiet q(quiet_);
    for (Node* n : order)
        if (n->expanded_) SendMessageW(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(n->item_));
    if (selected_) SendMessageW(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected_->item_));
}

Node* TreeView::SelectedItem() {
    if (HWND h = hWnd())
        selected_ = FromItem(reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    return selected_;
}

void TreeView::SelectedItem(Node* node) {
    selected_ = node;
    if (HWND h = hWnd()) {
        ItemView::Quiet q(quiet_);
        SendMessageW(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node ? node->item_ : nullptr));
    }
}

Node* TreeView::HitTest(float x, float y) {
    HWND h = hWnd();
    if (!h) return nullptr;
    TVHITTESTINFO info{};
    info.pt = POINT{ToPx(x), ToPx(y)};
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (!(info.flags & TVHT_ONITEM)) return nullptr;
    return FromItem(item);
}

void TreeView::ImageList(runtime::ImageList* list) {
    images_ = list;
    if (HWND h = hWnd())
        SendMessageW(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

void TreeView::Indentation(int pixels) {
    indentation_ = pixels;
    if (HWND h = hWnd()) SendMessageW(h, TVM_SETINDENT, static_cast<WPARAM>(pixels), 0);
}

bool TreeView::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return NativeControl::Reflect(msg, wp, lp, result);
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    result = 0;
    switch (hdr->code) {
    case TVN_SELCHANGEDW: {
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(lp);
        selected_ = FromItem(nm->itemNew.hItem);
        if (selected_ && quiet_ == 0 && onNodeClick) {
            Node& n = *selected_;
            RaiseEvent(L"NodeClick", [&] { onNodeClick(n); });
        }
        return true;
    }
    case TVN_ITEMEXPANDEDW: {
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(lp);
        Node* n = FromItem(nm->itemNew.hItem);
        if (!n) return true;
        UINT state = static_cast<UINT>(SendMessageW(hWnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(nm->itemNew.hItem), TVIS_EXPANDED));
        bool expanded = (state & TVIS_EXPANDED) != 0;
        n->expanded_ = expanded;
        if (quiet_ == 0) {
            auto& fn = expanded ? onExpand : onCollapse;
            if (fn) RaiseEvent(expanded ? L"Expand" : L"Collapse", [&] { fn(*n); });
        }
        return true;
    }
    case NM_CLICK:
        if (onClick) RaiseEvent(L"Click", [&] { onClick(); });
        return true;
    default:
        return false;
    }
}

}  // namespace runtime
