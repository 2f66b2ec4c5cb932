// A test's window: its caption, its inside measured in pixels, at the screen's top left and w x h
// pixels large.
#pragma once
#include "runtime/forms/form.h"

namespace testsupport {

inline void TestWindow(runtime::Form& f, const wchar_t* caption, int w, int h) {
    f.Caption(caption);
    f.ScaleMode(runtime::vbPixels);
    f.Move(0, 0, static_cast<float>(w * 15), static_cast<float>(h * 15));
}

}  // namespace testsupport
