#include "startup/img_blt.h"

#include <algorithm>
#include <vector>

#include "runtime/controls/canvas.h"

namespace ImgBlt {

namespace {

// The part of the source that can be read: the selected bitmap of a memory context, the clip box
// of any other context.
RECT SourceBounds(HDC dc) {
    RECT r{0, 0, 0, 0};
    if (GetObjectType(dc) == OBJ_MEMDC) {
        BITMAP bm{};
        if (HGDIOBJ b = GetCurrentObject(dc, OBJ_BITMAP); b && GetObjectW(b, sizeof bm, &bm))
            r = {0, 0, bm.bmWidth, std::abs(bm.bmHeight)};
        return r;
    }
    if (GetClipBox(dc, &r) == ERROR) r = {0, 0, 0, 0};
    return r;
}

bool SizeOk(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// A new bitmap compatible with hdcSrc holding the rectangle, black where the source has no pixels;
// null when it cannot be made. `palette` (may be null) is selected into the copy while it is made.
HBITMAP CopyRectangle(HDC hdcSrc, long left, long top, long width, long height, HPALETTE palette) {
    MemSurface copy(hdcSrc, CreateCompatibleBitmap(hdcSrc, static_cast<int>(width), static_cast<int>(height)));
    if (!copy.Ok()) return nullptr;
    HPALETTE oldPalette = nullptr;
    if (palette) {
        oldPalette = SelectPalette(copy.Dc(), palette, FALSE);
        RealizePalette(copy.Dc());
    }
    PatBlt(copy.Dc(), 0, 0, static_cast<int>(width), static_cast<int>(height), BLACKNESS);
    RECT want{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
              static_cast<LONG>(top + height)};
    RECT have = SourceBounds(hdcSrc);
    RECT part{};
    if (IntersectRect(&part, &want, &have))
        BitBlt(copy.Dc(), part.left - want.left, part.top - want.top, part.right - part.left, part.bottom - part.top,
               hdcSrc, part.left, part.top, SRCCOPY);
    if (oldPalette) SelectPalette(copy.Dc(), oldPalette, FALSE);
    return copy.Release();
}

}  // namespace

void MaskBlitTransparent(HDC hdcDest, HDC hdcSrc, int srcX, int srcY, int width, int height, int destX, int destY,
                         runtime::OleColor transColor) {
    if (!hdcDest || !hdcSrc || width <= 0 || height <= 0) return;
    MemSurface mask(hdcDest, CreateBitmap(width, height, 1, 1, nullptr));
    MemSurface inverse(hdcDest, CreateBitmap(width, height, 1, 1, nullptr));
    MemSurface result(hdcDest, CreateCompatibleBitmap(hdcDest, width, height));
    MemSurface source(hdcDest, CreateCompatibleBitmap(hdcDest, width, height));
    if (!mask.Ok() || !inverse.Ok() || !result.Ok() || !source.Ok()) return;

    // Colour to monochrome: the source's background colour becomes white, the rest black.
    COLORREF oldBack = SetBkColor(hdcSrc, runtime::ColorRef(transColor));
    BitBlt(mask.Dc(), 0, 0, width, height, hdcSrc, srcX, srcY, SRCCOPY);
    SetBkColor(hdcSrc, oldBack);
    BitBlt(inverse.Dc(), 0, 0, width, height, mask.Dc(), 0, 0, NOTSRCCOPY);

    // Monochrome to colour maps white to the background and black to the text colour of the
    // target, so both are set to what the masks mean.
    auto andMask = [&](HDC target, HDC m) {
        COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
        COLORREF oldBk = SetBkColor(target, RGB(255, 255, 255));
        BitBlt(target, 0, 0, width, height, m, 0, 0, SRCAND);
        SetTextColor(target, oldText);
        SetBkColor(target, oldBk);
    };
    BitBlt(result.Dc(), 0, 0, width, height, hdcDest, destX, destY, SRCCOPY);
    andMask(result.Dc(), mask.Dc());
    BitBlt(source.Dc(), 0, 0, width, height, hdcSrc, srcX, srcY, SRCCOPY);
    andMask(source.Dc(), inverse.Dc());
    BitBlt(result.Dc(), 0, 0, width, height, source.Dc(), 0, 0, SRCINVERT);
    BitBlt(hdcDest, destX, destY, width, height, result.Dc(), 0, 0, SRCCOPY);
}

void DrawPictureTransparent(const runtime::Picture& picture, HDC hdcDest, int srcX, int srcY, int width, int height,
                            int destX, int destY, runtime::OleColor transColor) {
    if (!hdcDest) return;
    // A bitmap selected into another context cannot be selected here: then nothing is drawn.
    const MemSurface source(hdcDest, picture.Bitmap(), false);
    if (source.Ok()) MaskBlitTransparent(hdcDest, source.Dc(), srcX, srcY, width, height, destX, destY, transColor);
}

runtime::Picture CapturePicture(HDC hdcSrc, long left, long top, long width, long height) {
    if (!hdcSrc || !SizeOk(width, height)) return runtime::Picture::Empty();
    HPALETTE palette = nullptr;
    if ((GetDeviceCaps(hdcSrc, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(hdcSrc, SIZEPALETTE) == 256) {
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = 256;
        GetSystemPaletteEntries(hdcSrc, 0, 256, lp->palPalEntry);
        palette = CreatePalette(lp);
    }
    HBITMAP bitmap = CopyRectangle(hdcSrc, left, top, width, height, palette);
    if (!bitmap) {
        if (palette) DeleteObject(palette);
        return runtime::Picture::Empty();
    }
    return CreateBitmapPicture(bitmap, palette);
}

runtime::Picture CreateBitmapPicture(HBITMAP hBitmap, HPALETTE hPalette) {
    return runtime::Picture::FromBitmap(hBitmap, hPalette, true);
}

}  // namespace ImgBlt

namespace PubModel {

runtime::Picture CropPicture(HDC hdcSrc, long left, long top, long width, long height) {
    if (!hdcSrc || !ImgBlt::SizeOk(width, height)) return runtime::Picture::Empty();
    HBITMAP bitmap = ImgBlt::CopyRectangle(hdcSrc, left, top, width, height, nullptr);
    if (!bitmap) return runtime::Picture::Empty();
    return ImgBlt::CreateBitmapPicture(bitmap, nullptr);
}

}  // namespace PubModel
