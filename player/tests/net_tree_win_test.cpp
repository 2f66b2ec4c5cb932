// The channel tree under Wine against the maker's channel-list script played by getflash_peer.py on
// 127.0.0.1 (started by the player.getflash.start fixture; its ports and request log are in
// getflash/ports.env). What the server logged is what the window asked; what Python decoded is
// what the window sent.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "online/frm_search.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "startup/media_state.h"
#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/skin_layout.h"
#include "player/apply_skin.h"
#include "player/hand_over.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/popup.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace {

using player::Frmmain;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(120), true);

const std::map<std::string, std::string>& Peers() {
    static const std::map<std::string, std::string> peers =
        testsupport::ReadKeyValues(testsupport::HostPath(testsupport::Env("ZAVFLV_GETFLASH") + "/ports.env"));
    return peers;
}

std::string Peer(const std::string& key) {
    auto it = Peers().find(key);
    if (it == Peers().end()) {
        ADD_FAILURE() << "peer " << key << " missing from ports.env";
        return "1";
    }
    return it->second;
}

std::wstring W(const std::string& s) { return runtime::FromUtf8(s); }
std::string N(const std::wstring& w) { return runtime::ToUtf8(w); }
std::wstring Server(const std::string& key) { return L"http://127.0.0.1:" + W(Peer(key)); }
[[maybe_unused]] std::wstring Swf(const std::string& name) { return Server("UP") + L"/swf/" + W(name) + L".swf"; }

// The requests the peers logged, in order ("UP /flvplayer/php/getflash.php?classid=1").
std::vector<std::string> Log() {
    std::ifstream in(testsupport::HostPath(Peer("LOG")));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The channel-list requests logged since `from` (a count of Log() taken before).
[[maybe_unused]] std::vector<std::string> ListRequestsSince(size_t from) {
    std::vector<std::string> all = Log(), out;
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].find("/flvplayer/php/getflash.php") != std::string::npos) out.push_back(all[i]);
    return out;
}

struct Item {
    std::wstring key, text;
    bool operator==(const Item&) const = default;
};
[[maybe_unused]] void PrintTo(const Item& i, std::ostream* os) { *os << "{" << N(i.key) << " | " << N(i.text) << "}"; }

[[maybe_unused]] std::vector<Item> ChildrenOf(runtime::Node& node) {
    std::vector<Item> out;
    for (runtime::Node* c = node.Child(); c; c = c->Next()) out.push_back({c->Key(), c->Text()});
    return out;
}

class NetTreeTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;
    std::vector<std::wstring> unhandled;

    Frmmain& Start(const std::string& server) {
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", Server(server).c_str());
        runtime::SetUnhandledExceptionHandler(
            [this](const std::wstring& w, const std::wstring& e) { unhandled.push_back(w + L": " + e); });
        Frmmain& f = player_test::StartMainWindow(tmp);
        runtime::DoEvents();
        return f;
    }
    void TearDown() override {
        if (online::FrmSearch* s = online::FrmSearch::Instance()) s->Unload();
        if (Frmmain* f = Frmmain::Instance()) f->Unload();
        runtime::DoEvents();
        runtime::SetUnhandledExceptionHandler(nullptr);
        for (const std::wstring& u : unhandled) ADD_FAILURE() << "unhandled: " << N(u);
        startup::gCurrentMedia.clear();
        startup::gMediaKind.clear();
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", L"http://127.0.0.1:9");
    }
    static runtime::Node& Root(Frmmain& f, int position) { return f.NetTree.Nodes().Item(position); }
    // A point of the node's label in the tree (PicNet's pixels), or {-1, -1}.
    static POINT PointOf(Frmmain& f, runtime::Node& node) {
        for (int y = 1; y < static_cast<int>(f.NetTree.Height()); y += 2)
            for (int x = 1; x < static_cast<int>(f.NetTree.Width()); x += 3)
                if (f.NetTree.HitTest(static_cast<float>(x), static_cast<float>(y)) == &node) return {x, y};
        return {-1, -1};
    }
};

