#include "winkit/timeout.h"

#include "winkit/down_load.h"

namespace winkit {

void CTimeout::StartTimer() {
    if (id_ > 0) StopTimer();
    ticks_ = 0;
    id_ = SetTimer(nullptr, 0, 1000, &ModDownLoad::TimeoutTimerProc);
    running_ = id_ != 0;
    if (running_) ModDownLoad::Track(id_, this, [this] { Tick(); });
}

void CTimeout::StopTimer() {
    ticks_ = 0;
    if (!running_) return;
    KillTimer(nullptr, id_);
    running_ = false;
    ModDownLoad::Untrack(id_, this);
}

bool CTimeout::Timeout() {
    if (value_ >= ticks_) return false;
    StopTimer();
    return true;
}

void CTimeout::Tick() {
    if (ticks_ < 32767) ++ticks_;
}

}  // namespace winkit
