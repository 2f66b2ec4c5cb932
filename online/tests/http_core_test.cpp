// The protocol core of the socket HTTP client, fed with bytes: no socket, no window.
#include "online/http/file_down.h"
#include "online/http/http_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

using namespace online::http;

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Drives a core the way the socket adapter does and writes down what it was asked to do.
struct Trace {
    std::vector<std::string> steps;
    std::vector<std::string> sent;
    std::string body;
    RedirectTarget redirect;
    bool ended = false;

    void Act(const Event& e) {
        switch (e.step) {
        case Step::NeedMore: break;
        case Step::Send:
            steps.push_back(e.isRequest ? "request" : "handshake");
            sent.emplace_back(e.bytes);
            break;
        case Step::Header: steps.push_back("header"); break;
        case Step::Body:
            steps.push_back("body:" + std::to_string(e.bytes.size()));
            body.append(e.bytes);
            break;
        case Step::Redirect:
            steps.push_back("redirect:" + e.redirect.target);
            redirect = e.redirect;
            ended = true;
            break;
        case Step::Failed:
            steps.push_back("failed:" + std::to_string(e.failure));
            ended = true;
            break;
        case Step::Completed:
            steps.push_back("completed");
            ended = true;
            break;
        }
    }
    void Drain(FetchCore& c) {
        while (!ended) {
            Event e = c.Next();
            if (e.step == Step::NeedMore) return;
            Act(e);
        }
    }
};

enum class End { Open, Close, CloseWithError };

Trace Drive(FetchCore& core, const std::vector<std::string>& pieces, End end = End::Close) {
    Trace t;
    t.Act(core.OnWritable());
    for (const auto& p : pieces) {
        if (t.ended) break;
        core.Feed(p.data(), p.size());
        t.Drain(core);
    }
    if (!t.ended && end != End::Open) t.Act(core.OnClosed(end == End::CloseWithError));
    return t;
}

FetchSettings Plain(std::string target = "http://example.com/a.flv") {
    FetchSettings s;
    s.target = std::move(target);
    s.host = "example.com";
    return s;
}

std::vector<std::string> Split(const std::string& s, std::size_t piece) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size(); i += piece) out.push_back(s.substr(i, piece));
    return out;
}

}  // namespace

// ---- text helpers ----

