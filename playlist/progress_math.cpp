#include "playlist/progress_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "runtime/core/convert.h"

namespace playlist {

std::int32_t DrawnValue(std::int32_t value, std::int32_t max) { return value <= 0 ? 0 : std::min(value, max); }

std::int32_t RedrawMax(std::int32_t max) { return max < 0 ? 1 : max; }

float ThumbCentre(const SliderMetrics& m, std::int32_t drawnValue, std::int32_t max) {
    double t = m.ThumbWidth();
    double track = static_cast<double>(m.W) - m.L - m.R - t + m.BL + m.BR;
    // Max 0 has no position of its own: the thumb stands where value 0 puts it
    double along = max == 0 ? 0.0 : track * drawnValue / max;
    return static_cast<float>(along + 0.1 + m.L + t / 2 - m.BL);
}

std::optional<std::int32_t> ValueFromX(const SliderMetrics& m, float x, std::int32_t max) {
    double t = m.ThumbWidth();
    double track = static_cast<double>(m.W) - t - m.L - m.R + m.BL + m.BR;
    if (!(track > 0)) return std::nullopt;
    double v = (static_cast<double>(x) - t / 2 - m.L + m.BL) * max / track;
    // limited before it becomes an integer: a drag far outside must not overflow
    if (v > max) v = max;
    if (v < 0) v = 0;
    return static_cast<std::int32_t>(runtime::Round(v));
}

BarPieces StretchedPieces(const SliderMetrics& m, float pos, std::int32_t hcValue) {
    BarPieces p;
    auto piece = [&](float x, float w) -> std::optional<TwipRect> {
        if (!(w > 0) || !(m.H > 0)) return std::nullopt;
        return TwipRect{x, 0, w, m.H};
    };
    p.leftCap = piece(0, static_cast<float>(m.L));
    p.rightCap = piece(m.W - m.R, static_cast<float>(m.R));
    p.unfilled = piece(pos, m.W - pos - m.R);
    float extent = static_cast<float>(static_cast<double>(m.W) * hcValue / 100);
    if (extent > pos) p.buffer = piece(static_cast<float>(m.L), extent);
    p.filled = piece(static_cast<float>(m.L), pos - m.L);
    return p;
}

int TwipsToPixels(double twips) { return static_cast<int>(runtime::Round(twips / kTwipsPerPixel)); }

int HimetricToPicturePixels(long himetric) {
    double px = std::floor(himetric / 26.45836 + 0.5);
    return static_cast<int>(std::clamp(px, -32768.0, 32767.0));
}

int MarginPixels(int twips) { return TwipsToPixels(twips); }

ThumbBlit ThumbPixels(int T, int state, float pos) {
    ThumbBlit b;
    double frame = static_cast<double>(T) / kTwipsPerPixel;
    b.srcX = static_cast<int>(runtime::Round(frame * state));
    b.width = static_cast<int>(runtime::Round(frame));
    b.destX = TwipsToPixels(static_cast<double>(pos) - T / 2.0);
    return b;
}

namespace {

// The part of columns x .. x+width-1 that lies inside a strip `stripWidth` wide, full height.
PixelRect Clip(long long x, long long width, int stripWidth, int stripHeight) {
    if (width <= 0) return {};
    long long left = std::max<long long>(x, 0);
    long long right = std::min<long long>(x + width, stripWidth);
    if (right <= left) return {};
    return PixelRect{static_cast<int>(left), 0, static_cast<int>(right - left), stripHeight};
}

}  // namespace

StripCut CutStrip(int stripWidth, int stripHeight, int lP, int rP, int lmP, int rmP, int cP, int cmpHeight,
                  int cmpTop, int hcLeft) {
    StripCut c;
    long long x = 0;
    c.leftCap = Clip(x, lP, stripWidth, stripHeight);
    x += lP;
    c.rightCap = Clip(x, rP, stripWidth, stripHeight);
    x += rP;
    c.filledMiddle = Clip(x, lmP, stripWidth, stripHeight);
    x += lmP;
    c.unfilledMiddle = Clip(x, rmP, stripWidth, stripHeight);
    x += rmP;
    c.thumbStrip = Clip(x, 4LL * cP, stripWidth, stripHeight);
    c.thumbHeight = std::clamp(cmpHeight == 0 ? stripHeight : cmpHeight, 0, stripHeight);
    c.thumbTop = cmpTop;
    c.T = c.thumbStrip.None() ? 0 : static_cast<int>(runtime::Round(c.thumbStrip.width * 15.0 / 4));
    c.L = c.leftCap.None() ? 0 : c.leftCap.width * kTwipsPerPixel;
    c.R = c.rightCap.None() ? 0 : c.rightCap.width * kTwipsPerPixel;
    if (hcLeft != 0) c.bufferColumn = Clip(hcLeft, 1, stripWidth, stripHeight);
    return c;
}

std::optional<PixelRect> CroppedPart(int from, int to, int height, int pieceWidth, int pieceHeight) {
    int left = std::max(from, 0);
    int right = std::min(to, pieceWidth);
    int bottom = std::min(height, pieceHeight);
    if (right <= left || bottom <= 0) return std::nullopt;
    return PixelRect{left, 0, right - left, bottom};
}

std::optional<ColourParts> SplitColor(runtime::OleColor colour) {
    if (runtime::IsSystemColor(colour)) return std::nullopt;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(colour));
    std::string text(hex);
    if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
    auto digits = [&](size_t first) { return static_cast<int>(std::stoi(text.substr(first - 1, 2), nullptr, 16)); };
    return ColourParts{digits(5), digits(3), digits(1)};
}

std::vector<Band> PaintBands(runtime::OleColor c1, runtime::OleColor c2, float x1, float x2, float height) {
    if (c1 == c2) return {Band{x1, 0, x2, height, c1}};
    auto a = SplitColor(c1), b = SplitColor(c2);
    if (!a || !b) return {};
    double dR = (a->red - b->red) / 10.0, dG = (a->green - b->green) / 10.0, dB = (a->blue - b->blue) / 10.0;
    float dH = height / 10;
    std::vector<Band> bands;
    for (int i = 0; i <= 10; ++i) {
        auto part = [&](int start, double step) { return static_cast<int>(runtime::Round(start - step * i)); };
        bands.push_back(Band{x1, dH * i, x2, dH * (i + 1),
                             runtime::RgbColor(part(a->red, dR), part(a->green, dG), part(a->blue, dB))});
    }
    return bands;
}

ThumbState MouseState(bool enabled, bool canMove, bool pressed, bool hover, float thumbLeft, float lastX, int T) {
    if (!enabled) return {3, ThumbEvent::None};
    if (!canMove) return {0, ThumbEvent::None};
    int state = 0;
    if (pressed)
        state = 2;
    else if (hover && thumbLeft < lastX && lastX < thumbLeft + T)
        state = 1;
    return {state, state == 0 ? ThumbEvent::OutCmd : ThumbEvent::OverCmd};
}

}  // namespace playlist
