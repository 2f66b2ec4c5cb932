#include "flash/swf/swf_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define ZAVFLV_SWF_SSE2 1
#endif

namespace flash::swf {

uint32_t Premultiply(Rgba c) {
    auto m = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    return uint32_t{c.a} << 24 | m(c.r) << 16 | m(c.g) << 8 | m(c.b);
}

void Rasterizer::Clear() {
    minX_ = minY_ = std::numeric_limits<int>::max();
    maxX_ = maxY_ = -1;
}

void Rasterizer::Size(int w, int h) {
    w_ = std::max(0, w), h_ = std::max(0, h);
    // (room for the whole canvas once: a box never makes it grow)
    if (acc_.size() < static_cast<size_t>(w_ + 2) * h_) acc_.resize(static_cast<size_t>(w_ + 2) * h_, 0.0f);
    if (cov_.size() != static_cast<size_t>(w_ + 2)) {
        cov_.assign(static_cast<size_t>(w_ + 2), 0);
        spans_.resize(2 * static_cast<size_t>(w_ + 2) + 1);  // a run between every two cells at most
    }
    Clip({0, 0, w_, h_});
}

// The accumulation covers the clip box only (every cell is 0 between paths, so a new box needs no
// clearing).
void Rasterizer::Clip(const PixelBox& box) {
    clip_ = box.Intersect({0, 0, w_, h_});
    const int rows = clip_.Empty() ? 0 : clip_.y1 - clip_.y0;
    stride_ = clip_.Empty() ? 0 : clip_.x1 - clip_.x0 + 2;
    words_ = (static_cast<size_t>(stride_) + 63) / 64;
    if (acc_.size() < static_cast<size_t>(stride_) * rows) acc_.resize(static_cast<size_t>(stride_) * rows, 0.0f);
    if (touched_.size() < words_ * rows) touched_.resize(words_ * rows, 0);
    Clear();
}

void Rasterizer::Line(double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    if (y0 == y1 || clip_.Empty()) return;
    // vertical clip: rows outside the clip count for nothing
    const double top = clip_.y0, bottom = clip_.y1;
    if ((y0 <= top && y1 <= top) || (y0 >= bottom && y1 >= bottom)) return;
    auto cut = [](double ya, double yb, double xa, double xb, double y) { return xa + (xb - xa) * (y - ya) / (yb - ya); };
    if (y0 < top) x0 = cut(y0, y1, x0, x1, top), y0 = top;
    else if (y1 < top) x1 = cut(y0, y1, x0, x1, top), y1 = top;
    if (y0 > bottom) x0 = cut(y0, y1, x0, x1, bottom), y0 = bottom;
    else if (y1 > bottom) x1 = cut(y0, y1, x0, x1, bottom), y1 = bottom;
    Clipped(x0, y0, x1, y1);
}

// Horizontal clip: left of the clip an edge still counts, as a vertical edge on its left side; right
// of it, on its right side (where it changes no pixel).
void Rasterizer::Clipped(double x0, double y0, double x1, double y1) {
    const double L = clip_.x0, R = clip_.x1;
    if (x0 >= L && x0 <= R && x1 >= L && x1 <= R) {
        Accumulate(x0, y0, x1, y1);
        return;
    }
    double xs[2] = {L, R};
    // split at the crossings of x = L and x = R, in order along the edge
    double ts[2];
    int nt = 0;
    for (double xc : xs)
        if ((x0 < xc && x1 > xc) || (x0 > xc && x1 < xc)) ts[nt++] = (xc - x0) / (x1 - x0);
    if (nt == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
    double px = x0, py = y0;
    for (int i = 0; i <= nt; ++i) {
        double t = i < nt ? ts[i] : 1.0;
        double qx = i < nt ? x0 + (x1 - x0) * t : x1, qy = i < nt ? y0 + (y1 - y0) * t : y1;
        double mx = (px + qx) / 2;
        double ax = std::clamp(px, L, R), bx = std::clamp(qx, L, R);
        if (mx <= L) ax = bx = L;
        else if (mx >= R) ax = bx = R;
        Accumulate(ax, py, bx, qy);
        px = qx, py = qy;
    }
}

namespace {

// Rounding of positions inside the canvas (not negative, well within an int) without the library's
// floor and ceil, which are calls on some of our targets.
inline int FloorInside(double v) {
    const int i = static_cast<int>(v);
    return i - (i > v);
}
inline int CeilInside(double v) {
    const int i = static_cast<int>(v);
    return i + (i < v);
}

// Marks cells a..b (a <= b) as written, a word at a time.
inline void MarkCells(uint64_t* bits, int a, int b) {
    const int wa = a >> 6, wb = b >> 6;
    const uint64_t first = ~uint64_t{0} << (a & 63), last = ~uint64_t{0} >> (63 - (b & 63));
    if (wa == wb) {
        bits[wa] |= first & last;
        return;
    }
    bits[wa] |= first;
    for (int w = wa + 1; w < wb; ++w) bits[w] = ~uint64_t{0};
    bits[wb] |= last;
}

}  // namespace

void Rasterizer::Accumulate(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), dir = -1;
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    int yStart = static_cast<int>(y0), yEnd = std::min(clip_.y1, CeilInside(y1));
    const int lo = clip_.x0, hi = clip_.x1;  // cells lo..hi + 1 may be written
    minY_ = std::min(minY_, yStart), maxY_ = std::max(maxY_, yEnd - 1);
    for (int y = yStart; y < yEnd; ++y) {
        // (the cells of the clip box only, from its left edge: a small shape's rows stay in the cache)
        float* row = acc_.data() + static_cast<size_t>(y - clip_.y0) * stride_;
        uint64_t* bits = touched_.data() + static_cast<size_t>(y - clip_.y0) * words_;
        double dy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
        // (the last row ends on the end point: a step that rounds past the clip would shift its cells)
        double xnext = y + 1.0 >= y1 ? x1 : std::clamp(x + dxdy * dy, static_cast<double>(lo), static_cast<double>(hi));
        double d = dy * dir;
        double a0x = std::min(x, xnext), a1x = std::max(x, xnext);
        double x0f = FloorInside(a0x);
        int x0i = static_cast<int>(x0f);
        double x1c = CeilInside(a1x);
        int x1i = static_cast<int>(x1c);
        x0i = std::clamp(x0i, lo, hi), x1i = std::clamp(x1i, lo, hi + 1);
        const int c0 = x0i - lo, c1 = x1i - lo;
        int last;
        if (c1 <= c0 + 1) {
            double xmf = 0.5 * (x + xnext) - x0f;
            last = std::min(c0 + 1, hi + 1 - lo);
            row[c0] += static_cast<float>(d - d * xmf);
            row[last] += static_cast<float>(d * xmf);
        } else {
            double s = 1.0 / (a1x - a0x);
            double fx0 = a0x - x0f;
            double a0 = 0.5 * s * (1 - fx0) * (1 - fx0);
            double fx1 = a1x - x1c + 1;
            double am = 0.5 * s * fx1 * fx1;
            row[c0] += static_cast<float>(d * a0);
            if (c1 == c0 + 2) {
                row[c0 + 1] += static_cast<float>(d * (1 - a0 - am));
            } else {
                double a1 = s * (1.5 - fx0);
                row[c0 + 1] += static_cast<float>(d * (a1 - a0));
                for (int ci = c0 + 2; ci < c1 - 1; ++ci) row[ci] += static_cast<float>(d * s);
                double a2 = a1 + (c1 - c0 - 3) * s;
                row[c1 - 1] += static_cast<float>(d * (1 - a2 - am));
            }
            last = std::min(c1, hi + 1 - lo);
            row[last] += static_cast<float>(d * am);
        }
        minX_ = std::min(minX_, c0), maxX_ = std::max(maxX_, last);
        MarkCells(bits, c0, last);
        x = xnext;
    }
}

void Rasterizer::Quad(double x0, double y0, double cx, double cy, double x1, double y1) {
    double ddx = x0 - 2 * cx + x1, ddy = y0 - 2 * cy + y1;
    double dd = std::sqrt(ddx * ddx + ddy * ddy);
    if (!std::isfinite(dd)) return;
    int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dd / (8 * 0.1)))), 1, 64);
    double px = x0, py = y0;
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        double qx = u * u * x0 + 2 * u * t * cx + t * t * x1, qy = u * u * y0 + 2 * u * t * cy + t * t * y1;
        Line(px, py, qx, qy);
        px = qx, py = qy;
    }
}

