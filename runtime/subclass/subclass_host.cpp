#include "runtime/subclass/subclass_host.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "runtime/subclass/window_hooks.h"

namespace runtime {

namespace {

struct Attachment {
    ISubclass* sink;
    UINT msg;
};

// The window's attachments; the window is hooked while it has any.
struct HookedWindow {
    std::vector<Attachment> list;
    std::unique_ptr<WindowHook> hook = std::make_unique<WindowHook>();
};

LRESULT HostProc(void*, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

std::map<HWND, HookedWindow>& Windows() {
    static auto* windows = new std::map<HWND, HookedWindow>;  // outlives static destruction
    return *windows;
}

bool Attached(HWND hwnd, ISubclass* sink, UINT msg) {
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return false;
    const auto& list = it->second.list;
    return std::any_of(list.begin(), list.end(), [&](const Attachment& a) { return a.sink == sink && a.msg == msg; });
}

void Forget(HWND hwnd) { Windows().erase(hwnd); }

}  // namespace

class SubclassHostAccess {
public:
    // Calls the sinks attached to this message that answer `response`, each only while it is still
    // attached (a sink may detach others, or itself, from inside its call).
    static void Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, long response) {
        auto it = Windows().find(hwnd);
        if (it == Windows().end()) return;
        std::vector<ISubclass*> sinks;
        for (const Attachment& a : it->second.list)
            if (a.msg == msg) sinks.push_back(a.sink);
        SubclassHost& host = GSubclass();
        for (ISubclass* sink : sinks) {
            if (!Attached(hwnd, sink, msg)) continue;
            UINT saved = host.current_;
            host.current_ = msg;
            try {
                if (sink->MsgResponse() == response) sink->WindowProc(hwnd, msg, wp, lp);
            } catch (...) {
                // nothing may cross the window procedure
            }
            host.current_ = saved;
        }
    }
};

namespace {

LRESULT HostProc(void*, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    SubclassHostAccess::Dispatch(hwnd, msg, wp, lp, emrPreprocess);
    // the window's own result always stands
    LRESULT result = WindowHook::CallNext(hwnd, msg, wp, lp);
    SubclassHostAccess::Dispatch(hwnd, msg, wp, lp, emrPostProcess);
    if (msg == WM_NCDESTROY) Forget(hwnd);
    return result;
}

}  // namespace

bool SubclassHost::AttachMessage(ISubclass* sink, HWND hwnd, UINT msg) {
    if (!sink || Attached(hwnd, sink, msg)) return false;
    auto& windows = Windows();
    auto it = windows.find(hwnd);
    if (it == windows.end()) {
        DWORD pid = 0;
        if (!IsWindow(hwnd) || !GetWindowThreadProcessId(hwnd, &pid) || pid != GetCurrentProcessId()) return false;
        HookedWindow w;
        if (!w.hook->Attach(hwnd, &HostProc, nullptr)) return false;
        it = windows.emplace(hwnd, std::move(w)).first;
    }
    it->second.list.push_back({sink, msg});
    return true;
}

bool SubclassHost::DetachMessage(ISubclass* sink, HWND hwnd, UINT msg) {
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return false;
    std::vector<Attachment>& w = it->second.list;
    auto a = std::find_if(w.begin(), w.end(), [&](const Attachment& x) { return x.sink == sink && x.msg == msg; });
    if (a == w.end()) return false;
    w.erase(a);
    if (w.empty()) Forget(hwnd);
    return true;
}

std::size_t SubclassHost::HookedWindows() const { return Windows().size(); }

SubclassHost& GSubclass() {
    static auto* host = new SubclassHost;
    return *host;
}

}  // namespace runtime
