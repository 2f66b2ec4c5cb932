// Tool tips of controls: one tip window per top-level window shows the tip of the window (or of the
// windowless control) under the mouse.
#pragma once
#include <windows.h>

#include <string>

namespace runtime::tooltips {

// The tip shown while the mouse rests on `window`; an empty text removes it. A container calls it
// again with a windowless control's text as the mouse moves over that control.
void SetWindowTip(HWND window, const std::wstring& text);
// The text now registered for `window` ("" when none); for tests.
std::wstring WindowTip(HWND window);

}  // namespace runtime::tooltips
