#include "controls/gif/gif.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

#include "controls/gif/gif_lzw_dec.h"

namespace controls {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint16_t Le16(Bytes s, std::size_t pos) { return static_cast<std::uint16_t>(s[pos] | (s[pos + 1] << 8)); }

// Joins the data sub-blocks that start at pos; pos ends on the zero terminator, or at the end of
// the stream when the chain is cut short.
void ReadSubBlocks(Bytes s, std::size_t& pos, std::vector<std::uint8_t>* data) {
    const std::size_t n = s.size();
    if (data) {
        // one allocation for the whole chain: a large frame has tens of thousands of sub-blocks
        std::size_t total = 0;
        for (std::size_t at = pos; at < n && s[at] != 0; at += std::size_t(s[at]) + 1) total += s[at];
        data->reserve(data->size() + total);
    }
    while (pos < n && s[pos] != 0) {
        std::size_t size = s[pos];
        std::size_t avail = std::min(size, n - pos - 1);
        if (data) data->insert(data->end(), s.begin() + pos + 1, s.begin() + pos + 1 + avail);
        if (avail < size) {
            pos = n;
            return;
        }
        pos += size + 1;
    }
}

void SkipSubBlocks(Bytes s, std::size_t& pos) { ReadSubBlocks(s, pos, nullptr); }

// Reads entries colour triples as blue, green, red, 0 when the whole table is present.
void ReadPalette(Bytes s, std::size_t& pos, int entries, std::array<std::uint8_t, 1024>& palette) {
    std::size_t bytes = std::size_t(3) * entries;
    if (pos <= s.size() && s.size() - pos >= bytes) {
        for (int i = 0; i < entries; ++i) {
            palette[i * 4 + 0] = s[pos + i * 3 + 2];
            palette[i * 4 + 1] = s[pos + i * 3 + 1];
            palette[i * 4 + 2] = s[pos + i * 3 + 0];
            palette[i * 4 + 3] = 0;
        }
    }
    pos += bytes;
}

std::int32_t RGBEntry(const std::array<std::uint8_t, 1024>& palette, std::uint8_t n) {
    return palette[n * 4 + 2] | (palette[n * 4 + 1] << 8) | (palette[n * 4 + 0] << 16);
}

}  // namespace

cGIF::cGIF(SurfaceFactory factory) : factory_(std::move(factory)) {}

cGIF::~cGIF() { Destroy(); }

void cGIF::Destroy() {
    screen_.fill(0);
    globalPalette_.fill(0);
    loops_ = 0;
    globalExists_ = globalSorted_ = false;
    globalEntries_ = 0;
    frames_.clear();
    pixelsLoaded_ = 0;
}

bool cGIF::LoadFromFile(const std::filesystem::path& Filename) {
    try {
        std::ifstream in(Filename, std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> bytes;
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (in && size > 0 && size <= kMaxFileBytes && in.seekg(0)) {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), size);
            bytes.resize(static_cast<std::size_t>(in.gcount()));
        }
        if (!in.good() && !in.eof()) bytes.clear();
        if (bytes.empty()) {
            Destroy();
            return false;
        }
        return LoadFromStream(bytes);
    } catch (...) {
        Destroy();
        return false;
    }
}

