// The Internet Transfer control's portable rules: what it fetches, what it sends, how it reads a
// header block and how a body becomes text (whole, and fed in pieces cut anywhere).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/core/encoding.h"
#include "runtime/inet/inet_rules.h"

namespace {

using namespace runtime::inet;

std::string N(const std::wstring& w) { return runtime::ToUtf8(w); }

TEST(InetRules, Addresses) {
    struct Case {
        const wchar_t* url;
        bool ok;
        bool secure;
        const wchar_t* host;
        int port;
        const wchar_t* object;
    };
    const Case cases[] = {
        {L"http://127.0.0.1:8080/a/b?x=1&y=%20#frag", true, false, L"127.0.0.1", 8080, L"/a/b?x=1&y=%20"},
        {L"HTTP://Example.com", true, false, L"Example.com", 80, L"/"},
        {L"https://h.example/x", true, true, L"h.example", 443, L"/x"},
        {L"hTTpS://h:8443", true, true, L"h", 8443, L"/"},
        {L"http://h?q=1", true, false, L"h", 80, L"/?q=1"},
        {L"http://h:/x", true, false, L"h", 80, L"/x"},
        {L"http://[::1]:9/x", true, false, L"::1", 9, L"/x"},
        {L"http://h/a b/中文?w=中", true, false, L"h", 80, L"/a%20b/%E4%B8%AD%E6%96%87?w=%E4%B8%AD"},
        {L"http://h/x\r\nHost: evil", false},  // a CR LF left in a channel address
        {L"http://h/x\n", false},
        {L"http://h/\tx", false},
        {L"http://h/\x7fx", false},
        {L" http://h/", false},
        {L"ftp://h/f", false},
        {L"file:///C:/boot.ini", false},
        {L"file:C:\\x", false},
        {L"Searchhttp://x", false},
        {L"javascript:alert(1)", false},
        {L"http://", false},
        {L"http:///path", false},
        {L"http://h:0/", false},
        {L"http://h:65536/", false},
        {L"http://h:8a/", false},
        {L"http://ho st/", false},
        {L"http://[::1/", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.url));
        auto parts = ParseUrl(c.url);
        ASSERT_EQ(parts.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parts->secure, c.secure);
        EXPECT_EQ(N(parts->host), N(c.host));
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(N(parts->object), N(c.object));
    }
    auto login = ParseUrl(L"http://user:pa:ss@h/");
    ASSERT_TRUE(login);
    EXPECT_EQ(N(login->user), "user");
    EXPECT_EQ(N(login->password), "pa:ss");
    EXPECT_EQ(N(login->host), "h");
}

