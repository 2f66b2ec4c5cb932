// The Internet Transfer control under Wine against nginx and a scripted peer on 127.0.0.1 (started
// by the runtime.inet.peers.start fixture, which writes their ports to inet-peers/ports.env): bodies
// equal the served files, error pages come back as bodies, requests bypass caches, failures raise,
// and every wait keeps the form's timer ticking until its reply, its time-out, Cancel or unload.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/forms/forms.h"
#include "runtime/inet/fetch.h"
#include "runtime/inet/inet.h"
#include "testsupport/error_of.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"
#include "testsupport/window_watch.h"

namespace {

using namespace runtime;
using Bytes = runtime::Inet::Bytes;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(90), true);

const std::map<std::string, std::string>& Peers() {
    static const std::map<std::string, std::string> peers =
        testsupport::ReadKeyValues(testsupport::BinaryDir() + "\\inet-peers\\ports.env");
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

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::string N(const std::wstring& w) { return ToUtf8(w); }
std::wstring Nginx(const std::string& path) { return L"http://127.0.0.1:" + W(Peer("NGINX")) + W(path); }
std::wstring Scripted(const std::string& path) { return L"http://127.0.0.1:" + W(Peer("SCRIPTED")) + W(path); }

Bytes ServedFile(const std::string& name) {
    return testsupport::ReadBytes(testsupport::HostPath(Peer("WWW") + "/files/" + name));
}

Bytes Pattern(size_t n) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i % 256);
    return out;
}

using testsupport::ErrorOf;
using runtime::inet::Fetch;

Fetch::Request RequestOf(const std::wstring& url, DWORD timeoutMs = 0) {
    Fetch::Request r;
    r.url = *runtime::inet::ParseUrl(url);
    r.timeoutMs = timeoutMs;
    return r;
}

std::string BodyOf(Fetch& f) {
    std::string body;
    char buf[4096];
    for (long n; (n = f.ReadSome(buf, sizeof buf)) > 0;) body.append(buf, static_cast<size_t>(n));
    return body;
}

// The body of a GET of the scripted peer's `path`, "" when it failed.
std::string Ask(const std::string& path) {
    Fetch f;
    return f.Send(RequestOf(Scripted(path), 10000)) ? BodyOf(f) : std::string();
}

// What the scripted peer saw of the client of a server that never ends (/endless, /held, ...)
// `id`: "open" or "closed", and the bytes it sent.
std::pair<std::string, long long> PeerOf(const std::string& id) {
    const std::string reply = Ask("/peer?id=" + id);
    const size_t space = reply.find(' ');
    if (space == std::string::npos) return {"", 0};
    return {reply.substr(0, space), std::stoll(reply.substr(space + 1))};
}

// The /hop or /loop requests of `id`.
int Hops(const std::string& id) {
    const std::string n = Ask("/hops?id=" + id);
    return n.empty() ? -1 : std::stoi(n);
}

bool ClosedWithin(const std::string& id, unsigned long ms) {
    return PumpUntil([&] { return PeerOf(id).first == "closed"; }, ms);
}

// Ids unique to this run: the peer keeps what it saw for as long as it lives, across runs.
std::string RunId(const std::string& name) {
    static const std::string run = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    return name + "-" + run;
}

Bytes ReadAll(runtime::Inet& net, long chunk) {
    Bytes all;
    for (;;) {
        Bytes piece = net.GetChunkBytes(chunk);
        if (piece.empty()) return all;
        EXPECT_LE(piece.size(), static_cast<size_t>(chunk));
        all.insert(all.end(), piece.begin(), piece.end());
    }
}

class FrmNet : public FormOf<FrmNet> {
public:
    Inet Inet1{*this};
    Inet Inet2{*this};
    Timer Timer1{*this, 50};
    int ticks = 0;
    std::function<void()> onTick;
    std::vector<int> states1, states2;

    FrmNet() {
        Caption(L"net");
        Timer1.onTimer = [this] {
            ++ticks;
            if (onTick) onTick();
        };
        Inet1.onStateChanged = [this](int s) { states1.push_back(s); };
        Inet2.onStateChanged = [this](int s) { states2.push_back(s); };
    }
};

class InetTest : public ::testing::Test {
protected:
    void SetUp() override { watch.Begin(); }
    void TearDown() override { watch.End(); }
    static bool WaitState(std::vector<int>& states, unsigned long ms = 10000) {
        return PumpUntil([&] { return !states.empty(); }, ms);
    }
    testsupport::WindowWatch watch;
};

