#include "runtime/controls/hand_cursor.h"

namespace runtime {

Picture HandCursorPicture() {
    // Shared cursors from LoadCursor must never be destroyed.
    return Picture::FromIcon(LoadCursorW(nullptr, IDC_HAND), false);
}

}  // namespace runtime
