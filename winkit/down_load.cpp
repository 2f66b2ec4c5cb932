#include "winkit/down_load.h"

#include <map>
#include <utility>

namespace ModDownLoad {

namespace {

struct Counter {
    const void* owner;
    std::function<void()> tick;
};

std::map<UINT_PTR, Counter>& Running() {
    static auto* running = new std::map<UINT_PTR, Counter>;
    return *running;
}

}  // namespace

void CALLBACK TimeoutTimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) {
    auto it = Running().find(idEvent);
    if (it != Running().end()) it->second.tick();
}

void Track(UINT_PTR id, const void* owner, std::function<void()> tick) { Running()[id] = {owner, std::move(tick)}; }

void Untrack(UINT_PTR id, const void* owner) {
    auto it = Running().find(id);
    if (it != Running().end() && it->second.owner == owner) Running().erase(it);
}

}  // namespace ModDownLoad
