// One HTTP request over WinINet, the one way this program fetches a body: the Internet Transfer
// control's worker and the Flash stand-in's download both run it on a thread of their own.
//
//   runtime::inet::Fetch f;                       // shared with whoever may cancel it
//   if (f.Send({*ParseUrl(url)})) while ((n = f.ReadSome(buf, sizeof buf)) > 0) ...
//
// Cancel, from any thread, closes the handles: a call blocked in WinINet returns and every later
// one fails at once.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "runtime/inet/inet_rules.h"

namespace runtime::inet {

class Fetch {
public:
    struct Request {
        UrlParts url;
        std::wstring verb = L"GET";
        std::wstring headers;  // extra lines, CR LF separated
        std::string body;
        DWORD timeoutMs = 0;   // connect, send and each receive; 0: WinINet's own
        DWORD flags = 0;       // more INTERNET_FLAG_* (every request bypasses caches)
    };

    Fetch() = default;
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;
    ~Fetch() { Cancel(); }

    // Opens, connects and sends; false when any of it failed (Error() says why) or was cancelled.
    bool Send(const Request& request);
    // A field of the reply's header (HTTP_QUERY_*), "" when absent.
    std::wstring Query(DWORD what) const;
    // Waits for body bytes and copies what has arrived, up to `size`: the count, 0 at the end of
    // the body, -1 on failure (a slow server's bytes come as they arrive, not when a buffer fills).
    long ReadSome(void* dst, DWORD size);
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // The WinINet or system error of the failed call (ERROR_INTERNET_CONNECTION_ABORTED when
    // WinINet gave none).
    DWORD Error() const { return error_; }

private:
    HINTERNET Keep(HINTERNET h, HINTERNET Fetch::*slot);
    bool Fail();

    mutable std::mutex m_;
    HINTERNET open_ = nullptr, connect_ = nullptr, request_ = nullptr;
    std::atomic<bool> cancelled_{false};
    DWORD error_ = 0;
};

}  // namespace runtime::inet
