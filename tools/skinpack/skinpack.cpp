// skinpack: makes a skin file from a 24-bit sprite sheet and a skin description.
//   skinpack SHEET.png|SHEET.bmp DESCRIPTION.xml OUT.skn   pack (prints sizes and capacity)
//   skinpack --unpack SKIN.skn                             prints the description a skin carries
//   skinpack --lint SKIN.skn                               checks a packed skin like the packer does
// The sheet is written bottom-up after the usual 54 header bytes; the description goes into the
// carriers at the start of the pixel data, that is into the bottom rows. Packing fails when the
// description does not fit, when its carriers reach a rectangle the description names (key colours
// and strips must stay exact), or when the description or the window picture fails the checks.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "description.h"
#include "startup/skin_carrier.h"

namespace {

struct Sheet {
    long width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top-down rows, 3 bytes a pixel
    const std::uint8_t* At(long x, long y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ReadPng(const std::string& path, Sheet& sheet, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return error = image.message, false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return error = image.message, false;
    sheet.width = image.width;
    sheet.height = image.height;
    sheet.rgb.resize(static_cast<size_t>(sheet.width) * sheet.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(sheet.width) * sheet.height; i < n; ++i) {
        if (rgba[i * 4 + 3] != 255) {
            error = "the sheet has a pixel that is not opaque at " + std::to_string(i % sheet.width) + "," +
                    std::to_string(i / sheet.width);
            return false;
        }
        std::memcpy(&sheet.rgb[i * 3], &rgba[i * 4], 3);
    }
    return true;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool ReadBmp(const std::vector<std::uint8_t>& b, Sheet& sheet, std::string& error) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return error = "not a bitmap", false;
    std::uint32_t off = U32(b, 10);
    std::int32_t w = static_cast<std::int32_t>(U32(b, 18)), h = static_cast<std::int32_t>(U32(b, 22));
    if (b[28] != 24 || U32(b, 30) != 0 || w <= 0 || h == 0 || w > 16384 || h > 16384 || h < -16384)
        return error = "not an uncompressed 24-bit bitmap", false;
    bool bottomUp = h > 0;
    long rows = bottomUp ? h : -h;
    size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (off > b.size() || b.size() - off < stride * rows) return error = "bitmap shorter than its pixels", false;
    sheet.width = w;
    sheet.height = rows;
    sheet.rgb.resize(static_cast<size_t>(w) * rows * 3);
    for (long y = 0; y < rows; ++y) {
        const std::uint8_t* row = &b[off + stride * (bottomUp ? rows - 1 - y : y)];
        for (long x = 0; x < w; ++x) {
            std::uint8_t* p = &sheet.rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = row[x * 3 + 2];
            p[1] = row[x * 3 + 1];
            p[2] = row[x * 3];
        }
    }
    return true;
}

std::vector<std::uint8_t> BmpOf(const Sheet& s) {
    size_t stride = (static_cast<size_t>(s.width) * 3 + 3) & ~size_t{3};
    std::vector<std::uint8_t> b(54 + stride * s.height, 0);
    auto put = [&](size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(s.width), 4);
    put(22, static_cast<std::uint32_t>(s.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(stride * s.height), 4);
    put(38, 2835, 4);
    put(42, 2835, 4);
    for (long y = 0; y < s.height; ++y) {
        std::uint8_t* row = &b[54 + stride * (s.height - 1 - y)];
        for (long x = 0; x < s.width; ++x) {
            const std::uint8_t* p = s.At(x, y);
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
    }
    return b;
}

// The number of bottom rows no rectangle reaches.
long FreeBottomRows(const std::vector<skinpack::Rect>& rects, long height) {
    long lowest = 0;  // first row from the top below every rectangle
    for (const auto& r : rects) lowest = std::max(lowest, r.y + r.h);
    return std::max(0L, height - lowest);
}

// The window picture must keep its shape exact: no pixel near the key colour unless it is it.
void LintSource(const skinpack::Description& d, const Sheet& s, std::vector<std::string>& problems) {
    auto src = skinpack::Fields(d.Attr("", "source"));
    auto key = skinpack::Fields(d.Attr("", "transparent_color"));
    if (src.size() < 4 || key.size() < 3 || src[0] < 0 || src[1] < 0 || src[0] + src[2] > s.width ||
        src[1] + src[3] > s.height)
        return;
    long keyPixels = 0;
    for (long y = src[1]; y < src[1] + src[3]; ++y)
        for (long x = src[0]; x < src[0] + src[2]; ++x) {
            const std::uint8_t* p = s.At(x, y);
            long dist = std::max({std::labs(p[0] - key[0]), std::labs(p[1] - key[1]), std::labs(p[2] - key[2])});
            if (dist == 0) ++keyPixels;
            else if (dist < 64) {
                problems.push_back("source pixel " + std::to_string(x) + "," + std::to_string(y) +
                                   " is near the key colour (a fringe would show)");
                return;
            }
        }
    if (keyPixels == 0) problems.push_back("the source picture has no pixel of the key colour");
}

int Pack(const std::string& sheetPath, const std::string& xmlPath, const std::string& outPath) {
    Sheet sheet;
    std::string error;
    std::vector<std::uint8_t> input;
    if (!ReadFile(sheetPath, input)) return std::fprintf(stderr, "skinpack: cannot read %s\n", sheetPath.c_str()), 1;
    bool ok = input.size() >= 2 && input[0] == 'B' && input[1] == 'M' ? ReadBmp(input, sheet, error)
                                                                       : ReadPng(sheetPath, sheet, error);
    if (!ok) return std::fprintf(stderr, "skinpack: %s: %s\n", sheetPath.c_str(), error.c_str()), 1;
    std::vector<std::uint8_t> xml;
    if (!ReadFile(xmlPath, xml)) return std::fprintf(stderr, "skinpack: cannot read %s\n", xmlPath.c_str()), 1;
    auto d = skinpack::ParseDescription(std::string(xml.begin(), xml.end()), error);
    if (!d) return std::fprintf(stderr, "skinpack: %s: %s\n", xmlPath.c_str(), error.c_str()), 1;

    std::vector<std::string> problems;
    skinpack::Lint(*d, sheet.width, sheet.height, problems);
    LintSource(*d, sheet, problems);
    auto rects = skinpack::SheetRectangles(*d);
    std::vector<std::uint8_t> bmp = BmpOf(sheet);
    size_t stride = (static_cast<size_t>(sheet.width) * 3 + 3) & ~size_t{3};
    std::uint64_t freeCarriers = FreeBottomRows(rects, sheet.height) * stride;
    std::uint64_t capacity = freeCarriers > SubSkinFile::kCarrierSkip
                                 ? SubSkinFile::PayloadCapacity(freeCarriers - SubSkinFile::kCarrierSkip)
                                 : 0;
    if (xml.size() > capacity)
        problems.push_back("the description (" + std::to_string(xml.size()) + " bytes) does not fit the free rows (" +
                           std::to_string(capacity) + " bytes)");
    if (!problems.empty()) {
        for (const auto& p : problems) std::fprintf(stderr, "skinpack: %s: %s\n", xmlPath.c_str(), p.c_str());
        return 1;
    }
    if (!SubSkinFile::EmbedPayload(bmp, xml)) return std::fprintf(stderr, "skinpack: the payload does not fit\n"), 1;
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    if (!out.flush()) return std::fprintf(stderr, "skinpack: cannot write %s\n", outPath.c_str()), 1;
    std::printf("skinpack: %s: sheet %ldx%ld, %zu bytes; description %zu bytes; payload capacity %llu bytes\n",
                outPath.c_str(), sheet.width, sheet.height, bmp.size(), xml.size(),
                static_cast<unsigned long long>(capacity));
    return 0;
}

int Unpack(const std::string& path, bool lint) {
    std::vector<std::uint8_t> file;
    if (!ReadFile(path, file)) return std::fprintf(stderr, "skinpack: cannot read %s\n", path.c_str()), 1;
    auto payload = SubSkinFile::ExtractPayload(file);
    if (!payload) return std::fprintf(stderr, "skinpack: %s is no skin file\n", path.c_str()), 1;
    if (!lint) {
        std::fwrite(payload->data(), 1, payload->size(), stdout);
        return 0;
    }
    Sheet sheet;
    std::string error;
    if (!ReadBmp(file, sheet, error)) return std::fprintf(stderr, "skinpack: %s: %s\n", path.c_str(), error.c_str()), 1;
    auto d = skinpack::ParseDescription(std::string(payload->begin(), payload->end()), error);
    if (!d) return std::fprintf(stderr, "skinpack: %s: %s\n", path.c_str(), error.c_str()), 1;
    std::vector<std::string> problems;
    skinpack::Lint(*d, sheet.width, sheet.height, problems);
    LintSource(*d, sheet, problems);
    // the carriers in use must stay off every rectangle
    size_t stride = (static_cast<size_t>(sheet.width) * 3 + 3) & ~size_t{3};
    std::uint64_t used = SubSkinFile::kCarrierSkip + SubSkinFile::CarrierBytesFor(payload->size());
    long usedRows = static_cast<long>((used + stride - 1) / stride);
    if (usedRows > FreeBottomRows(skinpack::SheetRectangles(*d), sheet.height))
        problems.push_back("the carriers reach a rectangle of the description");
    for (const auto& p : problems) std::fprintf(stderr, "skinpack: %s: %s\n", path.c_str(), p.c_str());
    if (problems.empty()) std::printf("skinpack: %s: ok\n", path.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--unpack") == 0) return Unpack(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--lint") == 0) return Unpack(argv[2], true);
    if (argc == 4) return Pack(argv[1], argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: skinpack SHEET DESCRIPTION.xml OUT.skn | skinpack --unpack SKIN.skn | skinpack --lint SKIN.skn\n");
    return 2;
}
