#include "flash/swf/swf_shape.h"

#include <algorithm>

namespace flash::swf {

namespace {

constexpr size_t kMaxStyles = 65535;

void ReadGradient(Reader& r, int version, FillStyle& f) {
    int spread = static_cast<int>(r.UB(2));
    r.UB(2);  // interpolation: drawn in plain RGB
    int n = static_cast<int>(r.UB(4));
    f.spread = spread == 3 ? 0 : spread;
    for (int i = 0; i < n && r.ok(); ++i) {
        GradientStop s;
        s.ratio = r.U8();
        s.color = version >= 3 ? r.RgbaColor() : r.Rgb();
        f.stops.push_back(s);
    }
}

void ReadFillArray(Reader& r, int version, std::vector<FillStyle>& out) {
    size_t n = r.U8();
    if (n == 0xFF && version >= 2) n = r.U16();
    for (size_t i = 0; i < n && r.ok() && out.size() < kMaxStyles; ++i) out.push_back(ReadFillStyle(r, version));
}

void ReadLineArray(Reader& r, int version, std::vector<LineStyle>& out) {
    size_t n = r.U8();
    if (n == 0xFF && version >= 2) n = r.U16();
    for (size_t i = 0; i < n && r.ok() && out.size() < kMaxStyles; ++i) {
        LineStyle l;
        l.width = r.U16();
        if (version >= 4) {
            l.startCap = static_cast<int>(r.UB(2));
            l.join = static_cast<int>(r.UB(2));
            l.hasFill = r.UB(1);
            r.UB(3);  // no-scale flags, pixel hinting
            r.UB(5);
            r.UB(1);  // no-close
            l.endCap = static_cast<int>(r.UB(2));
            if (l.join == 2) l.miter = r.Fixed8();
            if (l.hasFill) {
                l.fill = ReadFillStyle(r, version);
                l.color = l.fill.kind == FillStyle::kSolid ? l.fill.color
                                                            : (l.fill.stops.empty() ? Rgba{} : l.fill.stops[0].color);
            } else {
                l.color = r.RgbaColor();
            }
        } else {
            l.color = version >= 3 ? r.RgbaColor() : r.Rgb();
        }
        out.push_back(l);
    }
}

// The records after the style tables (and the bit counts).
bool ReadRecords(Reader& r, int version, Shape& s, bool styles) {
    int fillBits = static_cast<int>(r.UB(4)), lineBits = static_cast<int>(r.UB(4));
    uint32_t base = 0, lineBase = 0;  // offsets of the current style tables
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    double x = 0, y = 0;
    while (r.ok()) {
        if (r.UB(1) == 0) {
            unsigned flags = r.UB(5);
            if (flags == 0) return true;
            if (flags & 1) {
                int n = static_cast<int>(r.UB(5));
                x = r.SB(n), y = r.SB(n);
            }
            auto index = [](uint32_t v, uint32_t off) { return v ? v + off : 0; };
            if (flags & 2) fill0 = index(r.UB(fillBits), base);
            if (flags & 4) fill1 = index(r.UB(fillBits), base);
            if (flags & 8) line = index(r.UB(lineBits), lineBase);
            if ((flags & 16) && styles && version >= 2) {
                r.Align();
                base = static_cast<uint32_t>(s.fills.size());
                lineBase = static_cast<uint32_t>(s.lines.size());
                s.fillSets.push_back(base);
                s.lineSets.push_back(lineBase);
                ReadFillArray(r, version, s.fills);
                ReadLineArray(r, version, s.lines);
                fillBits = static_cast<int>(r.UB(4)), lineBits = static_cast<int>(r.UB(4));
                fill0 = fill1 = line = 0;
            } else if (flags & 16) {
                return true;  // new styles in a shape that cannot have them: end of what is readable
            }
            continue;
        }
        Edge e{};
        e.x0 = static_cast<float>(x), e.y0 = static_cast<float>(y);
        const bool straight = r.UB(1);
        int n = static_cast<int>(r.UB(4)) + 2;
        if (straight) {
            double dx = 0, dy = 0;
            if (r.UB(1)) dx = r.SB(n), dy = r.SB(n);
            else if (r.UB(1)) dy = r.SB(n);
            else dx = r.SB(n);
            x += dx, y += dy;
            e.curve = false;
            e.cx = static_cast<float>((e.x0 + x) / 2), e.cy = static_cast<float>((e.y0 + y) / 2);
        } else {
            double cx = x + r.SB(n), cy = y + r.SB(n);
            x = cx + r.SB(n), y = cy + r.SB(n);
            e.curve = true;
            e.cx = static_cast<float>(cx), e.cy = static_cast<float>(cy);
        }
        e.x1 = static_cast<float>(x), e.y1 = static_cast<float>(y);
        e.fill0 = fill0, e.fill1 = fill1, e.line = line;
        if (!r.ok()) break;
        if (s.edges.size() < kMaxEdges) s.edges.push_back(e);
    }
    return false;
}

// Records with no style tables at all (the end shape of a morph): every style field is read and dropped.
void ReadRecordsPlain(Reader& r, Shape& s) {
    ReadRecords(r, 1, s, false);
}

}  // namespace

FillStyle ReadFillStyle(Reader& r, int version) {
    FillStyle f;
    int type = r.U8();
    switch (type) {
    case 0x00: f.kind = FillStyle::kSolid; f.color = version >= 3 ? r.RgbaColor() : r.Rgb(); break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10 ? FillStyle::kLinear : type == 0x12 ? FillStyle::kRadial : FillStyle::kFocal;
        f.matrix = r.ReadMatrix();
        ReadGradient(r, version, f);
        if (type == 0x13) f.focal = std::clamp(r.Fixed8(), -1.0, 1.0);
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillStyle::kBitmap;
        f.bitmapId = r.U16();
        f.matrix = r.ReadMatrix();
        f.repeat = type == 0x40 || type == 0x42;
        f.smooth = type == 0x40 || type == 0x41;
        break;
    default: f.kind = FillStyle::kSolid; f.color = Rgba{0, 0, 0, 0}; break;  // unknown: draws nothing
    }
    return f;
}

size_t Footprint(const Shape& s) {
    size_t n = sizeof(Shape) + s.fills.capacity() * sizeof(FillStyle) + s.lines.capacity() * sizeof(LineStyle) +
               s.edges.capacity() * sizeof(Edge) + (s.fillSets.capacity() + s.lineSets.capacity()) * sizeof(uint32_t);
    for (const FillStyle& f : s.fills) n += f.stops.capacity() * sizeof(GradientStop);
    for (const LineStyle& l : s.lines) n += l.fill.stops.capacity() * sizeof(GradientStop);
    return n;
}

bool ReadShapeWithStyle(Reader& r, int version, Shape& s) {
    ReadFillArray(r, version, s.fills);
    ReadLineArray(r, version, s.lines);
    r.Align();
    return ReadRecords(r, version, s, true);
}

bool ReadGlyph(Reader& r, Shape& s) {
    s.fills.assign(1, FillStyle{});
    s.fills[0].color = Rgba{255, 255, 255, 255};
    return ReadRecords(r, 1, s, false);
}

namespace {

void ReadMorphFill(Reader& r, FillStyle& a, FillStyle& b) {
    int type = r.U8();
    switch (type) {
    case 0x00: a.color = r.RgbaColor(); b.color = r.RgbaColor(); break;
    case 0x10:
    case 0x12:
    case 0x13: {
        a.kind = b.kind = type == 0x10 ? FillStyle::kLinear : type == 0x12 ? FillStyle::kRadial : FillStyle::kFocal;
        a.matrix = r.ReadMatrix();
        b.matrix = r.ReadMatrix();
        int n = r.U8() & 0x0F;
        for (int i = 0; i < n && r.ok(); ++i) {
            GradientStop s, e;
            s.ratio = r.U8(), s.color = r.RgbaColor();
            e.ratio = r.U8(), e.color = r.RgbaColor();
            a.stops.push_back(s), b.stops.push_back(e);
        }
        if (type == 0x13) a.focal = std::clamp(r.Fixed8(), -1.0, 1.0), b.focal = std::clamp(r.Fixed8(), -1.0, 1.0);
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        a.kind = b.kind = FillStyle::kBitmap;
        a.bitmapId = b.bitmapId = r.U16();
        a.matrix = r.ReadMatrix();
        b.matrix = r.ReadMatrix();
        a.repeat = b.repeat = type == 0x40 || type == 0x42;
        a.smooth = b.smooth = type == 0x40 || type == 0x41;
        break;
    default: a.color = b.color = Rgba{0, 0, 0, 0}; break;
    }
}

}  // namespace

bool ReadMorphShape(Reader& r, int version, MorphShape& m) {
    r.ReadRect();
    r.ReadRect();
    if (version >= 2) {
        r.ReadRect();
        r.ReadRect();
        r.U8();
    }
    uint32_t offset = r.U32();
    size_t endEdgesAt = r.Pos() + offset;
    size_t n = r.U8();
    if (n == 0xFF) n = r.U16();
    for (size_t i = 0; i < n && r.ok(); ++i) {
        FillStyle a, b;
        ReadMorphFill(r, a, b);
        m.start.fills.push_back(a), m.end.fills.push_back(b);
    }
    n = r.U8();
    if (n == 0xFF) n = r.U16();
    for (size_t i = 0; i < n && r.ok(); ++i) {
        LineStyle a, b;
        a.width = r.U16(), b.width = r.U16();
        if (version >= 2) {
            a.startCap = b.startCap = static_cast<int>(r.UB(2));
            a.join = b.join = static_cast<int>(r.UB(2));
            bool hasFill = r.UB(1);
            r.UB(3 + 5 + 1);
            a.endCap = b.endCap = static_cast<int>(r.UB(2));
            if (a.join == 2) a.miter = b.miter = r.Fixed8();
            if (hasFill) {
                FillStyle fa, fb;
                ReadMorphFill(r, fa, fb);
                a.color = fa.kind == FillStyle::kSolid ? fa.color : (fa.stops.empty() ? Rgba{} : fa.stops[0].color);
                b.color = fb.kind == FillStyle::kSolid ? fb.color : (fb.stops.empty() ? Rgba{} : fb.stops[0].color);
            } else {
                a.color = r.RgbaColor(), b.color = r.RgbaColor();
            }
        } else {
            a.color = r.RgbaColor(), b.color = r.RgbaColor();
        }
        m.start.lines.push_back(a), m.end.lines.push_back(b);
    }
    if (!r.ok()) return false;
    r.Align();
    ReadRecords(r, 3, m.start, false);
    Reader e = r.From(endEdgesAt);
    Shape ends;
    ReadRecordsPlain(e, ends);
    size_t k = std::min(m.start.edges.size(), ends.edges.size());
    m.start.edges.resize(k);
    m.end.edges = m.start.edges;
    for (size_t i = 0; i < k; ++i) {
        Edge& d = m.end.edges[i];
        const Edge& s2 = ends.edges[i];
        d.x0 = s2.x0, d.y0 = s2.y0, d.cx = s2.cx, d.cy = s2.cy, d.x1 = s2.x1, d.y1 = s2.y1;
    }
    return true;
}

namespace {

double Mix(double a, double b, double t) { return a + (b - a) * t; }
uint8_t Mix8(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(Mix(a, b, t) + 0.5); }
Rgba MixColor(Rgba a, Rgba b, double t) { return {Mix8(a.r, b.r, t), Mix8(a.g, b.g, t), Mix8(a.b, b.b, t), Mix8(a.a, b.a, t)}; }
Matrix MixMatrix(const Matrix& a, const Matrix& b, double t) {
    return {Mix(a.a, b.a, t), Mix(a.b, b.b, t), Mix(a.c, b.c, t), Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

}  // namespace

Shape MorphAt(const MorphShape& m, double t) {
    t = std::clamp(t, 0.0, 1.0);
    Shape s = m.start;
    for (size_t i = 0; i < s.fills.size() && i < m.end.fills.size(); ++i) {
        FillStyle& f = s.fills[i];
        const FillStyle& b = m.end.fills[i];
        f.color = MixColor(f.color, b.color, t);
        f.matrix = MixMatrix(f.matrix, b.matrix, t);
        f.focal = Mix(f.focal, b.focal, t);
        for (size_t k = 0; k < f.stops.size() && k < b.stops.size(); ++k) {
            f.stops[k].ratio = Mix8(f.stops[k].ratio, b.stops[k].ratio, t);
            f.stops[k].color = MixColor(f.stops[k].color, b.stops[k].color, t);
        }
    }
    for (size_t i = 0; i < s.lines.size() && i < m.end.lines.size(); ++i) {
        s.lines[i].width = static_cast<uint16_t>(Mix(s.lines[i].width, m.end.lines[i].width, t) + 0.5);
        s.lines[i].color = MixColor(s.lines[i].color, m.end.lines[i].color, t);
    }
    for (size_t i = 0; i < s.edges.size() && i < m.end.edges.size(); ++i) {
        Edge& e = s.edges[i];
        const Edge& b = m.end.edges[i];
        auto mf = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
        e.x0 = mf(e.x0, b.x0), e.y0 = mf(e.y0, b.y0), e.cx = mf(e.cx, b.cx), e.cy = mf(e.cy, b.cy);
        e.x1 = mf(e.x1, b.x1), e.y1 = mf(e.y1, b.y1);
        e.curve = e.curve || b.curve;
    }
    return s;
}

}  // namespace flash::swf
