#include "runtime/core/color.h"

#include "runtime/core/convert.h"
#include "runtime/core/error.h"

namespace runtime {

// Defined beside the platform: the system's colour for a system colour index.
bool SystemColorValue(int index, std::uint32_t& rgb);

bool TryTranslateColor(OleColor c, std::uint32_t& rgb) {
    switch (c >> 24) {
    case 0x00:
        rgb = c;
        return true;
    case 0x80:
        if (c & 0x00FFFF00u) return false;
        return SystemColorValue(SystemColorIndex(c), rgb);
    default:
        return false;
    }
}

std::uint32_t TranslateColor(OleColor c) {
    std::uint32_t rgb = 0;
    if (!TryTranslateColor(c, rgb)) Raise(err::InvalidPropertyValue);
    return rgb;
}

std::wstring HexColor(OleColor c, int width) {
    std::wstring s = Hex(static_cast<std::int64_t>(c));
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), L'0');
    return s;
}

}  // namespace runtime
