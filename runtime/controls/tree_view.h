// TreeView: the system tree view with a Nodes collection.
//
//   NetTree.Nodes().Add({}, runtime::tvwLast, L"Music", L"音 乐MTV", 1);
//   NetTree.Nodes().Add(L"Music", runtime::tvwChild, url, title, 8);   // error 35602 if url is a key
//   runtime::Node* n = NetTree.HitTest(x, y);
// Nodes are numbered from 1 in the order they were added (Index; the numbers close up when a node
// is removed). Keys compare without regard to case and are unique in the whole tree. A Node
// reference stays valid until its node is removed.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "runtime/controls/common_controls.h"
#include "runtime/controls/item_view.h"

namespace runtime {

class TreeView;
class Node;

constexpr int tvwFirst = 0;
constexpr int tvwLast = 1;
constexpr int tvwNext = 2;
constexpr int tvwPrevious = 3;
constexpr int tvwChild = 4;

// A node named by index, key or reference (the Relative argument of Add); empty means none.
struct NodeRef {
    std::variant<std::monostate, int, std::wstring, Node*> ref;
    NodeRef() = default;
    NodeRef(int index) : ref(index) {}
    NodeRef(const wchar_t* key) : ref(std::wstring(key)) {}
    NodeRef(std::wstring key) : ref(std::move(key)) {}
    NodeRef(Node* node) : ref(node) {}
    NodeRef(Node& node) : ref(&node) {}
    bool Empty() const { return std::holds_alternative<std::monostate>(ref); }
};

class Node {
public:
    int Index() const;
    const std::wstring& Key() const { return key_; }
    const std::wstring& Text() const { return text_; }
    void Text(const std::wstring& text);
    int Image() const { return image_; }
    void Image(int image);
    int SelectedImage() const { return selectedImage_; }
    void SelectedImage(int image);
    bool Expanded() const { return expanded_; }
    void Expanded(bool on);
    bool Selected() const;
    void Selected(bool on);
    int Children() const { return static_cast<int>(children_.size()); }
    Node* Child() const { return children_.empty() ? nullptr : children_.front(); }
    Node* Parent() const { return parent_; }
    Node* Next() const;
    Node* Previous() const;
    Node* FirstSibling() const;
    Node* LastSibling() const;
    Node* Root() const;
    void EnsureVisible();
    std::wstring Tag;

private:
    friend class TreeView;
    friend class Nodes;
    const std::vector<Node*>& Siblings() const;
    TreeView* owner_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::wstring key_, text_;
    int image_ = 0, selectedImage_ = 0;
    bool expanded_ = false;
    HTREEITEM item_ = nullptr;
};

class Nodes {
public:
    // Adds a node placed by `relationship` to `relative` (tvwChild: its last child; tvwNext and
    // tvwPrevious: its sibling after or before it; tvwFirst and tvwLast: the first or last of its
    // siblings); without a relative the node is a root (first or last). Errors: 35602 for a key
    // already in the tree, 35601 when the relative does not exist, 35600 for a bad index.
    Node& Add(const NodeRef& relative = {}, int relationship = tvwLast, const std::wstring& key = {},
              const std::wstring& text = {}, int image = 0, int selectedImage = 0);
    int Count() const { return static_cast<int>(all_.size()); }
    Node& Item(const NodeRef& which);  // by index (1 .. Count) or key
    Node& operator()(const NodeRef& which) { return Item(which); }
    bool Exists(const std::wstring& key) const;
    // Removes the node with all its descendants.
    void Remove(const NodeRef& which);
    void Clear();

private:
    friend class TreeView;
    friend class Node;
    explicit Nodes(TreeView& owner) : owner_(owner) {}
    Node* Find(const NodeRef& which, bool raise);
    TreeView& owner_;
    std::vector<std::unique_ptr<Node>> all_;  // in Index order
    std::vector<Node*> roots_;
    // folded key -> node: a reply of thousands of channels would make linear lookups quadratic
    std::unordered_map<std::wstring, Node*> byKey_;
};

constexpr int tvwTreeLines = 0;
constexpr int tvwRootLines = 1;

class TreeView : public ItemView {
public:
    TreeView(Form& form, Control* container = nullptr);

    std::function<void(Node& node)> onNodeClick;
    std::function<void(Node& node)> onExpand;
    std::function<void(Node& node)> onCollapse;
    std::function<void()> onClick;

    Nodes& Nodes() { return nodes_; }
    // The selected node, or null; setting selects it.
    Node* SelectedItem();
    void SelectedItem(Node* node);
    // The node whose label or picture is at (x, y), in the container's units relative to the
    // control; or null.
    Node* HitTest(float x, float y);

    void ImageList(runtime::ImageList* list);  // not owned
    runtime::ImageList* ImageList() const { return images_; }
    int LineStyle() const { return lineStyle_; }
    void LineStyle(int style) { lineStyle_ = style; }  // before the form loads
    bool LabelEdit() const { return labelEdit_; }
    void LabelEdit(bool on) { labelEdit_ = on; }  // before the form loads
    bool HideSelection() const { return hideSelection_; }
    void HideSelection(bool on) { hideSelection_ = on; }  // before the form loads
    int Indentation() const { return indentation_; }
    void Indentation(int pixels);

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    friend class Node;
    friend class runtime::Nodes;
    void InsertNative(Node* node, Node* previous);
    void RemoveNative(Node* node);
    Node* FromItem(HTREEITEM item) const;

    runtime::Nodes nodes_{*this};
    runtime::ImageList* images_ = nullptr;
    int lineStyle_ = tvwTreeLines;
    bool labelEdit_ = false, hideSelection_ = true;
    int indentation_ = 0;
    Node* selected_ = nullptr;
};

}  // namespace runtime
