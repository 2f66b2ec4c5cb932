// CTimeout: counts the seconds of a windowless thread timer and tells when a limit has passed.
// Each object counts the ticks of its own timer only.
#pragma once
#include <windows.h>

namespace winkit {

class CTimeout {
public:
    CTimeout() = default;
    ~CTimeout() { StopTimer(); }
    CTimeout(const CTimeout&) = delete;
    CTimeout& operator=(const CTimeout&) = delete;

    // (Re)starts a 1000 ms timer with the count at 0.
    void StartTimer();
    void StopTimer();
    short TimeoutValue() const { return value_; }
    void TimeoutValue(short NewValue) { value_ = NewValue; }
    // True once more ticks than TimeoutValue have come; that read stops the timer.
    bool Timeout();
    void Reset() { ticks_ = 0; }

    // The identifier of the timer started last (kept after it stops) and the ticks counted.
    UINT_PTR TimerID() const { return id_; }
    short Ticks() const { return ticks_; }

private:
    void Tick();

    UINT_PTR id_ = 0;
    bool running_ = false;
    short value_ = 0;
    short ticks_ = 0;  // stops at 32767
};

}  // namespace winkit
