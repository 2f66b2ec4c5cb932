// Picture helpers: cutting pictures out of a drawing context and drawing a picture with one colour
// left out. The sprite sheet of the skin, the slider's pieces and the screenshot go through them.
// Results are runtime::Picture objects that own their bitmap (and palette). Every context and
// bitmap made on the way is put back and freed on every path; nothing here raises.
#pragma once
#include <windows.h>

#include "runtime/core/color.h"
#include "runtime/forms/picture.h"

namespace ImgBlt {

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
