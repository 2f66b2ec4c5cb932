// The search window and the add-results window under Wine against the fake video sites: one search
// per site, no result, Stop, the keyword's encoding and history, adding checked rows to the
// playlist, the menus' way in, closing either window while it works, drawing objects given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/tests/search_fixture.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"
#include "testsupport/temp_files.h"

using namespace search_test;
using testsupport::TestResponder;

namespace {

const wchar_t kDog[] = L"小狗";  // %D0%A1%B9%B7 in GBK: no other test program searches it
const char kDogSent[] = "%D0%A1%B9%B7";

// Temporary files of the search window's animation now in the user's temporary folder.
int AnimationCopies() { return testsupport::FilesNamed(PubModel::GetTempDir(), L"zfs", L".tmp"); }

}  // namespace

TEST_F(SearchTest, OpensWithItsControlsTheStoredSiteAndTheLastKeyword) {
    PubModel::WriteIniValue(L"SearchList", std::wstring(L"旧的"), std::wstring(L"1"), History());
    PubModel::WriteIniValue(L"SearchList", std::wstring(L"a=b [c]"), std::wstring(L"1"), History());
    PubModel::WriteXmlAttr(configFile, L"player", L"search", L"3");
    const int copies = AnimationCopies();
    online::FrmSearch& s = Open();
    EXPECT_EQ(AnimationCopies(), copies) << "the temporary copy of the animation is gone again";
    EXPECT_EQ(s.Caption(), L"视频搜索");
    RECT client{};
    GetClientRect(s.hWnd(), &client);
    EXPECT_EQ(client.right, 587);
    EXPECT_EQ(s.Combo1.ListCount(), 5);
    EXPECT_EQ(s.Combo1.Text(), L"优酷网");
    ASSERT_EQ(s.Text1.ListCount(), 2);
    EXPECT_EQ(s.Text1.List(1), L"a=b [c]") << "the list store's escaping keeps the key whole";
    EXPECT_EQ(s.Text1.Text(), L"a=b [c]");
    EXPECT_EQ(s.Frame1.Caption(), L"搜索结果");
    EXPECT_FALSE(s.GIFPlay1.Visible());
    EXPECT_TRUE(s.GIFPlay1.GIFLoaded());
    EXPECT_EQ(s.GIFPlay1.GIFWidth(), 100);
    EXPECT_EQ(s.GIFPlay1.GIFHeight(), 9);
    EXPECT_GT(s.GIFPlay1.GIFFrames(), 1);
    EXPECT_TRUE(s.XpCommand1.Visible());
    EXPECT_FALSE(s.XpCommand4.Visible());
    EXPECT_EQ(s.ListView1.ColumnHeaders().Count(), 2);
    EXPECT_TRUE(s.ListView1.Checkboxes());
    EXPECT_EQ(s.ImageList1.Count(), 1);
    EXPECT_EQ(s.XpCommand1.Font().Name(), L"宋体");
    s.Unload();
    runtime::DoEvents();

    for (const wchar_t* stored : {L"5", L"-1", L"x"}) {
        PubModel::WriteXmlAttr(configFile, L"player", L"search", stored);
        online::FrmSearch& again = Open();
        EXPECT_EQ(again.Combo1.Text(), L"酷6 网") << stored;
        again.Unload();
        runtime::DoEvents();
    }
}

