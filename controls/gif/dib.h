// A top-down DIB section of 1, 4, 8 or 24 bits per pixel selected into a memory device context of
// its own, so the same pixels take both direct writes and GDI calls.
#pragma once
#include <windows.h>

#include "controls/gif/pixel_surface.h"

namespace controls {

class cDIB : public PixelSurface {
public:
    cDIB() = default;
    ~cDIB() override;
    cDIB(const cDIB&) = delete;
    cDIB& operator=(const cDIB&) = delete;

    bool Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) override;
    void Destroy() override;
    // Copies (x, y, nWidth, nHeight) of hSrcDC to the same place here; sizes <= 0 mean the surface's.
    LONG LoadBlt(HDC hSrcDC, int x, int y, int nWidth, int nHeight);
    // Stretches (xSrc, ySrc, nSrcWidth, nSrcHeight) of the surface into hDstDC with COLORONCOLOR;
    // source sizes <= 0 mean the surface's.
    LONG Stretch(HDC hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                 int nSrcHeight, DWORD lROP);
    // Fills the surface; a value with the high bit set names a system colour.
    void Cls(COLORREF BackColor);
    void SetPalette(const std::vector<std::uint8_t>& Palette) override;
    void GetPalette(std::vector<std::uint8_t>& Palette) const override;

    HDC hdc() const { return hdc_; }
    HBITMAP hDIB() const { return hDIB_; }

private:
    HDC hdc_ = nullptr;
    HBITMAP hDIB_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    BITMAPINFOHEADER header_{};
};

}  // namespace controls