TEST(httpCoreText, CutFirstLine) {
    struct Case {
        std::string in, line, rest;
    } cases[] = {
        {"first\r\nsecond", "first", "second"},
        {"\r\n", "", ""},
        {"no break here", "no break here", ""},
        {"a\nb\r\nc\r\n", "a\nb", "c\r\n"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(FileDown::CutFirstLine(text), c.line) << c.in;
        EXPECT_EQ(text, c.rest) << c.in;
    }
    std::wstring w = L"状态\r\n第二行";
    EXPECT_EQ(FileDown::CutFirstLine(w), L"状态");
    EXPECT_EQ(w, L"第二行");
}

TEST(httpCoreText, AddressesThatParse) {
    struct Case {
        const char* url;
        const char* host;
        int port;
    } cases[] = {
        {"http://WWW.Example.COM:8080/Some/Path.FLV", "www.example.com", 8080},
        {"HTTP://Host", "host", 80},
        {"http://host/", "host", 80},
        {"http://127.0.0.1:65535/x?y=1", "127.0.0.1", 65535},
        {"http://host:00081/", "host", 81},
        {"http://host/path with blanks", "host", 80},
    };
    for (const auto& c : cases) {
        auto a = ParseHttpAddress(std::string_view(c.url));
        ASSERT_TRUE(a) << c.url;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
    }
    auto w = ParseHttpAddress(std::wstring_view(L"http://Mixed.Case:8080/Path"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->host, L"mixed.case");
    EXPECT_EQ(w->port, 8080);
}

TEST(httpCoreText, AddressesThatAreRefused) {
    for (const char* url : {"ftp://host/file", "https://host/file", "http://host:0/", "http://host:abc/",
                            "http://host:/", "http:///path", "http://:80/", "http://host:65536/",
                            "http://host:99999999999999999999/", "http://host:80abc/", "http://host: 81/",
                            "http://host:+80/", "http://host:８０/", "host/path", "http//host/", " http://host/",
                            "http://ho st/", "http://user@host/", "http://host\r\nX-Evil: 1/",
                            "http://host/a\r\nX-Evil: 1", "http://host/a\nb"}) {
        EXPECT_FALSE(ParseHttpAddress(std::string_view(url))) << url;
    }
    EXPECT_FALSE(ParseHttpAddress(std::string_view("http://host/\0x", 14)));
    EXPECT_FALSE(ParseHttpAddress(std::wstring_view(L"http://host/\r\n")));
}

// ---- request text ----

TEST(httpCoreRequest, ExactText) {
    RequestSettings plain{"http://Example.com:8080/A B.flv", "example.com", kProxyNone, false, 0, false};
    EXPECT_EQ(BuildRequest(plain),
              "GET http://Example.com:8080/A%20B.flv HTTP/1.0\r\n"
              "Accept: */*\r\n"
              "User-Agent: ZavFlvPlayer/1.6\r\n"
              "Host: example.com\r\n"
              "Pragma: no-cache\r\n"
              "Cache-Control: no-cache\r\n"
              "\r\n");
    RequestSettings all{"/x", "h", kProxyHttp, true, 1000, true};
    EXPECT_EQ(BuildRequest(all),
              "GET /x HTTP/1.0\r\n"
              "Accept: */*\r\n"
              "User-Agent: ZavFlvPlayer/1.6\r\n"
              "Host: h\r\n"
              "Range: bytes=1000-\r\n"
              "Proxy-Connection: Keep-Alive\r\n"
              "\r\n");
}

// ---- SOCKS messages ----

TEST(httpCoreSocks, Socks4RequestBytes) {
    // 4, 1, port, address, user id, 0: 12 bytes for a 3-byte user id.
    auto m = Socks4Request(80, {10, 1, 2, 3}, "abc", false, "ignored.example");
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, Bytes({4, 1, 0, 80, 10, 1, 2, 3, 'a', 'b', 'c', 0}));
    EXPECT_EQ(m->size(), 12u);

    // SOCKS4a: address 0.0.0.1, empty user id, then the name: 21 bytes for an 11-byte name.
    auto a = Socks4Request(8080, {9, 9, 9, 9}, "", true, "example.com");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, Bytes({4, 1, 31, 144, 0, 0, 0, 1, 0}) + "example.com" + Bytes({0}));
    EXPECT_EQ(a->size(), 21u);

    EXPECT_FALSE(Socks4Request(0, {1, 2, 3, 4}, "", false, ""));
    EXPECT_FALSE(Socks4Request(65536, {1, 2, 3, 4}, "", false, ""));
    EXPECT_FALSE(Socks4Request(80, {1, 2, 3, 4}, std::string_view("a\0b", 3), false, ""));
    EXPECT_FALSE(Socks4Request(80, {1, 2, 3, 4}, "", true, ""));
}

TEST(httpCoreSocks, Socks5MessageBytes) {
    EXPECT_EQ(Socks5Greeting(0), Bytes({5, 1, 0}));
    EXPECT_EQ(Socks5Greeting(2), Bytes({5, 2, 2, 0}));

    EXPECT_EQ(*Socks5Login("user", "secret"), Bytes({1, 4}) + "user" + Bytes({6}) + "secret");
    EXPECT_EQ(*Socks5Login("", ""), Bytes({1, 0, 0}));
    EXPECT_FALSE(Socks5Login(std::string(256, 'u'), "p"));
    EXPECT_FALSE(Socks5Login("u", std::string(256, 'p')));
    EXPECT_TRUE(Socks5Login(std::string(255, 'u'), std::string(255, 'p')));

    auto ip = Socks5Connect(false, "ignored", {127, 0, 0, 1}, 443);
    ASSERT_TRUE(ip);
    EXPECT_EQ(*ip, Bytes({5, 1, 0, 1, 127, 0, 0, 1, 1, 187}));
    auto name = Socks5Connect(true, "localhost", {0, 0, 0, 0}, 8080);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, Bytes({5, 1, 0, 3, 9}) + "localhost" + Bytes({31, 144}));
    EXPECT_FALSE(Socks5Connect(true, std::string(256, 'h'), {}, 80));
    EXPECT_FALSE(Socks5Connect(false, "", {1, 2, 3, 4}, 70000));
}

// ---- reply header ----

