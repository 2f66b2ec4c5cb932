// The one place where the program hooks windows and its own thread without machine code: a
// window's messages through procedures ahead of the window's own, and hooks of this thread
// (SetWindowsHookExW). Window thread only.
//
// A hooked window gets one procedure of ours, in front of the one it had, and a record of its hooks
// kept by this thread (no window property: under Wine every property look-up is a round trip to
// the server, and the common controls' subclassing looks one up on every message). Hooks come off
// in any order whatever subclassed the window after them; the window's own procedure is put back
// when the last hook goes while ours is still the outermost.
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
    friend struct WindowHookChain;
    HWND hwnd_ = nullptr;
    void* link_ = nullptr;  // this hook's place in the window's chain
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
