#include "runtime/forms/timer.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/forms/form.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/pump.h"

namespace runtime {

namespace {

std::unordered_map<UINT_PTR, Timer*>& TimersById() {
    static std::unordered_map<UINT_PTR, Timer*> map;
    return map;
}
UINT_PTR g_nextTimerId = 1;

}  // namespace

Timer::Timer(Form& form, unsigned interval, bool enabled)
    : form_(&form), interval_(interval), enabled_(enabled), id_(g_nextTimerId++) {
    TimersById()[id_] = this;
    form.timers_.push_back(this);
    formLoaded_ = form.Loaded();
    Arm();
}

Timer::Timer() : id_(g_nextTimerId++) { TimersById()[id_] = this; }

Timer::~Timer() {
    Disarm();
    TimersById().erase(id_);
    if (form_) {
        auto& v = form_->timers_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

bool Timer::ShouldRun() const { return enabled_ && interval_ > 0 && (form_ == nullptr || formLoaded_); }

void Timer::Arm() {
    if (!ShouldRun()) {
        Disarm();
        return;
    }
    SetTimer(detail::RuntimeWindow(), id_, interval_, nullptr);  // also restarts the period
    armed_ = true;
}

void Timer::Disarm() {
    if (armed_) KillTimer(detail::RuntimeWindow(), id_);
    armed_ = false;
}

void Timer::Enabled(bool on) {
    if (on == enabled_ && (on == armed_ || !ShouldRun())) return;
    enabled_ = on;
    Arm();
}

void Timer::Interval(unsigned milliseconds) {
    interval_ = milliseconds;
    Arm();
}

void Timer::Dispatch(UINT_PTR id) {
    auto& map = TimersById();
    auto it = map.find(id);
    if (it == map.end()) {
        KillTimer(detail::RuntimeWindow(), id);
        return;
    }
    Timer* t = it->second;
    if (!t->armed_ || !t->ShouldRun()) {
        t->Disarm();
        return;
    }
    if (t->inTick_) return;  // its handler is pumping messages: no nested tick
    t->inTick_ = true;
    {
        Pin pin(t->form_);
        std::function<void()> handler = t->onTimer;  // the timer may be destroyed inside its tick
        if (handler) Fenced(L"Timer", [&] { handler(); });
    }
    it = map.find(id);
    if (it != map.end() && it->second == t) t->inTick_ = false;
}

}  // namespace runtime
