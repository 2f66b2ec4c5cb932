// The socket HTTP client against real peers on 127.0.0.1 (nginx, tinyproxy, microsocks, dante) and
// scripted ones for the faults real servers will not make. The peers are started by the
// online.http.peers.start fixture, which writes their ports to online/peers/ports.env.
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/http/data_connection.h"
#include "online/http/file_down.h"
#include "testsupport/testsupport.h"

namespace {

using online::DataConnection;

const std::map<std::string, std::string>& Peers() {
    static const std::map<std::string, std::string> peers =
        testsupport::ReadKeyValues(testsupport::BinaryDir() + "\\online\\peers\\ports.env");
    return peers;
}

std::string Peer(const std::string& key) {
    auto it = Peers().find(key);
    if (it == Peers().end()) {
        ADD_FAILURE() << "peer " << key << " missing from ports.env";
        return "0";
    }
    return it->second;
}

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }
int PortOf(const std::string& key) { return std::stoi(Peer(key)); }
std::wstring Base(const std::string& key) { return L"http://127.0.0.1:" + W(Peer(key)); }

std::string Sha256(const void* data, std::size_t size) {
    HCRYPTPROV prov = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    if (CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(prov, CALG_SHA_256, 0, 0, &hash)) {
        const BYTE* p = static_cast<const BYTE*>(data);
        while (size > 0) {
            DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 24));
            CryptHashData(hash, p, n, 0);
            p += n;
            size -= n;
        }
        BYTE digest[32];
        DWORD len = sizeof digest;
        if (CryptGetHashParam(hash, HP_HASHVAL, digest, &len, 0)) {
            char buf[3];
            for (DWORD i = 0; i < len; ++i) {
                std::snprintf(buf, sizeof buf, "%02x", digest[i]);
                hex += buf;
            }
        }
    }
    if (hash) CryptDestroyHash(hash);
    if (prov) CryptReleaseContext(prov, 0);
    return hex;
}

std::string ReadAll(const std::wstring& path) {
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    out.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    DWORD got = 0;
    while (done < out.size() && ReadFile(h, out.data() + done, static_cast<DWORD>(out.size() - done), &got, nullptr) && got)
        done += got;
    out.resize(done);
    CloseHandle(h);
    return out;
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    CloseHandle(h);
}

std::wstring ServedFile(const std::string& name) {
    return W(testsupport::HostPath(Peer("WWW") + "/files/" + name));
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

// The bytes the scripted peers send: 0, 1, ..., 255, 0, 1, ...
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i & 0xff);
    return s;
}

// Lets messages through until `done` holds or the time is up.
bool Pump(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (done()) return true;
        }
        if (done()) return true;
        ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)), QS_ALLINPUT);
    }
}

// Everything a connection reports, in order (body pieces are counted, not listed).
struct Watch {
    std::vector<std::string> events;
    int connected = 0, querySent = 0, pieces = 0, ended = 0;
    int failure = -1;
    std::int64_t firstPiece = -1, lastCount = -1;
    std::string streamed;
    std::size_t largestPiece = 0;
    std::function<void()> onPiece;

    void Attach(DataConnection& c) {
        c.onConnected = [this](std::int32_t) {
            ++connected;
            events.push_back("connected");
        };
        c.onQuerySent = [this](std::int32_t) {
            ++querySent;
            events.push_back("query");
        };
        c.onBytesReceived = [this](std::int64_t count, std::int32_t) {
            if (pieces++ == 0) {
                firstPiece = count;
                events.push_back("bytes");
            }
            lastCount = count;
            if (onPiece) onPiece();
        };
        c.onStreamBytes = [this](std::int64_t n, std::span<const std::uint8_t> bytes, std::int32_t) {
            EXPECT_EQ(static_cast<std::size_t>(n), bytes.size());
            largestPiece = std::max(largestPiece, bytes.size());
            streamed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        };
        c.onDisconnected = [this](std::int32_t) {
            ++ended;
            events.push_back("disconnected");
        };
        c.onDownloadFailed = [this](std::int32_t why, std::int32_t) {
            ++ended;
            failure = why;
            events.push_back("failed:" + std::to_string(why));
        };
    }
    bool Done() const { return ended > 0; }
};

struct Fetch {
    DataConnection c;
    Watch w;
    explicit Fetch(int type = 1) {
        c.SetDownloadType(type);
        w.Attach(c);
    }
    // Starts the fetch and waits for its end.
    bool Run(const std::wstring& url, DWORD timeoutMs = 30000) {
        c.FetchURLString(url);
        return Pump([&] { return w.Done(); }, timeoutMs);
    }
    // Writes into `path` from byte `from` on, as a resumed download does.
    void ResumeInto(const std::wstring& path, std::int64_t from) {
        c.SetUseTempFile(false);
        c.SetFilename(path);
        c.SetUseResume(true);
        c.SetResumeFrom(from);
    }
    std::string Memory() {
        std::vector<std::uint8_t> bytes;
        c.GetBuffer(bytes);
        return std::string(bytes.begin(), bytes.end());
    }
};

const std::vector<std::string> kComplete{"connected", "query", "bytes", "disconnected"};
const std::vector<std::string> kCompleteEmpty{"connected", "query", "disconnected"};

}  // namespace

