// The recipes' cuts against a table of replies: every edge case of the pieces, the kinds, the
// fields of the posted reply and the rule that only web addresses come out.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/stream_recipes.h"

using online::ResolveStreamAddress;
using online::SiteHosts;

namespace {

// Replies by address; an address not in the table fails. Every request is recorded.
class TableFetcher : public online::RecipeFetcher {
public:
    std::map<std::wstring, std::wstring> replies;
    std::optional<std::wstring> postReply;
    std::vector<std::wstring> asked;
    std::string postedBody;
    std::wstring postedHeader;

    std::optional<std::wstring> Fetch(const std::wstring& address) override {
        asked.push_back(address);
        auto it = replies.find(address);
        if (it == replies.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::wstring> Post(const std::wstring& address, const std::string& body,
                                     const std::wstring& header) override {
        asked.push_back(L"POST " + address);
        postedBody = body;
        postedHeader = header;
        return postReply;
    }
};

SiteHosts Hosts() {
    SiteHosts h;
    h.ku6Page = L"v.ku6.test";
    h.tudouPage = L"tudou.test";
    h.feishi = L"feishi.test:8080";
    h.youkuFile = L"f.youku.test";
    h.youtube = L"yt.test";
    return h;
}

}  // namespace

TEST(StreamRecipes, PiecesAsTheCutsNumberThem) {
    using online::Piece;
    EXPECT_EQ(Piece(L"a<f>b</f>c", L"<f>", 0), L"a");
    EXPECT_EQ(Piece(L"a<f>b</f>c", L"<f>", 1), L"b</f>c");
    EXPECT_EQ(Piece(L"abc", L"<f>", 0), L"abc");
    EXPECT_EQ(Piece(L"abc", L"<f>", 1), std::nullopt);
    EXPECT_EQ(Piece(L"", L"<f>", 0), std::nullopt);
    EXPECT_EQ(Piece(L"x<F>y", L"<f>", 1), std::nullopt);  // case-sensitive
    EXPECT_EQ(Piece(L"<f>", L"<f>", 1), L"");
    EXPECT_EQ(Piece(L"1<f>2<f>3", L"<f>", 2), L"3");
}

TEST(StreamRecipes, SitesCutTheirReplies) {
    struct Case {
        const wchar_t* kind;
        const wchar_t* page;
        std::map<std::wstring, std::wstring> replies;
        std::optional<std::wstring> post;
        std::optional<std::wstring> want;
        std::vector<std::wstring> asked;
    } cases[] = {
        {L"酷6 网", L"http://v.ku6.test/show/abc.html", {{L"http://v.ku6.test/app/vxml_abc.html.xml", L"<x><f>http://s/1.flv</f></x>"}},
         {}, L"http://s/1.flv", {L"http://v.ku6.test/app/vxml_abc.html.xml"}},
        {L"酷6 网", L"http://v.ku6.test/show/abc.html", {{L"http://v.ku6.test/app/vxml_abc.html.xml", L"<x>http://s/1.flv</f></x>"}},
         {}, std::nullopt, {L"http://v.ku6.test/app/vxml_abc.html.xml"}},
        // markers out of order: the text after <f> runs to the end of the part before </f>
        {L"酷6 网", L"http://v.ku6.test/show/a", {{L"http://v.ku6.test/app/vxml_a.xml", L"</f>x<f>http://late"}}, {},
         std::nullopt, {L"http://v.ku6.test/app/vxml_a.xml"}},
        {L"酷6 网", L"http://v.ku6.test/show/a", {{L"http://v.ku6.test/app/vxml_a.xml", L"<f>http://s/<f>2.flv</f>"}}, {},
         L"http://s/", {L"http://v.ku6.test/app/vxml_a.xml"}},
        {L"酷6 网", L"http://v.ku6.test/show/a", {}, {}, std::nullopt, {L"http://v.ku6.test/app/vxml_a.xml"}},
        {L"土豆网", L"http://tudou.test/programs/view/x/",
         {{L"http://tudou.test/programs/view/x/", L"<script>var iid=12345,oid=7;</script>"},
          {L"http://tudou.test/player/v.php?id=12345", L"<v><f w='10'>http://s/t.flv</f></v>"}},
         {}, L"http://s/t.flv", {L"http://tudou.test/programs/view/x/", L"http://tudou.test/player/v.php?id=12345"}},
        {L"土豆网", L"http://tudou.test/p", {{L"http://tudou.test/p", L"var iid=1,2,3,oid=7"},
          {L"http://tudou.test/player/v.php?id=123", L"<f w='10'>http://s/123</f>"}},
         {}, L"http://s/123", {L"http://tudou.test/p", L"http://tudou.test/player/v.php?id=123"}},
        {L"土豆网", L"http://tudou.test/p", {{L"http://tudou.test/p", L"no item"}}, {}, std::nullopt, {L"http://tudou.test/p"}},
        {L"土豆网", L"http://tudou.test/p", {{L"http://tudou.test/p", L"var iid=5,oid=1"}}, {}, std::nullopt,
         {L"http://tudou.test/p", L"http://tudou.test/player/v.php?id=5"}},
        {L"优酷网", L"http://v.youku.test/v_show/id_1.html",
         {{L"http://v.youku.test/v_show/id_1.html", L"<a href=\"javascript:sendVideoLink('a','b','c');\">"}}, {},
         L"http://f.youku.test/b.flv", {L"http://v.youku.test/v_show/id_1.html"}},
        {L"优酷网", L"http://v.youku.test/v", {{L"http://v.youku.test/v", L"javascript:sendVideoLink('a');"}}, {},
         std::nullopt, {L"http://v.youku.test/v"}},
        {L"YouTube", L"http://yt.test/watch?v=1",
         {{L"http://yt.test/watch?v=1", L"var fullscreenUrl = '/watch_fullscreen?video_id=1&t=T';"}}, {},
         L"http://yt.test/get_video?video_id=1&t=T", {L"http://yt.test/watch?v=1"}},
        {L"YouTube", L"http://yt.test/watch?v=2", {{L"http://yt.test/watch?v=2", L"no player"}}, {}, std::nullopt,
         {L"http://yt.test/watch?v=2"}},
        {L"飞视网", L"http://feishi.test:8080/video/123.html", {}, L"1|http://s/f.flv|x", L"http://s/f.flv",
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        {L"飞视网", L"http://feishi.test:8080/video/123.html", {}, L"1||\thttp://s/f.flv|x", L"http://s/f.flv",
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        {L"飞视网", L"http://feishi.test:8080/video/123.html", {}, L"http://s/f.flv", std::nullopt,
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        {L"飞视网", L"http://feishi.test:8080/video/123.html", {}, std::nullopt, std::nullopt,
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        // what a page hands back is used only when it is a web address
        {L"飞视网", L"http://f/v/1.html", {}, L"1|javascript:alert(1)|x", std::nullopt,
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        {L"飞视网", L"http://f/v/1.html", {}, L"1|\\\\server\\share\\x.flv|x", std::nullopt,
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        {L"飞视网", L"http://f/v/1.html", {}, L"1|file:///c:/x.flv|x", std::nullopt,
         {L"POST http://feishi.test:8080/video/getinfo.php"}},
        {L"酷6 网", L"http://v.ku6.test/show/a", {{L"http://v.ku6.test/app/vxml_a.xml", L"<f>file://x/y.flv</f>"}}, {},
         std::nullopt, {L"http://v.ku6.test/app/vxml_a.xml"}},
        // the kinds are compared exactly
        {L"Local", L"C:\\视频\\a [1].flv", {}, {}, L"C:\\视频\\a [1].flv", {}},
        {L"Swf", L"http://x/a.swf", {}, {}, L"http://x/a.swf", {}},
        {L"youtube", L"http://yt.test/watch?v=1", {}, {}, std::nullopt, {}},
        {L"酷6网", L"http://v.ku6.test/show/a", {}, {}, std::nullopt, {}},
        {L"local", L"a.flv", {}, {}, std::nullopt, {}},
        {L"", L"a.flv", {}, {}, std::nullopt, {}},
    };
    for (auto& c : cases) {
        TableFetcher f;
        f.replies = c.replies;
        f.postReply = c.post;
        EXPECT_EQ(ResolveStreamAddress(c.kind, c.page, Hosts(), f), c.want) << c.kind << L" " << c.page;
        EXPECT_EQ(f.asked, c.asked) << c.kind << L" " << c.page;
    }
}

TEST(StreamRecipes, FeishiPostsTheItemName) {
    TableFetcher f;
    f.postReply = L"1|http://s/x.flv|x";
    ResolveStreamAddress(L"飞视网", L"http://feishi.test/video/123.html", Hosts(), f);
    EXPECT_EQ(f.postedBody, "id=123");
    EXPECT_EQ(f.postedHeader, L"Content-Type: application/x-www-form-urlencoded");
    ResolveStreamAddress(L"飞视网", L"http://feishi.test/video/a.html.html", Hosts(), f);
    EXPECT_EQ(f.postedBody, "id=a");
}

TEST(StreamRecipes, AMissNeverGivesAnEarlierResult) {
    TableFetcher f;
    f.replies[L"http://yt.test/watch?v=1"] = L"fullscreenUrl = '/watch_fullscreen?v=1';";
    f.replies[L"http://yt.test/watch?v=2"] = L"";
    EXPECT_EQ(ResolveStreamAddress(L"YouTube", L"http://yt.test/watch?v=1", Hosts(), f), L"http://yt.test/get_video?v=1");
    EXPECT_EQ(ResolveStreamAddress(L"YouTube", L"http://yt.test/watch?v=2", Hosts(), f), std::nullopt);
}

TEST(StreamRecipes, HostSettingsAreHostNamesOnly) {
    struct Case {
        const wchar_t* setting;
        const wchar_t* used;
    } cases[] = {
        {L"so.ku6.com", L"so.ku6.com"}, {L"127.0.0.1:8080", L"127.0.0.1:8080"}, {L"", L"dflt"},
        {L"http://x", L"dflt"},         {L"x/y", L"dflt"},                      {L"a b", L"dflt"},
        {L"user@x", L"dflt"},           {L"x:", L"dflt"},                       {L"x:123456", L"dflt"},
        {L"x:80/", L"dflt"},            {L"中文.com", L"dflt"},
    };
    for (auto& c : cases) EXPECT_EQ(online::UsableHost(c.setting, L"dflt"), c.used) << c.setting;
    SiteHosts h;
    EXPECT_EQ(*online::HostSetting(h, 0), L"so.ku6.com");
    EXPECT_EQ(*online::HostSetting(h, 8), L"www.youtube.com");
    EXPECT_EQ(online::HostSetting(h, 9), nullptr);
}
