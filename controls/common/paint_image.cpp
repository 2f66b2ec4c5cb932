#include "controls/common/paint_image.h"

#include <windows.h>

namespace controls {

void RedrawImageInPaint(runtime::UserControl& control, const std::function<void()>& draw) {
    draw();
    HWND h = control.hWnd();
    if (!h) return;
    // the paint running now shows what was drawn; nothing is due after it
    ValidateRect(h, nullptr);
    const bool was = control.AutoRedraw();
    control.AutoRedraw(true);
    HDC image = control.hDC();
    const SIZE s = control.ClientPixels();
    HDC window = GetDC(h);
    BitBlt(window, 0, 0, s.cx, s.cy, image, 0, 0, SRCCOPY);
    ReleaseDC(h, window);
    control.AutoRedraw(was);
}

}  // namespace controls
