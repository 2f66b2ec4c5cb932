#include "menuskin/hook_code.h"

#if ZAVFLV_THUNK_X64
#include "hook_x64.inc"
#else
#include "hook_x86.inc"
#endif

namespace menuskin {

const winkit::ThunkCode& HookThunkCode() {
#if ZAVFLV_THUNK_X64
    static const winkit::ThunkCode code = winkit::MakeThunkCode(kHookThunkX64, kHookThunkX64_size, hook_word::Owned, 3);
#else
    static const winkit::ThunkCode code = winkit::MakeThunkCode(kHookThunkX86, kHookThunkX86_size, hook_word::Owned, 3);
#endif
    return code;
}

}  // namespace menuskin
