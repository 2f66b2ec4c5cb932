#include <winsock2.h>

#include "online/http/data_connection.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>

#include <ws2tcpip.h>

#include "online/http/file_down.h"
#include "runtime/core/encoding.h"

namespace online {

using namespace online::http;

namespace {

using runtime::FromAnsi;
using runtime::ToAnsi;

// Stops the notifications of a socket and closes it (linger 0: the connection is reset at once).
// Notifications already queued for it are taken out of the queue: the system soon hands the same
// number to a new socket, and a stale FD_CLOSE would end that socket's transfer.
void DropSocket(std::uintptr_t s) {
    if (!s) return;
    if (HWND w = FileDown::SocketWindow()) {
        WSAAsyncSelect(static_cast<SOCKET>(s), w, 0, 0);
        std::vector<MSG> others;
        MSG m;
        while (PeekMessageW(&m, w, FileDown::kSocketMessage, FileDown::kSocketMessage, PM_REMOVE | PM_NOYIELD))
            if (m.wParam != static_cast<WPARAM>(s)) others.push_back(m);
        for (const MSG& o : others) PostMessageW(w, o.message, o.wParam, o.lParam);
    }
    closesocket(static_cast<SOCKET>(s));
}

// Handlers may end the fetch, start another one or destroy the object: copy the handler first.
template <class F, class... A>
void Raise(const F& handler, A... args) {
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

constexpr int kReadBlock = 64 * 1024;

UINT_PTR NextTimerId() {
    static UINT_PTR next = 0x5A00;
    return ++next;
}

}  // namespace

// Whether the fetch that was running when the guard was made is still running in a live object.
class DataConnection::Guard {
public:
    explicit Guard(DataConnection* c) : c_(c), alive_(c->alive_), generation_(c->generation_) {}
    bool Ok() const { return *alive_ && c_->generation_ == generation_; }

private:
    DataConnection* c_;
    std::shared_ptr<bool> alive_;
    std::uint32_t generation_;
};

DataConnection::DataConnection() : timerId_(NextTimerId()) {
    buffer_.reserve(1);
    Register();  // a failure here is reported by the next fetch (failure 2)
}

DataConnection::~DataConnection() {
    *alive_ = false;
    StopTimer();
    DropSocket(liveSocket_);
    liveSocket_ = 0;
    DropSocket(previousSocket_);
    previousSocket_ = 0;
    CloseFile();
    buffer_.clear();
    if (registered_) FileDown::UnregisterConnection(this);
}

bool DataConnection::Register() {
    if (registered_) return true;
    std::wstring description;
    FileDown::StartWinsock(description);
    if (!FileDown::EnsureSocketWindow()) return false;
    FileDown::RegisterConnection(this);
    registered_ = true;
    return true;
}

std::wstring DataConnection::FailureToString(std::int32_t Why) {
    const char* text = FailureText(Why);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

void DataConnection::FetchURLString(const std::wstring& sURL) {
    auto address = ParseHttpAddress(std::wstring_view(sURL));
    if (!address) {
        Raise(onDownloadFailed, static_cast<std::int32_t>(kBadAddress), id_);
        return;
    }
    url_ = sURL;
    hostname_ = address->host;
    port_ = address->port;
    FetchURL();
}

void DataConnection::FetchURL() { StartFetch(false); }

void DataConnection::StartFetch(bool redirected) {
    ++generation_;
    Guard g(this);
    StopTimer();
    lookupCookie_ = 0;  // a lookup still running answers no one
    connecting_ = false;
    redirecting_ = redirected;
    if (!redirected) redirects_ = 0;
    closed_ = false;
    abort_ = false;
    isConnected_ = false;
    receivedBytes_ = 0;
    downloadLength_ = -1;
    httpReply_ = 0;
    ClearBuffer();
    if (resumeFrom_ == 0) useResume_ = false;
    outgoing_.clear();
    requestPending_ = handshakePending_ = false;
    readFailed_ = false;

    // The old socket stays open (so its number is not reused) until the new one exists, but its
    // notifications are no longer ours.
    DropSocket(previousSocket_);
    previousSocket_ = liveSocket_;
    liveSocket_ = 0;
    if (!redirected) CloseFile();
    if (!Register()) return FailStart(kNoWindow);
    if (!IsLineSafe(std::wstring_view(url_)) || !IsLineSafe(std::wstring_view(hostname_))) return FailStart(kBadAddress);

    if (downloadType_ == 0 && !redirected && !OpenTargetFile()) return FailStart(kFileFailed);

    FetchSettings s;
    s.proxyType = proxyType_;
    s.target = ToAnsi(url_);
    s.host = ToAnsi(hostname_);
    s.port = port_;
    s.useResume = useResume_;
    s.resumeFrom = resumeFrom_;
    s.allowCache = allowCache_;
    s.proxyUsername = ToAnsi(proxyUsername_);
    s.proxyPassword = ToAnsi(proxyPassword_);
    s.proxyUseRemoteDNS = proxyUseRemoteDNS_;
    s.proxyAuthentication = proxyAuthentication_;
    s.maxDownload = maxDownload_;
    s.maxPiece = static_cast<std::size_t>(packetSize_);
    s.autoRedirect = autoRedirect_;
    s.redirectsSoFar = redirects_;
    core_.Begin(s);

    // Names are looked up and the connection made without waiting on the window thread: the
    // steps go on from the socket window's messages, and ConnectTimeout bounds them together.
    phaseStart_ = GetTickCount64();
    StartTimer();
    const bool localSocksName = (proxyType_ == kProxySocks4 || proxyType_ == kProxySocks5) && !proxyUseRemoteDNS_;
    Lookup(localSocksName ? kTargetLookup : kPeerLookup);
}

// The opposite end of the socket: the proxy when there is one.
int DataConnection::PeerFailure() const { return proxyType_ != kProxyNone ? kNoProxy : kNoHost; }

void DataConnection::FailStart(int why) {
    lookupCookie_ = 0;
    connecting_ = false;
    const bool hadSocket = liveSocket_ != 0;
    CloseSocket();
    DropSocket(previousSocket_);
    previousSocket_ = 0;
    if (hadSocket || why == kNoHost || why == kNoProxy) socketHandle_ = -1;
    CloseFile();
    isConnected_ = false;
    closed_ = true;
    StopTimer();
    ++generation_;
    Raise(onDownloadFailed, static_cast<std::int32_t>(why), id_);
}

void DataConnection::Lookup(int which) {
    const int failure = which == kTargetLookup ? kNoHost : PeerFailure();
    const std::wstring& host = which == kPeerLookup && proxyType_ != kProxyNone ? proxyHostname_ : hostname_;
    std::string name = ToAnsi(host);
    if (name.empty()) return FailStart(failure);
    unsigned long numeric = inet_addr(name.c_str());
    if (numeric != INADDR_NONE) return Resolved(which, static_cast<std::uint32_t>(numeric));

    static std::uint32_t nextCookie = 0;
    if (++nextCookie == 0) ++nextCookie;
    lookupCookie_ = nextCookie;
    lookupFor_ = which;
    lookupResult_ = std::make_shared<LookupResult>();
    auto result = lookupResult_;
    HWND window = FileDown::SocketWindow();
    const std::uint32_t cookie = lookupCookie_;
    try {
        std::thread([name, result, window, cookie] {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* list = nullptr;
            if (getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0) {
                for (addrinfo* a = list; a; a = a->ai_next) {
                    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
                    result->address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
                    result->found.store(true, std::memory_order_release);
                    break;
                }
                freeaddrinfo(list);
            }
            // The window may be gone by now; then no one is waiting.
            PostMessageW(window, FileDown::kLookupMessage, static_cast<WPARAM>(cookie), 0);
        }).detach();
    } catch (const std::system_error&) {
        FailStart(failure);
    }
}

void DataConnection::OnLookup() {
    if (!lookupCookie_ || closed_) return;
    lookupCookie_ = 0;
    const int which = lookupFor_;
    auto result = std::move(lookupResult_);
    if (!result || !result->found.load(std::memory_order_acquire))
        return FailStart(which == kTargetLookup ? kNoHost : PeerFailure());
    Resolved(which, result->address);
}

void DataConnection::Resolved(int which, std::uint32_t address) {
    if (which == kTargetLookup) {
        // A SOCKS proxy is handed the address looked up here.
        IPv4 bytes;
        std::memcpy(bytes.data(), &address, 4);
        core_.SetServerAddress(bytes);
        return Lookup(kPeerLookup);
    }
    Connect(address);
}

void DataConnection::Connect(std::uint32_t address) {
    const bool viaProxy = proxyType_ != kProxyNone;
    const int port = viaProxy ? proxyPort_ : port_;
    if (port <= 0 || port > 65535) return FailStart(PeerFailure());
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return FailStart(PeerFailure());
    linger l{};
    l.l_onoff = 1;
    l.l_linger = 0;
    // Notifications are asked for before connecting: the outcome arrives as FD_CONNECT.
    if (setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l) != 0 ||
        WSAAsyncSelect(s, FileDown::SocketWindow(), FileDown::kSocketMessage, FileDown::kSocketEvents) != 0) {
        closesocket(s);
        return FailStart(PeerFailure());
    }
    DropSocket(previousSocket_);
    previousSocket_ = 0;
    liveSocket_ = static_cast<std::uintptr_t>(s);
    socketHandle_ = static_cast<std::intptr_t>(s);
    connecting_ = true;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<u_short>(port));
    sa.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        PostMessageW(FileDown::SocketWindow(), FileDown::kSocketMessage, static_cast<WPARAM>(s), FD_CONNECT);
    else if (WSAGetLastError() != WSAEWOULDBLOCK)
        FailStart(PeerFailure());
}

void DataConnection::Connected(int error) {
    connecting_ = false;
    if (error != 0) return FailStart(PeerFailure());
    isConnected_ = true;
    Touch();
    // FD_WRITE normally follows FD_CONNECT; an extra one is harmless since each message goes out once.
    PostMessageW(FileDown::SocketWindow(), FileDown::kSocketMessage, static_cast<WPARAM>(liveSocket_), FD_WRITE);
    if (!redirecting_) Raise(onConnected, id_);
}

bool DataConnection::OpenTargetFile() {
    if (!useTempFile_) {
        if (filename_.empty()) return false;
        file_ = CreateFileW(filename_.c_str(), GENERIC_WRITE, 0, nullptr, useResume_ ? OPEN_ALWAYS : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        return file_ != INVALID_HANDLE_VALUE;
    }
    // A fresh name is created only if no one has it: a name checked first could be taken (or
    // planted) before it is opened.
    for (int attempt = 0; attempt < 100; ++attempt) {
        filename_ = MakeTempFileName();
        if (filename_.empty()) return false;
        file_ = CreateFileW(filename_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ != INVALID_HANDLE_VALUE) return true;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

void DataConnection::ProcessMessage(std::int32_t Message) {
    if (closed_ || !liveSocket_) return;
    Guard g(this);
    const int event = Message & 0xffff;
    const int error = (Message >> 16) & 0xffff;
    if (connecting_) {
        if (event == FD_CONNECT) Connected(error);
        return;
    }
    switch (event) {
    case FD_WRITE: HandleWrite(g); break;
    case FD_READ: ReadSocket(g); break;
    case FD_CLOSE: CloseSteps(error != 0, g); break;
    default: break;
    }
}

void DataConnection::HandleWrite(Guard& g) {
    if (!outgoing_.empty()) {
        Flush(g);
        return;
    }
    Act(core_.OnWritable(), g);
}

bool DataConnection::SendData(std::string_view bytes, bool isRequest, Guard& g) {
    outgoing_.append(bytes);
    (isRequest ? requestPending_ : handshakePending_) = true;
    return Flush(g);
}

// Sends what is waiting; a short send keeps the rest for the next FD_WRITE.
bool DataConnection::Flush(Guard& g) {
    while (!outgoing_.empty()) {
        int chunk = static_cast<int>(std::min<std::size_t>(outgoing_.size(), INT_MAX));
        int n = send(static_cast<SOCKET>(liveSocket_), outgoing_.data(), chunk, 0);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) return true;
            EndWithFailure(requestPending_ ? kSendFailed : kNoProxy, g);
            return false;
        }
        outgoing_.erase(0, static_cast<std::size_t>(n));
        Touch();
    }
    handshakePending_ = false;
    if (requestPending_) {
        requestPending_ = false;
        Raise(onQuerySent, id_);
        return g.Ok();
    }
    return true;
}

// Reads what is waiting. The body still goes out in pieces of at most PacketSize bytes, but the
// socket is asked for many pieces at once: every read is a round trip through the system.
void DataConnection::ReadSocket(Guard& g) {
    const int want = packetSize_ >= kReadBlock ? packetSize_ : packetSize_ * (kReadBlock / packetSize_);
    if (readBuffer_.size() != static_cast<std::size_t>(want)) readBuffer_.resize(static_cast<std::size_t>(want));
    for (;;) {
        int n = recv(static_cast<SOCKET>(liveSocket_), readBuffer_.data(), want, 0);
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) readFailed_ = true;
        if (n <= 0) return;
        Touch();
        core_.Feed(readBuffer_.data(), static_cast<std::size_t>(n));
        if (!Drain(g)) return;
        if (n != want) return;
    }
}

bool DataConnection::Drain(Guard& g) {
    while (g.Ok() && Act(core_.Next(), g)) {
    }
    return g.Ok();
}

// Carries out one step of the core; false when there is nothing more to do for now or the fetch
// has ended or changed.
bool DataConnection::Act(const Event& e, Guard& g) {
    switch (e.step) {
    case Step::NeedMore: return false;
    case Step::Send: return SendData(e.bytes, e.isRequest, g) && g.Ok();
    case Step::Header: return ApplyHeader(g);
    case Step::Body: return DeliverData(e.bytes, g);
    case Step::Redirect: FollowRedirect(e.redirect, g); return false;
    case Step::Failed: EndWithFailure(e.failure, g); return false;
    case Step::Completed: EndComplete(g); return false;
    }
    return false;
}

void DataConnection::SyncFromCore() {
    httpReply_ = core_.HttpReply();
    downloadLength_ = core_.DownloadLength();
    receivedBytes_ = core_.ReceivedBytes();
    if (proxyType_ == kProxySocks5) proxyAuthentication_ = core_.ProxyAuthentication();
}

bool DataConnection::ApplyHeader(Guard& g) {
    SyncFromCore();
    if (!core_.UseResume()) useResume_ = false;
    if (downloadType_ == 0 && file_ != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER at{};
        if (httpReply_ == 206) {
            // Writing goes on at the resume point, and whatever lay beyond it is dropped.
            LARGE_INTEGER size{};
            if (!GetFileSizeEx(file_, &size) || size.QuadPart < resumeFrom_) {
                EndWithFailure(kFileFailed, g);
                return false;
            }
            at.QuadPart = resumeFrom_;
        }
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) {
            EndWithFailure(kFileFailed, g);
            return false;
        }
    }
    return true;
}

