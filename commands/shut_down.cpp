#include "commands/shut_down.h"

namespace mShutDown {

namespace {

ExitWindowsCall g_replacement = nullptr;

// The guard is a plain C function, so its exported name carries no decoration on 32-bit builds.
using GuardCall = BOOL (*)(UINT, DWORD);
GuardCall g_guard = nullptr;

BOOL WINAPI CallGuard(UINT flags, DWORD reason) { return g_guard(flags, reason); }

ExitWindowsCall CurrentCall() {
    if (g_replacement) return g_replacement;
    // A test program's guard wins over the system's call.
    if (!g_guard)
        g_guard = reinterpret_cast<GuardCall>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "ZavFlvExitWindowsGuard")));
    if (g_guard) return &CallGuard;
    return &::ExitWindowsEx;
}

}  // namespace

ExitWindowsCall SetExitWindowsCall(ExitWindowsCall call) {
    ExitWindowsCall previous = g_replacement;
    g_replacement = call;
    return previous;
}

DWORD GetWindowsVersion() {
    // GetVersionEx lies to programs without a manifest entry, but the platform identifier it
    // gives is right on every system that runs this program.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
    return info.dwPlatformId;
}

void EnableShutdownPrivilege(bool enable) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &wanted.Privileges[0].Luid)) {
        wanted.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
        TOKEN_PRIVILEGES previous{};
        DWORD previousSize = sizeof previous;
        AdjustTokenPrivileges(token, FALSE, &wanted, sizeof previous, &previous, &previousSize);
    }
    CloseHandle(token);
}

bool ShutDownWindows(std::uint32_t flags, bool force) {
    if (force) flags |= EWX_FORCE_FLAG;
    ExitWindowsCall call = CurrentCall();
    BOOL accepted = FALSE;
    if (GetWindowsVersion() == VER_PLATFORM_WIN32_NT) {
        EnableShutdownPrivilege(true);
        accepted = call(flags, 0);
        EnableShutdownPrivilege(false);
    } else {
        accepted = call(flags, 0);
    }
    return accepted != FALSE;
}

}  // namespace mShutDown
