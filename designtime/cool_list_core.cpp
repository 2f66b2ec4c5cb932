#include "designtime/cool_list_core.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "runtime/core/error.h"
#include "runtime/core/text.h"

namespace designtime {

namespace {

std::int16_t Narrow16(long v) {
    if (v < -32768 || v > 32767) runtime::Raise(runtime::err::Overflow);
    return static_cast<std::int16_t>(v);
}

// The separator flag: the text split at tabs has a second field that is exactly "-".
bool IsSeparatorText(const std::wstring& text) {
    auto first = text.find(L'\t');
    if (first == std::wstring::npos) return false;
    auto second = text.find(L'\t', first + 1);
    return text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1) == L"-";
}

// A text that reads as the number 0 ("0", " 0 ", "0.0") keeps the item's text in ModifyItem.
bool ReadsAsZero(const std::wstring& text) {
    if (text.empty()) return true;
    std::size_t used = 0;
    try {
        double v = std::stod(text, &used);
        while (used < text.size() && std::iswspace(text[used])) ++used;
        return used == text.size() && v == 0.0;
    } catch (...) {
        return false;
    }
}

}  // namespace

CoolListCore::CoolListCore() {
    scroll_.onChange = [this] { ScrollHandler(); };
}

CoolListCore::~CoolListCore() { scroll_.onChange = nullptr; }

CoolListCore::Item CoolListCore::MakeItem(const std::wstring& text, long icon, long iconSelected, long itemData,
                                          ItemPicture pic) const {
    Item item;
    item.text = text;
    item.icon = Narrow16(icon);
    item.iconSelected = Narrow16(iconSelected);
    item.data = Narrow16(itemData);
    item.pic = std::move(pic);
    item.separator = IsSeparatorText(text);
    return item;
}

void CoolListCore::CheckIndex(long index) const {
    if (index < 0) runtime::Raise(runtime::err::SubscriptOutOfRange);
    if (index > ListCount() - 1) runtime::Raise(runtime::err::InvalidPropertyArrayIndex);
}

CoolListCore::Item& CoolListCore::At(long index) {
    CheckIndex(index);
    return items_[index];
}

const CoolListCore::Item& CoolListCore::At(long index) const {
    CheckIndex(index);
    return items_[index];
}

void CoolListCore::StoreNarrowed(long index, std::int16_t Item::*field, long value) {
    Item& item = At(index);
    item.*field = Narrow16(value);
    RepaintItem(index);
}

void CoolListCore::AddItem(const std::wstring& text, long icon, long iconSelected, long itemData, ItemPicture pic) {
    items_.push_back(MakeItem(text, icon, iconSelected, itemData, std::move(pic)));
    ScrollBarUpdate();
    if (ListCount() <= rows_) PaintItem(ListCount() - 1);
}

void CoolListCore::InsertItem(long index, const std::wstring& text, long icon, long iconSelected, long itemData,
                              ItemPicture pic) {
    if (index < 0) runtime::Raise(runtime::err::SubscriptOutOfRange);
    if (ListCount() == 0 || index > ListCount()) runtime::Raise(runtime::err::InvalidPropertyArrayIndex);
    Item item = MakeItem(text, icon, iconSelected, itemData, std::move(pic));
    items_.insert(items_.begin() + index, std::move(item));
    ScrollBarUpdate();
    scrollIntoView_ = false;
    if (listIndex_ >= 0 && index <= listIndex_) ListIndex(listIndex_ + 1);
    RequestRepaint();
}

void CoolListCore::RemoveItem(long index) {
    if (index < 0) runtime::Raise(runtime::err::SubscriptOutOfRange);
    if (ListCount() == 0 || index > ListCount() - 1) runtime::Raise(runtime::err::InvalidPropertyArrayIndex);
    items_.erase(items_.begin() + index);
    ScrollBarUpdate();
    scrollIntoView_ = false;
    if (index < listIndex_) ListIndex(listIndex_ - 1);
    else if (index == listIndex_) ListIndex(-1);
    if (ListCount() < rows_) ClearSurface();
    RequestRepaint();
}

void CoolListCore::Clear() {
    Bar(false);
    scroll_.Max(0);
    ClearSurface();
    items_.clear();
    listIndex_ = -1;
    previous_ = -1;
}

