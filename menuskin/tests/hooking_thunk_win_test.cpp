// cHookingThunk with real thread hooks under Wine: the popup-menu window's creation seen through
// WH_CALLWNDPROC, hooking twice and again with another sink, the handled short-cut in a chain of
// two hooks, refused hook types, the typed views, and the object going away inside its own call.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "menuskin/hooking_thunk.h"
#include "testsupport/raw_window.h"

namespace {

using menuskin::cHookingThunk;
using winkit::ThunkArena;

constexpr UINT kPing = WM_USER + 7;

class HookSink : public winkit::DispatchSink<menuskin::IHookingSink, menuskin::IID_IHookingSink> {
public:
    cHookingThunk* thunk = nullptr;  // for the typed view of CWPSTRUCT
    std::string name;
    std::vector<std::string>* trace = nullptr;
    std::function<void(VARIANT_BOOL*, LRESULT*)> before;
    int beforeCalls = 0, afterCalls = 0, pings = 0;
    std::vector<std::wstring> createdClasses;

    explicit HookSink(std::string n = "", std::vector<std::string>* t = nullptr) : name(std::move(n)), trace(t) {}

    HRESULT STDMETHODCALLTYPE After(LRESULT*, int nCode, WPARAM, LPARAM lParam) override {
        ++afterCalls;
        if (nCode == HC_ACTION && thunk) {
            const CWPSTRUCT cwp = thunk->CWPSTRUCT(lParam);
            if (cwp.message == kPing) {
                ++pings;
                if (trace) trace->push_back(name + ".A");
            }
            if (cwp.message == WM_CREATE) {
                wchar_t cls[128] = {};
                GetClassNameW(cwp.hwnd, cls, 128);
                createdClasses.push_back(cls);
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, int* nCode, WPARAM*,
                                     LPARAM* lParam) override {
        ++beforeCalls;
        if (*nCode == HC_ACTION && thunk && thunk->CWPSTRUCT(*lParam).message == kPing) {
            if (trace) trace->push_back(name + ".B");
            if (before) before(bHandled, lReturn);
        }
        return S_OK;
    }

protected:
    void FinalRelease() override {}
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(bool visible = false) {
    return testsupport::RawWindow(L"ZavFlvHookTest", PlainProc, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 10, 10,
                                  200, 150);
}

class thunkHook : public testing::Test {
protected:
    void SetUp() override {
        baseline_ = ThunkArena::Shared().LiveBlocks();
        hwnd_ = MakeWindow();
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override { DestroyWindow(hwnd_); }
    std::size_t Extra() const { return ThunkArena::Shared().LiveBlocks() - baseline_; }

    HWND hwnd_ = nullptr;
    std::size_t baseline_ = 0;
};

// Ends the process if a modal loop under test does not come back: a test never hangs.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(m_);
              if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: the menu loop did not end\n");
                  std::fflush(stderr);
                  TerminateProcess(GetCurrentProcess(), 3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

void CALLBACK CloseMenuHarder(HWND owner, UINT, UINT_PTR, DWORD) {
    if (HWND popup = FindWindowW(L"#32768", nullptr)) PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(owner, WM_CANCELMODE, 0, 0);
    EndMenu();
}

TEST_F(thunkHook, SeesThePopupMenuWindowBeingCreated) {
    HWND owner = MakeWindow(true);
    ASSERT_NE(owner, nullptr);
    SetForegroundWindow(owner);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"播放");
    AppendMenuW(menu, MF_STRING, 2, L"停止");

    HookSink sink;
    cHookingThunk t;
    sink.thunk = &t;
    ASSERT_TRUE(t.Hook(WH_CALLWNDPROC, &sink));
    EXPECT_EQ(t.HookType(), WH_CALLWNDPROC);

    // The menu closes itself from a timer; keys are posted as a second way out.
    SetTimer(owner, 1, 150, CloseMenu);
    SetTimer(owner, 2, 1000, CloseMenuHarder);
    {
        Watchdog watchdog(std::chrono::seconds(20));
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 20, 20, 0, owner, nullptr);
    }
    KillTimer(owner, 1);
    KillTimer(owner, 2);
    DestroyMenu(menu);
    DestroyWindow(owner);

    bool sawMenu = false;
    for (auto& c : sink.createdClasses) sawMenu = sawMenu || c == L"#32768";
    EXPECT_TRUE(sawMenu);
    EXPECT_GT(sink.beforeCalls, 0);
    EXPECT_TRUE(t.Unhook());
    EXPECT_EQ(sink.RefCount(), 1u);
}

TEST_F(thunkHook, HookTwiceThenAgainWithAnotherSink) {
    HookSink a, b;
    cHookingThunk t;
    a.thunk = b.thunk = &t;
    EXPECT_FALSE(t.Unhook());
    ASSERT_TRUE(t.Hook(WH_CALLWNDPROC, &a));
    EXPECT_EQ(a.RefCount(), 2u);
    EXPECT_FALSE(t.Hook(WH_CALLWNDPROC, &b));
    EXPECT_EQ(b.RefCount(), 1u);
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(a.pings, 1);

    EXPECT_TRUE(t.Unhook());
    EXPECT_FALSE(t.Unhook());
    EXPECT_EQ(a.RefCount(), 1u);
    EXPECT_EQ(t.HookType(), WH_CALLWNDPROC);
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(a.pings, 1);

    ASSERT_TRUE(t.Hook(WH_CALLWNDPROC, &b));
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(b.pings, 1);
    EXPECT_EQ(a.pings, 1);
    EXPECT_EQ(a.RefCount(), 1u);
}

// Two hooks in the thread's chain: the later one is called first and may stop the chain.
TEST_F(thunkHook, HandledStopsTheChain) {
    std::vector<std::string> trace;
    HookSink inner("inner", &trace), outer("outer", &trace);
    cHookingThunk ti, to;
    inner.thunk = &ti;
    outer.thunk = &to;
    ASSERT_TRUE(ti.Hook(WH_CALLWNDPROC, &inner));
    ASSERT_TRUE(to.Hook(WH_CALLWNDPROC, &outer));
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer.B", "inner.B", "inner.A", "outer.A"}));

    trace.clear();
    outer.before = [](VARIANT_BOOL* handled, LRESULT* r) {
        *handled = VARIANT_TRUE;
        *r = 5;
    };
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer.B"}));
}

TEST_F(thunkHook, RefusedTypesLetTheSinkGo) {
    for (int type : {WH_KEYBOARD_LL, WH_MOUSE_LL, 99}) {
        HookSink s;
        cHookingThunk t;
        EXPECT_FALSE(t.Hook(type, &s)) << type;
        EXPECT_EQ(s.RefCount(), 1u) << type;
        EXPECT_FALSE(t.Unhook());
    }
}

TEST_F(thunkHook, TypedViews) {
    cHookingThunk t;
    CWPSTRUCT cwp{1, 2, 3, hwnd_};
    CWPSTRUCT c = t.CWPSTRUCT(reinterpret_cast<LPARAM>(&cwp));
    EXPECT_EQ(c.lParam, 1);
    EXPECT_EQ(c.wParam, 2u);
    EXPECT_EQ(c.message, 3u);
    EXPECT_EQ(c.hwnd, hwnd_);
    ::RECT r{1, 2, 3, 4};
    EXPECT_EQ(t.RECT(reinterpret_cast<LPARAM>(&r)).bottom, 4);
    EXPECT_EQ(t.RECT(0).right, 0);
    MSG m{hwnd_, 5, 6, 7, 8, {9, 10}};
    EXPECT_EQ(t.msg(reinterpret_cast<LPARAM>(&m)).pt.y, 10);
    EXPECT_EQ(t.STRS(0), L"");
    EXPECT_EQ(t.STRS(reinterpret_cast<LPARAM>("abc")), L"abc");
    if (GetACP() == 936) {
        const char gbk[] = "\xB2\xA5\xB7\xC5";  // 播放
        EXPECT_EQ(t.STRS(reinterpret_cast<LPARAM>(gbk)), L"播放");
    }
}

// The sink lets the hook object go from inside a hook call: the hook is removed at once and the
// block, still running, frees itself on the way out.
TEST_F(thunkHook, ObjectDestroyedInsideItsOwnCall) {
    HookSink sink;
    auto t = std::make_unique<cHookingThunk>();
    sink.thunk = t.get();
    ASSERT_TRUE(t->Hook(WH_CALLWNDPROC, &sink));
    EXPECT_EQ(Extra(), 1u);
    sink.before = [&](VARIANT_BOOL*, LRESULT*) {
        sink.thunk = nullptr;
        t.reset();
    };
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(Extra(), 0u);
    EXPECT_EQ(sink.RefCount(), 1u);
    const int calls = sink.beforeCalls;
    SendMessageW(hwnd_, kPing, 0, 0);
    EXPECT_EQ(sink.beforeCalls, calls);
}

}  // namespace
