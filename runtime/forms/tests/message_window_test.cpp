// Hidden message-only windows: the handler sees what is posted to its window, timers are per window,
// a handler may destroy its own window, and nothing reaches a destroyed window's handler.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "runtime/forms/message_window.h"
#include "runtime/forms/pump.h"
#include "testsupport/watchdog.h"

using namespace runtime;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

constexpr UINT kPing = WM_APP + 7;

TEST(FormsMessageWindow, IsMessageOnlyAndTakesOnlyWhatItsHandlerTakes) {
    std::vector<WPARAM> seen;
    HWND w = CreateMessageWindow(
        [&](HWND, UINT msg, WPARAM wp, LPARAM) {
            if (msg != kPing) return false;
            seen.push_back(wp);
            return true;
        },
        L"probe caption");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, nullptr, L"probe caption"), w);
    EXPECT_FALSE(IsWindowVisible(w));
    PostMessageW(w, kPing, 1, 0);
    PostMessageW(w, kPing, 2, 0);
    EXPECT_TRUE(PumpUntil([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
    // a message the handler leaves goes to the default procedure
    wchar_t text[32] = {};
    EXPECT_EQ(SendMessageW(w, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text)), 13);
    EXPECT_STREQ(text, L"probe caption");
    DestroyMessageWindow(w);
    EXPECT_FALSE(IsWindow(w));
}

TEST(FormsMessageWindow, TimersOfTwoWindowsWithTheSameIdStayApart) {
    int a = 0, b = 0;
    auto counting = [](int& n) {
        return [&n](HWND hwnd, UINT msg, WPARAM, LPARAM) {
            if (msg != WM_TIMER) return false;
            KillTimer(hwnd, 1);
            ++n;
            return true;
        };
    };
    HWND wa = CreateMessageWindow(counting(a));
    HWND wb = CreateMessageWindow(counting(b));
    SetTimer(wa, 1, 1, nullptr);
    SetTimer(wb, 1, 1, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return a == 1 && b == 1; }, 5000));
    DestroyMessageWindow(wa);
    DestroyMessageWindow(wb);
}

TEST(FormsMessageWindow, HandlerDestroysItsOwnWindowAndHearsNothingAfter) {
    int calls = 0;
    int alive = 1;  // state the handler's capture owns
    HWND w = nullptr;
    w = CreateMessageWindow([&, keep = std::vector<int>(64, 7)](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg != kPing) return false;
        ++calls;
        DestroyMessageWindow(w);
        alive = keep[63];  // its captures are still there after the window is gone
        return true;
    });
    ASSERT_NE(w, nullptr);
    SendMessageW(w, kPing, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alive, 7);
    EXPECT_FALSE(IsWindow(w));
    SendMessageW(w, kPing, 0, 0);
    EXPECT_EQ(calls, 1);
}

TEST(FormsMessageWindow, RuntimeWindowIsOneOfThem) {
    HWND w = detail::RuntimeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, detail::RuntimeWindow());
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    HWND mine = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) { return false; });
    wchar_t mineCls[64] = {};
    GetClassNameW(mine, mineCls, 64);
    EXPECT_STREQ(cls, mineCls);
    DestroyMessageWindow(mine);
}

}  // namespace
