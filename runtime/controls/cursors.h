// The mouse pointers of the MousePointer property.
#pragma once
#include <windows.h>

#include "runtime/forms/picture.h"

namespace runtime {

// The cursor for a MousePointer value (vbCustom: the icon or cursor picture); null for the default.
HCURSOR CursorFor(int pointer, const Picture& icon);

}  // namespace runtime
