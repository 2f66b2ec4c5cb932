// The yardstick of the playback benchmark: what playing a 640 x 480 25 fps clip into the main
// window's video pane costs the platform itself. A prepared 640 x 480 picture is converted to BGRA
// and drawn into a pane of the given size with StretchDIBits (HALFTONE) 25 times a second, while
// waveOut plays 44.1 kHz stereo one second ahead of the clock. No decoding, no other window.
// With "full", a window covers the screen and the prepared picture is already at the drawn size:
// converted and copied one to one, centred, as cheaply as a picture of that size can be shown.
//   play_floor [pane width] [pane height] [full]   (default 266 x 224, the default window's pane)
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <vector>

#include "flash/video/convert.h"
#include "flash/win_media.h"

namespace {

int gPicW = 640, gPicH = 480;
int gPaneW = 266, gPaneH = 224;
bool gFull = false;
std::vector<uint8_t> gY, gU, gV, gBgra;
int gFrame = 0;

void Draw(HDC dc) {
    // a picture that changes every frame, as a playing clip's does
    flash::video::YuvPicture p;
    p.width = gPicW;
    p.height = gPicH;
    p.y = gY.data() + (gFrame % 16);
    p.u = gU.data();
    p.v = gV.data();
    p.yStride = gPicW + 16;
    p.cStride = gPicW / 2;
    flash::video::YuvToBgra(p, gBgra.data(), 4 * gPicW);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = gPicW;
    bi.bmiHeader.biHeight = -gPicH;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    if (gFull) {
        RECT rc;
        GetClientRect(WindowFromDC(dc), &rc);
        SetDIBitsToDevice(dc, (rc.right - gPicW) / 2, (rc.bottom - gPicH) / 2, gPicW, gPicH, 0, 0, 0, gPicH, gBgra.data(), &bi,
                          DIB_RGB_COLORS);
        return;
    }
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, 0, 0, gPaneW, gPaneH, 0, 0, gPicW, gPicH, gBgra.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Draw(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc > 2) {
        gPaneW = _wtoi(argv[1]);
        gPaneH = _wtoi(argv[2]);
    }
    gFull = argc > 3 && lstrcmpW(argv[3], L"full") == 0;
    if (gFull) gPicW = gPaneW, gPicH = gPaneH;
    gY.resize((gPicW + 16) * gPicH);
    for (int y = 0; y < gPicH; ++y)
        for (int x = 0; x < gPicW + 16; ++x) gY[y * (gPicW + 16) + x] = static_cast<uint8_t>(16 + (x * 7 + y * 3) % 220);
    gU.assign(gPicW / 2 * gPicH / 2, 90);
    gV.assign(gPicW / 2 * gPicH / 2, 160);
    gBgra.resize(4 * gPicW * gPicH);

    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"PlayFloor";
    if (gFull) wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&wc);
    RECT r{0, 0, gPaneW, gPaneH};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = gFull ? CreateWindowExW(WS_EX_TOPMOST, L"PlayFloor", L"Play floor", WS_POPUP, 0, 0,
                                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                        nullptr, instance, nullptr)
                      : CreateWindowExW(0, L"PlayFloor", L"Play floor", WS_OVERLAPPEDWINDOW, 100, 100,
                                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);

    auto sink = flash::MakeWaveOutSink();
    sink->Open({44100, 2});
    std::vector<int16_t> block(44100 / 25 * 2);
    LARGE_INTEGER freq, t0, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    int written = 0;  // frames of 40 ms
    for (;;) {
        QueryPerformanceCounter(&now);
        const int64_t ms = (now.QuadPart - t0.QuadPart) * 1000 / freq.QuadPart;
        // sound one second ahead, a picture on every 40 ms
        while (written * 40 < ms + 1000) {
            sink->Write(block.data(), block.size() / 2);
            ++written;
        }
        sink->PlayedFrames();
        if (ms / 40 != gFrame) {
            gFrame = static_cast<int>(ms / 40);
            HDC dc = GetDC(hwnd);
            Draw(dc);
            ReleaseDC(hwnd, dc);
        }
        const DWORD wait = static_cast<DWORD>(40 - ms % 40);
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_OBJECT_0) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (m.message == WM_QUIT) return 0;
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
    }
}
