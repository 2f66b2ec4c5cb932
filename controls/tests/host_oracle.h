// The outside oracles of the skinned-control tests, reached from the Wine side: the files
// ImageMagick made (make_skin_fixtures.py) and ImageMagick itself, run as a Linux program.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostoracle {

// A file of the fixture folder: as a Linux path (for ImageMagick) and as the test opens it.
std::string FixtureUnix(const std::string& name);
std::wstring Fixture(const std::string& name);

// Runs a shell command on the Linux side (the test display is inherited) and returns what it wrote
// to its standard output and error. Double quotes must not appear in the command.
std::string Shell(const std::string& command, unsigned timeoutMs = 20000);

// Pixels of `bitmap` (0x00RRGGBB, top-down rows); empty when it cannot be read.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};
Pixels Read(HBITMAP bitmap);
Pixels ReadFile(const std::wstring& bmpFile);
// How many pixels differ (ImageMagick's AE); -1 when the sizes differ.
long DifferentPixels(const Pixels& a, const Pixels& b);

}  // namespace hostoracle
