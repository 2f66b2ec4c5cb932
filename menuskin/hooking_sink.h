// The callback interface of the thread hook. The thunk calls `After` and `Before` by position in
// the interface table, right behind IDispatch's seven slots, so the declaration order below is
// a promise the machine code relies on.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include "winkit/dispatch_sink.h"

namespace menuskin {

// {012A34BF-6FB0-418A-A94F-93B74050A680}
inline constexpr IID IID_IHookingSink = {0x012A34BF, 0x6FB0, 0x418A,
                                        {0xA9, 0x4F, 0x93, 0xB7, 0x40, 0x50, 0xA6, 0x80}};

struct IHookingSink : public IDispatch {
    // After the next hook: lReturn holds its result and may be replaced.
    virtual HRESULT STDMETHODCALLTYPE After(LRESULT* lReturn, int nCode, WPARAM wParam, LPARAM lParam) = 0;
    // Before it: the arguments may be changed; a non-zero *bHandled returns *lReturn at once,
    // without the next hook and After. Calls with a negative code arrive too; leaving them alone
    // is the sink's task.
    virtual HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, int* nCode, WPARAM* wParam,
                                             LPARAM* lParam) = 0;
};

}  // namespace menuskin
