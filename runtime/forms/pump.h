// Message pumping: the program's main loop and the nested loops of long jobs.
//
// Everything runs on one thread. Any handler may pump messages (DoEvents), so anything may run inside
// anything; objects whose handlers are on the stack outlive their unloading (see lifetime.h).
#pragma once
#include <windows.h>

namespace runtime {

// Processes every message now pending for this thread (including the keyboard preview of forms),
// then returns the number of loaded forms. To stay responsive with very fast timers it stops after
// about 200 ms even when messages keep coming. A WM_QUIT it meets is posted again and ends it.
int DoEvents();

// True when anything DoEvents would handle is waiting in this thread's queue now: input, posted
// messages, paint, due timers, hot keys and messages sent by other threads. Each look is a round
// trip to the window server under Wine: tight loops call DoEventsIfPending, which looks seldom.
bool EventsPending();

// DoEvents only when EventsPending(); returns true when it pumped. Long loops call it on every pass
// so the windows keep painting and answering; it looks at the queue at most every few
// milliseconds (false in between).
bool DoEventsIfPending();

// Waits without pumping, like the system's Sleep.
void Sleep(unsigned long milliseconds);

// The program's message loop: returns 0 once the last loaded form has been unloaded (at once when no
// form is loaded), or the exit code of a WM_QUIT.
int Run();

// Pumps until `done()` is true or `timeoutMs` passed (waiting for messages in between); returns
// done(). For tests and for jobs that wait on an event with a time-out.
template <class Pred>
bool PumpUntil(Pred&& done, unsigned long timeoutMs);

namespace detail {
// One pass of the loops: keyboard preview, translate, dispatch (exceptions fenced).
void DispatchOne(MSG& msg);
// Deletes unloaded forms that no handler pins any more.
void CollectGarbage();
// Blocks until a message arrives or `ms` passes.
void WaitForMessage(unsigned long ms);
// A hidden message-only window of the runtime (timers, wake-ups).
HWND RuntimeWindow();
// While one lives, the runtime's pumps (DoEvents, PumpUntil) leave mouse and keyboard input and
// timer ticks in the queue and handle the rest. A form holds the input while it activates: the
// system activates it inside the click's button-down, which then still waits, and a pump in an
// Activate handler would hand the button-up on first (the click acts before its press, whose focus
// change comes last). Ticks wait too: a tick may begin a long job that pumps as it goes (a
// download), which would hold the input until it ends.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};
// True while an InputHold lives.
bool InputHeld();
}  // namespace detail

template <class Pred>
bool PumpUntil(Pred&& done, unsigned long timeoutMs) {
    const unsigned long long start = GetTickCount64();
    for (;;) {
        DoEvents();
        if (done()) return true;
        unsigned long long elapsed = GetTickCount64() - start;
        if (elapsed >= timeoutMs) return done();
        unsigned long left = static_cast<unsigned long>(timeoutMs - elapsed);
        detail::WaitForMessage(left < 20 ? left : 20);
    }
}

}  // namespace runtime
