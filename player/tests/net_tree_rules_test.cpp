// The channel tree's rules: the reply format, the reply bytes as the control decodes them, the
// search text in the request (expected values are Python's urllib quote with no safe characters
// beyond its own "-_.~") and which keys can be played.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "player/net_tree_rules.h"
#include "runtime/core/encoding.h"
#include "runtime/inet/inet_rules.h"

namespace player::rules {
void PrintTo(const ChannelRecord& r, std::ostream* os) {
    *os << "{\"" << runtime::ToUtf8(r.title) << "\", \"" << runtime::ToUtf8(r.address) << "\"}";
}
}  // namespace player::rules

namespace {

using player::rules::ChannelRecord;
using Records = std::vector<ChannelRecord>;

std::string N(const std::wstring& w) { return runtime::ToUtf8(w); }

TEST(ChannelList, RecordsAndFields) {
    struct Case {
        const wchar_t* name;
        std::wstring reply;
        Records want;
    } cases[] = {
        {L"two channels", L"one##http://a/1.swf####two##http://a/2.swf",
         {{L"one", L"http://a/1.swf"}, {L"two", L"http://a/2.swf"}}},
        {L"trailing ####", L"one##http://a/1.swf####two##http://a/2.swf####",
         {{L"one", L"http://a/1.swf"}, {L"two", L"http://a/2.swf"}}},
        {L"three fields", L"t##http://a/x.swf##extra##more", {{L"t", L"http://a/x.swf"}}},
        {L"title only", L"only a title####t##u", {{L"t", L"u"}}},
        {L"spaces only", L"   ####t##u####  ", {{L"t", L"u"}}},
        {L"a tab is not a space", L"\t####t##u", {{L"t", L"u"}}},
        {L"empty address", L"u##v####t##", {{L"u", L"v"}, {L"t", L""}}},
        {L"six # cut at the first four", L"t######u##v", {{L"", L"u"}}},
        {L"empty title", L"##http://a/x.swf", {{L"", L"http://a/x.swf"}}},
        {L"#####", L"#####", {}},
        {L"five #, then a record", L"a##b#####c##d", {{L"a", L"b"}, {L"#c", L"d"}}},
        {L"CR LF kept in fields", L"\r\n t \r\n##\thttp://a/x.swf\r\n####\r\n",
         {{L"\r\n t \r\n", L"\thttp://a/x.swf\r\n"}}},
        {L"empty reply", L"", {}},
        {L"an error page", L"<html><body>404 Not Found</body></html>", {}},
        {L"duplicates are the tree's business", L"a##u####b##u", {{L"a", L"u"}, {L"b", L"u"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(player::rules::ParseChannelList(c.reply), c.want) << N(c.name);
}

TEST(ChannelList, BytesAsTheControlDecodesThem) {
    // GBK and UTF-8 bytes of "音乐" and "频道" (Python's codecs)
    const std::string gbk = "\xD2\xF4\xC0\xD6##http://a/1.swf####\xC6\xB5\xB5\xC0##http://a/2.swf####";
    const std::string utf8 = "\xE9\x9F\xB3\xE4\xB9\x90##http://a/1.swf####\xE9\xA2\x91\xE9\x81\x93##http://a/2.swf";
    const Records both = {{L"音乐", L"http://a/1.swf"}, {L"频道", L"http://a/2.swf"}};
    struct Case {
        const char* name;
        std::string contentType, body;
        Records want;
    } cases[] = {
        {"GBK without charset", "text/html", gbk, both},
        {"UTF-8 without charset", "text/html", utf8, both},
        {"UTF-8 with a mark", "text/plain", "\xEF\xBB\xBF" + utf8, both},
        {"GBK named gb2312", "text/html; charset=gb2312", gbk, both},
        {"UTF-8 named", "text/html; charset=UTF-8", utf8, both},
        {"no content type", "", gbk, both},
    };
    for (const Case& c : cases)
        EXPECT_EQ(player::rules::ParseChannelList(runtime::inet::DecodeBody(c.contentType, c.body)), c.want) << c.name;
    // UTF-8 made invalid by a stray byte is read as code page 936, whose "##" still cuts the fields
    Records got = player::rules::ParseChannelList(
        runtime::inet::DecodeBody("text/html", "\xE9\x9F\xB3\xFF##http://a/3.swf####\xC6\xB5##b"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].title, L"音");
    EXPECT_EQ(got[0].address, L"http://a/3.swf");
    EXPECT_EQ(got[1], (ChannelRecord{L"频", L"b"}));
}

TEST(ChannelList, RequestPaths) {
    EXPECT_EQ(player::rules::ChannelListPath(1), L"/flvplayer/php/getflash.php?classid=1");
    EXPECT_EQ(player::rules::ChannelListPath(6), L"/flvplayer/php/getflash.php?classid=6");
    EXPECT_EQ(player::rules::ChannelSearchPath(L"a b&c 中文"),
              L"/flvplayer/php/getflash.php?word=a%20b%26c%20%E4%B8%AD%E6%96%87");
    struct Case {
        std::wstring text;
        const wchar_t* want;
    } cases[] = {
        {L"a b", L"a%20b"},
        {L"&", L"%26"},
        {L"=", L"%3D"},
        {L"+", L"%2B"},
        {L"%", L"%25"},
        {L"中文", L"%E4%B8%AD%E6%96%87"},
        {L"-_.~AZaz09", L"-_.~AZaz09"},
        {L"/?#", L"%2F%3F%23"},
        {L"\U0001F600", L"%F0%9F%98%80"},
        {L"\r\n", L"%0D%0A"},
        {L"", L""},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), L"%EF%BF%BD"},  // a lone surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(player::rules::PercentEncode(c.text), c.want) << N(c.text);
}

TEST(ChannelList, BlankSearchTexts) {
    for (const wchar_t* blank : {L"", L" ", L"    "}) EXPECT_TRUE(player::rules::IsBlankSearch(blank)) << N(blank);
    for (const wchar_t* text : {L"a", L" a ", L"\t", L"中"}) EXPECT_FALSE(player::rules::IsBlankSearch(text)) << N(text);
}

TEST(ChannelList, KeysThatPlay) {
    struct Case {
        std::wstring key;
        const wchar_t* want;
    } cases[] = {
        {L"http://a/x.swf", L"http://a/x.swf"},
        {L"HTTP://a/x.swf", L""},  // a channel's scheme in capitals
        {L"https://a/x.swf", L""},
        {L"ftp://a/x.swf", L""},
        {L"Search", L""},
        {L"Music", L""},
        {L"Searchhttp://x", L"http://x"},
        {L"SearchHTTPS://x/y.swf", L"HTTPS://x/y.swf"},
        {L"Searchftp://x", L""},
        {L"Searchjunk", L""},
        {L"searchhttp://x", L""},
        {L"http://", L""},
        {L"Searchhttp://", L""},
        {L"http://a/x.swf\r\nHost: b", L""},  // a CR LF left in an address
        {L"Searchhttp://a/\x7F", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(player::rules::PlayAddressOfKey(c.key), c.want) << N(c.key);
    EXPECT_EQ(player::rules::SearchKey(L"http://x"), L"Searchhttp://x");
}

TEST(ChannelList, Roots) {
    const auto& r = player::rules::kChannelRoots;
    EXPECT_EQ(std::wstring(r[0].key), L"Music");
    EXPECT_EQ(std::wstring(r[0].startText), L"音 乐MTV");
    EXPECT_EQ(std::wstring(r[0].finalText), L"音乐 MTV");
    EXPECT_EQ(std::wstring(r[5].fetchingText), L"其    他  获取中...");
    EXPECT_EQ(std::wstring(r[6].finalText), L"搜索结果  搜索完成...");
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].image, static_cast<int>(i) + 1);
        EXPECT_TRUE(player::rules::IsRootKey(r[i].key));
        // every category but the first returns to its start-up text
        if (i > 0 && i < 6) {
            EXPECT_EQ(std::wstring(r[i].startText), r[i].finalText);
        }
    }
    EXPECT_FALSE(player::rules::IsRootKey(L"music"));
    EXPECT_FALSE(player::rules::IsRootKey(L"http://a"));
}

}  // namespace