void CoolListCore::ModifyItem(long index, const std::wstring& text, long icon, long iconSelected) {
    Item& item = At(index);
    std::int16_t i = icon >= 0 ? Narrow16(icon) : item.icon;
    std::int16_t s = iconSelected >= 0 ? Narrow16(iconSelected) : item.iconSelected;
    if (!ReadsAsZero(text)) item.text = text;
    item.icon = i;
    item.iconSelected = s;
    RepaintItem(index);
}

long CoolListCore::FindFirst(const std::wstring& findString, long startIndex, bool startWith) const {
    if (ListCount() == 0) runtime::Raise(runtime::err::InvalidPropertyArrayIndex);
    if (startIndex < 0) runtime::Raise(runtime::err::SubscriptOutOfRange);
    std::wstring needle = runtime::LCase(findString);
    for (long i = startIndex; i < ListCount(); ++i) {
        std::wstring text = runtime::LCase(items_[i].text);
        if (text.empty()) continue;
        auto at = text.find(needle);
        if (at == std::wstring::npos) continue;
        // Any occurrence matches when the start is not asked for.
        if (!startWith || at == 0) return i;
    }
    return -1;
}

void CoolListCore::Order() {
    long n = ListCount();
    if (n < 2) return;
    if (selectMode_ == 0 && listIndex_ >= 0) items_[listIndex_].selected = false;
    long gap = 1;
    while (gap <= n) gap = gap * 3 + 1;
    auto moves = [this](const std::wstring& before, const std::wstring& held) {
        int cmp = before.compare(held);
        return orderType_ == 1 ? cmp <= 0 : cmp > 0;
    };
    do {
        gap /= 3;
        for (long i = gap; i < n; ++i) {
            Item held = std::move(items_[i]);
            long j = i;
            while (j >= gap && moves(items_[j - gap].text, held.text)) {
                items_[j] = std::move(items_[j - gap]);
                j -= gap;
            }
            items_[j] = std::move(held);
        }
    } while (gap > 1);
    ListIndex(-1);
    scroll_.Value(0);
    for (auto& item : items_) item.selected = false;
    RequestRepaint();
}

std::wstring CoolListCore::ItemText(long index) const { return At(index).text; }

void CoolListCore::ItemText(long index, const std::wstring& text) {
    At(index).text = text;
    RepaintItem(index);
}

long CoolListCore::ItemIcon(long index) const { return At(index).icon; }

void CoolListCore::ItemIcon(long index, long icon) { StoreNarrowed(index, &Item::icon, icon); }

long CoolListCore::ItemIconSelected(long index) const { return At(index).iconSelected; }

void CoolListCore::ItemIconSelected(long index, long icon) { StoreNarrowed(index, &Item::iconSelected, icon); }

// The one item read that never fails.
int CoolListCore::ItemData(long index) const {
    if (index < 0 || index > ListCount() - 1) return 0;
    return items_[index].data;
}

void CoolListCore::ItemData(long index, int data) { StoreNarrowed(index, &Item::data, data); }

bool CoolListCore::ItemSelected(long index) const { return At(index).selected; }

void CoolListCore::ItemSelected(long index, bool on) {
    Item& item = At(index);
    if (selectMode_ == 0) {
        if (on) ListIndex(index);
        return;
    }
    item.selected = on;
    RepaintItem(index);
}

bool CoolListCore::ItemSeperator(long index) const {
    if (index < 0) runtime::Raise(runtime::err::SubscriptOutOfRange);
    if (index > ListCount() - 1) return false;
    return items_[index].separator;
}

ItemPicture CoolListCore::ItemPictureOf(long index) const { return At(index).pic; }

void CoolListCore::ListIndex(long v) {
    if (v > ListCount() - 1 || v < -1) runtime::Raise(runtime::err::InvalidPropertyValue);
    if (editing_) EndEdit(false);
    listIndex_ = v;
    if (v == -1) lastSelecting_ = -1;
    if (selectMode_ == 0) {
        if (previous_ >= 0 && previous_ < ListCount()) items_[previous_].selected = false;
        if (v >= 0) items_[v].selected = true;
    }
    long old = previous_;
    if (old >= 0 && old < ListCount()) PaintItem(old);
    previous_ = v;
    if (v >= 0) PaintItem(v);
    DrawFocusMark();
    if (scrollIntoView_) {
        long top = TopIndex();
        if (listIndex_ >= 0 && listIndex_ < top) scroll_.Value(listIndex_);
        else if (listIndex_ > top + rows_ - 1) scroll_.Value(listIndex_ - rows_ + 1);
    } else {
        scrollIntoView_ = true;
    }
    if (onListIndexChange) onListIndexChange();
}

