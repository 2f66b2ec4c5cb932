// The search window's rules over tables of elements: which links become rows and with what text,
// the exact "/video/" address, the paging decisions, the no-result finish, Stop, the stored site
// and the keyword's encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/search_rules.h"

using namespace online::search;

namespace {

struct El : PageElement {
    std::wstring tag, href, text, title;
    int reads = 0;  // how many properties the rules read
    El(std::wstring t, std::wstring h, std::wstring x, std::wstring ti = {})
        : tag(std::move(t)), href(std::move(h)), text(std::move(x)), title(std::move(ti)) {}
    std::wstring TagName() override { return ++reads, tag; }
    std::wstring Href() override { return ++reads, href; }
    std::wstring InnerText() override { return ++reads, text; }
    std::wstring Title() override { return ++reads, title; }
};

struct Page : ResultPage {
    std::vector<El> els;
    long Length() override { return static_cast<long>(els.size()); }
    PageElement* Item(long i) override { return &els[static_cast<size_t>(i)]; }
};

online::SiteHosts Hosts() {
    online::SiteHosts h;
    h.ku6Search = L"s.k";
    h.ku6Page = L"p.k";
    h.tudouSearch = L"s.t";
    h.tudouPage = L"p.t";
    h.feishi = L"f.s";
    h.youkuSearch = L"s.y";
    h.youkuPage = L"p.y";
    h.youtube = L"yt:8080";
    return h;
}

std::vector<ResultRow> Rows(Site site, Page& page) {
    std::vector<ResultRow> rows;
    EXPECT_TRUE(CollectRows(site, Hosts(), page, nullptr, [&](const ResultRow& r) { rows.push_back(r); }));
    return rows;
}

}  // namespace

TEST(SearchRules, ResultLinksOfEverySite) {
    struct Case {
        Site site;
        El element;
        bool row;
        std::wstring title;
    } cases[] = {
        {Ku6, {L"A", L"http://p.k/show/1.html", L" 狗 "}, true, L" 狗 "},  // untrimmed
        {Ku6, {L"a", L"http://P.K/SHOW/1.html", L"x"}, true, L"x"},      // letter case ignored
        {Ku6, {L"A", L"http://p.k/show/1.html", L"立即播放"}, false, L""},
        {Ku6, {L"A", L"http://p.k/show/1.html", L" 立即播放 "}, false, L""},
        {Ku6, {L"A", L"http://p.k/show/1.html", L"  "}, false, L""},  // the thumbnail
        {Ku6, {L"DIV", L"http://p.k/show/1.html", L"x"}, false, L""},
        {Ku6, {L"A", L"http://other/show/1.html", L"x"}, false, L""},
        {Ku6, {L"A", L"javascript:go('http://p.k/show/1.html')", L"x"}, false, L""},  // not a web address
        {Ku6, {L"A", L"file:///http://p.k/show/", L"x"}, false, L""},
        {Tudou, {L"A", L"http://p.t/programs/view/a/", L"inner", L" 标题 "}, true, L" 标题 "},
        {Tudou, {L"A", L"http://p.t/programs/view/a/", L"inner", L"  "}, false, L""},
        {Feishi, {L"A", L"http://f.s/video/1.html", L"飞"}, true, L"飞"},
        {Feishi, {L"A", L"http://f.s/video/", L"视频"}, false, L""},  // exactly the bare address
        {Feishi, {L"A", L"http://f.s/video/?", L"视频"}, true, L"视频"},
        {Youku, {L"A", L"http://p.y/v_show/id_1.html", L"优"}, true, L"优"},
        {YouTube, {L"A", L"http://yt:8080/watch?v=1", L"u"}, true, L"u"},
        {YouTube, {L"A", L"https://yt:8080/watch?v=1", L"u"}, false, L""},  // holds no "http://" + host
    };
    for (Case& c : cases) {
        auto row = RowOf(c.site, Hosts(), c.element);
        EXPECT_EQ(row.has_value(), c.row) << c.element.href << " " << c.element.text;
        if (row) {
            EXPECT_EQ(row->title, c.title);
            EXPECT_EQ(row->address, c.element.href);
        }
    }
}

TEST(SearchRules, AWalkReadsOnlyWhatItNeedsAndKeepsEveryQualifyingRow) {
    Page page;
    page.els = {{L"HTML", L"", L"the whole page"},
                {L"A", L"http://p.k/show/1.html", L""},
                {L"A", L"http://p.k/show/1.html", L"one"},
                {L"A", L"http://p.k/show/1.html", L"立即播放"},
                {L"A", L"http://p.k/show/1.html", L"one"}};  // the same address again: a second row
    auto rows = Rows(Ku6, page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, L"one");
    EXPECT_EQ(rows[1].address, L"http://p.k/show/1.html");
    EXPECT_EQ(page.els[0].reads, 1) << "the inner text of a big element is never built";
}

