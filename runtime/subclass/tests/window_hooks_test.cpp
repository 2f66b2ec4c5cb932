// Window and thread hooks on real windows: the hook sees a message before the window and passes
// it on; several hooks on one window, taken off in every order, also under a procedure put in
// front of them by other code; messages sent from inside a hook; a hook that goes away inside its
// own call; the last message of a window; windows of another thread refused; a thread hook removed
// from inside its own call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>

#include "runtime/subclass/window_hooks.h"
#include "testsupport/raw_window.h"
#include "testsupport/watchdog.h"

using runtime::ThreadHook;
using runtime::WindowHook;

namespace window_hooks_test {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

constexpr UINT kAsk = WM_USER + 9;  // the window answers 42
std::string g_trace;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kAsk) {
        g_trace += "window;";
        return 42;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeWindow() { return testsupport::RawWindow(L"ZavFlvWindowHooksTest", WindowProc, WS_OVERLAPPED, 0, 0, 50, 50); }

struct Probe {
    std::string name;
    std::unique_ptr<WindowHook> hook = std::make_unique<WindowHook>();
    bool dropInside = false;  // destroys its own hook during kAsk
    bool sawLast = false;
    HWND hookedAtLast = reinterpret_cast<HWND>(1);

    static LRESULT Proc(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = static_cast<Probe*>(context);
        if (msg == WM_NCDESTROY) {
            self->sawLast = true;
            self->hookedAtLast = self->hook ? self->hook->hwnd() : nullptr;
        }
        if (msg != kAsk) return WindowHook::CallNext(hwnd, msg, wp, lp);
        g_trace += self->name + ";";
        if (self->dropInside) self->hook.reset();
        return WindowHook::CallNext(hwnd, msg, wp, lp) + 1;
    }
};

TEST(WindowHooks, HooksRunBeforeTheWindowInTheOrderLastFirst) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    Probe a{"a"}, b{"b"};
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    EXPECT_FALSE(a.hook->Attach(w, &Probe::Proc, &a)) << "hooked already";
    ASSERT_TRUE(b.hook->Attach(w, &Probe::Proc, &b));
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 44);
    EXPECT_EQ(g_trace, "b;a;window;");

    a.hook->Detach();
    EXPECT_EQ(a.hook->hwnd(), nullptr);
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 43);
    EXPECT_EQ(g_trace, "b;window;");

    b.hook.reset();
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42);
    EXPECT_EQ(g_trace, "window;");
    DestroyWindow(w);
}

TEST(WindowHooks, AHookMayGoInsideItsOwnCall) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    Probe a{"a"};
    a.dropInside = true;
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 43);
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42);
    EXPECT_EQ(g_trace, "a;window;window;");
    DestroyWindow(w);
}

TEST(WindowHooks, TheLastMessageComesWithTheWindowLetGo) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    Probe a{"a"};
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    DestroyWindow(w);
    EXPECT_TRUE(a.sawLast);
    EXPECT_EQ(a.hookedAtLast, nullptr);
    EXPECT_EQ(a.hook->hwnd(), nullptr);
}

BOOL CALLBACK CountProp(HWND, LPWSTR, HANDLE, ULONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int Props(HWND w) {
    int n = 0;
    EnumPropsExW(w, &CountProp, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST(WindowHooks, EveryOrderOfTakingThreeHooksOffLeavesTheRestInOrder) {
    std::array<int, 3> order{0, 1, 2};
    do {
        HWND w = MakeWindow();
        ASSERT_TRUE(w);
        const LONG_PTR own = GetWindowLongPtrW(w, GWLP_WNDPROC);
        const int props = Props(w);  // the system's own
        Probe p[3] = {{"a"}, {"b"}, {"c"}};
        for (auto& x : p) ASSERT_TRUE(x.hook->Attach(w, &Probe::Proc, &x));
        EXPECT_EQ(Props(w), props) << "the record of the hooks is not a window property";
        std::string left = "cba";
        for (int i : order) {
            p[i].hook->Detach();
            left.erase(left.find(p[i].name), 1);
            std::string want;
            for (char ch : left) want += std::string(1, ch) + ";";
            g_trace.clear();
            EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42 + static_cast<LRESULT>(left.size()));
            EXPECT_EQ(g_trace, want + "window;");
        }
        EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), own) << "the window's own procedure is back";
        DestroyWindow(w);
    } while (std::next_permutation(order.begin(), order.end()));
}

WNDPROC g_under = nullptr;
LRESULT CALLBACK Foreign(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kAsk) g_trace += "foreign;";
    return CallWindowProcW(g_under, hwnd, msg, wp, lp);
}