void CoolListCore::SelectMode(long v) {
    selectMode_ = v;
    if (UserMode() && v == 0 && listIndex_ >= 0) {
        for (auto& item : items_) item.selected = false;
        items_[listIndex_].selected = true;
        PaintItem(listIndex_);
        DrawFocusMark();
    }
    ScrollBarUpdate();
    RequestRepaint();
}

long CoolListCore::SelectedCount() const {
    return static_cast<long>(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; }));
}

void CoolListCore::TopIndex(long v) {
    if (v < 0 || v > ListCount() - rows_) runtime::Raise(runtime::err::InvalidPropertyValue);
    try {
        scroll_.Value(v);
    } catch (const runtime::Error&) {
    }
    if (onTopIndexChange) onTopIndexChange();
}

void CoolListCore::HoverSelection(bool on) {
    hover_ = on;
    RepaintItem(listIndex_);
}

// ---------------------------------------------------------------- layout

void CoolListCore::ComputeHeight() {
    int line = LineHeight();
    h_ = itemHeightAuto_ ? line : (line > itemHeight_ ? line : static_cast<int>(itemHeight_));
    if (h_ < 1) h_ = 1;
    rows_ = innerHeight_ / h_;
}

void CoolListCore::ItemHeight(long v) {
    itemHeight_ = v;
    ResizeLayout(innerWidth_, innerHeight_);
    RequestRepaint();
}

void CoolListCore::ItemHeightAuto(bool on) {
    itemHeightAuto_ = on;
    ResizeLayout(innerWidth_, innerHeight_);
    RequestRepaint();
}

void CoolListCore::ItemOffset(long v) {
    if (v <= h_) itemOffset_ = v;
    RequestRepaint();
}

void CoolListCore::ItemTextLeft(long v) {
    itemTextLeft_ = v;
    RequestRepaint();
}

void CoolListCore::BoxOffset(long v) {
    if (v <= h_ / 2) boxOffset_ = v;
    RequestRepaint();
}

void CoolListCore::Focus(bool on) {
    focus_ = on;
    if (on) DrawFocusMark();
    else if (listIndex_ >= 0) PaintItem(listIndex_);
}

void CoolListCore::SetTabs(const std::wstring& tabs) {
    std::vector<std::wstring> fields;
    std::wstring text = tabs + L",";
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(L',', start)) != std::wstring::npos; start = at + 1)
        fields.push_back(text.substr(start, at - start));
    fields.push_back(text.substr(start));
    std::size_t n = fields.size() - 1;
    tabs_.assign(n + 1, 0);
    tabsSet_ = true;
    if (n >= 2) {
        for (std::size_t k = 0; k < n; ++k) {
            try {
                std::size_t used = 0;
                double v = std::stod(fields[k], &used);
                while (used < fields[k].size() && std::iswspace(fields[k][used])) ++used;
                if (used == fields[k].size()) tabs_[k] = std::lround(v);
            } catch (...) {
            }
        }
    }
}

void CoolListCore::Bar(bool show) {
    scrollShown_ = show;
    ShowScrollBar(show);
}

int CoolListCore::SurfaceWidth() const { return innerWidth_ - (scrollShown_ ? ScrollBarWidth() : 0); }

ListRect CoolListCore::RowRect(int row) const { return {0, row * h_, SurfaceWidth(), (row + 1) * h_}; }

ListRect CoolListCore::TextRect(int row) const {
    long off = itemOffset_;
    return {static_cast<int>(off + itemTextLeft_), static_cast<int>(off + row * h_),
            static_cast<int>(SurfaceWidth() - off), static_cast<int>((row + 1) * h_ - off)};
}

int CoolListCore::ResizeLayout(int innerWidth, int innerHeight) {
    innerWidth_ = innerWidth;
    innerHeight_ = innerHeight;
    ComputeHeight();
    innerHeight_ = rows_ * h_;
    resizing_ = true;
    Bar(false);
    ScrollBarUpdate();
    resizing_ = false;
    return innerHeight_;
}

