// The notification-area call the main window's tray uses: the system's, or a test's recorder.
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace player {

using NotifyIconCall = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAA data);
// Installs `call` (nullptr: Shell_NotifyIconA); returns the one installed before.
NotifyIconCall SetNotifyIconCall(NotifyIconCall call);

// The record's size: the version-3 record, 504 bytes on 32-bit Windows.
inline constexpr DWORD kNotifyIconSize = NOTIFYICONDATAA_V3_SIZE;
#ifndef _WIN64
static_assert(kNotifyIconSize == 504);
#endif

}  // namespace player
