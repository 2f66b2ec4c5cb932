// The callback interface of the window hook. The thunk calls `After` and `Before` by position in
// the interface table, right behind IDispatch's seven slots, so the declaration order below is
// a promise the machine code relies on.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include "winkit/dispatch_sink.h"

namespace winkit {

// {012A34BE-6FB0-418A-A94F-93B74050A680}
inline constexpr IID IID_ISubclassingSink = {0x012A34BE, 0x6FB0, 0x418A,
                                            {0xA9, 0x4F, 0x93, 0xB7, 0x40, 0x50, 0xA6, 0x80}};

struct ISubclassingSink : public IDispatch {
    // After the previous procedure: lReturn holds its result and may be replaced.
    virtual HRESULT STDMETHODCALLTYPE After(LRESULT* lReturn, HWND hwnd, UINT uMsg, WPARAM wParam,
                                            LPARAM lParam) = 0;
    // Before it: every argument may be changed; a non-zero *bHandled finishes the message with
    // *lReturn, and neither the previous procedure nor After is called.
    virtual HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                             WPARAM* wParam, LPARAM* lParam) = 0;
};

}  // namespace winkit
