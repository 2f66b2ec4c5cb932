// The cost of the menu control's thread hook: every message sent to any window of the thread
// passes through it. Sends 1,000,000 messages to a window without the hook, then with a menu
// control (whose construction installs the hook) and prints the ratio with / without.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "menuskin/skin_menu.h"
#include "runtime/forms/forms.h"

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

LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

double Best(HWND target) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000000; ++i) SendMessageW(target, WM_USER + 1, i, 0);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int wmain() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Plain;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MenuHookBench";
    RegisterClassW(&wc);
    HWND target = CreateWindowW(L"MenuHookBench", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    const double without = Best(target);
    FrmBench::Get();  // the menu control installs the hook
    const double with = Best(target);
    std::printf("1000000 messages: %.3f s without the menu hook, %.3f s with it; ratio %.3f\n", without, with,
                with / without);
    // the forms' unload may end the process before the C runtime flushes a piped stdout
    std::fflush(stdout);
    DestroyWindow(target);
    runtime::UnloadAllForms();
    return 0;
}