bool DataConnection::DeliverData(std::string_view piece, Guard& g) {
    receivedBytes_ = core_.ReceivedBytes();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.data());
    switch (downloadType_) {
    case 2: {
        // The handler's bytes must outlive whatever a nested message loop feeds the core meanwhile.
        std::vector<std::uint8_t> copy(bytes, bytes + piece.size());
        Raise(onStreamBytes, static_cast<std::int64_t>(copy.size()), std::span<const std::uint8_t>(copy), id_);
        if (!g.Ok()) return false;
        break;
    }
    case 1:
        if (buffer_.size() + piece.size() > buffer_.capacity())
            buffer_.reserve(buffer_.capacity() + piece.size() + buffer_.capacity() / 10);
        buffer_.insert(buffer_.end(), bytes, bytes + piece.size());
        break;
    case 0: {
        std::size_t done = 0;
        while (done < piece.size()) {
            DWORD wrote = 0;
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size() - done, 1u << 30));
            if (file_ == INVALID_HANDLE_VALUE || !WriteFile(file_, piece.data() + done, chunk, &wrote, nullptr) ||
                wrote == 0) {
                EndWithFailure(kFileFailed, g);
                return false;
            }
            done += wrote;
        }
        break;
    }
    default: break;
    }
    Raise(onBytesReceived, receivedBytes_, id_);
    return g.Ok();
}

