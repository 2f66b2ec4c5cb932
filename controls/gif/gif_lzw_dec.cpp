#include "controls/gif/gif_lzw_dec.h"

#include <cstddef>

namespace controls::mGIFLZWDec {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
// Every string's prefix is an older code, so no string outgrows the table.
constexpr int kStackSize = kTableSize + 1;
constexpr std::uint8_t kUnknownCodeIndex = 2;

// One decode's whole state; on the stack of DecodeLZW, so decodes never share anything.
class Decoder {
public:
    Decoder(PixelSurface& image, bool interlaced, int minCodeSize, std::span<const std::uint8_t> data, bool blocks)
        : data_(data.data()), size_(data.size()), blocks_(blocks), rows_(image.lpBits()), stride_(image.BytesPerScanline()),
          width_(image.Width()), height_(image.Height()) {
        clear_ = 1 << minCodeSize;
        eoi_ = clear_ + 1;
        initialWidth_ = minCodeSize + 1;
        if (interlaced) {
            static constexpr int steps[4] = {8, 8, 4, 2}, starts[4] = {0, 4, 2, 1};
            for (int i = 0; i < 4; ++i) step_[i] = steps[i], start_[i] = starts[i];
            passes_ = 4;
        } else {
            step_[0] = 1;
            start_[0] = 0;
            passes_ = 1;
        }
        pass_ = 0;
        row_ = start_[0];
        rowPtr_ = rows_ + std::ptrdiff_t(row_) * stride_;
        remaining_ = std::int64_t(width_) * height_;
        // Literals above 255 (a minimum code size over 8) are not bytes: the checked path only.
        direct_ = clear_ <= 256;
        sound_ = direct_;
        for (int i = 0; i < kTableSize; ++i) length_[i] = 1;
    }

    void Run() {
        ResetTable();
        bool first = true;  // the next code starts a string with no table entry
        int old = 0, firstChar = 0;
        while (remaining_ > 0) {
            int code;
            if (!GetCode(code)) return;
            if (code == clear_) {
                ResetTable();
                first = true;
                continue;
            }
            if (code == eoi_) return;
            if (first) {
                // Only a literal may follow a Clear code.
                if (code > clear_ || code > 255) return;
                first = false;
                old = firstChar = code;
                Put(static_cast<std::uint8_t>(code));
                continue;
            }
            int suffix = -1;  // last index of the new entry when it is not the string's first
            const int length = code < nextFree_ ? length_[code] : length_[old] + 1;
            if (sound_ && code <= nextFree_ && length < width_ - column_ && length <= remaining_) {
                // The whole string fits in the current row: written in place from its last index
                // back, with no row step to check per pixel.
                std::uint8_t* out = rowPtr_ + column_;
                if (code < nextFree_) {
                    firstChar = WriteBack(out + length, code);
                } else {
                    out[length - 1] = static_cast<std::uint8_t>(firstChar);
                    WriteBack(out + length - 1, old);
                }
                column_ += length;
                remaining_ -= length;
                AddEntry(old, firstChar);
                old = code;
                continue;
            }
            int top;
            if (code < nextFree_) {
                top = Expand(0, code);
            } else if (code == nextFree_) {
                // The old string followed by its own first character.
                stack_[0] = static_cast<std::uint8_t>(firstChar);
                top = Expand(1, old);
            } else {
                // A code the table does not hold yet: damaged data. The bit stream is still in
                // step, so decoding goes on, reading it as giflib (the reference decoder) does: the
                // old string followed by index 2, entered in the table as such.
                stack_[0] = suffix = kUnknownCodeIndex;
                top = Expand(1, old);
                // The code becomes the next string's prefix without standing for a string, so the
                // table's chains are only walked with bounds until the next Clear code.
                sound_ = false;
            }
            if (top < 0) return;
            firstChar = stack_[top];
            for (int i = top; i >= 0 && remaining_ > 0; --i) Put(stack_[i]);
            AddEntry(old, suffix >= 0 ? suffix : firstChar);
            old = code;
        }
    }

private:
    void AddEntry(int prefix, int suffix) {
        // A full table is kept as it is until the next Clear code (a "deferred clear").
        if (nextFree_ >= kTableSize) return;
        prefix_[nextFree_] = static_cast<std::uint16_t>(prefix);
        suffix_[nextFree_] = static_cast<std::uint8_t>(suffix);
        length_[nextFree_] = static_cast<std::uint16_t>(length_[prefix] + 1);
        ++nextFree_;
        if (nextFree_ > largest_ && codeWidth_ < kMaxCodeBits) {
            ++codeWidth_;
            largest_ = (1 << codeWidth_) - 1;
        }
    }

