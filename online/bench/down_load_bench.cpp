// Downloads one address with the download control as the download manager runs it: a form's DL1,
// GetFileInformation, then DownLoad with its five events per piece (handled, as the manager does).
//   down_load_bench.exe URL OUTFILE [CHUNK]   prints "bytes=N seconds=S events=E"
#include <windows.h>

#include <cstdio>
#include <string>

#include "online/down_load.h"
#include "runtime/forms/forms.h"

namespace {

class FrmBench : public runtime::FormOf<FrmBench> {
public:
    online::DownLoad DL1{*this};
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: down_load_bench URL OUTFILE [CHUNK]\n");
        return 2;
    }
    FrmBench& form = FrmBench::Get();
    online::DownLoad& dl = form.DL1;
    dl.Url(argv[1]);
    dl.SaveLocation(argv[2]);
    if (argc > 3) dl.CHUNK(std::wstring(argv[3]));
    std::int32_t received = 0, percent = 0;
    unsigned long long events = 0;
    bool complete = false;
    std::wstring error, rate, left;
    dl.onRecievedBytes = [&](std::int32_t n) { received = n, ++events; };
    dl.onPercent = [&](std::int32_t p) { percent = p, ++events; };
    dl.onRate = [&](const std::wstring& t) { rate = t, ++events; };
    dl.onTimeLeft = [&](const std::wstring& t) { left = t, ++events; };
    dl.onStatusChange = [&](const std::wstring&) { ++events; };
    dl.onDLError = [&](const std::wstring& t) { error = t; };
    dl.onDLComplete = [&] { complete = true; };
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    dl.GetFileInformation();
    if (dl.FileSize() > 0) dl.DownLoad_();
    QueryPerformanceCounter(&t1);
    runtime::UnloadAllForms();
    if (!complete) {
        std::fprintf(stderr, "failed: %ls\n", error.c_str());
        return 1;
    }
    std::printf("bytes=%d seconds=%.3f events=%llu\n", received,
                static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart), events);
    return 0;
}
