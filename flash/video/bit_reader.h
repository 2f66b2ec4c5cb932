// Most-significant-bit-first reader over a buffer that carries kBitReaderPadding zero bytes after
// its end. Reads past the end give zero bits and are remembered (Overrun), so a
// damaged picture is noticed without a check at every read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace flash::video {

inline constexpr size_t kBitReaderPadding = 16;

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), bits_(size * 8) {}

    // The next n bits (1..32) without moving.
    uint32_t Peek(int n) const { return static_cast<uint32_t>(Window() >> (64 - n)); }
    void Skip(int n) { pos_ += static_cast<size_t>(n); }
    uint32_t Read(int n) {
        uint32_t v = Peek(n);
        pos_ += static_cast<size_t>(n);
        return v;
    }
    bool ReadBit() { return Read(1) != 0; }
    // n bits as a two's complement number.
    int32_t ReadSigned(int n) {
        uint32_t v = Read(n);
        return static_cast<int32_t>(v << (32 - n)) >> (32 - n);
    }

    size_t Position() const { return pos_; }
    size_t SizeBits() const { return bits_; }
    bool Overrun() const { return pos_ > bits_; }

private:
    // 64 bits from the current position, the first one on top. The padding after the data makes
    // the 8-byte load safe up to the end; past it the window is zero.
    uint64_t Window() const {
        size_t byte = pos_ >> 3;
        if (byte > bits_ / 8) return 0;
        uint64_t w;
        std::memcpy(&w, data_ + byte, 8);
        w = __builtin_bswap64(w);
        int shift = static_cast<int>(pos_ & 7);
        if (shift) w = w << shift | static_cast<uint64_t>(data_[byte + 8]) >> (8 - shift);
        return w;
    }

    const uint8_t* data_;
    size_t bits_;
    size_t pos_ = 0;
};

}  // namespace flash::video
