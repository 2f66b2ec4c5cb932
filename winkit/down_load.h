// ModDownLoad: the timer callback the download time-outs (CTimeout) count their seconds with.
#pragma once
#include <windows.h>

namespace ModDownLoad {

// One tick for the CTimeout whose timer fired.
void CALLBACK TimeoutTimerProc(HWND hwnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

}  // namespace ModDownLoad