// ---- socket layer ----

TEST(httpSocketLayer, StartWinsockOnce) {
    std::wstring description = L"untouched";
    ASSERT_TRUE(FileDown::StartWinsock(description));
    EXPECT_FALSE(description.empty());
    EXPECT_NE(description, L"untouched");
    std::wstring again = L"untouched";
    EXPECT_TRUE(FileDown::StartWinsock(again));
    EXPECT_EQ(again, L"untouched");
}

TEST(httpSocketLayer, OwnMessageOnlyWindowsAndTheRegister) {
    auto a = std::make_unique<DataConnection>();
    HWND first = a->Window();
    ASSERT_NE(first, nullptr);
    wchar_t text[64] = {};
    GetWindowTextW(first, text, 64);
    EXPECT_STREQ(text, L"Wex_WINSOCK_SUBCLASS_LABEL");
    EXPECT_FALSE(IsWindowVisible(first));
    // message-only, never a window of the desktop; tests running beside this one own windows of
    // the same caption, so look for ours among them
    bool messageOnly = false;
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, L"Wex_WINSOCK_SUBCLASS_LABEL"); w && !messageOnly;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, L"Wex_WINSOCK_SUBCLASS_LABEL"))
        messageOnly = w == first;
    EXPECT_TRUE(messageOnly);

    const int base = FileDown::LiveCount();
    auto b = std::make_unique<DataConnection>();
    EXPECT_NE(b->Window(), first);
    EXPECT_EQ(FileDown::LiveCount(), base + 1);
    FileDown::RegisterConnection(b.get());  // already there
    EXPECT_EQ(FileDown::LiveCount(), base + 1);
    const int slotA = FileDown::FindConnection(a.get());
    const int size = FileDown::TableSize();
    a.reset();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FileDown::FindFreeSlot(), slotA);
    auto c = std::make_unique<DataConnection>();
    EXPECT_EQ(FileDown::FindConnection(c.get()), slotA);
    EXPECT_EQ(FileDown::TableSize(), size);
    EXPECT_EQ(FileDown::FindConnectionBySocket(12345), -1);
}

TEST(httpSocketLayer, OnlyTheLiveSocketsNotificationIsRouted) {
    Fetch f;
    bool poked = false;
    f.w.onPiece = [&] {
        if (poked) return;
        poked = true;
        // Foreign messages, and a notification naming another socket, must not end the transfer.
        HWND w = f.c.Window();
        SendMessageW(w, WM_USER + 3, static_cast<WPARAM>(f.c.SocketHandle()), FD_CLOSE);
        SendMessageW(w, WM_SETTINGCHANGE, static_cast<WPARAM>(f.c.SocketHandle()), FD_CLOSE);
        SendMessageW(w, FileDown::kSocketMessage, static_cast<WPARAM>(f.c.SocketHandle() + 4), FD_CLOSE);
    };
    ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/slow?pieces=5&delay=0.05"));
    EXPECT_TRUE(poked);
    EXPECT_EQ(f.w.events, kComplete);
    EXPECT_EQ(f.c.ReceivedBytes(), 500);
    EXPECT_EQ(f.c.SocketHandle(), 0);  // closed when the transfer ended
}

// ---- nginx: static files, ranges, errors, redirects ----

struct ServedCase {
    const char* file;
    const char* key;
    int type;  // 0 a file, 1 memory
};

void PrintTo(const ServedCase& c, std::ostream* os) { *os << c.file << (c.type ? " to memory" : " to a file"); }

class httpNginxFiles : public testing::TestWithParam<ServedCase> {};

TEST_P(httpNginxFiles, FetchedWholeByHash) {
    const ServedCase& c = GetParam();
    Fetch f(c.type);
    ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/" + W(c.file), 120000));
    const std::int64_t size = std::stoll(Peer(std::string("SIZE_") + c.key));
    EXPECT_EQ(f.w.events, size ? kComplete : kCompleteEmpty);
    EXPECT_EQ(f.c.HTTPReply(), 200);
    EXPECT_EQ(f.c.DownloadLength(), size);
    EXPECT_EQ(f.c.ReceivedBytes(), size);
    EXPECT_EQ(f.c.RealReceivedBytes(), size);
    EXPECT_FALSE(f.c.IsConnected());
    std::string got;
    if (c.type == 0) {
        std::wstring name = f.c.Filename();
        // a fresh temporary name: 8 letters or digits and ".tmp"
        ASSERT_GE(name.size(), 12u);
        EXPECT_EQ(name.substr(name.size() - 4), L".tmp");
        EXPECT_EQ(name.rfind(L'\\'), name.size() - 13);
        got = ReadAll(name);
        DeleteFileW(name.c_str());
    } else {
        EXPECT_EQ(f.c.GetBufferSize(), size);
        got = f.Memory();
    }
    EXPECT_EQ(static_cast<std::int64_t>(got.size()), size);
    EXPECT_EQ(Sha256(got.data(), got.size()), Peer(std::string("SHA_") + c.key));
}