void DataConnection::CloseSteps(bool withError, Guard& g) {
    if (closed_) return;
    ReadSocket(g);  // what is still waiting
    if (!g.Ok() || closed_) return;
    shutdown(static_cast<SOCKET>(liveSocket_), SD_BOTH);
    CloseSocket();
    Event e = core_.OnClosed(withError || readFailed_);
    CloseFile();
    isConnected_ = false;
    closed_ = true;
    StopTimer();
    SyncFromCore();
    ++generation_;
    if (abort_)
        Raise(onDownloadFailed, static_cast<std::int32_t>(kAborted), id_);
    else if (e.step == Step::Completed)
        Raise(onDisconnected, id_);
    else
        Raise(onDownloadFailed, static_cast<std::int32_t>(e.step == Step::Failed ? e.failure : kClosedEarly), id_);
}

// What every end of a running transfer does before the owner hears of it.
void DataConnection::EndTransfer() {
    CloseSocket();
    CloseFile();
    isConnected_ = false;
    closed_ = true;
    redirecting_ = false;
    StopTimer();
    SyncFromCore();
    ++generation_;
}

void DataConnection::EndWithFailure(int why, Guard& g) {
    EndTransfer();
    Raise(onDownloadFailed, static_cast<std::int32_t>(why), id_);
}

