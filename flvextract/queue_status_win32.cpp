#include "flvextract/queue_status.h"

#include <windows.h>

namespace modAPI {

bool InputPending() {
    return HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE | QS_HOTKEY)) != 0;
}

}  // namespace modAPI
