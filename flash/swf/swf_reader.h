// Reading SWF records: little-endian numbers, bit fields, rectangles, matrices, colour transforms.
// Every read is bounded by the record: past its end a read gives 0 and the reader turns !ok(),
// so a damaged record costs a wrong value, never a read outside it. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace flash::swf {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
};

// x' = a x + c y + tx, y' = b x + d y + ty
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Matrix operator*(const Matrix& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double X(double x, double y) const { return a * x + c * y + tx; }
    double Y(double x, double y) const { return b * x + d * y + ty; }
    double Det() const { return a * d - b * c; }
    bool Invert(Matrix& out) const;
};

// c' = c * mult + add, per channel (add in 0..255 units)
struct CxForm {
    double rm = 1, gm = 1, bm = 1, am = 1, ra = 0, ga = 0, ba = 0, aa = 0;
    CxForm operator*(const CxForm& o) const;  // this after o
    Rgba Apply(Rgba c) const;
    bool Identity() const { return rm == 1 && gm == 1 && bm == 1 && am == 1 && !ra && !ga && !ba && !aa; }
};

// What reading one movie may still allocate for what it builds from its bytes (tag lists, frames,
// shapes, glyphs, text records, buttons, fields, video packets): outside data never decides how
// much memory a movie takes. Once a request does not fit, every later one fails too, and the movie
// is refused.
class Budget {
public:
    explicit Budget(size_t bytes) : left_(bytes) {}
    // Takes `count` items of `size` bytes; false (nothing taken) when they do not fit.
    bool Take(size_t count, size_t size) {
        if (over_ || (size && count > left_ / size)) return over_ = true, false;
        left_ -= count * size;
        return true;
    }
    // Gives back what a temporary took.
    void Give(size_t count, size_t size) {
        if (!over_) left_ += count * size;
    }
    bool Over() const { return over_; }

private:
    size_t left_;
    bool over_ = false;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    bool ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    size_t Remaining() const { return pos_ < n_ ? n_ - pos_ : 0; }
    const uint8_t* Here() const { return p_ + pos_; }
    void Skip(size_t k);
    // A reader of the same record from byte `pos` on (at its end when pos lies past it).
    Reader From(size_t pos) const { return pos <= n_ ? Reader(p_ + pos, n_ - pos) : Reader(p_ + n_, 0); }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t S16() { return static_cast<int16_t>(U16()); }
    double Fixed8() { return S16() / 256.0; }  // signed 8.8

    uint32_t UB(int bits);
    int32_t SB(int bits);
    double FB(int bits) { return SB(bits) / 65536.0; }  // 16.16
    // Bit fields end on a byte boundary: the partly read byte is passed over.
    void Align() {
        if (bit_) bit_ = 0, ++pos_;
    }

    std::string String();  // up to the zero byte (which is consumed)
    Rect ReadRect();
    Matrix ReadMatrix();
    CxForm ReadCxForm(bool withAlpha);
    Rgba Rgb();
    Rgba RgbaColor();
    Rgba ArgbColor();

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    int bit_ = 0;  // bits of p_[pos_] already read (0: aligned)
    bool ok_ = true;
};

}  // namespace flash::swf
