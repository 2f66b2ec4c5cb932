// Texts of the menu-icons page that need no window: mask colours as "#" and hexadecimal, and the
// whole numbers at the start of a combo box's text.
#pragma once
#include <cstdint>
#include <string>

namespace designtime {

// "#" and the colour value in upper-case hexadecimal without leading zeros ("#FF00FF", "#0").
std::wstring MaskColourText(std::uint32_t colour);
// The hexadecimal digits after the first character, up to the first other character; 0 without any.
std::uint32_t ReadMaskColour(const std::wstring& text);
// The decimal number at the start of the text; 0 when it does not start with one. Error 6 beyond
// the 32-bit range.
long LeadingNumber(const std::wstring& text);

}  // namespace designtime
