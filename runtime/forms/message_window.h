// Hidden message-only windows: the one way the runtime and the folders above it get a window that
// only receives (timers, posted wake-ups, socket and transfer notices).
#pragma once
#include <windows.h>

#include <functional>

namespace runtime {

// Answers one message; returns true when it took it (the window then returns 0), false to leave it
// to DefWindowProc.
using MessageHandler = std::function<bool(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)>;

// Creates a hidden message-only window whose messages go to `handler`; nullptr when the system
// refuses. Each window has its own timer ids.
HWND CreateMessageWindow(MessageHandler handler, const wchar_t* caption = L"");

// Destroys a window of CreateMessageWindow. Its handler is not called again, and may itself be the
// caller: it stays alive until it returns.
void DestroyMessageWindow(HWND hwnd);

// Registers a window class of this module with the arrow cursor; call it once per class.
ATOM RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style);

}  // namespace runtime