TEST(httpCoreReply, HeaderFields) {
    auto h = ParseReplyHeader(
        "HTTP/1.1 302 Found\r\n"
        "Server: test\r\n"
        "no colon on this line\r\n"
        "Content-Length: 10\r\n"
        "CONTENT-LENGTH:   1234  \r\n"
        "Location:   /next/place.flv  \r\n"
        "Content-Range: bytes 1000-4999/5000\r\n"
        "\r\n");
    EXPECT_TRUE(h.statusReadable);
    EXPECT_EQ(h.status, 302);
    EXPECT_EQ(h.contentLength, 1234);  // a later line wins
    EXPECT_EQ(h.location, "/next/place.flv");
    EXPECT_EQ(h.rangeFirst, 1000);

    struct Status {
        const char* line;
        int status;
        bool readable;
    } statuses[] = {
        {"HTTP/1.0 200 OK", 200, true},      {"HTTP/1.1 200", 200, true},         {"HTTP/1.0  200 OK", 999, false},
        {"HTTP/1.0 404 Not Found", 404, true}, {"HTTP/1.0 2x0 Odd", 999, false},  {"garbage", 999, false},
        {"HTTP/1.1 206 ", 206, true},        {"HTTP/1.1 200x OK", 999, false},    {"HTTP/1.1 0000200", 999, false},
        {"x 200 y", 999, false},             {"HTTP/1.1 2000 OK", 999, false},    {"HTTP/11 200 OK", 999, false},
        {"http/1.1 200 OK", 999, false},     {"HTTP/1.1 20 OK", 999, false},      {"HTTP/1.1\t200 OK", 999, false},
    };
    for (const auto& s : statuses) {
        auto r = ParseReplyHeader(std::string(s.line) + "\r\n\r\n");
        EXPECT_EQ(r.status, s.status) << s.line;
        EXPECT_EQ(r.statusReadable, s.readable) << s.line;
    }
    for (const char* bad : {"Content-Length: -5", "Content-Length: 12abc", "Content-Length:", "Content-Length: 1.5",
                            "Content-Length: 99999999999999999999"}) {
        auto r = ParseReplyHeader(std::string("HTTP/1.0 200 OK\r\n") + bad + "\r\n\r\n");
        EXPECT_TRUE(r.hasContentLength) << bad;
        EXPECT_FALSE(r.contentLengthValid) << bad;
    }
    EXPECT_EQ(ParseReplyHeader("HTTP/1.0 206 P\r\nContent-Range: bytes */5000\r\n\r\n").rangeFirst, -1);
}

// The parse's cost against the header's length is shown by online_header_bench (./bench.sh http).
TEST(httpCoreReply, LongHeadersParseWhole) {
    for (int lines : {0, 1000, 16000}) {
        std::string h = "HTTP/1.0 200 OK\r\n";
        for (int i = 0; i < lines; ++i) h += "X-" + std::to_string(i) + ": y\r\n";
        h += "Content-Length: 7\r\n\r\n";
        EXPECT_EQ(ParseReplyHeader(h).contentLength, 7) << lines << " lines";
    }
}

TEST(httpCoreReply, RedirectTargets) {
    struct Case {
        const char* location;
        const char* current;
        int proxy;
        const char* target;  // nullptr: not followed
        const char* host;
        int port;
    } cases[] = {
        {"/other/file.flv", "http://Host.example/dir/a.flv", kProxyNone, "/other/file.flv", "host.example", 80},
        {"/other/file.flv", "http://Host.example/dir/a.flv", kProxyHttp, "http://host.example/other/file.flv",
         "host.example", 80},
        {"b.flv", "http://host.example/dir/a.flv?x=/y", kProxyNone, "/dir/b.flv", "host.example", 80},
        {"b.flv", "/dir/sub/a.flv", kProxyNone, "/dir/sub/b.flv", "host.example", 80},
        {"?page=2", "/dir/a.flv?page=1", kProxyNone, "/dir/a.flv?page=2", "host.example", 80},
        {"http://Other.Example:8080/X.flv", "/a", kProxyNone, "http://Other.Example:8080/X.flv", "other.example", 8080},
        {"HTTP://other.example/", "/a", kProxySocks5, "HTTP://other.example/", "other.example", 80},
        {"//cdn.example/v.flv", "/a", kProxyNone, "http://cdn.example/v.flv", "cdn.example", 80},
        {"https://secure.example/a", "/a", kProxyNone, nullptr, "", 0},
        {"ftp://files.example/a", "/a", kProxyNone, nullptr, "", 0},
        {"javascript:alert(1)", "/a", kProxyNone, nullptr, "", 0},
        {"http://bad host/", "/a", kProxyNone, nullptr, "", 0},
        {"http://host:0/", "/a", kProxyNone, nullptr, "", 0},
        {"/a\rX-Evil: 1", "/a", kProxyNone, nullptr, "", 0},
        {"", "/a", kProxyNone, nullptr, "", 0},
    };
    for (const auto& c : cases) {
        auto r = ResolveLocation(c.location, c.current, "host.example", c.proxy == kProxyHttp ? 80 : 80, c.proxy);
        if (!c.target) {
            EXPECT_FALSE(r) << c.location;
            continue;
        }
        ASSERT_TRUE(r) << c.location;
        EXPECT_EQ(r->target, c.target) << c.location;
        EXPECT_EQ(r->host, c.host) << c.location;
        EXPECT_EQ(r->port, c.port) << c.location;
    }
    auto withPort = ResolveLocation("/p", "/a", "h", 8080, kProxyHttp);
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->target, "http://h:8080/p");
}

