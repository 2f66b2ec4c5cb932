#include "runtime/subclass/subclass_host.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "winkit/subclassing_thunk.h"

namespace runtime {

namespace {

struct Attachment {
    ISubclass* sink;
    UINT msg;
};

struct HookedWindow {
    std::unique_ptr<winkit::cSubclassingThunk> thunk;
    std::vector<Attachment> attached;
};

// Hands the thunks' calls to the host; it lives as long as the process.
class HostSink : public winkit::DispatchSink<ISubclassingSink, IID_ISubclassingSink> {
public:
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL*, LRESULT*, HWND* hwnd, UINT* uMsg, WPARAM* wParam,
                                     LPARAM* lParam) override;
    HRESULT STDMETHODCALLTYPE After(LRESULT*, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    void FinalRelease() override {}
};

std::map<HWND, HookedWindow>& Windows() {
    static auto* windows = new std::map<HWND, HookedWindow>;  // outlives static destruction
    return *windows;
}

HostSink& Sink() {
    static auto* sink = new HostSink;
    return *sink;
}

bool Attached(HWND hwnd, ISubclass* sink, UINT msg) {
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return false;
    const auto& list = it->second.attached;
    return std::any_of(list.begin(), list.end(), [&](const Attachment& a) { return a.sink == sink && a.msg == msg; });
}

bool AnyFor(const HookedWindow& w, UINT msg) {
    return std::any_of(w.attached.begin(), w.attached.end(), [&](const Attachment& a) { return a.msg == msg; });
}

void Forget(HWND hwnd) {
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return;
    // The thunk's block stays alive until a call of it that is running returns.
    std::unique_ptr<winkit::cSubclassingThunk> thunk = std::move(it->second.thunk);
    Windows().erase(it);
    if (thunk) thunk->Unsubclass();
}

}  // namespace

class SubclassHostAccess {
public:
    // Calls the sinks attached to this message that answer `response`, each only while it is still
    // attached (a sink may detach others, or itself, from inside its call).
    static void Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, long response) {
        auto it = Windows().find(hwnd);
        if (it == Windows().end()) return;
        std::vector<ISubclass*> sinks;
        for (const Attachment& a : it->second.attached)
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

HRESULT HostSink::Before(VARIANT_BOOL*, LRESULT*, HWND* hwnd, UINT* uMsg, WPARAM* wParam, LPARAM* lParam) {
    SubclassHostAccess::Dispatch(*hwnd, *uMsg, *wParam, *lParam, emrPreprocess);
    return S_OK;
}

HRESULT HostSink::After(LRESULT*, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    SubclassHostAccess::Dispatch(hwnd, uMsg, wParam, lParam, emrPostProcess);
    if (uMsg == WM_NCDESTROY) Forget(hwnd);
    return S_OK;
}

bool SubclassHost::AttachMessage(ISubclass* sink, HWND hwnd, UINT msg) {
    if (!sink || Attached(hwnd, sink, msg)) return false;
    auto& windows = Windows();
    auto it = windows.find(hwnd);
    if (it == windows.end()) {
        auto thunk = std::make_unique<winkit::cSubclassingThunk>();
        // The host outlives every window; the window's end is seen after its own procedure ran.
        thunk->AddAfterMsgs({WM_NCDESTROY});
        if (!thunk->Subclass(hwnd, &Sink(), true, true)) return false;
        it = windows.emplace(hwnd, HookedWindow{std::move(thunk), {}}).first;
    }
    HookedWindow& w = it->second;
    if (!AnyFor(w, msg)) {
        w.thunk->AddBeforeMsgs({msg});
        w.thunk->AddAfterMsgs({msg});
    }
    w.attached.push_back({sink, msg});
    return true;
}

bool SubclassHost::DetachMessage(ISubclass* sink, HWND hwnd, UINT msg) {
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return false;
    HookedWindow& w = it->second;
    auto a = std::find_if(w.attached.begin(), w.attached.end(),
                          [&](const Attachment& x) { return x.sink == sink && x.msg == msg; });
    if (a == w.attached.end()) return false;
    w.attached.erase(a);
    if (w.attached.empty()) {
        Forget(hwnd);
    } else if (!AnyFor(w, msg)) {
        w.thunk->RemoveBeforeMsg(msg);
        if (msg != WM_NCDESTROY) w.thunk->RemoveAfterMsg(msg);
    }
    return true;
}

std::size_t SubclassHost::HookedWindows() const { return Windows().size(); }

SubclassHost& GSubclass() {
    static auto* host = new SubclassHost;
    return *host;
}

}  // namespace runtime
