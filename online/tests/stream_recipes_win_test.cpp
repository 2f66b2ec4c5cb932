// The recipes under Wine through the real browser stand-in and Inet control against the fake video
// sites: for every site a result link of its search page resolves to a stream that plays (an FLV).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "online/stream_recipes_win.h"
#include "runtime/browser/web_browser.h"
#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model_text.h"
#include "startup/settings.h"
#include "testsupport/fake_sites.h"

namespace {

std::wstring Host() { return runtime::FromUtf8(testsupport::FakeSitesHost()); }

online::SiteHosts FakeHosts() {
    online::SiteHosts h;
    for (int i = 0; i < 9; ++i) *online::HostSetting(h, i) = Host();
    return h;
}

// The caller window's part: its Inet control, reply buffer and done flag.
struct Caller {
    runtime::Inet Inet1;
    std::wstring reply;
    bool done = false;
    Caller() {
        Inet1.onStateChanged = [this](int state) { online::OnRecipeState(Inet1, state, reply, done); };
    }
    std::optional<std::wstring> Resolve(const std::wstring& kind, const std::wstring& page) {
        return online::ResolveStreamAddress(kind, page, {Inet1, reply, done}, FakeHosts());
    }
};

// The first result link of a site's search page, as the search window picks it.
std::wstring FirstResult(const std::wstring& search, const std::wstring& linkPart, bool byTitle) {
    runtime::WebBrowser web;
    bool complete = false;
    web.onDocumentComplete = [&](const std::wstring&) { complete = true; };
    web.Navigate(search);
    if (!runtime::PumpUntil([&] { return complete; }, 30000)) return {};
    auto all = web.Document()->all();
    for (long i = 0; i < all.length(); ++i) {
        auto e = all.item(i);
        if (e.tagName() != L"A" || !PubModel::ContainsText(e.href(), linkPart)) continue;
        if (e.href() == L"http://" + Host() + L"/video/") continue;
        std::wstring title = byTitle ? e.title() : e.innerText();
        if (runtime::Trim(title).empty() || runtime::Trim(title) == L"立即播放") continue;
        return e.href();
    }
    return {};
}

}  // namespace

TEST(StreamRecipesWin, EverySiteResolvesAResultOfItsSearchPage) {
    ASSERT_FALSE(Host().empty());
    const std::wstring h = L"http://" + Host();
    struct Case {
        const wchar_t* kind;
        std::wstring search, linkPart;
        bool byTitle;
        std::wstring stream;
    } cases[] = {
        {L"酷6 网", h + L"/video_do@key_%B9%B7", h + L"/show", false, h + L"/flv/ku6_k11.html.flv"},
        {L"土豆网", h + L"/isearch.do?kw=%B9%B7&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=1",
         h + L"/programs/view/", true, h + L"/flv/tudou_11.flv"},
        {L"飞视网", h + L"/search.php?keyword=%B9%B7&type=video&Submit=%CB%D1+%CB%F7", h + L"/video/", false,
         h + L"/flv/feishi_11.flv"},
        {L"优酷网", h + L"/search_video/q_%B9%B7/options_,,1,,1,,,25/orips_25/orip_1/pagesize_100", h + L"/v_show/",
         false, h + L"/y11_file.flv"},
        {L"YouTube", h + L"/results?search_query=%B9%B7&search=Search", h + L"/watch?v", false,
         h + L"/get_video?video_id=u11&t=T1"},
    };
    Caller caller;
    for (auto& c : cases) {
        std::wstring page = FirstResult(c.search, c.linkPart, c.byTitle);
        ASSERT_FALSE(page.empty()) << c.kind;
        EXPECT_EQ(caller.Resolve(c.kind, page), c.stream) << c.kind << L" " << page;
    }
    // The ku6 stream is there to play.
    auto bytes = caller.Inet1.OpenURLBytes(h + L"/flv/ku6_k11.html.flv");
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "FLV");
    // The post carried the item and its Content-Type line.
    bool posted = false;
    for (auto& line : testsupport::FakeSitesLog())
        posted = posted || (line.find("\"POST\"") != std::string::npos &&
                            line.find("\"content_type\": \"application/x-www-form-urlencoded\"") != std::string::npos &&
                            line.find("\"body\": \"id=11\"") != std::string::npos);
    EXPECT_TRUE(posted);
}

TEST(StreamRecipesWin, FeishiRepliesAndFailures) {
    const std::wstring h = L"http://" + Host();
    Caller caller;
    struct Case {
        const wchar_t* item;
        std::optional<std::wstring> stream;
    } cases[] = {
        {L"empty", h + L"/flv/feishi_empty.flv"},
        {L"alone", std::nullopt},
        {L"js", std::nullopt},
        {L"unc", std::nullopt},
        {L"file", std::nullopt},
        // 2,000 bytes: only the first 1024 reach the reply, so the address is cut there
        {L"long", (L"http://" + Host() + L"/flv/" + std::wstring(1990, L'L')).substr(0, 1024 - 2)},
    };
    for (auto& c : cases)
        EXPECT_EQ(caller.Resolve(L"飞视网", h + L"/video/" + c.item + L".html"), c.stream) << c.item;
    // A miss after a hit gives nothing of the hit.
    EXPECT_TRUE(caller.Resolve(L"飞视网", h + L"/video/7.html").has_value());
    EXPECT_EQ(caller.Resolve(L"飞视网", h + L"/video/js.html"), std::nullopt);
}

TEST(StreamRecipesWin, AWaitWithoutAnAnswerEnds) {
    Caller caller;
    // Nothing listens: the control reports state 11.
    online::SiteHosts closed = FakeHosts();
    closed.feishi = L"127.0.0.1:9";
    EXPECT_EQ(online::ResolveStreamAddress(L"飞视网", L"http://x/video/1.html", {caller.Inet1, caller.reply, caller.done},
                                           closed),
              std::nullopt);
    EXPECT_TRUE(caller.done);
    // The site takes the post and never answers: the time-out ends the wait.
    caller.Inet1.RequestTimeout(2);
    EXPECT_EQ(caller.Resolve(L"飞视网", L"http://x/video/never.html"), std::nullopt);
    // A fetch that fails gives nothing.
    closed.youtube = L"127.0.0.1:9";
    EXPECT_EQ(online::ResolveStreamAddress(L"YouTube", L"http://127.0.0.1:9/watch?v=1",
                                           {caller.Inet1, caller.reply, caller.done}, closed),
              std::nullopt);
}

TEST(StreamRecipesWin, HostsComeFromConfigXml) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring file = std::wstring(temp) + L"zavflv_sites_config.xml";
    {
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><player/><sites ku6page=\"127.0.0.1:8080\" "
               "youtube=\"http://evil.example/x\" feishi=\"\"/></config>\n";
    }
    online::SiteHosts h = online::ConfiguredHosts(startup::Settings(file));
    DeleteFileW(file.c_str());
    EXPECT_EQ(h.ku6Page, L"127.0.0.1:8080");
    EXPECT_EQ(h.youtube, L"www.youtube.com");
    EXPECT_EQ(h.feishi, online::SiteHosts{}.feishi);
    EXPECT_EQ(h.ku6Search, L"so.ku6.com");
}
