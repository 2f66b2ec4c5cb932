// Shared routines: the main window's tray hook. A window hook (not a swapped window procedure), so
// it comes off and back in place whatever subclassed the window after it.
#include <windows.h>

#include "runtime/subclass/window_hooks.h"
#include "startup/pub_model.h"

namespace PubModel {

namespace {

runtime::WindowHook gHook;
TrayHandler gHandler = nullptr;

LRESULT TrayHookProc(void*, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return TrayWindowProc(hwnd, msg, wParam, lParam, 0, 0);
}

}  // namespace

void SetTrayHandler(TrayHandler handler) { gHandler = handler; }

bool TrayHooked() { return gHook.hwnd() != nullptr; }

void HookTrayWindow(HWND hwnd) {
    if (gHook.hwnd()) return;
    gHook.Attach(hwnd, &TrayHookProc, nullptr);
}

void UnhookTrayWindow(HWND) { gHook.Detach(); }

LRESULT CALLBACK TrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (!gHandler) return CallOldTrayWindowProc(hwnd, msg, wParam, lParam);
    return gHandler(hwnd, msg, wParam, lParam);
}

LRESULT CallOldTrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return runtime::WindowHook::CallNext(hwnd, msg, wParam, lParam);
}

void DebugLog(const std::wstring&) {}

}  // namespace PubModel
