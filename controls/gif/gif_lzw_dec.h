// The variable-length-code LZW of GIF images: codes least significant bit first, up to 12 bits,
// with Clear and End-of-Information codes. Indices go straight into the rows of an 8-bit surface.
#pragma once
#include <cstdint>
#include <span>

#include "controls/gif/pixel_surface.h"

namespace controls::mGIFLZWDec {

// Decodes one image's raster data (the sub-blocks already joined) into Image, row by row or in the
// four interlace passes. Damaged or short data end the image quietly: pixels placed so far stay and
// the rest keep their value. Does nothing unless Image exists with 8 bits per pixel, or when the
// minimum code size is above 11 (its first codes would be wider than 12 bits).
void DecodeLZW(PixelSurface& Image, bool Interlaced, std::uint8_t MinCodeSize,
               std::span<const std::uint8_t> Data);
// The same from the sub-blocks as the file holds them (each after its size byte, up to the zero
// terminator or the end of `Blocks`): a large image is not copied into one piece first.
void DecodeLZWBlocks(PixelSurface& Image, bool Interlaced, std::uint8_t MinCodeSize,
                     std::span<const std::uint8_t> Blocks);

}  // namespace controls::mGIFLZWDec