#ifndef ZAVFLV_DESKTOP_TESTS
TEST_F(NetTreeTest, FirstClickFillsTheSixCategoriesInOrderOnce) {
    Frmmain& f = Start("UP");
    const size_t before = Log().size();
    EXPECT_FALSE(f.IsNetLoaded);
    f.bNet.onClick();
    std::vector<std::string> want;
    for (int k = 1; k <= 6; ++k) want.push_back("UP /flvplayer/php/getflash.php?classid=" + std::to_string(k));
    EXPECT_EQ(ListRequestsSince(before), want);
    EXPECT_TRUE(f.IsNetLoaded);
    EXPECT_TRUE(f.bNet.Status());
    EXPECT_FALSE(f.bLocal.Status());
    EXPECT_TRUE(f.PicNet.Visible());
    EXPECT_FALSE(f.PList.Visible());

    const std::wstring A = Server("UP") + L"/swf/";
    struct RootWant {
        const wchar_t* key;
        const wchar_t* text;
        std::vector<Item> children;
    } roots[] = {
        {L"Music", L"音乐 MTV", {{A + L"m1.swf", L"音乐一"}, {A + L"m2.swf", L"音乐二"}}},  // GBK, no charset
        {L"Video", L"动漫卡通", {{A + L"v1.swf", L"动漫一"}, {A + L"v2.swf", L"动漫二"}}},  // duplicates dropped
        {L"Game", L"小 游 戏",
         {{A + L"g1.swf", L"三个字段"},
          {A + L"g2.swf\r\n", L"\r\n换行\r\n"},
          {L"HTTP://127.0.0.1/swf/g3.swf", L"大写"},
          {L"ftp://127.0.0.1/g4.swf", L"其他协议"}}},
        {L"Card", L"祝福贺卡", {}},   // an empty reply
        {L"Study", L"学习资源", {}},  // an error page
        {L"Other", L"其    他", {{A + L"o1.swf", L"其他一"}}},  // gb2312
        {L"Search", L"搜索结果", {}},
    };
    for (int k = 1; k <= 7; ++k) {
        runtime::Node& r = Root(f, k);
        EXPECT_EQ(r.Key(), roots[k - 1].key);
        EXPECT_EQ(r.Text(), roots[k - 1].text) << k;
        EXPECT_EQ(r.Image(), k);
        EXPECT_EQ(r.Expanded(), k == 1) << k;
        EXPECT_EQ(ChildrenOf(r), roots[k - 1].children) << k;
        for (runtime::Node* c = r.Child(); c; c = c->Next()) EXPECT_EQ(c->Image(), 8);
    }

    // later clicks only switch the pane
    f.bLocal.onClick();
    EXPECT_TRUE(f.PList.Visible());
    EXPECT_FALSE(f.PicNet.Visible());
    f.bNet.onClick();
    EXPECT_TRUE(f.PicNet.Visible());
    EXPECT_EQ(ListRequestsSince(before).size(), 6u);
}

TEST_F(NetTreeTest, ServerDownGivesEmptyCategoriesWithFinalTextsAndNoRetry) {
    Frmmain& f = Start("DOWN");
    f.bNet.onClick();
    EXPECT_TRUE(f.IsNetLoaded);
    const wchar_t* texts[] = {L"音乐 MTV", L"动漫卡通", L"小 游 戏", L"祝福贺卡", L"学习资源", L"其    他"};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(Root(f, k).Text(), texts[k - 1]) << k;
        EXPECT_EQ(Root(f, k).Children(), 0) << k;
    }
    EXPECT_TRUE(Root(f, 1).Expanded());
    // with the server back, the lists are still not asked for again in this run
    SetEnvironmentVariableW(L"ZAVFLV_SERVER", Server("UP").c_str());
    const size_t before = Log().size();
    f.bNet.onClick();
    EXPECT_TRUE(ListRequestsSince(before).empty());
}