INSTANTIATE_TEST_SUITE_P(Served, httpNginxFiles,
                         testing::Values(ServedCase{"0b.bin", "0B", 0}, ServedCase{"0b.bin", "0B", 1},
                                         ServedCase{"1b.bin", "1B", 0}, ServedCase{"1b.bin", "1B", 1},
                                         ServedCase{"1mb.bin", "1MB", 0}, ServedCase{"1mb.bin", "1MB", 1},
                                         ServedCase{"50mb.bin", "50MB", 0}, ServedCase{"50mb.bin", "50MB", 1}),
                         [](const testing::TestParamInfo<ServedCase>& info) {
                             return std::string(info.param.key) + (info.param.type ? "ToMemory" : "ToFile");
                         });

TEST(httpNginx, StreamEvents) {
    Fetch f(2);
    ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1mb.bin"));
    EXPECT_EQ(f.w.events, kComplete);
    EXPECT_EQ(f.c.GetBufferSize(), 0);
    EXPECT_EQ(Sha256(f.w.streamed.data(), f.w.streamed.size()), Peer("SHA_1MB"));
    EXPECT_EQ(f.w.lastCount, 1 << 20);
    EXPECT_EQ(f.w.largestPiece, 1024u);  // pieces of PacketSize bytes at most
    EXPECT_GE(f.w.pieces, 1024);

    Fetch big(2);
    big.c.SetPacketSize(100000);
    ASSERT_TRUE(big.Run(Base("NGINX") + L"/files/1mb.bin"));
    EXPECT_EQ(Sha256(big.w.streamed.data(), big.w.streamed.size()), Peer("SHA_1MB"));
    EXPECT_LE(big.w.largestPiece, 100000u);
}

TEST(httpNginx, ResumeFromByte1000) {
    const std::string whole = ReadAll(ServedFile("1mb.bin"));
    ASSERT_EQ(whole.size(), 1u << 20);
    const std::wstring path = TempPath(L"zavflv-resume.bin");
    // What we hold: the first 1000 bytes and a stale tail that must not survive.
    WriteAll(path, whole.substr(0, 1000) + std::string(500, 'x'));
    Fetch f(0);
    f.ResumeInto(path, 1000);
    ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1mb.bin"));
    EXPECT_EQ(f.w.events, kComplete);
    EXPECT_EQ(f.c.HTTPReply(), 206);
    EXPECT_EQ(f.c.DownloadLength(), 1 << 20);
    EXPECT_EQ(f.c.ReceivedBytes(), 1 << 20);
    EXPECT_EQ(f.c.RealReceivedBytes(), (1 << 20) - 1000);
    EXPECT_EQ(f.w.firstPiece > 1000, true);
    std::string got = ReadAll(path);
    EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1MB"));

    // A file shorter than the resume point is never written from its start.
    WriteAll(path, "0123456789");
    Fetch s(0);
    s.ResumeInto(path, 1000);
    ASSERT_TRUE(s.Run(Base("NGINX") + L"/files/1mb.bin"));
    EXPECT_EQ(s.w.failure, 6);
    EXPECT_EQ(ReadAll(path), "0123456789");
    DeleteFileW(path.c_str());
}

TEST(httpNginx, ErrorsAndRedirects) {
    struct Case {
        const wchar_t* path;
        bool autoRedirect;
        int failure;  // -1: complete
        int reply;
        int queries;
    } cases[] = {
        {L"/no/such/file.bin", true, 4, 404, 1},
        {L"/forbidden/secret.bin", true, 4, 403, 1},
        {L"/moved-abs", true, -1, 200, 2},   // absolute Location with host and port
        {L"/moved-path", true, -1, 200, 2},  // Location is a bare path
        {L"/moved-abs", false, 4, 301, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)));
        Fetch f;
        f.c.SetAutoRedirect(c.autoRedirect);
        ASSERT_TRUE(f.Run(Base("NGINX") + c.path));
        EXPECT_EQ(f.w.failure, c.failure);
        EXPECT_EQ(f.c.HTTPReply(), c.reply);
        EXPECT_EQ(f.w.connected, 1);
        EXPECT_EQ(f.w.querySent, c.queries);
        if (c.failure < 0) {
            std::string got = f.Memory();
            EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1MB"));
        } else {
            EXPECT_EQ(f.w.pieces, 0);  // the body of a refused reply is never delivered
        }
    }
}

// Redirects whose Location holds raw bytes outside ASCII, as many servers send it (nginx sends its
// configuration's bytes as they are): UTF-8 and GBK bytes, a path, a whole address and a relative
// one, straight and through an HTTP proxy. nginx serves the file only where the request sent those
// bytes percent-encoded.
TEST(httpNginx, RedirectsToALocationOfRawBytesGetTheFileNamedByThem) {
    struct Case {
        const wchar_t* path;
        const char* key;
    } cases[] = {{L"/moved-utf8", "UTF8"}, {L"/moved-utf8-abs", "UTF8"}, {L"/utf8/from/here", "UTF8"}, {L"/moved-gbk", "GBK"}};
    for (bool proxy : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)) + (proxy ? " through tinyproxy" : ""));
            Fetch f;
            if (proxy) {
                f.c.SetProxyType(1);
                f.c.SetProxyHostname(L"127.0.0.1");
                f.c.SetProxyPort(PortOf("TINYPROXY"));
            }
            ASSERT_TRUE(f.Run(Base("NGINX") + c.path));
            EXPECT_EQ(f.w.failure, -1);
            EXPECT_EQ(f.c.HTTPReply(), 200);
            std::string got = f.Memory();
            EXPECT_EQ(got.size(), std::stoull(Peer(std::string("SIZE_") + c.key)));
            EXPECT_EQ(Sha256(got.data(), got.size()), Peer(std::string("SHA_") + c.key));
        }
    }
}

