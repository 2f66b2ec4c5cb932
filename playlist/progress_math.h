// The numbers of the slider (Progress): where the thumb stands for a value, which value a mouse x
// gives, the pieces cut from a skin strip, the colour bands and the thumb's state. Portable, so the
// rules are tested natively; the control (progress.h) only draws what these give.
//
// Units as the control has them: the control's inside, mouse x, cap widths (L, R), the thumb width
// (T) and the margins (BL, BR) are twips, 15 to a pixel; strip rectangles, thumb height and top
// are pixels.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/core/color.h"

namespace playlist {

constexpr int kTwipsPerPixel = 15;

// ---- geometry of the bar ----
struct SliderMetrics {
    float W = 0, H = 0;  // inside of the control
    int L = 0, R = 0;    // cap widths
    int T = 0;           // one thumb frame
    int BL = 0, BR = 0;  // how far the thumb may run into the caps
    bool IsShowCmd = true;
    int ThumbWidth() const { return IsShowCmd ? T : 0; }  // T'
};

// The value a redraw places: 0 for 0 or less, at most Max.
std::int32_t DrawnValue(std::int32_t value, std::int32_t max);
// Max as a redraw leaves it: a negative one becomes 1.
std::int32_t RedrawMax(std::int32_t max);
// x of the thumb's centre (and of the end of the filled part) for a drawn value. With Max 0 the
// thumb stands where value 0 puts it.
float ThumbCentre(const SliderMetrics& m, std::int32_t drawnValue, std::int32_t max);
// The value a left-button move to x gives, 0 to Max; none on a track of length 0 or less.
std::optional<std::int32_t> ValueFromX(const SliderMetrics& m, float x, std::int32_t max);

// Where Style 2 stretches its pieces (twips); a piece without room is left out.
struct TwipRect {
    float x = 0, y = 0, width = 0, height = 0;
};
struct BarPieces {
    std::optional<TwipRect> leftCap, rightCap, unfilled, buffer, filled;  // in drawing order
};
BarPieces StretchedPieces(const SliderMetrics& m, float pos, std::int32_t hcValue);

// ---- pixels ----
// Twips to the nearest pixel, a half going to the even neighbour.
int TwipsToPixels(double twips);
// A picture's size in pixels from HIMETRIC: / 26.45836 + 0.5, cut down (at most 32767).
int HimetricToPicturePixels(long himetric);
// A margin property in pixels from its twips.
int MarginPixels(int twips);

// The thumb frame a redraw takes from the strip and where it puts it (pixels; the source row is
// 0 and the height the thumb height).
struct ThumbBlit {
    int srcX = 0, width = 0, destX = 0;
};
ThumbBlit ThumbPixels(int T, int state, float pos);

// ---- cutting the strip ----
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool None() const { return width <= 0 || height <= 0; }
};
struct StripCut {
    PixelRect leftCap, rightCap, filledMiddle, unfilledMiddle, thumbStrip, bufferColumn;  // None(): no piece
    int thumbHeight = 0, thumbTop = 0;  // pixels
    int T = 0, L = 0, R = 0;            // twips
};
// The pieces of a strip of stripWidth x stripHeight pixels (stripHeight > 0). Every rectangle is
// clipped to the strip; a piece with no pixels left (a width of 0 or below) is none.
StripCut CutStrip(int stripWidth, int stripHeight, int lP, int rP, int lmP, int rmP, int cP, int cmpHeight = 0,
                  int cmpTop = 0, int hcLeft = 0);

// Style 3 copies a piece unstretched: the part of it under columns from .. to-1 of a bar
// `height` pixels high goes to the same place. Only what the piece has there; none when nothing.
std::optional<PixelRect> CroppedPart(int from, int to, int height, int pieceWidth, int pieceHeight);

// ---- colour bands ----
struct ColourParts {
    int red = 0, green = 0, blue = 0;
};
// The parts of a colour read from its hexadecimal text; none for a system colour.
std::optional<ColourParts> SplitColor(runtime::OleColor colour);
struct Band {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // both corners filled
    runtime::OleColor colour = 0;
};
// The filled rectangles of a gradient from c1 (top) to c2 over x1..x2: one for equal colours,
// else eleven bands of height/10 (the last below the bottom edge); none when a colour is a system
// colour.
std::vector<Band> PaintBands(runtime::OleColor c1, runtime::OleColor c2, float x1, float x2, float height);

// ---- thumb state ----
enum class ThumbEvent { None, OverCmd, OutCmd };
struct ThumbState {
    int state = 0;  // 0 normal, 1 hovered, 2 pressed, 3 disabled
    ThumbEvent event = ThumbEvent::None;
};
ThumbState MouseState(bool enabled, bool canMove, bool pressed, bool hover, float thumbLeft, float lastX, int T);

}  // namespace playlist