void Rasterizer::Sweep(const std::function<void(int, const Span*, size_t)>& fn) {
    if (maxY_ < minY_ || maxX_ < minX_) {
        Clear();
        return;
    }
    const size_t wa = static_cast<size_t>(minX_) >> 6, wb = static_cast<size_t>(maxX_) >> 6;
    const int left = clip_.x0, right = clip_.x1;
    const int yb = std::min(clip_.y1 - 1, maxY_);
    for (int y = std::max(clip_.y0, minY_); y <= yb; ++y) {
        float* row = acc_.data() + static_cast<size_t>(y - clip_.y0) * stride_;
        uint64_t* bits = touched_.data() + static_cast<size_t>(y - clip_.y0) * words_;
        uint8_t* cov = cov_.data();
        Span* const spans = spans_.data();
        size_t count = 0;
        float a = 0;
        uint32_t k = 0;  // the coverage after the last cell read
        int at = 0;      // the pixels before it are done
        int covEnd = -1; // where the last run of cells ends (it grows while the cells touch)
        for (size_t wi = wa; wi <= wb; ++wi) {
            uint64_t word = bits[wi];
            if (!word) continue;
            bits[wi] = 0;
            while (word) {
                const int ci = static_cast<int>(wi * 64 + static_cast<size_t>(__builtin_ctzll(word)));
                const int x = ci + left;
                word &= word - 1;
                const int end = std::min(x, right);
                if (k && end > at) spans[count++] = {at, end - at, k, nullptr};
                a += row[ci];
                row[ci] = 0;
                // (a sum made of edges beyond any float's reach is not a number: it counts as covered)
                const float c = std::fabs(a);
                k = c < 1.0f ? static_cast<uint32_t>(c * 255 + 0.5f) : 255u;
                if (x < right) {
                    cov[x] = static_cast<uint8_t>(k);
                    if (x == covEnd) ++spans[count - 1].n;
                    else spans[count++] = {x, 1, 0, cov + x};
                    covEnd = x + 1;
                }
                at = x + 1;
            }
        }
        if (k && at < right) spans[count++] = {at, right - at, k, nullptr};
        if (count) fn(y, spans, count);
    }
    Clear();
}

