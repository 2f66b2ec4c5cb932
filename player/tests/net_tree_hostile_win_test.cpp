// The channel tree against the servers that never end a request by themselves, played on 127.0.0.1
// by getflash_peer.py: SLOW takes the request and says nothing, TRICKLE sends its head a byte at a
// time, ENDLESS sends channel records for ever (CHUNKED the same in chunks, never the last one),
// LOOP redirects in a loop. The six lists and a search each end within bounded time, requests and
// memory, as failed requests (empty categories, final texts), with every connection closed, while
// the window answers a press held as a hand holds it.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/memory_use.h"
#include "testsupport/pointer.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace {

using player::Frmmain;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(120), true);

std::string Peer(const std::string& key) {
    static const std::map<std::string, std::string> peers =
        testsupport::ReadKeyValues(testsupport::HostPath(testsupport::Env("ZAVFLV_GETFLASH") + "/ports.env"));
    auto it = peers.find(key);
    return it == peers.end() ? "1" : it->second;
}

// The lines of the peers' log so far that begin with `prefix`.
int Logged(const std::string& prefix) {
    std::ifstream in(testsupport::HostPath(Peer("LOG")));
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// The channel-list requests the peer `mode` logged so far.
int ListRequests(const std::string& mode) { return Logged(mode + " /flvplayer/php/getflash.php"); }

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Presses the centre of a window from a timer, held 80 ms, once `when` holds; Done() once released.
class Press {
public:
    Press(HWND target, std::function<bool()> when) : target_(target), when_(std::move(when)) {
        timer_.Interval(10);
        timer_.onTimer = [this] { Tick(); };
    }
    bool Done() const { return released_; }

private:
    void Tick() {
        if (released_) return;
        if (!pressed_) {
            if (!when_()) return;
            at_ = CentreOf(target_);
            EXPECT_EQ(WindowFromPoint(at_), target_) << "the press lands on the button";
            testsupport::SendPointer(MOUSEEVENTF_LEFTDOWN, at_);
            since_ = GetTickCount64();
            pressed_ = true;
        } else if (GetTickCount64() - since_ >= 80) {
            testsupport::SendPointer(MOUSEEVENTF_LEFTUP, at_);
            released_ = true;
            timer_.Enabled(false);
        }
    }
    runtime::Timer timer_;
    HWND target_;
    std::function<bool()> when_;
    POINT at_{};
    ULONGLONG since_ = 0;
    bool pressed_ = false, released_ = false;
};

struct Hostile {
    const char* mode;
    int listRequests;  // for the six categories
};

}  // namespace

TEST(NetTreeHostile, EveryRequestEndsAsAFailureWhileTheWindowAnswers) {
    const Hostile cases[] = {{"SLOW", 6}, {"TRICKLE", 6}, {"ENDLESS", 6}, {"CHUNKED", 6}, {"LOOP", 6 * 11}};
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.mode);
        startup_test::TempFolder tmp;
        // (the version check at the start asks a server that is not there)
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", (L"http://127.0.0.1:" + runtime::FromUtf8(Peer("DOWN"))).c_str());
        testsupport::TestResponder noBoxes;
        Frmmain& f = player_test::StartMainWindow(tmp);
        ASSERT_TRUE(Frmmain::IsLoaded());
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", (L"http://127.0.0.1:" + runtime::FromUtf8(Peer(c.mode))).c_str());
        // the silent server's wait in a second rather than half a minute; the Part's 180 s stays
        EXPECT_EQ(f.Inet2.RequestTimeout(), 180);
        f.Inet2.IdleLimit(1);
        const int before = ListRequests(c.mode);
        const int closedBefore = Logged(std::string(c.mode) + " closed");
        const size_t memory = testsupport::WorkingSet().now;
        ASSERT_GT(memory, 0u);

        // the tab's press starts the lists; the playlist tab's press, during the first request,
        // shows the playlist at once
        Press net(f.bNet.hWnd(), [] { return true; });
        bool listShownInTime = false;
        Press local(f.bLocal.hWnd(), [&] { return net.Done() && ListRequests(c.mode) > before; });
        runtime::Timer watch;
        watch.Interval(20);
        watch.onTimer = [&] {
            if (local.Done() && !f.IsNetLoaded && f.PList.Visible()) listShownInTime = true;
        };
        const ULONGLONG start = GetTickCount64();
        ASSERT_TRUE(runtime::PumpUntil([&] { return f.IsNetLoaded; }, 60000));
        const ULONGLONG took = GetTickCount64() - start;
        EXPECT_TRUE(listShownInTime);
        EXPECT_LT(took, 6 * 1000u + 15000u);
        EXPECT_EQ(ListRequests(c.mode) - before, c.listRequests);
        const wchar_t* texts[] = {L"音乐 MTV", L"动漫卡通", L"小 游 戏", L"祝福贺卡", L"学习资源", L"其    他"};
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(f.NetTree.Nodes().Item(k).Text(), texts[k - 1]) << k;
            EXPECT_EQ(f.NetTree.Nodes().Item(k).Children(), 0) << k;
        }

        // a search ends the same way
        f.bNet.onClick();
        f.TxtSearch.Text(L"abc");
        f.bSearch2.onClick();
        EXPECT_EQ(f.NetTree.Nodes().Item(7).Text(), L"搜索结果  搜索完成...");
        EXPECT_EQ(f.NetTree.Nodes().Item(7).Children(), 0);
        EXPECT_EQ(ListRequests(c.mode) - before, c.listRequests * 7 / 6);
        EXPECT_LT(testsupport::WorkingSet().peak, memory + (64u << 20)) << "the most the process held";
        if (std::string(c.mode) != "LOOP") {
            EXPECT_TRUE(runtime::PumpUntil([&] { return Logged(std::string(c.mode) + " closed") - closedBefore == 7; }, 2000))
                << "every connection is closed: " << Logged(std::string(c.mode) + " closed") - closedBefore << " of 7";
        }
        f.Unload();
        runtime::DoEvents();
    }
    SetEnvironmentVariableW(L"ZAVFLV_SERVER", L"http://127.0.0.1:9");
}
