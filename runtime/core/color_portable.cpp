// System colours away from Windows: the classic scheme's defaults, so portable code and its tests
// see the same colours a fresh Windows installation shows.
#include <cstdint>

namespace runtime {

bool SystemColorValue(int index, std::uint32_t& rgb) {
    static const std::uint32_t kClassic[] = {
        0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
        0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF8000, 0xC8D0D4};
    if (index < 0 || index >= static_cast<int>(sizeof kClassic / sizeof kClassic[0])) return false;
    rgb = kClassic[index];
    return true;
}

// Away from Windows the same acceptance as the forms' own translation.
bool TryTranslateColor(std::uint32_t c, std::uint32_t& rgb);

std::int32_t TranslateOleColor(std::uint32_t c) {
    std::uint32_t rgb = 0;
    if (!TryTranslateColor(c, rgb)) return -1;
    return static_cast<std::int32_t>(rgb);
}

}  // namespace runtime
