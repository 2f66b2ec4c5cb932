#include "runtime/controls/control_array.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace runtime::detail {

namespace {

constexpr UINT kSweepMessage = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;

std::vector<Sweepable*>& Pending() {
    static std::vector<Sweepable*> pending;
    return pending;
}

LRESULT CALLBACK SweepProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kSweepMessage || (msg == WM_TIMER && wp == kRetryTimer)) {
        KillTimer(hwnd, kRetryTimer);
        auto& pending = Pending();
        std::vector<Sweepable*> now = pending;
        pending.clear();
        for (Sweepable* s : now) {
            bool done = true;
            Fenced(L"ControlArray sweep", [&] { done = s->Sweep(); });
            if (!done && std::find(pending.begin(), pending.end(), s) == pending.end()) pending.push_back(s);
        }
        if (!pending.empty()) SetTimer(hwnd, kRetryTimer, 10, nullptr);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND SweepWindow() {
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &SweepProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZavFlvSweep";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }();
    return window;
}

}  // namespace

void ScheduleSweep(Sweepable* array) {
    auto& pending = Pending();
    if (std::find(pending.begin(), pending.end(), array) != pending.end()) return;
    pending.push_back(array);
    PostMessageW(SweepWindow(), kSweepMessage, 0, 0);
}

void CancelSweep(Sweepable* array) {
    auto& pending = Pending();
    pending.erase(std::remove(pending.begin(), pending.end(), array), pending.end());
}

}  // namespace runtime::detail
