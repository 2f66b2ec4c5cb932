#include "runtime/controls/item_view.h"

#include <cmath>

#include "runtime/forms/app.h"

namespace runtime {

int ItemView::ToPx(float units) const {
    int scale = Container() ? Container()->ScaleMode() : Parent().ScaleMode();
    return static_cast<int>(std::nearbyint(scale == vbTwips ? units / TwipsPerPixel : units));
}

bool ItemView::KeyEquals(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace runtime