TEST(httpNginx, MaxDownload) {
    const std::string whole = ReadAll(ServedFile("1mb.bin"));
    for (std::int64_t cap : {std::int64_t{1000}, std::int64_t{0}, std::int64_t{1} << 20, std::int64_t{5} << 20}) {
        SCOPED_TRACE(cap);
        Fetch f;
        f.c.SetMaxDownload(cap);
        ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1mb.bin"));
        const std::int64_t expect = std::min<std::int64_t>(cap, 1 << 20);
        EXPECT_EQ(f.w.events.back(), "disconnected");
        EXPECT_EQ(f.c.ReceivedBytes(), expect);
        EXPECT_EQ(f.c.DownloadLength(), 1 << 20);
        EXPECT_EQ(f.Memory(), whole.substr(0, static_cast<std::size_t>(expect)));
    }
}

// ---- proxies ----

TEST(httpProxy, TinyproxyHttpProxy) {
    for (const wchar_t* path : {L"/files/1mb.bin", L"/moved-path", L"/moved-abs"}) {
        SCOPED_TRACE(std::string(path, path + wcslen(path)));
        Fetch f;
        f.c.SetProxyType(1);
        f.c.SetProxyHostname(L"127.0.0.1");
        f.c.SetProxyPort(PortOf("TINYPROXY"));
        ASSERT_TRUE(f.Run(Base("NGINX") + path));
        EXPECT_EQ(f.w.failure, -1);
        std::string got = f.Memory();
        EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1MB"));
    }
}