using Inet = InetTest;

TEST_F(Inet, NginxFilesStatusAndRanges) {
    FrmNet& f = FrmNet::Get();
    runtime::Inet& net = f.Inet1;
    for (const char* name : {"0b.bin", "1b.bin", "1mb.bin"}) {
        SCOPED_TRACE(name);
        Bytes served = ServedFile(name);
        std::wstring url = Nginx(std::string("/files/") + name);
        EXPECT_EQ(net.OpenURLBytes(url), served);
        EXPECT_EQ(net.URL(), url);
        EXPECT_EQ(N(net.GetHeader().substr(9, 3)), "200");
        EXPECT_EQ(N(net.GetHeader().substr(5, 3)), "1.1");
        EXPECT_EQ(N(net.GetHeader(L"content-length")), std::to_string(served.size()));
        EXPECT_EQ(net.ResponseCode(), 0);
    }
    // 50 MB is over what OpenURL takes; GetChunk reads any size
    EXPECT_EQ(ErrorOf([&] { net.OpenURLBytes(Nginx("/files/50mb.bin")); }), inet::errTooLarge);
    EXPECT_EQ(net.ResponseCode(), inet::errTooLarge);
    struct Loop {
        const char* name;
        long chunk;
    };
    for (const Loop& l : {Loop{"0b.bin", 1024}, Loop{"1b.bin", 1024}, Loop{"1mb.bin", 1000}, Loop{"50mb.bin", 1024}}) {
        SCOPED_TRACE(l.name);
        f.states1.clear();
        net.Execute(Nginx(std::string("/files/") + l.name));
        EXPECT_TRUE(net.StillExecuting());
        ASSERT_TRUE(WaitState(f.states1));
        EXPECT_EQ(f.states1, std::vector<int>{icResponseCompleted});
        EXPECT_FALSE(net.StillExecuting());
        EXPECT_TRUE(ReadAll(net, l.chunk) == ServedFile(l.name));
        EXPECT_TRUE(net.GetChunkBytes(1024).empty());
    }

    // an error page is a body, its status at characters 10 to 12
    std::wstring page = net.OpenURL(Nginx("/files/none.bin"));
    EXPECT_NE(page.find(L"404 Not Found"), std::wstring::npos);
    EXPECT_EQ(N(net.GetHeader().substr(9, 3)), "404");

    f.states1.clear();
    net.Execute(Nginx("/files/1mb.bin"), L"GET", {}, L"Range: bytes=100-1123");
    ASSERT_TRUE(WaitState(f.states1));
    EXPECT_EQ(N(net.GetHeader().substr(9, 3)), "206");
    EXPECT_EQ(N(net.GetHeader(L"Content-Range")), "bytes 100-1123/1048576");
    Bytes file = ServedFile("1mb.bin");
    EXPECT_EQ(ReadAll(net, 300), Bytes(file.begin() + 100, file.begin() + 1124));
}