TEST_F(NetTreeTest, SlowServerKeepsTheWindowWorkingAndUnloadEndsTheWait) {
    Frmmain& f = Start("SLOW");
    const size_t before = Log().size();
    int ticks = 0, ticksAfterRequest = 0;
    std::wstring fetchingText, secondRootText, searchRootText;
    bool paneSwitched = false;
    runtime::Timer tick;
    tick.Interval(50);
    tick.onTimer = [&] {
        ++ticks;
        if (ListRequestsSince(before).empty()) return;
        if (++ticksAfterRequest == 1) {
            fetchingText = Root(f, 1).Text();
            secondRootText = Root(f, 2).Text();
            f.bNet.onClick();  // during the fetch: only the pane
            f.bLocal.onClick();
            paneSwitched = f.PList.Visible();
            f.bNet.onClick();
            f.TxtSearch.Text(L"abc");
            f.bSearch2.onClick();  // a search while a channel request runs does nothing
            searchRootText = Root(f, 7).Text();
        }
        if (ticksAfterRequest == 4) {
            tick.Enabled(false);
            f.Unload();
        }
    };
    testsupport::TestResponder noBoxes;
    f.bNet.onClick();  // returns once the unload has ended the wait
    EXPECT_EQ(ticksAfterRequest, 4);
    EXPECT_EQ(fetchingText, L"音乐 MTV  获取中...");
    EXPECT_EQ(secondRootText, L"动漫卡通");
    EXPECT_EQ(searchRootText, L"搜索结果");
    EXPECT_TRUE(paneSwitched);
    EXPECT_EQ(ListRequestsSince(before), std::vector<std::string>{"SLOW /flvplayer/php/getflash.php?classid=1"});
    EXPECT_FALSE(f.IsNetLoaded);
    runtime::DoEvents();
    EXPECT_FALSE(Frmmain::IsLoaded());
}

TEST_F(NetTreeTest, SearchSendsTheTextWholeAndASecondSearchReplacesTheResults) {
    Frmmain& f = Start("UP");
    f.bNet.onClick();
    Root(f, 2).Expanded(true);
    const size_t before = Log().size();
    const std::wstring A = Server("UP") + L"/swf/";
    const std::vector<Item> first = {
        {L"Search" + A + L"s1.swf?q=a%20b%26c%20%E4%B8%AD%E6%96%87", L"搜:a b&c 中文"},
        {L"Search" + A + L"m1.swf", L"同址频道"},  // also a channel: shown twice
    };
    const std::vector<Item> second = {{L"Search" + A + L"s1.swf?q=second", L"搜:second"}};
    f.TxtSearch.Text(L"a b&c 中文");
    f.bSearch2.onClick();
    EXPECT_EQ(ListRequestsSince(before),
              std::vector<std::string>{"UP /flvplayer/php/getflash.php?word=a%20b%26c%20%E4%B8%AD%E6%96%87"});
    EXPECT_EQ(ChildrenOf(Root(f, 7)), first);
    EXPECT_EQ(Root(f, 7).Text(), L"搜索结果  搜索完成...");
    EXPECT_TRUE(Root(f, 7).Expanded());
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Root(f, k).Expanded()) << k;
    EXPECT_TRUE(f.NetTree.Nodes().Exists(A + L"m1.swf"));

    // Enter in the search box, through the box's own window
    const testsupport::GdiObjects gdi;
    f.TxtSearch.Text(L"second");
    SendMessageW(f.TxtSearch.hWnd(), WM_CHAR, 13, 0);
    EXPECT_EQ(ChildrenOf(Root(f, 7)), second);
    f.TxtSearch.Text(L"a b&c 中文");
    SendMessageW(f.TxtSearch.hWnd(), WM_CHAR, 13, 0);
    EXPECT_EQ(ChildrenOf(Root(f, 7)), first);
    EXPECT_EQ(ListRequestsSince(before).size(), 3u);
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});
    EXPECT_TRUE(f.IsNetLoaded);  // the search neither needs nor changes it
}

