// Drawing a frame needs GDI, so it lives apart from the portable parser.
#include <windows.h>

#include <cmath>

#include "controls/gif/dib.h"
#include "controls/gif/gif.h"

namespace controls {

void cGIF::FrameDraw(HDC hdc, std::int16_t nFrame, std::int16_t Left, std::int16_t Top, float ScaleFactor,
                     bool ScreenCrop) {
    const GIFFrame& f = Frame(nFrame);
    auto* image = dynamic_cast<cDIB*>(f.Image.get());
    auto* mask = dynamic_cast<cDIB*>(f.Mask.get());
    if (!image || !image->hDIB()) return;
    int srcW = image->Width(), srcH = image->Height();
    if (ScreenCrop) {
        if (f.Left + srcW > ScreenWidth()) srcW = ScreenWidth() - f.Left;
        if (f.Top + srcH > ScreenHeight()) srcH = ScreenHeight() - f.Top;
    }
    // Nothing of the frame lies on the screen (a zero source size would mean the whole surface).
    if (srcW <= 0 || srcH <= 0) return;
    const int x = static_cast<int>(std::lrint(Left + ScaleFactor * f.Left));
    const int y = static_cast<int>(std::lrint(Top + ScaleFactor * f.Top));
    const int w = static_cast<int>(std::lrint(ScaleFactor * srcW));
    const int h = static_cast<int>(std::lrint(ScaleFactor * srcH));
    if (f.UseTransparentColor && mask && mask->hDIB()) {
        // A monochrome source takes the text and background colours on some drivers: make those
        // black and white so the mask means the same everywhere.
        COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
        COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
        mask->Stretch(hdc, x, y, w, h, 0, 0, srcW, srcH, SRCAND);
        SetTextColor(hdc, oldText);
        SetBkColor(hdc, oldBk);
        image->Stretch(hdc, x, y, w, h, 0, 0, srcW, srcH, SRCPAINT);
    } else {
        image->Stretch(hdc, x, y, w, h, 0, 0, srcW, srcH, SRCCOPY);
    }
}

}  // namespace controls
