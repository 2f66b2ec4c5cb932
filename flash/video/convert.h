// Pictures to the stage's 32-bit BGRA (alpha 255): YUV 4:2:0 by BT.601 with limited range, as
// ffmpeg converts by default, each chroma sample serving its 2 x 2 pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flash/video/picture.h"

namespace flash::video {

void YuvToBgra(const YuvPicture& picture, uint8_t* dst, ptrdiff_t dstStride);
// The same without vectors: the reference the vector path is checked against.
void YuvToBgraPlain(const YuvPicture& picture, uint8_t* dst, ptrdiff_t dstStride);
void BgrToBgra(const uint8_t* bgr, int width, int height, uint8_t* dst, ptrdiff_t dstStride);

}  // namespace flash::video
