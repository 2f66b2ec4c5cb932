#include "controls/gif/dib.h"

#include <olectl.h>

#include <algorithm>
#include <cstring>

namespace controls {

cDIB::~cDIB() { Destroy(); }

bool cDIB::Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) {
    Destroy();
    header_ = {};
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biPlanes = 1;
    header_.biBitCount = static_cast<WORD>(Newbpp);
    header_.biWidth = NewWidth;
    header_.biHeight = -NewHeight;
    header_.biCompression = BI_RGB;

    // Header plus a black colour table for the indexed depths.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header = header_;

    if (!SetGeometry(NewWidth, NewHeight, Newbpp)) {
        ClearGeometry();
        return false;
    }
    hdc_ = CreateCompatibleDC(nullptr);
    if (!hdc_) return false;
    void* bits = nullptr;
    hDIB_ = CreateDIBSection(hdc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (hDIB_ && bits) {
        bits_ = static_cast<std::uint8_t*>(bits);
        oldBitmap_ = SelectObject(hdc_, hDIB_);
    } else {
        Destroy();
    }
    return hDIB_ != nullptr;
}

void cDIB::Destroy() {
    if (hdc_) {
        if (hDIB_) {
            SelectObject(hdc_, oldBitmap_);
            DeleteObject(hDIB_);
        }
        DeleteDC(hdc_);
    }
    hdc_ = nullptr;
    hDIB_ = nullptr;
    oldBitmap_ = nullptr;
    ClearGeometry();
}

LONG cDIB::LoadBlt(HDC hSrcDC, int x, int y, int nWidth, int nHeight) {
    if (!hDIB_) return 0;
    if (nWidth <= 0) nWidth = width_;
    if (nHeight <= 0) nHeight = height_;
    return BitBlt(hdc_, x, y, nWidth, nHeight, hSrcDC, x, y, SRCCOPY);
}

LONG cDIB::Stretch(HDC hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                   int nSrcHeight, DWORD lROP) {
    if (!hDIB_) return 0;
    if (nSrcWidth <= 0) nSrcWidth = width_;
    if (nSrcHeight <= 0) nSrcHeight = height_;
    int oldMode = SetStretchBltMode(hDstDC, COLORONCOLOR);
    LONG result = StretchBlt(hDstDC, x, y, nWidth, nHeight, hdc_, xSrc, ySrc, nSrcWidth, nSrcHeight, lROP);
    SetStretchBltMode(hDstDC, oldMode);
    return result;
}

void cDIB::Cls(COLORREF BackColor) {
    if (!hDIB_) return;
    COLORREF rgb = 0;
    if (OleTranslateColor(BackColor, nullptr, &rgb) != S_OK) rgb = 0;
    HBRUSH brush = CreateSolidBrush(rgb);
    RECT r{0, 0, width_, height_};
    FillRect(hdc_, &r, brush);
    DeleteObject(brush);
}

void cDIB::SetPalette(const std::vector<std::uint8_t>& Palette) {
    if (!hDIB_ || bpp_ > 8) return;
    UINT entries = static_cast<UINT>(std::min<std::size_t>(Palette.size() / 4, std::size_t(1) << bpp_));
    if (entries) SetDIBColorTable(hdc_, 0, entries, reinterpret_cast<const RGBQUAD*>(Palette.data()));
}

void cDIB::GetPalette(std::vector<std::uint8_t>& Palette) const {
    if (!hDIB_ || bpp_ > 8) return;
    UINT entries = 1u << bpp_;
    Palette.assign(entries * 4, 0);
    GetDIBColorTable(hdc_, 0, entries, reinterpret_cast<RGBQUAD*>(Palette.data()));
}

std::unique_ptr<PixelSurface> NewSurface() { return std::make_unique<cDIB>(); }

}  // namespace controls
