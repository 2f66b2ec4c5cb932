// Whether the program runs under Wine: a few remedies for Wine's ways with a window manager are
// taken only there, so that nothing changes on Windows.
#pragma once
#include <windows.h>

namespace runtime {

inline bool UnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version");
    }();
    return wine;
}

}  // namespace runtime
