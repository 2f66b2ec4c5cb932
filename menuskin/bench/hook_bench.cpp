// The cost of the menu control's thread hook: every message sent to any window of the thread
// passes through it from the first menu control on. Sends 1,000,000 messages to a window without
// the hook, with a menu control outside a menu loop, and inside its host's menu loop, and prints
// the ratios against no hook.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "menuskin/skin_menu.h"
#include "runtime/forms/forms.h"
#include "runtime/subclass/window_hooks.h"

namespace {

class FrmBench : public runtime::FormOf<FrmBench> {
public:
    FrmBench() {
        onLoad = [this] {
            XPmenu.DisplayShadow(false);
            XPmenu.init(hWnd());
        };
    }
    runtime::MenuItem mFile{*this, L"文件(&F)", L"mFile"};
    runtime::MenuItem mOpen{mFile, L"打开(&O)", L"mOpen"};
    menuskin::ctxSkinMenu XPmenu{*this};
};

LRESULT CALLBACK PassOn(int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); }

LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

double Best(HWND target, int count) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) SendMessageW(target, WM_USER + 1, i, 0);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int count = argc > 1 ? _wtoi(argv[1]) : 1000000;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Plain;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MenuHookBench";
    RegisterClassW(&wc);
    HWND target = CreateWindowW(L"MenuHookBench", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    const double without = Best(target, count);
    std::printf("%d messages without the menu hook: %.3f s\n", count, without);
    std::fflush(stdout);
    // the system's own cost of a thread hook: one that only passes the message on
    runtime::ThreadHook plain;
    plain.Install(WH_CALLWNDPROC, PassOn);
    const double bare = Best(target, count);
    plain.Remove();
    std::printf("%d messages with a hook that only passes them on: %.3f s\n", count, bare);
    std::fflush(stdout);
    FrmBench& form = FrmBench::Get();
    form.Load();
    const double idle = Best(target, count);
    std::printf("%d messages with a menu control outside a menu loop: %.3f s; ratio %.3f\n", count, idle,
                idle / without);
    std::fflush(stdout);
    SendMessageW(form.hWnd(), WM_ENTERMENULOOP, FALSE, 0);  // popups would now be taken over
    const double with = Best(target, count);
    SendMessageW(form.hWnd(), WM_EXITMENULOOP, FALSE, 0);
    std::printf("%d messages with the menu hook: %.3f s; ratio %.3f (%.3f against the bare hook)\n", count, with,
                with / without, with / bare);
    // the forms' unload may end the process before the C runtime flushes a piped stdout
    std::fflush(stdout);
    DestroyWindow(target);
    runtime::UnloadAllForms();
    return 0;
}
