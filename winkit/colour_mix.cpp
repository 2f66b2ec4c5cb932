#include "winkit/colour_mix.h"

#include <cmath>

namespace winkit {

std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, int w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double ca = static_cast<double>((a >> shift) & 0xFF);
        double cb = static_cast<double>((b >> shift) & 0xFF);
        double v = std::nearbyint((113 - w) * cb / 113.0 + w * ca / 113.0);
        if (v < 0) v = 0;
        if (v > 255) v = 255;
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace winkit