TEST(httpProxy, MicrosocksSocks5) {
    struct Case {
        const char* name;
        const char* server;
        int offer;
        bool remote;
        const wchar_t* user;
        const wchar_t* password;
        int failure;
        int methodAfter;
    } cases[] = {
        {"no authentication", "MICROSOCKS", 0, false, L"", L"", -1, 0},
        {"remote names", "MICROSOCKS", 0, true, L"", L"", -1, 0},
        {"offered 2, chose none", "MICROSOCKS", 2, false, L"x", L"y", -1, 0},
        {"user and password", "MICROSOCKS_AUTH", 2, false, L"zavuser", L"zavpass", -1, 2},
        {"user and password, remote names", "MICROSOCKS_AUTH", 2, true, L"zavuser", L"zavpass", -1, 2},
        {"wrong password", "MICROSOCKS_AUTH", 2, false, L"zavuser", L"wrong", 10, 2},
        {"none offered to a server that wants a password", "MICROSOCKS_AUTH", 0, false, L"", L"", 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fetch f;
        f.c.SetProxyType(3);
        f.c.SetProxyHostname(L"127.0.0.1");
        f.c.SetProxyPort(PortOf(c.server));
        f.c.SetProxyAuthentication(c.offer);
        f.c.SetProxyUseRemoteDNS(c.remote);
        f.c.SetProxyUsername(c.user);
        f.c.SetProxyPassword(c.password);
        const std::wstring host = c.remote ? L"http://localhost:" : L"http://127.0.0.1:";
        ASSERT_TRUE(f.Run(host + W(Peer("NGINX")) + L"/files/1mb.bin"));
        EXPECT_EQ(f.w.failure, c.failure);
        EXPECT_EQ(f.c.ProxyAuthentication(), c.methodAfter);
        if (c.failure < 0) {
            std::string got = f.Memory();
            EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1MB"));
        } else {
            EXPECT_EQ(f.w.querySent, 0);
            EXPECT_FALSE(f.c.IsConnected());
        }
    }
}

TEST(httpProxy, DanteSocks4) {
    Fetch f;
    f.c.SetProxyType(2);
    f.c.SetProxyHostname(L"127.0.0.1");
    f.c.SetProxyPort(PortOf("DANTE"));
    f.c.SetProxyUsername(L"someone");
    ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1mb.bin"));
    EXPECT_EQ(f.w.events, kComplete);
    std::string got = f.Memory();
    EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1MB"));

    // dante does not resolve names for SOCKS4 clients: the SOCKS4a request is refused.
    Fetch a;
    a.c.SetProxyType(2);
    a.c.SetProxyHostname(L"127.0.0.1");
    a.c.SetProxyPort(PortOf("DANTE"));
    a.c.SetProxyUseRemoteDNS(true);
    ASSERT_TRUE(a.Run(L"http://localhost:" + W(Peer("NGINX")) + L"/files/1b.bin"));
    EXPECT_EQ(a.w.events, (std::vector<std::string>{"connected", "failed:8"}));
}

TEST(httpProxy, NoConnection) {
    std::wstring description;
    ASSERT_TRUE(FileDown::StartWinsock(description));
    // A port nothing listens on: bound, noted and closed again.
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    int len = sizeof sa;
    getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
    const int closed = ntohs(sa.sin_port);
    closesocket(s);

    Fetch direct;
    ASSERT_TRUE(direct.Run(L"http://127.0.0.1:" + std::to_wstring(closed) + L"/x"));
    EXPECT_EQ(direct.w.events, (std::vector<std::string>{"failed:5"}));
    EXPECT_EQ(direct.c.SocketHandle(), -1);

    Fetch proxy;
    proxy.c.SetProxyType(3);
    proxy.c.SetProxyHostname(L"127.0.0.1");
    proxy.c.SetProxyPort(closed);
    ASSERT_TRUE(proxy.Run(Base("NGINX") + L"/files/1b.bin"));
    EXPECT_EQ(proxy.w.events, (std::vector<std::string>{"failed:7"}));

    Fetch unknown;
    ASSERT_TRUE(unknown.Run(L"http://no-such-host.invalid/x"));
    EXPECT_EQ(unknown.w.events, (std::vector<std::string>{"failed:5"}));

    // SOCKS with names looked up here: a name that does not resolve ends the fetch with the
    // lookup's failure, before the proxy hears anything (never a request for 255.255.255.255)
    for (const char* peer : {"S4_RECORD", "S5_RECORD"}) {
        Fetch socks;
        socks.c.SetProxyType(std::string(peer)[1] == '4' ? 2 : 3);
        socks.c.SetProxyHostname(L"127.0.0.1");
        socks.c.SetProxyPort(PortOf(peer));
        socks.c.SetProxyUseRemoteDNS(false);
        ASSERT_TRUE(socks.Run(L"http://no-such-host.invalid/x"));
        EXPECT_EQ(socks.w.events, (std::vector<std::string>{"failed:5"})) << peer;
        EXPECT_EQ(socks.c.SocketHandle(), -1) << peer;
    }
}

// ---- scripted peers: faults on demand ----

TEST(httpScripted, Replies) {
    struct Case {
        const wchar_t* path;
        int failure;
        int reply;
        std::int64_t length;
        std::int64_t received;
        std::int64_t firstPiece;
    } cases[] = {
        {L"/split3", -1, 200, 300, 300, 300},        // header over three reads, parsed once
        {L"/onepiece", -1, 200, 100, 100, 100},      // header and body in one read
        {L"/noreason", -1, 200, 3, 3, 3},            // "HTTP/1.0 200" alone is a status line
        {L"/twolengths", 4, 200, 5, 0, -1},          // two Content-Length values: no way to frame
        {L"/chunked", 4, 200, -1, 0, -1},            // chunk framing is never saved as data
        {L"/barelf", -1, 200, 4, 4, 4},              // lines ending in LF alone
        {L"/nolength", -1, 200, -1, 3000, -1},
        {L"/early", 0, 200, 500, 400, -1},
        {L"/close", 0, 0, -1, 0, -1},
        {L"/redirect", 4, 302, 13, 0, -1},           // 302 without Location
        {L"/hugeheader", 4, 0, -1, 0, -1},
        {L"/range-none", 4, 206, 100, 0, -1},        // a range nobody asked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)));
        Fetch f;
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + c.path));
        EXPECT_EQ(f.w.failure, c.failure);
        EXPECT_EQ(f.c.HTTPReply(), c.reply);
        EXPECT_EQ(f.c.DownloadLength(), c.length);
        EXPECT_EQ(f.c.ReceivedBytes(), c.received);
        if (c.firstPiece >= 0) {
            EXPECT_EQ(f.w.firstPiece, c.firstPiece);
        }
        if (c.failure < 0) {
            EXPECT_EQ(f.Memory(), Pattern(static_cast<std::size_t>(c.received)));
        }
        EXPECT_EQ(f.w.connected, 1);
        EXPECT_EQ(f.w.ended, 1);
    }
}

TEST(httpScripted, RequestText) {
    Fetch f;
    const std::wstring url = L"http://LocalHost:" + W(Peer("SCRIPTED_HTTP")) + L"/echo?Q=MiXed";
    ASSERT_TRUE(f.Run(url));
    EXPECT_EQ(f.c.Url(), url);
    EXPECT_EQ(f.c.Hostname(), L"localhost");
    EXPECT_EQ(f.c.Port(), PortOf("SCRIPTED_HTTP"));
    EXPECT_EQ(f.Memory(), "GET http://LocalHost:" + Peer("SCRIPTED_HTTP") +
                              "/echo?Q=MiXed HTTP/1.0\r\n"
                              "Accept: */*\r\n"
                              "User-Agent: ZavFlvPlayer/1.6\r\n"
                              "Host: localhost\r\n"
                              "Pragma: no-cache\r\n"
                              "Cache-Control: no-cache\r\n"
                              "\r\n");

    Fetch r;
    r.c.SetAllowCache(true);
    r.c.SetUseResume(true);
    r.c.SetResumeFrom(0);  // resume from 0 is no resume
    ASSERT_TRUE(r.Run(Base("SCRIPTED_HTTP") + L"/echo"));
    EXPECT_FALSE(r.c.UseResume());
    EXPECT_EQ(r.Memory().find("Range:"), std::string::npos);
    EXPECT_EQ(r.Memory().find("Pragma:"), std::string::npos);
}

