#include "testsupport/gdicount.h"

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>

namespace testsupport {

namespace {

bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The PEB's GdiSharedHandleTable field.
const unsigned char* SharedHandleTable() {
    PROCESS_BASIC_INFORMATION info{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return nullptr;
    constexpr std::size_t kOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;
    auto* peb = reinterpret_cast<const unsigned char*>(info.PebBaseAddress);
    return *reinterpret_cast<const unsigned char* const*>(peb + kOffset);
}

// Wine's table: 64K entries of 24 bytes (object, owner, unique word, type byte, flags, user
// pointer), the same on 32- and 64-bit builds; a freed entry has its type byte cleared.
long CountWineTable(const unsigned char* table) {
    constexpr std::size_t kEntries = 0x10000, kEntrySize = 24, kTypeOffset = 14;
    long live = 0;
    for (std::size_t i = 0; i < kEntries; ++i)
        if (table[i * kEntrySize + kTypeOffset] != 0) ++live;
    return live;
}

}  // namespace

long LiveGdiObjects() {
    if (!UnderWine()) {
        DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        return n ? static_cast<long>(n) : -1;
    }
    const unsigned char* table = SharedHandleTable();
    return table ? CountWineTable(table) : -1;
}

long SettledGdiObjects() {
    const ULONGLONG end = GetTickCount64() + 2000;
    long last = -2;
    int same = 0;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const long now = LiveGdiObjects();
        same = now == last ? same + 1 : 0;
        last = now;
        if (same >= 2 || GetTickCount64() >= end) return now;
        Sleep(50);
    }
}

GdiExhaustion::GdiExhaustion() {
    // Windows stops at the process quota (10,000 by default), Wine at its 64K-entry table.
    held_.reserve(0x10000);
    while (held_.size() < 0x20000) {
        HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
        if (!b) break;
        held_.push_back(b);
    }
}

void GdiExhaustion::Release() {
    for (void* b : held_) DeleteObject(static_cast<HGDIOBJ>(b));
    held_.clear();
}

}  // namespace testsupport
