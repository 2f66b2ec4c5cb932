// The thread-hook thunk's byte image and data words (portable, so its x86_64 bytes are tested
// natively too).
#pragma once
#include "winkit/thunk_code.h"

namespace menuskin {

// Data words of the hook thunk, in this order after the code.
namespace hook_word {
enum : unsigned {
    Hook,      // the hook handle, 0 when not hooked
    Sink,      // IHookingSink*, holding a counted reference
    CallNext,  // CallNextHookEx
    Unhook,    // UnhookWindowsHookEx
    RunMode,   // run-mode query of a development environment; stays 0
    Owned,
    Release = Owned + winkit::kReleaseWord,
    Heap = Owned + winkit::kHeapWord,
    Depth = Owned + winkit::kDepthWord,
    Pending = Owned + winkit::kPendingWord,
    Count
};
}

const winkit::ThunkCode& HookThunkCode();

}  // namespace menuskin