namespace {

inline uint32_t Div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Both 8-bit lanes pairs of v times k / 255, rounded (two channels a multiply).
inline uint32_t Scale(uint32_t v, uint32_t k) {
    uint32_t rb = (v & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((v >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// dst = src * k + dst * (1 - srcA * k), k in 0..255, both premultiplied
inline void Blend(uint32_t& dst, uint32_t src, uint32_t k) {
    if (k == 255 && (src >> 24) == 255) {
        dst = src;
        return;
    }
    uint32_t s = k == 255 ? src : Scale(src, k);
    dst = s + Scale(dst, 255 - (s >> 24));
}

struct Pt {
    double x, y;
};

struct Paint {
    enum Kind { kNone, kSolid, kGradient, kBitmap } kind = kNone;
    uint32_t color = 0;
    const uint32_t* lut = nullptr;  // a gradient's 256 colours
    int gradient = 0;  // FillStyle::Kind
    int spread = 0;
    double focal = 0;
    Matrix inverse;  // device -> gradient square or bitmap pixels
    const Bitmap* bitmap = nullptr;
    bool repeat = true, smooth = true;
    CxForm cx;
    bool cxIdentity = true;
};

void BuildLut(const FillStyle& f, const CxForm& cx, uint32_t* lut) {
    const auto& st = f.stops;
    const bool identity = cx.Identity();
    for (int i = 0; i < 256; ++i) {
        Rgba c;
        if (st.size() == 1 || i <= st.front().ratio) {
            c = st.front().color;
        } else if (i >= st.back().ratio) {
            c = st.back().color;
        } else {
            size_t k = 1;
            while (k < st.size() && st[k].ratio < i) ++k;
            const GradientStop& a = st[k - 1];
            const GradientStop& b = st[k];
            double t = b.ratio > a.ratio ? static_cast<double>(i - a.ratio) / (b.ratio - a.ratio) : 1.0;
            auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t + 0.5); };
            c = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
        }
        lut[i] = Premultiply(identity ? c : cx.Apply(c));
    }
}

bool SameCx(const CxForm& a, const CxForm& b) {
    return a.rm == b.rm && a.gm == b.gm && a.bm == b.bm && a.am == b.am && a.ra == b.ra && a.ga == b.ga && a.ba == b.ba &&
           a.aa == b.aa;
}

bool SameStops(const std::vector<GradientStop>& a, const std::vector<GradientStop>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].ratio != b[i].ratio || !(a[i].color == b[i].color)) return false;
    return true;
}

// `lut`: the gradient's colours (RampFor), for gradient fills.
bool MakePaint(const FillStyle& f, const Matrix& toDevice, const CxForm& cx, const BitmapLookup& bitmaps,
               const uint32_t* lut, Paint& p) {
    p.cx = cx;
    p.cxIdentity = cx.Identity();
    switch (f.kind) {
    case FillStyle::kSolid: p.kind = Paint::kSolid; p.color = Premultiply(cx.Apply(f.color)); return (p.color >> 24) != 0;
    case FillStyle::kLinear:
    case FillStyle::kRadial:
    case FillStyle::kFocal:
        if (f.stops.empty()) return false;
        if (!(toDevice * f.matrix).Invert(p.inverse)) return false;
        p.kind = Paint::kGradient;
        p.gradient = f.kind;
        p.spread = f.spread;
        p.focal = f.kind == FillStyle::kFocal ? f.focal : 0;
        p.lut = lut;
        return lut != nullptr;
    case FillStyle::kBitmap:
        p.bitmap = bitmaps ? bitmaps(f.bitmapId) : nullptr;
        if (!p.bitmap || p.bitmap->width <= 0 || p.bitmap->height <= 0) return false;
        if (!(toDevice * f.matrix).Invert(p.inverse)) return false;
        p.kind = Paint::kBitmap;
        p.repeat = f.repeat;
        p.smooth = f.smooth;
        return true;
    }
    return false;
}

inline int Spread(double t, int spread) {  // t in gradient units (0..1 across the ramp)
    // (a position that is not a number, from a transform beyond reach, takes the first colour)
    if (spread == 0) return !(t > 0) ? 0 : t >= 1 ? 255 : static_cast<int>(t * 255 + 0.5);
    if (!std::isfinite(t)) t = 0;
    if (spread == 1) {
        t = std::fmod(std::fabs(t), 2.0);
        if (t > 1) t = 2 - t;
    } else if (spread == 2) {
        t -= std::floor(t);
    }
    return std::clamp(static_cast<int>(t * 255 + 0.5), 0, 255);
}

inline uint32_t BitmapTexel(const Bitmap& b, int x, int y, bool repeat) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(b.width) && static_cast<unsigned>(y) < static_cast<unsigned>(b.height))
        return b.px[static_cast<size_t>(y) * b.width + x];
    if (repeat) {
        x %= b.width, y %= b.height;
        if (x < 0) x += b.width;
        if (y < 0) y += b.height;
    } else {
        x = std::clamp(x, 0, b.width - 1), y = std::clamp(y, 0, b.height - 1);
    }
    return b.px[static_cast<size_t>(y) * b.width + x];
}

uint32_t ApplyCx(uint32_t c, const CxForm& cx) {
    uint32_t a = c >> 24;
    if (!a) return c & 0;
    Rgba in{static_cast<uint8_t>(((c >> 16) & 0xFF) * 255 / a), static_cast<uint8_t>(((c >> 8) & 0xFF) * 255 / a),
            static_cast<uint8_t>((c & 0xFF) * 255 / a), static_cast<uint8_t>(a)};
    return Premultiply(cx.Apply(in));
}

// The paint at (u, v) in its own space (gradient square or picture pixels).
uint32_t SampleAt(const Paint& p, double u, double v) {
    if (p.kind == Paint::kGradient) {
        double t;
        if (p.gradient == FillStyle::kLinear) {
            t = (u + 16384) / 32768;
        } else {
            u /= 16384, v /= 16384;
            if (p.focal == 0) {
                t = std::sqrt(u * u + v * v);
            } else {
                double dx = u - p.focal, dy = v;
                double dd = dx * dx + dy * dy;
                if (dd < 1e-12) {
                    t = 0;
                } else {
                    double fd = p.focal * dx;
                    double disc = fd * fd - dd * (p.focal * p.focal - 1);
                    double s = (-fd + std::sqrt(std::max(0.0, disc))) / dd;
                    t = s > 0 ? 1 / s : 1;
                }
            }
        }
        return p.lut[Spread(t, p.spread)];
    }
    const Bitmap& b = *p.bitmap;
    uint32_t c;
    if (!p.smooth) {
        c = BitmapTexel(b, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)), p.repeat);
    } else {
        double fx = u - 0.5, fy = v - 0.5;
        double x0 = std::floor(fx), y0 = std::floor(fy);
        if (!std::isfinite(x0) || !std::isfinite(y0) || std::fabs(x0) > 1e9 || std::fabs(y0) > 1e9) return 0;
        int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
        uint32_t wx = static_cast<uint32_t>((fx - x0) * 256), wy = static_cast<uint32_t>((fy - y0) * 256);
        uint32_t c00 = BitmapTexel(b, ix, iy, p.repeat), c10 = BitmapTexel(b, ix + 1, iy, p.repeat);
        uint32_t c01 = BitmapTexel(b, ix, iy + 1, p.repeat), c11 = BitmapTexel(b, ix + 1, iy + 1, p.repeat);
        c = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            uint32_t top = ((c00 >> sh) & 0xFF) * (256 - wx) + ((c10 >> sh) & 0xFF) * wx;
            uint32_t bot = ((c01 >> sh) & 0xFF) * (256 - wx) + ((c11 >> sh) & 0xFF) * wx;
            c |= ((top * (256 - wy) + bot * wy + 32768) >> 16) << sh;
        }
    }
    return p.cxIdentity ? c : ApplyCx(c, p.cx);
}

// A padded linear or radial ramp along a row: its index at pixel x, as the plain loop and the SSE2
// loop both work it out (single precision, the same operations in the same order).
struct RampRow {
    const uint32_t* lut;
    bool radial;
    float i0, di;          // linear: the index before rounding is i0 + di x
    float u0, du, v0, dv;  // radial: the position in ramp steps
};

inline int RampIndex(const RampRow& r, int x) {
    const float fx = static_cast<float>(x);
    if (r.radial) {
        const float u = r.u0 + r.du * fx, v = r.v0 + r.dv * fx;
        const float i = std::sqrt(u * u + v * v) + 0.5f;
        return !(i < 255.0f) ? 255 : static_cast<int>(i);
    }
    const float i = r.i0 + r.di * fx;
    return !(i > 0.5f) ? 0 : i >= 255.0f ? 255 : static_cast<int>(i);
}

bool g_simd = true;

#ifdef ZAVFLV_SWF_SSE2
bool HasSse2() {
#if defined(__x86_64__)
    return true;
#else
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
#endif
}

