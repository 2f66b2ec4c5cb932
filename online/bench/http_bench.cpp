// Downloads one address through DataConnection to a file and prints the time it took:
//   online_http_bench <address> <file> [packet size]
// Output: "bytes=<n> seconds=<s>" on success, or "failed=<code>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "online/http/data_connection.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: online_http_bench <address> <file> [packet size]\n");
        return 2;
    }
    online::DataConnection c;
    c.SetDownloadType(0);
    c.SetUseTempFile(false);
    c.SetFilename(argv[2]);
    if (argc > 3) c.SetPacketSize(_wtoi(argv[3]));
    bool done = false;
    int failure = -1;
    c.onDisconnected = [&](std::int32_t) { done = true; };
    c.onDownloadFailed = [&](std::int32_t why, std::int32_t) {
        failure = why;
        done = true;
    };
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    c.FetchURLString(argv[1]);
    MSG msg;
    while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    QueryPerformanceCounter(&t1);
    if (failure >= 0) {
        std::printf("failed=%d\n", failure);
        return 1;
    }
    double seconds = double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart);
    std::printf("bytes=%lld seconds=%.3f\n", static_cast<long long>(c.ReceivedBytes()), seconds);
    return 0;
}