bool cGIF::LoadFromStream(Bytes s) {
    Destroy();
    if (s.size() < 6 || std::memcmp(s.data(), "GIF", 3) != 0 ||
        (std::memcmp(s.data() + 3, "87a", 3) != 0 && std::memcmp(s.data() + 3, "89a", 3) != 0))
        return false;
    const std::size_t n = s.size();
    if (n >= 13) std::copy_n(s.begin() + 6, 7, screen_.begin());
    std::size_t pos = 13;
    const std::uint8_t flags = screen_[4];
    if (flags & 0x80) {
        globalExists_ = true;
        globalSorted_ = (flags & 0x08) != 0;
        globalEntries_ = static_cast<std::int16_t>(2 << (flags & 7));
        ReadPalette(s, pos, globalEntries_, globalPalette_);
    }

    GIFFrame pending;  // filled by a graphic control extension, taken by the next image
    try {
        while (pos < n) {
            const std::uint8_t introducer = s[pos];
            if (introducer == 0x3B) break;
            if (introducer == 0x21) {
                if (++pos >= n) break;
                const std::uint8_t label = s[pos++];
                if (label == 0xF9) {
                    std::vector<std::uint8_t> d;
                    ReadSubBlocks(s, pos, &d);
                    if (d.size() >= 4) {
                        pending.Delay = static_cast<std::int16_t>(d[1] | (d[2] << 8));
                        pending.DisposalMethod = static_cast<std::uint8_t>((d[0] & 0x1C) >> 2);
                        pending.UserInput = (d[0] & 0x02) != 0;
                        pending.UseTransparentColor = (d[0] & 0x01) != 0;
                        if (pending.UseTransparentColor) pending.TransparentColorIndex = d[3];
                    }
                } else if (label == 0xFF && pos < n && s[pos] == 11 && n - pos >= 12) {
                    const bool netscape = std::memcmp(s.data() + pos + 1, "NETSCAPE2.0", 11) == 0;
                    pos += 12;
                    std::vector<std::uint8_t> d;
                    ReadSubBlocks(s, pos, &d);
                    // Sub-block 1 carries the loop count; other ids (buffering) do not.
                    if (netscape && d.size() >= 3 && d[0] == 1)
                        loops_ = static_cast<std::int16_t>(d[1] | (d[2] << 8));
                } else {
                    SkipSubBlocks(s, pos);
                }
            } else if (introducer == 0x2C) {
                ++pos;
                if (n - pos < 9) break;  // the stream ends inside the descriptor
                if (!ReadImage(s, pos, std::move(pending))) {
                    Destroy();
                    return false;
                }
                pending = GIFFrame{};
            }
            // Past a block's terminator, or past a byte that starts no block.
            ++pos;
        }
    } catch (const std::bad_alloc&) {
        // Keep what has been decoded.
    }
    return true;
}

bool cGIF::ReadImage(Bytes s, std::size_t& pos, GIFFrame f) {
    const std::size_t n = s.size();
    const std::uint16_t width = Le16(s, pos + 4), height = Le16(s, pos + 6);
    f.Left = static_cast<std::int16_t>(Le16(s, pos));
    f.Top = static_cast<std::int16_t>(Le16(s, pos + 2));
    const std::uint8_t flags = s[pos + 8];
    pos += 9;
    f.Interlaced = (flags & 0x40) != 0;
    f.LocalPaletteUsed = (flags & 0x80) != 0;
    if (f.LocalPaletteUsed) {
        f.LocalPaletteSorted = (flags & 0x20) != 0;
        f.LocalPaletteEntries = static_cast<std::int16_t>(2 << (flags & 7));
        ReadPalette(s, pos, f.LocalPaletteEntries, f.LocalPalette);
    } else {
        f.LocalPaletteSorted = globalSorted_;
        f.LocalPaletteEntries = globalEntries_;
        f.LocalPalette = globalPalette_;
    }

    const std::int64_t pixels = std::int64_t(width) * height;
    if (frames_.size() >= std::size_t(kMaxFrames) || pixelsLoaded_ + pixels > kMaxPixelsPerLoad) return false;
    std::uint8_t minCodeSize = 0xFF;
    Bytes blocks;
    if (pos < n) {
        minCodeSize = s[pos++];
        const std::size_t start = pos;
        SkipSubBlocks(s, pos);
        blocks = s.subspan(start, pos - start);  // the sub-blocks without their terminator
    } else {
        pos = n;
    }

    f.Image = factory_();
    f.Mask = factory_();
    pixelsLoaded_ += pixels;
    if (f.Image && f.Mask && f.Image->Create(width, height, 8) && f.Mask->Create(width, height, 1))
        DecodeGIFFrame(f, minCodeSize, blocks);
    frames_.push_back(std::move(f));
    return true;
}

