// Timer: raises onTimer every Interval milliseconds while Enabled.
//
// A timer of a form runs only while its form is loaded. Enabled(false) stops it at once, also from
// inside its own onTimer (no further tick is delivered, not even one already queued). A tick is not
// raised again while its own handler is still running (a handler that pumps messages). The handler
// runs pinned to the form and fenced. A timer without a form runs from its construction on.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace runtime {

class Form;

class Timer {
public:
    explicit Timer(Form& form, unsigned interval = 0, bool enabled = true);
    Timer();  // without a form
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> onTimer;
    std::wstring Tag;

    bool Enabled() const { return enabled_; }
    void Enabled(bool on);
    unsigned Interval() const { return interval_; }
    void Interval(unsigned milliseconds);  // 0 stops it; 1 ms and up

    Form* Parent() const { return form_; }

    // The runtime's window procedure hands WM_TIMER of its hidden window here.
    static void Dispatch(UINT_PTR id);

private:
    friend class Form;
    void Arm();    // SetTimer when it should run, KillTimer otherwise
    void Disarm();
    bool ShouldRun() const;

    Form* form_ = nullptr;
    unsigned interval_ = 0;
    bool enabled_ = true;
    bool formLoaded_ = false;  // the form's timers wait for its load
    bool inTick_ = false;
    UINT_PTR id_ = 0;
    bool armed_ = false;
};

}  // namespace runtime