// dst = src + dst (255 - src alpha) / 255 on four pixels, rounded as Scale rounds.
__attribute__((target("sse2"))) inline __m128i OverSse2(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
    // each pixel's 255 - alpha in its four 16-bit lanes
    __m128i keep = _mm_srli_epi32(src, 24);
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    __m128i keepLo = _mm_sub_epi16(full, _mm_unpacklo_epi32(keep, keep));
    __m128i keepHi = _mm_sub_epi16(full, _mm_unpackhi_epi32(keep, keep));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), keepLo), round);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), keepHi), round);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    return _mm_add_epi8(src, _mm_packus_epi16(lo, hi));
}

// A run of full coverage with no mask in a padded ramp, four pixels at a time; returns the pixels done.
__attribute__((target("sse2"))) int RampRunSse2(uint32_t* dst, int x, int n, const RampRow& r) {
    const __m128 step = _mm_setr_ps(0, 1, 2, 3);
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    alignas(16) int32_t idx[4];
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 fx = _mm_add_ps(_mm_set1_ps(static_cast<float>(x + i)), step);
        __m128 t;
        if (r.radial) {
            const __m128 u = _mm_add_ps(_mm_set1_ps(r.u0), _mm_mul_ps(_mm_set1_ps(r.du), fx));
            const __m128 v = _mm_add_ps(_mm_set1_ps(r.v0), _mm_mul_ps(_mm_set1_ps(r.dv), fx));
            t = _mm_add_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v))), half);
            t = _mm_min_ps(t, top);  // (not a number: the last colour, as the plain loop)
        } else {
            t = _mm_add_ps(_mm_set1_ps(r.i0), _mm_mul_ps(_mm_set1_ps(r.di), fx));
            t = _mm_min_ps(_mm_max_ps(t, zero), top);  // (not a number: the first colour)
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_cvttps_epi32(t));
        const __m128i src = _mm_setr_epi32(static_cast<int>(r.lut[idx[0]]), static_cast<int>(r.lut[idx[1]]),
                                           static_cast<int>(r.lut[idx[2]]), static_cast<int>(r.lut[idx[3]]));
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, OverSse2(src, _mm_loadu_si128(d)));
    }
    return i;
}

// A run of one colour with its own coverage a pixel and no mask, four pixels at a time (a pixel of
// coverage 0 keeps its colour, as the plain loop leaves it); returns the pixels done.
__attribute__((target("sse2"))) int SolidCoverageSse2(uint32_t* dst, const uint8_t* cov, int n, uint32_t color) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        int32_t k4;
        std::memcpy(&k4, cov + i, 4);
        if (!k4) continue;
        // each pixel's coverage in its four 16-bit lanes
        __m128i k = _mm_unpacklo_epi8(_mm_cvtsi32_si128(k4), zero);
        k = _mm_unpacklo_epi16(k, k);
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(c16, _mm_unpacklo_epi32(k, k)), round);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(c16, _mm_unpackhi_epi32(k, k)), round);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, OverSse2(_mm_packus_epi16(lo, hi), _mm_loadu_si128(d)));
    }
    return i;
}

// A run of one colour and one coverage with no mask (`src` already scaled by it).
__attribute__((target("sse2"))) int SolidRunSse2(uint32_t* dst, int n, uint32_t src) {
    const __m128i s = _mm_set1_epi32(static_cast<int>(src));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, OverSse2(s, _mm_loadu_si128(d)));
    }
    return i;
}
#endif

// Blends the paint over the covered runs of a row: `color(x)` is the paint at pixel x.
template <class ColorAt>
void BlendRow(uint32_t* row, const uint8_t* mrow, const Span* spans, size_t count, ColorAt color) {
    for (size_t j = 0; j < count; ++j) {
        const Span& s = spans[j];
        uint32_t* dst = row + s.x;
        for (int i = 0; i < s.n; ++i) {
            uint32_t k = s.cov ? s.cov[i] : s.k;
            if (mrow) k = Div255(k * mrow[s.x + i]);
            if (k) Blend(dst[i], color(s.x + i), k);
        }
    }
}

void RampSpans(uint32_t* row, const uint8_t* mrow, const Span* spans, size_t count, const RampRow& r) {
#ifdef ZAVFLV_SWF_SSE2
    if (!mrow && g_simd && HasSse2()) {
        for (size_t j = 0; j < count; ++j) {
            const Span& s = spans[j];
            if (s.cov || s.k != 255) {
                BlendRow(row, nullptr, &s, 1, [&r](int x) { return r.lut[RampIndex(r, x)]; });
                continue;
            }
            const int done = RampRunSse2(row + s.x, s.x, s.n, r);
            const Span rest{s.x + done, s.n - done, 255, nullptr};
            if (rest.n) BlendRow(row, nullptr, &rest, 1, [&r](int x) { return r.lut[RampIndex(r, x)]; });
        }
        return;
    }
#endif
    BlendRow(row, mrow, spans, count, [&r](int x) { return r.lut[RampIndex(r, x)]; });
}

// A smoothed picture along a row: the texel position at pixel x is (U0 + dU x, V0 + dV x) in 1/65536
// of a texel, less half a texel.
struct SmoothRow {
    const Bitmap* b;
    int64_t U0, V0, dU, dV;
    bool repeat;
};

// The four texels around pixel x (top left, top right, bottom left, bottom right) and the weights
// of the right and bottom ones (0..255).
inline void SmoothTexels(const SmoothRow& r, int x, uint32_t (&c)[4], uint32_t& wx, uint32_t& wy) {
    const Bitmap& b = *r.b;
    const int64_t U = r.U0 + r.dU * x, V = r.V0 + r.dV * x;
    const int ix = static_cast<int>(U >> 16), iy = static_cast<int>(V >> 16);
    wx = static_cast<uint32_t>(U >> 8) & 0xFF, wy = static_cast<uint32_t>(V >> 8) & 0xFF;
    if (static_cast<unsigned>(ix) < static_cast<unsigned>(b.width - 1) && static_cast<unsigned>(iy) < static_cast<unsigned>(b.height - 1)) {
        const uint32_t* t = b.px.data() + static_cast<size_t>(iy) * b.width + ix;
        c[0] = t[0], c[1] = t[1], c[2] = t[b.width], c[3] = t[b.width + 1];
    } else {
        c[0] = BitmapTexel(b, ix, iy, r.repeat), c[1] = BitmapTexel(b, ix + 1, iy, r.repeat);
        c[2] = BitmapTexel(b, ix, iy + 1, r.repeat), c[3] = BitmapTexel(b, ix + 1, iy + 1, r.repeat);
    }
}

