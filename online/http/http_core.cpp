#include "online/http/http_core.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "runtime/core/text.h"
#include "runtime/inet/http_wire.h"

namespace online::http {

namespace {

using runtime::LowerAscii;

template <class Ch>
bool EqualsAscii(std::basic_string_view<Ch> s, std::string_view ascii) {
    if (s.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (LowerAscii(s[i]) != static_cast<Ch>(ascii[i])) return false;
    return true;
}

template <class Ch>
unsigned long Code(Ch c) {
    if constexpr (sizeof(Ch) == 1)
        return static_cast<unsigned char>(c);
    else
        return static_cast<unsigned long>(c);
}

template <class Ch>
bool LineSafe(std::basic_string_view<Ch> text) {
    for (Ch c : text) {
        unsigned long u = Code(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

template <class Ch>
std::optional<std::int64_t> Leading(std::basic_string_view<Ch> text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    std::int64_t value = 0;
    constexpr std::int64_t cap = std::numeric_limits<std::int64_t>::max() / 16;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > cap) value = cap;  // stays "too big" without overflowing
    }
    return value;
}

template <class Ch>
std::optional<BasicHttpAddress<Ch>> ParseAddress(std::basic_string_view<Ch> address) {
    if (!LineSafe(address)) return std::nullopt;
    std::basic_string<Ch> low = LowerAscii(address);
    low.push_back('/');
    const Ch sep[] = {':', '/', '/', 0};
    auto at = low.find(sep);
    if (at == std::basic_string<Ch>::npos || !EqualsAscii(std::basic_string_view<Ch>(low).substr(0, at), "http"))
        return std::nullopt;
    const std::size_t start = 7;  // after "http://"
    auto end = low.find(static_cast<Ch>('/'), start);
    std::basic_string<Ch> host = low.substr(start, end - start);
    BasicHttpAddress<Ch> result;
    auto colon = host.find(static_cast<Ch>(':'));
    if (colon != std::basic_string<Ch>::npos) {
        // digits only, 1 to 65535: "80abc" or " 80" is no port
        std::basic_string_view<Ch> digits = std::basic_string_view<Ch>(host).substr(colon + 1);
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        int port = 0;
        for (Ch c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port <= 0 || port > 65535) return std::nullopt;
        result.port = port;
        host.erase(colon);
    }
    if (host.empty()) return std::nullopt;
    for (Ch c : host) {
        unsigned long u = Code(c);
        if (u <= 0x20 || c == '@' || c == '?' || c == '#' || c == '\\' || c == '[' || c == ']' || c == '%')
            return std::nullopt;
    }
    result.host = std::move(host);
    return result;
}

std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

void PutPort(std::string& out, int port) {
    out.push_back(static_cast<char>((port >> 8) & 0xff));
    out.push_back(static_cast<char>(port & 0xff));
}

bool ValidPort(int port) { return port > 0 && port <= 65535; }

}  // namespace

const char* FailureText(int why) {
    switch (why) {
    case kClosedEarly: return "The connection with the proxy or host has been closed, before downloading the entire file.";
    case kAborted: return "The download has been aborted by the user.";
    case kNoWindow: return "Unable to create a necessary window.";
    case kSendFailed: return "Unable to send data to the host or proxy";
    case kBadReply: return "The server didn't reply with a 200 or 206 reply code.";
    case kNoHost: return "Unable to connect to the host.";
    case kFileFailed: return "Unable to create the file, specified in the Filename property.";
    case kNoProxy: return "Unable to connect to the proxy or unable to send data to it.";
    case kProxyRefused: return "The connection request has failed or the proxy server has rejected it.";
    case kMethodRefused: return "The selected authentication method was not accepted by the proxy.";
    case kLoginRefused: return "The user/password combination was not accepted by the proxy.";
    default: return "Unknown Error!";
    }
}

std::optional<BasicHttpAddress<char>> ParseHttpAddress(std::string_view address) { return ParseAddress(address); }
std::optional<BasicHttpAddress<wchar_t>> ParseHttpAddress(std::wstring_view address) { return ParseAddress(address); }
bool IsLineSafe(std::string_view text) { return LineSafe(text); }
bool IsLineSafe(std::wstring_view text) { return LineSafe(text); }
std::optional<std::int64_t> LeadingNumber(std::string_view text) { return Leading(text); }

std::string BuildRequest(const RequestSettings& s) {
    std::string target;
    target.reserve(s.target.size());
    for (char c : s.target) {
        if (c == ' ')
            target += "%20";  // a blank would end the target early
        else
            target.push_back(c);
    }
    std::string r = "GET " + target + " HTTP/1.0\r\n";
    r += "Accept: */*\r\n";
    r += "User-Agent: ZavFlvPlayer/1.6\r\n";
    r += "Host: " + s.host + "\r\n";
    if (s.useResume) r += "Range: bytes=" + std::to_string(s.resumeFrom) + "-\r\n";
    if (s.proxyType == kProxyHttp) r += "Proxy-Connection: Keep-Alive\r\n";
    if (!s.allowCache) r += "Pragma: no-cache\r\nCache-Control: no-cache\r\n";
    r += "\r\n";
    return r;
}

namespace {

// "HTTP/<digit>.<digit> <3 digits>" and then a blank or the end of the line.
std::optional<int> StatusCode(std::string_view line) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || !digit(line[5]) || line[6] != '.' || !digit(line[7]) ||
        line[8] != ' ' || !digit(line[9]) || !digit(line[10]) || !digit(line[11]))
        return std::nullopt;
    if (line.size() > 12 && line[12] != ' ') return std::nullopt;
    return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

}  // namespace

ReplyHeader ParseReplyHeader(std::string_view header) {
    ReplyHeader h;
    // Lines end at LF, with or without CR before it; walked once, nothing copied but the values.
    std::size_t at = 0;
    auto nextLine = [&]() {
        std::size_t end = header.find('\n', at);
        std::string_view line = header.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? header.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    std::string_view status = nextLine();
    while (at < header.size()) {
        std::string_view line = nextLine();
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line.substr(0, colon);
        std::string value = Trim(line.substr(colon + 1));
        if (EqualsAscii(name, "content-length")) {
            bool digits = !value.empty() && value.size() <= 15 &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            std::int64_t length = digits ? *Leading(std::string_view(value)) : -1;
            // two lengths that disagree leave no way to know where the body ends
            if (h.hasContentLength && (!digits || !h.contentLengthValid || length != h.contentLength))
                h.conflictingLengths = true;
            h.hasContentLength = true;
            h.contentLengthValid = digits;
            h.contentLength = length;
        } else if (EqualsAscii(name, "transfer-encoding")) {
            if (!EqualsAscii(std::string_view(value), "identity")) h.transferEncoded = true;
        } else if (EqualsAscii(name, "location")) {
            h.location = value;
        } else if (EqualsAscii(name, "content-range")) {
            h.hasContentRange = true;
            h.rangeFirst = -1;
            std::string low = LowerAscii(std::string_view(value));
            if (low.rfind("bytes", 0) == 0) {
                std::string_view rest = std::string_view(low).substr(5);
                std::size_t i = 0;
                while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '=')) ++i;
                std::size_t j = i;
                while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j;
                if (j > i && j - i <= 15 && j < rest.size() && rest[j] == '-')
                    h.rangeFirst = *Leading(rest.substr(i, j - i));
            }
        }
    }
    if (auto code = StatusCode(status)) {
        h.status = *code;
        h.statusReadable = true;
    } else {
        h.status = 999;
        h.statusReadable = false;
    }
    return h;
}

std::optional<RedirectTarget> ResolveLocation(std::string_view rawLocation, std::string_view currentTarget,
                                              std::string_view host, int port, int proxyType) {
    if (rawLocation.empty() || !LineSafe(rawLocation)) return std::nullopt;
    const std::string escaped = runtime::inet::EscapeLocation(rawLocation);
    const std::string_view location = escaped;
    std::string absolute;
    if (location.substr(0, 2) == "//") {
        absolute = "http:" + std::string(location);
    } else {
        auto stop = location.find_first_of(":/?#");
        if (stop != std::string_view::npos && location[stop] == ':' && stop > 0) {
            std::string_view scheme = location.substr(0, stop);
            bool isScheme = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                            std::all_of(scheme.begin(), scheme.end(), [](char c) {
                                return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                            });
            if (isScheme) {
                if (!EqualsAscii(scheme, "http")) return std::nullopt;  // only http is fetched
                absolute = std::string(location);
            }
        }
    }
    if (!absolute.empty()) {
        auto addr = ParseAddress(std::string_view(absolute));
        if (!addr) return std::nullopt;
        for (char c : addr->host)
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        return RedirectTarget{absolute, addr->host, addr->port};
    }

    std::string path;
    if (location[0] == '/') {
        path = std::string(location);
    } else {
        // Relative to the folder of the current target.
        std::string_view base = currentTarget;
        if (base.size() >= 7 && EqualsAscii(base.substr(0, 7), "http://")) {
            auto slash = base.find('/', 7);
            base = slash == std::string_view::npos ? std::string_view("/") : base.substr(slash);
        }
        base = base.substr(0, base.find_first_of("?#"));
        if (location[0] == '?' || location[0] == '#') {
            path = std::string(base.empty() ? "/" : base) + std::string(location);
        } else {
            auto last = base.rfind('/');
            path = (last == std::string_view::npos ? std::string("/") : std::string(base.substr(0, last + 1))) +
                   std::string(location);
        }
    }
    RedirectTarget t;
    t.host = std::string(host);
    t.port = port;
    if (proxyType == kProxyHttp)  // a proxy needs the whole address
        t.target = "http://" + t.host + (port != 80 ? ":" + std::to_string(port) : std::string()) + path;
    else
        t.target = path;
    return t;
}

std::optional<std::string> Socks4Request(int port, const IPv4& address, std::string_view userId, bool remoteNames,
                                         std::string_view host) {
    if (!ValidPort(port) || userId.find('\0') != std::string_view::npos) return std::nullopt;
    if (remoteNames && (host.empty() || host.find('\0') != std::string_view::npos)) return std::nullopt;
    std::string m{4, 1};
    PutPort(m, port);
    if (remoteNames)
        m.append({0, 0, 0, 1});
    else
        for (auto b : address) m.push_back(static_cast<char>(b));
    m.append(userId);
    m.push_back(0);
    if (remoteNames) {
        m.append(host);
        m.push_back(0);
    }
    return m;
}

std::string Socks5Greeting(int method) {
    if (method == 0) return std::string{5, 1, 0};
    return std::string{5, 2, static_cast<char>(method & 0xff), 0};
}

std::optional<std::string> Socks5Login(std::string_view user, std::string_view password) {
    if (user.size() > 255 || password.size() > 255) return std::nullopt;
    std::string m{1, static_cast<char>(user.size())};
    m.append(user);
    m.push_back(static_cast<char>(password.size()));
    m.append(password);
    return m;
}

std::optional<std::string> Socks5Connect(bool remoteNames, std::string_view host, const IPv4& address, int port) {
    if (!ValidPort(port)) return std::nullopt;
    std::string m{5, 1, 0};
    if (remoteNames) {
        if (host.empty() || host.size() > 255) return std::nullopt;
        m.push_back(3);
        m.push_back(static_cast<char>(host.size()));
        m.append(host);
    } else {
        m.push_back(1);
        for (auto b : address) m.push_back(static_cast<char>(b));
    }
    PutPort(m, port);
    return m;
}

// ---- FetchCore ----

void FetchCore::Begin(const FetchSettings& settings) {
    s_ = settings;
    if (s_.resumeFrom < 0) s_.resumeFrom = 0;
    in_.clear();
    pos_ = 0;
    out_.clear();
    headerScan_ = 0;
    received_ = 0;
    length_ = -1;
    reply_ = 0;
    due_ = true;
    if (s_.proxyType == kProxySocks4) {
        phase_ = Phase::Handshake;
        hs_ = Hs::Socks4Request;
    } else if (s_.proxyType == kProxySocks5) {
        phase_ = Phase::Handshake;
        hs_ = Hs::Socks5Greeting;
    } else {
        phase_ = Phase::Request;
    }
}

Event FetchCore::OnWritable() {
    if ((phase_ == Phase::Handshake || phase_ == Phase::Request) && due_) return Due();
    return {};
}

void FetchCore::Feed(const char* data, std::size_t size) {
    if (phase_ == Phase::Done || size == 0) return;
    if (pos_ == in_.size()) {
        in_.clear();
        pos_ = 0;
    } else if (pos_ > 65536 && pos_ * 2 > in_.size()) {
        in_.erase(0, pos_);
        pos_ = 0;
    }
    in_.append(data, size);
}

Event FetchCore::Next() {
    switch (phase_) {
    case Phase::Handshake: return due_ ? Due() : HandshakeReply();
    case Phase::Request: return due_ ? Due() : Event{};
    case Phase::Header: return HeaderBytes();
    case Phase::Body: return Body();
    case Phase::Done: break;
    }
    return {};
}

Event FetchCore::Due() {
    due_ = false;
    Event e;
    e.step = Step::Send;
    if (phase_ == Phase::Request) {
        out_ = BuildRequest({s_.target, s_.host, s_.proxyType, s_.useResume, s_.resumeFrom, s_.allowCache});
        e.isRequest = true;
        phase_ = Phase::Header;
        e.bytes = out_;
        return e;
    }
    std::optional<std::string> m;
    switch (hs_) {
    case Hs::Socks4Request:
        m = Socks4Request(s_.port, s_.serverAddress, s_.proxyUsername, s_.proxyUseRemoteDNS, s_.host);
        if (!m) return Fail(kProxyRefused);
        break;
    case Hs::Socks5Greeting: m = Socks5Greeting(s_.proxyAuthentication); break;
    case Hs::Socks5Login:
        m = Socks5Login(s_.proxyUsername, s_.proxyPassword);
        if (!m) return Fail(kLoginRefused);
        break;
    case Hs::Socks5Connect:
        m = Socks5Connect(s_.proxyUseRemoteDNS, s_.host, s_.serverAddress, s_.port);
        if (!m) return Fail(kProxyRefused);
        break;
    }
    out_ = std::move(*m);
    e.bytes = out_;
    return e;
}

// Replies are taken whole (they may come in pieces) and their version bytes are checked.
Event FetchCore::HandshakeReply() {
    const std::size_t avail = in_.size() - pos_;
    if (avail == 0) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(in_.data()) + pos_;
    switch (hs_) {
    case Hs::Socks4Request:
        if (p[0] != 0) return Fail(kProxyRefused);
        if (avail >= 2 && p[1] != 90) return Fail(kProxyRefused);
        if (avail < 8) return {};
        pos_ += 8;
        phase_ = Phase::Request;
        due_ = true;
        return Due();
    case Hs::Socks5Greeting: {
        if (p[0] != 5) return Fail(kProxyRefused);
        if (avail < 2) return {};
        const int method = p[1];
        pos_ += 2;
        const int offered = s_.proxyAuthentication;
        if (method == 255) return Fail(kMethodRefused);
        s_.proxyAuthentication = method;
        if (method == 0) {
            hs_ = Hs::Socks5Connect;
        } else if (method == 2 && offered == 2) {
            hs_ = Hs::Socks5Login;
        } else {
            return Fail(kMethodRefused);  // a method we did not offer or cannot run
        }
        due_ = true;
        return Due();
    }
    case Hs::Socks5Login:
        if (p[0] != 1) return Fail(kProxyRefused);
        if (avail < 2) return {};
        if (p[1] != 0) return Fail(kLoginRefused);
        pos_ += 2;
        hs_ = Hs::Socks5Connect;
        due_ = true;
        return Due();
    case Hs::Socks5Connect: {
        if (p[0] != 5) return Fail(kProxyRefused);
        if (avail >= 2 && p[1] != 0) return Fail(kProxyRefused);
        if (avail < 5) return {};
        std::size_t total;
        switch (p[3]) {
        case 1: total = 10; break;
        case 3: total = 7 + p[4]; break;
        case 4: total = 22; break;
        default: return Fail(kProxyRefused);
        }
        if (avail < total) return {};
        pos_ += total;
        phase_ = Phase::Request;
        due_ = true;
        return Due();
    }
    }
    return {};
}

Event FetchCore::HeaderBytes() {
    const std::size_t avail = in_.size() - pos_;
    std::string_view pending(in_.data() + pos_, avail);
    // the header ends with an empty line: LF LF, with or without CR before each LF
    std::size_t headerLen = 0;
    for (std::size_t lf = pending.find('\n', headerScan_); lf != std::string_view::npos;
         lf = pending.find('\n', lf + 1)) {
        if ((lf >= 1 && pending[lf - 1] == '\n') || (lf >= 2 && pending[lf - 1] == '\r' && pending[lf - 2] == '\n')) {
            headerLen = lf + 1;
            break;
        }
    }
    if (headerLen == 0) {
        if (avail >= kMaxHeaderBytes) return Fail(kBadReply);
        headerScan_ = avail >= 2 ? avail - 2 : 0;
        return {};
    }
    if (headerLen > kMaxHeaderBytes) return Fail(kBadReply);
    ReplyHeader h = ParseReplyHeader(pending.substr(0, headerLen));
    pos_ += headerLen;
    headerScan_ = 0;
    reply_ = h.status;
    // checked: a resume point near the top of the range must not wrap the sum
    const std::int64_t base = s_.useResume ? s_.resumeFrom : 0;
    const bool lengthFits = h.contentLength <= std::numeric_limits<std::int64_t>::max() - base;
    if (h.hasContentLength && h.contentLengthValid && lengthFits) length_ = h.contentLength + base;
    if (!h.statusReadable) return Fail(kBadReply);

    if (h.status == 206 || h.status == 200) {
        if (h.hasContentLength && (!h.contentLengthValid || h.conflictingLengths)) return Fail(kBadReply);
        // framing of HTTP/1.1 (chunks) in a reply to an HTTP/1.0 request: never saved as data
        if (h.transferEncoded) return Fail(kBadReply);
        if (h.status == 206 && h.hasContentLength && !lengthFits) return Fail(kBadReply);
        if (h.status == 206) {
            // Only the part we asked for may be appended to what we already hold.
            if (!s_.useResume || h.rangeFirst != s_.resumeFrom) return Fail(kBadReply);
            received_ = s_.resumeFrom;
        } else {
            s_.useResume = false;
            length_ = h.hasContentLength ? h.contentLength : -1;
            received_ = 0;
        }
        phase_ = Phase::Body;
        Event e;
        e.step = Step::Header;
        return e;
    }
    if (s_.autoRedirect && (h.status == 301 || h.status == 302) && !h.location.empty()) {
        if (s_.redirectsSoFar >= kMaxRedirects) return Fail(kBadReply);
        auto next = ResolveLocation(h.location, s_.target, s_.host, s_.port, s_.proxyType);
        if (!next) return Fail(kBadReply);
        phase_ = Phase::Done;
        in_.clear();
        pos_ = 0;
        Event e;
        e.step = Step::Redirect;
        e.redirect = std::move(*next);
        return e;
    }
    return Fail(kBadReply);
}

std::int64_t FetchCore::Limit() const {
    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    if (s_.maxDownload >= 0) limit = std::min(limit, s_.maxDownload);
    if (length_ >= 0) limit = std::min(limit, length_);
    return limit;
}

Event FetchCore::Body() {
    const std::int64_t limit = Limit();
    if (received_ >= limit) return Complete();
    const std::size_t avail = in_.size() - pos_;
    if (avail == 0) return {};
    std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(avail, limit - received_));
    if (s_.maxPiece > 0) piece = std::min(piece, s_.maxPiece);
    Event e;
    e.step = Step::Body;
    e.bytes = std::string_view(in_.data() + pos_, piece);
    pos_ += piece;
    received_ += static_cast<std::int64_t>(piece);
    return e;
}

Event FetchCore::OnClosed(bool withError) {
    switch (phase_) {
    case Phase::Handshake: return Fail(kProxyRefused);
    case Phase::Request:
    case Phase::Header: return Fail(kClosedEarly);  // no reply is no success
    case Phase::Body: {
        const bool complete = length_ == received_ || (length_ == -1 && !withError) ||
                              (s_.maxDownload >= 0 && received_ >= s_.maxDownload);
        return complete ? Complete() : Fail(kClosedEarly);
    }
    case Phase::Done: break;
    }
    return {};
}

Event FetchCore::Fail(int why) {
    phase_ = Phase::Done;
    in_.clear();
    pos_ = 0;
    Event e;
    e.step = Step::Failed;
    e.failure = why;
    return e;
}

Event FetchCore::Complete() {
    phase_ = Phase::Done;
    in_.clear();
    pos_ = 0;
    Event e;
    e.step = Step::Completed;
    return e;
}

}  // namespace online::http
