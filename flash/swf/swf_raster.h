// A portable anti-aliased rasterizer for SWF shapes: exact area coverage (signed-area accumulation
// per pixel, non-zero winding), fills painted as solid colours, gradients (linear, radial, focal;
// pad, reflect, repeat) and bitmaps (repeating or clipped, smoothed or not), strokes turned into
// polygons with their caps and joins. Pictures are premultiplied BGRA, rows top-down. Portable.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <functional>
#include <vector>

#include "flash/swf/swf_shape.h"

namespace flash::swf {

// Premultiplied BGRA: blue in the low byte, alpha in the high byte.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
};

// A rectangle of canvas pixels: columns x0..x1-1, rows y0..y1-1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox Intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // (an empty box adds nothing)
    PixelBox Union(const PixelBox& o) const {
        if (o.Empty()) return *this;
        if (Empty()) return o;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const PixelBox&) const = default;
};

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    // Where drawing lands; the pixels outside it are left as they are.
    PixelBox clip{0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    void Reset(int w, int h, uint32_t bgra) {
        width = w, height = h;
        px.assign(static_cast<size_t>(w) * h, bgra);
        clip = {0, 0, w, h};
    }
    PixelBox Clip() const { return clip.Intersect({0, 0, width, height}); }
};

// A coverage mask over the canvas, 0..255 a pixel; empty: nothing is masked.
struct Mask {
    std::vector<uint8_t> px;  // canvas-sized, rows top-down
    PixelBox box;             // every value outside it is 0
    bool empty() const { return px.empty(); }
    const uint8_t* data() const { return px.data(); }
    uint8_t operator[](size_t i) const { return px[i]; }
};

// Makes `mask` w x h pixels of 0 (writing only where it was not 0 when it keeps its size).
void ClearMask(Mask& mask, int w, int h);

using BitmapLookup = std::function<const Bitmap*(uint16_t id)>;

// A run of pixels of one row: `cov` gives each pixel's coverage (0..255), or when null all n have `k`.
struct Span {
    int x, n;
    uint32_t k;
    const uint8_t* cov;
};

class Rasterizer {
public:
    // The canvas size; the clip becomes the whole canvas.
    void Size(int w, int h);
    // Only pixels inside `box` (within the canvas) are swept; edges outside still count. Between
    // paths only.
    void Clip(const PixelBox& box);
    // Edges in device pixels.
    void Line(double x0, double y0, double x1, double y1);
    void Quad(double x0, double y0, double cx, double cy, double x1, double y1);
    // Calls fn(y, spans, count) for the rows touched, with the covered runs of the row left to
    // right (nothing where the coverage is 0); the accumulation is cleared for the next path.
    void Sweep(const std::function<void(int y, const Span* spans, size_t count)>& fn);

private:
    void Clear();
    void Clipped(double x0, double y0, double x1, double y1);
    void Accumulate(double x0, double y0, double x1, double y1);
    int w_ = 0, h_ = 0;
    PixelBox clip_;
    int stride_ = 0;                  // cells a row from the clip's left edge: its width + 2
    size_t words_ = 0;                // touched-cell bits a row
    std::vector<float> acc_;          // stride_ a row, from the clip's top
    std::vector<uint64_t> touched_;   // words_ a row: the cells of acc_ written
    std::vector<uint8_t> cov_;        // a row's coverage
    std::vector<Span> spans_;
    int minX_ = 0, maxX_ = -1, minY_ = 0, maxY_ = -1;
};

class ShapeRenderer {
public:
    // Draws the shape through `toDevice` (shape twips -> canvas pixels) with the colour transform;
    // `mask`, when not empty, multiplies the coverage.
    void Draw(Canvas& canvas, const Shape& shape, const Matrix& toDevice, const CxForm& cx, const Mask& mask,
              const BitmapLookup& bitmaps);
    // Draws glyphs of one colour as one path: their first fill style through the colour transform.
    struct Glyph {
        const Shape* shape;
        Matrix toDevice;
    };
    void DrawGlyphs(Canvas& canvas, const std::vector<Glyph>& glyphs, const CxForm& cx, const Mask& mask);
    // Makes `mask` (canvas-sized) the shape's filled area (every fill, no lines) inside `clip`, times
    // `parent` when that is not empty.
    void DrawMask(Mask& mask, int w, int h, const PixelBox& clip, const Shape& shape, const Matrix& toDevice,
                  const Mask& parent);

private:
    void FillPath(const Shape& shape, uint32_t fill, const Matrix& m, double tol);
    void StrokePath(const Shape& shape, uint32_t line, const Matrix& m, double scale);
    // A gradient's colours; the ramps made lately are kept while their stops and transform stay.
    const uint32_t* RampFor(const FillStyle& f, const CxForm& cx);
    Rasterizer ras_;
    std::vector<std::pair<uint32_t, uint32_t>> byFill_;  // (fill, edge index * 2 + reversed)
    std::vector<std::pair<uint32_t, uint32_t>> byLine_;  // (line, edge index)
    struct Ramp {
        std::vector<GradientStop> stops;
        CxForm cx;
        uint32_t lut[256];
    };
    std::vector<Ramp> ramps_;
    size_t nextRamp_ = 0;
};

// The canvas pixels a shape may touch through `toDevice` (its edges' hull widened by its widest line
// and the anti-aliasing); empty when it has no edges.
PixelBox DeviceBounds(const Shape& shape, const Matrix& toDevice);

// The premultiplied BGRA of a colour.
uint32_t Premultiply(Rgba c);

// Sets n pixels to `bgra`.
void FillPixels(uint32_t* px, size_t n, uint32_t bgra);

// Whether the SSE2 loops run where the processor has them (they give what the plain loops give);
// tests turn them off to compare.
void UseSimd(bool on);

}  // namespace flash::swf