inline uint32_t SmoothAt(const SmoothRow& r, int x) {
    uint32_t t[4], wx, wy;
    SmoothTexels(r, x, t, wx, wy);
    uint32_t c = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t tp = ((t[0] >> sh) & 0xFF) * (256 - wx) + ((t[1] >> sh) & 0xFF) * wx;
        const uint32_t bt = ((t[2] >> sh) & 0xFF) * (256 - wx) + ((t[3] >> sh) & 0xFF) * wx;
        c |= ((tp * (256 - wy) + bt * wy + 32768) >> 16) << sh;
    }
    return c;
}

#ifdef ZAVFLV_SWF_SSE2
// a (256 - w) + b w in 16-bit lanes: at most 255 x 256, so exact
__attribute__((target("sse2"))) inline __m128i Lerp16(__m128i a, __m128i b, __m128i w) {
    return _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), w)), _mm_mullo_epi16(b, w));
}

// (a (256 - w) + b w + 32768) >> 16 in 16-bit lanes, the 32-bit sums made of high halves and carries
__attribute__((target("sse2"))) inline __m128i Mix16(__m128i a, __m128i b, __m128i w) {
    const __m128i v = _mm_sub_epi16(_mm_set1_epi16(256), w), sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i l1 = _mm_mullo_epi16(a, v), l2 = _mm_mullo_epi16(b, w);
    const __m128i h = _mm_add_epi16(_mm_mulhi_epu16(a, v), _mm_mulhi_epu16(b, w));
    const __m128i s = _mm_add_epi16(l1, l2), s2 = _mm_add_epi16(s, sign);
    // unsigned "less than" through the sign bit: a carry out of each addition
    const __m128i c1 = _mm_cmplt_epi16(_mm_xor_si128(s, sign), _mm_xor_si128(l1, sign));
    const __m128i c2 = _mm_cmplt_epi16(_mm_xor_si128(s2, sign), _mm_xor_si128(s, sign));
    return _mm_sub_epi16(_mm_sub_epi16(h, c1), c2);
}

// A run of full coverage with no mask in a smoothed picture, four pixels at a time; returns the
// pixels done.
__attribute__((target("sse2"))) int SmoothRunSse2(uint32_t* dst, int x, int n, const SmoothRow& r) {
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        alignas(16) uint32_t t[4][4], wx[4], wy[4];  // t[corner][pixel]
        for (int j = 0; j < 4; ++j) {
            uint32_t c[4];
            SmoothTexels(r, x + i + j, c, wx[j], wy[j]);
            t[0][j] = c[0], t[1][j] = c[1], t[2][j] = c[2], t[3][j] = c[3];
            wx[j] |= wx[j] << 16, wy[j] |= wy[j] << 16;
        }
        const __m128i c00 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[0]));
        const __m128i c10 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[1]));
        const __m128i c01 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[2]));
        const __m128i c11 = _mm_load_si128(reinterpret_cast<const __m128i*>(t[3]));
        const __m128i wX = _mm_load_si128(reinterpret_cast<const __m128i*>(wx));
        const __m128i wY = _mm_load_si128(reinterpret_cast<const __m128i*>(wy));
        // blue and red, then green and alpha, each in the low bytes of 16-bit lanes
        const __m128i rb = Mix16(Lerp16(_mm_and_si128(c00, low), _mm_and_si128(c10, low), wX),
                                 Lerp16(_mm_and_si128(c01, low), _mm_and_si128(c11, low), wX), wY);
        const __m128i ga = Mix16(Lerp16(_mm_and_si128(_mm_srli_epi32(c00, 8), low), _mm_and_si128(_mm_srli_epi32(c10, 8), low), wX),
                                 Lerp16(_mm_and_si128(_mm_srli_epi32(c01, 8), low), _mm_and_si128(_mm_srli_epi32(c11, 8), low), wX), wY);
        const __m128i src = _mm_or_si128(rb, _mm_slli_epi32(ga, 8));
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, OverSse2(src, _mm_loadu_si128(d)));
    }
    return i;
}
#endif

void SmoothSpans(uint32_t* row, const uint8_t* mrow, const Span* spans, size_t count, const SmoothRow& r) {
#ifdef ZAVFLV_SWF_SSE2
    if (!mrow && g_simd && HasSse2()) {
        for (size_t j = 0; j < count; ++j) {
            const Span& s = spans[j];
            if (s.cov || s.k != 255) {
                BlendRow(row, nullptr, &s, 1, [&r](int x) { return SmoothAt(r, x); });
                continue;
            }
            const int done = SmoothRunSse2(row + s.x, s.x, s.n, r);
            const Span rest{s.x + done, s.n - done, 255, nullptr};
            if (rest.n) BlendRow(row, nullptr, &rest, 1, [&r](int x) { return SmoothAt(r, x); });
        }
        return;
    }
#endif
    BlendRow(row, mrow, spans, count, [&r](int x) { return SmoothAt(r, x); });
}

