// A portable anti-aliased rasterizer for SWF shapes: exact area coverage (signed-area accumulation
// per pixel, non-zero winding), fills painted as solid colours, gradients (linear, radial, focal;
// pad, reflect, repeat) and bitmaps (repeating or clipped, smoothed or not), strokes turned into
// polygons with their caps and joins. Pictures are premultiplied BGRA, rows top-down. Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "flash/swf/swf_shape.h"

namespace flash::swf {

// Premultiplied BGRA: blue in the low byte, alpha in the high byte.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
};

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    void Reset(int w, int h, uint32_t bgra) {
        width = w, height = h;
        px.assign(static_cast<size_t>(w) * h, bgra);
    }
};

// A coverage mask over the canvas, 0..255 a pixel; empty: nothing is masked.
using Mask = std::vector<uint8_t>;

using BitmapLookup = std::function<const Bitmap*(uint16_t id)>;

class Rasterizer {
public:
    void Size(int w, int h);
    // Edges in device pixels; everything outside the canvas is clipped away.
    void Line(double x0, double y0, double x1, double y1);
    void Quad(double x0, double y0, double cx, double cy, double x1, double y1);
    // Calls fn(y, x, n, cov) for the rows touched, with the coverage (0..1) of pixels x..x+n-1; the
    // accumulation is cleared for the next path.
    void Sweep(const std::function<void(int y, int x, int n, const float* cov)>& fn);

private:
    void Clear();
    void Clipped(double x0, double y0, double x1, double y1);
    void Accumulate(double x0, double y0, double x1, double y1);
    int w_ = 0, h_ = 0;
    std::vector<float> acc_;  // (w_ + 2) a row
    std::vector<float> row_;
    int minX_ = 0, maxX_ = -1, minY_ = 0, maxY_ = -1;
};

class ShapeRenderer {
public:
    // Draws the shape through `toDevice` (shape twips -> canvas pixels) with the colour transform;
    // `mask`, when not empty, multiplies the coverage.
    void Draw(Canvas& canvas, const Shape& shape, const Matrix& toDevice, const CxForm& cx, const Mask& mask,
              const BitmapLookup& bitmaps);
    // Adds the shape's filled area (every fill, no lines) to `mask` (canvas-sized), then multiplies by
    // `parent` when that is not empty.
    void DrawMask(Mask& mask, int w, int h, const Shape& shape, const Matrix& toDevice, const Mask& parent);

private:
    void FillPath(const Shape& shape, uint32_t fill, const Matrix& m, double tol);
    void StrokePath(const Shape& shape, uint32_t line, const Matrix& m, double scale);
    // A gradient's colours; the ramps made lately are kept while their stops and transform stay.
    const uint32_t* RampFor(const FillStyle& f, const CxForm& cx);
    Rasterizer ras_;
    std::vector<std::pair<uint32_t, uint32_t>> byFill_;  // (fill, edge index * 2 + reversed)
    struct Ramp {
        std::vector<GradientStop> stops;
        CxForm cx;
        uint32_t lut[256];
    };
    std::vector<Ramp> ramps_;
    size_t nextRamp_ = 0;
};

// The premultiplied BGRA of a colour.
uint32_t Premultiply(Rgba c);

}  // namespace flash::swf
