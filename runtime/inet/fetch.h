// One HTTP request over WinINet, the one way this program fetches a body: the Internet Transfer
// control's worker and the Flash stand-in's download both run it on a thread of their own.
//
//   runtime::inet::Fetch f;                       // shared with whoever may cancel it
//   if (f.Send({*ParseUrl(url)})) while ((n = f.ReadSome(buf, sizeof buf)) > 0) ...
//
// Redirects are followed here, not by WinINet (which follows a loop for ever): at most
// kMaxRedirects, to http and https addresses only.
// Cancel, from any thread, closes the handles: every later call fails at once and no further
// redirect is followed. A call already blocked in WinINet returns on Windows; under Wine it
// returns at its time-out, which is why a caller that may cancel also sets one.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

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
        // Connect, send, the wait for the reply's header, and each wait for body bytes; 0: WinINet's
        // own (none under Wine: a silent server is waited on for ever).
        DWORD timeoutMs = 0;
        DWORD flags = 0;       // more INTERNET_FLAG_* (every request bypasses caches)
    };

    Fetch() = default;
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;
    ~Fetch() { Cancel(); }

    // Opens, connects and sends, following redirects; false when any of it failed (Error() says
    // why: ERROR_INTERNET_TIMEOUT past the time-out, ERROR_HTTP_REDIRECT_FAILED past the redirects
    // allowed or to an address not fetched) or was cancelled. A redirect without a Location is the
    // reply.
    bool Send(const Request& request);
    // A field of the reply's header (HTTP_QUERY_*), "" when absent.
    std::wstring Query(DWORD what) const;
    // Waits for body bytes and copies what has arrived, up to `size`: the count, 0 at the end of
    // the body, -1 on failure (a slow server's bytes come as they arrive, not when a buffer fills;
    // none within the time-out: ERROR_INTERNET_TIMEOUT).
    long ReadSome(void* dst, DWORD size);
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // The WinINet or system error of the failed call (ERROR_INTERNET_CONNECTION_ABORTED when
    // WinINet gave none).
    DWORD Error() const { return error_; }

private:
    HINTERNET Keep(HINTERNET h, HINTERNET Fetch::*slot);
    void Drop(HINTERNET Fetch::*slot);
    bool Fail(ULONGLONG since = 0);

    mutable std::mutex m_;
    HINTERNET open_ = nullptr, connect_ = nullptr, request_ = nullptr;
    std::atomic<bool> cancelled_{false};
    DWORD error_ = 0;
    DWORD timeoutMs_ = 0;
};

}  // namespace runtime::inet