TEST(InetRules, RequestAndHeaderLines) {
    EXPECT_EQ(NormalizeOperation(L"").value_or(L"?"), L"GET");
    EXPECT_EQ(NormalizeOperation(L"post").value_or(L"?"), L"POST");
    EXPECT_FALSE(NormalizeOperation(L"GET /x HTTP/1.1\r\n"));
    EXPECT_FALSE(NormalizeOperation(L"PO ST"));

    struct Lines {
        const wchar_t* in;
        const wchar_t* out;  // null: refused
    };
    const Lines lines[] = {
        {L"", L""},
        {L"Range: bytes=5-", L"Range: bytes=5-\r\n"},
        {L"Range: bytes=5-\r\n", L"Range: bytes=5-\r\n"},
        {L"A: 1\nB:\t2\r\n\r\n", L"A: 1\r\nB:\t2\r\n"},
        {L"Content-Type: application/x-www-form-urlencoded", L"Content-Type: application/x-www-form-urlencoded\r\n"},
        {L"A: 1\rB: 2", nullptr},  // a lone CR would end the line for the server
        {L"A: 1\r\nGET / HTTP/1.1", nullptr},
        {L"NoColon", nullptr},
        {L": x", nullptr},
        {L"Bad Name: x", nullptr},
        {L"A: \x01", nullptr},
    };
    for (const Lines& l : lines) {
        SCOPED_TRACE(N(l.in));
        auto out = NormalizeHeaderLines(l.in);
        ASSERT_EQ(out.has_value(), l.out != nullptr);
        if (l.out) {
            EXPECT_EQ(N(*out), N(l.out));
        }
    }

    const std::wstring raw =
        L"HTTP/1.1 206 Partial Content\r\nContent-Type: text/html\r\ncontent-length:  12 \r\nX-A: first\r\nX-A: second\r\n\r\n";
    struct Field {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Field fields[] = {{L"Content-Length", L"12"}, {L"CONTENT-TYPE", L"text/html"}, {L"X-A", L"first"},
                            {L"HTTP/1.1 206 Partial Content", L""}, {L"Missing", L""}, {L"", L""}};
    for (const Field& f : fields) EXPECT_EQ(N(HeaderValue(raw, f.name)), N(f.value)) << N(f.name);
}

TEST(InetRules, Text) {
    struct Charset {
        const char* contentType;
        unsigned cp;
    };
    const Charset charsets[] = {
        {"text/html; charset=GBK", 936},     {"text/html;charset=\"gb2312\"", 936}, {"text/plain; Charset = GB18030", 936},
        {"text/plain; charset=utf-8", 65001}, {"text/html", 0},                     {"text/html; xcharset=gbk", 0},
        {"", 0},                              {"text/html; charset=klingon", 0},
    };
    for (const Charset& c : charsets) EXPECT_EQ(CharsetCodePage(c.contentType), c.cp) << c.contentType;

    const std::string gbk = "\xD6\xD0\xCE\xC4 ab";            // "中文 ab" in code page 936
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 ab";   // the same in UTF-8
    struct Body {
        const char* name;
        const char* contentType;
        std::string bytes;
        std::wstring text;
    };
    const Body bodies[] = {
        {"GBK without charset", "text/html", gbk, L"中文 ab"},
        {"UTF-8 without charset", "text/html", utf8, L"中文 ab"},
        {"UTF-8 with a mark", "", "\xEF\xBB\xBF" + utf8, L"中文 ab"},
        {"charset over validity", "text/html; charset=gbk", "\xC3\xA9", L"茅"},
        {"valid UTF-8 by itself", "text/html", "\xC3\xA9", L"é"},
        {"invalid UTF-8 reads as 936", "text/plain", "\xC4\xE3\xBA\xC3\xE4\xB8", L"你好涓"},
        {"overlong UTF-8 is not UTF-8", "", "\xC0\xAF", L""},  // checked below by code page only
        {"ASCII", "", "plain", L"plain"},
        {"empty", "text/html; charset=gbk", "", L""},
    };
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.name);
        std::wstring whole = DecodeBody(b.contentType, b.bytes);
        if (std::string(b.name) == "overlong UTF-8 is not UTF-8") {
            EXPECT_FALSE(IsUtf8(b.bytes));
            EXPECT_EQ(N(whole), N(runtime::FromCodePage(936, b.bytes)));
        } else {
            EXPECT_EQ(N(whole), N(b.text));
        }
        // fed in two pieces cut anywhere, and byte by byte: the same text
        for (size_t cut = 0; cut <= b.bytes.size(); ++cut) {
            ChunkDecoder d(b.contentType);
            std::wstring text = d.Feed(b.bytes.substr(0, cut));
            text += d.Feed(b.bytes.substr(cut), true);
            EXPECT_EQ(N(text), N(whole)) << "cut at " << cut;
        }
        ChunkDecoder d(b.contentType);
        std::wstring text;
        for (char c : b.bytes) text += d.Feed(std::string(1, c));
        text += d.Feed({}, true);
        EXPECT_EQ(N(text), N(whole)) << "byte by byte";
    }

    // a character cut by the end of the body is not lost silently
    ChunkDecoder cut("text/plain; charset=utf-8");
    EXPECT_EQ(N(cut.Feed("a\xE4\xB8")), "a");
    EXPECT_EQ(cut.Pending(), 2u);
    EXPECT_EQ(N(cut.Feed({}, true)), N(L"\xFFFD"));
    EXPECT_TRUE(IsUtf8("\xE4\xB8", true));
    EXPECT_FALSE(IsUtf8("\xE4\xB8"));
    EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));  // a surrogate
}

