// Writing SWF records: what the movie maker (tools/swfmake) and the tests build their movies with.
// Portable, header-only.
#pragma once
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <initializer_list>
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

// A DefineEditText body: box in twips, height in twips, colour 0xRRGGBBAA; font 0: none.
struct EditTextFields {
    int id = 0;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int font = 0;
    int height = 240;
    uint32_t rgba = 0x000000FF;
    int align = -1;  // -1: no layout; 0 left, 1 right, 2 centre
    int leftMargin = 0, rightMargin = 0, leading = 0;
    bool multiline = false, wordWrap = false, html = false, outlines = false, border = false, password = false;
    std::string text;
};
inline Bytes EditText(const EditTextFields& f) {
    Bytes b;
    U16(b, static_cast<unsigned>(f.id));
    Rect(b, f.x0, f.x1, f.y0, f.y1);
    U8(b, 0x80 | (f.wordWrap ? 0x40 : 0) | (f.multiline ? 0x20 : 0) | (f.password ? 0x10 : 0) | 0x08 | 0x04 |
              (f.font ? 0x01 : 0));
    U8(b, (f.align >= 0 ? 0x20 : 0) | 0x10 | (f.border ? 0x08 : 0) | (f.html ? 0x02 : 0) | (f.outlines ? 0x01 : 0));
    if (f.font) U16(b, static_cast<unsigned>(f.font)), U16(b, static_cast<unsigned>(f.height));
    Rgba(b, f.rgba, true);
    if (f.align >= 0) {
        U8(b, static_cast<unsigned>(f.align));
        U16(b, static_cast<unsigned>(f.leftMargin)), U16(b, static_cast<unsigned>(f.rightMargin)), U16(b, 0);
        U16(b, static_cast<unsigned>(f.leading));
    }
    Str(b, "");
    Str(b, f.text);
    return b;
}

// A DefineFont2 (or 3) body of `glyphs` (each its shape records with one fill, as Records writes
// them), their characters and, when `advances` is not empty, the layout (em units).
inline Bytes Font(int id, const std::string& name, const std::vector<Bytes>& glyphs,
                  const std::vector<uint16_t>& codes, const std::vector<int16_t>& advances = {}, int ascent = 0,
                  int descent = 0) {
    Bytes b;
    U16(b, static_cast<unsigned>(id));
    const bool layout = !advances.empty();
    U8(b, (layout ? 0x80 : 0) | 0x08 | 0x04);  // wide offsets and codes
    U8(b, 0);
    U8(b, static_cast<unsigned>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    U16(b, static_cast<unsigned>(glyphs.size()));
    if (glyphs.empty()) return b;
    uint32_t at = static_cast<uint32_t>(4 * glyphs.size() + 4);
    for (const Bytes& g : glyphs) U32(b, at), at += static_cast<uint32_t>(g.size());
    U32(b, at);
    for (const Bytes& g : glyphs) b.insert(b.end(), g.begin(), g.end());
    for (uint16_t c : codes) U16(b, c);
    if (layout) {
        U16(b, static_cast<unsigned>(ascent)), U16(b, static_cast<unsigned>(descent)), U16(b, 0);
        for (int16_t a : advances) U16(b, static_cast<uint16_t>(a));
        for (size_t i = 0; i < glyphs.size(); ++i) U8(b, 0);  // empty bounds
        U16(b, 0);                                             // no kerning
    }
    return b;
}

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

// A zlib-compressed movie ("CWS") whose body is `head` (the stage rectangle, rate, frame count and
// first tags) and then `repeats` copies of `unit`, made without building the body: each copy after
// the first is the same compressed block (the stream is flushed whole after each), so a few
// megabytes stand for a gigabyte. The header states `statedLength`, 0 meaning the true length (or
// 0xFFFFFFFF when that does not fit).
inline Bytes RepeatedMovie(const Bytes& head, const Bytes& unit, uint64_t repeats, uint32_t statedLength = 0) {
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    auto flushed = [&zs](const Bytes& in, int flush) {
        Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())) + 64);
        zs.next_in = const_cast<Bytef*>(in.data());
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, flush);
        out.resize(out.size() - zs.avail_out);
        return out;
    };
    Bytes z = flushed(head, Z_FULL_FLUSH);
    const Bytes block = flushed(unit, Z_FULL_FLUSH);  // refers to nothing before it
    for (uint64_t i = 0; i < repeats; ++i) z.insert(z.end(), block.begin(), block.end());
    Bytes end = flushed({}, Z_FINISH);
    deflateEnd(&zs);
    end.resize(end.size() - 4);  // the check value of what was compressed, not of what stands for it
    z.insert(z.end(), end.begin(), end.end());
    uLong sum = adler32(1, head.data(), static_cast<uInt>(head.size()));
    const uLong unitSum = adler32(1, unit.data(), static_cast<uInt>(unit.size()));
    for (uint64_t i = 0; i < repeats; ++i) sum = adler32_combine(sum, unitSum, static_cast<z_off_t>(unit.size()));
    for (int shift = 24; shift >= 0; shift -= 8) z.push_back(static_cast<uint8_t>(sum >> shift));
    const uint64_t length = 8 + head.size() + repeats * unit.size();
    Bytes file = {'C', 'W', 'S', 8};
    U32(file, statedLength ? statedLength : static_cast<uint32_t>(std::min<uint64_t>(length, 0xFFFFFFFFu)));
    file.insert(file.end(), z.begin(), z.end());
    return file;
}

// A movie of `frames` empty frames (two bytes each) on a 400 x 300 pixels stage, as RepeatedMovie
// makes it (frames rounded up to a multiple of 2^19).
inline Bytes ManyFramesMovie(uint64_t frames, uint32_t statedLength = 0) {
    Bytes head;
    Rect(head, 0, 8000, 0, 6000);
    U16(head, 12 << 8);
    U16(head, 0xFFFF);
    Bytes unit;
    for (int i = 0; i < (1 << 19); ++i) Tag(unit, 1, {});  // ShowFrame
    return RepeatedMovie(head, unit, (frames + (1 << 19) - 1) >> 19, statedLength);
}

}  // namespace flash::swf::writer