// Redirects whose Location holds raw bytes outside ASCII, as many servers send it (nginx sends its
// configuration's bytes as they are): UTF-8 and GBK bytes, a path, a whole address and a relative
// one. nginx serves the file only where the request sent those bytes percent-encoded.
TEST_F(Inet, RedirectsToALocationOfRawBytesGetTheFileNamedByThem) {
    runtime::Inet& net = FrmNet::Get().Inet1;
    struct Case {
        const char* path;
        const char* twin;  // the served file's copy of a plain name
    } cases[] = {{"/moved-utf8", "UTF8.bin"}, {"/moved-utf8-abs", "UTF8.bin"}, {"/utf8/from/here", "UTF8.bin"},
                 {"/moved-gbk", "GBK.bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Bytes served = testsupport::ReadBytes(testsupport::HostPath(Peer("WWW") + "/utf8/" + c.twin));
        ASSERT_FALSE(served.empty());
        const Bytes got = net.OpenURLBytes(Nginx(c.path));
        EXPECT_EQ(N(net.GetHeader().substr(9, 3)), "200");
        EXPECT_TRUE(got == served) << got.size() << " bytes of " << served.size();
    }
}

TEST_F(Inet, ScriptedRequestsAndFailures) {
    FrmNet& f = FrmNet::Get();
    runtime::Inet& net = f.Inet1;

    // no stale answers although the server allows an hour of caching
    std::wstring first = net.OpenURL(Scripted("/counter"));
    std::wstring second = net.OpenURL(Scripted("/counter"));
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(N(net.GetHeader().substr(5, 3)), "1.0");

    // the post of the stream-address recipe: state 12, then one chunk of 1024 bytes as text
    std::wstring reply;
    bool done = false;
    net.onStateChanged = [&](int state) {
        if (state == icResponseCompleted) reply = net.GetChunk(1024);
        done = true;
    };
    net.Execute(Scripted("/echo"), L"POST", "id=123", L"Content-Type: application/x-www-form-urlencoded");
    ASSERT_TRUE(PumpUntil([&] { return done; }, 10000));
    EXPECT_EQ(N(reply.substr(0, 20)), "POST /echo HTTP/1.1\r");
    EXPECT_NE(reply.find(L"\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::wstring::npos) << N(reply);
    EXPECT_NE(reply.find(L"\r\nPragma: no-cache\r\n"), std::wstring::npos) << N(reply);
    EXPECT_EQ(N(reply.substr(reply.size() - 6)), "id=123");
    net.onStateChanged = [&f](int s) { f.states1.push_back(s); };

    // text: the charset, else a mark, else well-formed UTF-8, else 936
    const std::wstring text = L"中文标题 Title\r\n第二行";
    for (const char* q : {"enc=gbk", "enc=utf8", "enc=bom", "enc=gbk&charset=gb2312", "enc=utf8&charset=UTF-8"}) {
        EXPECT_EQ(N(net.OpenURL(Scripted(std::string("/text?") + q))), N(text)) << q;
    }

    // bodies over 4 MiB fail in OpenURL, announced or not; GetChunk takes them
    EXPECT_EQ(net.OpenURLBytes(Scripted("/big?size=4194304")).size(), 4194304u);
    EXPECT_EQ(ErrorOf([&] { net.OpenURLBytes(Scripted("/big?size=5242880")); }), inet::errTooLarge);
    EXPECT_EQ(ErrorOf([&] { net.OpenURL(Scripted("/big?size=5242880&nolength=1")); }), inet::errTooLarge);
    f.states1.clear();
    net.Execute(Scripted("/big?size=5242880&nolength=1"));
    ASSERT_TRUE(WaitState(f.states1));
    EXPECT_TRUE(ReadAll(net, 4096) == Pattern(5242880));

    // a closed port: an error with WinINet's number, by raising and by state 11
    std::wstring closed = L"http://127.0.0.1:" + W(Peer("CLOSED")) + L"/";
    EXPECT_EQ(ErrorOf([&] { net.OpenURL(closed); }), 12029);
    EXPECT_EQ(net.ResponseCode(), 12029);
    EXPECT_FALSE(net.ResponseInfo().empty());
    f.states1.clear();
    net.Execute(closed);
    ASSERT_TRUE(WaitState(f.states1));
    EXPECT_EQ(f.states1, std::vector<int>{icError});
    EXPECT_EQ(net.ResponseCode(), 12029);
    EXPECT_FALSE(net.StillExecuting());

    // what is never fetched
    for (const wchar_t* url : {L"file:///C:/windows/win.ini", L"ftp://127.0.0.1/x", L"Searchhttp://127.0.0.1/",
                               L"http://127.0.0.1/x\r\nX-Injected: 1", L""}) {
        net.URL(L"");
        EXPECT_EQ(ErrorOf([&] { net.OpenURL(url); }), inet::errUrlRefused) << N(url);
        EXPECT_EQ(ErrorOf([&] { net.Execute(url); }), inet::errUrlRefused) << N(url);
    }
    EXPECT_EQ(ErrorOf([&] { net.Execute(Scripted("/echo"), L"GET", {}, L"X: 1\rY: 2"); }), inet::errBadRequest);

    // one request at a time; Cancel frees the control and nothing is raised after it
    f.states1.clear();
    net.Execute(Scripted("/noheader"));
    EXPECT_TRUE(net.StillExecuting());
    EXPECT_EQ(ErrorOf([&] { net.OpenURL(Scripted("/counter")); }), inet::errStillExecuting);
    EXPECT_EQ(ErrorOf([&] { net.Execute(Scripted("/counter")); }), inet::errStillExecuting);
    EXPECT_TRUE(net.StillExecuting());
    net.Cancel();
    EXPECT_FALSE(net.StillExecuting());
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(f.states1.empty());
    EXPECT_FALSE(net.OpenURL(Scripted("/counter")).empty());
}

TEST_F(Inet, WaitsKeepTheFormWorking) {
    FrmNet& f = FrmNet::Get();
    f.Inet1.RequestTimeout(2);
    f.Inet2.RequestTimeout(2);

    // no header: the blocking call and the started one both end at their time-out, and the form's
    // 50 ms timer ticks all the while
    f.Inet2.Execute(Scripted("/noheader"));
    int ticks = f.ticks;
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ErrorOf([&] { f.Inet1.OpenURL(Scripted("/noheader")); }), inet::errTimeout);
    ULONGLONG took = GetTickCount64() - start;
    EXPECT_GE(took, 1900u);
    EXPECT_LT(took, 8000u);
    EXPECT_GE(f.ticks - ticks, 10);
    EXPECT_EQ(f.Inet1.ResponseCode(), inet::errTimeout);
    ASSERT_TRUE(WaitState(f.states2, 5000));
    EXPECT_EQ(f.states2, std::vector<int>{icError});
    EXPECT_EQ(f.Inet2.ResponseCode(), inet::errTimeout);

    // a body that stalls: each wait for more is bounded
    f.Inet1.Execute(Scripted("/stall"));
    ASSERT_TRUE(WaitState(f.states1));
    EXPECT_EQ(f.Inet1.GetChunkBytes(1000), Pattern(100));
    ticks = f.ticks;
    start = GetTickCount64();
    EXPECT_EQ(ErrorOf([&] { f.Inet1.GetChunkBytes(1000); }), inet::errTimeout);
    EXPECT_GE(GetTickCount64() - start, 1900u);
    EXPECT_GE(f.ticks - ticks, 10);

    // Cancel mid-body: the body stops, nothing is raised after it, and the next request works
    f.Inet1.RequestTimeout(20);
    f.states1.clear();
    f.Inet1.Execute(Scripted("/slow?pieces=40&delay=0.05"));
    ASSERT_TRUE(WaitState(f.states1));
    EXPECT_EQ(f.Inet1.GetChunkBytes(100).size(), 100u);
    f.Inet1.Cancel();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(f.states1.size(), 1u);
    EXPECT_TRUE(f.Inet1.GetChunkBytes(100).empty());
    EXPECT_FALSE(f.Inet1.OpenURL(Scripted("/counter")).empty());

    // Cancel from a handler while GetChunk waits
    f.Inet1.Execute(Scripted("/slow?pieces=3&delay=3"));
    ASSERT_TRUE(PumpUntil([&] { return !f.Inet1.StillExecuting(); }, 10000));
    int at = f.ticks;
    f.onTick = [&] {
        if (f.ticks == at + 4) f.Inet1.Cancel();
    };
    start = GetTickCount64();
    EXPECT_EQ(ErrorOf([&] { f.Inet1.GetChunkBytes(1000); }), inet::errCancelled);
    EXPECT_LT(GetTickCount64() - start, 2500u);
    f.onTick = nullptr;

    // a name that does not exist fails in time, the form working meanwhile
    f.Inet1.RequestTimeout(3);
    start = GetTickCount64();
    long error = ErrorOf([&] { f.Inet1.OpenURL(L"http://zavflv-test.invalid/"); });
    EXPECT_NE(error, 0);
    EXPECT_LT(GetTickCount64() - start, 6000u);

    // unloading the form ends its wait; the next instance fetches again
    f.Inet1.RequestTimeout(30);
    at = f.ticks;
    f.onTick = [&] {
        if (f.ticks == at + 6) f.Unload();
    };
    start = GetTickCount64();
    EXPECT_EQ(ErrorOf([&] { f.Inet1.OpenURL(Scripted("/noheader")); }), inet::errCancelled);
    EXPECT_LT(GetTickCount64() - start, 5000u);
    EXPECT_FALSE(FrmNet::IsLoaded());
    EXPECT_EQ(ErrorOf([&] { f.Inet1.OpenURL(Scripted("/counter")); }), inet::errCancelled);
    DoEvents();
    EXPECT_FALSE(FrmNet::Get().Inet1.OpenURL(Scripted("/counter")).empty());
}

// The servers that never end a request by themselves (one that says nothing, one that sends its
// head a byte every half second, bodies that never end, plain and in chunks, and one that
// redirects in a loop), through OpenURL and Execute, with the time-outs the program's windows set
// (180 s for the channel lists, 0 for none): each request ends within the idle limit (for the
// trickled head, although no single wait is that long), 11 requests or the OpenURL cap, raises or
// reports its error, its connection is closed at once (an endless body's long before the idle
// limit), and the form's timer ticks all the while.
TEST_F(Inet, HostileServersEndTheirRequestsAndConnections) {
    FrmNet& f = FrmNet::Get();
    runtime::Inet& net = f.Inet1;
    EXPECT_EQ(net.IdleLimit(), 30);
    struct Case {
        const char* server;  // path without the id
        long timeout;        // RequestTimeout
        bool execute;        // Execute and GetChunk, else OpenURL
        long error;
        long idle;           // IdleLimit
    } cases[] = {
        {"/held", 180, false, inet::errTimeout, 2},
        {"/held", 0, false, inet::errTimeout, 2},
        {"/held", 0, true, inet::errTimeout, 2},
        {"/trickle", 180, false, inet::errTimeout, 2},
        {"/trickle", 0, true, inet::errTimeout, 2},
        {"/endless", 180, false, inet::errTooLarge, 30},
        {"/endless", 0, false, inet::errTooLarge, 30},
        {"/endless-chunked", 180, false, inet::errTooLarge, 30},
        {"/endless-chunked", 0, false, inet::errTooLarge, 30},
        {"/loop", 0, false, ERROR_HTTP_REDIRECT_FAILED, 2},
        {"/loop", 180, true, ERROR_HTTP_REDIRECT_FAILED, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = RunId("hostile" + std::to_string(++n));
        SCOPED_TRACE(std::string(c.server) + " timeout " + std::to_string(c.timeout) + (c.execute ? " Execute" : " OpenURL"));
        net.RequestTimeout(c.timeout);
        net.IdleLimit(c.idle);
        const std::wstring url = Scripted(std::string(c.server) + "?id=" + id);
        const int ticks = f.ticks;
        const ULONGLONG start = GetTickCount64();
        if (c.execute) {
            f.states1.clear();
            net.Execute(url);
            ASSERT_TRUE(WaitState(f.states1, 15000));
            EXPECT_EQ(f.states1, std::vector<int>{icError});
            EXPECT_EQ(net.ResponseCode(), c.error);
        } else {
            EXPECT_EQ(ErrorOf([&] { net.OpenURL(url); }), c.error);
        }
        const ULONGLONG took = GetTickCount64() - start;
        EXPECT_LT(took, 8000u);
        if (c.error == inet::errTimeout) {
            EXPECT_GE(took, 1900u);
        }
        EXPECT_GE(f.ticks - ticks, static_cast<int>(took / 50 / 4)) << "the form's timer ticked meanwhile";
        if (std::string(c.server) == "/loop") {
            EXPECT_EQ(Hops(id), 11);
        } else {
            EXPECT_TRUE(ClosedWithin(id, 2000));
            if (c.error == inet::errTooLarge) {
                EXPECT_LT(PeerOf(id).second, 16ll << 20) << "bytes sent";
            }
        }
    }

    // a body that stops in mid-way, nothing bounding the wait but the idle limit
    net.RequestTimeout(0);
    net.IdleLimit(2);
    f.states1.clear();
    net.Execute(Scripted("/stall"));
    ASSERT_TRUE(WaitState(f.states1));
    EXPECT_EQ(net.GetChunkBytes(1000), Pattern(100));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ErrorOf([&] { net.GetChunkBytes(1000); }), inet::errTimeout);
    EXPECT_GE(GetTickCount64() - start, 1900u);
    EXPECT_LT(GetTickCount64() - start, 8000u);

    // an endless body read by chunks, then given up: the connection closes at once and the
    // sending stops
    net.IdleLimit(inet::kIdleLimitSeconds);
    for (const char* server : {"/endless", "/endless-chunked"}) {
        SCOPED_TRACE(server);
        f.states1.clear();
        const std::string givenUp = RunId(std::string("given-up") + server);
        net.Execute(Scripted(std::string(server) + "?id=" + givenUp));
        ASSERT_TRUE(WaitState(f.states1));
        const int ticks = f.ticks;
        const ULONGLONG read = GetTickCount64();
        for (size_t got = 0, n = 1; got < (1u << 20) && n > 0; got += n) n = net.GetChunkBytes(65536).size();
        EXPECT_GE(f.ticks - ticks, static_cast<int>((GetTickCount64() - read) / 50 / 4)) << "the form's timer ticked meanwhile";
        net.Cancel();
        EXPECT_TRUE(ClosedWithin(givenUp, 2000));
        EXPECT_LT(PeerOf(givenUp).second, 16ll << 20);
    }
    EXPECT_EQ(ErrorOf([&] { net.IdleLimit(0); }), 380);
    net.RequestTimeout(60);
}

// Chunked bodies with extensions, trailers and chunks of odd sizes, sent in odd pieces, arrive as
// they were sent through every reader; broken framing fails with the server's invalid answer at
// once, while the server still holds the connection; a 100 Continue before the answer is skipped.
TEST_F(Inet, ChunkedBodiesAndInterimAnswers) {
    FrmNet& f = FrmNet::Get();
    runtime::Inet& net = f.Inet1;
    enum class Reader { kFetch, kOpenUrl, kGetChunk };
    // The body through `reader` of the scripted peer's `path`, or the error that ended it.
    auto read = [&](Reader reader, const std::string& path, long& error) {
        error = 0;
        Bytes body;
        if (reader == Reader::kFetch) {
            Fetch fetch;
            if (!fetch.Send(RequestOf(Scripted(path), 30000))) {
                error = static_cast<long>(fetch.Error());
                return body;
            }
            char buf[1000];
            long n;
            while ((n = fetch.ReadSome(buf, sizeof buf)) > 0) body.insert(body.end(), buf, buf + n);
            if (n < 0) error = static_cast<long>(fetch.Error());
        } else if (reader == Reader::kOpenUrl) {
            error = ErrorOf([&] { body = net.OpenURLBytes(Scripted(path)); });
        } else {
            f.states1.clear();
            net.Execute(Scripted(path));
            if (!WaitState(f.states1) || f.states1 != std::vector<int>{icResponseCompleted}) {
                error = -1;
                return body;
            }
            error = ErrorOf([&] { body = ReadAll(net, 777); });
        }
        return body;
    };
    const struct {
        const char* name;
        Reader reader;
    } readers[] = {{"Fetch", Reader::kFetch}, {"OpenURL", Reader::kOpenUrl}, {"GetChunk", Reader::kGetChunk}};
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        for (size_t size : {0u, 1u, 300000u}) {
            long error = 0;
            EXPECT_TRUE(read(r.reader, "/chunked?n=" + std::to_string(size), error) == Pattern(size)) << size;
            EXPECT_EQ(error, 0) << size;
            if (r.reader != Reader::kFetch) {
                EXPECT_EQ(N(net.GetHeader(L"Transfer-Encoding")), "chunked");
                EXPECT_EQ(N(net.GetHeader(L"Content-Length")), "");
            }
        }
        for (const char* bad : {"junk", "size"}) {
            const ULONGLONG start = GetTickCount64();
            long error = 0;
            read(r.reader, std::string("/chunked?n=300000&bad=") + bad, error);
            EXPECT_EQ(error, ERROR_HTTP_INVALID_SERVER_RESPONSE) << bad;
            EXPECT_LT(GetTickCount64() - start, 2000u) << bad;
        }
        long error = 0;
        const Bytes after = read(r.reader, "/continue", error);
        EXPECT_EQ(std::string(after.begin(), after.end()), "after continue");
        EXPECT_EQ(error, 0);
        if (r.reader != Reader::kFetch) {
            EXPECT_EQ(N(net.GetHeader().substr(0, 15)), "HTTP/1.1 200 OK");
        }
    }
}

}  // namespace