// An address the code page holds goes out in its bytes, as it always did; one with a character the
// code page lacks (ñ, Hangul and an emoji are not in code page 936) goes out whole, in UTF-8
// percent-encoded, the code page's own characters of it too.
TEST(httpScripted, AnAddressTheCodePageLacksGoesOutInUtf8) {
    ASSERT_EQ(GetACP(), 936u);
    const struct {
        std::wstring query;
        std::string sent;
    } cases[] = {
        {L"name=视频 1", "name=" + std::string("\xCA\xD3\xC6\xB5") + "%201"},
        {L"name=niño 한국 🎬", "name=ni%C3%B1o%20%ED%95%9C%EA%B5%AD%20%F0%9F%8E%AC"},
        {L"name=视频ñ", "name=%E8%A7%86%E9%A2%91%C3%B1"},
    };
    for (const auto& c : cases) {
        Fetch f;
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/echo?" + c.query));
        const std::string request = f.Memory();
        EXPECT_EQ(request.substr(0, request.find("\r\n")),
                  "GET http://127.0.0.1:" + Peer("SCRIPTED_HTTP") + "/echo?" + c.sent + " HTTP/1.0");
    }
}

TEST(httpScripted, Redirections) {
    struct Case {
        std::wstring path;
        int failure;
        int queries;
        std::string bodyStart;
    } cases[] = {
        {L"/redirect?to=/echo", -1, 2, "GET /echo HTTP/1.0\r\n"},          // a bare path goes to the same host
        {L"/redirect?to=echo&code=301", -1, 2, "GET /echo HTTP/1.0\r\n"},  // relative to the current folder
        {L"/redirect?to=/redirect", 4, 2, ""},                            // then a 302 without Location
        {L"/chain/10", -1, 11, "end"},                                     // ten redirections are followed
        {L"/chain/11", 4, 11, ""},                                         // the eleventh is not
        {L"/redirect?to=https://127.0.0.1/x", 4, 1, ""},
        {L"/redirect?to=ftp://127.0.0.1/x", 4, 1, ""},
        {L"/redirect?to=http://127.0.0.1:" + W(Peer("NGINX")) + L"/files/1b.bin", -1, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        Fetch f;
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + c.path));
        EXPECT_EQ(f.w.failure, c.failure);
        EXPECT_EQ(f.w.connected, 1);
        EXPECT_EQ(f.w.querySent, c.queries);
        EXPECT_EQ(f.Memory().substr(0, c.bodyStart.size()), c.bodyStart);
    }
    // An absolute Location moves host and port.
    Fetch f;
    ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/redirect?to=http://LOCALHOST:" + W(Peer("NGINX")) + L"/files/1b.bin"));
    EXPECT_EQ(f.w.failure, -1);
    EXPECT_EQ(f.c.Hostname(), L"localhost");
    EXPECT_EQ(f.c.Port(), PortOf("NGINX"));
    std::string got = f.Memory();
    EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1B"));
}

TEST(httpScripted, RangesAndLimits) {
    {  // a 206 for another range than the one asked for
        Fetch f;
        f.c.SetUseResume(true);
        f.c.SetResumeFrom(1000);
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/range-wrong"));
        EXPECT_EQ(f.w.failure, 4);
        EXPECT_EQ(f.w.pieces, 0);
    }
    {  // resume asked, 200 given: the file holds exactly the new bytes
        const std::wstring path = TempPath(L"zavflv-resume200.bin");
        WriteAll(path, std::string(4000, 'o'));
        Fetch f(0);
        f.ResumeInto(path, 1000);
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/big3000"));
        EXPECT_EQ(f.w.failure, -1);
        EXPECT_FALSE(f.c.UseResume());
        EXPECT_EQ(f.c.DownloadLength(), 3000);
        EXPECT_EQ(ReadAll(path), Pattern(3000));
        DeleteFileW(path.c_str());
    }
    {  // MaxDownload 1000 of 3000 bytes read 1024 at a time
        Fetch f;
        f.c.SetMaxDownload(1000);
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/big3000"));
        EXPECT_EQ(f.w.events.back(), "disconnected");
        EXPECT_EQ(f.c.ReceivedBytes(), 1000);
        EXPECT_EQ(f.Memory(), Pattern(1000));
    }
    {  // text in the system code page
        Fetch f;
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/gbk"));
        EXPECT_EQ(f.c.GetBufferSize(), 16);
        EXPECT_EQ(f.c.GetBufferAsString(), L"中文文本\r\n第二行");
    }
}

