// The search window against result pages that never end by themselves, on the fake sites: a page
// that never ends (plain, and in chunks without the last one), a redirect loop, a silent server
// and one that sends its head a byte at a time, as the first result page and as the second. Each
// search ends within bounded time, requests and memory with the finish line (the rows of the pages
// before it, and of what came of an endless page), the endless and trickled pages' connections are
// closed, and the window answers a press of 停止 held as a hand holds it while the silent or
// trickling server is waited on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/tests/hostile_closed.h"
#include "online/tests/search_fixture.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "testsupport/memory_use.h"
#include "testsupport/pointer.h"
#include "testsupport/watchdog.h"

using namespace search_test;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(120), true);

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

TEST_F(SearchTest, PagesThatNeverEndEndTheSearch) {
    struct Case {
        const char* keyword;
        std::size_t requests;  // of the hostile page
        long rowsBefore;       // of the good page before it
    } cases[] = {
        {"hostile_silent", 1, 0},   {"hostile_loop", 11, 0},    {"hostile_endless", 1, 0},
        {"hostile_chunked", 1, 0},  {"hostile_trickle", 1, 0},  {"hostile2_silent", 1, 3},
        {"hostile2_loop", 11, 3},   {"hostile2_endless", 1, 3}, {"hostile2_chunked", 1, 3},
        {"hostile2_trickle", 1, 3},
    };
    online::FrmSearch& s = Open();
    // the silent server's wait in seconds rather than half a minute
    EXPECT_EQ(s.Web.IdleLimit(), 30);
    s.Web.IdleLimit(2);
    for (const Case& c : cases) {
        const std::string keyword = c.keyword;
        SCOPED_TRACE(keyword);
        const std::size_t before = testsupport::FakeSitesLog().size();
        const std::size_t memory = testsupport::WorkingSet().now;
        ASSERT_GT(memory, 0u);
        const std::string kind = keyword.substr(keyword.find('_') + 1);
        // the servers that keep the page from coming: its wait is the idle limit
        const bool silent = kind == "silent" || kind == "trickle";

        // while the silent page is waited on, 停止 takes a press at once
        bool pressed = false, stopShown = false, searchBackWhileLoading = false;
        POINT at{};
        ULONGLONG since = 0;
        runtime::Timer hand;
        hand.Interval(10);
        hand.onTimer = [&] {
            const std::vector<std::string> asked = PathsSince(before, kind);
            if (!silent || searchBackWhileLoading || asked.size() < (c.rowsBefore ? 2u : 1u)) return;
            if (!pressed) {
                stopShown = s.XpCommand4.Visible();
                at = CentreOf(s.XpCommand4.hWnd());
                EXPECT_EQ(WindowFromPoint(at), s.XpCommand4.hWnd()) << "the press lands on 停止";
                testsupport::SendPointer(MOUSEEVENTF_LEFTDOWN, at);
                since = GetTickCount64();
                pressed = true;
            } else if (since && GetTickCount64() - since >= 80) {
                testsupport::SendPointer(MOUSEEVENTF_LEFTUP, at);
                since = 0;
            } else if (!since && s.XpCommand1.Visible() && s.GIFPlay1.Visible()) {
                searchBackWhileLoading = true;
            }
        };
        const ULONGLONG start = GetTickCount64();
        s.Combo1.ListIndex(0);
        s.Text1.Text(runtime::FromUtf8(keyword));
        s.XpCommand1_Click();
        ASSERT_TRUE(runtime::PumpUntil([&] { return !s.GIFPlay1.Visible(); }, 60000));
        const ULONGLONG took = GetTickCount64() - start;
        EXPECT_LT(took, 20000u);
        if (silent) {
            EXPECT_TRUE(stopShown);
            EXPECT_TRUE(searchBackWhileLoading) << "the buttons came back while the page still loaded";
            EXPECT_GE(took, 1900u);
        }
        EXPECT_TRUE(s.XpCommand1.Visible());
        EXPECT_FALSE(s.XpCommand4.Visible());
        const long rows = s.ListView1.ListItems().Count();
        if (kind == "endless" || kind == "chunked") {
            // what came of the endless page before its cut: a link every few kilobytes of 8 MiB
            EXPECT_GT(rows, c.rowsBefore + 1000);
            EXPECT_LT(rows, c.rowsBefore + 3000);
        } else {
            EXPECT_EQ(rows, c.rowsBefore);
        }
        EXPECT_EQ(s.Frame1.Caption(), L"搜索结果 共找到：" + std::to_wstring(rows) + L"个相关视频");
        const std::size_t hostileRequests = PathsSince(before, "hostile").size() - (c.rowsBefore ? 1 : 0);
        EXPECT_EQ(hostileRequests, c.requests);
        EXPECT_LT(testsupport::WorkingSet().peak, memory + (96u << 20)) << "the most the process held";
        if (kind == "endless" || kind == "chunked" || kind == "trickle") {
            EXPECT_TRUE(runtime::PumpUntil([&] { return online_test::HostileClosed(before, keyword); }, 2000))
                << "the page's connection is closed";
        }
    }
}