// A Location with raw bytes, as many servers send it: the next request line carries what is
// outside ASCII percent-encoded byte for byte (UTF-8 stays UTF-8, other bytes stay those bytes),
// blanks as %20, and what was already percent-encoded as it was.
TEST(httpCoreFetch, RedirectsSendTheLocationsBytesPercentEncoded) {
    struct Case {
        std::string location;
        const char* line;  // the next request's first line; nullptr: not followed
    } cases[] = {
        {"/ok/视频/片.flv", "GET /ok/%E8%A7%86%E9%A2%91/%E7%89%87.flv HTTP/1.0"},
        {"/ok/v.flv?name=视频&t=片.flv", "GET /ok/v.flv?name=%E8%A7%86%E9%A2%91&t=%E7%89%87.flv HTTP/1.0"},
        {"/ok/%E8%A7%86%e9%a2%91/a%2Fb.flv?q=%20%25", "GET /ok/%E8%A7%86%e9%a2%91/a%2Fb.flv?q=%20%25 HTTP/1.0"},
        {"/ok/视频/%E7%89%87 2.flv?片=%E7", "GET /ok/%E8%A7%86%E9%A2%91/%E7%89%87%202.flv?%E7%89%87=%E7 HTTP/1.0"},
        // 视频/片 in GBK, a UTF-8 sequence cut short, a lone continuation byte, a byte no UTF-8 has
        {"/ok/\xCA\xD3\xC6\xB5/\xC6\xAC.flv", "GET /ok/%CA%D3%C6%B5/%C6%AC.flv HTTP/1.0"},
        {"/ok/\xE8\xA7.flv?\x80\xFF", "GET /ok/%E8%A7.flv?%80%FF HTTP/1.0"},
        {"/ok/a b.flv?q=c d", "GET /ok/a%20b.flv?q=c%20d HTTP/1.0"},
        {"http://127.0.0.2:81/视频/片.flv", "GET http://127.0.0.2:81/%E8%A7%86%E9%A2%91/%E7%89%87.flv HTTP/1.0"},
        {"视频/片.flv", "GET /ok/%E8%A7%86%E9%A2%91/%E7%89%87.flv HTTP/1.0"},
        {"?片=1", "GET /ok/start.flv?%E7%89%87=1 HTTP/1.0"},
        // still refused: control characters, a host outside ASCII, schemes not fetched
        {"/ok/\x01片.flv", nullptr},
        {"/ok/片\x7F.flv", nullptr},
        {"http://视频.example/a", nullptr},
        {"https://127.0.0.1/片.flv", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        FetchCore core;
        core.Begin(Plain("http://127.0.0.1:8080/ok/start.flv?x=1"));
        Trace t = Drive(core, {"HTTP/1.0 302 Found\r\nLocation: " + c.location + "\r\n\r\n"});
        if (!c.line) {
            EXPECT_EQ(t.steps.back(), "failed:4");
            continue;
        }
        ASSERT_EQ(t.steps.size(), 2u);
        ASSERT_EQ(t.steps[1].substr(0, 9), "redirect:");
        // the next fetch, as the connection starts it with the redirect's target
        FetchSettings next = Plain(t.redirect.target);
        next.host = t.redirect.host;
        next.port = t.redirect.port;
        FetchCore again;
        again.Begin(next);
        Trace second = Drive(again, {}, End::Open);
        ASSERT_EQ(second.sent.size(), 1u);
        EXPECT_EQ(second.sent[0].substr(0, second.sent[0].find("\r\n")), c.line);
    }
}

TEST(httpCoreReply, FailureTexts) {
    EXPECT_STREQ(FailureText(0), "The connection with the proxy or host has been closed, before downloading the entire file.");
    EXPECT_STREQ(FailureText(3), "Unable to send data to the host or proxy");
    EXPECT_STREQ(FailureText(10), "The user/password combination was not accepted by the proxy.");
    EXPECT_STREQ(FailureText(11), "Unknown Error!");
    EXPECT_STREQ(FailureText(42), "Unknown Error!");
    EXPECT_STREQ(FailureText(-1), "Unknown Error!");
}

// ---- one fetch, fed in pieces ----

TEST(httpCoreFetch, HeaderSplitOverThreeReads) {
    FetchCore core;
    core.Begin(Plain());
    std::string body(300, 'b');
    Trace t = Drive(core, {"HTTP/1.0 200 OK\r\nCont", "ent-Length: 300\r\n\r", "\n" + body});
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "header", "body:300", "completed"}));
    EXPECT_EQ(t.body, body);
    EXPECT_EQ(core.DownloadLength(), 300);
    EXPECT_EQ(core.HttpReply(), 200);
    EXPECT_EQ(t.sent.at(0).substr(0, 38), "GET http://example.com/a.flv HTTP/1.0\r");
}

