// System colours on Windows: the user's current scheme.
#include <windows.h>
#include <olectl.h>

#include <cstdint>

namespace runtime {

bool SystemColorValue(int index, std::uint32_t& rgb) {
    if (index < 0 || index > COLOR_MENUBAR) return false;
    rgb = GetSysColor(index);
    return true;
}

std::int32_t TranslateOleColor(std::uint32_t c) {
    COLORREF rgb = 0;
    if (FAILED(OleTranslateColor(c, nullptr, &rgb))) return -1;
    return static_cast<std::int32_t>(rgb);
}

}  // namespace runtime
