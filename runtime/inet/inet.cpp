#include "runtime/inet/inet.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/forms/form.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/message_window.h"
#include "runtime/forms/pump.h"
#include "runtime/inet/fetch.h"

namespace runtime {

namespace inet {

constexpr UINT kNotifyMessage = WM_APP + 1;
constexpr DWORD kReadPiece = 64 * 1024;
constexpr DWORD kWorkerGraceMs = 2000;

// The state one request shares between the control and its worker thread. The worker holds only
// this block, so an abandoned worker never touches the control.
struct Transfer {
    // fixed before the worker starts
    std::uint32_t id = 0;
    HWND notify = nullptr;
    UrlParts url;
    std::wstring verb, headers;
    std::string body;
    DWORD timeoutMs = 0;
    std::size_t limit = 0;  // 0: none
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // set at every change a waiter sees

    std::mutex m;
    std::condition_variable room;  // the interface thread took bytes, or gave the transfer up
    std::atomic<bool> abandoned{false};
    bool headerIn = false, ended = false, failed = false;
    long error = 0;
    std::wstring errorText;
    std::wstring header;
    std::string contentType;
    std::string data;  // body bytes not taken yet start at readPos
    std::size_t readPos = 0;
    bool waiting = false;     // the interface thread waits for `wake`
    bool roomWanted = false;  // the worker waits for `room`
    std::uint64_t received = 0;

    Fetch fetch;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (wake) CloseHandle(wake);
    }
    std::size_t Buffered() const { return data.size() - readPos; }
};

namespace {

std::wstring WinInetText(DWORD code) {
    std::wstring text;
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                             GetModuleHandleW(L"wininet.dll"), code, 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
    if (n && buf) text.assign(buf, n);
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (!text.empty()) return text;
    switch (code) {
        case ERROR_INTERNET_TIMEOUT: return L"The operation timed out";
        case ERROR_INTERNET_NAME_NOT_RESOLVED: return L"The server name could not be resolved";
        case ERROR_INTERNET_CANNOT_CONNECT: return L"A connection with the server could not be established";
        case ERROR_INTERNET_CONNECTION_ABORTED: return L"The connection with the server was terminated abnormally";
        case ERROR_INTERNET_CONNECTION_RESET: return L"The connection with the server was reset";
        case ERROR_HTTP_INVALID_SERVER_RESPONSE: return L"The server returned an invalid or unrecognized response";
        default: return L"WinINet error " + std::to_wstring(code);
    }
}

void CloseHandles(Transfer& t) { t.fetch.Cancel(); }

void Post(Transfer& t) {
    SetEvent(t.wake);
    if (!t.abandoned) PostMessageW(t.notify, kNotifyMessage, t.id, 0);
}

void Failed(Transfer& t, long code, std::wstring text) {
    {
        std::lock_guard<std::mutex> lock(t.m);
        if (!t.failed && !t.ended) {
            t.failed = true;
            t.error = code;
            t.errorText = std::move(text);
        }
    }
    Post(t);
    CloseHandles(t);
}

void FailedWinInet(Transfer& t) {
    const DWORD code = t.fetch.Error();
    Failed(t, static_cast<long>(code), WinInetText(code));
}

void Run(const std::shared_ptr<Transfer>& s) {
    Transfer& t = *s;
    Fetch::Request r;
    r.url = t.url;
    r.verb = t.verb;
    r.headers = t.headers;
    r.body = t.body;
    // only a backstop that ends an abandoned worker and closes its connection: the control keeps
    // the time itself (name lookups ignore these), a little earlier, so its own time-out is what
    // callers see
    r.timeoutMs = t.timeoutMs + kWorkerGraceMs;
    if (!t.fetch.Send(r)) return FailedWinInet(t);

    std::wstring header = t.fetch.Query(HTTP_QUERY_RAW_HEADERS_CRLF);
    std::string contentType = ToUtf8(t.fetch.Query(HTTP_QUERY_CONTENT_TYPE));
    std::wstring lengthText = t.fetch.Query(HTTP_QUERY_CONTENT_LENGTH);
    if (t.limit && !lengthText.empty()) {
        unsigned long long length = 0;
        bool number = lengthText.size() <= 18;
        for (wchar_t c : lengthText) {
            if (c < L'0' || c > L'9') number = false;
            else length = length * 10 + static_cast<unsigned>(c - L'0');
        }
        if (number && length > t.limit) return Failed(t, errTooLarge, L"The reply is too large");
    }
    {
        std::lock_guard<std::mutex> lock(t.m);
        t.header = std::move(header);
        t.contentType = std::move(contentType);
        t.headerIn = true;
    }
    Post(t);

    std::vector<char> buf(kReadPiece);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(t.m);
            t.roomWanted = true;
            t.room.wait(lock, [&] { return t.abandoned || t.Buffered() + kReadPiece <= kReadAhead; });
            t.roomWanted = false;
            if (t.abandoned) break;
        }
        const long n = t.fetch.ReadSome(buf.data(), kReadPiece);
        if (n < 0) return FailedWinInet(t);
        if (n == 0) break;
        const DWORD got = static_cast<DWORD>(n);
        if (t.limit && t.received + got > t.limit) return Failed(t, errTooLarge, L"The reply is too large");
        bool waiting;
        {
            std::lock_guard<std::mutex> lock(t.m);
            t.data.append(buf.data(), got);
            t.received += got;
            waiting = t.waiting;
        }
        if (waiting) SetEvent(t.wake);  // a system call each: only when someone waits
    }
    {
        std::lock_guard<std::mutex> lock(t.m);
        t.ended = true;
    }
    SetEvent(t.wake);
    CloseHandles(t);
}