void DataConnection::EndComplete(Guard& g) {
    if (liveSocket_) shutdown(static_cast<SOCKET>(liveSocket_), SD_BOTH);
    EndTransfer();
    Raise(onDisconnected, id_);
}

void DataConnection::FollowRedirect(const RedirectTarget& to, Guard& g) {
    SyncFromCore();
    url_ = FromAnsi(to.target);
    hostname_ = FromAnsi(to.host);
    port_ = to.port;
    ++redirects_;
    StartFetch(true);
}

void DataConnection::Disconnect() {
    if (!isConnected_ && !(connecting_ || lookupCookie_)) return;
    lookupCookie_ = 0;
    connecting_ = false;
    abort_ = true;
    redirecting_ = false;
    const bool running = !closed_;
    if (liveSocket_) shutdown(static_cast<SOCKET>(liveSocket_), SD_BOTH);
    CloseSocket();
    socketHandle_ = 0;
    CloseFile();
    isConnected_ = false;
    closed_ = true;
    StopTimer();
    ++generation_;
    if (running) Raise(onDownloadFailed, static_cast<std::int32_t>(kAborted), id_);
}

void DataConnection::OnTimer() {
    if (closed_) {
        StopTimer();
        return;
    }
    if (!isConnected_) {
        if (connectTimeout_ > 0 && GetTickCount64() - phaseStart_ >= static_cast<ULONGLONG>(connectTimeout_))
            FailStart(PeerFailure());
        return;
    }
    if (idleTimeout_ > 0 && GetTickCount64() - lastActivity_ >= static_cast<ULONGLONG>(idleTimeout_)) {
        Guard g(this);
        EndWithFailure(kClosedEarly, g);
    }
}