TEST_F(NetTreeTest, BlankSearchShowsTheMessageAndLeavesTheTree) {
    Frmmain& f = Start("UP");
    const size_t before = Log().size();
    for (const wchar_t* text : {L"", L"    "}) {
        testsupport::TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        f.TxtSearch.Text(text);
        f.bSearch2.onClick();
        ASSERT_EQ(answers.Requests().size(), 1u);
        const runtime::DialogRequest& r = answers.Requests()[0];
        EXPECT_EQ(r.prompt, L"请输入要搜索的关键字！");
        EXPECT_EQ(r.title, L"提示");
        EXPECT_EQ(r.flags, runtime::vbCritical | runtime::vbOKOnly);
    }
    EXPECT_EQ(Root(f, 7).Text(), L"搜索结果");
    EXPECT_EQ(Root(f, 7).Children(), 0);
    EXPECT_TRUE(ListRequestsSince(before).empty());
    EXPECT_FALSE(f.IsNetLoaded);
}

TEST_F(NetTreeTest, DoubleClickPlaysASearchResultAndAddsItsRow) {
    Frmmain& f = Start("UP");
    f.bNet.onClick();
    f.TxtSearch.Text(L"x");
    f.bSearch2.onClick();
    runtime::Node* result = Root(f, 7).Child();
    ASSERT_NE(result, nullptr);
    const std::wstring address = Swf("s1") + L"?q=x";
    f.NetTree.SelectedItem(result);
    const POINT p = PointOf(f, *result);
    ASSERT_GE(p.x, 0);
    const int rows = f.PlayList.ListCount;
    const size_t before = Log().size();
    SendMessageW(f.NetTree.hWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ASSERT_EQ(f.PlayList.ListCount, rows + 1);
    f.PlayList.GetData(f.PlayList.ListCount);
    EXPECT_EQ(f.PlayList.gFileName, address);
    EXPECT_EQ(f.PlayList.gTitle, L"搜:x");
    EXPECT_EQ(f.PlayList.Playing, f.PlayList.ListCount);
    EXPECT_EQ(f.SWF.Movie(), address);
    EXPECT_EQ(startup::gMediaKind, L"swf");
    EXPECT_EQ(startup::gCurrentMedia, address);
    EXPECT_FALSE(startup::gStopped);
    EXPECT_TRUE(f.SWF.Visible());
    EXPECT_FALSE(f.Logo.Visible());
    EXPECT_TRUE(f.bPause.Visible());
    EXPECT_FALSE(f.bPlay.Visible());
    EXPECT_TRUE(f.bPlay.Status());
    EXPECT_TRUE(commands::FrmMenu::Get().mPauseMovie.Visible());
    EXPECT_FALSE(commands::FrmMenu::Get().mPlayMovie.Visible());
    EXPECT_TRUE(f.LabTime.Visible());
    EXPECT_FALSE(f.LabStatus.Visible());
    EXPECT_TRUE(f.Timer1.Enabled());
    // the movie arrives from the address: the served SWF's three frames
    EXPECT_TRUE(runtime::PumpUntil([&] { return f.SWF.ReadyState() == 4; }, 60000));
    EXPECT_EQ(f.SWF.TotalFrames(), 3);
    std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin() + static_cast<long>(before), log.end(), "UP /swf/s1.swf?q=x"), log.end());
}

TEST_F(NetTreeTest, OnlyWebAddressesOfChannelsAndResultsPlay) {
    Frmmain& f = Start("UP");
    f.bNet.onClick();
    f.TxtSearch.Text(L"x");
    f.bSearch2.onClick();
    const std::wstring A = Server("UP") + L"/swf/";
    struct Case {
        std::wstring key;
        const wchar_t* plays;  // the address, or null
    } cases[] = {
        {A + L"m1.swf", L"m1"},
        {L"Search" + A + L"m1.swf", L"m1"},
        {L"Music", nullptr},
        {L"Search", nullptr},
        {L"HTTP://127.0.0.1/swf/g3.swf", nullptr},
        {L"ftp://127.0.0.1/g4.swf", nullptr},
        {A + L"g2.swf\r\n", nullptr},  // a line break left in the address
        {L"", nullptr},                // no node selected
    };
    for (const Case& c : cases) {
        f.SWF.Movie(L"");
        runtime::Node* node = c.key.empty() ? nullptr : &f.NetTree.Nodes().Item(c.key);
        f.NetTree.SelectedItem(node);
        const int rows = f.PlayList.ListCount;
        commands::Main()->PlayNetList();  // as the menu's play item calls it
        EXPECT_EQ(f.PlayList.ListCount, rows + (c.plays ? 1 : 0)) << N(c.key);
        EXPECT_EQ(f.SWF.Movie(), c.plays ? A + c.plays + L".swf" : L"") << N(c.key);
    }
}

