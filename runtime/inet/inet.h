// Inet: the Internet Transfer control, a non-visual member of a form, over WinINet.
//
//   runtime::Inet Inet1{*this};                       // a member of the form, like a timer
//   std::wstring ver = Inet1.OpenURL(server + L"/flvplayer/update/Ver.txt");   // blocks, pumping
//   Inet1.onStateChanged = [this](int state) { if (state == 12) reply = Inet1.GetChunk(1024); };
//   Inet1.Execute(url, L"POST", "id=123", L"Content-Type: application/x-www-form-urlencoded");
//
// WinINet is only ever called on a worker thread (one per request), so the interface thread never
// waits inside it, not even for a name lookup. The worker and the control share a small state
// block; results and events come back through a message-only window of the runtime and are raised
// on the interface thread. A blocking call (OpenURL, GetChunk waiting for bytes) pumps messages like
// the program's other long jobs, so windows paint and timers tick, until the reply arrives, the
// time-out passes, Cancel is called or the control's form unloads. An abandoned worker holds only
// the shared block and ends by itself, by the idle limit at the latest, closing its connection; the
// program's exit does not wait for it.
//
// Only http:// and https:// addresses without control characters are fetched. Every request
// bypasses caches (reload, no cache write, "Pragma: no-cache"). Failures raise runtime::Error with
// one of the numbers below or a WinINet error number (12029 for a refused connection, ...).
// Error pages (404, 500) are not failures: their bodies come back like any other.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/inet/inet_rules.h"

namespace runtime {

class Form;

// States raised by onStateChanged.
constexpr int icError = 11;              // the request failed before its header came in
constexpr int icResponseCompleted = 12;  // the header is in: the body can be read with GetChunk

namespace inet {
constexpr long errUrlRefused = 35752;       // not an http:// or https:// address, or unsafe
constexpr long errBadRequest = 35753;       // an operation or header lines that cannot be sent
constexpr long errCancelled = 35756;        // Cancel, a new request or the form's unload ended it
constexpr long errTimeout = 35761;          // "Request timed out"
constexpr long errStillExecuting = 35764;   // "Still executing last request"
constexpr long errTooLarge = 35770;         // an OpenURL body over kOpenUrlLimit
// bytes an OpenURL body may have: a channel list of 40,000 channels, a version file or an address
// reply is far smaller; an endless body stops here
constexpr std::size_t kOpenUrlLimit = 4u << 20;
// seconds a server may stay silent, before its header or in mid-body, whatever RequestTimeout says
constexpr long kIdleLimitSeconds = 30;
constexpr std::size_t kReadAhead = 1u << 20;      // bytes read ahead of GetChunk at most
struct Transfer;
}  // namespace inet

class Inet {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit Inet(Form& form);
    Inet();  // without a form
    ~Inet();
    Inet(const Inet&) = delete;
    Inet& operator=(const Inet&) = delete;

    // State changes of a request started by Execute (never of OpenURL): icResponseCompleted once its
    // header is in, or icError when it failed or timed out before that (ResponseCode and
    // ResponseInfo then say why). Nothing is raised after Cancel.
    std::function<void(int state)> onStateChanged;

    const std::wstring& URL() const { return url_; }
    void URL(const std::wstring& url) { url_ = url; }
    // Seconds; bounds the wait for a header, each wait for more of a body and a whole OpenURL.
    // 0: no bound. The default is 60.
    long RequestTimeout() const { return timeoutSeconds_; }
    void RequestTimeout(long seconds);
    // Seconds the server may stay silent (before its header, or in mid-body) when RequestTimeout
    // allows longer or nothing bounds it: a silent server is given up then (errTimeout), and the
    // connection closed. kIdleLimitSeconds by default; at least 1.
    long IdleLimit() const { return idleSeconds_; }
    void IdleLimit(long seconds);

    // GET `url` (the URL property when empty; a given one becomes the URL property) and return the
    // whole body: as text (the Content-Type's charset, else a UTF-8 mark, else UTF-8 when it is
    // well-formed, else code page 936) or as bytes. Blocks for its caller, pumping messages.
    std::wstring OpenURL(const std::wstring& url = {});
    Bytes OpenURLBytes(const std::wstring& url = {});

    // Starts a request and returns at once. `operation` is "GET" (when empty) or another method;
    // `data` is the body sent (a POST's form text); `requestHeaders` holds extra header lines.
    void Execute(const std::wstring& url = {}, const std::wstring& operation = L"GET", std::string_view data = {},
                 const std::wstring& requestHeaders = {});
    // True from Execute until its header is in (or it failed or was cancelled).
    bool StillExecuting() const { return executing_; }

    // The header block of the last response, from its status line on ("HTTP/1.1 200 OK\r\n...":
    // characters 10 to 12 are the status, 6 to 8 the version), or one field's value by name.
    const std::wstring& GetHeader() const { return header_; }
    std::wstring GetHeader(const std::wstring& name) const;

    // The next bytes of the body, at most `size`, waiting for them (pumping) when none are there
    // yet; empty at the end of the body. The text form returns whole characters, as OpenURL decodes.
    std::wstring GetChunk(long size);
    Bytes GetChunkBytes(long size);

    // Abandons the running request: a blocking call waiting for it fails, no event follows, and the
    // control is free for the next request at once.
    void Cancel();

    // The error of the last failure (0 and "" after a success).
    long ResponseCode() const { return responseCode_; }
    const std::wstring& ResponseInfo() const { return responseInfo_; }

    Form* Parent() const { return form_; }

private:
    friend struct InetAccess;
    void Start(const std::wstring& url, const std::wstring& operation, std::string_view data,
               const std::wstring& requestHeaders, bool raiseEvents, std::size_t limit);
    void Abandon();
    [[noreturn]] void Fail(long number, const std::wstring& text);
    [[noreturn]] void FailWith(const std::shared_ptr<inet::Transfer>& t);
    void AcceptHeader();
    std::string TakeBytes(long size);
    Bytes ReadWhole(const std::wstring& url);
    // The end of one wait for the server: RequestTimeout or the idle limit, whichever comes first.
    unsigned long long Deadline() const;
    // The limit of one wait in milliseconds.
    DWORD WaitLimitMs() const;
    // Pumps messages until `ready` holds for the transfer (checked under its lock); raises when the
    // deadline passes, the transfer is given up or the form unloads.
    template <class Ready>
    void WaitFor(const std::shared_ptr<inet::Transfer>& t, Ready&& ready, unsigned long long deadline);
    void OnNotify(std::uint32_t id);
    void OnHeaderTimeout(std::uint32_t id);
    static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    Form* form_ = nullptr;
    std::wstring url_;
    long timeoutSeconds_ = 60;
    long idleSeconds_ = inet::kIdleLimitSeconds;
    std::shared_ptr<inet::Transfer> current_;
    bool executing_ = false;    // header not in yet
    bool headerSeen_ = false;   // header_ taken from the current transfer
    bool reported_ = false;     // its state event was raised (or is not wanted)
    int opening_ = 0;           // OpenURL calls on the stack
    std::wstring header_;
    std::string contentType_;
    inet::ChunkDecoder decoder_;
    long responseCode_ = 0;
    std::wstring responseInfo_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace runtime
