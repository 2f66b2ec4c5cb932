// Window and thread hooks on real windows: the hook sees a message before the window and passes
// it on; several hooks on one window; a hook that goes away inside its own call; the last message
// of a window; windows of another thread refused; a thread hook removed from inside its own call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "runtime/subclass/window_hooks.h"
#include "testsupport/watchdog.h"

using runtime::ThreadHook;
using runtime::WindowHook;

namespace {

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

HWND MakeWindow() {
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZavFlvWindowHooksTest";
        return RegisterClassW(&wc);
    }();
    return CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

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

}  // namespace