void PaintRow(Canvas& cv, const Paint& p, const Mask& mask, int y, const Span* spans, size_t count) {
    uint32_t* row = cv.px.data() + static_cast<size_t>(y) * cv.width;
    const uint8_t* mrow = mask.empty() ? nullptr : mask.data() + static_cast<size_t>(y) * cv.width;
    if (p.kind == Paint::kSolid) {
        const uint32_t c = p.color;
        if (mrow) return BlendRow(row, mrow, spans, count, [c](int) { return c; });
        for (size_t j = 0; j < count; ++j) {
            const Span& s = spans[j];
            uint32_t* dst = row + s.x;
            if (s.cov) {
                int i = 0;
#ifdef ZAVFLV_SWF_SSE2
                if (g_simd && HasSse2()) i = SolidCoverageSse2(dst, s.cov, s.n, c);
#endif
                for (; i < s.n; ++i)
                    if (s.cov[i]) Blend(dst[i], c, s.cov[i]);
            } else if (s.k == 255 && (c >> 24) == 255) {
                FillPixels(dst, static_cast<size_t>(s.n), c);
            } else {
                // one coverage along the run: the paint's share is worked out once
                const uint32_t src = s.k == 255 ? c : Scale(c, s.k), keep = 255 - (src >> 24);
                int i = 0;
#ifdef ZAVFLV_SWF_SSE2
                if (g_simd && HasSse2()) i = SolidRunSse2(dst, s.n, src);
#endif
                for (; i < s.n; ++i) dst[i] = src + Scale(dst[i], keep);
            }
        }
        return;
    }
    // the paint's coordinates move by a constant step along the row
    const double du = p.inverse.a, dv = p.inverse.b;
    const double u0 = p.inverse.X(0.5, y + 0.5), v0 = p.inverse.Y(0.5, y + 0.5);
    if (p.kind == Paint::kGradient && p.focal == 0 && p.gradient == FillStyle::kLinear) {
        const uint32_t* lut = p.lut;
        const int spread = p.spread;
        if (spread == 0 && std::fabs(u0) < 1e7 && std::fabs(du) < 1e5) {
            // padded: the ramp's index straight from the position, clamped
            RampRow r{lut, false, static_cast<float>((u0 + 16384) * (255.0 / 32768) + 0.5), static_cast<float>(du * (255.0 / 32768)),
                      0, 0, 0, 0};
            return RampSpans(row, mrow, spans, count, r);
        }
        return BlendRow(row, mrow, spans, count,
                        [=](int x) { return lut[Spread((u0 + du * x + 16384) * (1.0 / 32768), spread)]; });
    }
    if (p.kind == Paint::kGradient && p.focal == 0) {
        const uint32_t* lut = p.lut;
        const int spread = p.spread;
        if (spread == 0 && std::fabs(u0) < 1e7 && std::fabs(v0) < 1e7 && std::fabs(du) < 1e5 && std::fabs(dv) < 1e5) {
            // padded, in the ramp's own scale: one square root in single precision a pixel
            RampRow r{lut, true, 0, 0, static_cast<float>(u0 * (255.0 / 16384)), static_cast<float>(du * (255.0 / 16384)),
                      static_cast<float>(v0 * (255.0 / 16384)), static_cast<float>(dv * (255.0 / 16384))};
            return RampSpans(row, mrow, spans, count, r);
        }
        return BlendRow(row, mrow, spans, count, [=](int x) {
            const double u = u0 + du * x, v = v0 + dv * x;
            return lut[Spread(std::sqrt(u * u + v * v) * (1.0 / 16384), spread)];
        });
    }
    if (p.kind == Paint::kBitmap && p.smooth && p.cxIdentity && std::fabs(u0) < 1e8 && std::fabs(v0) < 1e8 &&
        std::fabs(du) < 1e4 && std::fabs(dv) < 1e4) {
        // a smoothed picture: positions in 1/65536 of a texel, the four texels read straight inside it
        const SmoothRow r{p.bitmap, std::llround((u0 - 0.5) * 65536), std::llround((v0 - 0.5) * 65536),
                          std::llround(du * 65536), std::llround(dv * 65536), p.repeat};
        return SmoothSpans(row, mrow, spans, count, r);
    }
    // pictures and focal gradients
    BlendRow(row, mrow, spans, count, [&](int x) { return SampleAt(p, u0 + du * x, v0 + dv * x); });
}

// Polygons of a stroke all wind one way, so where they overlap the union is drawn once.
void Polygon(Rasterizer& ras, const Matrix& m, const Pt* p, size_t n) {
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = area >= 0 ? p[i] : p[n - 1 - i];
        const Pt& b = area >= 0 ? p[(i + 1) % n] : p[(2 * n - 2 - i) % n];
        ras.Line(m.X(a.x, a.y), m.Y(a.x, a.y), m.X(b.x, b.y), m.Y(b.x, b.y));
    }
}

void Disc(Rasterizer& ras, const Matrix& m, Pt c, double r, double scale) {
    int n = std::clamp(static_cast<int>(std::ceil(r * scale * 1.5)) + 8, 8, 128);
    Pt pts[128];
    // the circle's points by turning one step at a time (a sine and cosine a disc, not a point)
    const double step = 2 * std::numbers::pi / n, cs = std::cos(step), sn = std::sin(step);
    double ux = r, uy = 0;
    for (int i = 0; i < n; ++i) {
        pts[i] = {c.x + ux, c.y + uy};
        const double nx = ux * cs - uy * sn;
        uy = ux * sn + uy * cs;
        ux = nx;
    }
    Polygon(ras, m, pts, static_cast<size_t>(n));
}

}  // namespace

void UseSimd(bool on) { g_simd = on; }

#ifdef ZAVFLV_SWF_SSE2
namespace {
__attribute__((target("sse2"))) size_t FillSse2(uint32_t* px, size_t n, uint32_t bgra) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(bgra));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), v);
    return i;
}
}  // namespace
#endif

void FillPixels(uint32_t* px, size_t n, uint32_t bgra) {
    size_t i = 0;
#ifdef ZAVFLV_SWF_SSE2
    // (the compilers here store one pixel at a time)
    if (g_simd && HasSse2()) i = FillSse2(px, n, bgra);
#endif
    std::fill(px + i, px + n, bgra);
}

void ClearMask(Mask& mask, int w, int h) {
    w = std::max(0, w), h = std::max(0, h);
    if (mask.px.size() != static_cast<size_t>(w) * h) {
        mask.px.assign(static_cast<size_t>(w) * h, 0);
    } else {
        const PixelBox b = mask.box.Intersect({0, 0, w, h});
        for (int y = b.y0; y < b.y1; ++y) std::fill_n(mask.px.data() + static_cast<size_t>(y) * w + b.x0, b.x1 - b.x0, 0);
    }
    mask.box = {};
}

const uint32_t* ShapeRenderer::RampFor(const FillStyle& f, const CxForm& cx) {
    for (Ramp& r : ramps_)
        if (SameCx(r.cx, cx) && SameStops(r.stops, f.stops)) return r.lut;
    constexpr size_t kRamps = 32;
    if (ramps_.size() < kRamps) ramps_.emplace_back();
    Ramp& r = ramps_[nextRamp_++ % kRamps];
    r.stops = f.stops;
    r.cx = cx;
    BuildLut(f, cx, r.lut);
    return r.lut;
}

void ShapeRenderer::FillPath(const Shape& s, uint32_t fill, const Matrix& m, double) {
    auto lo = std::lower_bound(byFill_.begin(), byFill_.end(), std::make_pair(fill, 0u));
    for (auto it = lo; it != byFill_.end() && it->first == fill; ++it) {
        const Edge& e = s.edges[it->second >> 1];
        bool rev = it->second & 1;
        double ax = m.X(e.x0, e.y0), ay = m.Y(e.x0, e.y0), bx = m.X(e.x1, e.y1), by = m.Y(e.x1, e.y1);
        if (rev) std::swap(ax, bx), std::swap(ay, by);
        if (e.curve) ras_.Quad(ax, ay, m.X(e.cx, e.cy), m.Y(e.cx, e.cy), bx, by);
        else ras_.Line(ax, ay, bx, by);
    }
}

