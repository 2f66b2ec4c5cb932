// The colour and drawing values shared by the drawing surfaces and the windowless controls.
#pragma once
#include <windows.h>

#include <cstdint>

#include "runtime/core/color.h"

namespace runtime {

// A colour value as GDI takes it; a system colour the system does not know draws black.
inline COLORREF ColorRef(OleColor color) {
    std::uint32_t rgb = 0;
    TryTranslateColor(color, rgb);
    return static_cast<COLORREF>(rgb);
}

// DrawMode values (the binary raster operations of the same numbers).
constexpr int vbBlackness = 1;
constexpr int vbInvert = 6;
constexpr int vbXorPen = 7;
constexpr int vbNotXorPen = 10;
constexpr int vbCopyPen = 13;
constexpr int vbWhiteness = 16;
// FillStyle
constexpr int vbFSSolid = 0;
constexpr int vbFSTransparent = 1;
// Appearance
constexpr int vbFlat = 0;
constexpr int vb3D = 1;

// The surface's current colour, for the colour arguments of the drawing helpers.
constexpr OleColor kForeColor = 0xFFFFFFFFu;

}  // namespace runtime
