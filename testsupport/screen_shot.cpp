#include "testsupport/screen_shot.h"

#include <cstdio>
#include <fstream>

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

ClientPixels::ClientPixels(HWND window, Source source) {
    RECT r{};
    GetClientRect(window, &r);
    w = r.right, h = r.bottom;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    HDC wdc = GetDC(source == Shown ? window : nullptr);
    HDC dc = CreateCompatibleDC(wdc);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(wdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    if (source == Shown) BitBlt(dc, 0, 0, w, h, wdc, 0, 0, SRCCOPY);
    else SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    if (bits) px.assign(static_cast<const std::uint32_t*>(bits), static_cast<const std::uint32_t*>(bits) + size_t(w) * h);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(source == Shown ? window : nullptr, wdc);
}

COLORREF ClientPixels::At(int x, int y) const {
    const std::uint32_t p = px[static_cast<size_t>(y) * w + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void ClientPixels::Save(const std::string& path) const {
    BITMAPINFOHEADER ih{sizeof ih, w, -h, 1, 32, BI_RGB};
    const DWORD bytes = static_cast<DWORD>(px.size() * 4);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof ih + bytes), 0, 0, sizeof fh + sizeof ih};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&ih), sizeof ih);
    out.write(reinterpret_cast<const char*>(px.data()), bytes);
}

}  // namespace testsupport
