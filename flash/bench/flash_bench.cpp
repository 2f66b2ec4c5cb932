// Playing cost of the Flash stand-in: plays an FLV through the player movie on the real clock, with
// its sound through waveOut, and prints the process's CPU time (GetProcessTimes) against the media
// time played, as a share of one core. Video is decoded and drawn only with --video (our decoders,
// the control 640x480), otherwise excluded.
//   flash_bench FLV PLAYER_SWF [--video]
#include <windows.h>

#include <cstdio>
#include <string>

#include "flash/flash_control.h"
#include "flash/video/flv_video_decoder.h"
#include "flash/win_media.h"
#include "runtime/forms/forms.h"
#include "testsupport/test_window.h"

namespace {

using namespace runtime;

class FrmBench : public FormOf<FrmBench> {
public:
    FrmBench() {
        testsupport::TestWindow(*this, L"bench", 400, 300);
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

// The platform's own cost of sound: the same length of silence through waveOut in quarter-second
// blocks, one second ahead of the real clock, with nothing else going on.
double SoundFloor(double seconds) {
    auto sink = flash::MakeWaveOutSink();
    if (!sink->Open({44100, 2})) return -1;
    std::vector<int16_t> block(44100 / 4 * 2);
    double cpu0 = CpuSeconds();
    DWORD start = GetTickCount();
    double written = 0;
    while (written < seconds) {
        double now = (GetTickCount() - start) / 1000.0;
        while (written < now + 1.0 && written < seconds) {
            sink->Write(block.data(), block.size() / 2);
            written += 0.25;
        }
        sink->PlayedFrames();
        ::Sleep(83);
    }
    double cpu = CpuSeconds() - cpu0;
    sink->Close();
    return cpu;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: flash_bench FLV PLAYER_SWF [--video]\n");
        return 2;
    }
    bool video = argc > 3 && std::wstring(argv[3]) == L"--video";
    if (video) flash::SetVideoDecoderFactory(flash::video::MakeFlvVideoDecoder);
    FrmBench& f = FrmBench::Get();
    if (video) {
        f.Move(0, 0, 700 * 15, 560 * 15);
        f.SWF.Move(0, 0, 640, 480);
    }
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
    double floor = SoundFloor(media);
    std::printf("waveOut alone, the same length of silence: cpu %.3f s (%.2f %% of one core)\n", floor,
                media > 0 ? 100 * floor / media : 0.0);
    std::printf("cpu/media: %.2f %% of one core; without the platform's sound cost: %.2f %%\n",
                media > 0 ? 100 * cpu / media : 0.0, media > 0 ? 100 * (cpu - floor) / media : 0.0);
    UnloadAllForms();
    return f.stopped ? 0 : 1;
}