void DataConnection::CloseSocket() {
    if (!liveSocket_) return;
    std::uintptr_t s = liveSocket_;
    liveSocket_ = 0;
    DropSocket(s);
    socketHandle_ = 0;  // a closed number may soon belong to another connection
}

void DataConnection::CloseFile() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
}

void DataConnection::StartTimer() {
    int period = 0;
    for (int t : {connectTimeout_, idleTimeout_})
        if (t > 0) period = period ? std::min(period, t) : t;
    if (period == 0) return;
    SetTimer(FileDown::SocketWindow(), timerId_, static_cast<UINT>(std::clamp(period / 4, 50, 1000)), nullptr);
    timerActive_ = true;
}

void DataConnection::StopTimer() {
    if (!timerActive_) return;
    timerActive_ = false;
    if (HWND w = FileDown::SocketWindow()) KillTimer(w, timerId_);
}

void DataConnection::Touch() { lastActivity_ = GetTickCount64(); }

std::int64_t DataConnection::GetBuffer(std::vector<std::uint8_t>& bBytes) {
    if (buffer_.empty()) return 0;
    buffer_.shrink_to_fit();
    bBytes.assign(buffer_.begin(), buffer_.end());
    return static_cast<std::int64_t>(buffer_.size());
}

std::wstring DataConnection::GetBufferAsString() const {
    return FromAnsi(std::string_view(reinterpret_cast<const char*>(buffer_.data()), buffer_.size()));
}

void DataConnection::ClearBuffer() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    buffer_.reserve(1);
}

wchar_t DataConnection::RandomNameChar() {
    static std::mt19937 rng{std::random_device{}() ^ static_cast<unsigned>(GetTickCount64())};
    std::uniform_int_distribution<int> third(0, 2), digit(0, 9), letter(0, 25), half(0, 1);
    if (third(rng) == 0) return static_cast<wchar_t>(L'0' + digit(rng));
    wchar_t c = static_cast<wchar_t>(L'A' + letter(rng));
    return half(rng) ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring DataConnection::MakeTempFileName() {
    wchar_t folder[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(257, folder);
    if (n == 0 || n > 256) return {};
    std::wstring base(folder, n);
    if (base.back() != L'\\') base.push_back(L'\\');
    for (int i = 0; i < 8; ++i) base.push_back(RandomNameChar());
    return base + L".tmp";
}

}  // namespace online
