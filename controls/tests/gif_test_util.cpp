#include "controls/tests/gif_test_util.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/testsupport.h"

namespace giftest {

std::string FixtureDir() {
    std::string dir = testsupport::Env("ZAVFLV_GIF_FIXTURES");
    return dir.empty() ? testsupport::BinaryDir() + "/controls/gif-fixtures" : testsupport::HostPath(dir);
}

std::string Fixture(const std::string& name) { return FixtureDir() + "/" + name; }

std::vector<std::string> GifsIn(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (e.is_regular_file() && ext == ".gif") out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> CorpusGifs() {
    std::vector<std::string> files = GifsIn(FixtureDir());
    std::string extra = testsupport::Env("ZAVFLV_GIF_CORPUS");
    if (!extra.empty()) {
        auto more = GifsIn(testsupport::HostPath(extra));
        EXPECT_FALSE(more.empty()) << "no .gif in ZAVFLV_GIF_CORPUS=" << extra;
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

Bytes Indices(const controls::GIFFrame& f) {
    Bytes out;
    if (!f.Image || !f.Image->Exists()) return out;
    for (int y = 0; y < f.Image->Height(); ++y) {
        const std::uint8_t* row = f.Image->lpBits() + y * f.Image->BytesPerScanline();
        out.insert(out.end(), row, row + f.Image->Width());
    }
    return out;
}

Bytes MaskBits(const controls::GIFFrame& f) {
    Bytes out;
    if (!f.Mask || !f.Mask->Exists()) return out;
    for (int y = 0; y < f.Mask->Height(); ++y) {
        const std::uint8_t* row = f.Mask->lpBits() + y * f.Mask->BytesPerScanline();
        for (int x = 0; x < f.Mask->Width(); ++x) out.push_back((row[x >> 3] >> (7 - (x & 7))) & 1);
    }
    return out;
}

void CodeWriter::Put(int code, int width) {
    buffer_ |= std::uint32_t(code) << count_;
    count_ += width;
    while (count_ >= 8) {
        out_.push_back(static_cast<std::uint8_t>(buffer_));
        buffer_ >>= 8;
        count_ -= 8;
    }
}

Bytes CodeWriter::Finish() {
    if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_));
    buffer_ = 0;
    count_ = 0;
    return std::move(out_);
}

Bytes LiteralLZW(const Bytes& pixels, int minCodeSize, int clearAt, bool endCode) {
    const int clear = 1 << minCodeSize;
    CodeWriter w;
    int width = minCodeSize + 1, nextFree = clear + 2;
    bool first = true;
    w.Put(clear, width);
    for (std::uint8_t p : pixels) {
        if (clearAt && nextFree >= clearAt && !first) {
            w.Put(clear, width);
            width = minCodeSize + 1;
            nextFree = clear + 2;
            first = true;
        }
        w.Put(p, width);
        if (first) {
            first = false;
        } else if (nextFree < 4096) {
            ++nextFree;
            if (nextFree > (1 << width) - 1 && width < 12) ++width;
        }
    }
    if (endCode) w.Put(clear + 1, width);
    return w.Finish();
}

Bytes SubBlocks(const Bytes& data) {
    Bytes out;
    for (std::size_t i = 0; i < data.size(); i += 255) {
        std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    out.push_back(0);
    return out;
}

static void Le16(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

static void Palette(Bytes& b, int bits) {
    for (int i = 0; i < (1 << bits); ++i) {
        b.push_back(static_cast<std::uint8_t>(i));
        b.push_back(static_cast<std::uint8_t>(255 - i));
        b.push_back(static_cast<std::uint8_t>(i / 2));
    }
}

GifBuilder::GifBuilder(int width, int height, int globalBits, const char* version, std::uint8_t aspect) {
    bytes = {'G', 'I', 'F', static_cast<std::uint8_t>(version[0]), static_cast<std::uint8_t>(version[1]),
             static_cast<std::uint8_t>(version[2])};
    Le16(bytes, width);
    Le16(bytes, height);
    bytes.push_back(globalBits ? static_cast<std::uint8_t>(0x80 | (globalBits - 1)) : 0);
    bytes.push_back(0);
    bytes.push_back(aspect);
    if (globalBits) Palette(bytes, globalBits);
}

GifBuilder& GifBuilder::Netscape(std::uint16_t loops) {
    Raw({0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1});
    Le16(bytes, loops);
    bytes.push_back(0);
    return *this;
}

GifBuilder& GifBuilder::Gce(std::uint8_t packed, std::uint16_t delay, std::uint8_t transparent) {
    Raw({0x21, 0xF9, 4, packed});
    Le16(bytes, delay);
    Raw({transparent, 0});
    return *this;
}

GifBuilder& GifBuilder::Comment(const std::string& text) {
    Raw({0x21, 0xFE});
    return Raw(SubBlocks(Bytes(text.begin(), text.end())));
}

GifBuilder& GifBuilder::Image(int left, int top, int width, int height, std::uint8_t flags, std::uint8_t minCodeSize,
                              const Bytes& lzw, int localBits) {
    bytes.push_back(0x2C);
    Le16(bytes, left);
    Le16(bytes, top);
    Le16(bytes, width);
    Le16(bytes, height);
    if (localBits) flags = static_cast<std::uint8_t>(flags | 0x80 | (localBits - 1));
    bytes.push_back(flags);
    if (localBits) Palette(bytes, localBits);
    bytes.push_back(minCodeSize);
    return Raw(SubBlocks(lzw));
}

GifBuilder& GifBuilder::Raw(const Bytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

GifBuilder& GifBuilder::Trailer() { return Raw({0x3B}); }

}  // namespace giftest
