// The program inside the update tests' setup packages: when started it writes its own path to the
// file named by ZAVFLV_UPDATE_MARKER, so a test can wait for that file.
#include <windows.h>

int wmain() {
    wchar_t marker[MAX_PATH], self[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"ZAVFLV_UPDATE_MARKER", marker, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    DWORD len = GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::size_t bytes = len * sizeof(wchar_t);
    wchar_t tmp[MAX_PATH + 4];
    lstrcpyW(tmp, marker);
    lstrcatW(tmp, L".tmp");
    HANDLE h = CreateFileW(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    WriteFile(h, self, static_cast<DWORD>(bytes), &written, nullptr);
    CloseHandle(h);
    // whole or not at all: the test waits for the name
    return MoveFileExW(tmp, marker, MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}
