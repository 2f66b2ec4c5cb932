// The byte-level side of the socket HTTP client: address parsing, the request text, the reply
// header, the redirect and completion decisions and the SOCKS messages. Nothing here touches a
// socket, a file or a window, so all of it runs (and is tested) natively.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online::http {

// DownloadFailed codes.
enum Failure : int {
    kClosedEarly = 0,
    kAborted = 1,
    kNoWindow = 2,
    kSendFailed = 3,
    kBadReply = 4,
    kNoHost = 5,
    kFileFailed = 6,
    kNoProxy = 7,
    kProxyRefused = 8,
    kMethodRefused = 9,
    kLoginRefused = 10,
    kBadAddress = 11,
};
const char* FailureText(int why);

// ProxyType values.
enum ProxyKind : int { kProxyNone = 0, kProxyHttp = 1, kProxySocks4 = 2, kProxySocks5 = 3 };

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// Browsers stop at about 20 redirections; no real site needs more than a few, and a loop ends here.
constexpr int kMaxRedirects = 10;
// Milliseconds a connection may take to stand, and a transfer may go without a byte either way
// (the wait for the answer included), before it fails.
constexpr int kTimeoutMs = 30000;

// An http address split the way FetchURLString needs it. `host` is lower case (ASCII letters).
template <class Ch>
struct BasicHttpAddress {
    std::basic_string<Ch> host;
    int port = 80;
};
using HttpAddress = BasicHttpAddress<char>;

// Nothing when the text is not a usable http address: another scheme, an empty or odd host, a port
// that is missing, 0, not a number or above 65535, or control characters anywhere.
std::optional<BasicHttpAddress<char>> ParseHttpAddress(std::string_view address);
std::optional<BasicHttpAddress<wchar_t>> ParseHttpAddress(std::wstring_view address);

// Whether a text may stand in a request line or a header line (no control characters).
bool IsLineSafe(std::string_view text);
bool IsLineSafe(std::wstring_view text);

// The number a text starts with after leading blanks (digits only; nothing when there is none).
std::optional<std::int64_t> LeadingNumber(std::string_view text);

struct RequestSettings {
    std::string target;  // request target as written into the request line
    std::string host;
    int proxyType = kProxyNone;
    bool useResume = false;
    std::int64_t resumeFrom = 0;
    bool allowCache = false;
};
std::string BuildRequest(const RequestSettings& s);

// The reply header as the client uses it.
struct ReplyHeader {
    int status = 999;            // 999: the status line could not be read
    bool statusReadable = false;
    bool hasContentLength = false;
    bool contentLengthValid = true;
    std::int64_t contentLength = -1;
    bool conflictingLengths = false;  // Content-Length given twice with different values
    bool transferEncoded = false;     // a Transfer-Encoding other than "identity" (chunks)
    std::string location;        // blanks at both ends removed
    bool hasContentRange = false;
    std::int64_t rangeFirst = -1;  // first byte of a "bytes first-last/total" range, -1 if unreadable
};
ReplyHeader ParseReplyHeader(std::string_view header);

// Where a Location sends the next request, or nothing when it cannot be followed (not http, odd
// characters). A path stays a path unless an HTTP proxy needs the whole address. The Location's
// bytes outside ASCII and its blanks go out percent-encoded as they came (runtime::inet::
// EscapeLocation): the target is ASCII, whatever the system's code page.
struct RedirectTarget {
    std::string target;
    std::string host;
    int port = 80;
};
std::optional<RedirectTarget> ResolveLocation(std::string_view location, std::string_view currentTarget,
                                              std::string_view host, int port, int proxyType);

// SOCKS messages. Nothing when a field does not fit its length byte or the port its two bytes.
using IPv4 = std::array<std::uint8_t, 4>;
std::optional<std::string> Socks4Request(int port, const IPv4& address, std::string_view userId,
                                         bool remoteNames, std::string_view host);
std::string Socks5Greeting(int method);
std::optional<std::string> Socks5Login(std::string_view user, std::string_view password);
std::optional<std::string> Socks5Connect(bool remoteNames, std::string_view host, const IPv4& address,
                                         int port);

// Everything one fetch needs to decide on the bytes it sends and receives.
struct FetchSettings {
    int proxyType = kProxyNone;
    std::string target;
    std::string host;
    int port = 80;
    bool useResume = false;
    std::int64_t resumeFrom = 0;
    bool allowCache = false;
    std::string proxyUsername;
    std::string proxyPassword;
    bool proxyUseRemoteDNS = false;
    int proxyAuthentication = 0;  // SOCKS5 method offered besides "none"
    std::int64_t maxDownload = -1;
    std::size_t maxPiece = 0;  // largest body piece handed out at once (0: no limit)
    bool autoRedirect = true;
    int redirectsSoFar = 0;
    IPv4 serverAddress{255, 255, 255, 255};
};

enum class Step {
    NeedMore,   // nothing to do until more bytes arrive or the socket becomes writable
    Send,       // send `bytes` (`isRequest`: the HTTP request, else a handshake message)
    Header,     // the reply header was accepted (200 or 206): see HttpReply(), DownloadLength()
    Body,       // `bytes` is the next piece of body
    Redirect,   // fetch `redirect` instead
    Failed,     // the transfer ends with `failure`
    Completed,  // the transfer is complete
};

struct Event {
    Step step = Step::NeedMore;
    std::string_view bytes;  // valid until the next call into the core
    bool isRequest = false;
    int failure = 0;
    RedirectTarget redirect;
};

// One fetch as a state machine fed with the bytes the socket gives. Begin() starts a fetch; the
// owner then calls OnWritable() when the socket may send, Feed() with every piece received
// followed by Next() until NeedMore, and OnClosed() when the peer has closed.
class FetchCore {
public:
    void Begin(const FetchSettings& settings);
    // The server's address for SOCKS messages that carry one.
    void SetServerAddress(const IPv4& address) { s_.serverAddress = address; }

    Event OnWritable();
    void Feed(const char* data, std::size_t size);
    Event Next();
    Event OnClosed(bool withError);

    std::int64_t ReceivedBytes() const { return received_; }
    std::int64_t DownloadLength() const { return length_; }
    int HttpReply() const { return reply_; }
    bool UseResume() const { return s_.useResume; }
    int ProxyAuthentication() const { return s_.proxyAuthentication; }
    bool HandshakeDone() const { return phase_ > Phase::Handshake; }
    bool Finished() const { return phase_ == Phase::Done; }

private:
    enum class Phase { Handshake, Request, Header, Body, Done };
    enum class Hs { Socks4Request, Socks5Greeting, Socks5Login, Socks5Connect };

    Event Due();
    Event HandshakeReply();
    Event HeaderBytes();
    Event Body();
    Event Fail(int why);
    Event Complete();
    std::int64_t Limit() const;

    FetchSettings s_;
    Phase phase_ = Phase::Done;
    Hs hs_ = Hs::Socks4Request;
    bool due_ = false;      // the message of the current step has not been handed out yet
    std::string in_;        // received bytes not consumed yet, from offset pos_
    std::size_t pos_ = 0;
    std::string out_;       // the message handed out last
    std::size_t headerScan_ = 0;
    std::int64_t received_ = 0;
    std::int64_t length_ = -1;
    int reply_ = 0;
};

}  // namespace online::http
