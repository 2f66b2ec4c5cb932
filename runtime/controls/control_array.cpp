#include "runtime/controls/control_array.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "runtime/forms/message_window.h"

namespace runtime::detail {

namespace {

constexpr UINT kSweepMessage = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;

std::vector<Sweepable*>& Pending() {
    static std::vector<Sweepable*> pending;
    return pending;
}

bool SweepProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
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
        return true;
    }
    return false;
}

HWND SweepWindow() {
    static HWND window = CreateMessageWindow(&SweepProc);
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
