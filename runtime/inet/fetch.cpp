#include "runtime/inet/fetch.h"

namespace runtime::inet {

HINTERNET Fetch::Keep(HINTERNET h, HINTERNET Fetch::*slot) {
    std::lock_guard<std::mutex> lock(m_);
    if (h && cancelled_) {
        InternetCloseHandle(h);
        h = nullptr;
    }
    this->*slot = h;
    return h;
}

bool Fetch::Fail() {
    error_ = GetLastError();
    if (error_ == 0 || cancelled_) error_ = ERROR_INTERNET_CONNECTION_ABORTED;
    return false;
}

bool Fetch::Send(const Request& r) {
    HINTERNET open = Keep(InternetOpenW(L"ZavFlv", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), &Fetch::open_);
    if (!open) return Fail();
    if (r.timeoutMs) {
        DWORD ms = r.timeoutMs;
        InternetSetOptionW(open, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
        InternetSetOptionW(open, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
        InternetSetOptionW(open, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
    }
    HINTERNET connect = Keep(InternetConnectW(open, r.url.host.c_str(), static_cast<INTERNET_PORT>(r.url.port),
                                              r.url.user.empty() ? nullptr : r.url.user.c_str(),
                                              r.url.password.empty() ? nullptr : r.url.password.c_str(),
                                              INTERNET_SERVICE_HTTP, 0, 0),
                             &Fetch::connect_);
    if (!connect) return Fail();
    const wchar_t* accept[] = {L"*/*", nullptr};
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_NO_UI | (r.url.secure ? INTERNET_FLAG_SECURE : 0) | r.flags;
    HINTERNET request = Keep(
        HttpOpenRequestW(connect, r.verb.c_str(), r.url.object.c_str(), nullptr, nullptr, accept, flags, 0),
        &Fetch::request_);
    if (!request) return Fail();
    if (!HttpSendRequestW(request, r.headers.empty() ? nullptr : r.headers.c_str(), static_cast<DWORD>(r.headers.size()),
                          r.body.empty() ? nullptr : const_cast<char*>(r.body.data()), static_cast<DWORD>(r.body.size())))
        return Fail();
    return true;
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
    DWORD ready = 0;
    if (!InternetQueryDataAvailable(request, &ready, 0, 0)) return Fail(), -1;
    if (ready == 0) return 0;
    DWORD got = 0;
    if (!InternetReadFile(request, dst, std::min(ready, size), &got)) return Fail(), -1;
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
