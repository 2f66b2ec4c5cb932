#include "winkit/down_load.h"

#include "winkit/timeout.h"

namespace ModDownLoad {

void CALLBACK TimeoutTimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) { winkit::CTimeout::TickTimer(idEvent); }

}  // namespace ModDownLoad
