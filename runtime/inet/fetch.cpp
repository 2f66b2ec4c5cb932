#include "runtime/inet/fetch.h"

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

// The address a request went to, as a base for its Location (credentials stay out of it).
std::wstring AddressOf(const UrlParts& u) {
    std::wstring host = u.host.find(L':') != std::wstring::npos ? L"[" + u.host + L"]" : u.host;
    std::wstring a = (u.secure ? L"https://" : L"http://") + host;
    if (u.port != (u.secure ? 443 : 80)) a += L":" + std::to_wstring(u.port);
    return a + u.object;
}

}  // namespace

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

bool Fetch::Send(const Request& r) {
    timeoutMs_ = r.timeoutMs;
    HINTERNET open = Keep(InternetOpenW(L"ZavFlv", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), &Fetch::open_);
    if (!open) return Fail();
    SetTimeouts(open, r.timeoutMs);
    UrlParts url = r.url;
    std::wstring verb = r.verb;
    bool withBody = !r.body.empty();
    for (int redirects = 0;; ++redirects) {
        Drop(&Fetch::request_);
        Drop(&Fetch::connect_);
        HINTERNET connect = Keep(InternetConnectW(open, url.host.c_str(), static_cast<INTERNET_PORT>(url.port),
                                                  url.user.empty() ? nullptr : url.user.c_str(),
                                                  url.password.empty() ? nullptr : url.password.c_str(),
                                                  INTERNET_SERVICE_HTTP, 0, 0),
                                 &Fetch::connect_);
        if (!connect) return Fail();
        SetTimeouts(connect, r.timeoutMs);
        const wchar_t* accept[] = {L"*/*", nullptr};
        const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                            INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT | (url.secure ? INTERNET_FLAG_SECURE : 0) |
                            r.flags;
        HINTERNET request =
            Keep(HttpOpenRequestW(connect, verb.c_str(), url.object.c_str(), nullptr, nullptr, accept, flags, 0),
                 &Fetch::request_);
        if (!request) return Fail();
        // Wine takes the time-outs from the request's own handle only
        SetTimeouts(request, r.timeoutMs);
        const ULONGLONG sent = GetTickCount64();
        if (!HttpSendRequestW(request, r.headers.empty() ? nullptr : r.headers.c_str(),
                              static_cast<DWORD>(r.headers.size()),
                              withBody ? const_cast<char*>(r.body.data()) : nullptr,
                              withBody ? static_cast<DWORD>(r.body.size()) : 0))
            return Fail(sent);

        // (a request cancelled while it was sent may still say it was sent)
        DWORD status = 0, size = sizeof status;
        if (cancelled_ || !HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
            return Fail();
        if (!IsRedirect(status)) return true;
        const std::wstring location = Query(HTTP_QUERY_LOCATION);
        if (location.empty()) return true;
        std::optional<UrlParts> next = ParseUrl(ResolveUrl(AddressOf(url), location));
        if (redirects == kMaxRedirects || !next || cancelled_) {
            SetLastError(ERROR_HTTP_REDIRECT_FAILED);
            return Fail();
        }
        // the same server keeps the credentials it was given
        if (next->host == url.host && next->port == url.port && next->user.empty()) {
            next->user = url.user;
            next->password = url.password;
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
    HINTERNET request;
    {
        std::lock_guard<std::mutex> lock(m_);
        request = request_;
    }
    if (!request) return {};
    DWORD len = 0;
    HttpQueryInfoW(request, what, nullptr, &len, nullptr);
    if (len == 0) return {};
    std::wstring text(len / sizeof(wchar_t) + 1, L'\0');
    if (!HttpQueryInfoW(request, what, text.data(), &len, nullptr)) return {};
    text.resize(len / sizeof(wchar_t));
    return text;
}

long Fetch::ReadSome(void* dst, DWORD size) {
    HINTERNET request;
    {
        std::lock_guard<std::mutex> lock(m_);
        request = request_;
    }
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
    std::lock_guard<std::mutex> lock(m_);
    cancelled_ = true;
    if (request_) InternetCloseHandle(request_);
    if (connect_) InternetCloseHandle(connect_);
    if (open_) InternetCloseHandle(open_);
    request_ = connect_ = open_ = nullptr;
}

}  // namespace runtime::inet
