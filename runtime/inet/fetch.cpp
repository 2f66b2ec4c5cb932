// (the socket headers before <windows.h>, which brings the old ones otherwise)
#include <winsock2.h>
#include <ws2tcpip.h>

#include "runtime/inet/fetch.h"

#include <thread>

#include "runtime/core/encoding.h"

namespace runtime::inet {

namespace {

void SetTimeouts(HINTERNET h, DWORD ms) {
    if (!ms) return;
    InternetSetOptionW(h, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionW(h, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionW(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
}

bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// A field of a WinINet reply's head: as text (wchar_t), or as its bytes (char).
template <class Ch>
std::basic_string<Ch> QueryInfo(HINTERNET request, DWORD what) {
    auto query = [&](Ch* out, DWORD* len) {
        if constexpr (sizeof(Ch) == 1)
            return HttpQueryInfoA(request, what, out, len, nullptr);
        else
            return HttpQueryInfoW(request, what, out, len, nullptr);
    };
    DWORD len = 0;
    query(nullptr, &len);
    if (len == 0) return {};
    std::basic_string<Ch> text(len / sizeof(Ch) + 1, Ch{});
    if (!query(text.data(), &len)) return {};
    text.resize(std::min<std::size_t>(len / sizeof(Ch), text.size()));
    return text;
}

constexpr ULONGLONG kNoDeadline = ~ULONGLONG{0};
constexpr DWORD kReceivePiece = 64 * 1024;
// beside the FD_* bits of a wait: the connect failed
constexpr long kConnectRefused = 1L << 30;

}  // namespace

Fetch::~Fetch() {
    Cancel();
    CloseSocket();
    if (socketEvent_) WSACloseEvent(socketEvent_);
    if (cancelEvent_) CloseHandle(cancelEvent_);
}

HINTERNET Fetch::Keep(HINTERNET h, HINTERNET Fetch::*slot) {
    std::lock_guard<std::mutex> lock(m_);
    if (h && cancelled_) {
        InternetCloseHandle(h);
        h = nullptr;
    }
    this->*slot = h;
    return h;
}

void Fetch::Drop(HINTERNET Fetch::*slot) {
    std::lock_guard<std::mutex> lock(m_);
    if (this->*slot) InternetCloseHandle(this->*slot);
    this->*slot = nullptr;
}

bool Fetch::Fail(ULONGLONG since) {
    error_ = GetLastError();
    if (cancelled_) {
        error_ = ERROR_INTERNET_CONNECTION_ABORTED;
    } else if (error_ == WSAETIMEDOUT || (timeoutMs_ && since && GetTickCount64() - since >= timeoutMs_)) {
        // Wine says a time-out as the socket's error, or as a connection aborted
        error_ = ERROR_INTERNET_TIMEOUT;
    } else if (error_ == 0) {
        error_ = ERROR_INTERNET_CONNECTION_ABORTED;
    }
    return false;
}

bool Fetch::FailWith(DWORD error) {
    error_ = cancelled_ ? ERROR_INTERNET_CONNECTION_ABORTED : error;
    return false;
}

// ---- the socket ------------------------------------------------------------------------------

bool Fetch::Begin() {
    std::lock_guard<std::mutex> lock(m_);
    if (!socketEvent_) socketEvent_ = WSACreateEvent();
    if (!cancelEvent_) cancelEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (cancelled_ || !socketEvent_ || !cancelEvent_) return false;
    busy_ = true;
    return true;
}

void Fetch::End() {
    bool close;
    {
        std::lock_guard<std::mutex> lock(m_);
        busy_ = false;
        close = cancelled_;
    }
    if (close) CloseSocket();
}

void Fetch::CloseSocket() {
    std::lock_guard<std::mutex> lock(m_);
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
}

ULONGLONG Fetch::DeadlineFromNow() const { return timeoutMs_ ? GetTickCount64() + timeoutMs_ : kNoDeadline; }

Fetch::Wait Fetch::WaitFor(ULONGLONG deadline, long* events) {
    HANDLE both[2] = {cancelEvent_, socketEvent_};
    DWORD ms = INFINITE;
    if (deadline != kNoDeadline) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return Wait::kTimeout;
        ms = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 0x7FFFFFFF));
    }
    const DWORD got = WaitForMultipleObjects(2, both, FALSE, ms);
    if (got == WAIT_OBJECT_0 || cancelled_) return Wait::kCancelled;
    if (got == WAIT_TIMEOUT) return Wait::kTimeout;
    if (got != WAIT_OBJECT_0 + 1) return Wait::kFailed;
    // the notes are taken (and the event reset); the caller tries its call again
    WSANETWORKEVENTS notes{};
    if (WSAEnumNetworkEvents(socket_, socketEvent_, &notes) != 0) return Wait::kFailed;
    if (events) {
        *events = notes.lNetworkEvents;
        if ((notes.lNetworkEvents & FD_CONNECT) && notes.iErrorCode[FD_CONNECT_BIT] != 0) *events |= kConnectRefused;
    }
    return Wait::kReady;
}

bool Fetch::Connect(const UrlParts& url, ULONGLONG deadline) {
    if (!StartSockets()) return FailWith(ERROR_INTERNET_INTERNAL_ERROR);
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    const std::wstring port = std::to_wstring(url.port);
    // (a name lookup cannot be cut short; it ends by the system's own time)
    if (GetAddrInfoW(url.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return FailWith(ERROR_INTERNET_NAME_NOT_RESOLVED);
    struct Free {
        ADDRINFOW* a;
        ~Free() { FreeAddrInfoW(a); }
    } free{found};
    for (ADDRINFOW* a = found; a && !cancelled_; a = a->ai_next) {
        CloseSocket();
        SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) continue;
        {
            std::lock_guard<std::mutex> lock(m_);
            socket_ = s;
        }
        // non-blocking from here: every wait is ours, and a cancel ends it
        if (WSAEventSelect(s, socketEvent_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) continue;
        if (connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) return true;
        if (WSAGetLastError() != WSAEWOULDBLOCK) continue;
        for (;;) {
            long events = 0;
            const Wait w = WaitFor(deadline, &events);
            if (w == Wait::kCancelled) return FailWith(ERROR_INTERNET_CONNECTION_ABORTED);
            if (w == Wait::kTimeout) return FailWith(ERROR_INTERNET_TIMEOUT);
            if (w == Wait::kFailed || (events & kConnectRefused)) break;
            if (events & FD_CONNECT) return true;
        }
    }
    CloseSocket();
    return FailWith(ERROR_INTERNET_CANNOT_CONNECT);
}

bool Fetch::SendAll(const std::string& bytes, ULONGLONG deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = send(socket_, bytes.data() + sent, static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 1 << 20)), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) return FailWith(ERROR_INTERNET_CONNECTION_RESET);
        const Wait w = WaitFor(deadline);
        if (w == Wait::kCancelled) return FailWith(ERROR_INTERNET_CONNECTION_ABORTED);
        if (w == Wait::kTimeout) return FailWith(ERROR_INTERNET_TIMEOUT);
        if (w == Wait::kFailed) return FailWith(ERROR_INTERNET_CONNECTION_RESET);
    }
    return true;
}

