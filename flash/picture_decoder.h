// Pictures through the platform's decoder (Windows Imaging Component): the JPEG pictures of SWF
// movies, as premultiplied BGRA.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flash/swf/swf_raster.h"

namespace flash {

bool DecodeJpeg(const uint8_t* data, size_t size, swf::Bitmap& out);

}  // namespace flash
