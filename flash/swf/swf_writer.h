// Writing SWF records: what the movie maker (tools/swfmake) and the tests build their movies with.
// Portable, header-only.
#pragma once
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace flash::swf::writer {

using Bytes = std::vector<uint8_t>;

class Bits {
public:
    explicit Bits(Bytes& out) : out_(out) {}
    ~Bits() { Align(); }
    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc_ = static_cast<uint8_t>(acc_ << 1 | ((value >> i) & 1));
            if (++n_ == 8) Flush();
        }
    }
    void PutSigned(int32_t v, int count) { Put(static_cast<uint32_t>(v) & (count >= 32 ? ~0u : (1u << count) - 1), count); }
    void Align() {
        if (n_) {
            acc_ = static_cast<uint8_t>(acc_ << (8 - n_));
            Flush();
        }
    }

private:
    void Flush() {
        out_.push_back(acc_);
        acc_ = 0;
        n_ = 0;
    }
    Bytes& out_;
    uint8_t acc_ = 0;
    int n_ = 0;
};

// Bits a signed field needs for these values.
inline int SignedBits(std::initializer_list<int32_t> values) {
    int n = 1;
    for (int32_t v : values) {
        int k = 1;
        while (k < 32 && (v < -(1 << (k - 1)) || v >= (1 << (k - 1)))) ++k;
        n = std::max(n, k);
    }
    return n;
}

inline void U8(Bytes& b, unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
inline void U16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void U32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
inline void Str(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
inline void Tag(Bytes& b, unsigned code, const Bytes& body, bool longForm = false) {
    if (body.size() < 63 && !longForm) {
        U16(b, code << 6 | static_cast<unsigned>(body.size()));
    } else {
        U16(b, code << 6 | 63);
        U32(b, static_cast<uint32_t>(body.size()));
    }
    b.insert(b.end(), body.begin(), body.end());
}
inline void Rect(Bytes& b, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    Bits bits(b);
    int n = SignedBits({x0, x1, y0, y1});
    bits.Put(static_cast<uint32_t>(n), 5);
    for (int32_t v : {x0, x1, y0, y1}) bits.PutSigned(v, n);
}
// a, b, c, d as 16.16 fixed point; tx, ty in twips
inline void Matrix(Bytes& out, double a, double b, double c, double d, int32_t tx, int32_t ty) {
    Bits bits(out);
    auto fx = [](double v) { return static_cast<int32_t>(std::lround(v * 65536)); };
    if (a != 1 || d != 1) {
        int n = SignedBits({fx(a), fx(d)});
        bits.Put(1, 1), bits.Put(static_cast<uint32_t>(n), 5), bits.PutSigned(fx(a), n), bits.PutSigned(fx(d), n);
    } else {
        bits.Put(0, 1);
    }
    if (b != 0 || c != 0) {
        int n = SignedBits({fx(b), fx(c)});
        bits.Put(1, 1), bits.Put(static_cast<uint32_t>(n), 5), bits.PutSigned(fx(b), n), bits.PutSigned(fx(c), n);
    } else {
        bits.Put(0, 1);
    }
    int n = SignedBits({tx, ty});
    bits.Put(static_cast<uint32_t>(n), 5), bits.PutSigned(tx, n), bits.PutSigned(ty, n);
}
inline void Rgba(Bytes& b, uint32_t rgba, bool alpha) {
    b.push_back(rgba >> 24 & 0xFF), b.push_back(rgba >> 16 & 0xFF), b.push_back(rgba >> 8 & 0xFF);
    if (alpha) b.push_back(rgba & 0xFF);
}

// Shape records after the style tables: fill and line indices are 1-based into them.
class Records {
public:
    Records(Bytes& out, int fillBits, int lineBits) : bits_(out), fb_(fillBits), lb_(lineBits) {
        bits_.Put(static_cast<uint32_t>(fillBits), 4);
        bits_.Put(static_cast<uint32_t>(lineBits), 4);
    }
    // A style change: move to (x, y) and pick the styles (-1: unchanged).
    void Move(int32_t x, int32_t y, int fill0 = -1, int fill1 = -1, int line = -1) {
        bits_.Put(0, 1);
        bits_.Put((line >= 0) << 3 | (fill1 >= 0) << 2 | (fill0 >= 0) << 1 | 1, 5);
        int n = SignedBits({x, y});
        bits_.Put(static_cast<uint32_t>(n), 5), bits_.PutSigned(x, n), bits_.PutSigned(y, n);
        if (fill0 >= 0) bits_.Put(static_cast<uint32_t>(fill0), fb_);
        if (fill1 >= 0) bits_.Put(static_cast<uint32_t>(fill1), fb_);
        if (line >= 0) bits_.Put(static_cast<uint32_t>(line), lb_);
        x_ = x, y_ = y;
    }
    void Line(int32_t x, int32_t y) {
        int32_t dx = x - x_, dy = y - y_;
        int n = std::max(2, SignedBits({dx, dy}));
        bits_.Put(1, 1), bits_.Put(1, 1), bits_.Put(static_cast<uint32_t>(n - 2), 4), bits_.Put(1, 1);
        bits_.PutSigned(dx, n), bits_.PutSigned(dy, n);
        x_ = x, y_ = y;
    }
    void Curve(int32_t cx, int32_t cy, int32_t x, int32_t y) {
        int32_t a = cx - x_, b = cy - y_, c = x - cx, d = y - cy;
        int n = std::max(2, SignedBits({a, b, c, d}));
        bits_.Put(1, 1), bits_.Put(0, 1), bits_.Put(static_cast<uint32_t>(n - 2), 4);
        for (int32_t v : {a, b, c, d}) bits_.PutSigned(v, n);
        x_ = x, y_ = y;
    }
    void End() { bits_.Put(0, 6); }

private:
    Bits bits_;
    int fb_, lb_;
    int32_t x_ = 0, y_ = 0;
};

// The whole file from the tags: header, stage rectangle (twips), rate, frame count.
inline Bytes Movie(const Bytes& tags, int version, bool compress, int32_t widthTwips, int32_t heightTwips,
                   double rate, int frames) {
    Bytes body;
    Rect(body, 0, widthTwips, 0, heightTwips);
    unsigned r = static_cast<unsigned>(std::lround(rate * 256));
    U16(body, r);
    U16(body, static_cast<unsigned>(frames));
    body.insert(body.end(), tags.begin(), tags.end());
    Bytes file = {static_cast<uint8_t>(compress ? 'C' : 'F'), 'W', 'S', static_cast<uint8_t>(version)};
    U32(file, static_cast<uint32_t>(8 + body.size()));
    if (!compress) {
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }
    uLongf packed = compressBound(static_cast<uLong>(body.size()));
    Bytes z(packed);
    compress2(z.data(), &packed, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
    file.insert(file.end(), z.begin(), z.begin() + static_cast<ptrdiff_t>(packed));
    return file;
}

}  // namespace flash::swf::writer