void cGIF::DecodeGIFFrame(GIFFrame& f, std::uint8_t minCodeSize, Bytes blocks) {
    std::vector<std::uint8_t> palette(f.LocalPalette.begin(), f.LocalPalette.end());
    if (f.UseTransparentColor) std::fill_n(palette.begin() + f.TransparentColorIndex * 4, 3, 0);
    f.Image->SetPalette(palette);
    f.Mask->SetPalette({0, 0, 0, 0, 255, 255, 255, 0});
    mGIFLZWDec::DecodeLZWBlocks(*f.Image, f.Interlaced, minCodeSize, blocks);
    if (f.UseTransparentColor) BuildMask(f, f.TransparentColorIndex);
}

void cGIF::FrameMask(std::int16_t nFrame, std::uint8_t TransparentColorIndex) {
    BuildMask(FrameRef(nFrame), TransparentColorIndex);
}

void cGIF::BuildMask(GIFFrame& f, std::uint8_t index) {
    std::vector<std::uint8_t> palette(f.LocalPalette.begin(), f.LocalPalette.end());
    PixelSurface* image = f.Image.get();
    PixelSurface* mask = f.Mask.get();
    if (!image || !mask || !image->Exists() || !mask->Exists() || image->BPP() != 8 || mask->BPP() != 1 ||
        image->Width() != mask->Width() || image->Height() != mask->Height())
        return;
    const std::int32_t w = image->Width();
    for (std::int32_t y = 0; y < image->Height(); ++y) {
        std::uint8_t* dst = mask->lpBits() + std::ptrdiff_t(y) * mask->BytesPerScanline();
        std::fill_n(dst, mask->BytesPerScanline(), 0);
        if (!f.UseTransparentColor) continue;
        const std::uint8_t* src = image->lpBits() + std::ptrdiff_t(y) * image->BytesPerScanline();
        for (std::int32_t x = 0; x < w; ++x)
            if (src[x] == index) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    if (f.UseTransparentColor) std::fill_n(palette.begin() + index * 4, 3, 0);
    image->SetPalette(palette);
}

const GIFFrame& cGIF::Frame(std::int16_t nFrame) const {
    if (nFrame < 1 || std::size_t(nFrame) > frames_.size()) throw std::out_of_range("GIF frame number out of range");
    return frames_[nFrame - 1];
}

GIFFrame& cGIF::FrameRef(std::int16_t nFrame) { return const_cast<GIFFrame&>(Frame(nFrame)); }

std::int16_t cGIF::ScreenWidth() const { return static_cast<std::int16_t>(screen_[0] | (screen_[1] << 8)); }
std::int16_t cGIF::ScreenHeight() const { return static_cast<std::int16_t>(screen_[2] | (screen_[3] << 8)); }

float cGIF::ScreenPixelAspectRatio() const {
    // 0 means the file gives no aspect: square pixels.
    return screen_[6] == 0 ? 1.0f : (screen_[6] + 15) / 64.0f;
}

std::int32_t cGIF::GlobalPaletteRGBEntry(std::uint8_t nEntry) const {
    return globalExists_ ? RGBEntry(globalPalette_, nEntry) : 0;
}

std::int32_t cGIF::LocalPaletteRGBEntry(std::int16_t nFrame, std::uint8_t nEntry) const {
    return RGBEntry(Frame(nFrame).LocalPalette, nEntry);
}

std::int16_t cGIF::FrameWidth(std::int16_t nFrame) const {
    const GIFFrame& f = Frame(nFrame);
    return static_cast<std::int16_t>(f.Image ? f.Image->Width() : 0);
}

std::int16_t cGIF::FrameHeight(std::int16_t nFrame) const {
    const GIFFrame& f = Frame(nFrame);
    return static_cast<std::int16_t>(f.Image ? f.Image->Height() : 0);
}

}  // namespace controls
