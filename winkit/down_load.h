// ModDownLoad: the timer callback the download time-outs (CTimeout) count their seconds with, and
// the counters it ticks.
#pragma once
#include <windows.h>

#include <functional>

namespace ModDownLoad {

// One tick for the counter tracked under the timer that fired; nothing for any other timer.
void CALLBACK TimeoutTimerProc(HWND hwnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

// Counts `tick` as the counter of timer `id` (window thread only) until `owner` untracks it.
void Track(UINT_PTR id, const void* owner, std::function<void()> tick);
void Untrack(UINT_PTR id, const void* owner);

}  // namespace ModDownLoad