    // Writes the string of a table code backwards, ending just before `end`; returns its first
    // index. Only for codes of a table whose literals are bytes, where every entry is a string.
    int WriteBack(std::uint8_t* end, int code) const {
        while (code >= clear_) {
            *--end = suffix_[code];
            code = prefix_[code];
        }
        *--end = static_cast<std::uint8_t>(code);
        return code;
    }

    void ResetTable() {
        codeWidth_ = initialWidth_;
        largest_ = (1 << codeWidth_) - 1;
        nextFree_ = clear_ + 2;
        sound_ = direct_;
    }

    bool GetCode(int& code) {
        while (bitCount_ < codeWidth_) {
            if (blocks_ && blockLeft_-- == 0) {
                // the next sub-block's size; its zero terminator ends the data
                if (pos_ >= size_ || data_[pos_] == 0) return false;
                blockLeft_ = data_[pos_++] - 1;
            }
            if (pos_ >= size_) return false;
            bitBuffer_ |= std::uint32_t(data_[pos_++]) << bitCount_;
            bitCount_ += 8;
        }
        code = static_cast<int>(bitBuffer_ & ((1u << codeWidth_) - 1));
        bitBuffer_ >>= codeWidth_;
        bitCount_ -= codeWidth_;
        return true;
    }

    // Writes the string of a code onto the stack from a slot on, last character first; returns the
    // slot of its first character, or -1 when the code does not stand for a string of bytes.
    int Expand(int slot, int code) {
        while (code >= clear_) {
            if (slot >= kStackSize || code >= kTableSize) return -1;
            stack_[slot++] = suffix_[code];
            code = prefix_[code];
        }
        if (slot >= kStackSize || code > 255) return -1;
        stack_[slot] = static_cast<std::uint8_t>(code);
        return slot;
    }

    void Put(std::uint8_t index) {
        rowPtr_[column_] = index;
        --remaining_;
        if (++column_ < width_) return;
        column_ = 0;
        row_ += step_[pass_];
        while (row_ >= height_) {
            if (++pass_ >= passes_) {
                remaining_ = 0;  // every row has been written
                return;
            }
            row_ = start_[pass_];
        }
        rowPtr_ = rows_ + std::ptrdiff_t(row_) * stride_;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool blocks_;        // data_ is a chain of sub-blocks, each after its size byte
    int blockLeft_ = 0;  // bytes left in the current sub-block
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;

    int clear_, eoi_, initialWidth_;
    int codeWidth_ = 0, largest_ = 0, nextFree_ = 0;
    // Zeroed: damaged data can name a code before it is entered, and must decode the same each time.
    std::uint16_t prefix_[kTableSize] = {};
    std::uint8_t suffix_[kTableSize] = {};
    std::uint16_t length_[kTableSize];  // string length of each code
    bool direct_;  // literals are bytes
    bool sound_;   // every chain of the table ends in a literal after length_ steps
    std::uint8_t stack_[kStackSize];

    std::uint8_t* rows_;
    std::uint8_t* rowPtr_;
    std::int32_t stride_, width_, height_;
    int step_[4] = {}, start_[4] = {};
    int passes_, pass_, row_, column_ = 0;
    std::int64_t remaining_;
};

}  // namespace

namespace {

void Decode(PixelSurface& image, bool interlaced, std::uint8_t minCodeSize, std::span<const std::uint8_t> data,
            bool blocks) {
    if (!image.Exists() || image.BPP() != 8 || image.Width() <= 0 || image.Height() <= 0) return;
    if (minCodeSize > kMaxCodeBits - 1) return;
    Decoder d(image, interlaced, minCodeSize, data, blocks);
    d.Run();
}

}  // namespace

void DecodeLZW(PixelSurface& Image, bool Interlaced, std::uint8_t MinCodeSize, std::span<const std::uint8_t> Data) {
    Decode(Image, Interlaced, MinCodeSize, Data, false);
}

void DecodeLZWBlocks(PixelSurface& Image, bool Interlaced, std::uint8_t MinCodeSize,
                     std::span<const std::uint8_t> Blocks) {
    Decode(Image, Interlaced, MinCodeSize, Blocks, true);
}

}  // namespace controls::mGIFLZWDec
