// The subclassing library the flat borders were written against: a sink attaches single messages of
// a window and is called with them before or after the window's own procedure, as its
// MsgResponse asks. Every hooked window is hooked once through runtime::WindowHook
// (window_hooks.h); the window's own result always stands. A destroyed window's attachments are forgotten.
#pragma once
#include <windows.h>

#include <cstddef>

namespace runtime {

// MsgResponse values.
constexpr long emrPreprocess = 1;   // the sink runs before the window's procedure
constexpr long emrPostProcess = 2;  // after it

class ISubclass {
public:
    // Asked for every attached message; SubclassHost::CurrentMessage() names it.
    virtual long MsgResponse() = 0;
    virtual void MsgResponse(long value) = 0;
    // The message; the result is not used.
    virtual LRESULT WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~ISubclass() = default;
};

class SubclassHost {
public:
    // False when the window cannot be hooked (not a window of this process) or the sink has this
    // message of this window already. A sink must detach before it goes away.
    bool AttachMessage(ISubclass* sink, HWND hwnd, UINT msg);
    // False when it was not attached.
    bool DetachMessage(ISubclass* sink, HWND hwnd, UINT msg);
    // The message being handed to a sink now; 0 outside a call.
    UINT CurrentMessage() const { return current_; }
    // Windows hooked now.
    std::size_t HookedWindows() const;

private:
    friend class SubclassHostAccess;
    UINT current_ = 0;
};

// The one object of the process, made on first use. Window thread only.
SubclassHost& GSubclass();

}  // namespace runtime
