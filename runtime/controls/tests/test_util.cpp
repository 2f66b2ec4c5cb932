#include "runtime/controls/tests/test_util.h"

#include <atomic>
#include <thread>

#include "runtime/forms/forms.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace ctltest {

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

}  // namespace

void Fixture::SetUp() {
    unhandled.clear();
    runtime::SetUnhandledExceptionHandler(
        [this](const std::wstring& where, const std::wstring& what) { unhandled.push_back(where + L": " + what); });
}

void Fixture::TearDown() {
    runtime::UnloadAllForms();
    runtime::DoEvents();
    EXPECT_EQ(runtime::FormCount(), 0);
    runtime::SetUnhandledExceptionHandler(nullptr);
    for (auto& u : unhandled) ADD_FAILURE() << "unhandled: " << std::string(u.begin(), u.end());
}

Snapshot::Snapshot(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    w_ = r.right;
    h_ = r.bottom;
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bmp_ = CreateCompatibleBitmap(screen, std::max(w_, 1), std::max(h_, 1));
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bmp_);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
}

Snapshot::~Snapshot() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
}

std::wstring DataFile(const char* name) {
    std::string p = testsupport::HostPath(std::string(ZAVFLV_TEST_FOLDER) + "/data/" + name);
    return std::wstring(p.begin(), p.end());
}

HBITMAP MakeBitmap(int w, int h, COLORREF color, COLORREF marker) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(color);
    FillRect(mem, &r, b);
    DeleteObject(b);
    SetPixelV(mem, 1, 0, marker);
    SelectObject(mem, old);
    DeleteDC(mem);
    return bmp;
}

std::wstring TempFolder(const wchar_t* name) {
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    // empty it: a folder left by an earlier run
    WIN32_FIND_DATAW fd;
    HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (f != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((dir + L"\\" + fd.cFileName).c_str());
        } while (FindNextFileW(f, &fd));
        FindClose(f);
    }
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

}  // namespace ctltest
