// The runs of a row of pixels that are not the mask colour: what a window shape is built from.
// Portable; a 32-bit row is searched 16 pixels at a time where the processor has SSE2.
#pragma once
#include <cstdint>
#include <vector>

namespace controls::maskruns {

// Pixels [left, right) of a row.
struct Run {
    std::int32_t left, right;
    bool operator==(const Run&) const = default;
};

enum class Search { Best, Portable };

// Rows of 32-bit pixels 0x00RRGGBB (the top byte is ignored) and of 24-bit B, G, R triples; `rgb`
// is the mask colour as 0x00RRGGBB. `runs` is replaced by the kept runs, left to right.
void RowRuns32(const std::uint32_t* row, int width, std::uint32_t rgb, std::vector<Run>& runs,
               Search search = Search::Best);
void RowRuns24(const std::uint8_t* row, int width, std::uint32_t rgb, std::vector<Run>& runs);

}  // namespace controls::maskruns