void ShapeRenderer::StrokePath(const Shape& s, uint32_t line, const Matrix& m, double scale) {
    const LineStyle& ls = s.lines[line - 1];
    // at least one device pixel wide (a width of 0 is a hairline)
    double hw = std::max(ls.width / 2.0, 0.5 / std::max(scale, 1e-9));
    double tol = 0.2 / std::max(scale, 1e-9);
    std::vector<Pt> poly;
    auto flush = [&] {
        if (poly.size() < 2) {
            poly.clear();
            return;
        }
        bool closed = std::fabs(poly.front().x - poly.back().x) < 0.5 && std::fabs(poly.front().y - poly.back().y) < 0.5;
        size_t n = poly.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            Pt a = poly[i], b = poly[i + 1];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
            if (len < 1e-9) continue;
            double nx = -dy / len * hw, ny = dx / len * hw;
            double ex = 0, ey = 0, sx = 0, sy = 0;
            if (!closed && ls.startCap == 2 && i == 0) sx = dx / len * hw, sy = dy / len * hw;
            if (!closed && ls.endCap == 2 && i + 2 == n) ex = dx / len * hw, ey = dy / len * hw;
            Pt q[4] = {{a.x + nx - sx, a.y + ny - sy}, {b.x + nx + ex, b.y + ny + ey}, {b.x - nx + ex, b.y - ny + ey},
                       {a.x - nx - sx, a.y - ny - sy}};
            Polygon(ras_, m, q, 4);
        }
        // joins at inner points (and at the closing point)
        for (size_t i = closed ? 0 : 1; i + 1 < n || (closed && i < n - 1); ++i) {
            Pt p = poly[i];
            Pt prev = i == 0 ? poly[n - 2] : poly[i - 1];
            Pt next = poly[i + 1];
            if (ls.join == 0) {
                Disc(ras_, m, p, hw, scale);
                continue;
            }
            double d1x = p.x - prev.x, d1y = p.y - prev.y, d2x = next.x - p.x, d2y = next.y - p.y;
            double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
            if (l1 < 1e-9 || l2 < 1e-9) continue;
            double cross = d1x * d2y - d1y * d2x;
            double side = cross > 0 ? -1 : 1;  // the outer side
            Pt n1{-d1y / l1 * hw * side, d1x / l1 * hw * side}, n2{-d2y / l2 * hw * side, d2x / l2 * hw * side};
            Pt a{p.x + n1.x, p.y + n1.y}, b{p.x + n2.x, p.y + n2.y};
            if (ls.join == 2) {
                double mx = n1.x + n2.x, my = n1.y + n2.y, ml = std::hypot(mx, my);
                if (ml > 1e-9) {
                    double cosHalf = ml / (2 * hw);
                    double reach = hw / std::max(cosHalf, 1e-9);
                    if (reach <= ls.miter * hw) {
                        Pt tip{p.x + mx / ml * reach, p.y + my / ml * reach};
                        Pt q[4] = {p, a, tip, b};
                        Polygon(ras_, m, q, 4);
                        continue;
                    }
                }
            }
            Pt q[3] = {p, a, b};
            Polygon(ras_, m, q, 3);
        }
        if (!closed) {
            if (ls.startCap == 0) Disc(ras_, m, poly.front(), hw, scale);
            if (ls.endCap == 0) Disc(ras_, m, poly.back(), hw, scale);
        }
        poly.clear();
    };
    auto lo = std::lower_bound(byLine_.begin(), byLine_.end(), std::make_pair(line, 0u));
    const bool any = lo != byLine_.end() && lo->first == line;
    for (auto it = lo; it != byLine_.end() && it->first == line; ++it) {
        const Edge& e = s.edges[it->second];
        if (!poly.empty() && (poly.back().x != e.x0 || poly.back().y != e.y0)) flush();
        if (poly.empty()) poly.push_back({e.x0, e.y0});
        if (e.curve) {
            double ddx = e.x0 - 2 * e.cx + e.x1, ddy = e.y0 - 2 * e.cy + e.y1;
            int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(std::hypot(ddx, ddy) / (8 * tol)))), 1, 64);
            for (int i = 1; i <= n; ++i) {
                double t = static_cast<double>(i) / n, u = 1 - t;
                poly.push_back({u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1, u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1});
            }
        } else {
            poly.push_back({e.x1, e.y1});
        }
    }
    if (any) flush();
}

PixelBox DeviceBounds(const Shape& s, const Matrix& m) {
    if (s.edges.empty()) return {};
    float x0 = s.edges[0].x0, x1 = x0, y0 = s.edges[0].y0, y1 = y0;
    for (const Edge& e : s.edges) {
        x0 = std::min({x0, e.x0, e.x1}), x1 = std::max({x1, e.x0, e.x1});
        y0 = std::min({y0, e.y0, e.y1}), y1 = std::max({y1, e.y0, e.y1});
        if (e.curve) x0 = std::min(x0, e.cx), x1 = std::max(x1, e.cx), y0 = std::min(y0, e.cy), y1 = std::max(y1, e.cy);
    }
    double pad = 0;
    // (a miter reaches its limit times the half width, a square cap 1.5 times; a hairline is a pixel
    // whatever the scale)
    for (const LineStyle& l : s.lines) pad = std::max(pad, l.width / 2.0 * std::max(2.0, l.join == 2 ? l.miter : 0.0));
    const double xs[2] = {x0 - pad, x1 + pad}, ys[2] = {y0 - pad, y1 + pad};
    double bx0 = std::numeric_limits<double>::infinity(), by0 = bx0, bx1 = -bx0, by1 = -bx0;
    for (double x : xs)
        for (double y : ys) {
            const double dx = m.X(x, y), dy = m.Y(x, y);
            bx0 = std::min(bx0, dx), bx1 = std::max(bx1, dx), by0 = std::min(by0, dy), by1 = std::max(by1, dy);
        }
    if (!(bx0 > -1e9 && by0 > -1e9 && bx1 < 1e9 && by1 < 1e9)) return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    return {static_cast<int>(std::floor(bx0)) - 2, static_cast<int>(std::floor(by0)) - 2, static_cast<int>(std::ceil(bx1)) + 2,
            static_cast<int>(std::ceil(by1)) + 2};
}

