// The header check of BMP files (outside data: skins, stored pictures). Portable, so it is fuzzed
// natively; the Windows side (runtime/controls/picture.cpp) makes a DIB section only from what this
// check accepted.
#pragma once
#include <cstddef>
#include <cstdint>

namespace runtime {

// The largest bitmap read from bytes: 32 Mi pixels (128 MiB at 32 bits per pixel).
constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 25;

// What a checked file holds, as plain numbers. Every offset lies inside the bytes checked, and
// pixelOffset + imageBytes does not pass their end.
struct BitmapFileLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;          // as stored: negative for rows top to bottom
    std::uint16_t bitCount = 0;       // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = 0;    // 0 (RGB) or 3 (bit fields, 16 and 32 bits only)
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue masks of bit fields
    std::uint32_t colorCount = 0;     // entries of the colour table
    std::uint32_t colorTableOffset = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t stride = 0;         // bytes of one row, a multiple of 4
    std::uint32_t imageBytes = 0;     // stride x rows
};

// 0 when the bytes are a bitmap file this runtime reads (the layout is filled in), else 481
// ("Invalid picture"): a short file, a header size, plane count, depth or compression it does not
// read, a width or height of 0 or below, a height of INT_MIN, sizes that overflow 32 bits, more
// pixels than kMaxBitmapPixels, a colour table that runs past the pixel offset, or pixels past the
// end of the bytes.
long CheckBitmapFile(const std::uint8_t* data, std::size_t size, BitmapFileLayout* layout);

}  // namespace runtime
