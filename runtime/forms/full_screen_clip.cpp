#include "runtime/forms/full_screen_clip.h"

namespace runtime::detail {

bool CoversMonitor(HWND hwnd) {
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return false;
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return false;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi)) return false;
    const RECT& m = mi.rcMonitor;
    return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
}

void ResetFullScreenClip() {
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT had{};
    POINT at{};
    if (!GetClipCursor(&had) || !GetCursorPos(&at)) return;
    // one column short of the clip the thread has, on the side away from the pointer
    RECT shorter = had;
    if (shorter.right - shorter.left < 2) return;
    if (at.x < shorter.right - 1) --shorter.right;
    else ++shorter.left;
    ClipCursor(&shorter);
    ClipCursor(EqualRect(&had, &screen) ? nullptr : &had);
}

}  // namespace runtime::detail
