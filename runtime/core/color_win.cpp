// System colours on Windows: the user's current scheme.
#include <windows.h>

#include <cstdint>

namespace runtime {

bool SystemColorValue(int index, std::uint32_t& rgb) {
    if (index < 0 || index > COLOR_MENUBAR) return false;
    rgb = GetSysColor(index);
    return true;
}

}  // namespace runtime
