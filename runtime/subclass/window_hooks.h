// The one place where the program hooks windows and its own thread without machine code: a
// window's messages through a procedure ahead of the window's own (the common controls'
// SetWindowSubclass), and hooks of this thread (SetWindowsHookExW). Window thread only.
#pragma once
#include <windows.h>

namespace runtime {

// One hook of one window. `proc` sees each message first and passes it on with CallNext (or
// answers it itself). At WM_NCDESTROY the hook lets the window go before `proc` sees that last
// message, so `proc` may destroy the hook then; it may also do so during any other message.
class WindowHook {
public:
    using Proc = LRESULT (*)(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    WindowHook() = default;
    ~WindowHook() { Detach(); }
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

    // False when hooked already or when the window cannot be hooked (not of this thread).
    bool Attach(HWND hwnd, Proc proc, void* context);
    void Detach();
    HWND hwnd() const { return hwnd_; }

    // The procedures behind this hook, from inside `proc`.
    static LRESULT CallNext(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK Entry(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR context);

    HWND hwnd_ = nullptr;
    Proc proc_ = nullptr;
};

// One hook of this thread of a given type; procedures pass calls on with CallNextHookEx.
class ThreadHook {
public:
    ThreadHook() = default;
    ~ThreadHook() { Remove(); }
    ThreadHook(const ThreadHook&) = delete;
    ThreadHook& operator=(const ThreadHook&) = delete;

    // False when installed already or refused by the system.
    bool Install(int type, HOOKPROC proc);
    // May be called from inside the hook's own procedure.
    void Remove();
    bool Installed() const { return handle_ != nullptr; }
    HHOOK Handle() const { return handle_; }

private:
    HHOOK handle_ = nullptr;
    DWORD thread_ = 0;
};

}  // namespace runtime
