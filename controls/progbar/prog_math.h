// The arithmetic of the progress bar: colour tints and blends, the mapping between Value and the
// percentage, and the fill edge of the block styles. No window needed.
#pragma once
#include <cstdint>

namespace controls {

// Each channel v of the RGB colour k becomes t + (255 - t) * v / 255 (truncated), at most 255.
std::uint32_t LightenColor(std::uint32_t k, int t);
// Channels round((255 - w) * b / 255 + w * a / 255), halves to even; both colours plain RGB.
std::uint32_t BlendRgb(std::uint32_t a, std::uint32_t b, int w);

// The percentage for a Value v: round((v - Min) * 100 / (Max - Min)), computed in 64 bits. Raises
// runtime::Error 11 when Max equals Min and 6 when the hundredfold leaves the 32-bit range.
std::int32_t PercentOfValue(std::int32_t v, std::int32_t min, std::int32_t max);
// The Value a percentage stands for: round(p / 100 * (Max - Min)) + Min.
std::int32_t ValueOfPercent(std::int32_t p, std::int32_t min, std::int32_t max);

// The fill edge of the block styles (0-2) for percentage p on a client rectangle right x bottom.
// Horizontal: the right edge (from left 3); vertical: the top edge. Rounds towards the empty side
// in steps of L + S (8 for style 0, 2 otherwise).
int BlockFillRight(int p, int style, int right);
int BlockFillTop(int p, int style, int bottom);

}  // namespace controls
