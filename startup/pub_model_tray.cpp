// Shared routines: the main window's tray hook. A subclass of the window (not a swapped window
// procedure), so it comes off and back in place whatever subclassed the window after it.
#include <windows.h>
#include <commctrl.h>

#include "startup/pub_model.h"

namespace PubModel {

namespace {

constexpr UINT_PTR kTraySubclassId = 0x5A415654;  // "ZAVT"
HWND gHookedWindow = nullptr;
TrayHandler gHandler = nullptr;

}  // namespace

void SetTrayHandler(TrayHandler handler) { gHandler = handler; }

bool TrayHooked() { return gHookedWindow != nullptr; }

void HookTrayWindow(HWND hwnd) {
    if (gHookedWindow) return;
    if (SetWindowSubclass(hwnd, TrayWindowProc, kTraySubclassId, 0)) gHookedWindow = hwnd;
}

void UnhookTrayWindow(HWND hwnd) {
    if (!gHookedWindow) return;
    RemoveWindowSubclass(hwnd, TrayWindowProc, kTraySubclassId);
    gHookedWindow = nullptr;
}

LRESULT CALLBACK TrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (!gHandler) return CallOldTrayWindowProc(hwnd, msg, wParam, lParam);
    return gHandler(hwnd, msg, wParam, lParam);
}

LRESULT CallOldTrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

void DebugLog(const std::wstring&) {}

}  // namespace PubModel
