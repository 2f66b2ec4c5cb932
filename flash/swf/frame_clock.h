// The frame clock of a plain movie: how many frame periods are due by now. A late caller gets the
// periods it missed up to a few, then the clock starts again from now (no bursts after a stall).
// Portable.
#pragma once
#include <algorithm>
#include <cstdint>

namespace flash::swf {

class FrameClock {
public:
    // Frames a second as the header stores them; 0 counts as the smallest rate it can hold (1/256).
    explicit FrameClock(double rate) : period_(1e6 / std::clamp(rate, 1.0 / 256, 1000.0)) {}
    int64_t PeriodMicros() const { return static_cast<int64_t>(period_); }
    void Restart(int64_t now) { nextDue_ = now + PeriodMicros(); }
    int64_t NextDue() const { return nextDue_; }
    // The periods due at `now` (at most `cap`), the clock moved past them.
    int Due(int64_t now, int cap = 4) {
        if (now < nextDue_) return 0;
        int64_t periods = 1 + (now - nextDue_) / PeriodMicros();
        nextDue_ += periods * PeriodMicros();
        if (nextDue_ <= now) nextDue_ = now + PeriodMicros();
        return static_cast<int>(std::min<int64_t>(periods, cap));
    }

private:
    double period_;
    int64_t nextDue_ = 0;
};

}  // namespace flash::swf
