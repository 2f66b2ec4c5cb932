// A plain top-level window of a class of the test's own (registered at the first call), for the
// tests of hooks and subclassing that need a window procedure and no form.
#pragma once
#include <windows.h>

namespace testsupport {

inline HWND RawWindow(const wchar_t* className, WNDPROC proc, DWORD style, int x, int y, int w, int h) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);  // a later call finds the class registered
    return CreateWindowExW(0, className, L"", style, x, y, w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace testsupport
