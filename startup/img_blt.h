// Picture helpers: cutting pictures out of a drawing context and drawing a picture with one colour
// left out. The sprite sheet of the skin, the slider's pieces and the screenshot go through them.
// Results are runtime::Picture objects that own their bitmap (and palette). Every context and
// bitmap made on the way is put back and freed on every path; nothing here raises.
#pragma once
#include <windows.h>

#include "runtime/core/color.h"
#include "runtime/forms/picture.h"

namespace ImgBlt {

// A memory context compatible with `like` (null: the screen) with `bitmap` selected; both go when it
// does, the bitmap only when it is owned. Not Ok() when the bitmap cannot be selected (none, or
// selected into another context).
class MemSurface {
public:
    MemSurface(HDC like, HBITMAP bitmap, bool own = true) : bitmap_(bitmap), own_(own) {
        if (!bitmap_) return;
        dc_ = CreateCompatibleDC(like);
        if (dc_) old_ = SelectObject(dc_, bitmap_);
        if (!old_ || old_ == HGDI_ERROR) old_ = nullptr;
    }
    ~MemSurface() {
        if (dc_) {
            if (old_) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_ && own_) DeleteObject(bitmap_);
    }
    MemSurface(const MemSurface&) = delete;
    MemSurface& operator=(const MemSurface&) = delete;
    bool Ok() const { return dc_ && old_; }
    HDC Dc() const { return dc_; }
    // Takes the bitmap out of the context and hands it over.
    HBITMAP Release() {
        if (dc_ && old_) SelectObject(dc_, old_);
        old_ = nullptr;
        HBITMAP b = bitmap_;
        bitmap_ = nullptr;
        return b;
    }

private:
    HBITMAP bitmap_ = nullptr;
    bool own_ = true;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Copies the rectangle (srcX, srcY, width, height) of hdcSrc to (destX, destY) of hdcDest, except
// the pixels of transColor, where the destination stays as it was (masks, no per-pixel loop). The
// background colour of hdcSrc is the same afterwards. Nothing happens for an empty size.
void MaskBlitTransparent(HDC hdcDest, HDC hdcSrc, int srcX, int srcY, int width, int height, int destX, int destY,
                         runtime::OleColor transColor);
// The same with the bitmap of a picture as the source; nothing for no picture or one without a
// bitmap.
void DrawPictureTransparent(const runtime::Picture& picture, HDC hdcDest, int srcX, int srcY, int width, int height,
                            int destX, int destY, runtime::OleColor transColor);
// A new picture of width x height holding that rectangle of hdcSrc, with a copy of the system
// palette when hdcSrc is a 256-colour palette device. A size <= 0 or above 16,384 gives an empty
// picture; pixels outside the source are black.
runtime::Picture CapturePicture(HDC hdcSrc, long left, long top, long width, long height);
// A picture that owns both handles (hPalette may be null).
runtime::Picture CreateBitmapPicture(HBITMAP hBitmap, HPALETTE hPalette);

// Largest side of a picture cut by CapturePicture and CropPicture.
constexpr long kMaxPictureSide = 16384;

}  // namespace ImgBlt

namespace PubModel {

// CapturePicture without a palette: the skin application cuts every strip with it.
runtime::Picture CropPicture(HDC hdcSrc, long left, long top, long width, long height);

}  // namespace PubModel
