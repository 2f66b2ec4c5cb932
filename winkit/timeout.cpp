#include "winkit/timeout.h"

#include "winkit/down_load.h"

#include <map>

namespace winkit {

namespace {

// The running timers by identifier (window thread only).
std::map<UINT_PTR, CTimeout*>& Running() {
    static auto* running = new std::map<UINT_PTR, CTimeout*>;
    return *running;
}

}  // namespace

void CTimeout::StartTimer() {
    if (id_ > 0) StopTimer();
    ticks_ = 0;
    id_ = SetTimer(nullptr, 0, 1000, &ModDownLoad::TimeoutTimerProc);
    running_ = id_ != 0;
    if (running_) Running()[id_] = this;
}

void CTimeout::StopTimer() {
    ticks_ = 0;
    if (!running_) return;
    KillTimer(nullptr, id_);
    running_ = false;
    auto it = Running().find(id_);
    if (it != Running().end() && it->second == this) Running().erase(it);
}

bool CTimeout::Timeout() {
    if (value_ >= ticks_) return false;
    StopTimer();
    return true;
}

void CTimeout::Tick() {
    if (ticks_ < 32767) ++ticks_;
}

void CTimeout::TickTimer(UINT_PTR idEvent) {
    auto it = Running().find(idEvent);
    if (it != Running().end()) it->second->Tick();
}

}  // namespace winkit
