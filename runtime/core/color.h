// Colour values as the forms use them: 0x00BBGGRR, or a system colour when the high bit is set
// (0x80000000 | the system colour index, e.g. 0x8000000F the button face).
#pragma once
#include <cstdint>
#include <string>

namespace runtime {

using OleColor = std::uint32_t;

constexpr OleColor RgbColor(int r, int g, int b) {
    return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int Red(OleColor c) { return static_cast<int>(c & 0xFF); }
constexpr int Green(OleColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(OleColor c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr bool IsSystemColor(OleColor c) { return (c & 0x80000000u) != 0; }
constexpr int SystemColorIndex(OleColor c) { return static_cast<int>(c & 0xFF); }
constexpr OleColor SystemColor(int index) { return 0x80000000u | static_cast<OleColor>(index & 0xFF); }

// Plain colours.
constexpr OleColor vbBlack = 0x000000, vbWhite = 0xFFFFFF, vbRed = 0x0000FF, vbGreen = 0x00FF00,
                   vbBlue = 0xFF0000, vbYellow = 0x00FFFF, vbMagenta = 0xFF00FF, vbCyan = 0xFFFF00;
// System colours.
constexpr OleColor vbScrollBars = 0x80000000, vbDesktop = 0x80000001, vbActiveTitleBar = 0x80000002,
                   vbInactiveTitleBar = 0x80000003, vbMenuBar = 0x80000004, vbWindowBackground = 0x80000005,
                   vbWindowFrame = 0x80000006, vbMenuText = 0x80000007, vbWindowText = 0x80000008,
                   vbTitleBarText = 0x80000009, vbActiveBorder = 0x8000000A, vbInactiveBorder = 0x8000000B,
                   vbApplicationWorkspace = 0x8000000C, vbHighlight = 0x8000000D, vbHighlightText = 0x8000000E,
                   vbButtonFace = 0x8000000F, vbButtonShadow = 0x80000010, vbGrayText = 0x80000011,
                   vbButtonText = 0x80000012, vbInactiveCaptionText = 0x80000013, vb3DHighlight = 0x80000014,
                   vb3DDKShadow = 0x80000015, vb3DLight = 0x80000016, vbInfoText = 0x80000017,
                   vbInfoBackground = 0x80000018;

// The real 0x00BBGGRR colour: plain colours as they are (the top byte dropped), system colours from
// the system (on Windows its current colours; elsewhere the classic defaults). Returns false for
// an index the system does not know; TranslateColor raises error 380 (Invalid property value) then.
bool TryTranslateColor(OleColor c, std::uint32_t& rgb);
std::uint32_t TranslateColor(OleColor c);

// The system's OLE colour translation without a palette: the plain 0x00BBGGRR value of a colour
// that may name a system colour, or -1 when the translation refuses it.
std::int32_t TranslateOleColor(OleColor c);

// Hexadecimal text of a colour, padded with "0" on the left to `width` digits (Hex(0xFF) with
// width 6 gives "0000FF").
std::wstring HexColor(OleColor c, int width = 6);

}  // namespace runtime