long Fetch::Receive(ULONGLONG deadline) {
    if (in_.size() < kReceivePiece) in_.resize(kReceivePiece);
    inPos_ = inEnd_ = 0;
    for (;;) {
        const int n = recv(socket_, in_.data(), static_cast<int>(kReceivePiece), 0);
        if (n >= 0) {
            inEnd_ = static_cast<std::size_t>(n);
            return n;
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK) break;
        const Wait w = WaitFor(deadline);
        if (w == Wait::kReady) continue;
        if (w == Wait::kCancelled) return FailWith(ERROR_INTERNET_CONNECTION_ABORTED), -1;
        if (w == Wait::kTimeout) return FailWith(ERROR_INTERNET_TIMEOUT), -1;
        break;
    }
    return FailWith(ERROR_INTERNET_CONNECTION_RESET), -1;
}

bool Fetch::SendSocket(const UrlParts& url, const std::string& request, const std::string& verb) {
    CloseSocket();
    head_ = ReplyHead();
    inPos_ = inEnd_ = 0;
    if (!Connect(url, DeadlineFromNow())) return false;
    if (!SendAll(request, DeadlineFromNow())) return false;
    // the whole head within the time-out: a peer that sends it a byte at a time is given up too
    const ULONGLONG deadline = DeadlineFromNow();
    for (;;) {
        while (inPos_ < inEnd_) {
            std::size_t used = 0;
            const ReplyHead::State s = head_.Feed(Pending(), used);
            inPos_ += used;
            if (s == ReplyHead::State::kBad) return FailWith(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            if (s == ReplyHead::State::kMore) continue;
            // an interim answer (100 Continue) comes before the one that counts
            if (head_.Status() < 200 && head_.Status() != 101) {
                head_ = ReplyHead();
                continue;
            }
            const auto framing = head_.BodyFraming(verb);
            if (!framing) return FailWith(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            framing_ = framing->first;
            left_ = framing->second;
            chunks_ = ChunkedBody();
            bodyEnded_ = framing_ == ReplyHead::Framing::kNone || (framing_ == ReplyHead::Framing::kLength && left_ == 0);
            return true;
        }
        const long n = Receive(deadline);
        if (n < 0) return false;
        if (n == 0) return FailWith(ERROR_HTTP_INVALID_SERVER_RESPONSE);  // closed before its head
    }
}

long Fetch::ReadSocket(char* dst, DWORD size) {
    const ULONGLONG deadline = DeadlineFromNow();
    for (;;) {
        if (bodyEnded_ || size == 0) return 0;
        if (inPos_ < inEnd_) {
            const std::string_view have = Pending();
            std::size_t got = 0;
            if (framing_ == ReplyHead::Framing::kChunked) {
                std::size_t used = 0;
                got = chunks_.Decode(have, used, dst, size);
                inPos_ += used;
                if (chunks_.Broken()) return FailWith(ERROR_HTTP_INVALID_SERVER_RESPONSE), -1;
                bodyEnded_ = chunks_.Ended();
            } else {
                std::uint64_t take = std::min<std::uint64_t>(have.size(), size);
                if (framing_ == ReplyHead::Framing::kLength) take = std::min(take, left_);
                std::copy_n(have.data(), static_cast<std::size_t>(take), dst);
                got = static_cast<std::size_t>(take);
                inPos_ += got;
                if (framing_ == ReplyHead::Framing::kLength) {
                    left_ -= take;
                    bodyEnded_ = left_ == 0;
                }
            }
            if (got > 0) return static_cast<long>(got);
            if (bodyEnded_) return 0;
            continue;  // framing only: more comes from the socket
        }
        const long n = Receive(deadline);
        if (n < 0) return -1;
        if (n == 0) {
            // the peer closed: the end of a body that runs to the close, else a body cut short,
            // which ends where it was cut as WinINet ends it
            bodyEnded_ = true;
            return 0;
        }
    }
}

// ---- WinINet (https) -------------------------------------------------------------------------

bool Fetch::SendWinInet(const UrlParts& url, const std::wstring& verb, const Request& r, bool withBody) {
    Drop(&Fetch::request_);
    Drop(&Fetch::connect_);
    HINTERNET open = open_;
    if (!open) {
        open = Keep(InternetOpenW(L"ZavFlv", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), &Fetch::open_);
        if (!open) return Fail();
        SetTimeouts(open, r.timeoutMs);
    }
    HINTERNET connect = Keep(InternetConnectW(open, url.host.c_str(), static_cast<INTERNET_PORT>(url.port),
                                              url.user.empty() ? nullptr : url.user.c_str(),
                                              url.password.empty() ? nullptr : url.password.c_str(),
                                              INTERNET_SERVICE_HTTP, 0, 0),
                             &Fetch::connect_);
    if (!connect) return Fail();
    SetTimeouts(connect, r.timeoutMs);
    const wchar_t* accept[] = {L"*/*", nullptr};
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_SECURE | r.flags;
    HINTERNET request =
        Keep(HttpOpenRequestW(connect, verb.c_str(), url.object.c_str(), nullptr, nullptr, accept, flags, 0), &Fetch::request_);
    if (!request) return Fail();
    // Wine takes the time-outs from the request's own handle only
    SetTimeouts(request, r.timeoutMs);
    const ULONGLONG sent = GetTickCount64();
    if (!HttpSendRequestW(request, r.headers.empty() ? nullptr : r.headers.c_str(), static_cast<DWORD>(r.headers.size()),
                          withBody ? const_cast<char*>(r.body.data()) : nullptr,
                          withBody ? static_cast<DWORD>(r.body.size()) : 0))
        return Fail(sent);
    // (a request cancelled while it was sent may still say it was sent)
    if (cancelled_) return Fail();
    return true;
}

// ---- the request -----------------------------------------------------------------------------

bool Fetch::SendOnce(const UrlParts& url, const std::wstring& verb, const Request& r, bool withBody,
                     const std::string& authorization) {
    secure_ = url.secure;
    if (secure_) return SendWinInet(url, verb, r, withBody);
    const std::string verbBytes = ToUtf8(verb);
    const std::string request = RequestBytes(verbBytes, ToUtf8(url.host), url.port, false, ToUtf8(url.object),
                                             ToAnsi(r.headers), withBody ? std::string_view(r.body) : std::string_view(),
                                             authorization);
    if (!Begin()) return FailWith(ERROR_INTERNET_CONNECTION_ABORTED);
    const bool ok = SendSocket(url, request, verbBytes);
    End();
    return ok;
}

DWORD Fetch::Status() const {
    if (!secure_) return static_cast<DWORD>(head_.Status());
    const HINTERNET request = OpenRequest();
    DWORD status = 0, size = sizeof status;
    if (!request || !HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
    return status;
}

bool Fetch::Send(const Request& r) {
    timeoutMs_ = r.timeoutMs;
    UrlParts url = r.url;
    std::wstring verb = r.verb;
    bool withBody = !r.body.empty();
    std::string authorization;
    bool challenged = false;
    for (int redirects = 0;; ++redirects) {
        if (!SendOnce(url, verb, r, withBody, authorization)) return false;
        const DWORD status = Status();
        if (status == 0) return FailWith(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        // credentials of the address go only to the server that asks for them, once
        if (status == 401 && !url.secure && !url.user.empty() && !challenged) {
            challenged = true;
            authorization = BasicAuthorization(ToUtf8(url.user), ToUtf8(url.password));
            --redirects;
            continue;
        }
        if (!IsRedirect(status)) return true;
        const std::string location = LocationBytes();
        if (location.empty()) return true;
        std::optional<UrlParts> next = RedirectUrl(url, location);
        if (redirects == kMaxRedirects || !next || cancelled_) {
            SetLastError(ERROR_HTTP_REDIRECT_FAILED);
            return Fail();
        }
        // the same server keeps the credentials it was given
        if (next->host == url.host && next->port == url.port && next->user.empty()) {
            next->user = url.user;
            next->password = url.password;
        } else {
            authorization.clear();
            challenged = false;
        }
        // as browsers do: a POST sent on by 301, 302 or 303 becomes a GET without a body
        if (status == 303 || ((status == 301 || status == 302) && verb == L"POST")) {
            if (verb != L"HEAD") verb = L"GET";
            withBody = false;
        }
        url = std::move(*next);
    }
}

std::wstring Fetch::Query(DWORD what) const {
    if (!secure_) {
        std::optional<std::string> value;
        switch (what) {
            case HTTP_QUERY_STATUS_CODE: return head_.Status() ? std::to_wstring(head_.Status()) : std::wstring();
            case HTTP_QUERY_CONTENT_LENGTH: value = head_.Field("Content-Length"); break;
            case HTTP_QUERY_CONTENT_TYPE: value = head_.Field("Content-Type"); break;
            case HTTP_QUERY_LOCATION: value = head_.Field("Location"); break;
            case HTTP_QUERY_RAW_HEADERS_CRLF: value = head_.Raw(); break;
            default: break;
        }
        return value ? FromAnsi(*value) : std::wstring();
    }
    const HINTERNET request = OpenRequest();
    return request ? QueryInfo<wchar_t>(request, what) : std::wstring();
}

std::string Fetch::LocationBytes() const {
    if (!secure_) return head_.Field("Location").value_or(std::string());
    const HINTERNET request = OpenRequest();
    // the ANSI query gives the field's bytes as they came (Wine's WinINet has taken them through
    // the system's code page first: a byte that it cannot map is lost there)
    return request ? QueryInfo<char>(request, HTTP_QUERY_LOCATION) : std::string();
}

HINTERNET Fetch::OpenRequest() const {
    std::lock_guard<std::mutex> lock(m_);
    return request_;
}

long Fetch::ReadSome(void* dst, DWORD size) {
    if (!secure_) {
        if (!Begin()) return FailWith(ERROR_INTERNET_CONNECTION_ABORTED), -1;
        const long n = socket_ == INVALID_SOCKET && inPos_ == inEnd_ && !bodyEnded_
                           ? (FailWith(ERROR_INTERNET_CONNECTION_ABORTED), -1)
                           : ReadSocket(static_cast<char*>(dst), size);
        End();
        return n;
    }
    const HINTERNET request = OpenRequest();
    if (!request || cancelled_) {
        SetLastError(0);
        return Fail(), -1;
    }
    // a read waits until its buffer is full: ask for what has arrived first
    const ULONGLONG asked = GetTickCount64();
    DWORD ready = 0;
    if (!InternetQueryDataAvailable(request, &ready, 0, 0)) return Fail(asked), -1;
    if (ready == 0) return 0;
    DWORD got = 0;
    if (!InternetReadFile(request, dst, std::min(ready, size), &got)) return Fail(asked), -1;
    return static_cast<long>(got);
}

void Fetch::Cancel() {
    bool closeNow;
    HINTERNET handles[3];
    {
        std::lock_guard<std::mutex> lock(m_);
        cancelled_ = true;
        handles[0] = request_;
        handles[1] = connect_;
        handles[2] = open_;
        request_ = connect_ = open_ = nullptr;
        if (cancelEvent_) SetEvent(cancelEvent_);
        closeNow = !busy_;
    }
    // a call on the socket closes it as it returns
    if (closeNow) CloseSocket();
    if (!handles[0] && !handles[1] && !handles[2]) return;
    // Closing may wait inside WinINet (under Wine it reads a chunked body to its end first): never
    // on the caller's thread, which may be the one the windows need.
    auto close = [handles] {
        for (HINTERNET h : handles)
            if (h) InternetCloseHandle(h);
    };
    try {
        std::thread(close).detach();
    } catch (...) {
        close();
    }
}

}  // namespace runtime::inet
