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

// The five events of a piece, handled as the manager does: their values kept and counted.
struct Counter : online::DownLoadEvents {
    std::int32_t received = 0, percent = 0;
    unsigned long long events = 0;
    bool complete = false;
    std::wstring error, rate, left;
    void RecievedBytes(std::int32_t n) override { received = n, ++events; }
    void Percent(std::int32_t p) override { percent = p, ++events; }
    void Rate(const std::wstring& t) override { rate = t, ++events; }
    void TimeLeft(const std::wstring& t) override { left = t, ++events; }
    void StatusChange(const std::wstring&) override { ++events; }
    void DLError(const std::wstring& t) override { error = t; }
    void DLComplete() override { complete = true; }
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
    Counter counter;
    dl.Events(&counter);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    dl.GetFileInformation();
    if (dl.FileSize() > 0) dl.DownLoad_();
    QueryPerformanceCounter(&t1);
    runtime::UnloadAllForms();
    if (!counter.complete) {
        std::fprintf(stderr, "failed: %ls\n", counter.error.c_str());
        return 1;
    }
    std::printf("bytes=%d seconds=%.3f events=%llu\n", counter.received,
                static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart), counter.events);
    return 0;
}