void CoolListCore::ScrollBarUpdate() {
    if (rows_ >= ListCount()) {
        if (scrollShown_) Bar(false);
    } else if (!scrollShown_) {
        Bar(true);
        scroll_.LargeChange(rows_);
        RequestRepaint();
    }
    if (!scroll_.Client()) return;
    scroll_.Max(ListCount() - rows_);
    scroll_.Value(scroll_.Value());
}

void CoolListCore::ScrollHandler() {
    long pos = scroll_.Value();
    if (pos == lastScroll_) return;
    lastScroll_ = pos;
    lastSelecting_ = -1;
    if (editing_) EndEdit(false);
    if (listIndex_ == previous_) RequestRepaint();
    if (onScroll) onScroll();
    if (onTopIndexChange) onTopIndexChange();
}

// ---------------------------------------------------------------- painting requests

void CoolListCore::RequestRepaint() {
    if (!UserMode()) {
        DesignerPreview();
        return;
    }
    if (!resizing_) RepaintAll();
}

void CoolListCore::RepaintAll() {
    if (ListCount() == 0 || !ControlVisible()) return;
    long top = TopIndex();
    for (long a = top; a <= top + rows_ - 1; ++a) PaintItem(a);
    DrawFocusMark();
}

void CoolListCore::RepaintItem(long a) {
    if (a < 0) return;
    PaintItem(a);
    if (a == listIndex_) DrawFocusMark();
}

void CoolListCore::DrawFocusMark() {
    if (!focus_ || !hasFocus_ || listIndex_ < 0) return;
    long top = TopIndex();
    if (listIndex_ < top || listIndex_ > top + rows_ - 1) return;
    InvertFocusRect(RowRect(static_cast<int>(listIndex_ - top)));
}

// ---------------------------------------------------------------- input

int CoolListCore::RowOf(float y) const { return static_cast<int>(std::lround(y)) / h_; }

void CoolListCore::MouseDown(int button, int shift, float x, float y) {
    DirectDrawing(true);
    if (button != 2) {
        long item = TopIndex() + RowOf(y);
        if (item >= 0 && item < ListCount()) {
            if (selectMode_ == 0) {
                items_[item].selected = true;
            } else if (selectMode_ == 1) {
                items_[item].selected = !items_[item].selected;
                dragSelection_ = items_[item].selected;
            }
            lastSelecting_ = y;
            ListIndex(item);
        }
        pressed_ = true;
    }
    if (onMouseDown) onMouseDown(button, shift, x, y);
}

void CoolListCore::MouseMove(int button, int shift, float x, float y) {
    pointerY_ = static_cast<int>(std::lround(y));
    if (y < 0) {
        EnterAutoScroll(false);
    } else if (y > innerHeight_) {
        EnterAutoScroll(true);
    } else if (RowOf(y) != RowOf(lastSelecting_) && (hover_ || button != 0)) {
        long item = TopIndex() + RowOf(y);
        if (item >= 0 && item < ListCount()) {
            items_[item].selected = dragSelection_;
            ListIndex(item);
            lastSelecting_ = y;
        }
    }
    if (onMouseMove) onMouseMove(button, shift, x, y);
}

void CoolListCore::MouseUp(int button, int shift, float x, float y) {
    DirectDrawing(false);
    pressed_ = false;
    dragSelection_ = true;
    if (autoDirection_ != 0) {
        autoDirection_ = 0;
        StopAutoScrollTimer();
    }
    if (onMouseUp) onMouseUp(button, shift, x, y);
}

void CoolListCore::Click() {
    if (listIndex_ >= 0 && onClick) onClick();
}

void CoolListCore::DblClick() {
    if (listIndex_ >= 0 && onDblClick) onDblClick();
}

int CoolListCore::AutoScrollInterval(int y, int innerHeight) {
    double ms = y < 0 ? 500.0 + 20.0 * y : 500.0 - (static_cast<double>(y) - innerHeight - 1) * 20.0;
    int v = static_cast<int>(std::lround(ms));
    return v < 40 ? 40 : v;
}

