// DisMenu: the Flash control's own right-click menu is replaced by the player's "控制" menu. The
// main window finds the Flash window among its descendants while it loads
// (EnumChildWindows with FindFlashWindowProc), hooks it, moves the hook to whichever Flash window
// shows the picture later, and unhooks it while it unloads.
#pragma once
#include <windows.h>

namespace DisMenu {

// The hooked Flash window; null when none was found or after unhooking.
inline HWND gFlashWindow = nullptr;
// The window procedure the Flash window had before the hook; the main window keeps it from
// HookFlashWindow's result.
inline LONG_PTR gFlashOldWndProc = 0;

// Child-window enumeration callback: the first window whose class is the Flash control's is stored
// in gFlashWindow and ends the enumeration (0); any other continues it (-1).
BOOL CALLBACK FindFlashWindowProc(HWND hwnd, LPARAM lParam);
// Hooks gFlashWindow; gives the window procedure it had.
LONG_PTR HookFlashWindow();
// The hooked window's messages: a right-button press shows FrmMenu.mControl at the mouse over the
// main window and returns when the menu has closed; the release is swallowed; everything else goes
// to the Flash window as before.
LRESULT FlashMenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Removes the hook from gFlashWindow and sets it to null.
void UnhookFlashWindow();
// The hook goes to `hwnd`, the Flash window that now shows the picture, and leaves the one it was
// on: a Flash window made or shown after the load (the playing movie's) pops the menu too, and one
// window at a time has the hook.
void MoveHookTo(HWND hwnd);

}  // namespace DisMenu
