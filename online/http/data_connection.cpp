#include <winsock2.h>

#include "online/http/data_connection.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "online/http/file_down.h"
#include "runtime/core/encoding.h"
#include "runtime/inet/http_wire.h"

namespace online {

using namespace online::http;

namespace {

// Stops the notifications of a socket and closes it (linger 0: the connection is reset at once).
// Notifications already queued for it are taken out of the queue: the system soon hands the same
// number to a new socket, and a stale FD_CLOSE would end that socket's transfer.
void DropSocket(HWND w, std::uintptr_t s) {
    if (!s) return;
    if (w) {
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

// Every read asks the socket for this much at least: each call is a round trip through the system.
constexpr int kReadBlock = 256 * 1024;
constexpr UINT_PTR kTimer = 1;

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

DataConnection::DataConnection() {
    buffer_.reserve(1);
    Register();  // a failure here is reported by the next fetch (failure 2)
}

DataConnection::~DataConnection() {
    *alive_ = false;
    StopTimer();
    AbandonConnecting();
    DropSocket(window_, liveSocket_);
    liveSocket_ = 0;
    CloseFile();
    buffer_.clear();
    FileDown::DestroySocketWindow(window_);
    if (registered_) FileDown::UnregisterConnection(this);
}

bool DataConnection::Register() {
    if (registered_) return true;
    std::wstring description;
    FileDown::StartWinsock(description);
    window_ = FileDown::CreateSocketWindow(this);
    if (!window_) return false;
    FileDown::RegisterConnection(this);
    registered_ = true;
    return true;
}

std::wstring DataConnection::FailureToString(std::int32_t Why) { return runtime::FromAnsi(FailureText(Why)); }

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
    StopTimer();
    AbandonConnecting();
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
    // the previous socket's notifications are dropped with it
    CloseSocket();

    auto fail = [&](int why) {
        CloseFile();
        closed_ = true;
        ++generation_;
        Raise(onDownloadFailed, static_cast<std::int32_t>(why), id_);
    };
    if (!Register()) return fail(kNoWindow);
    if (!IsLineSafe(std::wstring_view(url_)) || !IsLineSafe(std::wstring_view(hostname_))) return fail(kBadAddress);

    if (downloadType_ == 0 && !redirected) {
        bool opened = false;
        if (useTempFile_) {
            // a fresh name, created as new: never a file that appeared after the name was chosen
            for (int tries = 0; tries < 100 && !opened; ++tries) {
                filename_ = MakeTempFileName();
                if (filename_.empty()) break;
                opened = file_.Open(filename_, runtime::File::Mode::CreateNew, runtime::File::Share::Nobody);
                if (!opened && file_.LastFailure() != runtime::File::Failure::Exists) break;
            }
        } else if (!filename_.empty()) {
            opened = file_.Open(filename_, useResume_ ? runtime::File::Mode::OpenAlways : runtime::File::Mode::Replace,
                                runtime::File::Share::Nobody);
        }
        if (!opened) return fail(kFileFailed);
    }

    FetchSettings s;
    s.proxyType = proxyType_;
    // The address goes out in the code page, as the control has always sent it; one the code page
    // cannot hold exactly goes out in UTF-8, percent-encoded, rather than with "?" for what it lacks.
    const std::string ansi = runtime::ToAnsi(url_);
    s.target = runtime::FromAnsi(ansi) == url_ ? ansi : runtime::inet::EscapeLocation(runtime::ToUtf8(url_));
    s.host = runtime::ToAnsi(hostname_);
    s.port = port_;
    s.useResume = useResume_;
    s.resumeFrom = resumeFrom_;
    s.allowCache = allowCache_;
    s.proxyUsername = runtime::ToAnsi(proxyUsername_);
    s.proxyPassword = runtime::ToAnsi(proxyPassword_);
    s.proxyUseRemoteDNS = proxyUseRemoteDNS_;
    s.proxyAuthentication = proxyAuthentication_;
    s.maxDownload = maxDownload_;
    s.maxPiece = static_cast<std::size_t>(packetSize_);
    s.autoRedirect = autoRedirect_;
    s.redirectsSoFar = redirects_;
    core_.Begin(s);

    // Names are looked up and the connection made without blocking; the answers come as messages.
    connectDeadline_ = connectTimeout_ > 0 ? GetTickCount64() + static_cast<ULONGLONG>(connectTimeout_) : 0;
    SetTimer(window_, kTimer, 50, nullptr);
    timerActive_ = true;
    const bool socks = proxyType_ == kProxySocks4 || proxyType_ == kProxySocks5;
    if (socks && !proxyUseRemoteDNS_) {
        connecting_ = Connecting::ServerName;
        Lookup(hostname_);
    } else {
        connecting_ = proxyType_ != kProxyNone ? Connecting::ProxyName : Connecting::Connect;
        Lookup(proxyType_ != kProxyNone ? proxyHostname_ : hostname_);
    }
}

// A dotted address is taken at once; a name goes to the system's asynchronous lookup.
void DataConnection::Lookup(const std::wstring& host) {
    Guard g(this);
    std::string name = runtime::ToAnsi(host);
    unsigned long a = name.empty() ? INADDR_NONE : inet_addr(name.c_str());
    if (a != INADDR_NONE || name.empty() || name == "255.255.255.255") {
        LookedUp(static_cast<std::uint32_t>(a), g);
        return;
    }
    lookupBuffer_.assign(MAXGETHOSTSTRUCT, 0);
    lookupTask_ = WSAAsyncGetHostByName(window_, FileDown::kLookupMessage, name.c_str(), lookupBuffer_.data(),
                                        static_cast<int>(lookupBuffer_.size()));
    if (!lookupTask_) LookedUp(INADDR_NONE, g);
}

void DataConnection::OnLookup(WPARAM task, LPARAM result) {
    if (!lookupTask_ || reinterpret_cast<HANDLE>(task) != lookupTask_) return;  // a cancelled one
    lookupTask_ = nullptr;
    Guard g(this);
    std::uint32_t address = INADDR_NONE;
    const auto* h = reinterpret_cast<const hostent*>(lookupBuffer_.data());
    if (WSAGETASYNCERROR(result) == 0 && h->h_addrtype == AF_INET && h->h_length == 4 && h->h_addr_list &&
        h->h_addr_list[0])
        std::memcpy(&address, h->h_addr_list[0], 4);
    LookedUp(address, g);
}

void DataConnection::LookedUp(std::uint32_t address, Guard& g) {
    if (!g.Ok() || closed_) return;
    switch (connecting_) {
    case Connecting::ServerName: {
        // SOCKS with local names: the proxy is told the server's address, so a name that did not
        // resolve ends the fetch here rather than sending 255.255.255.255
        if (address == INADDR_NONE) {
            socketHandle_ = -1;
            return EndWithFailure(kNoHost, g);
        }
        IPv4 bytes;
        std::memcpy(bytes.data(), &address, 4);
        core_.SetServerAddress(bytes);
        connecting_ = Connecting::ProxyName;
        Lookup(proxyHostname_);
        return;
    }
    case Connecting::ProxyName:
    case Connecting::Connect:
        if (address == INADDR_NONE) return FailConnecting(g);
        ConnectSocket(address, g);
        return;
    case Connecting::No: return;
    }
}

// The lookup under way is cancelled and a socket still connecting is closed.
void DataConnection::AbandonConnecting() {
    if (lookupTask_) {
        WSACancelAsyncRequest(lookupTask_);
        lookupTask_ = nullptr;
    }
    if (pendingSocket_) {
        if (pendingSocket_ == liveSocket_) liveSocket_ = 0;
        DropSocket(window_, pendingSocket_);
        pendingSocket_ = 0;
    }
    connecting_ = Connecting::No;
}

void DataConnection::FailConnecting(Guard& g) {
    socketHandle_ = -1;
    EndWithFailure(proxyType_ != kProxyNone ? kNoProxy : kNoHost, g);
}

void DataConnection::ConnectSocket(std::uint32_t address, Guard& g) {
    const std::int32_t port = proxyType_ != kProxyNone ? proxyPort_ : port_;
    if (port <= 0 || port > 65535) return FailConnecting(g);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return FailConnecting(g);
    linger l{};
    l.l_onoff = 1;
    l.l_linger = 0;
    // notifications first: WSAAsyncSelect also makes the socket non-blocking
    if (setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l) != 0 ||
        WSAAsyncSelect(s, window_, FileDown::kSocketMessage, FileDown::kSocketEvents) != 0) {
        closesocket(s);
        return FailConnecting(g);
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<u_short>(port));
    sa.sin_addr.s_addr = address;
    pendingSocket_ = static_cast<std::uintptr_t>(s);
    liveSocket_ = pendingSocket_;  // its FD_CONNECT is ours
    connecting_ = Connecting::Connect;
    if (connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
        DropSocket(window_, pendingSocket_);
        pendingSocket_ = liveSocket_ = 0;
        return FailConnecting(g);
    }
}

void DataConnection::OnConnect(int error, Guard& g) {
    if (connecting_ != Connecting::Connect || !pendingSocket_) return;
    if (error != 0) {
        DropSocket(window_, pendingSocket_);
        pendingSocket_ = liveSocket_ = 0;
        return FailConnecting(g);
    }
    const std::uintptr_t sock = pendingSocket_;
    pendingSocket_ = 0;
    connecting_ = Connecting::No;
    socketHandle_ = static_cast<std::intptr_t>(sock);
    liveSocket_ = sock;
    isConnected_ = true;
    Touch();
    // the whole answer's head within the idle limit: a server that sends it a byte at a time is
    // never idle
    headDeadline_ = idleTimeout_ > 0 ? GetTickCount64() + static_cast<ULONGLONG>(idleTimeout_) : 0;
    StopTimer();
    if (idleTimeout_ > 0) {
        SetTimer(window_, kTimer, static_cast<UINT>(std::clamp(idleTimeout_ / 4, 50, 1000)), nullptr);
        timerActive_ = true;
    }
    // The request goes out on FD_WRITE; one is posted in case the stack reported it already.
    PostMessageW(window_, FileDown::kSocketMessage, static_cast<WPARAM>(sock), FD_WRITE);
    if (!redirecting_) Raise(onConnected, id_);
}

void DataConnection::ProcessMessage(std::int32_t Message) {
    if (closed_ || !liveSocket_) return;
    Guard g(this);
    const int event = Message & 0xffff;
    const int error = (Message >> 16) & 0xffff;
    if (connecting_ == Connecting::Connect) {
        // before FD_CONNECT nothing else counts; a refused connection may report FD_CLOSE instead
        if (event == FD_CONNECT || event == FD_CLOSE) OnConnect(event == FD_CONNECT ? error : (error ? error : -1), g);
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
    const int want = std::max(packetSize_, kReadBlock);
    if (readBuffer_.size() != static_cast<std::size_t>(want)) readBuffer_.resize(static_cast<std::size_t>(want));
    // everything waiting, until the socket would block: each notification is a trip through the queue
    for (;;) {
        int n = recv(static_cast<SOCKET>(liveSocket_), readBuffer_.data(), want, 0);
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) readFailed_ = true;
        if (n <= 0) return;
        Touch();
        core_.Feed(readBuffer_.data(), static_cast<std::size_t>(n));
        if (!Drain(g) || closed_) return;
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
    headDeadline_ = 0;
    SyncFromCore();
    if (!core_.UseResume()) useResume_ = false;
    if (downloadType_ == 0 && file_.IsOpen()) {
        int64_t at = 0;
        if (httpReply_ == 206) {
            // Writing goes on at the resume point, and whatever lay beyond it is dropped.
            if (file_.Size() < resumeFrom_) {
                EndWithFailure(kFileFailed, g);
                return false;
            }
            at = resumeFrom_;
        }
        if (!file_.Seek(at) || !file_.Truncate()) {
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
    case 0:
        // buffered: the disk sees large blocks whatever PacketSize is
        if (!file_.IsOpen() || !file_.Write(piece.data(), piece.size())) {
            EndWithFailure(kFileFailed, g);
            return false;
        }
        break;
    default: break;
    }
    Raise(onBytesReceived, receivedBytes_, id_);
    return g.Ok();
}

void DataConnection::CloseSteps(bool withError, Guard& g) {
    if (closed_) return;
    ReadSocket(g);  // what is still waiting
    if (!g.Ok() || closed_) return;
    Event e = core_.OnClosed(withError || readFailed_);
    CloseSocket();  // the transfer is over: the socket goes now, not with the next fetch
    const bool saved = CloseFile();
    isConnected_ = false;
    closed_ = true;
    StopTimer();
    SyncFromCore();
    ++generation_;
    if (abort_)
        Raise(onDownloadFailed, static_cast<std::int32_t>(kAborted), id_);
    else if (e.step == Step::Completed && !saved)
        Raise(onDownloadFailed, static_cast<std::int32_t>(kFileFailed), id_);
    else if (e.step == Step::Completed)
        Raise(onDisconnected, id_);
    else
        Raise(onDownloadFailed, static_cast<std::int32_t>(e.step == Step::Failed ? e.failure : kClosedEarly), id_);
}

void DataConnection::EndWithFailure(int why, Guard& g) {
    CloseSocket();
    CloseFile();
    isConnected_ = false;
    closed_ = true;
    redirecting_ = false;
    StopTimer();
    SyncFromCore();
    ++generation_;
    Raise(onDownloadFailed, static_cast<std::int32_t>(why), id_);
}

void DataConnection::EndComplete(Guard& g) {
    if (liveSocket_) shutdown(static_cast<SOCKET>(liveSocket_), SD_BOTH);
    CloseSocket();
    const bool saved = CloseFile();
    isConnected_ = false;
    closed_ = true;
    redirecting_ = false;
    StopTimer();
    SyncFromCore();
    ++generation_;
    if (!saved)
        Raise(onDownloadFailed, static_cast<std::int32_t>(kFileFailed), id_);
    else
        Raise(onDisconnected, id_);
}

void DataConnection::FollowRedirect(const RedirectTarget& to, Guard& g) {
    SyncFromCore();
    url_ = runtime::FromAnsi(to.target);
    hostname_ = runtime::FromAnsi(to.host);
    port_ = to.port;
    ++redirects_;
    StartFetch(true);
}

void DataConnection::Disconnect() {
    const bool connecting = connecting_ != Connecting::No;
    if (!isConnected_ && !connecting) return;
    abort_ = true;
    redirecting_ = false;
    const bool running = !closed_;
    AbandonConnecting();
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
    Guard g(this);
    const ULONGLONG now = GetTickCount64();
    if (connecting_ != Connecting::No) {
        if (connectDeadline_ && now >= connectDeadline_) {
            const bool serverName = connecting_ == Connecting::ServerName;
            AbandonConnecting();
            // a server name of a SOCKS proxy with local names that never answered is the server's
            if (serverName) {
                socketHandle_ = -1;
                EndWithFailure(kNoHost, g);
            } else {
                FailConnecting(g);
            }
        }
        return;
    }
    if (!isConnected_) {
        StopTimer();
        return;
    }
    if ((idleTimeout_ > 0 && now - lastActivity_ >= static_cast<ULONGLONG>(idleTimeout_)) ||
        (headDeadline_ && now >= headDeadline_))
        EndWithFailure(kClosedEarly, g);
}

void DataConnection::CloseSocket() {
    if (!liveSocket_) return;
    std::uintptr_t s = liveSocket_;
    liveSocket_ = 0;
    if (pendingSocket_ == s) pendingSocket_ = 0;
    DropSocket(window_, s);
    socketHandle_ = 0;  // a closed number may soon belong to another connection
}

bool DataConnection::CloseFile() { return file_.Close(); }

void DataConnection::StopTimer() {
    if (!timerActive_) return;
    timerActive_ = false;
    if (window_) KillTimer(window_, kTimer);
}

void DataConnection::Touch() { lastActivity_ = GetTickCount64(); }

std::int64_t DataConnection::GetBuffer(std::vector<std::uint8_t>& bBytes) {
    if (buffer_.empty()) return 0;
    buffer_.shrink_to_fit();
    bBytes.assign(buffer_.begin(), buffer_.end());
    return static_cast<std::int64_t>(buffer_.size());
}

std::wstring DataConnection::GetBufferAsString() const {
    return runtime::FromAnsi(std::string_view(reinterpret_cast<const char*>(buffer_.data()), buffer_.size()));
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
    std::wstring name;
    for (int i = 0; i < 8; ++i) name.push_back(RandomNameChar());
    return base + name + L".tmp";
}

}  // namespace online
