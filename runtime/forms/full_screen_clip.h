// The pointer clip Wine keeps for a window that has covered a whole monitor.
#pragma once
#include <windows.h>

namespace runtime::detail {

// True when `hwnd` is shown and its window rectangle covers the whole of its monitor.
bool CoversMonitor(HWND hwnd);

// Wine clips the pointer to a window that covers a whole monitor. With a window manager the clip
// outlives the window's return to a smaller size, and after the next pointer grab (a menu) an
// input-only window over the whole screen swallows every click. A clip set and given back ends it;
// on Windows nothing changes: the rectangle holds the pointer and the clip the thread had comes back.
// Called on the window's thread once the window no longer covers its monitor.
void ReleaseFullScreenClip();

}  // namespace runtime::detail