std::unordered_map<std::uint32_t, Inet*>& Live() {
    static std::unordered_map<std::uint32_t, Inet*> live;
    return live;
}

std::uint32_t NextId() {
    static std::uint32_t next = 0;
    if (++next == 0) ++next;
    return next;
}

}  // namespace
}  // namespace inet

using inet::Transfer;

struct InetAccess {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return Inet::NotifyProc(hwnd, msg, wp, lp); }
};

namespace {

HWND NotifyWindow() {
    static HWND hwnd = CreateMessageWindow([](HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != inet::kNotifyMessage && msg != WM_TIMER) return false;
        InetAccess::Proc(h, msg, wp, lp);
        return true;
    });
    return hwnd;
}

}  // namespace

LRESULT CALLBACK Inet::NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != inet::kNotifyMessage && msg != WM_TIMER) return DefWindowProcW(hwnd, msg, wp, lp);
    auto id = static_cast<std::uint32_t>(wp);
    if (msg == WM_TIMER) KillTimer(hwnd, wp);
    Fenced(L"Inet", [&] {
        auto it = inet::Live().find(id);
        if (it == inet::Live().end()) return;
        if (msg == WM_TIMER) it->second->OnHeaderTimeout(id);
        else it->second->OnNotify(id);
    });
    return 0;
}

Inet::Inet(Form& form) : form_(&form) {}
Inet::Inet() = default;

Inet::~Inet() {
    *alive_ = false;
    Abandon();
}

void Inet::RequestTimeout(long seconds) {
    if (seconds < 0) Raise(err::InvalidPropertyValue, L"Inet");
    timeoutSeconds_ = seconds;
}

void Inet::IdleLimit(long seconds) {
    if (seconds < 1) Raise(err::InvalidPropertyValue, L"Inet");
    idleSeconds_ = seconds;
}

DWORD Inet::WaitLimitMs() const {
    long long seconds = idleSeconds_;
    if (timeoutSeconds_ > 0) seconds = std::min<long long>(seconds, timeoutSeconds_);
    return static_cast<DWORD>(std::min<long long>(seconds * 1000LL, 0x70000000LL));
}

void Inet::Abandon() {
    executing_ = false;
    reported_ = true;
    std::shared_ptr<Transfer> t = std::move(current_);
    current_.reset();
    if (!t) return;
    inet::Live().erase(t->id);
    KillTimer(t->notify, t->id);
    bool running;
    {
        std::lock_guard<std::mutex> lock(t->m);
        t->abandoned = true;
        running = !t->ended && !t->failed;
    }
    t->room.notify_all();
    if (running) inet::CloseHandles(*t);
}

void Inet::Fail(long number, const std::wstring& text) {
    responseCode_ = number;
    responseInfo_ = text;
    Raise(number, L"Inet", text);
}

