// Speed of the window shape: building the region of a skin picture and handing it to a window,
// for skins of 1024 x 768 and 1920 x 1080 (a window shaped at every resize step re-applies it).
// The floor is one GetDIBits of the same picture: reading its pixels at all.
//   controls_transform_bench [rounds]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/skin/trans_form.h"
#include "runtime/forms/forms.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A skin as the main window has one: silver around a rounded body with a few cut-outs.
HBITMAP MakeSkin(int w, int h, bool dibSection) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp;
    if (dibSection) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
        void* bits = nullptr;
        bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
        bmp = CreateCompatibleBitmap(screen, w, h);
    }
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &all, silver);
    HBRUSH body = CreateSolidBrush(RGB(40, 60, 90));
    HGDIOBJ oldBrush = SelectObject(dc, body);
    SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, 2, 2, w - 2, h - 2, 40, 40);
    SelectObject(dc, silver);
    for (int i = 0; i < 6; ++i) Ellipse(dc, 40 + i * 60, h / 2, 80 + i * 60, h / 2 + 40);  // holes
    SelectObject(dc, oldBrush);
    DeleteObject(body);
    DeleteObject(silver);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

class FrmBench : public runtime::FormOf<FrmBench> {
public:
    FrmBench() {
        BorderStyle(runtime::vbBSNone);
        Move(0, 0, 200 * 15.0f, 200 * 15.0f);
    }
    controls::TransForm Skin{*this};
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    std::printf("%-22s %10s %10s %10s %10s %8s %8s\n", "skin", "GetDIBits", "build", "SetWndRgn", "apply", "ratio",
                "rects");
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        for (bool dib : {true, false}) {
            HBITMAP skin = MakeSkin(w, h, dib);
            // the floor: reading the picture's pixels once
            std::vector<std::uint32_t> buffer(static_cast<size_t>(w) * h);
            BITMAPINFO bi{};
            bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
            HDC screen = GetDC(nullptr);
            auto t0 = Clock::now();
            int lines = 0;
            for (int i = 0; i < rounds; ++i) {
                BITMAPINFO info = bi;  // the call may change the header it is given
                lines += GetDIBits(screen, skin, 0, h, buffer.data(), &info, DIB_RGB_COLORS);
            }
            double floor = Ms(Clock::now() - t0) / rounds;
            ReleaseDC(nullptr, screen);
            if (lines != h * rounds) std::printf("GetDIBits read %d of %d lines\n", lines, h * rounds);

            // the control keeps its read-back buffer between applies
            std::vector<std::uint32_t> kept;
            DeleteObject(controls::TransForm::BuildRegion(skin, RGB(192, 192, 192), nullptr, &kept));
            t0 = Clock::now();
            for (int i = 0; i < rounds; ++i)
                DeleteObject(controls::TransForm::BuildRegion(skin, RGB(192, 192, 192), nullptr, &kept));
            double build = Ms(Clock::now() - t0) / rounds;

            HRGN region = controls::TransForm::BuildRegion(skin, RGB(192, 192, 192));
            DWORD rects = GetRegionData(region, 0, nullptr);
            rects = rects > sizeof(RGNDATAHEADER) ? static_cast<DWORD>((rects - sizeof(RGNDATAHEADER)) / sizeof(RECT)) : 0;
            HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
            double set = 0;
            for (int i = 0; i < rounds; ++i) {
                HRGN copy = CreateRectRgn(0, 0, 0, 0);
                CombineRgn(copy, region, nullptr, RGN_COPY);
                auto s = Clock::now();
                SetWindowRgn(window, copy, TRUE);
                set += Ms(Clock::now() - s);
            }
            set /= rounds;
            DestroyWindow(window);
            DeleteObject(region);

            // the whole apply through the control on a shown form
            FrmBench& f = FrmBench::Get();
            f.Picture(runtime::Picture::FromBitmap(skin, nullptr, false));  // the bench deletes it
            f.Show();
            t0 = Clock::now();
            for (int i = 0; i < rounds; ++i) f.Skin.Transparent(true);
            double apply = Ms(Clock::now() - t0) / rounds;
            f.Unload();
            runtime::DoEvents();

            char name[64];
            std::snprintf(name, sizeof name, "%dx%d %s", w, h, dib ? "DIB section" : "device bitmap");
            std::printf("%-22s %10.2f %10.2f %10.2f %10.2f %8.2f %8lu\n", name, floor, build, set, apply,
                        build / floor, static_cast<unsigned long>(rects));
            DeleteObject(skin);
        }
    }
    std::printf("ms per call; ratio = build / GetDIBits (goal <= 3)\n");
    return 0;
}
