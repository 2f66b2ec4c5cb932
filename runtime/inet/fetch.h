// One HTTP request, the one way this program fetches a body: the Internet Transfer control's
// worker and the Flash stand-in's download both run it on a thread of their own.
//
//   runtime::inet::Fetch f;                       // shared with whoever may cancel it
//   if (f.Send({*ParseUrl(url)})) while ((n = f.ReadSome(buf, sizeof buf)) > 0) ...
//
// http:// goes over a socket of our own (http_wire.h), so that a request ends when we say: under
// Wine, WinINet neither gives up a reply head that comes a byte at a time nor lets a blocked call
// go, and closing a chunked reply made it read the rest of the body, for ever when it never ends.
// https:// still goes through WinINet, which holds the TLS.
// Redirects are followed here: at most kMaxRedirects, to http and https addresses only.
// Cancel, from any thread, ends the request and never waits: a call waiting on the socket returns
// at once, every later call fails and no further redirect is followed; the socket is closed by the
// thread that used it, at once. (WinINet's handles are closed on a thread of their own; a call
// blocked in WinINet returns at its time-out under Wine.)
#pragma once
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/inet/http_wire.h"
#include "runtime/inet/inet_rules.h"

namespace runtime::inet {

// Browsers stop at about 20; no real site needs more than a few.
inline constexpr int kMaxRedirects = 10;

class Fetch {
public:
    struct Request {
        UrlParts url;
        std::wstring verb = L"GET";
        std::wstring headers;  // extra lines, CR LF separated
        std::string body;
        // Connect, send, the whole reply head, and each wait for body bytes; 0: no limit.
        DWORD timeoutMs = 0;
        DWORD flags = 0;  // more INTERNET_FLAG_* for https (every request bypasses caches)
    };

    Fetch() = default;
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;
    ~Fetch();

    // Connects and sends, following redirects, and reads the reply's head; false when any of it
    // failed (Error() says why: ERROR_INTERNET_TIMEOUT past the time-out, ERROR_HTTP_REDIRECT_FAILED
    // past the redirects allowed or to an address not fetched) or was cancelled. A redirect without
    // a Location is the reply.
    bool Send(const Request& request);
    // A field of the reply's head (HTTP_QUERY_STATUS_CODE, _CONTENT_LENGTH, _CONTENT_TYPE, _LOCATION,
    // _RAW_HEADERS_CRLF), "" when absent.
    std::wstring Query(DWORD what) const;
    // Waits for body bytes and copies what has arrived, up to `size`: the count, 0 at the end of
    // the body (or where the connection closed before it), -1 on failure (none within the
    // time-out: ERROR_INTERNET_TIMEOUT).
    long ReadSome(void* dst, DWORD size);
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // The WinINet or system error of the failed call (ERROR_INTERNET_CONNECTION_ABORTED when
    // there was none).
    DWORD Error() const { return error_; }

private:
    // one request of the chain, over a socket (http) or WinINet (https)
    bool SendOnce(const UrlParts& url, const std::wstring& verb, const Request& r, bool withBody,
                  const std::string& authorization);
    bool SendSocket(const UrlParts& url, const std::string& request, const std::string& verb);
    bool SendWinInet(const UrlParts& url, const std::wstring& verb, const Request& r, bool withBody);
    DWORD Status() const;
    // The reply's Location as its bytes, "" when it has none.
    std::string LocationBytes() const;
    HINTERNET OpenRequest() const;  // the WinINet request now open, or null
    long ReadSocket(char* dst, DWORD size);

    // the socket and its waits
    bool Begin();   // a call starts: false when cancelled
    void End();     // it ends: a cancel that came meanwhile closes the socket now
    void CloseSocket();
    enum class Wait { kReady, kTimeout, kCancelled, kFailed };
    // Waits for the socket's next notes (`events` gets their FD_* bits), the deadline or a cancel.
    Wait WaitFor(ULONGLONG deadline, long* events = nullptr);
    ULONGLONG DeadlineFromNow() const;
    bool Connect(const UrlParts& url, ULONGLONG deadline);
    bool SendAll(const std::string& bytes, ULONGLONG deadline);
    // Receives what has arrived (waiting until `deadline`) once `in_` is all taken: the count, 0
    // when the peer closed, -1 on failure.
    long Receive(ULONGLONG deadline);
    std::string_view Pending() const { return std::string_view(in_.data() + inPos_, inEnd_ - inPos_); }

    HINTERNET Keep(HINTERNET h, HINTERNET Fetch::*slot);
    void Drop(HINTERNET Fetch::*slot);
    bool Fail(ULONGLONG since = 0);
    bool FailWith(DWORD error);

    mutable std::mutex m_;
    HINTERNET open_ = nullptr, connect_ = nullptr, request_ = nullptr;
    std::atomic<bool> cancelled_{false};
    DWORD error_ = 0;
    DWORD timeoutMs_ = 0;

    UINT_PTR socket_ = ~UINT_PTR{0};  // INVALID_SOCKET without <winsock2.h> here
    HANDLE socketEvent_ = nullptr, cancelEvent_ = nullptr;
    bool busy_ = false;  // a call uses the socket (under m_)
    bool secure_ = false;  // the reply came through WinINet
    ReplyHead head_;
    ReplyHead::Framing framing_ = ReplyHead::Framing::kNone;
    std::uint64_t left_ = 0;  // body bytes still to come (kLength)
    ChunkedBody chunks_;
    bool bodyEnded_ = false;
    std::vector<char> in_;  // received; not yet taken from inPos_ to inEnd_
    std::size_t inPos_ = 0, inEnd_ = 0;
};

}  // namespace runtime::inet
