// Shapes as DefineShape 1-4, DefineMorphShape 1-2 and font glyphs store them: style tables and edges,
// each edge carrying the fill on its left (fill0), on its right (fill1) and its line style. Portable.
#pragma once
#include <cstdint>
#include <vector>

#include "flash/swf/swf_reader.h"

namespace flash::swf {

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
};

struct FillStyle {
    enum Kind { kSolid, kLinear, kRadial, kFocal, kBitmap } kind = kSolid;
    Rgba color;
    Matrix matrix;  // gradient square or bitmap pixels -> shape twips
    std::vector<GradientStop> stops;
    int spread = 0;  // 0 pad, 1 reflect, 2 repeat
    double focal = 0;
    uint16_t bitmapId = 0;
    bool repeat = true, smooth = true;
};

struct LineStyle {
    uint16_t width = 0;  // twips
    Rgba color;
    int startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
    int join = 0;                  // 0 round, 1 bevel, 2 miter
    double miter = 3;
    bool hasFill = false;
    FillStyle fill;
};

// One straight or quadratic edge in twips; style indices are 1-based into the shape's tables
// (0: none).
struct Edge {
    float x0, y0, cx, cy, x1, y1;
    bool curve;
    uint32_t fill0, fill1, line;
};

struct Shape {
    Rect bounds;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<Edge> edges;
    // Where each set of styles begins (new styles start a set): a set's fills are drawn, then its
    // lines, then the next set's.
    std::vector<uint32_t> fillSets{0}, lineSets{0};
};

// Largest style table and edge count kept of one shape (more is dropped: the shape draws what it kept).
inline constexpr size_t kMaxEdges = 1u << 20;

// The bytes a shape holds (what a movie's Budget is charged for it).
size_t Footprint(const Shape& s);

// `version`: 1..4 as DefineShape1..4 (colours RGB below 3, style counts above 255 from 2, line
// styles with caps and fills at 4). The reader is at the shape's SHAPEWITHSTYLE.
bool ReadShapeWithStyle(Reader& r, int version, Shape& out);
// A glyph: no style tables; fill style 1 is the text colour.
bool ReadGlyph(Reader& r, Shape& out);

FillStyle ReadFillStyle(Reader& r, int version);

// DefineMorphShape (version 1) and DefineMorphShape2 (2) from the character id on: the two
// shapes, edge for edge, ready for MorphAt.
struct MorphShape {
    Shape start, end;
};
bool ReadMorphShape(Reader& r, int version, MorphShape& out);
// The shape at ratio t (0..1).
Shape MorphAt(const MorphShape& m, double t);

}  // namespace flash::swf
