// The 8x8 inverse DCT of the decoders: integer, separable (rows, then all columns at once as
// vectors), accurate to IEEE 1180. Blocks hold coefficients in natural (row-major) order.
#pragma once
#include <cstddef>
#include <cstdint>

namespace flash::video {

// Writes the block's picture, clamped to 0..255.
void IdctPut(const int16_t* block, uint8_t* dst, ptrdiff_t stride);
// Adds the block's residual to the picture, clamped to 0..255.
void IdctAdd(const int16_t* block, uint8_t* dst, ptrdiff_t stride);
// The rounded transform itself (for accuracy checks).
void Idct(const int16_t* block, int32_t* out);

// Blocks with only the DC coefficient: value (dc + 4) >> 3 everywhere, as the full transform gives.
void DcPut(int dc, uint8_t* dst, ptrdiff_t stride);
void DcAdd(int dc, uint8_t* dst, ptrdiff_t stride);

}  // namespace flash::video
