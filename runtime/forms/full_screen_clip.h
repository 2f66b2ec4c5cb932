// The pointer clip Wine keeps for a window that has covered a whole monitor.
#pragma once
#include <windows.h>

namespace runtime::detail {

// True when `hwnd` is shown and its window rectangle covers the whole of its monitor.
bool CoversMonitor(HWND hwnd);

// Wine clips the pointer to a window that covers a whole monitor (trace +cursor: "clipping
// fullscreen"): an input-only window of explorer.exe over the whole screen, mapped and grabbed. Two
// pointer grabs leave that window mapped with no grab, swallowing every click: with a window manager,
// the window's return to a smaller size followed by a menu; and a menu while the window still covers
// the monitor (the menu's grab takes the place of Wine's, and its end lets go of both). A clip one
// column short of the thread's, on the side away from the pointer, then the old clip given back,
// makes Wine decide afresh: it grabs the covering window's monitor again, or lets go when no window
// covers it any more. On Windows nothing changes: the rectangle holds the pointer and the clip the
// thread had comes back. Called on the window's thread once a window no longer covers its monitor,
// and after each menu loop while one of the thread's windows covers it.
void ResetFullScreenClip();

}  // namespace runtime::detail
