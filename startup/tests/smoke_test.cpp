// Starts the shipped ZavFlv.exe, finds its window, closes it and checks that the program ends cleanly.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/testsupport.h"

namespace {

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (pid == s->pid && std::wstring(title) == L"ZavFlv" && IsWindowVisible(hwnd)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

TEST(Smoke, WindowOpensAndClosesCleanly) {
    std::string dir = testsupport::ProgramDir();
    ASSERT_FALSE(dir.empty());
    std::string exe = dir + "\\ZavFlv.exe";
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                               &si, &pi))
        << GetLastError();

    Search s{pi.dwProcessId, nullptr};
    for (int i = 0; i < 200 && !s.found; ++i) {
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&s));
        if (!s.found) Sleep(50);
    }
    ASSERT_NE(s.found, nullptr) << "no window titled ZavFlv appeared";
    PostMessageW(s.found, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 1234;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
