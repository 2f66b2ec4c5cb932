#include "controls/progbar/prog_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/core/error.h"

namespace controls {

namespace {
int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

std::uint32_t LightenColor(std::uint32_t k, int t) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        int v = t + (255 - t) * Channel(k, shift) / 255;
        out |= static_cast<std::uint32_t>(std::min(v, 255)) << shift;
    }
    return out;
}

std::uint32_t BlendRgb(std::uint32_t a, std::uint32_t b, int w) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        int v = RoundEven((255.0 - w) * Channel(b, shift) / 255.0 + w * static_cast<double>(Channel(a, shift)) / 255.0);
        out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

std::int32_t PercentOfValue(std::int32_t v, std::int32_t min, std::int32_t max) {
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    if (span == 0) runtime::Raise(11, L"ProgBar");
    const std::int64_t hundredfold = (static_cast<std::int64_t>(v) - min) * 100;
    if (hundredfold > INT32_MAX || hundredfold < INT32_MIN) runtime::Raise(6, L"ProgBar");
    const double p = std::nearbyint(static_cast<double>(hundredfold) / static_cast<double>(span));
    if (p > INT32_MAX || p < INT32_MIN) runtime::Raise(6, L"ProgBar");
    return static_cast<std::int32_t>(p);
}

std::int32_t ValueOfPercent(std::int32_t p, std::int32_t min, std::int32_t max) {
    const double span = static_cast<double>(max) - min;
    const double v = std::nearbyint(p / 100.0 * span) + min;
    if (v > INT32_MAX || v < INT32_MIN) runtime::Raise(6, L"ProgBar");
    return static_cast<std::int32_t>(v);
}

int BlockFillRight(int p, int style, int right) {
    const int L = style == 0 ? 6 : 0, S = 2;
    const int left = 3;
    double phi = std::max(0.0, p / 98.0);
    int x = RoundEven(phi * (right - left) + left);
    x -= (x - left) % (L + S);
    return x < left ? left : x;
}

int BlockFillTop(int p, int style, int bottom) {
    const int L = style == 0 ? 6 : 0, S = 2;
    double phi = 1.0 - std::max(0.0, p / 98.0);
    int y = RoundEven(bottom * phi);
    y -= (y - bottom) % (L + S);
    return y > bottom ? bottom : y;
}

}  // namespace controls
