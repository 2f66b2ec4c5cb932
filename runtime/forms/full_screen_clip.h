// The pointer clip Wine keeps for a window that has covered a whole monitor.
#pragma once
#include <windows.h>

namespace runtime::detail {

// True when `hwnd` is shown and its window rectangle covers the whole of its monitor.
bool CoversMonitor(HWND hwnd);

// Wine clips the pointer to a window that covers a whole monitor (trace +cursor: "clipping
// fullscreen"): an input-only window of explorer.exe over the whole screen, mapped and grabbed. With
// a window manager the clip outlives the window's return to a smaller size, and after the next
// pointer grab (a menu) the input-only window swallows every click. A clip set and given back ends
// it; on Windows nothing changes: the rectangle holds the pointer and the clip the thread had comes
// back. Called on the window's thread once the window no longer covers its monitor.
void ReleaseFullScreenClip();

// A menu's pointer grab takes the place of Wine's grab of that input-only window, and its end
// leaves the window mapped with no grab: it swallows every click while the covering window stays.
// The same clip set and given back grabs it again (Wine clips the covering window afresh), or ends
// it when no window covers the monitor any more. Called on the thread after each menu loop while a
// window of it covers its monitor; on Windows nothing changes.
void RenewFullScreenClip();

}  // namespace runtime::detail
