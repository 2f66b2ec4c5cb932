// The behaviour of the owner-drawn list ctxCoolList that needs no window: the item store, the
// current item and the selection, sorting and searching, the tab stops, the row layout, the
// scroll bar through CLongScroll, and the mouse, key, wheel and automatic-scrolling rules.
//
// What shows the list (ctxCoolList, or a fake in tests) derives from it and draws through the
// virtual members; coordinates are pixels of the list surface.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designtime/long_scroll.h"

namespace designtime {

struct ListRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A picture held by an item; the window side knows what is inside.
using ItemPicture = std::shared_ptr<const void>;

class CoolListCore {
public:
    CoolListCore();
    virtual ~CoolListCore();
    CoolListCore(const CoolListCore&) = delete;
    CoolListCore& operator=(const CoolListCore&) = delete;

    // ---- events ----
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int& keyCode, int& shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void(int& keyCode, int& shift)> onKeyUp;
    std::function<void()> onListIndexChange;
    std::function<void(int& button, int& shift, float& x, float& y)> onMouseDown;
    std::function<void(int& button, int& shift, float& x, float& y)> onMouseMove;
    std::function<void(int& button, int& shift, float& x, float& y)> onMouseUp;
    std::function<void()> onScroll;
    std::function<void()> onTopIndexChange;

    // ---- items ----
    void AddItem(const std::wstring& text, long icon = 0, long iconSelected = 0, long itemData = 0,
                 ItemPicture pic = {});
    void InsertItem(long index, const std::wstring& text, long icon = 0, long iconSelected = 0, long itemData = 0,
                    ItemPicture pic = {});
    void RemoveItem(long index);
    void Clear();
    // `text` empty (omitted) or reading as the number 0 keeps the text; negative icons keep theirs.
    void ModifyItem(long index, const std::wstring& text = L"0", long icon = -1, long iconSelected = -1);
    long FindFirst(const std::wstring& findString, long startIndex = 0, bool startWith = false) const;
    void Order();
    long OrderType() const { return orderType_; }
    void OrderType(long v) { orderType_ = v; }

    std::wstring ItemText(long index) const;
    void ItemText(long index, const std::wstring& text);
    long ItemIcon(long index) const;
    void ItemIcon(long index, long icon);
    long ItemIconSelected(long index) const;
    void ItemIconSelected(long index, long icon);
    int ItemData(long index) const;
    void ItemData(long index, int data);
    bool ItemSelected(long index) const;
    void ItemSelected(long index, bool on);
    bool ItemSeperator(long index) const;
    ItemPicture ItemPictureOf(long index) const;

    long ListCount() const { return static_cast<long>(items_.size()); }
    long ListIndex() const { return listIndex_; }
    void ListIndex(long v);
    long SelectMode() const { return selectMode_; }
    void SelectMode(long v);
    long SelectedCount() const;
    long TopIndex() const { return scroll_.Value(); }
    void TopIndex(long v);
    bool HoverSelection() const { return hover_; }
    void HoverSelection(bool on);

    // ---- layout and appearance values ----
    long ItemHeight() const { return itemHeight_; }
    void ItemHeight(long v);
    bool ItemHeightAuto() const { return itemHeightAuto_; }
    void ItemHeightAuto(bool on);
    long ItemOffset() const { return itemOffset_; }
    void ItemOffset(long v);
    long ItemTextLeft() const { return itemTextLeft_; }
    void ItemTextLeft(long v);
    long BoxOffset() const { return boxOffset_; }
    void BoxOffset(long v);
    bool Focus() const { return focus_; }
    void Focus(bool on);
    // Tab stops from "30, 150": two or more values are taken, one value leaves every stop 0.
    void SetTabs(const std::wstring& tabs);
    const std::vector<long>& TabStops() const { return tabs_; }
    bool TabsSet() const { return tabsSet_; }

    int RowHeight() const { return h_; }       // the effective item height
    int VisibleRows() const { return rows_; }
    ListRect RowRect(int row) const;
    ListRect TextRect(int row) const;
    int SurfaceWidth() const;  // W: the inner width less a shown scroll bar

