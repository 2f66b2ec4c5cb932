// Shared by the slider and volume control tests under Wine: fixture files, pixels of bitmaps.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace slidertest {

// A file of the folder an environment variable names (set by CTest), as the test opens it.
std::wstring EnvFile(const char* variable, const std::string& name);

// The pixels of a bitmap as 0x00RRGGBB, top-down rows; empty when they cannot be read.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
Pixels Read(HBITMAP bitmap);
// Pixels that differ, as ImageMagick's AE counts them; -1 when the sizes differ.
long DifferentPixels(const Pixels& a, const Pixels& b);
// Writes pixels as a 24-bit BMP file.
bool WriteBmp(const Pixels& p, const std::wstring& file);

}  // namespace slidertest