namespace fetch_tests {

// Redirects are followed by us, ten at most, relative or to another server; a loop ends after
// eleven requests, a POST sent on by 303 arrives as a GET.
TEST(Fetch, RedirectsAreFollowedTenTimesAtMost) {
    {
        Fetch f;
        ASSERT_TRUE(f.Send(RequestOf(Scripted("/hop?id=ten&left=10")))) << f.Error();
        EXPECT_EQ(f.Query(HTTP_QUERY_STATUS_CODE), L"200");
        EXPECT_EQ(BodyOf(f), "arrived");
        EXPECT_EQ(Hops("ten"), 11);
    }
    for (const char* code : {"301", "302", "307", "308"}) {
        Fetch f;
        const std::string id = std::string("loop") + code;
        EXPECT_FALSE(f.Send(RequestOf(Scripted("/hop?id=" + id + "&left=1000000&code=" + code)))) << code;
        EXPECT_EQ(f.Error(), static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED)) << code;
        EXPECT_EQ(Hops(id), 11) << code;
    }
    {
        Fetch f;
        const std::string to = "http://127.0.0.1:" + Peer("NGINX") + "/files/1mb.bin";
        ASSERT_TRUE(f.Send(RequestOf(Scripted("/away?to=" + to)))) << f.Error();
        EXPECT_EQ(f.Query(HTTP_QUERY_STATUS_CODE), L"200");
        const std::string body = BodyOf(f);
        const Bytes file = ServedFile("1mb.bin");
        EXPECT_TRUE(Bytes(body.begin(), body.end()) == file) << body.size() << " bytes of " << file.size();
    }
    for (const char* to : {"file:///C:/windows/win.ini", "ftp://127.0.0.1/x", "javascript:x()"}) {
        Fetch f;
        EXPECT_FALSE(f.Send(RequestOf(Scripted(std::string("/away?to=") + to)))) << to;
        EXPECT_EQ(f.Error(), static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED)) << to;
    }
    {
        Fetch f;
        Fetch::Request r = RequestOf(Scripted("/hop?id=post&left=1&code=303"));
        r.verb = L"POST";
        r.body = "a=1";
        r.headers = L"Content-Type: application/x-www-form-urlencoded\r\n";
        ASSERT_TRUE(f.Send(r)) << f.Error();
        EXPECT_EQ(BodyOf(f), "arrived");
        EXPECT_EQ(Hops("post"), 2);
    }
}

