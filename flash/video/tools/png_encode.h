// A PNG file of an 8-bit RGB picture (zlib does the compression).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace flash::video {

// `bgra`: rows top-down, `stride` bytes apart, 4 bytes a pixel (B, G, R, ignored).
std::vector<uint8_t> EncodePngFromBgra(const uint8_t* bgra, int width, int height, ptrdiff_t stride);

}  // namespace flash::video
