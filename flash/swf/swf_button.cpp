#include "flash/swf/swf_button.h"

#include <algorithm>
#include <cmath>

#include "flash/swf/swf_sound.h"

namespace flash::swf {

namespace {

constexpr size_t kMaxRecords = 4096;

// Filters are not drawn: their bytes are passed over so the fields after them stay in step.
void SkipFilters(Reader& r) {
    int n = r.U8();
    for (int i = 0; i < n && r.ok(); ++i) {
        switch (r.U8()) {
        case 0: r.Skip(23); break;  // drop shadow
        case 1: r.Skip(9); break;   // blur
        case 2: r.Skip(15); break;  // glow
        case 3: r.Skip(27); break;  // bevel
        case 4:                     // gradient glow
        case 7: {                   // gradient bevel
            int colors = r.U8();
            r.Skip(static_cast<size_t>(colors) * 5 + 19);
            break;
        }
        case 5: {  // convolution
            int cols = r.U8(), rows = r.U8();
            r.Skip(8 + static_cast<size_t>(cols) * rows * 4 + 5);
            break;
        }
        case 6: r.Skip(80); break;  // colour matrix
        default: r.Skip(r.Remaining()); break;
        }
    }
}

}  // namespace

bool ReadButton(const Tag& t, int version, uint16_t& id, Button& out) {
    Reader r(t.data, t.size);
    id = r.U16();
    size_t actionsAt = 0;
    if (version == 2) {
        out.menu = r.U8() & 0x01;
        size_t offsetAt = r.Pos();
        uint16_t offset = r.U16();
        if (offset) actionsAt = offsetAt + offset;
    }
    if (!r.ok()) return false;
    while (r.ok() && out.records.size() < kMaxRecords) {
        uint8_t flags = r.U8();
        if (flags == 0 || !r.ok()) break;
        ButtonRecord rec;
        rec.states = flags & 0x0F;
        rec.id = r.U16();
        rec.depth = r.U16();
        rec.matrix = r.ReadMatrix();
        if (version == 2) rec.cx = r.ReadCxForm(true);
        if (flags & 0x10) SkipFilters(r);
        if (flags & 0x20) r.U8();  // blend mode
        if (r.ok()) out.records.push_back(rec);
    }
    if (version == 1) {
        ButtonAction a;
        a.conditions = kOverDownToOverUp;
        a.data = r.Here();
        a.size = r.Remaining();
        out.actions.push_back(a);
        return true;
    }
    if (!actionsAt) return true;
    for (size_t at = actionsAt; out.actions.size() < kMaxRecords;) {
        Reader ar = r.From(at);
        if (ar.Remaining() < 4) break;
        uint16_t size = ar.U16();
        uint8_t c0 = ar.U8(), c1 = ar.U8();
        ButtonAction a;
        a.conditions = static_cast<uint16_t>(c0 | (c1 & 0x01) << 8);
        a.data = ar.Here();
        a.size = size >= 4 ? std::min<size_t>(size - 4, ar.Remaining()) : ar.Remaining();
        out.actions.push_back(a);
        if (size < 4) break;  // the last one
        at += size;
    }
    return true;
}

void ApplyButtonCxform(const Tag& t, Button& button) {
    Reader r(t.data, t.size);
    r.U16();
    CxForm cx = r.ReadCxForm(false);
    if (!r.ok()) return;
    for (ButtonRecord& rec : button.records) rec.cx = cx;
}

void ReadButtonSounds(const Tag& t, Button& button) {
    Reader r(t.data, t.size);
    r.U16();  // the button
    for (Tag& sound : button.sounds) {
        const size_t at = r.Pos();
        const uint16_t id = r.U16();
        SoundInfo info;
        if (!r.ok() || (id && !ReadSoundInfo(r, info))) break;
        // a sound's id and its info are what a StartSound holds
        sound = id ? Tag{kStartSound, t.data + at, static_cast<uint32_t>(r.Pos() - at)} : Tag{};
    }
}

const Tag* SoundOfChange(const Button& button, uint16_t condition) {
    int k = -1;
    switch (condition) {
    case kOverUpToIdle: k = 0; break;
    case kIdleToOverUp: k = 1; break;
    case kOverUpToOverDown: k = 2; break;
    case kOverDownToOverUp: k = 3; break;
    default: break;
    }
    return k >= 0 && button.sounds[k].size ? &button.sounds[k] : nullptr;
}

namespace {

// Distance from (px, py) to the segment a-b, squared.
double SegmentDistance2(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0, 1.0) : 0;
    double x = ax + t * dx - px, y = ay + t * dy - py;
    return x * x + y * y;
}

}  // namespace

bool ShapeContains(const Shape& s, double x, double y) {
    // winding a fill: an edge counts for the fill on its right going down, against the fill on its left
    std::vector<int> winding(s.fills.size() + 1, 0);
    constexpr int kCurveSteps = 8;
    for (const Edge& e : s.edges) {
        const bool filled = e.fill0 != e.fill1;
        double half = 0;
        if (e.line && e.line <= s.lines.size()) half = std::max(s.lines[e.line - 1].width, uint16_t{20}) / 2.0;
        if (!filled && half == 0) continue;
        double ax = e.x0, ay = e.y0;
        const int steps = e.curve ? kCurveSteps : 1;
        for (int i = 1; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps, u = 1 - t;
            double bx = e.curve ? u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1 : e.x1;
            double by = e.curve ? u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1 : e.y1;
            if (half > 0 && SegmentDistance2(x, y, ax, ay, bx, by) <= half * half) return true;
            if (filled && ((ay <= y) != (by <= y))) {
                double cross = ax + (y - ay) * (bx - ax) / (by - ay);
                if (cross > x) {
                    int dir = by > ay ? 1 : -1;
                    if (e.fill1 < winding.size()) winding[e.fill1] += dir;
                    if (e.fill0 < winding.size()) winding[e.fill0] -= dir;
                }
            }
            ax = bx, ay = by;
        }
    }
    for (size_t f = 1; f < winding.size(); ++f)
        if (winding[f]) return true;
    return false;
}

}  // namespace flash::swf