TEST_F(NetTreeTest, MenuOnlyOnTheSelectedItem) {
    Frmmain& f = Start("UP");
    f.bNet.onClick();
    runtime::Node& m1 = Root(f, 1).Children() ? *Root(f, 1).Child() : Root(f, 1);
    runtime::Node& m2 = *m1.Next();
    runtime::Node& music = Root(f, 1);
    const POINT p1 = PointOf(f, m1), p2 = PointOf(f, m2), pm = PointOf(f, music);
    ASSERT_GE(p1.x, 0);
    ASSERT_GE(p2.x, 0);
    ASSERT_GE(pm.x, 0);
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    const std::vector<std::wstring> captions = {L"播放(&P)", L"-", L"添加到列表(&A)", L"下载到本机(&D)"};
    struct Case {
        const char* name;
        runtime::Node* selected;
        POINT at;
        int button;
        bool shows;
    } cases[] = {
        {"the selected channel", &m1, p1, 2, true},
        {"another channel than the selected one", &m1, p2, 2, false},
        {"the selected root", &music, pm, 2, false},
        {"nothing selected", nullptr, p1, 2, false},
        {"the left button", &m1, p1, 1, false},
    };
    std::optional<testsupport::GdiObjects> gdi;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            f.NetTree.SelectedItem(c.selected);
            testsupport::PopupRecord record;
            testsupport::DrivePopup(
                f, [&] { f.NetTree.onMouseUp(c.button, 0, static_cast<float>(c.at.x), static_cast<float>(c.at.y)); },
                [](HWND) { EndMenu(); }, record);
            EXPECT_FALSE(record.closedBySafety) << c.name;
            if (!c.shows) {
                EXPECT_TRUE(record.shown.empty()) << c.name;
                continue;
            }
            ASSERT_EQ(record.shown.size(), 1u) << c.name;
            EXPECT_EQ(record.shown[0], captions) << c.name;
            EXPECT_EQ(record.defaults[0], menu.mNetPlay.CommandId()) << c.name;  // the play item, bold
        }
        if (round == 0) gdi.emplace();
    }
    EXPECT_EQ(gdi->Kept(), std::vector<std::string>{});

    // a move over the tree gives the window back its arrow
    f.MousePointer(runtime::vbSizeWE);
    SendMessageW(f.NetTree.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p1.x, p1.y));
    EXPECT_EQ(f.MousePointer(), runtime::vbDefault);
}

TEST_F(NetTreeTest, RemoveChildNodesEmptiesOnlyThatNode) {
    Frmmain& f = Start("UP");
    f.bNet.onClick();
    f.RemoveChildNodes(Root(f, 3));
    EXPECT_EQ(Root(f, 3).Children(), 0);
    EXPECT_EQ(Root(f, 1).Children(), 2);
    EXPECT_EQ(f.NetTree.Nodes().Count(), 7 + 2 + 2 + 1);
    f.RemoveChildNodes(Root(f, 4));  // none to remove
    EXPECT_EQ(f.NetTree.Nodes().Count(), 12);
    // the removed keys are free again
    f.NetTree.Nodes().Add(L"Game", runtime::tvwChild, Server("UP") + L"/swf/g1.swf", L"again", 8);
    EXPECT_EQ(Root(f, 3).Children(), 1);
}

