#include "flash/swf/swf_reader.h"

#include <algorithm>
#include <cmath>

namespace flash::swf {

bool Matrix::Invert(Matrix& out) const {
    double det = Det();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

CxForm CxForm::operator*(const CxForm& o) const {
    CxForm r;
    r.rm = rm * o.rm, r.gm = gm * o.gm, r.bm = bm * o.bm, r.am = am * o.am;
    r.ra = o.ra * rm + ra, r.ga = o.ga * gm + ga, r.ba = o.ba * bm + ba, r.aa = o.aa * am + aa;
    return r;
}

Rgba CxForm::Apply(Rgba c) const {
    auto ch = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return {ch(c.r * rm + ra), ch(c.g * gm + ga), ch(c.b * bm + ba), ch(c.a * am + aa)};
}

void Reader::Skip(size_t k) {
    Align();
    if (k > Remaining()) {
        pos_ = n_;
        ok_ = false;
        return;
    }
    pos_ += k;
}

uint8_t Reader::U8() {
    Align();
    if (pos_ >= n_) {
        ok_ = false;
        return 0;
    }
    return p_[pos_++];
}

uint16_t Reader::U16() {
    uint16_t lo = U8();
    return static_cast<uint16_t>(lo | U8() << 8);
}

uint32_t Reader::U32() {
    uint32_t lo = U16();
    return lo | uint32_t{U16()} << 16;
}

uint32_t Reader::UB(int bits) {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (pos_ >= n_) {
            ok_ = false;
            return 0;
        }
        v = v << 1 | ((p_[pos_] >> (7 - bit_)) & 1u);
        if (++bit_ == 8) bit_ = 0, ++pos_;
    }
    return v;
}

int32_t Reader::SB(int bits) {
    if (bits <= 0) return 0;
    uint32_t v = UB(bits);
    if (bits < 32 && (v & (1u << (bits - 1)))) v |= ~0u << bits;
    return static_cast<int32_t>(v);
}

std::string Reader::String() {
    Align();
    std::string s;
    while (pos_ < n_ && p_[pos_]) s.push_back(static_cast<char>(p_[pos_++]));
    if (pos_ < n_) ++pos_;
    else ok_ = false;
    return s;
}

Rect Reader::ReadRect() {
    Align();
    int n = static_cast<int>(UB(5));
    Rect r;
    r.xMin = SB(n), r.xMax = SB(n), r.yMin = SB(n), r.yMax = SB(n);
    Align();
    return r;
}

Matrix Reader::ReadMatrix() {
    Align();
    Matrix m;
    if (UB(1)) {
        int n = static_cast<int>(UB(5));
        m.a = FB(n), m.d = FB(n);
    }
    if (UB(1)) {
        int n = static_cast<int>(UB(5));
        m.b = FB(n), m.c = FB(n);
    }
    int n = static_cast<int>(UB(5));
    m.tx = SB(n), m.ty = SB(n);
    Align();
    return m;
}

CxForm Reader::ReadCxForm(bool withAlpha) {
    Align();
    CxForm c;
    bool add = UB(1), mult = UB(1);
    int n = static_cast<int>(UB(4));
    if (mult) {
        c.rm = SB(n) / 256.0, c.gm = SB(n) / 256.0, c.bm = SB(n) / 256.0;
        if (withAlpha) c.am = SB(n) / 256.0;
    }
    if (add) {
        c.ra = SB(n), c.ga = SB(n), c.ba = SB(n);
        if (withAlpha) c.aa = SB(n);
    }
    Align();
    return c;
}

Rgba Reader::Rgb() {
    Rgba c;
    c.r = U8(), c.g = U8(), c.b = U8();
    return c;
}

Rgba Reader::RgbaColor() {
    Rgba c = Rgb();
    c.a = U8();
    return c;
}

Rgba Reader::ArgbColor() {
    Rgba c;
    c.a = U8();
    c.r = U8(), c.g = U8(), c.b = U8();
    return c;
}

}  // namespace flash::swf
