// Motion-compensated prediction: a block of the reference picture at a half-pixel position,
// written to the current picture. H.263 rounding: (a + b + 1) / 2 and (a + b + c + d + 2) / 4.
#pragma once
#include <cstddef>
#include <cstdint>

namespace flash::video {

// `half`: bit 0 horizontal half pixel, bit 1 vertical half pixel. The source must be readable one
// column right of and one row below the block when the matching bit is set.
void Predict16(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int half);
void Predict8(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int half);

}  // namespace flash::video
