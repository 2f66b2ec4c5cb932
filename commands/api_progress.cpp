#include "commands/api_progress.h"

#include <commctrl.h>

#include <array>

namespace modAPI {

namespace {
std::array<ProgressBarInfo, kProgressBarCount + 1> gBars{};  // entry 0 unused

std::int32_t Handle32(HWND h) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(h)); }
}  // namespace

ProgressBarInfo* ProgressBarEntry(int index) {
    // an index outside the table names no bar: nothing is written beside it
    if (index < 1 || index > kProgressBarCount) return nullptr;
    return &gBars[static_cast<size_t>(index)];
}

HWND ProgressBarWindow(int index) {
    ProgressBarInfo* e = ProgressBarEntry(index);
    return e ? reinterpret_cast<HWND>(static_cast<std::intptr_t>(e->hWnd)) : nullptr;
}

void CreateProgressBar(int index, HWND parent, int left, int top, int width, int height) {
    ProgressBarInfo* e = ProgressBarEntry(index);
    if (!e) return;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"Progress Bar", WS_CHILD | WS_VISIBLE, left, top, width, height,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    *e = ProgressBarInfo{Handle32(bar), 0, 100, 0, Handle32(parent), left, top, width, height};
    PostMessageW(bar, PBM_SETRANGE32, 0, 100);
    PostMessageW(bar, PBM_SETPOS, 0, 0);
}

void SetProgressRange(int index, int min, int max) {
    ProgressBarInfo* e = ProgressBarEntry(index);
    if (!e) return;
    PostMessageW(ProgressBarWindow(index), PBM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
    e->Min = min;
    e->Max = max;
}

void SetProgressValue(int index, int value) {
    ProgressBarInfo* e = ProgressBarEntry(index);
    if (!e || e->Value == value) return;
    PostMessageW(ProgressBarWindow(index), PBM_SETPOS, static_cast<WPARAM>(value), 0);
    e->Value = value;
}

}  // namespace modAPI