TEST(httpCoreFetch, HeaderAndBodyInOneRead) {
    FetchCore core;
    core.Begin(Plain());
    std::string body;
    for (int i = 0; i < 100; ++i) body.push_back(static_cast<char>(i));
    Trace t = Drive(core, {"HTTP/1.0 200 OK\r\n\r\n" + body}, End::Close);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "header", "body:100", "completed"}));
    EXPECT_EQ(t.body, body);
    EXPECT_EQ(core.DownloadLength(), -1);  // no length: complete when the server closes
}

TEST(httpCoreFetch, EveryByteSeparately) {
    FetchCore core;
    core.Begin(Plain());
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    Trace t = Drive(core, Split(reply, 1), End::Open);
    EXPECT_EQ(t.body, "hello");
    EXPECT_EQ(t.steps.back(), "completed");
}

TEST(httpCoreFetch, Outcomes) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        End end;
        std::int64_t maxDownload;
        std::vector<std::string> steps;
        std::int64_t received;
        std::int64_t length;
        int reply;
    } cases[] = {
        {"no reason phrase", {"HTTP/1.0 200\r\nContent-Length: 3\r\n\r\nabc"}, End::Close, -1,
         {"request", "header", "body:3", "completed"}, 3, 3, 200},
        {"two lengths that differ", {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde"},
         End::Close, -1, {"request", "failed:4"}, 0, 5, 200},
        {"the same length twice", {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\ncontent-length: 3\r\n\r\nabc"},
         End::Close, -1, {"request", "header", "body:3", "completed"}, 3, 3, 200},
        {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}, End::Close, -1,
         {"request", "failed:4"}, 0, -1, 200},
        {"chunked with a length", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
         End::Close, -1, {"request", "failed:4"}, 0, 10, 200},
        {"bare LF line ends", {"HTTP/1.0 200 OK\nContent-Length: 4\n\nabcd"}, End::Open, -1,
         {"request", "header", "body:4", "completed"}, 4, 4, 200},
        {"mixed line ends", {"HTTP/1.0 200 OK\r\nContent-Length: 4\n\r\nab", "cd"}, End::Open, -1,
         {"request", "header", "body:2", "body:2", "completed"}, 4, 4, 200},
        {"bare LF header in single bytes", Split("HTTP/1.0 200 OK\nContent-Length: 2\n\nxy", 1), End::Open, -1,
         {"request", "header", "body:1", "body:1", "completed"}, 2, 2, 200},
        {"no length, server closes", {"HTTP/1.0 200 OK\r\n\r\n", std::string(3000, 'x')}, End::Close, -1,
         {"request", "header", "body:3000", "completed"}, 3000, -1, 200},
        {"no length, connection reset", {"HTTP/1.0 200 OK\r\n\r\n", std::string(3000, 'x')}, End::CloseWithError, -1,
         {"request", "header", "body:3000", "failed:0"}, 3000, -1, 200},
        {"closed early", {"HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n", std::string(400, 'x')}, End::Close, -1,
         {"request", "header", "body:400", "failed:0"}, 400, 500, 200},
        {"more than the length", {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcdefgh"}, End::Open, -1,
         {"request", "header", "body:4", "completed"}, 4, 4, 200},
        {"empty body", {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}, End::Open, -1,
         {"request", "header", "completed"}, 0, 0, 200},
        {"closed before any reply", {}, End::Close, -1, {"request", "failed:0"}, 0, -1, 0},
        {"closed inside the header", {"HTTP/1.0 200 OK\r\nContent-"}, End::Close, -1, {"request", "failed:0"}, 0, -1, 0},
        {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"}, End::Close, -1,
         {"request", "failed:4"}, 0, 9, 404},
        {"302 without Location", {"HTTP/1.1 302 Found\r\n\r\n"}, End::Close, -1, {"request", "failed:4"}, 0, -1, 302},
        {"302 to https", {"HTTP/1.1 302 Found\r\nLocation: https://x/\r\n\r\n"}, End::Close, -1,
         {"request", "failed:4"}, 0, -1, 302},
        {"bad length", {"HTTP/1.1 200 OK\r\nContent-Length: lots\r\n\r\nabc"}, End::Close, -1,
         {"request", "failed:4"}, 0, -1, 200},
        {"unasked 206", {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-2/3\r\n\r\nabc"}, End::Close, -1,
         {"request", "failed:4"}, 0, -1, 206},
        {"header too big", {"HTTP/1.0 200 OK\r\n", std::string(70000, 'h')}, End::Close, -1, {"request", "failed:4"},
         0, -1, 0},
    };
    for (const auto& c : cases) {
        FetchCore core;
        FetchSettings s = Plain();
        s.maxDownload = c.maxDownload;
        core.Begin(s);
        Trace t = Drive(core, c.pieces, c.end);
        EXPECT_EQ(t.steps, c.steps) << c.name;
        EXPECT_EQ(core.ReceivedBytes(), c.received) << c.name;
        EXPECT_EQ(core.DownloadLength(), c.length) << c.name;
        EXPECT_EQ(core.HttpReply(), c.reply) << c.name;
    }
}

TEST(httpCoreFetch, MaxDownload) {
    // 3000 bytes of body in reads of 1024: exactly 1000 are taken, then the transfer is complete.
    FetchCore cut;
    FetchSettings s = Plain();
    s.maxDownload = 1000;
    cut.Begin(s);
    std::vector<std::string> pieces{"HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n"};
    for (auto& p : Split(std::string(3000, 'm'), 1024)) pieces.push_back(p);
    Trace m = Drive(cut, pieces, End::Open);
    EXPECT_EQ(m.steps, (std::vector<std::string>{"request", "header", "body:1000", "completed"}));
    EXPECT_EQ(cut.ReceivedBytes(), 1000);
    EXPECT_EQ(cut.DownloadLength(), 3000);

    FetchCore core;
    s.maxDownload = 0;
    core.Begin(s);
    Trace t = Drive(core, {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"}, End::Open);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "header", "completed"}));

    // A header of exactly the cap is read; one byte more is refused.
    for (std::size_t size : {kMaxHeaderBytes, kMaxHeaderBytes + 1}) {
        std::string head = "HTTP/1.0 200 OK\r\nX: ";
        head += std::string(size - head.size() - 4, 'x') + "\r\n\r\n";
        ASSERT_EQ(head.size(), size);
        FetchCore c;
        c.Begin(Plain());
        Trace r = Drive(c, Split(head + "ok", 1000), End::Close);
        EXPECT_EQ(r.steps.back(), size == kMaxHeaderBytes ? "completed" : "failed:4") << size;
    }
}

TEST(httpCoreFetch, Resume) {
    // 206 from the resume point: counting starts there and the length is the whole file's.
    FetchCore core;
    FetchSettings s = Plain();
    s.useResume = true;
    s.resumeFrom = 1000;
    core.Begin(s);
    Trace t = Drive(core, {"HTTP/1.1 206 Partial Content\r\nContent-Length: 4000\r\nContent-Range: bytes 1000-4999/5000\r\n\r\n",
                           std::string(4000, 'r')},
                    End::Open);
    EXPECT_EQ(t.sent.at(0).find("Range: bytes=1000-\r\n") != std::string::npos, true);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "header", "body:4000", "completed"}));
    EXPECT_EQ(core.ReceivedBytes(), 5000);
    EXPECT_EQ(core.DownloadLength(), 5000);
    EXPECT_TRUE(core.UseResume());

    // A 206 for another range than the one asked for is refused.
    for (const char* range : std::initializer_list<const char*>{"bytes 0-4999/5000", "bytes 999-4999/5000", "bytes */5000", nullptr}) {
        FetchCore c;
        c.Begin(s);
        std::string head = "HTTP/1.1 206 Partial Content\r\nContent-Length: 4000\r\n";
        if (range) head += std::string("Content-Range: ") + range + "\r\n";
        Trace r = Drive(c, {head + "\r\n" + std::string(4000, 'r')});
        EXPECT_EQ(r.steps.back(), "failed:4") << (range ? range : "no range");
    }

    // A resume point near the top of the range: the sum with the length is checked, not wrapped.
    for (auto [status, end] : {std::pair{"206 Partial Content", "failed:4"}, std::pair{"200 OK", "failed:0"}}) {
        FetchSettings huge = s;
        huge.resumeFrom = std::numeric_limits<std::int64_t>::max() - 10;
        FetchCore c;
        c.Begin(huge);
        Trace r = Drive(c, {std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 999999999999999\r\n"
                                                              "Content-Range: bytes 1-2/3\r\n\r\nabc"});
        EXPECT_EQ(r.steps.back(), end) << status;
    }

    // A 200 instead: the whole file comes, resume is off and the length is the Content-Length.
    FetchCore whole;
    whole.Begin(s);
    Trace w = Drive(whole, {"HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n", std::string(5000, 'w')}, End::Open);
    EXPECT_EQ(w.steps.back(), "completed");
    EXPECT_FALSE(whole.UseResume());
    EXPECT_EQ(whole.DownloadLength(), 5000);
    EXPECT_EQ(whole.ReceivedBytes(), 5000);
}

TEST(httpCoreFetch, Redirects) {
    FetchCore core;
    FetchSettings s = Plain("http://Example.com/first");
    core.Begin(s);
    Trace t = Drive(core, {"HTTP/1.0 302 Found\r\nLocation: /second\r\nContent-Length: 5\r\n\r\nbody!"});
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "redirect:/second"}));
    EXPECT_EQ(t.body, "");  // the body of a redirection is never delivered

    s.redirectsSoFar = kMaxRedirects;  // the eleventh redirection is refused
    core.Begin(s);
    t = Drive(core, {"HTTP/1.0 301 Moved\r\nLocation: /again\r\n\r\n"});
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "failed:4"}));

    s.redirectsSoFar = 0;
    s.autoRedirect = false;
    core.Begin(s);
    t = Drive(core, {"HTTP/1.0 301 Moved\r\nLocation: /again\r\n\r\n"});
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "failed:4"}));
    EXPECT_EQ(core.HttpReply(), 301);
}

