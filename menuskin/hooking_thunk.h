// A hook of the program's own user-interface thread whose hook procedure is a machine-code thunk
// that routes every call to an IHookingSink, plus typed copies of the records hooks receive.
// An object is used on the thread it hooks (see winkit/thunk_arena.h); debug builds assert it.
#pragma once
#include <windows.h>

#include <any>
#include <string>

#include "menuskin/hook_code.h"
#include "menuskin/hooking_sink.h"
#include "runtime/subclass/window_hooks.h"
#include "winkit/thunk_arena.h"

namespace menuskin {

class cHookingThunk {
public:
    cHookingThunk();
    ~cHookingThunk();
    cHookingThunk(const cHookingThunk&) = delete;
    cHookingThunk& operator=(const cHookingThunk&) = delete;

    // The type given to the last Hook (0 before any).
    int HookType() const { return hookType_; }
    bool Hooked() const { return hook_.Installed(); }
    // The hook procedure.
    void* ThunkAddress() const { return block_.code; }
    const std::any& Tag() const { return tag_; }
    void Tag(std::any vValue) { tag_ = std::move(vValue); }

    // Copies of the records at lParam (a zeroed record for address 0).
    ::CWPSTRUCT CWPSTRUCT(LPARAM lParam) const;
    ::CWPRETSTRUCT CWPRETSTRUCT(LPARAM lParam) const;
    ::CBT_CREATEWND CBT_CREATEWND(LPARAM lParam) const;
    ::CREATESTRUCT CREATESTRUCT(LPARAM lParam) const;
    ::MSG msg(LPARAM lParam) const;
    ::EVENTMSG EVENTMSG(LPARAM lParam) const;
    ::KBDLLHOOKSTRUCT KBDLLHOOKSTRUCT(LPARAM lParam) const;
    ::MOUSEHOOKSTRUCT MOUSEHOOKSTRUCT(LPARAM lParam) const;
    ::MSLLHOOKSTRUCT MSLLHOOKSTRUCT(LPARAM lParam) const;
    ::RECT RECT(LPARAM lParam) const;
    // The zero-terminated ANSI text at lpsz; empty for address 0.
    std::wstring STRS(LPARAM lpsz) const;

    // Installs the hook for this thread (through runtime::ThreadHook); the object keeps the sink alive until Unhook. False when
    // hooked already or when Windows refuses the type for one thread (then the sink is let go).
    bool Hook(int HookType, IHookingSink* Sink);
    bool Unhook();

private:
    winkit::ThunkBlock block_;
    int hookType_ = 0;
    runtime::ThreadHook hook_;  // asserts it is removed on the thread it hooks
    std::any tag_;
};

}  // namespace menuskin
