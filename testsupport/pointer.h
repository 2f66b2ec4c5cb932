// The system's pointer moved as a hand moves it: absolute input on the primary screen, so the
// press or release arrives where the test points, through every hook and capture.
#pragma once
#include <windows.h>

namespace testsupport {

// An input record that moves the pointer to `p` (screen pixels) with the button change `flags`.
inline INPUT PointerInput(DWORD flags, POINT p) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = (p.x * 65536 + sw / 2) / sw;
    in.mi.dy = (p.y * 65536 + sh / 2) / sh;
    return in;
}

inline void SendPointer(DWORD flags, POINT p) {
    INPUT in = PointerInput(flags, p);
    SendInput(1, &in, sizeof in);
}

}  // namespace testsupport