TEST(httpScripted, SlowBodiesAndTimeouts) {
    {  // slow but steady: no time-out
        Fetch f;
        f.c.SetIdleTimeout(2000);
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/slow?pieces=8&delay=0.1"));
        EXPECT_EQ(f.w.events, kComplete);
        EXPECT_EQ(f.Memory(), Pattern(100) + Pattern(100) + Pattern(100) + Pattern(100) + Pattern(100) + Pattern(100) +
                                  Pattern(100) + Pattern(100));
    }
    {  // a server that stops sending
        Fetch f;
        f.c.SetIdleTimeout(500);
        ULONGLONG t0 = GetTickCount64();
        ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/stall", 20000));
        EXPECT_EQ(f.w.failure, 0);
        EXPECT_EQ(f.c.ReceivedBytes(), 100);
        EXPECT_LT(GetTickCount64() - t0, 15000u);  // the peer itself waits 30 s
    }
    {  // a listener that never answers
        Fetch f;
        f.c.SetConnectTimeout(1500);
        ULONGLONG t0 = GetTickCount64();
        // the window thread is never held: the fetch starts and returns, the connect goes on
        f.c.FetchURLString(Base("BLACKHOLE") + L"/x");
        EXPECT_LT(GetTickCount64() - t0, 700u);
        EXPECT_TRUE(f.w.events.empty());
        ASSERT_TRUE(Pump([&] { return f.w.Done(); }, 20000));
        EXPECT_EQ(f.w.events, (std::vector<std::string>{"failed:5"}));
        EXPECT_GE(GetTickCount64() - t0, 1400u);
        EXPECT_LT(GetTickCount64() - t0, 15000u);
    }
}

TEST(httpScripted, DisconnectAndReuse) {
    Fetch f;
    f.w.onPiece = [&] { f.c.Disconnect(); };
    ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/slow?pieces=20&delay=0.05"));
    EXPECT_EQ(f.w.events, (std::vector<std::string>{"connected", "query", "bytes", "failed:1"}));
    EXPECT_EQ(f.c.SocketHandle(), 0);
    EXPECT_FALSE(f.c.IsConnected());
    f.c.Disconnect();
    Pump([] { return false; }, 200);
    EXPECT_EQ(f.w.ended, 1);

    // The same object fetches again afterwards.
    f.w = Watch();
    f.w.Attach(f.c);
    ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/big3000"));
    EXPECT_EQ(f.w.events, kComplete);
    EXPECT_EQ(f.Memory(), Pattern(3000));
}

TEST(httpScripted, FetchAfterAFailedRedirection) {
    // The redirection's connection fails; the owner's next fetch is a fresh one: new file, Connected.
    Fetch f(0);
    ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/redirect?to=http://127.0.0.1:1/x"));
    EXPECT_EQ(f.w.failure, 5);
    std::wstring failedFile = f.c.Filename();
    f.w = Watch();
    f.w.Attach(f.c);
    ASSERT_TRUE(f.Run(Base("SCRIPTED_HTTP") + L"/big3000"));
    EXPECT_EQ(f.w.events, kComplete);
    EXPECT_NE(f.c.Filename(), failedFile);
    EXPECT_EQ(ReadAll(f.c.Filename()), Pattern(3000));
    DeleteFileW(f.c.Filename().c_str());
    DeleteFileW(failedFile.c_str());
}

TEST(httpScripted, MessageLoopInsideAHandler) {
    // A handler that waits in a message loop (a message box would) while the transfer goes on.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        Fetch f(type);
        int depth = 0, deepest = 0;
        f.w.onPiece = [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            if (depth == 1 && f.w.pieces % 200 == 1) Pump([] { return false; }, 100);
            --depth;
        };
        ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1mb.bin"));
        Pump([] { return false; }, 200);
        EXPECT_GT(deepest, 1);  // pieces did arrive inside the handler
        EXPECT_EQ(f.w.ended, 1);
        EXPECT_EQ(f.w.events.back(), "disconnected");
        std::string got = type == 0 ? ReadAll(f.c.Filename()) : type == 1 ? f.Memory() : f.w.streamed;
        EXPECT_EQ(Sha256(got.data(), got.size()), Peer("SHA_1MB"));
        if (type == 0) DeleteFileW(f.c.Filename().c_str());
    }
}

