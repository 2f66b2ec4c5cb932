#include "controls/tests/host_oracle.h"

#include "runtime/forms/picture.h"
#include "runtime/core/encoding.h"
#include "testsupport/host_shell.h"
#include "testsupport/testsupport.h"

namespace hostoracle {

std::string FixtureUnix(const std::string& name) { return testsupport::Env("ZAVFLV_SKIN_FIXTURES") + "/" + name; }

std::wstring Fixture(const std::string& name) { return runtime::FromUtf8(testsupport::HostPath(FixtureUnix(name))); }

std::string Shell(const std::string& command, unsigned timeoutMs) {
    return testsupport::HostShell(command, timeoutMs).value_or("timed out: " + command);
}

Pixels Read(HBITMAP bitmap) {
    Pixels p;
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return p;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    p.rgb.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), p.rgb.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != bm.bmHeight) return {};
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    return p;
}

Pixels ReadFile(const std::wstring& bmpFile) {
    runtime::Picture picture = runtime::LoadPicture(bmpFile);
    return Read(picture.Bitmap());
}

long DifferentPixels(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return -1;
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

}  // namespace hostoracle
