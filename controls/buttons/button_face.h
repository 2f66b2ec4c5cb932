// The arithmetic of the dialog and flat buttons: colour shifting, the face's gradient rows, the
// placing of picture and caption, and the caption part the flat button shows. No window needed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace controls {

// An RGB value (red in the low byte) lightened (d > 0) or darkened: red and green move by d, blue
// by blue * d / 192 (truncated), each channel clamped to 0..255.
std::uint32_t ShiftColor(std::uint32_t c, int d);

// The shift of gradient row i (1..H) of a face H pixels high with the given step: -step/H * i,
// kept in single precision and rounded half to even.
int GradientShift(int step, int H, int i);

struct PixRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const PixRect&, const PixRect&) = default;
};

// The rectangles one layout leaves for drawing.
struct ButtonRects {
    PixRect Content, Picture, Caption;
};

// Places picture and caption on a W x H button: the content rectangle is inset by 4; `measure`
// lays the caption out from the content rectangle's top-left corner and returns its block's width
// and height (only called when there is text to place). A picture position outside 0..3 leaves the
// picture rectangle as `io` had it. Halves truncate toward zero.
void LayoutButton(int W, int H, bool hasPicture, bool hasCaption, int picturePosition, int pw, int ph,
                  const std::function<void(int& tw, int& th)>& measure, ButtonRects& io);

// How many leading characters of `caption` the flat button shows: the longest leading part whose
// bytes in the ANSI code page (counted by `ansiBytes`) fit into the caption's character count.
std::size_t AnsiPrefixLength(std::wstring_view caption,
                             const std::function<std::size_t(std::wstring_view)>& ansiBytes);

}  // namespace controls
