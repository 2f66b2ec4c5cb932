#include "commands/dis_menu.h"

#include "commands/command_rules.h"
#include "commands/frm_menu.h"
#include "commands/mainwindow.h"
#include "runtime/forms/lifetime.h"
#include "runtime/subclass/window_hooks.h"

namespace DisMenu {

namespace {

runtime::WindowHook gHook;

LRESULT HookEntry(void*, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return FlashMenuWndProc(hwnd, msg, wp, lp); }

}  // namespace

BOOL CALLBACK FindFlashWindowProc(HWND hwnd, LPARAM) {
    wchar_t name[256] = {};
    int n = GetClassNameW(hwnd, name, 256);
    std::wstring_view className(name, n > 0 ? static_cast<size_t>(n) : 0);
    className = className.substr(0, className.find(L'\0'));
    if (commands::rules::IsFlashClassName(className)) {
        gFlashWindow = hwnd;
        return 0;
    }
    return -1;
}

LONG_PTR HookFlashWindow() {
    if (!gFlashWindow) return 0;
    LONG_PTR previous = GetWindowLongPtrW(gFlashWindow, GWLP_WNDPROC);
    gHook.Detach();
    if (!gHook.Attach(gFlashWindow, &HookEntry, nullptr)) return 0;
    return previous;
}

LRESULT FlashMenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RBUTTONDOWN) {
        runtime::Fenced(L"FlashMenuWndProc", [] {
            if (commands::MainWindow* main = commands::Main())
                main->PopupMenu(commands::FrmMenu::Get().mControl);
        });
        return 0;
    }
    if (msg == WM_RBUTTONUP) return 0;
    return runtime::WindowHook::CallNext(hwnd, msg, wParam, lParam);
}

void UnhookFlashWindow() {
    gHook.Detach();
    gFlashWindow = nullptr;
}

void MoveHookTo(HWND hwnd) {
    if (!hwnd || (hwnd == gFlashWindow && gHook.hwnd() == hwnd)) return;
    UnhookFlashWindow();
    gFlashWindow = hwnd;
    gFlashOldWndProc = HookFlashWindow();
}

}  // namespace DisMenu