TEST_F(SearchTest, OneSearchPerSiteFillsTheListFromEveryPage) {
    const std::wstring h = L"http://" + Host();
    struct Case {
        int site;
        long rows;
        std::wstring firstTitle, firstAddress;
        std::vector<std::string> pages;  // the paths asked for, in order
    } cases[] = {
        {0, 6, L"小狗 第1页 视频1", h + L"/show/k11.html", {"/video_do@key_%D0%A1%B9%B7", "/video_do@key_%D0%A1%B9%B7&p=2"}},
        {1, 9, L"小狗 土豆1-1", h + L"/programs/view/t11/",
         {"/isearch.do?kw=%D0%A1%B9%B7&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=1",
          "/isearch.do?kw=%D0%A1%B9%B7&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=2",
          "/isearch.do?kw=%D0%A1%B9%B7&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=3"}},
        {2, 6, L"小狗 飞视11", h + L"/video/11.html",
         {"/search.php?keyword=%D0%A1%B9%B7&type=video&Submit=%CB%D1+%CB%F7", "/search.php?offset=2&&keyword=%D0%A1%B9%B7"}},
        {3, 6, L"小狗 优酷1-1", h + L"/v_show/id_y11.html",
         {"/search_video/q_%D0%A1%B9%B7/options_,,1,,1,,,25/orips_25/orip_1/pagesize_100", "/search_video/q_%D0%A1%B9%B7/page_2"}},
        {4, 6, L"小狗 YouTube 1-1", h + L"/watch?v=u11",
         {"/results?search_query=%D0%A1%B9%B7&search=Search", "/results?search_query=%D0%A1%B9%B7&page=2"}},
    };
    online::FrmSearch& s = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        const std::size_t before = testsupport::FakeSitesLog().size();
        ASSERT_TRUE(Search(s, kDog, c.site));
        EXPECT_EQ(s.ListView1.ListItems().Count(), c.rows);
        runtime::ListItem& first = s.ListView1.ListItems().Item(1);
        EXPECT_EQ(first.Text(), c.firstTitle);
        EXPECT_EQ(first.SubItems(1), c.firstAddress);
        EXPECT_EQ(first.SmallIcon(), 1);
        EXPECT_EQ(s.Frame1.Caption(), L"搜索结果 共找到：" + std::to_wstring(c.rows) + L"个相关视频");
        EXPECT_EQ(s.Frame1.ForeColor(), 0xFF0000u);
        EXPECT_EQ(s.NowIndex, static_cast<long>(c.pages.size()));
        EXPECT_EQ(PathsSince(before, kDogSent), c.pages);
        EXPECT_EQ(PubModel::ReadXmlAttr(configFile, L"player", L"search"), std::to_wstring(c.site));
        for (const std::wstring& t : Titles(s)) EXPECT_NE(t, L"立即播放");
    }
    // the keyword is listed once in the history
    std::vector<std::wstring> keys;
    PubModel::GetIniKeys(keys, L"SearchList", History());
    EXPECT_EQ(PubModel::SafeUBound(keys), 1);
}

TEST_F(SearchTest, NoResultEndsAtOnceAndAnEmptyKeywordAsksForOne) {
    online::FrmSearch& s = Open();
    ASSERT_TRUE(Search(s, L"无结果", 0));
    EXPECT_EQ(s.ListView1.ListItems().Count(), 0);
    EXPECT_EQ(s.Frame1.Caption(), L"搜索结果 共找到：0个相关视频");

    const std::size_t before = testsupport::FakeSitesLog().size();
    DeleteFileW(History().c_str());
    TestResponder answers;
    answers.MsgBox(runtime::vbOK);
    s.Text1.Text(L"");
    s.XpCommand1_Click();
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].prompt, L"请输入要搜索的视频名称！");
    EXPECT_EQ(answers.Requests()[0].title, L"提示");
    EXPECT_EQ(answers.Requests()[0].flags & 0xF0, runtime::vbCritical);
    runtime::DoEvents();
    // other test programs search the sites meanwhile: a search of this window's site for the
    // empty keyword is what a navigation would have asked for
    std::vector<std::string> empty;
    for (const std::string& p : PathsSince(before, "/video_do@key_"))
        if (p == "/video_do@key_" || p.rfind("/video_do@key_&", 0) == 0) empty.push_back(p);
    EXPECT_TRUE(empty.empty()) << "no navigation";
    EXPECT_EQ(GetFileAttributesW(History().c_str()), INVALID_FILE_ATTRIBUTES) << "the history is not touched";
}

