// Shared by the window-infrastructure tests under Wine: a plain top-level window whose procedure
// records what reaches it, message pumping with a bound, pixels of a window DC, and a screenshot.
#pragma once
#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "testsupport/screen_shot.h"

// Rectangles compared and printed in test expectations.
inline bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace infratest {

// Every message the window's own procedure saw, in order. `answer` may answer one first.
struct WindowLog {
    std::vector<UINT> messages;
    std::vector<std::pair<WPARAM, LPARAM>> args;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> answer;
    int Count(UINT msg) const;
};

// A top-level window of a class of our own (a caption when `caption`), at the screen rectangle
// given, shown without activation; its procedure logs into `log` (kept by the caller).
HWND MakeTopWindow(const RECT& r, WindowLog* log, bool caption = false);

// Pumps this thread's messages until `done` or `ms` passed; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned ms = 2000);
// Pumps what is pending now.
void Pump();

// A pixel of a window's DC (the window's own surface, not the screen).
COLORREF PixelOf(HWND hwnd, int x, int y);

using testsupport::SaveScreenBitmap;

// When ZAVFLV_SHOTS names a folder (the Linux path), saves the window's screen rectangle there as
// <name>.bmp, for the eye; does nothing otherwise.
void Shot(HWND window, const char* name);

// The work area of the primary screen.
RECT WorkArea();

// Loads every system pointer shape a pointer crossing a window may ask for. The system loads each
// one into the process the first time, so a count of drawing objects taken before another
// program's pointer passed over our windows would see it as ours.
void LoadPointerShapes();

}  // namespace infratest