TEST(InetRules, LinksResolveAsBrowsersDo) {
    const wchar_t* base = L"http://So.Ku6.com/a/b/page.html?q=1#top";
    struct Case {
        const wchar_t* ref;
        const wchar_t* address;
    } cases[] = {
        {L"c.html", L"http://so.ku6.com/a/b/c.html"},
        {L"../c.html", L"http://so.ku6.com/a/c.html"},
        {L"../../../c.html", L"http://so.ku6.com/c.html"},
        {L"./d/./e/../f", L"http://so.ku6.com/a/b/d/f"},
        {L"/show/1.html", L"http://so.ku6.com/show/1.html"},
        {L"//v.ku6.com/show/2.html", L"http://v.ku6.com/show/2.html"},
        {L"?page=2", L"http://so.ku6.com/a/b/page.html?page=2"},
        {L"#next", L"http://so.ku6.com/a/b/page.html?q=1#next"},
        {L"", L"http://so.ku6.com/a/b/page.html?q=1"},
        {L"  HTTP://V.KU6.COM  ", L"http://v.ku6.com/"},
        {L"https://x.example/a b", L"https://x.example/a%20b"},
        {L"javascript:play('1')", L"javascript:play('1')"},
        {L"mailto:a@b", L"mailto:a@b"},
        {L"\\\\server\\share\\x.flv", L"file://server/share/x.flv"},
        {L"a\\b.html", L"http://so.ku6.com/a/b/a/b.html"},
        {L"/video_do@key_狗", L"http://so.ku6.com/video_do@key_狗"},
    };
    for (auto& c : cases) EXPECT_EQ(ResolveUrl(base, c.ref), c.address) << c.ref;
}

// A redirect's Location as servers send it, raw bytes and all: what is outside ASCII goes out
// percent-encoded byte for byte (UTF-8 stays UTF-8, other bytes stay those bytes), blanks as %20,
// and what is already percent-encoded stays as it is. Nothing is read in a code page.
TEST(InetRules, RedirectsSendTheLocationsBytesPercentEncoded) {
    const UrlParts from = *ParseUrl(L"http://127.0.0.1:8080/ok/start.flv?x=1");
    struct Case {
        std::string location;
        const char* next;  // scheme, host, port and the request's target; nullptr: not followed
    } cases[] = {
        {"/ok/视频/片.flv", "http://127.0.0.1:8080/ok/%E8%A7%86%E9%A2%91/%E7%89%87.flv"},
        {"/ok/v.flv?name=视频&t=片.flv", "http://127.0.0.1:8080/ok/v.flv?name=%E8%A7%86%E9%A2%91&t=%E7%89%87.flv"},
        {"/ok/%E8%A7%86%e9%a2%91/a%2Fb.flv?q=%20%25", "http://127.0.0.1:8080/ok/%E8%A7%86%e9%a2%91/a%2Fb.flv?q=%20%25"},
        {"/ok/视频/%E7%89%87 2.flv?片=%E7", "http://127.0.0.1:8080/ok/%E8%A7%86%E9%A2%91/%E7%89%87%202.flv?%E7%89%87=%E7"},
        // 视频/片 in GBK, a UTF-8 sequence cut short, a lone continuation byte, a byte no UTF-8 has
        {"/ok/\xCA\xD3\xC6\xB5/\xC6\xAC.flv", "http://127.0.0.1:8080/ok/%CA%D3%C6%B5/%C6%AC.flv"},
        {"/ok/\xE8\xA7.flv?\x80\xFF", "http://127.0.0.1:8080/ok/%E8%A7.flv?%80%FF"},
        {"/ok/a b.flv?q=c d", "http://127.0.0.1:8080/ok/a%20b.flv?q=c%20d"},
        {"http://127.0.0.2:81/视频/片.flv", "http://127.0.0.2:81/%E8%A7%86%E9%A2%91/%E7%89%87.flv"},
        {"https://H.example/视频?片", "https://h.example:443/%E8%A7%86%E9%A2%91?%E7%89%87"},
        {"//127.0.0.3/片.flv", "http://127.0.0.3:80/%E7%89%87.flv"},
        {"视频/片.flv", "http://127.0.0.1:8080/ok/%E8%A7%86%E9%A2%91/%E7%89%87.flv"},
        {"../视频/./片.flv", "http://127.0.0.1:8080/%E8%A7%86%E9%A2%91/%E7%89%87.flv"},
        {"?片=1", "http://127.0.0.1:8080/ok/start.flv?%E7%89%87=1"},
        {"/ok/片.flv#视频", "http://127.0.0.1:8080/ok/%E7%89%87.flv"},
        // still refused: control characters, a host outside ASCII, schemes not fetched
        {"/ok/\x01片.flv", nullptr},
        {"/ok/片\x7F.flv", nullptr},
        {"http://视频.example/a", nullptr},
        {"ftp://127.0.0.1/片.flv", nullptr},
        {"javascript:alert('片')", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        std::optional<UrlParts> next = RedirectUrl(from, c.location);
        if (!c.next) {
            EXPECT_FALSE(next.has_value()) << N(next->object);
            continue;
        }
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ((next->secure ? "https://" : "http://") + N(next->host) + ":" + std::to_string(next->port) +
                      N(next->object),
                  c.next);
    }
}

}  // namespace