// A server that takes the connection and says nothing, sends its head a byte at a time, or stops
// in mid-body, is given up at the time-out with ERROR_INTERNET_TIMEOUT: the whole head must come
// within it, though each of its bytes comes well within it.
TEST(Fetch, SilenceEndsAtTheTimeOut) {
    const struct {
        const char* name;
        const char* path;
        bool headComes;
    } cases[] = {
        {"nothing said", "/held?id=", false},
        {"a head a byte every 0.3 s", "/trickle?gap=0.3&id=", false},
        {"a body that stops", "/held?body=1&id=", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = RunId(std::string("silence-") + c.name);
        const ULONGLONG start = GetTickCount64();
        {
            Fetch f;
            ASSERT_EQ(f.Send(RequestOf(Scripted(c.path + id), 1500)), c.headComes) << f.Error();
            if (c.headComes) {
                char buf[4096];
                long got = 0;
                for (long n; got < 100 && (n = f.ReadSome(buf, sizeof buf)) > 0;) got += n;
                EXPECT_EQ(got, 100);
                EXPECT_EQ(f.ReadSome(buf, sizeof buf), -1);
            }
            EXPECT_EQ(f.Error(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
            EXPECT_GE(GetTickCount64() - start, 1400u);
            EXPECT_LT(GetTickCount64() - start, 4000u);
        }
        EXPECT_TRUE(ClosedWithin(id, 2000));
    }
}

// Cancel from another thread while the request waits for its head, while it waits for body bytes,
// and while no call runs: the call waiting returns at once, the connection closes at once, and
// every later call fails.
TEST(Fetch, CancelClosesTheConnectionAtOnce) {
    const struct {
        const char* name;
        const char* path;
        bool headComes;  // the head comes and the first 100 bytes are read before the cancel
        bool waiting;    // a call waits in another thread when the cancel comes
    } cases[] = {
        {"waiting for the head", "/held?id=", false, true},
        {"waiting for body bytes", "/held?body=1&id=", true, true},
        {"no call running", "/held?body=1&id=", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = RunId(std::string("cancel-") + c.name);
        Fetch f;
        std::atomic<bool> done{false};
        long result = 1;
        std::thread caller;
        const Fetch::Request request = RequestOf(Scripted(c.path + id));  // no time-out: only the cancel ends it
        if (!c.headComes) {
            caller = std::thread([&] {
                result = f.Send(request) ? 1 : -1;
                done = true;
            });
        } else {
            ASSERT_TRUE(f.Send(request)) << f.Error();
            char buf[1000];
            long got = 0;
            for (long n; got < 100 && (n = f.ReadSome(buf, sizeof buf)) > 0;) got += n;
            ASSERT_EQ(got, 100);
            if (c.waiting) {
                caller = std::thread([&] {
                    char more[1000];
                    result = f.ReadSome(more, sizeof more);
                    done = true;
                });
            }
        }
        ASSERT_TRUE(PumpUntil([&] { return PeerOf(id).first == "open"; }, 5000));
        if (c.waiting) {
            EXPECT_FALSE(PumpUntil([&] { return done.load(); }, 200)) << "the call waits";
        }
        const ULONGLONG start = GetTickCount64();
        std::thread([&] { f.Cancel(); }).join();
        if (caller.joinable()) {
            EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 2000));
            caller.join();
            EXPECT_EQ(result, -1);
        }
        EXPECT_TRUE(ClosedWithin(id, 1000));
        EXPECT_LT(GetTickCount64() - start, 1000u);
        EXPECT_EQ(f.Error(), c.waiting ? static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED) : 0u);
        char buf[100];
        EXPECT_EQ(f.ReadSome(buf, sizeof buf), -1);
        EXPECT_EQ(f.Error(), static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED));
    }
}

