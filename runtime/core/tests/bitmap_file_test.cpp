#include "runtime/core/bitmap_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using runtime::BitmapFileLayout;
using runtime::CheckBitmapFile;

void Put16(std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
void Put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A well-formed file: a 3.x header, masks for bit fields, the colour table (`colors` entries, 0 for
// the full table of the depth), pixels.
std::vector<std::uint8_t> MakeBmp(int w, int h, int bits, std::uint32_t colors = 0, bool bitfields = false) {
    std::uint32_t stride = (static_cast<std::uint32_t>(w) * bits + 31) / 32 * 4;
    std::uint32_t rows = h < 0 ? -h : h;
    std::uint32_t entries = colors ? colors : (bits <= 8 ? 1u << bits : 0);
    std::uint32_t table = (bitfields ? 12 : 0) + entries * 4;
    std::uint32_t off = 14 + 40 + table;
    std::vector<std::uint8_t> b(off + stride * rows, 0x5A);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 6, 0);
    Put32(b, 10, off);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(w));
    Put32(b, 22, static_cast<std::uint32_t>(h));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint16_t>(bits));
    Put32(b, 30, bitfields ? 3 : 0);
    Put32(b, 34, 0);
    for (int i = 38; i < 54; ++i) b[i] = 0;
    Put32(b, 46, colors);
    if (bitfields) {
        Put32(b, 54, bits == 16 ? 0xF800 : 0xFF0000);
        Put32(b, 58, bits == 16 ? 0x07E0 : 0x00FF00);
        Put32(b, 62, bits == 16 ? 0x001F : 0x0000FF);
    }
    return b;
}

TEST(BitmapFile, AcceptsTheDepthsAndLaysThemOut) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t height;
        std::uint16_t bits;
        std::uint32_t colors, tableAt, stride, pixelsAt;
    };
    const Case cases[] = {
        {"1 bit, two colours", MakeBmp(9, 2, 1, 2), 2, 1, 2, 54, 4, 62},
        {"4 bits, full table", MakeBmp(3, 3, 4, 0), 3, 4, 16, 54, 4, 118},
        {"8 bits, 200 colours", MakeBmp(5, 1, 8, 200), 1, 8, 200, 54, 8, 854},
        {"16 bits, bit fields", MakeBmp(3, 2, 16, 0, true), 2, 16, 0, 66, 8, 66},
        {"24 bits, top-down", MakeBmp(5, -4, 24), -4, 24, 0, 54, 16, 54},
        {"32 bits, bit fields", MakeBmp(2, 2, 32, 0, true), 2, 32, 0, 66, 8, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapFileLayout l;
        ASSERT_EQ(CheckBitmapFile(c.bytes.data(), c.bytes.size(), &l), 0);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.bitCount, c.bits);
        EXPECT_EQ(l.colorCount, c.colors);
        EXPECT_EQ(l.colorTableOffset, c.tableAt);
        EXPECT_EQ(l.stride, c.stride);
        EXPECT_EQ(l.pixelOffset, c.pixelsAt);
        EXPECT_EQ(l.imageBytes, c.stride * static_cast<std::uint32_t>(c.height < 0 ? -c.height : c.height));
    }
    // bit fields of the larger headers are read from inside the header
    auto v5 = MakeBmp(2, 2, 32);
    v5.insert(v5.begin() + 54, 124 - 40, 0);
    Put32(v5, 10, 14 + 124);
    Put32(v5, 14, 124);
    Put32(v5, 30, 3);
    Put32(v5, 54, 0xFF0000);
    Put32(v5, 58, 0xFF00);
    Put32(v5, 62, 0xFF);
    BitmapFileLayout l;
    ASSERT_EQ(CheckBitmapFile(v5.data(), v5.size(), &l), 0);
    EXPECT_EQ(l.masks[0], 0xFF0000u);
    EXPECT_EQ(l.masks[2], 0xFFu);
    EXPECT_EQ(l.pixelOffset, 138u);
}

TEST(BitmapFile, RefusesMalformedFiles) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int w = 4, h = 4, bits = 8;
    };
    const Case cases[] = {
        {"not BM", [](auto& b) { b[1] = 'A'; }},
        {"pixel offset inside the headers", [](auto& b) { Put32(b, 10, 20); }},
        {"pixel offset inside the colour table", [](auto& b) { Put32(b, 10, 54 + 255 * 4); }},
        {"pixel offset past the end", [](auto& b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"pixels cut short", [](auto& b) { b.pop_back(); }},
        {"cut inside the header", [](auto& b) { b.resize(40); }},
        {"header size 12 (OS/2)", [](auto& b) { Put32(b, 14, 12); }},
        {"header size larger than the file", [](auto& b) { Put32(b, 14, 124); b.resize(100); }},
        {"depth 0", [](auto& b) { Put16(b, 28, 0); }},
        {"depth 2", [](auto& b) { Put16(b, 28, 2); }},
        {"depth 64", [](auto& b) { Put16(b, 28, 64); }},
        {"two planes", [](auto& b) { Put16(b, 26, 2); }},
        {"run-length compression", [](auto& b) { Put32(b, 30, 1); }},
        {"bit fields on 8 bits", [](auto& b) { Put32(b, 30, 3); }},
        {"more colours than the depth has", [](auto& b) { Put32(b, 46, 257); }},
        {"zero width", [](auto& b) { Put32(b, 18, 0); }},
        {"negative width", [](auto& b) { Put32(b, 18, 0xFFFFFFFFu); }},
        {"zero height", [](auto& b) { Put32(b, 22, 0); }},
        {"height INT_MIN", [](auto& b) { Put32(b, 22, 0x80000000u); }},
        {"height INT_MAX", [](auto& b) { Put32(b, 22, 0x7FFFFFFFu); }},
        {"row bits wrap 32 bits", [](auto& b) { Put32(b, 18, 0x7FFFFFFFu); Put32(b, 22, 1); }, 4, 4, 32},
        {"stride x height wraps 32 bits", [](auto& b) { Put32(b, 18, 0x10000); Put32(b, 22, 0x4000); }, 4, 4, 32},
        {"zero bit-field mask", [](auto& b) { Put32(b, 58, 0); }, 4, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = MakeBmp(c.w, c.h, c.bits, 0, c.what == std::string("zero bit-field mask"));
        ASSERT_EQ(CheckBitmapFile(b.data(), b.size(), nullptr), 0);
        c.damage(b);
        BitmapFileLayout l;
        l.width = 12345;
        EXPECT_EQ(CheckBitmapFile(b.data(), b.size(), &l), 481);
        EXPECT_EQ(l.width, 12345);  // nothing written on refusal
    }
    EXPECT_EQ(CheckBitmapFile(nullptr, 0, nullptr), 481);
}

TEST(BitmapFile, CapsThePixelCount) {
    static_assert(runtime::kMaxBitmapPixels == 8192u * 4096u);
    auto atCap = MakeBmp(8192, 4096, 1);
    EXPECT_EQ(CheckBitmapFile(atCap.data(), atCap.size(), nullptr), 0);
    auto over = MakeBmp(8192, -4097, 1);
    EXPECT_EQ(CheckBitmapFile(over.data(), over.size(), nullptr), 481);
}

}  // namespace
