// Blending two plain colours, as the flat borders tint their drop buttons. Portable.
#pragma once
#include <cstdint>

namespace winkit {

// Each of red, green and blue becomes (113 - w) * b / 113 + w * a / 113, rounded to the nearest
// integer (halves to even). Colours are 0x00BBGGRR.
std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, int w);

}  // namespace winkit