TEST_F(SearchTest, TheKeywordIsOneComponentOfTheRequest) {
    online::FrmSearch& s = Open();
    const std::size_t before = testsupport::FakeSitesLog().size();
    ASSERT_TRUE(Search(s, L"a b&c/中文#?", 4));
    std::vector<std::string> paths = PathsSince(before, "search_query=a%20b");
    ASSERT_GE(paths.size(), 1u);
    EXPECT_EQ(paths[0], "/results?search_query=a%20b%26c%2F%D6%D0%CE%C4%23%3F&search=Search");
    // the sites read the keyword back whole
    ASSERT_GE(s.ListView1.ListItems().Count(), 1);
    EXPECT_EQ(s.ListView1.ListItems().Item(1).Text(), L"a b&c/中文#? YouTube 1-1");
    std::vector<std::wstring> keys;
    PubModel::GetIniKeys(keys, L"SearchList", History());
    ASSERT_EQ(PubModel::SafeUBound(keys), 1);
    EXPECT_EQ(keys[1], L"a b&c/中文#?");
}

TEST_F(SearchTest, StopDuringPageOneKeepsItsRowsAndEndsThere) {
    online::FrmSearch& s = Open();
    const std::size_t before = testsupport::FakeSitesLog().size();
    s.Combo1.ListIndex(0);
    s.Text1.Text(kDog);
    s.XpCommand1_Click();
    EXPECT_EQ(s.Frame1.Caption(), L"搜索结果 正在搜索...");
    EXPECT_EQ(s.Frame1.ForeColor(), 0x0000FFu);
    EXPECT_TRUE(s.GIFPlay1.Visible());
    EXPECT_TRUE(s.XpCommand4.Visible());
    s.XpCommand4_Click();
    EXPECT_TRUE(s.IsStop);
    EXPECT_TRUE(s.XpCommand1.Visible());
    EXPECT_FALSE(s.XpCommand4.Visible());
    EXPECT_TRUE(s.GIFPlay1.Visible()) << "the animation stays until the page is done";
    ASSERT_TRUE(runtime::PumpUntil([&] { return !s.GIFPlay1.Visible(); }, 60000));
    EXPECT_EQ(s.ListView1.ListItems().Count(), 3);
    EXPECT_EQ(s.Frame1.Caption(), L"搜索结果 共找到：3个相关视频");
    EXPECT_EQ(PathsSince(before, kDogSent).size(), 1u);
}

TEST_F(SearchTest, CheckLabelsClearHistoryAndTheAddMessages) {
    online::FrmSearch& s = Open();
    {
        TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        s.XpCommand2_Click();
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].prompt, L"列表中没有任何视频,请先进行搜索！");
    }
    s.Label2_Click();  // nothing to check
    ASSERT_TRUE(Search(s, kDog, 2));
    s.Label2_Click();
    for (int i = 1; i <= s.ListView1.ListItems().Count(); ++i) EXPECT_TRUE(s.ListView1.ListItems().Item(i).Checked());
    s.Label3_Click();
    for (int i = 1; i <= s.ListView1.ListItems().Count(); ++i) EXPECT_FALSE(s.ListView1.ListItems().Item(i).Checked());
    {
        TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        s.XpCommand2_Click();
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].prompt, L"没有选择任何要播放的视频！");
        EXPECT_FALSE(online::FrmGetURL::IsLoaded()) << "no hidden window is left behind";
    }
    ASSERT_EQ(s.Text1.ListCount(), 0) << "a new keyword shows at the next opening";
    s.LoadURL(L"SearchList", History());
    EXPECT_EQ(s.Text1.ListCount(), 1);
    s.Label6_Click();
    EXPECT_EQ(s.Text1.ListCount(), 0);
    std::vector<std::wstring> keys;
    PubModel::GetIniKeys(keys, L"SearchList", History());
    EXPECT_EQ(PubModel::SafeUBound(keys), 0);
}