void Inet::Start(const std::wstring& url, const std::wstring& operation, std::string_view data,
                 const std::wstring& requestHeaders, bool raiseEvents, std::size_t limit) {
    if (executing_ || opening_ > 0) Raise(inet::errStillExecuting, L"Inet", L"Still executing last request");
    if (!url.empty()) url_ = url;
    if (form_ && form_->Closing()) Fail(inet::errCancelled, L"The form was unloaded");
    auto parts = inet::ParseUrl(url_);
    if (!parts) Fail(inet::errUrlRefused, L"Only http:// and https:// addresses are fetched");
    auto verb = inet::NormalizeOperation(operation);
    if (!verb) Fail(inet::errBadRequest, L"The operation cannot be sent");
    auto lines = inet::NormalizeHeaderLines(requestHeaders);
    if (!lines) Fail(inet::errBadRequest, L"The request headers cannot be sent");

    Abandon();  // the body of an earlier request is dropped
    responseCode_ = 0;
    responseInfo_.clear();
    header_.clear();
    contentType_.clear();
    headerSeen_ = false;
    decoder_ = inet::ChunkDecoder();

    auto t = std::make_shared<Transfer>();
    t->id = inet::NextId();
    t->notify = NotifyWindow();
    t->url = std::move(*parts);
    t->verb = std::move(*verb);
    t->headers = std::move(*lines);
    t->body.assign(data);
    t->timeoutMs = WaitLimitMs();
    t->limit = limit;
    if (!t->notify || !t->wake) Fail(err::OutOfMemory, L"No window or event for the request");
    try {
        std::thread([t] { inet::Run(t); }).detach();
    } catch (...) {
        Fail(err::OutOfMemory, L"No thread for the request");
    }
    current_ = t;
    executing_ = true;
    reported_ = !raiseEvents;
    inet::Live()[t->id] = this;
    if (raiseEvents) SetTimer(t->notify, t->id, t->timeoutMs, nullptr);
}

void Inet::AcceptHeader() {
    if (headerSeen_ || !current_) return;
    {
        std::lock_guard<std::mutex> lock(current_->m);
        header_ = current_->header;
        contentType_ = current_->contentType;
    }
    headerSeen_ = true;
    executing_ = false;
    decoder_ = inet::ChunkDecoder(contentType_);
}

unsigned long long Inet::Deadline() const { return GetTickCount64() + WaitLimitMs(); }

template <class Ready>
void Inet::WaitFor(const std::shared_ptr<Transfer>& t, Ready&& ready, unsigned long long deadline) {
    Pin pin(form_);
    std::shared_ptr<bool> alive = alive_;
    for (;;) {
        // a cancel from a handler wins over what its closing made of the request meanwhile
        if (current_ != t) Fail(inet::errCancelled, L"The request was cancelled");
        bool isReady;
        {
            std::lock_guard<std::mutex> lock(t->m);
            t->waiting = !ready(*t);
            isReady = !t->waiting;
        }
        // a body that arrives as fast as it is read still gives the windows their turns
        if (isReady && !DoEventsIfPending()) return;
        if (!*alive) Raise(inet::errCancelled, L"Inet", L"The control was destroyed");
        if (form_ && form_->Closing()) {
            Abandon();
            Fail(inet::errCancelled, L"The form was unloaded");
        }
        if (isReady) continue;
        DWORD wait = 100;
        if (deadline) {
            ULONGLONG now = GetTickCount64();
            if (now >= deadline) {
                Abandon();
                Fail(inet::errTimeout, L"Request timed out");
            }
            wait = static_cast<DWORD>(std::min<ULONGLONG>(wait, deadline - now));
        }
        MsgWaitForMultipleObjectsEx(1, &t->wake, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        DoEvents();
        if (!*alive) Raise(inet::errCancelled, L"Inet", L"The control was destroyed");
    }
}

void Inet::FailWith(const std::shared_ptr<Transfer>& t) {
    long code;
    std::wstring text;
    {
        std::lock_guard<std::mutex> lock(t->m);
        code = t->error;
        text = t->errorText;
    }
    Abandon();
    Fail(code, text);
}

std::string Inet::TakeBytes(long size) {
    std::shared_ptr<Transfer> t = current_;
    if (!t || size <= 0 || opening_ > 0) return {};
    WaitFor(t, [](Transfer& x) { return x.headerIn || x.failed; }, Deadline());
    bool headerIn;
    {
        std::lock_guard<std::mutex> lock(t->m);
        headerIn = t->headerIn;
    }
    if (!headerIn) FailWith(t);
    AcceptHeader();
    WaitFor(t, [](Transfer& x) { return x.Buffered() > 0 || x.ended || x.failed; }, Deadline());
    std::string out;
    bool over = false, failed = false, wakeWorker = false;
    {
        std::lock_guard<std::mutex> lock(t->m);
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), t->Buffered());
        out.assign(t->data, t->readPos, n);
        t->readPos += n;
        if (t->readPos == t->data.size()) {
            t->data.clear();
            t->readPos = 0;
        } else if (t->readPos >= (256u << 10) && t->readPos * 2 >= t->data.size()) {
            t->data.erase(0, t->readPos);
            t->readPos = 0;
        }
        over = t->Buffered() == 0 && (t->ended || t->failed);
        failed = t->failed;
        wakeWorker = t->roomWanted && t->Buffered() <= inet::kReadAhead / 2;
    }
    if (wakeWorker) t->room.notify_one();
    if (out.empty() && failed) FailWith(t);
    if (over && !failed && current_ == t) Abandon();  // the body is all read
    return out;
}