TEST_F(NetTreeTest, SearchButtonShowsTheSearchWindowModeless) {
    Frmmain& f = Start("UP");
    f.bSearch.onClick();
    ASSERT_TRUE(online::FrmSearch::IsLoaded());
    online::FrmSearch& s = online::FrmSearch::Get();
    EXPECT_TRUE(s.Visible());
    EXPECT_EQ(s.Caption(), L"视频搜索");
    EXPECT_TRUE(f.Enabled());  // modeless: the main window goes on
    // owned by the main window: above it while it stays on top, and the keys back to it as it closes
    EXPECT_EQ(GetWindow(s.hWnd(), GW_OWNER), f.hWnd());
    s.XpCommand3.onClick();
    runtime::DoEvents();
    EXPECT_FALSE(online::FrmSearch::IsLoaded());
}

#else
// The filled channel pane and the search window on the screen, saved for a look.
void SaveScreen(HWND window, const std::string& name) {
    const std::string dir = testsupport::Env("ZAVFLV_GETFLASH");
    EXPECT_TRUE(testsupport::SaveWindowBitmap(window, testsupport::HostPath(dir + "/shots/" + name + ".bmp"))) << name;
}

// The colours on the screen inside a tree item's row, as the screenshot holds them.
std::map<COLORREF, int> ItemColours(HWND tree, HTREEITEM item) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    std::map<COLORREF, int> colours;
    if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return colours;
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
    HDC screen = GetDC(nullptr);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ++colours[GetPixel(screen, x, y)];
    ReleaseDC(nullptr, screen);
    return colours;
}

// Whatever paints were asked for have been made.
void Painted() {
    runtime::PumpUntil([] { return !runtime::EventsPending(); }, 5000);
}

TEST_F(NetTreeTest, ScreenshotsOfTheFilledChannelPaneAndTheSearchWindow) {
    Frmmain& f = Start("UP");
    f.Move(0, 0, 760 * 15.0f, 520 * 15.0f);
    SetForegroundWindow(f.hWnd());
    f.bNet.onClick();
    f.TxtSearch.Text(L"音乐");
    f.bSearch2.onClick();
    Root(f, 1).Expanded(true);
    Root(f, 3).Expanded(true);
    f.NetTree.SelectedItem(Root(f, 1).Child());
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Painted();
    SaveScreen(f.PicList.hWnd(), "channel_pane");
    SaveScreen(f.hWnd(), "main_window_channels");
    // What the picture shows: every visible row down to the pane's bottom carries its text (more
    // than one colour), the roots and the two expanded categories' channels.
    HWND tree = f.NetTree.hWnd();
    auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    ASSERT_NE(selected, nullptr);
    const std::map<COLORREF, int> chosen = ItemColours(tree, selected);
    ASSERT_GT(chosen.size(), 1u) << "the selected row's text";
    int rows = 0;
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); item;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                         reinterpret_cast<LPARAM>(item)))) {
        const std::map<COLORREF, int> colours = ItemColours(tree, item);
        if (colours.empty()) break;  // below the pane's bottom
        ++rows;
        EXPECT_GT(colours.size(), 1u) << "row " << rows << " shows its text";
    }
    EXPECT_GE(rows, 7 + 2 + 4) << "the roots and the expanded channels";

    f.bSearch.onClick();
    online::FrmSearch& s = online::FrmSearch::Get();
    SetForegroundWindow(s.hWnd());
    RedrawWindow(s.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Painted();
    SaveScreen(s.hWnd(), "search_window");
    // the search window is on top where it stands, its caption drawn
    RECT r{};
    GetWindowRect(s.hWnd(), &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(GetAncestor(WindowFromPoint(centre), GA_ROOT), s.hWnd());
    // and drawn: its frame, fields and buttons, not one flat colour
    std::map<COLORREF, int> colours;
    HDC screen = GetDC(nullptr);
    for (int y = r.top; y < r.bottom; y += 3)
        for (int x = r.left; x < r.right; x += 3) ++colours[GetPixel(screen, x, y)];
    ReleaseDC(nullptr, screen);
    EXPECT_GE(colours.size(), 4u);
}
#endif

}  // namespace
