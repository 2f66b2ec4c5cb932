// What the source files of ctxSkinMenu share: the system colours they name, the control that
// converted a menu last, the hooks' sink, and the step runner of the handlers that skip a failed step.
#pragma once
#include <windows.h>

#include "menuskin/skin_menu.h"
#include "winkit/dispatch_sink.h"
#include "winkit/subclassing_sink.h"

namespace menuskin {

inline constexpr long kWindow = 0x80000005, kMenu = 0x80000004, kMenuText = 0x80000007, kWindowText = 0x80000008,
                      kHighlight = 0x8000000D, kHighlightText = 0x8000000E, kBtnFace = 0x8000000F, kBtnShadow = 0x80000010,
                      kGrayText = 0x80000011, kBtnText = 0x80000012;
inline constexpr long kMagenta = 0xFF00FF;

// The control that converted a menu last: new popup menu windows go to it.
extern ctxSkinMenu* gActiveMenuControl;

// The hooks' sink: holds the control without owning it; the control clears it when it ends.
struct ctxSkinMenu::Sink : winkit::DispatchSink<winkit::ISubclassingSink, winkit::IID_ISubclassingSink> {
    ctxSkinMenu* owner = nullptr;
    HRESULT STDMETHODCALLTYPE After(LRESULT*, HWND hwnd, UINT uMsg, WPARAM, LPARAM) override {
        if (!owner) return S_OK;
        AddRef();
        try {
            owner->After(hwnd, uMsg);
        } catch (...) {
        }
        Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                     WPARAM* wParam, LPARAM* lParam) override {
        if (!owner) return S_OK;
        AddRef();  // the popup's hook may go inside
        bool handled = false;
        LRESULT result = *lReturn;
        try {
            owner->Before(handled, result, *hwnd, *uMsg, *wParam, *lParam);
        } catch (...) {
        }
        if (handled) {
            *bHandled = VARIANT_TRUE;
            *lReturn = result;
        }
        Release();
        return S_OK;
    }
};

template <class F>
inline void Step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace menuskin