TEST(httpCoreFetch, Socks4Handshake) {
    FetchSettings s = Plain("/a");
    s.proxyType = kProxySocks4;
    s.port = 80;
    s.proxyUsername = "abc";
    s.serverAddress = {127, 0, 0, 1};
    FetchCore core;
    core.Begin(s);
    // The reply comes in two pieces; only the whole 8 bytes let the request go.
    Trace t = Drive(core, {Bytes({0, 90, 0, 80}), Bytes({127, 0, 0, 1}), "HTTP/1.0 200 OK\r\n\r\nx"});
    EXPECT_EQ(t.steps, (std::vector<std::string>{"handshake", "request", "header", "body:1", "completed"}));
    EXPECT_EQ(t.sent.at(0), Bytes({4, 1, 0, 80, 127, 0, 0, 1, 'a', 'b', 'c', 0}));

    struct Case {
        std::string reply;
        End end;
        std::string last;
    } cases[] = {
        {Bytes({0, 91, 0, 0, 0, 0, 0, 0}), End::Open, "failed:8"},  // refused
        {Bytes({4, 90, 0, 0, 0, 0, 0, 0}), End::Open, "failed:8"},  // wrong reply version
        {Bytes({0}), End::Close, "failed:8"},                       // closed during the handshake
    };
    for (const auto& c : cases) {
        FetchCore f;
        f.Begin(s);
        Trace r = Drive(f, {c.reply}, c.end);
        EXPECT_EQ(r.steps.back(), c.last);
        EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "request"), 0);
    }
}