TEST(SearchRules, TheWalkYieldsAtEveryElementAndStopsWhenTold) {
    Page page;
    for (int i = 0; i < 10; ++i) page.els.push_back({L"A", L"http://p.k/show/" + std::to_wstring(i), L"v"});
    int yields = 0, added = 0;
    bool finished = CollectRows(Ku6, Hosts(), page, [&] { return ++yields < 4; }, [&](const ResultRow&) { ++added; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(yields, 4);
    EXPECT_EQ(added, 3);
    yields = 0;
    EXPECT_TRUE(CollectRows(Ku6, Hosts(), page, [&] { return ++yields > 0; }, [](const ResultRow&) {}));
    EXPECT_EQ(yields, 10);
}

TEST(SearchRules, NextLinks) {
    Page page;
    page.els = {{L"A", L"http://s.k/video_do@key_x&p=2", L"上一页"},
                {L"SPAN", L"http://s.k/video_do@key_x&p=2", L"下一页"},
                {L"A", L"http://elsewhere/video_do@key_x&p=2", L"下一页"},
                {L"A", L"http://s.k/video_do@key_x&p=2", L"下一页 >"}};
    EXPECT_EQ(FindNextLink(Ku6, Hosts(), page), 3);
    EXPECT_EQ(FindNextLink(Feishi, Hosts(), page), -1);
    El feishi{L"a", L"http://f.s/search.php?offset=2&&keyword=x", L"下一页"};
    El youku{L"A", L"http://s.y/search_video/q_x/page_2", L"&gt;&gt; >>"};
    El youtube{L"A", L"http://yt:8080/results?q=1", L"Next »"};
    El youtubeJs{L"A", L"javascript:'http://yt:8080/results?'", L"Next"};
    EXPECT_TRUE(IsNextLink(Feishi, Hosts(), feishi));
    EXPECT_TRUE(IsNextLink(Youku, Hosts(), youku));
    EXPECT_TRUE(IsNextLink(YouTube, Hosts(), youtube));
    EXPECT_FALSE(IsNextLink(YouTube, Hosts(), youtubeJs));
    EXPECT_FALSE(IsNextLink(Tudou, Hosts(), feishi));
}

TEST(SearchRules, PagingDecisions) {
    struct Case {
        Site site;
        int nowIndex;
        bool stop;
        std::wstring body;
        Paging expected;
    } cases[] = {
        {Tudou, 1, false, L"", Paging::Navigate},
        {Tudou, 2, false, L"", Paging::Navigate},
        {Tudou, 3, false, L"下一页", Paging::Finish},
        {Tudou, 1, true, L"", Paging::Finish},
        {Ku6, 1, false, L"... 下一页", Paging::Click},
        {Ku6, 1, false, L"no marker", Paging::Finish},
        {Ku6, 10, false, L"下一页", Paging::Click},   // the tenth click
        {Ku6, 11, false, L"下一页", Paging::Finish},  // at most 11 pages
        {Ku6, 2, true, L"下一页", Paging::Finish},
        {Youku, 1, false, L">>", Paging::Click},
        {YouTube, 1, false, L"next", Paging::Click},  // letter case ignored
        {Feishi, 1, false, L"下一页", Paging::Click},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPaging(c.site, c.nowIndex, c.stop, c.body), c.expected) << c.site << " " << c.nowIndex;
}

TEST(SearchRules, NoResultTextsAndCaptions) {
    EXPECT_TRUE(IsNoResult(Ku6, L"抱歉，没有找到与“x”相关的视频"));
    EXPECT_FALSE(IsNoResult(Ku6, L"抱歉，没找到和 x"));
    EXPECT_TRUE(IsNoResult(Tudou, L"抱歉，没找到和x"));
    EXPECT_TRUE(IsNoResult(Youku, L"抱歉，没找到和x"));
    EXPECT_TRUE(IsNoResult(Feishi, L"抱歉，在 全部 分类中没找到和 x"));
    EXPECT_TRUE(IsNoResult(YouTube, L"抱歉，在 全部 分类中没找到和 x"));
    EXPECT_EQ(FinishCaption(0), L"搜索结果 共找到：0个相关视频");
    EXPECT_EQ(ProgressCaption(12), L"搜索结果 正在搜索中... 已找到：12个相关视频");
    EXPECT_EQ(SearchingCaption(), L"搜索结果 正在搜索...");
}

TEST(SearchRules, StoredSiteAndCaptions) {
    EXPECT_EQ(StoredSiteIndex(L"3"), 3);
    EXPECT_EQ(StoredSiteIndex(L"0"), 0);
    EXPECT_EQ(StoredSiteIndex(L"4"), 4);
    for (const wchar_t* bad : {L"5", L"-1", L"abc", L"", L"1.5", L"99999999999", L"0x2"})
        EXPECT_EQ(StoredSiteIndex(bad), 0) << bad;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SiteOfCaption(kSiteCaptions[i]), static_cast<Site>(i));
    EXPECT_FALSE(SiteOfCaption(L"酷6网"));
    EXPECT_FALSE(SiteOfCaption(L"youtube"));
}

TEST(SearchRules, TheKeywordIsOneComponentWhateverItHolds) {
    // "a b&c/中文#?" in GBK
    const std::string gbk = "a b&c/\xD6\xD0\xCE\xC4#?";
    const std::wstring k = PercentEncode(gbk);
    EXPECT_EQ(k, L"a%20b%26c%2F%D6%D0%CE%C4%23%3F");
    EXPECT_EQ(PercentEncode("Az09-_.~"), L"Az09-_.~");
    EXPECT_EQ(PercentEncode(std::string("\r\n=%\0", 5)), L"%0D%0A%3D%25%00");
    const online::SiteHosts h = Hosts();
    EXPECT_EQ(SearchAddress(Ku6, h, k), L"http://s.k/video_do@key_" + k);
    EXPECT_EQ(SearchAddress(Tudou, h, k, 3),
              L"http://s.t/isearch.do?kw=" + k + L"&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=3");
    EXPECT_EQ(SearchAddress(Feishi, h, k), L"http://f.s/search.php?keyword=" + k + L"&type=video&Submit=%CB%D1+%CB%F7");
    EXPECT_EQ(SearchAddress(Youku, h, k),
              L"http://s.y/search_video/q_" + k + L"/options_,,1,,1,,,25/orips_25/orip_1/pagesize_100");
    EXPECT_EQ(SearchAddress(YouTube, h, k), L"http://yt:8080/results?search_query=" + k + L"&search=Search");
}