TEST(WindowHooks, HooksUnderAProcedurePutInFrontComeOffAndOnAgain) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    const LONG_PTR own = GetWindowLongPtrW(w, GWLP_WNDPROC);
    Probe a{"a"}, b{"b"};
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    g_under = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Foreign)));
    a.hook->Detach();
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42);
    EXPECT_EQ(g_trace, "foreign;window;");
    ASSERT_TRUE(b.hook->Attach(w, &Probe::Proc, &b));
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 44);
    EXPECT_EQ(g_trace, "foreign;a;b;window;");
    b.hook->Detach();
    a.hook->Detach();
    // the other code takes its procedure off: the window's own is in place again
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_under));
    g_trace.clear();
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 42);
    EXPECT_EQ(g_trace, "window;");
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    a.hook->Detach();
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), own);
    DestroyWindow(w);
}

// Sends the window a second message from inside its own call, then takes another hook off and
// puts a third on before passing the first message on.
struct Nester {
    Probe* drop = nullptr;
    Probe* add = nullptr;
    HWND window = nullptr;
    std::unique_ptr<WindowHook> hook = std::make_unique<WindowHook>();
    static LRESULT Proc(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = static_cast<Nester*>(context);
        if (msg != kAsk || wp != 0) return WindowHook::CallNext(hwnd, msg, wp, lp);
        g_trace += "n(";
        LRESULT inner = SendMessageW(hwnd, kAsk, 1, 0);
        g_trace += std::to_string(inner) + ");";
        if (self->drop) self->drop->hook->Detach();
        if (self->add) self->add->hook->Attach(hwnd, &Probe::Proc, self->add);
        return WindowHook::CallNext(hwnd, msg, wp, lp);
    }
};

TEST(WindowHooks, MessagesSentFromInsideAHookAndHooksChangedThereKeepTheChain) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    Probe a{"a"}, b{"b"}, c{"c"};
    Nester n;
    n.drop = &a;
    n.add = &c;
    ASSERT_TRUE(b.hook->Attach(w, &Probe::Proc, &b));
    ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
    ASSERT_TRUE(n.hook->Attach(w, &Nester::Proc, &n));
    g_trace.clear();
    // the inner message passes n, a and b; the outer one no longer meets a, and c (put on in the
    // middle of it) only meets the next message
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 43);
    EXPECT_EQ(g_trace, "n(a;b;window;44);b;window;");
    g_trace.clear();
    n.drop = n.add = nullptr;
    EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 44);
    EXPECT_EQ(g_trace, "c;n(c;b;window;44);b;window;");
    DestroyWindow(w);
    EXPECT_EQ(b.hook->hwnd(), nullptr);
    EXPECT_EQ(c.hook->hwnd(), nullptr);
    EXPECT_EQ(n.hook->hwnd(), nullptr);
}

TEST(WindowHooks, AHandleOfAGoneWindowStartsAfresh) {
    Probe a{"a"}, b{"b"};
    for (int round = 0; round < 20; ++round) {
        HWND w = MakeWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(a.hook->Attach(w, &Probe::Proc, &a));
        ASSERT_TRUE(b.hook->Attach(w, &Probe::Proc, &b));
        g_trace.clear();
        EXPECT_EQ(SendMessageW(w, kAsk, 0, 0), 44);
        EXPECT_EQ(g_trace, "b;a;window;");
        if (round % 2) a.hook->Detach();
        DestroyWindow(w);
        EXPECT_EQ(a.hook->hwnd(), nullptr);
        EXPECT_EQ(b.hook->hwnd(), nullptr);
    }
}

TEST(WindowHooks, WindowsOfAnotherThreadAreRefused) {
    HWND other = nullptr;
    std::thread t([&] { other = MakeWindow(); });
    t.join();  // the window dies with its thread; a handle of a gone window is refused as well
    Probe a{"a"};
    EXPECT_FALSE(a.hook->Attach(other, &Probe::Proc, &a));
    EXPECT_FALSE(a.hook->Attach(nullptr, &Probe::Proc, &a));
    EXPECT_FALSE(a.hook->Attach(GetDesktopWindow(), &Probe::Proc, &a));
}

ThreadHook* g_hook = nullptr;
int g_calls = 0;

LRESULT CALLBACK GetMessageProc(int code, WPARAM wp, LPARAM lp) {
    auto& msg = *reinterpret_cast<MSG*>(lp);
    if (code == HC_ACTION && msg.message == kAsk) {
        ++g_calls;
        g_hook->Remove();  // from inside its own call
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST(ThreadHooks, InstalledOnceAndRemovedFromInside) {
    HWND w = MakeWindow();
    ASSERT_TRUE(w);
    ThreadHook hook;
    g_hook = &hook;
    ASSERT_TRUE(hook.Install(WH_GETMESSAGE, &GetMessageProc));
    EXPECT_FALSE(hook.Install(WH_GETMESSAGE, &GetMessageProc)) << "installed already";
    EXPECT_TRUE(hook.Installed());
    for (int round = 0; round < 2; ++round) {
        PostMessageW(w, kAsk, 0, 0);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    EXPECT_EQ(g_calls, 1);
    EXPECT_FALSE(hook.Installed());
    DestroyWindow(w);
}

}  // namespace window_hooks_test
