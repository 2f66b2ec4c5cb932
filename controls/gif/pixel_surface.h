// A plain pixel surface: top-down rows of BytesPerScanline bytes, each padded to 4 bytes, plus a
// colour table for depths up to 8 bits. The GIF decoder and parser see only this, so they build
// and are tested without <windows.h>; cDIB is the surface on Windows, MemSurface everywhere else.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace controls {

class PixelSurface {
public:
    virtual ~PixelSurface() = default;

    // Replaces any existing pixels by new ones, all 0, with a black colour table; True when the
    // surface exists afterwards.
    virtual bool Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) = 0;
    virtual void Destroy() = 0;
    // Colour tables are 4 bytes per entry (blue, green, red, 0), entry 0 first. Both do nothing on
    // an empty surface or one of more than 8 bits per pixel.
    virtual void SetPalette(const std::vector<std::uint8_t>& Palette) = 0;
    virtual void GetPalette(std::vector<std::uint8_t>& Palette) const = 0;

    std::uint8_t* lpBits() const { return bits_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t BPP() const { return bpp_; }
    std::int32_t BytesPerScanline() const { return bytesPerScanline_; }
    std::int32_t Size() const { return size_; }
    bool Exists() const { return bits_ != nullptr; }

    // ((width × bpp + 31) \ 32) × 4, or -1 when a row or the whole surface would not fit in 32 bits.
    static std::int32_t ScanlineBytes(std::int64_t width, std::int64_t bpp);

protected:
    // Sets the size fields for a surface about to be made; false when they do not fit in 32 bits.
    bool SetGeometry(std::int32_t w, std::int32_t h, std::int32_t bpp);
    void ClearGeometry();

    std::uint8_t* bits_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bpp_ = 0;
    std::int32_t bytesPerScanline_ = 0;
    std::int32_t size_ = 0;
};

// A surface in ordinary memory.
class MemSurface : public PixelSurface {
public:
    MemSurface() = default;
    MemSurface(const MemSurface&) = delete;
    MemSurface& operator=(const MemSurface&) = delete;

    bool Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) override;
    void Destroy() override;
    void SetPalette(const std::vector<std::uint8_t>& Palette) override;
    void GetPalette(std::vector<std::uint8_t>& Palette) const override;

private:
    // calloc: large surfaces get zero pages from the system, touched only where pixels are written.
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> store_;
    std::vector<std::uint8_t> palette_;
};

// The platform's own surface: a cDIB on Windows, a MemSurface elsewhere.
std::unique_ptr<PixelSurface> NewSurface();

}  // namespace controls