TEST_F(SearchTest, CheckedRowsReachThePlaylistAndRowOnePlays) {
    online::FrmSearch& s = Open();
    ASSERT_TRUE(Search(s, kDog, 0));
    ASSERT_EQ(s.ListView1.ListItems().Count(), 6);
    s.ListView1.ListItems().Item(2).Checked(true);
    s.ListView1.ListItems().Item(5).Checked(true);
    bool sawWork = false;
    std::vector<std::wstring> counts;
    // the add-results window as it works: its counters at the first row
    runtime::Timer watch;
    watch.Interval(1);
    watch.onTimer = [&] {
        if (online::FrmGetURL* g = online::FrmGetURL::Instance()) {
            sawWork = sawWork || g->Visible();
            if (counts.empty() || counts.back() != g->Label4.Caption()) counts.push_back(g->Label4.Caption());
            EXPECT_EQ(g->Label2.Caption(), L"2个文件");
            EXPECT_EQ(g->Caption(), L"解析视频地址");
        }
    };
    watch.Enabled(true);
    s.XpCommand2_Click();
    watch.Enabled(false);
    runtime::DoEvents();
    EXPECT_TRUE(sawWork);
    EXPECT_FALSE(online::FrmGetURL::IsLoaded());
    EXPECT_FALSE(online::FrmSearch::IsLoaded()) << "the search window closes after adding";
    const std::wstring h = L"http://" + Host();
    ASSERT_EQ(main.list.ListCount, 2);
    main.list.GetData(1);
    EXPECT_EQ(main.list.gTitle, L"小狗 第1页 视频2");
    EXPECT_EQ(main.list.gFileName, h + L"/flv/ku6_k12.html.flv");
    main.list.GetData(2);
    EXPECT_EQ(main.list.gTitle, L"小狗 第2页 视频2");
    ASSERT_EQ(main.played.size(), 1u);
    EXPECT_EQ(main.played[0], h + L"/flv/ku6_k12.html.flv");
    EXPECT_EQ(main.list.Playing, 1);
    EXPECT_EQ(main.list.Selected, 1);
}

TEST_F(SearchTest, TheAddResultsWindowSkipsWhatItCannotResolveAndAppendsBehindRows) {
    const std::wstring h = L"http://" + Host();
    main.list.AddItem(L"http://elsewhere/a.flv", L"", L"already", L"0", 0, L"", L"");
    online::FrmGetURL& g = online::FrmGetURL::Get();
    g.AddRow(L"one", h + L"/v_show/id_y11.html");
    g.AddRow(L"two", h + L"/v_show/id_none.html");
    g.AddRow(L"three", h + L"/v_show/id_y13.html");
    g.ShowCounts();
    EXPECT_EQ(g.Label2.Caption(), L"3个文件");
    EXPECT_EQ(g.Label4.Caption(), L"0个文件");
    g.Show(runtime::vbModeless);
    RECT client{};
    GetClientRect(g.hWnd(), &client);
    EXPECT_EQ(client.right, 401);
    EXPECT_EQ(client.bottom, 69);
    g.GetUrl(L"优酷网");
    runtime::DoEvents();
    EXPECT_FALSE(online::FrmGetURL::IsLoaded());
    ASSERT_EQ(main.list.ListCount, 3);
    main.list.GetData(2);
    EXPECT_EQ(main.list.gTitle, L"one");
    main.list.GetData(3);
    EXPECT_EQ(main.list.gTitle, L"three");
    EXPECT_TRUE(main.played.empty()) << "the list had rows: nothing starts";

    // an empty work list closes the window too
    online::FrmGetURL& empty = online::FrmGetURL::Get();
    empty.ShowCounts();
    empty.Show(runtime::vbModeless);
    empty.GetUrl(L"优酷网");
    runtime::DoEvents();
    EXPECT_FALSE(online::FrmGetURL::IsLoaded());
}

TEST_F(SearchTest, ClosingTheAddResultsWindowDuringTheFeishiWaitEndsItsWork) {
    const std::wstring h = L"http://" + Host();
    online::FrmGetURL& g = online::FrmGetURL::Get();
    g.AddRow(L"hangs", h + L"/video/never.html");
    g.AddRow(L"later", h + L"/video/12.html");
    g.ShowCounts();
    g.Show(runtime::vbModeless);
    const std::size_t before = testsupport::FakeSitesLog().size();
    runtime::Timer closer;
    closer.Interval(10);
    closer.onTimer = [&] {
        // once the post is out, the user closes the window
        for (const std::string& p : PathsSince(before, "/video/getinfo.php"))
            if (p == "/video/getinfo.php") {
                closer.Enabled(false);
                if (online::FrmGetURL* w = online::FrmGetURL::Instance()) w->Unload();
                return;
            }
    };
    closer.Enabled(true);
    g.GetUrl(L"飞视网");  // returns without waiting for the site's time-out
    closer.Enabled(false);
    runtime::DoEvents();
    EXPECT_FALSE(online::FrmGetURL::IsLoaded());
    EXPECT_EQ(main.list.ListCount, 0) << "the second row is not resolved";
}