TEST(httpCoreFetch, Socks5Handshakes) {
    FetchSettings s = Plain("/a");
    s.proxyType = kProxySocks5;
    s.port = 443;
    s.serverAddress = {10, 0, 0, 7};
    s.proxyUsername = "user";
    s.proxyPassword = "pw";
    const std::string connectOk = Bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const std::string connectIp = Bytes({5, 1, 0, 1, 10, 0, 0, 7, 1, 187});

    {  // offered 2, the proxy wants none: no login message, the method reads 0 afterwards
        s.proxyAuthentication = 2;
        FetchCore core;
        core.Begin(s);
        Trace t = Drive(core, {Bytes({5, 0}), connectOk, reply}, End::Open);
        EXPECT_EQ(t.steps, (std::vector<std::string>{"handshake", "handshake", "request", "header", "body:2", "completed"}));
        EXPECT_EQ(t.sent.at(0), Bytes({5, 2, 2, 0}));
        EXPECT_EQ(t.sent.at(1), connectIp);
        EXPECT_EQ(core.ProxyAuthentication(), 0);
    }
    {  // user name and password, every reply split in single bytes, a domain-name bound address
        s.proxyAuthentication = 2;
        FetchCore core;
        core.Begin(s);
        std::vector<std::string> pieces = Split(Bytes({5, 2}), 1);
        for (auto& p : Split(Bytes({1, 0}), 1)) pieces.push_back(p);
        for (auto& p : Split(Bytes({5, 0, 0, 3, 4}) + "host" + Bytes({0, 80}), 1)) pieces.push_back(p);
        pieces.push_back(reply);
        Trace t = Drive(core, pieces, End::Open);
        EXPECT_EQ(t.steps, (std::vector<std::string>{"handshake", "handshake", "handshake", "request", "header", "body:2",
                                                     "completed"}));
        EXPECT_EQ(t.sent.at(1), Bytes({1, 4}) + "user" + Bytes({2}) + "pw");
        EXPECT_EQ(t.sent.at(2), connectIp);
        EXPECT_EQ(t.body, "ok");
        EXPECT_EQ(core.ProxyAuthentication(), 2);
    }
    struct Case {
        const char* name;
        int offer;
        std::vector<std::string> replies;
        std::string last;
    } cases[] = {
        {"no acceptable method", 0, {Bytes({5, 255})}, "failed:9"},
        {"a method not offered", 0, {Bytes({5, 2})}, "failed:9"},
        {"GSSAPI", 2, {Bytes({5, 1})}, "failed:9"},
        {"wrong greeting version", 0, {Bytes({4, 0})}, "failed:8"},
        {"login refused", 2, {Bytes({5, 2}), Bytes({1, 1})}, "failed:10"},
        {"wrong login version", 2, {Bytes({5, 2}), Bytes({5, 0})}, "failed:8"},
        {"connection refused", 0, {Bytes({5, 0}), Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}, "failed:8"},
        {"wrong connect version", 0, {Bytes({5, 0}), Bytes({4, 0, 0, 1, 0, 0, 0, 0, 0, 0})}, "failed:8"},
        {"unknown address type", 0, {Bytes({5, 0}), Bytes({5, 0, 0, 9, 0, 0, 0, 0, 0, 0})}, "failed:8"},
    };
    for (const auto& c : cases) {
        s.proxyAuthentication = c.offer;
        FetchCore core;
        core.Begin(s);
        Trace t = Drive(core, c.replies, End::Open);
        EXPECT_EQ(t.steps.back(), c.last) << c.name;
        EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "request"), 0) << c.name;
    }

    // Remote names: the connection request carries the host name.
    s.proxyAuthentication = 0;
    s.proxyUseRemoteDNS = true;
    s.host = "localhost";
    s.port = 8080;
    FetchCore core;
    core.Begin(s);
    Trace t = Drive(core, {Bytes({5, 0})}, End::Open);
    EXPECT_EQ(t.sent.at(1), Bytes({5, 1, 0, 3, 9}) + "localhost" + Bytes({31, 144}));
}

TEST(httpCoreFetch, PiecesOfAtMostMaxPiece) {
    FetchCore core;
    FetchSettings s = Plain();
    s.maxPiece = 1024;
    core.Begin(s);
    Trace t = Drive(core, {"HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + std::string(3000, 'p')}, End::Open);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"request", "header", "body:1024", "body:1024", "body:952", "completed"}));
}

TEST(httpCoreFetch, WritableTwiceSendsOnce) {
    FetchCore core;
    core.Begin(Plain());
    EXPECT_EQ(core.OnWritable().step, Step::Send);
    EXPECT_EQ(core.OnWritable().step, Step::NeedMore);
    EXPECT_EQ(core.Next().step, Step::NeedMore);
}
