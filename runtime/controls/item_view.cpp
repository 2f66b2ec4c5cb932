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

// The ordinal comparison that ignores case compares upper-case forms; so does this fold.
std::wstring ItemView::KeyFold(const std::wstring& key) {
    std::wstring out(key);
    if (!out.empty())
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.c_str(), static_cast<int>(key.size()), out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr, 0);
    return out;
}

}  // namespace runtime