TEST(httpScripted, DestroyedInsideItsOwnEvent) {
    auto* c = new DataConnection;
    c->SetDownloadType(1);
    const HWND window = c->Window();
    const int live = FileDown::LiveCount();
    bool destroyed = false;
    c->onBytesReceived = [&](std::int64_t, std::int32_t) {
        delete c;
        destroyed = true;
    };
    c->FetchURLString(Base("SCRIPTED_HTTP") + L"/slow?pieces=5&delay=0.05");
    ASSERT_TRUE(Pump([&] { return destroyed; }, 10000));
    Pump([] { return false; }, 300);
    EXPECT_EQ(FileDown::LiveCount(), live - 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST(httpScripted, PropertiesAndAddresses) {
    DataConnection c;
    EXPECT_EQ(c.PacketSize(), 1024);
    c.SetPacketSize(0);
    c.SetPacketSize(-5);
    EXPECT_EQ(c.PacketSize(), 1024);
    c.SetResumeFrom(-7);
    EXPECT_EQ(c.ResumeFrom(), 0);
    EXPECT_EQ(c.ProxyHostname(), L"localhost");
    EXPECT_EQ(c.ProxyPort(), 80);
    EXPECT_EQ(c.MaxDownload(), -1);
    EXPECT_EQ(c.DownloadLength(), -1);
    EXPECT_TRUE(c.UseTempFile());
    EXPECT_TRUE(c.AutoRedirect());
    EXPECT_EQ(DataConnection::FailureToString(42), L"Unknown Error!");
    EXPECT_EQ(DataConnection::FailureToString(5), L"Unable to connect to the host.");

    for (const wchar_t* bad : {L"ftp://127.0.0.1/x", L"https://127.0.0.1/x", L"http://127.0.0.1:0/x",
                               L"http://127.0.0.1:abc/x", L"http:///x", L"http://127.0.0.1/x\r\nX-Evil: 1"}) {
        Fetch f;
        f.c.SetID(77);
        int id = 0;
        f.c.onDownloadFailed = [&](std::int32_t why, std::int32_t ID) {
            f.w.failure = why;
            id = ID;
        };
        f.c.FetchURLString(bad);
        EXPECT_EQ(f.w.failure, 11);
        EXPECT_EQ(id, 77);
        EXPECT_EQ(f.w.connected, 0);
        EXPECT_FALSE(f.c.IsConnected());
    }
}

TEST(httpScripted, FileThatCannotBeWritten) {
    // /dev/full would take the open and fail every write; only plain files are written.
    Fetch f(0);
    f.c.SetUseTempFile(false);
    f.c.SetFilename(L"Z:\\dev\\full");  // a device, no file: refused at once
    ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1mb.bin"));
    EXPECT_EQ(f.w.events, (std::vector<std::string>{"failed:6"}));
    EXPECT_FALSE(f.c.IsConnected());
}

// ---- scripted SOCKS peers: the bytes on the wire and the wrong answers ----

namespace {
std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}
std::string B(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s.push_back(static_cast<char>(x));
    return s;
}
}  // namespace

TEST(httpSocksScripted, BytesOnTheWire) {
    struct Case {
        const char* name;
        const char* peer;
        int type;
        bool remote;
        int offer;
        std::wstring url;
        std::string handshake;
    } cases[] = {
        {"SOCKS4", "S4_RECORD", 2, false, 0, L"http://127.0.0.1:80/a", B({4, 1, 0, 80, 127, 0, 0, 1}) + "abc" + B({0})},
        {"SOCKS4a", "S4_RECORD", 2, true, 0, L"http://example.com:8080/a",
         B({4, 1, 31, 144, 0, 0, 0, 1}) + "abc" + B({0}) + "example.com" + B({0})},
        {"SOCKS4, reply in two pieces", "S4_SPLIT", 2, false, 0, L"http://127.0.0.1:80/a",
         B({4, 1, 0, 80, 127, 0, 0, 1}) + "abc" + B({0})},
        {"SOCKS5 with login, port 443", "S5_RECORD", 3, false, 2, L"http://127.0.0.1:443/a",
         B({5, 2, 2, 0}) + B({1, 7}) + "zavuser" + B({7}) + "zavpass" + B({5, 1, 0, 1, 127, 0, 0, 1, 1, 187})},
        {"SOCKS5 remote names", "S5_RECORD", 3, true, 0, L"http://example.com:8080/a",
         B({5, 1, 0}) + B({5, 1, 0, 3, 11}) + "example.com" + B({31, 144})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fetch f;
        f.c.SetProxyType(c.type);
        f.c.SetProxyHostname(L"127.0.0.1");
        f.c.SetProxyPort(PortOf(c.peer));
        f.c.SetProxyUseRemoteDNS(c.remote);
        f.c.SetProxyAuthentication(c.offer);
        f.c.SetProxyUsername(c.type == 2 ? L"abc" : L"zavuser");
        f.c.SetProxyPassword(L"zavpass");
        ASSERT_TRUE(f.Run(c.url));
        EXPECT_EQ(f.w.events, kComplete);
        std::string body = f.Memory();
        auto lf = body.find('\n');
        ASSERT_NE(lf, std::string::npos);
        EXPECT_EQ(body.substr(0, lf), Hex(c.handshake));
        EXPECT_EQ(body.substr(lf + 1, 4 + std::string::traits_type::length("http://")), "GET http://");
    }
}

TEST(httpSocksScripted, WrongAnswers) {
    struct Case {
        const char* peer;
        int type;
        int offer;
        const wchar_t* password;
        int failure;
    } cases[] = {
        {"S4_REFUSE", 2, 0, L"", 8},      {"S4_BADVERSION", 2, 0, L"", 8}, {"S5_NOACCEPT", 3, 0, L"", 9},
        {"S5_BADVERSION", 3, 0, L"", 8},  {"S5_GSSAPI", 3, 2, L"", 9},     {"S5_REFUSE", 3, 0, L"", 8},
        {"S5_CLOSE", 3, 0, L"", 8},       {"S5_RECORD", 3, 2, L"nope", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peer);
        Fetch f(0);
        f.c.SetProxyType(c.type);
        f.c.SetProxyHostname(L"127.0.0.1");
        f.c.SetProxyPort(PortOf(c.peer));
        f.c.SetProxyAuthentication(c.offer);
        f.c.SetProxyUsername(L"zavuser");
        f.c.SetProxyPassword(c.password);
        ASSERT_TRUE(f.Run(Base("NGINX") + L"/files/1b.bin"));
        EXPECT_EQ(f.w.events, (std::vector<std::string>{"connected", "failed:" + std::to_string(c.failure)}));
        EXPECT_FALSE(f.c.IsConnected());
        // the target file is closed: it can be opened for writing by someone else now
        HANDLE h = CreateFileW(f.c.Filename().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        DeleteFileW(f.c.Filename().c_str());
    }
}
