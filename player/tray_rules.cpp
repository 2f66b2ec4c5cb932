#include "player/tray_rules.h"

namespace player::tray {

std::string FillField(std::string_view ansi, std::size_t fieldSize, const std::function<bool(unsigned char)>& isLeadByte) {
    std::string field(fieldSize, ' ');
    if (fieldSize == 0) return field;
    std::size_t used = 0;
    while (used < ansi.size()) {
        const std::size_t width = isLeadByte(static_cast<unsigned char>(ansi[used])) ? 2 : 1;
        if (used + width > ansi.size() || used + width > fieldSize - 1) break;
        used += width;
    }
    field.replace(0, used, ansi.substr(0, used));
    field[used] = '\0';
    return field;
}

}  // namespace player::tray
