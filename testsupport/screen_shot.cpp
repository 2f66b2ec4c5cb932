#include "testsupport/screen_shot.h"

#include <cstdio>

#include "runtime/core/encoding.h"

namespace testsupport {

bool SaveScreenBitmap(const RECT& screen, const std::wstring& path) {
    const int w = screen.right - screen.left, h = screen.bottom - screen.top;
    HDC sdc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(sdc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(sdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, sdc, screen.left, screen.top, SRCCOPY);
    GdiFlush();
    const DWORD stride = ((w * 3 + 3) / 4) * 4, size = stride * h;
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                        static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader)};
    bool ok = false;
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
             fwrite(bits, 1, size, f) == size;
        fclose(f);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, sdc);
    return ok;
}

bool SaveWindowBitmap(HWND window, const std::string& path) {
    RECT r{};
    GetWindowRect(window, &r);
    return SaveScreenBitmap(r, runtime::FromUtf8(path));
}

int PlainTextMismatches(const RECT& screen, const std::wstring& text, HFONT font, COLORREF colour, COLORREF back) {
    const int w = screen.right - screen.left, h = screen.bottom - screen.top;
    HDC sdc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(sdc);
    HBITMAP canvas = CreateCompatibleBitmap(sdc, w, h);
    HGDIOBJ oldBitmap = SelectObject(mem, canvas);
    RECT r{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, colour);
    DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX | DT_EXPANDTABS);
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differ += GetPixel(sdc, screen.left + x, screen.top + y) != GetPixel(mem, x, y);
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(mem);
    ReleaseDC(nullptr, sdc);
    return differ;
}

}  // namespace testsupport
