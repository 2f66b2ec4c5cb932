// Not a test: the benchmark movie (bench_movie.h) played in the Flash control under Wine against its
// floor, in one run: the same frames drawn beforehand and shown in a window at the movie's rate
// through the same copy to the screen (no parsing, no rasterizing). Prints each one's process CPU
// time over the same wall time and their ratio.
//   flash_swf_play_bench [SECONDS] [control]     (control: the control alone, for a profiler)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash/flash_control.h"
#include "flash/swf/bench/bench_movie.h"
#include "flash/swf/swf_movie.h"
#include "runtime/forms/forms.h"

namespace {

using namespace runtime;

constexpr int kW = 550, kH = 400;

class FrmBench : public FormOf<FrmBench> {
public:
    FrmBench() {
        Caption(L"swf bench");
        ScaleMode(vbPixels);
        Move(0, 0, (kW + 40) * 15, (kH + 60) * 15);
        SWF.Move(0, 0, kW, kH);
    }
    flash::FlashControl SWF{*this};
};

double CpuSeconds() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto s = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7; };
    return s(k) + s(u);
}

// Runs the message loop for `seconds` of wall time.
void Pump(double seconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - GetTickCount64()), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The floor: prepared frames shown at 30 fps by a timer, each copied to the window as the control does.
struct Floor {
    std::vector<std::vector<uint32_t>> frames;
    size_t shown = 0;
};
Floor* g_floor = nullptr;

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        ++g_floor->shown;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (g_floor->frames.empty()) return EndPaint(hwnd, &ps), 0;
        const auto& px = g_floor->frames[g_floor->shown % g_floor->frames.size()];
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB};
        SetDIBitsToDevice(dc, 0, 0, kW, kH, 0, 0, 0, kH, px.data(), &bi, DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const double seconds = argc > 1 ? _wtof(argv[1]) : 10;
    const bool controlOnly = argc > 2 && std::wstring(argv[2]) == L"control";
    const int frames = static_cast<int>(seconds * 30) + 30;
    flash::swf::writer::Bytes file = flash::swf::bench::MakeMovie(frames);
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"swf-play-bench.swf";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr);
    CloseHandle(h);

    // the floor first: every frame drawn beforehand, untimed
    Floor floor;
    if (!controlOnly) {
        flash::swf::Movie movie(file.data(), file.size());
        flash::swf::Player player(movie);
        flash::swf::Canvas canvas;
        for (int f = 0; f < frames; ++f) {
            if (f) player.Tick();
            canvas.Reset(kW, kH, 0xFF000000u | movie.BackgroundRgb());
            player.Render(canvas, flash::swf::StageMatrix(movie, 1, 1, 0, 0));
            floor.frames.push_back(canvas.px);
        }
    }
    g_floor = &floor;
    WNDCLASSW wc{};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SwfPlayFloor";
    RegisterClassW(&wc);
    RECT rc{0, 0, kW, kH};
    AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
    HWND win = CreateWindowW(L"SwfPlayFloor", L"floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, rc.right - rc.left,
                             rc.bottom - rc.top, nullptr, nullptr, wc.hInstance, nullptr);
    Pump(0.5);
    SetTimer(win, 1, 33, nullptr);
    double cpu0 = CpuSeconds();
    if (!controlOnly) Pump(seconds);
    const double floorCpu = CpuSeconds() - cpu0;
    const size_t floorFrames = floor.shown;
    DestroyWindow(win);
    floor.frames.clear();

    // the movie in the control: read, parsed, drawn frame by frame on its clock
    FrmBench& f = FrmBench::Get();
    f.Show();
    Pump(0.5);
    cpu0 = CpuSeconds();
    f.SWF.Movie(path);
    f.SWF.Play();
    Pump(seconds);
    const double controlCpu = CpuSeconds() - cpu0;
    const long controlFrames = f.SWF.FrameNum();
    UnloadAllForms();
    DeleteFileW(path.c_str());

    std::printf("floor: %zu frames shown in %.1f s, CPU %.2f s (%.1f %% of a core)\n", floorFrames, seconds, floorCpu,
                100 * floorCpu / seconds);
    std::printf("control: %ld frames played in %.1f s, CPU %.2f s (%.1f %% of a core)\n", controlFrames, seconds,
                controlCpu, 100 * controlCpu / seconds);
    std::printf("ratio control/floor CPU: %.2f\n", controlCpu / std::max(floorCpu, 1e-3));
    return 0;
}
