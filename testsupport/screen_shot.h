// Screen captures the window tests save for the eye (and for ImageMagick).
#pragma once
#include <windows.h>

#include <string>

namespace testsupport {

// Saves the screen rectangle as a 24-bit bitmap file; returns false when it cannot.
bool SaveScreenBitmap(const RECT& screen, const std::wstring& path);

// Saves the window's rectangle on the screen; the path is a Windows path in UTF-8.
bool SaveWindowBitmap(HWND window, const std::string& path);

// The pixels of the screen rectangle that differ from `text` drawn there as plain text (every "&"
// shown) in `font` and `colour` over `back` (the count "compare -metric AE" gives for the two).
int PlainTextMismatches(const RECT& screen, const std::wstring& text, HFONT font, COLORREF colour, COLORREF back);

}  // namespace testsupport
