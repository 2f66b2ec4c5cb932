// The BMP header check on arbitrary bytes: whatever it accepts must lie inside the bytes, as the
// Windows side copies the colour table and the pixels without looking again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/core/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runtime::BitmapFileLayout l;
    if (runtime::CheckBitmapFile(data, size, &l) != 0) return 0;
    std::uint64_t tableEnd = l.colorTableOffset + std::uint64_t{l.colorCount} * 4;
    if (tableEnd > l.pixelOffset || std::uint64_t{l.pixelOffset} + l.imageBytes > size) std::abort();
    if (std::uint64_t{l.stride} * (l.height < 0 ? -std::int64_t{l.height} : l.height) != l.imageBytes) std::abort();
    volatile std::uint8_t sink = 0;
    if (l.colorCount) sink = data[tableEnd - 1];
    if (l.imageBytes) sink = data[l.pixelOffset + l.imageBytes - 1];
    (void)sink;
    return 0;
}
