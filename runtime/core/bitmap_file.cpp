#include "runtime/core/bitmap_file.h"

#include <climits>

#include "runtime/core/error.h"

namespace runtime {

namespace {

constexpr long kInvalidPicture = err::InvalidPicture;
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

long CheckBitmapFile(const std::uint8_t* data, std::size_t size, BitmapFileLayout* layout) {
    if (!data || size < kFileHeaderBytes + kInfoHeaderBytes) return kInvalidPicture;
    if (data[0] != 'B' || data[1] != 'M') return kInvalidPicture;
    const std::uint32_t offBits = U32(data + 10);
    const std::uint8_t* ih = data + kFileHeaderBytes;
    const std::uint32_t headerSize = U32(ih);
    // the Windows headers (3.x, with masks, 4 and 5); the OS/2 ones lay out their fields otherwise
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
        return kInvalidPicture;
    }
    if (kFileHeaderBytes + headerSize > size) return kInvalidPicture;

    BitmapFileLayout l;
    l.width = static_cast<std::int32_t>(U32(ih + 4));
    l.height = static_cast<std::int32_t>(U32(ih + 8));
    const std::uint16_t planes = U16(ih + 12);
    l.bitCount = U16(ih + 14);
    l.compression = U32(ih + 16);
    const std::uint32_t clrUsed = U32(ih + 32);

    if (planes != 1 || l.width <= 0 || l.height == 0 || l.height == INT32_MIN) return kInvalidPicture;
    switch (l.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return kInvalidPicture;
    }
    if (l.compression != kBiRgb && !(l.compression == kBiBitfields && (l.bitCount == 16 || l.bitCount == 32))) {
        return kInvalidPicture;
    }

    // Everything below in 64 bits, then held to 32 so the i686 build computes the same.
    const std::uint64_t rows = l.height < 0 ? -static_cast<std::int64_t>(l.height) : l.height;
    const std::uint64_t cols = static_cast<std::uint32_t>(l.width);
    if (cols * rows > kMaxBitmapPixels) return kInvalidPicture;
    const std::uint64_t rowBits = cols * l.bitCount;
    if (rowBits > UINT32_MAX - 31) return kInvalidPicture;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t imageBytes = stride * rows;
    if (imageBytes > UINT32_MAX) return kInvalidPicture;
    l.stride = static_cast<std::uint32_t>(stride);
    l.imageBytes = static_cast<std::uint32_t>(imageBytes);

    std::uint64_t tableStart = kFileHeaderBytes + std::uint64_t{headerSize};
    if (l.compression == kBiBitfields) {
        const std::uint8_t* m = ih + kInfoHeaderBytes;  // inside the larger headers
        if (headerSize == kInfoHeaderBytes) {
            if (tableStart + 12 > size) return kInvalidPicture;
            m = data + tableStart;  // after the 3.x header
            tableStart += 12;
        }
        for (int i = 0; i < 3; ++i) {
            l.masks[i] = U32(m + 4 * i);
            if (l.masks[i] == 0) return kInvalidPicture;
        }
    }

    const std::uint32_t maxColors = l.bitCount <= 8 ? (1u << l.bitCount) : 256u;
    if (clrUsed > maxColors) return kInvalidPicture;
    l.colorCount = clrUsed ? clrUsed : (l.bitCount <= 8 ? maxColors : 0);
    const std::uint64_t tableEnd = tableStart + std::uint64_t{l.colorCount} * 4;
    if (tableEnd > offBits || offBits > size) return kInvalidPicture;
    if (std::uint64_t{offBits} + imageBytes > size) return kInvalidPicture;

    l.colorTableOffset = static_cast<std::uint32_t>(tableStart);
    l.pixelOffset = offBits;
    if (layout) *layout = l;
    return 0;
}

}  // namespace runtime
