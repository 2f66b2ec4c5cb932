// The browser stand-in under Wine against the fake video sites: the document-complete event from
// the message loop, the walk the search window makes, clicks, snapshots and the page bound.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/browser/web_browser.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/core/format.h"
#include "runtime/core/text.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "testsupport/fake_sites.h"

using runtime::WebBrowser;

namespace {

std::wstring Site() { return L"http://" + runtime::FromUtf8(testsupport::FakeSitesHost()); }

struct Loaded {
    WebBrowser web;
    std::vector<std::wstring> completed;
    Loaded() {
        web.Silent(true);
        web.onDocumentComplete = [this](const std::wstring& url) { completed.push_back(url); };
    }
    bool WaitFor(std::size_t count) {
        return runtime::PumpUntil([&] { return completed.size() >= count; }, 30000);
    }
};

// The rows the search window takes from a 酷6 网 result page: (text, address) of each link to a
// video page whose trimmed text is neither empty nor "立即播放".
std::vector<std::pair<std::wstring, std::wstring>> Ku6Rows(const runtime::HTMLDocument& doc) {
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    auto all = doc.all();
    for (long i = 0; i < all.length(); ++i) {
        auto e = all.item(i);
        if (e.tagName() != L"A" || e.href().find(Site() + L"/show") == std::wstring::npos) continue;
        std::wstring text = e.innerText();
        if (runtime::Trim(text).empty() || runtime::Trim(text) == L"立即播放") continue;
        rows.emplace_back(text, e.href());
    }
    return rows;
}

bool Logged(const std::string& part) {
    for (auto& line : testsupport::FakeSitesLog())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(WebBrowser, LoadsAPageAndWalksItsLinks) {
    ASSERT_FALSE(testsupport::FakeSitesHost().empty());
    Loaded b;
    EXPECT_EQ(b.web.ReadyState(), WebBrowser::READYSTATE_UNINITIALIZED);
    EXPECT_EQ(b.web.Document(), nullptr);
    const std::wstring url = Site() + L"/video_do@key_%B9%B7";
    b.web.Navigate(url);
    // Nothing is raised inside Navigate: the page comes through the message loop.
    EXPECT_TRUE(b.completed.empty());
    EXPECT_EQ(b.web.ReadyState(), WebBrowser::READYSTATE_LOADING);
    ASSERT_TRUE(b.WaitFor(1));
    EXPECT_EQ(b.completed, std::vector<std::wstring>{url});
    EXPECT_EQ(b.web.LocationURL(), url);
    EXPECT_EQ(b.web.ReadyState(), WebBrowser::READYSTATE_COMPLETE);
    auto doc = b.web.Document();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->body().innerText().find(L"下一页"), std::wstring::npos);

    // The search window's walk over the result links of this site.
    auto all = doc->all();
    long nextAt = -1;
    for (long i = 0; i < all.length(); ++i)
        if (all.item(i).tagName() == L"A" && all.item(i).innerText().find(L"下一页") != std::wstring::npos) nextAt = i;
    auto rows = Ku6Rows(*doc);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].first, L"狗 第1页 视频" + std::to_wstring(i + 1));
    EXPECT_EQ(rows[0].second, Site() + L"/show/k11.html");
    EXPECT_EQ(all.item(0).tagName(), L"HTML");
    EXPECT_THROW(all.item(all.length()), runtime::Error);
    // a relative link comes back absolute
    bool relative = false;
    for (long i = 0; i < all.length(); ++i)
        relative = relative || (all.item(i).innerText() == L"立即播放" && all.item(i).href() == Site() + L"/show/k11.html");
    EXPECT_TRUE(relative);

    // Following the next-page link replaces the document; the old one still reads as it was.
    ASSERT_GE(nextAt, 0);
    const unsigned long generation = b.web.Generation();
    const long oldLength = all.length();
    all.item(nextAt).click();
    ASSERT_TRUE(b.WaitFor(2));
    EXPECT_EQ(b.completed[1], Site() + L"/video_do@key_%B9%B7&p=2");
    EXPECT_EQ(b.web.Generation(), generation + 1);
    EXPECT_EQ(all.length(), oldLength);
    EXPECT_EQ(all.item(nextAt).innerText(), L"下一页");
    EXPECT_EQ(b.web.Document()->body().innerText().find(L"下一页"), std::wstring::npos);
}

TEST(WebBrowser, AdvertisingScriptsAndFramesReadAsBrowsersDo) {
    // Scripts that write a script tag inside "<!-- -->" stay whole: the links they would write
    // are no rows, and none of their text is shown.
    Loaded b;
    b.web.Navigate(Site() + L"/video_do@key_ads");
    ASSERT_TRUE(b.WaitFor(1));
    auto doc = b.web.Document();
    auto rows = Ku6Rows(*doc);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].first, L"广告页 视频" + std::to_wstring(i + 1));
        EXPECT_EQ(rows[i].second, Site() + L"/show/ads" + std::to_wstring(i + 1) + L".html");
    }
    EXPECT_EQ(doc->body().innerText().find(L"document.write"), std::wstring::npos);
    auto all = doc->all();
    long scripts = 0;
    for (long i = 0; i < all.length(); ++i) {
        if (all.item(i).tagName() != L"SCRIPT") continue;
        ++scripts;
        // its U+0000 is read as U+FFFD
        EXPECT_NE(all.item(i).innerText().find(L"var ad"), std::wstring::npos);
        EXPECT_NE(all.item(i).innerText().find(L"\uFFFD"), std::wstring::npos);
    }
    EXPECT_EQ(scripts, 4);

    // A page of frames: its frames are there, and nothing after the frameset is read.
    b.web.Navigate(Site() + L"/video_do@key_frames");
    ASSERT_TRUE(b.WaitFor(2));
    doc = b.web.Document();
    EXPECT_TRUE(Ku6Rows(*doc).empty());
    EXPECT_EQ(doc->body().tagName(), L"FRAMESET");
    EXPECT_EQ(doc->body().innerText(), L"");
    std::wstring tags;
    all = doc->all();
    for (long i = 0; i < all.length(); ++i) tags += all.item(i).tagName() + L" ";
    EXPECT_EQ(tags, L"HTML HEAD TITLE SCRIPT FRAMESET FRAME FRAME NOFRAMES ");
}

