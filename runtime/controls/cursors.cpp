#include "runtime/controls/cursors.h"

#include "runtime/forms/constants.h"
#include "runtime/forms/form.h"

namespace runtime {

HCURSOR CursorFor(int pointer, const Picture& icon) {
    // an icon picture serves as a cursor
    return CursorOf(pointer, pointer == vbCustom ? icon.Icon() : nullptr);
}

}  // namespace runtime