TEST_F(SearchTest, EscDuringTheWalkOfABigPageClosesTheWindowSafely) {
    online::FrmSearch& s = Open();
    s.Combo1.ListIndex(0);
    s.Text1.Text(L"big300");
    s.XpCommand1_Click();
    // Esc once the walk has added rows of page 1, and while it goes on
    runtime::Timer esc;
    esc.Interval(1);
    esc.onTimer = [&] {
        online::FrmSearch* w = online::FrmSearch::Instance();
        if (w && w->ListView1.ListItems().Count() >= 20) {
            esc.Enabled(false);
            PostMessageW(w->hWnd(), WM_CHAR, VK_ESCAPE, 0);
        }
    };
    esc.Enabled(true);
    ASSERT_TRUE(runtime::PumpUntil([] { return !online::FrmSearch::IsLoaded(); }, 60000));
    esc.Enabled(false);
    // whatever the browser still delivers finds no window
    for (int i = 0; i < 20; ++i) runtime::DoEvents();
}

TEST_F(SearchTest, EnterDuringAWalkStartsTheNewSearchAlone) {
    online::FrmSearch& s = Open();
    s.Combo1.ListIndex(0);
    s.Text1.Text(L"big300");
    s.XpCommand1_Click();
    bool pressed = false;
    runtime::Timer enter;
    enter.Interval(1);
    enter.onTimer = [&] {
        online::FrmSearch* w = online::FrmSearch::Instance();
        if (w && w->ListView1.ListItems().Count() >= 10) {
            enter.Enabled(false);
            pressed = true;
            w->Text1.Text(kDog);
            int key = 13;
            w->Text1.onKeyPress(key);
        }
    };
    enter.Enabled(true);
    ASSERT_TRUE(runtime::PumpUntil([&] { return pressed; }, 60000));
    ASSERT_TRUE(Finished());
    enter.Enabled(false);
    EXPECT_EQ(s.ListView1.ListItems().Count(), 6);
    for (const std::wstring& t : Titles(s)) EXPECT_EQ(t.rfind(L"小狗", 0), 0u) << "no row of the abandoned walk";
}

TEST_F(SearchTest, TheMenusWayInAndTheCreditsStep) {
    online::OnlineForms& forms = online::Online();
    online::FrmSearch& s = Open();
    EXPECT_EQ(forms.SearchResultCount(), 0);
    ASSERT_TRUE(Search(s, kDog, 3));
    EXPECT_EQ(forms.SearchResultCount(), 6);
    EXPECT_EQ(forms.SearchSite(), L"优酷网");
    EXPECT_FALSE(forms.SelectedSearchResult());
    s.ListView1.ListItems().Item(4).Selected(true);
    auto picked = forms.SelectedSearchResult();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->title, L"小狗 优酷2-1");
    forms.ResolveSearchResult(picked, forms.SearchSite());
    runtime::DoEvents();
    ASSERT_EQ(main.list.ListCount, 1);
    EXPECT_EQ(main.played, std::vector<std::wstring>{L"http://" + Host() + L"/y21_file.flv"});
    EXPECT_TRUE(online::FrmSearch::IsLoaded()) << "the search window stays";

    EXPECT_EQ(creditsSteps, 0);
    s.GIFPlay1.onDblClick();
    EXPECT_EQ(creditsSteps, 1);
}

TEST_F(SearchTest, FiveSearchesGiveTheirDrawingObjectsBack) {
    {  // the first opening loads what stays for the process (fonts, cursors, the button icons)
        Open();
        online::FrmSearch::Get().Unload();
        runtime::DoEvents();
    }
    testsupport::GdiObjects before;
    for (int site = 0; site < 5; ++site) {
        online::FrmSearch& s = Open();
        ASSERT_TRUE(Search(s, kDog, site));
        s.Label2_Click();
        s.Unload();
        runtime::DoEvents();
    }
    EXPECT_EQ(before.Kept(), std::vector<std::string>{});
}