TEST(WebBrowser, ClickFollowsOnlyWebLinks) {
    Loaded b;
    b.web.Navigate(Site() + L"/links.html");
    ASSERT_TRUE(b.WaitFor(1));
    auto all = b.web.Document()->all();
    std::vector<std::wstring> hrefs;
    for (long i = 0; i < all.length(); ++i) {
        auto e = all.item(i);
        if (e.tagName() != L"A") continue;
        hrefs.push_back(e.href());
        if (e.innerText() != L"web") e.click();
    }
    EXPECT_EQ(hrefs, (std::vector<std::wstring>{L"javascript:go(1)", L"file:///c:/x.flv", L"file://server/share/x.flv",
                                                L"data:text/html,x", L"mailto:a@b", Site() + L"/show/clicked.html"}));
    // None of them started a navigation.
    EXPECT_EQ(b.web.ReadyState(), WebBrowser::READYSTATE_COMPLETE);
    for (long i = 0; i < all.length(); ++i)
        if (all.item(i).innerText() == L"web") all.item(i).click();
    ASSERT_TRUE(b.WaitFor(2));
    EXPECT_EQ(b.completed, (std::vector<std::wstring>{Site() + L"/links.html", Site() + L"/show/clicked.html"}));
}

TEST(WebBrowser, BlankPagesFailuresAndErrorPages) {
    Loaded b;
    b.web.Navigate(L"about:blank");
    ASSERT_TRUE(b.WaitFor(1));
    EXPECT_EQ(b.web.LocationURL(), L"about:blank");
    ASSERT_NE(b.web.Document(), nullptr);
    EXPECT_EQ(b.web.Document()->all().length(), 3);  // html, head, body
    b.web.Navigate(L"http://127.0.0.1:9/nothing-listens");
    ASSERT_TRUE(b.WaitFor(2));
    EXPECT_EQ(b.web.Document()->body().innerText(), L"");
    b.web.Navigate(Site() + L"/status/404");
    ASSERT_TRUE(b.WaitFor(3));
    EXPECT_EQ(b.web.Document()->body().innerText(), L"error 404");
    b.web.Navigate(L"file:///c:/windows/win.ini");
    ASSERT_TRUE(b.WaitFor(4));
    EXPECT_EQ(b.web.Document()->all().length(), 3);
}

TEST(WebBrowser, ANewNavigationAbandonsTheOneLoading) {
    Loaded b;
    b.web.Navigate(Site() + L"/never");
    // Once the site holds the first request, navigate elsewhere from the message loop.
    runtime::Timer poll;
    poll.Interval(10);
    bool moved = false;
    poll.onTimer = [&] {
        if (!moved && Logged("\"/never\"")) {
            moved = true;
            b.web.Navigate(Site() + L"/show/second.html");
        }
    };
    ASSERT_TRUE(b.WaitFor(1));
    poll.Enabled(false);
    EXPECT_EQ(b.completed, std::vector<std::wstring>{Site() + L"/show/second.html"});
    EXPECT_EQ(b.web.Document()->body().innerText(), L"video second");
}

TEST(WebBrowser, APageOverEightMegabytesIsCut) {
    Loaded b;
    b.web.Navigate(Site() + L"/bigpage?mb=9");
    ASSERT_TRUE(b.WaitFor(1));
    auto all = b.web.Document()->all();
    // 41-byte rows after a 12-byte start: the links of the first 8 MiB, the last one cut short.
    const long rows = static_cast<long>(((8u << 20) - 12) / 41);
    EXPECT_EQ(all.length(), 3 + rows + 1);
    EXPECT_EQ(all.item(3 + rows - 1).innerText(), runtime::Format(rows - 1, L"0000000"));
    EXPECT_EQ(all.item(3 + rows).innerText().substr(0, 7), runtime::Format(rows, L"0000000"));
}

namespace {

class FrmPage : public runtime::FormOf<FrmPage> {
public:
    WebBrowser Web{*this};
};

}  // namespace

// The window of a browser closes while a silent server is waited on: the request ends with it and
// the closed window gets no document.
TEST(WebBrowser, AWindowThatClosesGetsNoPageOfItsRequest) {
    std::vector<std::wstring> completed;
    FrmPage& f = FrmPage::Get();
    f.Web.onDocumentComplete = [&](const std::wstring& url) { completed.push_back(url); };
    const std::size_t logged = testsupport::FakeSitesLog().size();
    // closed from a timer, as a user's close comes, while the browser waits inside its own loop
    bool closed = false;
    runtime::Timer closer;
    closer.Interval(20);
    closer.onTimer = [&] {
        auto log = testsupport::FakeSitesLog();
        for (std::size_t i = logged; i < log.size(); ++i)
            if (log[i].find("/never") != std::string::npos) {
                closer.Enabled(false);
                f.Unload();
                closed = true;
                return;
            }
    };
    const ULONGLONG start = GetTickCount64();
    f.Web.Navigate(Site() + L"/never");
    ASSERT_TRUE(runtime::PumpUntil([&] { return closed && !FrmPage::IsLoaded(); }, 20000));
    EXPECT_LT(GetTickCount64() - start, 10000u);
    EXPECT_TRUE(completed.empty());
}
