#include "runtime/subclass/window_hooks.h"

#include <commctrl.h>

#include <cassert>

namespace runtime {

bool WindowHook::Attach(HWND hwnd, Proc proc, void* context) {
    if (hwnd_ || !proc || !IsWindow(hwnd)) return false;
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return false;
    // the object's address tells this hook from the window's other hooks
    if (!SetWindowSubclass(hwnd, &WindowHook::Entry, reinterpret_cast<UINT_PTR>(this),
                           reinterpret_cast<DWORD_PTR>(context)))
        return false;
    hwnd_ = hwnd;
    proc_ = proc;
    return true;
}

void WindowHook::Detach() {
    if (!hwnd_) return;
    RemoveWindowSubclass(hwnd_, &WindowHook::Entry, reinterpret_cast<UINT_PTR>(this));
    hwnd_ = nullptr;
}

LRESULT WindowHook::CallNext(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefSubclassProc(hwnd, msg, wp, lp); }

LRESULT CALLBACK WindowHook::Entry(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR context) {
    auto* self = reinterpret_cast<WindowHook*>(id);
    const Proc proc = self->proc_;
    // the object is not touched after the procedure, which may destroy it
    if (msg == WM_NCDESTROY) self->Detach();
    return proc(reinterpret_cast<void*>(context), hwnd, msg, wp, lp);
}

bool ThreadHook::Install(int type, HOOKPROC proc) {
    if (handle_ || !proc) return false;
    // no module: a hook of this thread only
    handle_ = SetWindowsHookExW(type, proc, nullptr, GetCurrentThreadId());
    thread_ = handle_ ? GetCurrentThreadId() : 0;
    return handle_ != nullptr;
}

void ThreadHook::Remove() {
    if (!handle_) return;
    assert(thread_ == GetCurrentThreadId());
    UnhookWindowsHookEx(handle_);
    handle_ = nullptr;
    thread_ = 0;
}

}  // namespace runtime