void ShapeRenderer::Draw(Canvas& cv, const Shape& s, const Matrix& m, const CxForm& cx, const Mask& mask,
                         const BitmapLookup& bitmaps) {
    if (cv.width <= 0 || cv.height <= 0 || s.edges.empty()) return;
    PixelBox clip = cv.Clip();
    if (!mask.empty()) clip = clip.Intersect(mask.box);
    clip = clip.Intersect(DeviceBounds(s, m));
    if (clip.Empty()) return;
    ras_.Size(cv.width, cv.height);
    ras_.Clip(clip);
    byFill_.clear();
    for (size_t i = 0; i < s.edges.size(); ++i) {
        const Edge& e = s.edges[i];
        if (e.fill0 == e.fill1) continue;
        if (e.fill1) byFill_.push_back({e.fill1, static_cast<uint32_t>(i * 2)});
        if (e.fill0) byFill_.push_back({e.fill0, static_cast<uint32_t>(i * 2 + 1)});
    }
    std::sort(byFill_.begin(), byFill_.end());
    // (each style's edges in the order of the records, found without walking the others)
    byLine_.clear();
    for (size_t i = 0; i < s.edges.size(); ++i)
        if (s.edges[i].line && s.edges[i].line <= s.lines.size()) byLine_.push_back({s.edges[i].line, static_cast<uint32_t>(i)});
    std::sort(byLine_.begin(), byLine_.end());
    const double scale = std::sqrt(std::fabs(m.Det()));
    for (size_t set = 0; set < s.fillSets.size(); ++set) {
        uint32_t f0 = s.fillSets[set], f1 = set + 1 < s.fillSets.size() ? s.fillSets[set + 1] : s.fills.size();
        for (uint32_t f = f0 + 1; f <= f1 && f <= s.fills.size(); ++f) {
            Paint p;
            const FillStyle& fs = s.fills[f - 1];
            const bool gradient = fs.kind == FillStyle::kLinear || fs.kind == FillStyle::kRadial || fs.kind == FillStyle::kFocal;
            if (!MakePaint(fs, m, cx, bitmaps, gradient && !fs.stops.empty() ? RampFor(fs, cx) : nullptr, p)) continue;
            FillPath(s, f, m, 0);
            ras_.Sweep([&](int y, const Span* spans, size_t n) { PaintRow(cv, p, mask, y, spans, n); });
        }
        if (set >= s.lineSets.size()) continue;
        uint32_t l0 = s.lineSets[set], l1 = set + 1 < s.lineSets.size() ? s.lineSets[set + 1] : s.lines.size();
        for (uint32_t l = l0 + 1; l <= l1 && l <= s.lines.size(); ++l) {
            Paint p;
            FillStyle solid;
            solid.color = s.lines[l - 1].color;
            if (!MakePaint(solid, m, cx, bitmaps, nullptr, p)) continue;
            StrokePath(s, l, m, scale);
            ras_.Sweep([&](int y, const Span* spans, size_t n) { PaintRow(cv, p, mask, y, spans, n); });
        }
    }
}

void ShapeRenderer::DrawGlyphs(Canvas& cv, const std::vector<Glyph>& glyphs, const CxForm& cx, const Mask& mask) {
    if (cv.width <= 0 || cv.height <= 0 || glyphs.empty() || glyphs[0].shape->fills.empty()) return;
    Paint p;
    if (!MakePaint(glyphs[0].shape->fills[0], glyphs[0].toDevice, cx, nullptr, nullptr, p) || p.kind != Paint::kSolid) return;
    PixelBox bounds;
    for (const Glyph& g : glyphs) bounds = bounds.Union(DeviceBounds(*g.shape, g.toDevice));
    PixelBox clip = cv.Clip().Intersect(bounds);
    if (!mask.empty()) clip = clip.Intersect(mask.box);
    if (clip.Empty()) return;
    ras_.Size(cv.width, cv.height);
    ras_.Clip(clip);
    for (const Glyph& g : glyphs) {
        const Matrix& m = g.toDevice;
        for (const Edge& e : g.shape->edges) {
            // as the shape's first fill: its edges oriented by the side it lies on
            if ((e.fill0 == 1) == (e.fill1 == 1)) continue;
            double ax = m.X(e.x0, e.y0), ay = m.Y(e.x0, e.y0), bx = m.X(e.x1, e.y1), by = m.Y(e.x1, e.y1);
            if (e.fill0 == 1) std::swap(ax, bx), std::swap(ay, by);
            if (e.curve) ras_.Quad(ax, ay, m.X(e.cx, e.cy), m.Y(e.cx, e.cy), bx, by);
            else ras_.Line(ax, ay, bx, by);
        }
    }
    ras_.Sweep([&](int y, const Span* spans, size_t n) { PaintRow(cv, p, mask, y, spans, n); });
}

void ShapeRenderer::DrawMask(Mask& mask, int w, int h, const PixelBox& clip, const Shape& s, const Matrix& m,
                             const Mask& parent) {
    ClearMask(mask, w, h);
    if (w <= 0 || h <= 0) return;
    PixelBox box = clip.Intersect({0, 0, w, h}).Intersect(DeviceBounds(s, m));
    if (!parent.empty()) box = box.Intersect(parent.box);
    if (box.Empty()) return;
    ras_.Size(w, h);
    ras_.Clip(box);
    for (const Edge& e : s.edges) {
        // the outline of the filled area once, oriented by its filled side
        if ((e.fill0 != 0) == (e.fill1 != 0)) continue;
        double ax = m.X(e.x0, e.y0), ay = m.Y(e.x0, e.y0), bx = m.X(e.x1, e.y1), by = m.Y(e.x1, e.y1);
        if (!e.fill1) std::swap(ax, bx), std::swap(ay, by);
        if (e.curve) ras_.Quad(ax, ay, m.X(e.cx, e.cy), m.Y(e.cx, e.cy), bx, by);
        else ras_.Line(ax, ay, bx, by);
    }
    PixelBox covered;
    ras_.Sweep([&](int y, const Span* spans, size_t n) {
        uint8_t* row = mask.px.data() + static_cast<size_t>(y) * w;
        const uint8_t* up = parent.empty() ? nullptr : parent.data() + static_cast<size_t>(y) * w;
        for (size_t j = 0; j < n; ++j) {
            const Span& sp = spans[j];
            for (int i = 0; i < sp.n; ++i) {
                uint32_t k = sp.cov ? sp.cov[i] : sp.k;
                if (up) k = Div255(k * up[sp.x + i]);
                row[sp.x + i] = static_cast<uint8_t>(k);
            }
        }
        covered = covered.Union({spans[0].x, y, spans[n - 1].x + spans[n - 1].n, y + 1});
    });
    mask.box = covered;
}

}  // namespace flash::swf