    // ---- input, from the window side ----
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    // One wheel notification; `wParam` as the message gives it (negative: toward the user).
    void Wheel(std::int32_t wParam);
    // The automatic-scrolling timer fired.
    void AutoScrollTick();
    // Step interval in milliseconds for a pointer at `y` beyond the edge of a list `innerHeight` high.
    static int AutoScrollInterval(int y, int innerHeight);
    bool Pressed() const { return pressed_; }
    bool DragSelection() const { return dragSelection_; }

    void GotFocus();
    void LostFocus();
    bool HasFocusFlag() const { return hasFocus_; }

    // Lays out rows for an inner size; returns the inner height the control should take.
    int ResizeLayout(int innerWidth, int innerHeight);
    void ScrollBarUpdate();
    CLongScroll& Scroller() { return scroll_; }

    // The in-place editor.
    void StartEdit();
    void EndEdit(bool modify = false);
    bool Editing() const { return editing_; }

protected:
    // ---- what the window side does ----
    virtual void PaintItem(long a) {}
    virtual void InvertFocusRect(const ListRect& r) {}
    virtual void ClearSurface() {}
    virtual bool ControlVisible() const { return true; }
    virtual bool UserMode() const { return true; }
    virtual int LineHeight() const { return 12; }  // of the surface font, rounded
    virtual int ScrollBarWidth() const { return 16; }
    virtual void ShowScrollBar(bool show) {}
    virtual void StartAutoScrollTimer(int ms) {}
    virtual void StopAutoScrollTimer() {}
    virtual void DirectDrawing(bool on) {}
    virtual void OpenEditor() {}
    virtual std::wstring EditorText() const { return {}; }
    virtual void HideEditor() {}
    virtual void DesignerPreview() {}
    // A request to repaint every row: the repaint of all rows, or the designer's preview.
    virtual void RequestRepaint();

    void RepaintAll();
    void DrawFocusMark();
    void RepaintItem(long a);  // the item, and its focus mark when it is current
    bool ScrollShown() const { return scrollShown_; }
    int InnerHeight() const { return innerHeight_; }
    int InnerWidth() const { return innerWidth_; }
    bool resizing_ = false;

private:
    struct Item {
        std::wstring text;
        std::int16_t icon = 0, iconSelected = 0, data = 0;
        ItemPicture pic;
        bool separator = false;
        bool selected = false;
    };
    Item MakeItem(const std::wstring& text, long icon, long iconSelected, long itemData, ItemPicture pic) const;
    // Error 9 for a negative index, 381 for one past the last item.
    void CheckIndex(long index) const;
    Item& At(long index);  // the item after CheckIndex
    const Item& At(long index) const;
    // A 16-bit number of the item (after the index check and the narrowing), then its repaint.
    void StoreNarrowed(long index, std::int16_t Item::*field, long value);
    void Bar(bool show);
    void ComputeHeight();
    void ScrollHandler();
    void AutoScrollStep();
    void EnterAutoScroll(bool down);
    int RowOf(float y) const;

    std::vector<Item> items_;
    long listIndex_ = -1;
    long previous_ = -1;
    bool scrollIntoView_ = true;
    long selectMode_ = 0, orderType_ = 0;
    bool hover_ = false;
    long itemHeight_ = 0;
    bool itemHeightAuto_ = true;
    long itemOffset_ = 0, itemTextLeft_ = 2, boxOffset_ = 1;
    bool focus_ = true;
    std::vector<long> tabs_;
    bool tabsSet_ = false;
    int h_ = 12, rows_ = 0, innerWidth_ = 0, innerHeight_ = 0;
    bool scrollShown_ = false;
    CLongScroll scroll_;
    long lastScroll_ = 0;
    // input state
    bool pressed_ = false, dragSelection_ = false, hasFocus_ = false, editing_ = false;
    float lastSelecting_ = -1;
    int pointerY_ = 0;
    int autoDirection_ = 0;  // 1 down, -1 up, 0 none
};

}  // namespace designtime