// The credentials of an address are sent only when its server asks for them (401), once, and to
// no other server after a redirect; the same server keeps them across a redirect.
TEST(Fetch, CredentialsGoOnlyToTheServerThatAsks) {
    const std::string port = Peer("SCRIPTED");
    const std::string basic = "Basic dXNlcjpwYXNz";  // user:pass
    const struct {
        const char* name;
        std::string url;  // {} stands for the /auth target of the case's id, escaped after /away?to=
        DWORD status;
        std::string seen;  // the Authorization of each request to /auth
    } cases[] = {
        {"asked once", "http://user:pass@127.0.0.1:" + port + "{}", 200, "-|" + basic},
        {"wrong password: asked once, answered once", "http://user:wrong@127.0.0.1:" + port + "{}", 401,
         "-|Basic dXNlcjp3cm9uZw=="},
        {"no credentials", "http://127.0.0.1:" + port + "{}", 401, "-"},
        {"the same server after a redirect", "http://user:pass@127.0.0.1:" + port + "/away?to={}", 200, "-|" + basic},
        {"another server after a redirect", "http://user:pass@127.0.0.1:" + port + "/away?to=http://localhost:" + port + "{}",
         401, "-"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = RunId("auth" + std::to_string(++n));
        const bool escaped = c.url.find("/away?to=") != std::string::npos;
        const std::string target = escaped ? "/auth%3Fid%3D" + id + "%26user%3Duser%26password%3Dpass"
                                           : "/auth?id=" + id + "&user=user&password=pass";
        std::string url = c.url;
        url.replace(url.find("{}"), 2, target);
        Fetch f;
        ASSERT_TRUE(f.Send(RequestOf(W(url), 10000))) << f.Error();
        EXPECT_EQ(f.Query(HTTP_QUERY_STATUS_CODE), std::to_wstring(c.status));
        EXPECT_EQ(Ask("/auths?id=" + id), c.seen);
    }
    // the control's requests are the same requests
    FrmNet& form = FrmNet::Get();
    const std::string id = RunId("auth-control");
    EXPECT_EQ(N(form.Inet1.OpenURL(W("http://user:pass@127.0.0.1:" + port + "/auth?id=" + id + "&user=user&password=pass"))),
              "welcome");
    EXPECT_EQ(Ask("/auths?id=" + id), "-|" + basic);
}

// Cancel in the middle of a chain of slow redirects: no further request goes out.
TEST(Fetch, CancelStopsTheRedirects) {
    Fetch f;
    std::atomic<bool> done{false};
    bool sent = true;
    std::thread worker([&] {
        sent = f.Send(RequestOf(Scripted("/hop?id=cancel&left=1000&delay=0.2"), 10000));
        done = true;
    });
    ASSERT_TRUE(PumpUntil([] { return Hops("cancel") >= 2; }, 10000));
    f.Cancel();
    const int atCancel = Hops("cancel");
    PumpUntil([&] { return done.load(); }, 10000);
    worker.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(f.Error(), static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED));
    EXPECT_LE(Hops("cancel"), atCancel + 1);
}

}  // namespace fetch_tests
