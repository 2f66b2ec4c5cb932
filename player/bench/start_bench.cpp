// Start time of ZavFlv.exe against its floor (a window with the same manifest, system DLLs and
// Config.xml read through MSXML): from process creation to the first painted pixels of its window
// on the screen (polled with GetPixel), ten starts of each in turn.
// The first start of ZavFlv.exe, which writes the default skin into a fresh program folder, is
// reported apart.
//   start_bench ZavFlv.exe trivial_window.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Find {
    DWORD pid;
    HWND hwnd;
};

BOOL CALLBACK Visible(HWND hwnd, LPARAM lp) {
    auto* f = reinterpret_cast<Find*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == f->pid && IsWindowVisible(hwnd)) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        if (r.right - r.left > 100) {
            f->hwnd = hwnd;
            return FALSE;
        }
    }
    return TRUE;
}

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / f.QuadPart;
}

// A mark in the window server's request trace (run-start-bench.sh --requests): which process
// started, and when its window showed painted pixels. A look-up of an atom nobody adds.
void Mark(const wchar_t* who, DWORD pid, const wchar_t* what) {
    const std::wstring mark = L"start-bench " + std::wstring(who) + L" " + std::to_wstring(pid) + L" " + what;
    GlobalFindAtomW(mark.c_str());
}

// Milliseconds from creation to painted pixels; -1 when nothing showed within 60 s.
double OneStart(const std::wstring& exe, const std::wstring& folder, const wchar_t* who) {
    // the screen under the window before it shows: the point must change to the window's pixels
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double t0 = Now();
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return -1;
    Mark(who, pi.dwProcessId, L"started");
    double shown = -1;
    HDC screen = GetDC(nullptr);
    while (Now() - t0 < 60) {
        Find f{pi.dwProcessId, nullptr};
        EnumWindows(Visible, reinterpret_cast<LPARAM>(&f));
        if (f.hwnd) {
            RECT r{};
            GetWindowRect(f.hwnd, &r);
            // a point of the frame's left edge: no control covers it
            COLORREF c = GetPixel(screen, r.left + 3, (r.top + r.bottom) / 2);
            if (c != CLR_INVALID && c != RGB(0, 0, 0)) {
                shown = (Now() - t0) * 1000;
                Mark(who, pi.dwProcessId, L"painted");
                PostMessageW(f.hwnd, WM_CLOSE, 0, 0);
                break;
            }
        }
        Sleep(1);
    }
    ReleaseDC(nullptr, screen);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return shown;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_bench ZavFlv.exe trivial_window.exe [rounds]\n");
        return 2;
    }
    const int rounds = argc > 3 ? _wtoi(argv[3]) : 10;
    // a fresh program folder: the program and its shipped configuration only
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring fresh = std::wstring(tmp) + L"zavflv-start-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(fresh.c_str(), nullptr);
    const std::wstring exe = fresh + L"\\ZavFlv.exe";
    CopyFileW(argv[1], exe.c_str(), FALSE);
    CopyFileW((FolderOf(argv[1]) + L"\\Config.xml").c_str(), (fresh + L"\\Config.xml").c_str(), FALSE);
    // the floor beside it, so that it reads the same Config.xml
    const std::wstring trivial = fresh + L"\\floor_window.exe";
    CopyFileW(argv[2], trivial.c_str(), FALSE);

    const double first = OneStart(exe, fresh, L"first");
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds; ++i) {
        theirs.push_back(OneStart(trivial, FolderOf(trivial), L"floor"));
        ours.push_back(OneStart(exe, fresh, L"ours"));
    }
    std::printf("first start (writes the default skin): %.0f ms\n", first);
    std::printf("ZavFlv.exe median of %d: %.0f ms\n", rounds, Median(ours));
    std::printf("floor window median of %d: %.0f ms\n", rounds, Median(theirs));
    std::printf("start-time ratio ours/floor: %.2f\n", Median(ours) / Median(theirs));
    return 0;
}