// One timer replaces the pumping loop: each move beyond the edge takes a step at once and sets the
// interval for the new distance; the release or a return inside stops it.
void CoolListCore::EnterAutoScroll(bool down) {
    if (!pressed_) return;
    autoDirection_ = down ? 1 : -1;
    AutoScrollStep();
    if (autoDirection_ != 0) StartAutoScrollTimer(AutoScrollInterval(pointerY_, innerHeight_));
}

void CoolListCore::AutoScrollTick() {
    bool runs = pressed_ && (autoDirection_ > 0 ? pointerY_ > innerHeight_ - 1 : (autoDirection_ < 0 && pointerY_ < 0));
    if (!runs) {
        autoDirection_ = 0;
        StopAutoScrollTimer();
        return;
    }
    AutoScrollStep();
}

void CoolListCore::AutoScrollStep() {
    if (autoDirection_ > 0) {
        if (listIndex_ < ListCount() - 1) {
            if (selectMode_ == 1) items_[listIndex_ + 1].selected = dragSelection_;
            ListIndex(listIndex_ + 1);
        }
    } else if (autoDirection_ < 0) {
        if (listIndex_ > 0) {
            if (selectMode_ == 1) items_[listIndex_ - 1].selected = dragSelection_;
            ListIndex(listIndex_ - 1);
        }
    }
}

void CoolListCore::KeyDown(int keyCode, int shift) {
    DirectDrawing(true);
    long n = ListCount();
    if (n > 0 && listIndex_ >= 0) {
        switch (keyCode) {
        case 38:
            if (listIndex_ > 0) {
                ListIndex(listIndex_ - 1);
                Click();
            }
            break;
        case 40:
            if (listIndex_ < n - 1) {
                ListIndex(listIndex_ + 1);
                Click();
            }
            break;
        case 34:
            ListIndex(listIndex_ < n - rows_ - 1 ? listIndex_ + rows_ : n - 1);
            Click();
            break;
        case 33:
            ListIndex(rows_ < listIndex_ ? listIndex_ - rows_ : 0);
            Click();
            break;
        case 36:
            ListIndex(0);
            Click();
            break;
        case 35:
            ListIndex(n - 1);
            Click();
            break;
        case 32:
            if (selectMode_ != 0) {
                items_[listIndex_].selected = !items_[listIndex_].selected;
                RepaintItem(listIndex_);
            }
            Click();
            break;
        default:
            break;
        }
    }
    int code = keyCode, sh = shift;
    if (onKeyDown) onKeyDown(code, sh);
}

void CoolListCore::KeyPress(int keyAscii) {
    if (onKeyPress) onKeyPress(keyAscii);
}

void CoolListCore::KeyUp(int keyCode, int shift) {
    DirectDrawing(false);
    int code = keyCode, sh = shift;
    if (onKeyUp) onKeyUp(code, sh);
}

void CoolListCore::Wheel(std::int32_t wParam) {
    long n = ListCount();
    if (n == 0) return;
    try {
        if (wParam < 0) {
            if (listIndex_ < n - 1) {
                ListIndex(std::min(listIndex_ + 5, n - 1));
                RequestRepaint();
                Click();
            } else {
                ListIndex(n - 1);
            }
        } else {
            if (listIndex_ > 0) {
                ListIndex(std::max(listIndex_ - 5, 0L));
                RequestRepaint();
                Click();
            } else {
                ListIndex(0);
            }
        }
    } catch (const runtime::Error&) {
    }
}

void CoolListCore::GotFocus() {
    hasFocus_ = true;
    DrawFocusMark();
}

void CoolListCore::LostFocus() {
    hasFocus_ = false;
    if (listIndex_ >= 0) PaintItem(listIndex_);
}

// ---------------------------------------------------------------- editing

void CoolListCore::StartEdit() {
    if (listIndex_ < 0) return;
    long top = TopIndex();
    if (listIndex_ < top || listIndex_ > top + rows_ - 1) runtime::Raise(runtime::err::SubscriptOutOfRange);
    editing_ = true;
    OpenEditor();
}

void CoolListCore::EndEdit(bool modify) {
    if (!editing_) return;
    editing_ = false;
    if (modify && listIndex_ >= 0) {
        items_[listIndex_].text = EditorText();
        HideEditor();
        RepaintItem(listIndex_);
        return;
    }
    HideEditor();
}

}  // namespace designtime