std::wstring Inet::GetChunk(long size) {
    for (;;) {
        std::string bytes = TakeBytes(size);
        bool last = bytes.empty() || !current_;
        std::wstring text = decoder_.Feed(bytes, last);
        if (!text.empty() || last) return text;
    }
}

Inet::Bytes Inet::GetChunkBytes(long size) {
    std::string bytes = TakeBytes(size);
    return Bytes(bytes.begin(), bytes.end());
}

Inet::Bytes Inet::ReadWhole(const std::wstring& url) {
    Start(url, L"GET", {}, {}, false, inet::kOpenUrlLimit);
    std::shared_ptr<Transfer> t = current_;
    ++opening_;
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{opening_};
    // the whole reply within the time-out; within that, no silence past the idle limit
    const unsigned long long whole =
        timeoutSeconds_ > 0 ? GetTickCount64() + static_cast<unsigned long long>(timeoutSeconds_) * 1000ULL : 0;
    Bytes body;
    for (;;) {
        const unsigned long long idle = Deadline();
        WaitFor(t, [](Transfer& x) { return (x.headerIn && x.Buffered() > 0) || x.ended || x.failed; },
                whole ? std::min(whole, idle) : idle);
        bool failed, ended;
        {
            std::lock_guard<std::mutex> lock(t->m);
            body.insert(body.end(), t->data.begin() + static_cast<std::ptrdiff_t>(t->readPos), t->data.end());
            t->data.clear();
            t->readPos = 0;
            failed = t->failed;
            ended = t->ended;
        }
        t->room.notify_one();
        if (failed) FailWith(t);
        if (current_ != t) Fail(inet::errCancelled, L"The request was cancelled");
        AcceptHeader();
        if (ended) {
            Abandon();
            return body;
        }
    }
}

std::wstring Inet::OpenURL(const std::wstring& url) {
    Bytes body = ReadWhole(url);
    return inet::DecodeBody(contentType_, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

Inet::Bytes Inet::OpenURLBytes(const std::wstring& url) { return ReadWhole(url); }

void Inet::Execute(const std::wstring& url, const std::wstring& operation, std::string_view data,
                   const std::wstring& requestHeaders) {
    Start(url, operation, data, requestHeaders, true, 0);
}

std::wstring Inet::GetHeader(const std::wstring& name) const { return inet::HeaderValue(header_, name); }

void Inet::Cancel() { Abandon(); }

void Inet::OnNotify(std::uint32_t id) {
    std::shared_ptr<Transfer> t = current_;
    if (!t || t->id != id || reported_) return;
    if (form_ && form_->Closing()) {
        Abandon();
        return;
    }
    bool headerIn, failed;
    long code;
    std::wstring text;
    {
        std::lock_guard<std::mutex> lock(t->m);
        headerIn = t->headerIn;
        failed = t->failed;
        code = t->error;
        text = t->errorText;
    }
    int state;
    if (headerIn) {
        AcceptHeader();
        KillTimer(t->notify, t->id);
        state = icResponseCompleted;
    } else if (failed) {
        Abandon();
        responseCode_ = code;
        responseInfo_ = text;
        state = icError;
    } else {
        return;
    }
    reported_ = true;
    auto handler = onStateChanged;
    if (!handler) return;
    Pin pin(form_);
    Fenced(L"Inet.StateChanged", [&] { handler(state); });
}

void Inet::OnHeaderTimeout(std::uint32_t id) {
    std::shared_ptr<Transfer> t = current_;
    if (!t || t->id != id || reported_) return;
    {
        std::lock_guard<std::mutex> lock(t->m);
        if (t->headerIn || t->failed) return;  // its notice is on the way
    }
    Abandon();
    responseCode_ = inet::errTimeout;
    responseInfo_ = L"Request timed out";
    auto handler = onStateChanged;
    if (!handler) return;
    Pin pin(form_);
    Fenced(L"Inet.StateChanged", [&] { handler(icError); });
}

}  // namespace runtime
