// The input box: a prompt, a text box with a default text, OK and Cancel.
#pragma once
#include <string>

namespace runtime {

// Shows the box owned by the thread's active window and returns the text typed; an empty text
// when cancelled (as when OK is pressed on an empty box). An empty title takes
// DefaultDialogTitle(). xpos/ypos (twips from the screen's top-left) place the box; -1 centres it.
std::wstring InputBox(const std::wstring& prompt, const std::wstring& title = {}, const std::wstring& defaultText = {},
                      long xpos = -1, long ypos = -1);

}  // namespace runtime
