#include "controls/gif/pixel_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace controls {

std::int32_t PixelSurface::ScanlineBytes(std::int64_t width, std::int64_t bpp) {
    if (width < 0 || bpp < 0) return -1;
    std::int64_t row = (width * bpp + 31) / 32 * 4;
    return row > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(row);
}

bool PixelSurface::SetGeometry(std::int32_t w, std::int32_t h, std::int32_t bpp) {
    std::int32_t row = ScanlineBytes(w, bpp);
    if (row < 0 || h < 0) return false;
    std::int64_t size = std::int64_t(row) * h;
    if (size > std::numeric_limits<std::int32_t>::max()) return false;
    width_ = w;
    height_ = h;
    bpp_ = bpp;
    bytesPerScanline_ = row;
    size_ = static_cast<std::int32_t>(size);
    return true;
}

void PixelSurface::ClearGeometry() {
    bits_ = nullptr;
    width_ = height_ = bpp_ = bytesPerScanline_ = size_ = 0;
}

bool MemSurface::Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) {
    Destroy();
    bool depthOk = Newbpp == 1 || Newbpp == 4 || Newbpp == 8 || Newbpp == 16 || Newbpp == 24 || Newbpp == 32;
    if (NewWidth <= 0 || NewHeight <= 0 || !depthOk || !SetGeometry(NewWidth, NewHeight, Newbpp)) {
        ClearGeometry();
        return false;
    }
    store_.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size_), 1)));
    if (!store_) {
        ClearGeometry();
        return false;
    }
    bits_ = store_.get();
    if (bpp_ <= 8) palette_.assign(std::size_t(4) << bpp_, 0);
    return true;
}

void MemSurface::Free::operator()(std::uint8_t* p) const { std::free(p); }

void MemSurface::Destroy() {
    store_.reset();
    palette_.clear();
    ClearGeometry();
}

void MemSurface::SetPalette(const std::vector<std::uint8_t>& Palette) {
    if (!bits_ || bpp_ > 8) return;
    std::size_t bytes = std::min(Palette.size() / 4 * 4, palette_.size());
    std::copy_n(Palette.begin(), bytes, palette_.begin());
}

void MemSurface::GetPalette(std::vector<std::uint8_t>& Palette) const {
    if (!bits_ || bpp_ > 8) return;
    Palette = palette_;
}

#ifndef _WIN32
std::unique_ptr<PixelSurface> NewSurface() { return std::make_unique<MemSurface>(); }
#endif

}  // namespace controls
