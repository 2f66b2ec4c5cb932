// Playing cost of the Flash stand-in: plays an FLV through the player movie on the real clock, with
// its sound through waveOut, and prints the process's CPU time (GetProcessTimes) against the media
// time played, as a share of one core. No video decoder is installed: video excluded.
//   flash_bench FLV PLAYER_SWF
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/flash/flash_control.h"
#include "runtime/forms/forms.h"

namespace {

using namespace runtime;

class FrmBench : public FormOf<FrmBench> {
public:
    FrmBench() {
        Caption(L"bench");
        ScaleMode(vbPixels);
        Move(0, 0, 400 * 15, 300 * 15);
        SWF.Move(0, 0, 320, 240);
        SWF.onFSCommand = [this](std::wstring& c, std::wstring& a) {
            if (c == L"5" && a == L"stop") stopped = true;
            if (c == L"1") last = a;
        };
    }
    flash::FlashControl SWF{*this};
    bool stopped = false;
    std::wstring last;
};

double Seconds(const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

double CpuSeconds() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    return Seconds(k) + Seconds(u);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: flash_bench FLV PLAYER_SWF\n");
        return 2;
    }
    FrmBench& f = FrmBench::Get();
    f.Show();
    f.SWF.Movie(argv[2]);
    f.SWF.SetVariable(L"flv_url", argv[1]);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    double cpu0 = CpuSeconds();
    PumpUntil([&] { return f.stopped; }, 600000);
    double cpu = CpuSeconds() - cpu0;
    QueryPerformanceCounter(&t1);
    double wall = static_cast<double>(t1.QuadPart - t0.QuadPart) / freq.QuadPart;
    double media = f.last.empty() ? 0 : std::stod(f.last);
    std::printf("media %.2f s, wall %.2f s, cpu %.3f s\n", media, wall, cpu);
    std::printf("cpu/media: %.2f %% of one core\n", media > 0 ? 100 * cpu / media : 0.0);
    UnloadAllForms();
    return f.stopped ? 0 : 1;
}
