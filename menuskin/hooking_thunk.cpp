#include "menuskin/hooking_thunk.h"

#include <cstring>

#include "runtime/core/encoding.h"

namespace menuskin {

namespace {

namespace w = hook_word;

template <class T>
T CopyAt(LPARAM address) {
    T value{};
    if (address) std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

#if ZAVFLV_THUNK_X86
static_assert(sizeof(::CWPSTRUCT) == 16 && sizeof(::CWPRETSTRUCT) == 20 && sizeof(::CBT_CREATEWND) == 8 &&
              sizeof(::CREATESTRUCT) == 48 && sizeof(::MSG) == 28 && sizeof(::EVENTMSG) == 20 &&
              sizeof(::KBDLLHOOKSTRUCT) == 20 && sizeof(::MOUSEHOOKSTRUCT) == 20 &&
              sizeof(::MSLLHOOKSTRUCT) == 24 && sizeof(::RECT) == 16);
#endif

}  // namespace

cHookingThunk::cHookingThunk() : block_(winkit::ThunkArena::Shared().Allocate(HookThunkCode())) {}

cHookingThunk::~cHookingThunk() {
    Unhook();
    // Freed now, or by its own code when a hook call that is still running returns.
    winkit::ThunkArena::Shared().Retire(block_);
}

::CWPSTRUCT cHookingThunk::CWPSTRUCT(LPARAM lParam) const { return CopyAt<::CWPSTRUCT>(lParam); }
::CWPRETSTRUCT cHookingThunk::CWPRETSTRUCT(LPARAM lParam) const { return CopyAt<::CWPRETSTRUCT>(lParam); }
::CBT_CREATEWND cHookingThunk::CBT_CREATEWND(LPARAM lParam) const { return CopyAt<::CBT_CREATEWND>(lParam); }
::CREATESTRUCT cHookingThunk::CREATESTRUCT(LPARAM lParam) const { return CopyAt<::CREATESTRUCT>(lParam); }
::MSG cHookingThunk::msg(LPARAM lParam) const { return CopyAt<::MSG>(lParam); }
::EVENTMSG cHookingThunk::EVENTMSG(LPARAM lParam) const { return CopyAt<::EVENTMSG>(lParam); }
::KBDLLHOOKSTRUCT cHookingThunk::KBDLLHOOKSTRUCT(LPARAM lParam) const { return CopyAt<::KBDLLHOOKSTRUCT>(lParam); }
::MOUSEHOOKSTRUCT cHookingThunk::MOUSEHOOKSTRUCT(LPARAM lParam) const { return CopyAt<::MOUSEHOOKSTRUCT>(lParam); }
::MSLLHOOKSTRUCT cHookingThunk::MSLLHOOKSTRUCT(LPARAM lParam) const { return CopyAt<::MSLLHOOKSTRUCT>(lParam); }
::RECT cHookingThunk::RECT(LPARAM lParam) const { return CopyAt<::RECT>(lParam); }

std::wstring cHookingThunk::STRS(LPARAM lpsz) const {
    if (!lpsz) return {};
    return runtime::FromAnsi(reinterpret_cast<const char*>(lpsz));
}

bool cHookingThunk::Hook(int HookType, IHookingSink* Sink) {
    if (!block_ || hook_.Installed()) return false;
    hookType_ = HookType;
    std::uintptr_t* d = block_.data;
    if (Sink) Sink->AddRef();
    d[w::Sink] = reinterpret_cast<std::uintptr_t>(Sink);
    d[w::CallNext] = reinterpret_cast<std::uintptr_t>(&CallNextHookEx);
    d[w::Unhook] = reinterpret_cast<std::uintptr_t>(&UnhookWindowsHookEx);
    d[w::RunMode] = 0;  // no development environment to ask
    hook_.Install(HookType, reinterpret_cast<HOOKPROC>(block_.code));
    d[w::Hook] = reinterpret_cast<std::uintptr_t>(hook_.Handle());
    if (!hook_.Installed()) {
        // Refused: nothing will ever call the sink, so it is not kept alive either.
        d[w::Sink] = 0;
        if (Sink) Sink->Release();
        return false;
    }
    return true;
}

bool cHookingThunk::Unhook() {
    if (!block_ || !hook_.Installed()) return false;
    // the block's running code keeps its depth words without a lock: the hooked thread only
    hook_.Remove();
    std::uintptr_t* d = block_.data;
    auto sink = reinterpret_cast<IHookingSink*>(d[w::Sink]);
    d[w::Sink] = 0;
    d[w::Hook] = 0;
    // Last: the sink may own this object and go away with its final reference.
    if (sink) sink->Release();
    return true;
}

}  // namespace menuskin
