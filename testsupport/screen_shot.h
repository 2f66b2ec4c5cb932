// Screen captures the window tests save for the eye (and for ImageMagick).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Saves the screen rectangle as a 24-bit bitmap file; returns false when it cannot.
bool SaveScreenBitmap(const RECT& screen, const std::wstring& path);

// Saves the window's rectangle on the screen; the path is a Windows path in UTF-8.
bool SaveWindowBitmap(HWND window, const std::string& path);

// The pixels of the screen rectangle that differ from `text` drawn there as plain text (every "&"
// shown) in `font` and `colour` over `back` (the count "compare -metric AE" gives for the two).
int PlainTextMismatches(const RECT& screen, const std::wstring& text, HFONT font, COLORREF colour, COLORREF back);

// The window's client area as 0x00RRGGBB pixels, top row first: as the window paints itself
// (WM_PRINTCLIENT into a memory bitmap), or as it shows (read back from its device context).
struct ClientPixels {
    enum Source { Printed, Shown };
    ClientPixels(HWND window, Source source);
    COLORREF At(int x, int y) const;
    // Saves them as a 32-bit bitmap file (the path as the C library opens it).
    void Save(const std::string& path) const;

    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
};

}  // namespace testsupport
