#include "playlist/tests/slider_test_util.h"

#include <filesystem>
#include <fstream>

#include "testsupport/testsupport.h"

namespace slidertest {

std::wstring EnvFile(const char* variable, const std::string& name) {
    std::string p = testsupport::HostPath(testsupport::Env(variable) + "/" + name);
    return std::wstring(p.begin(), p.end());
}

Pixels Read(HBITMAP bitmap) {
    Pixels p;
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return p;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB};
    p.rgb.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, bm.bmHeight, p.rgb.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != bm.bmHeight) return {};
    for (auto& v : p.rgb) v &= 0xFFFFFF;
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    return p;
}

long DifferentPixels(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    long n = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
}

bool WriteBmp(const Pixels& p, const std::wstring& file) {
    int stride = (p.width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{sizeof ih, p.width, p.height, 1, 24, BI_RGB};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride) * p.height;
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&ih), sizeof ih);
    std::vector<char> row(static_cast<size_t>(stride));
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t c = p.At(x, y);
            row[x * 3] = static_cast<char>(c & 0xFF);
            row[x * 3 + 1] = static_cast<char>((c >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((c >> 16) & 0xFF);
        }
        out.write(row.data(), stride);
    }
    return static_cast<bool>(out);
}

}  // namespace slidertest
