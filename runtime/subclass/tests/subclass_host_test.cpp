// The subclassing library on real windows: sinks before and after the window's procedure, whose
// result stands; detaching, also from inside a call; a destroyed window is forgotten; windows of
// other processes are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/subclass/subclass_host.h"
#include "testsupport/raw_window.h"
#include "testsupport/watchdog.h"

using runtime::GSubclass;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

constexpr UINT kAsk = WM_USER + 7;  // the window answers 42
std::vector<std::string> g_trace;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kAsk) {
        g_trace.push_back("window");
        return 42;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeWindow() { return testsupport::RawWindow(L"ZavFlvSubclassHostTest", WindowProc, WS_OVERLAPPED, 0, 0, 50, 50); }

class Sink : public runtime::ISubclass {
public:
    Sink(std::string name, long response) : name_(std::move(name)), response_(response) {}
    long MsgResponse() override {
        asked.push_back(GSubclass().CurrentMessage());
        return response_;
    }
    void MsgResponse(long) override {}
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM, LPARAM) override {
        g_trace.push_back(name_);
        seenCurrent = GSubclass().CurrentMessage();
        if (onCall) onCall(hwnd, msg);
        return 7;  // never the window's answer
    }
    std::vector<UINT> asked;
    UINT seenCurrent = 0;
    std::function<void(HWND, UINT)> onCall;

private:
    std::string name_;
    long response_;
};

std::string Trace() {
    std::string s;
    for (auto& t : g_trace) s += (s.empty() ? "" : ",") + t;
    return s;
}

TEST(SubclassHost, SinksBeforeAndAfterTheWindowWhoseResultStands) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    const LONG_PTR original = GetWindowLongPtrW(w, GWLP_WNDPROC);
    Sink pre("pre", runtime::emrPreprocess), post("post", runtime::emrPostProcess), other("other", 0);
    ASSERT_TRUE(GSubclass().AttachMessage(&post, w, kAsk));
    ASSERT_TRUE(GSubclass().AttachMessage(&pre, w, kAsk));
    ASSERT_TRUE(GSubclass().AttachMessage(&other, w, kAsk));
    EXPECT_FALSE(GSubclass().AttachMessage(&pre, w, kAsk)) << "attached already";
    EXPECT_EQ(GSubclass().HookedWindows(), 1u);

    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42);
    EXPECT_EQ(Trace(), "pre,window,post");
    EXPECT_EQ(pre.seenCurrent, kAsk);
    EXPECT_EQ(GSubclass().CurrentMessage(), 0u) << "outside a call";

    g_trace.clear();
    SendMessageW(w, WM_USER + 8, 0, 0);
    EXPECT_EQ(Trace(), "") << "an unattached message passes untouched";

    // A sink that detaches another from inside its call: the other is not called any more.
    pre.onCall = [&](HWND hwnd, UINT msg) { GSubclass().DetachMessage(&post, hwnd, msg); };
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42);
    EXPECT_EQ(Trace(), "pre,window");
    EXPECT_FALSE(GSubclass().DetachMessage(&post, w, kAsk)) << "detached already";

    // The last detach unhooks the window.
    EXPECT_TRUE(GSubclass().DetachMessage(&other, w, kAsk));
    pre.onCall = [&](HWND hwnd, UINT msg) { GSubclass().DetachMessage(&pre, hwnd, msg); };
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42) << "detaching itself inside its call";
    EXPECT_EQ(Trace(), "pre,window");
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), original);
    EXPECT_EQ(GSubclass().HookedWindows(), 0u);
    DestroyWindow(w);
}

TEST(SubclassHost, DestroyedWindowsAreForgottenAndForeignOnesRefused) {
    Sink sink("sink", runtime::emrPostProcess);
    HWND w = MakeWindow();
    ASSERT_TRUE(GSubclass().AttachMessage(&sink, w, kAsk));
    ASSERT_TRUE(GSubclass().AttachMessage(&sink, w, WM_NCDESTROY));
    g_trace.clear();
    DestroyWindow(w);
    EXPECT_EQ(Trace(), "sink") << "its own WM_NCDESTROY still reaches the sink";
    EXPECT_EQ(GSubclass().HookedWindows(), 0u);
    EXPECT_FALSE(GSubclass().DetachMessage(&sink, w, kAsk)) << "forgotten with the window";

    // A new window that happens to get the same handle starts with nothing attached.
    HWND again = MakeWindow();
    g_trace.clear();
    SendMessageW(again, kAsk, 0, 0);
    EXPECT_EQ(Trace(), "window");
    DestroyWindow(again);

    DWORD pid = 0;
    HWND desktop = GetDesktopWindow();
    GetWindowThreadProcessId(desktop, &pid);
    if (pid != GetCurrentProcessId()) {
        EXPECT_FALSE(GSubclass().AttachMessage(&sink, desktop, kAsk));
    }
    EXPECT_FALSE(GSubclass().AttachMessage(&sink, reinterpret_cast<HWND>(0x1234), kAsk)) << "no window";
    EXPECT_EQ(GSubclass().HookedWindows(), 0u);
}

}  // namespace
