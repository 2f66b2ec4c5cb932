#include "flash/swf_header.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "resources/player_movie_marker.h"

namespace flash {

namespace {

constexpr int kTagEnd = 0, kTagShowFrame = 1, kTagBackground = 9, kTagMetadata = 77;
constexpr size_t kMaxMetadata = 64 * 1024;

// The bytes after the 8-byte header, plain or inflated on demand; never more than `limit`.
class Body {
public:
    Body(const uint8_t* data, size_t size, bool compressed, size_t limit)
        : data_(data), size_(size), compressed_(compressed), limit_(limit) {
        if (compressed_) {
            zs_.next_in = const_cast<Bytef*>(data_);
            zs_.avail_in = static_cast<uInt>(std::min<size_t>(size_, 0x7FFFFFFF));
            ok_ = inflateInit(&zs_) == Z_OK;
            inited_ = ok_;
        }
    }
    ~Body() {
        if (inited_) inflateEnd(&zs_);
    }
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Exactly n bytes into dst (dst may be null: skip); false when they are not there.
    bool Take(uint8_t* dst, size_t n) {
        if (n > limit_ - taken_) return false;
        if (!compressed_) {
            if (n > size_ - taken_) return false;
            if (dst) std::memcpy(dst, data_ + taken_, n);
            taken_ += n;
            return true;
        }
        while (n) {
            if (pos_ == buf_.size()) {
                if (!Refill()) return false;
            }
            size_t k = std::min(n, buf_.size() - pos_);
            if (dst) {
                std::memcpy(dst, buf_.data() + pos_, k);
                dst += k;
            }
            pos_ += k;
            n -= k;
            taken_ += k;
        }
        return true;
    }

private:
    bool Refill() {
        if (!ok_ || ended_) return false;
        buf_.resize(64 * 1024);
        zs_.next_out = buf_.data();
        zs_.avail_out = static_cast<uInt>(buf_.size());
        int rc = inflate(&zs_, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) ended_ = true;
        else if (rc != Z_OK) ok_ = false;
        buf_.resize(buf_.size() - zs_.avail_out);
        pos_ = 0;
        return !buf_.empty();
    }

    const uint8_t* data_;
    size_t size_;
    bool compressed_;
    size_t limit_;
    size_t taken_ = 0;
    z_stream zs_{};
    bool inited_ = false, ok_ = true, ended_ = false;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0;
};

class Bits {
public:
    explicit Bits(const uint8_t* p) : p_(p) {}
    uint32_t Unsigned(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit_) v = (v << 1) | ((p_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
        return v;
    }
    int32_t Signed(int n) {
        if (n == 0) return 0;
        uint32_t v = Unsigned(n);
        if (n < 32 && (v & (1u << (n - 1)))) v |= ~0u << n;
        return static_cast<int32_t>(v);
    }
    size_t Bytes() const { return (bit_ + 7) / 8; }

private:
    const uint8_t* p_;
    size_t bit_ = 0;
};

}  // namespace

SwfInfo ReadSwfHeader(const uint8_t* data, size_t size) {
    SwfInfo info;
    if (!data || size < 8) return info;
    if (data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C')) return info;
    info.compressed = data[0] == 'C';
    info.version = data[3];
    info.fileLength = uint32_t{data[4]} | uint32_t{data[5]} << 8 | uint32_t{data[6]} << 16 | uint32_t{data[7]} << 24;
    if (info.fileLength < 8) return info;

    size_t declared = info.fileLength - 8;
    Body body(data + 8, size - 8, info.compressed, std::min(declared, kSwfMaxWalk));
    // RECT: 5 bits of field width, then four fields of that width: at most 17 bytes
    uint8_t rect[17] = {};
    if (!body.Take(rect, 1)) return info;
    int nbits = rect[0] >> 3;
    size_t rectBytes = (5 + 4 * static_cast<size_t>(nbits) + 7) / 8;
    if (rectBytes > 1 && !body.Take(rect + 1, rectBytes - 1)) return info;
    Bits bits(rect);
    bits.Unsigned(5);
    info.xMinTwips = bits.Signed(nbits);
    info.xMaxTwips = bits.Signed(nbits);
    info.yMinTwips = bits.Signed(nbits);
    info.yMaxTwips = bits.Signed(nbits);
    uint8_t rateCount[4];
    if (!body.Take(rateCount, 4)) return info;
    info.frameRate = rateCount[1] + rateCount[0] / 256.0;
    info.frameCount = rateCount[2] | rateCount[3] << 8;
    info.valid = true;

    // Tags up to the first frame: the background colour and the metadata live there.
    for (;;) {
        uint8_t head[2];
        if (!body.Take(head, 2)) break;
        int code = (head[0] | head[1] << 8) >> 6;
        uint32_t length = head[0] & 0x3F;
        if (length == 0x3F) {
            uint8_t l[4];
            if (!body.Take(l, 4)) break;
            length = uint32_t{l[0]} | uint32_t{l[1]} << 8 | uint32_t{l[2]} << 16 | uint32_t{l[3]} << 24;
        }
        if (code == kTagEnd || code == kTagShowFrame) break;
        if (code == kTagBackground && length >= 3) {
            uint8_t rgb[3];
            if (!body.Take(rgb, 3)) break;
            info.backgroundRgb = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
            if (!body.Take(nullptr, length - 3)) break;
        } else if (code == kTagMetadata && length <= kMaxMetadata) {
            std::string text(length, '\0');
            if (!body.Take(reinterpret_cast<uint8_t*>(text.data()), length)) break;
            text.resize(std::strlen(text.c_str()));
            info.metadata = std::move(text);
        } else if (!body.Take(nullptr, length)) {
            break;
        }
    }
    return info;
}

bool IsPlayerMovie(const SwfInfo& info) {
    return info.valid && info.metadata.find(resources::kPlayerMovieMarker) != std::string::npos;
}

}  // namespace flash
