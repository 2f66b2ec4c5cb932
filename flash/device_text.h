// Text fields of SWF movies in device fonts, drawn by GDI with the system's fonts (a family the
// text's characters are missing from gives way to one that holds them, as for Chinese text).
#pragma once
#include <cstdint>
#include <vector>

#include "flash/swf/swf_edit_text.h"

namespace flash {

// Coverage of the text, white on black, width x height, rows top-down (swf::DeviceTextRasterizer).
bool DrawDeviceText(const swf::DeviceText& text, std::vector<uint8_t>& coverage);

}  // namespace flash
