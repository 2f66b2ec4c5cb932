// Shared by the controls tests: a watchdog so that no test hangs, a fixture that unloads every form
// afterwards and fails on exceptions that reached a window procedure, and pixel reading.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ctltest {

class Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<std::wstring> unhandled;
};

// The window's client area as it paints itself (WM_PRINTCLIENT into a memory DC), so nothing on
// the shared display can cover it. Pixel colours as 0x00BBGGRR.
class Snapshot {
public:
    explicit Snapshot(HWND window);
    ~Snapshot();
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int w_ = 0, h_ = 0;
};

// A bitmap of w x h pixels like the screen's, filled with `color`, with the pixel (1, 0) in `marker`.
HBITMAP MakeBitmap(int w, int h, COLORREF color, COLORREF marker);

// A file of the test data folder, as the test program opens it.
std::wstring DataFile(const char* name);
// A fresh empty folder under the temporary folder.
std::wstring TempFolder(const wchar_t* name);

}  // namespace ctltest
