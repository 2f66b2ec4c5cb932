// Downloads one address with the Internet Transfer control the way the download control does:
// Execute, wait for the header, then GetChunk(size) pieces written to a file as they come.
//   inet_bench.exe URL OUTFILE [CHUNK]   prints "bytes=N seconds=S peak_kb=K"
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "runtime/core/error.h"
#include "runtime/forms/pump.h"
#include "runtime/inet/inet.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: inet_bench URL OUTFILE [CHUNK]\n");
        return 2;
    }
    long chunk = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 1024;
    HANDLE out = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot create the output file\n");
        return 1;
    }
    runtime::Inet inet;
    unsigned long long bytes = 0;
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    try {
        inet.Execute(argv[1]);
        if (!runtime::PumpUntil([&] { return !inet.StillExecuting(); }, 60000)) throw runtime::Error(35761);
        for (;;) {
            runtime::Inet::Bytes piece = inet.GetChunkBytes(chunk);
            if (piece.empty()) break;
            DWORD put = 0;
            if (!WriteFile(out, piece.data(), static_cast<DWORD>(piece.size()), &put, nullptr) || put != piece.size())
                throw runtime::Error(75);
            bytes += piece.size();
        }
    } catch (const runtime::Error& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        CloseHandle(out);
        return 1;
    }
    QueryPerformanceCounter(&t1);
    CloseHandle(out);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    std::printf("bytes=%llu seconds=%.3f peak_kb=%llu\n", bytes,
                static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart),
                static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024));
    return 0;
}
