// Shutting down and restarting Windows for the timed actions, with the shutdown privilege held
// only for the duration of the request.
#pragma once
#include <windows.h>

#include <cstdint>

namespace mShutDown {

constexpr std::uint32_t EWX_REBOOT_FLAG = 2;
constexpr std::uint32_t EWX_FORCE_FLAG = 4;
constexpr std::uint32_t EWX_POWEROFF_FLAG = 8;

// The exit-Windows call. Under Wine the real call stops the wineserver and everything running
// on it, so test programs carry a guard (exported from the program as "ZavFlvExitWindowsGuard")
// that is used in place of the system's call; tests install recorders with SetExitWindowsCall.
using ExitWindowsCall = BOOL(WINAPI*)(UINT flags, DWORD reason);

// Replaces the call; nullptr goes back to the default. Gives the previous replacement.
ExitWindowsCall SetExitWindowsCall(ExitWindowsCall call);

// Adds EWX_FORCE when `force`; on the NT family the privilege is switched on around the call.
// True when the request was accepted.
bool ShutDownWindows(std::uint32_t flags, bool force);

// The platform identifier of the running system (2 = NT family).
DWORD GetWindowsVersion();

void EnableShutdownPrivilege(bool enable);

}  // namespace mShutDown
