#include "runtime/inet/http_wire.h"

#include <algorithm>
#include <cstring>

namespace runtime::inet {

namespace {

constexpr std::size_t kMaxChunkLine = 4096;
constexpr std::size_t kMaxTrailer = 64 * 1024;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/1.1 200 OK": the status, or 0 when the line is no status line.
int StatusOf(std::string_view line) {
    if (line.size() < 12 || line.compare(0, 5, "HTTP/") != 0) return 0;
    std::size_t at = 5;
    while (at < line.size() && (IsDigit(line[at]) || line[at] == '.')) ++at;
    if (at == 5 || at >= line.size() || line[at] != ' ') return 0;
    while (at < line.size() && line[at] == ' ') ++at;
    if (at + 3 > line.size() || !IsDigit(line[at]) || !IsDigit(line[at + 1]) || !IsDigit(line[at + 2])) return 0;
    if (at + 3 < line.size() && line[at + 3] != ' ') return 0;
    const int status = (line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0');
    return status >= 100 ? status : 0;
}

}  // namespace

std::string EscapeLocation(std::string_view location) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(location.size());
    for (char c : location) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b == ' ') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string BasicAuthorization(std::string_view user, std::string_view password) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string plain;
    plain.reserve(user.size() + 1 + password.size());
    plain.append(user).append(1, ':').append(password);
    std::string out = "Basic ";
    for (std::size_t i = 0; i < plain.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, plain.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(plain[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? table[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string RequestBytes(std::string_view verb, std::string_view host, int port, bool secure, std::string_view object,
                         std::string_view extraLines, std::string_view body, std::string_view authorization) {
    std::string r;
    r.reserve(256 + extraLines.size() + body.size());
    r.append(verb).append(" ").append(object.empty() ? "/" : object).append(" HTTP/1.1\r\n");
    r += "Host: ";
    const bool v6 = host.find(':') != std::string_view::npos;
    if (v6) r += '[';
    r.append(host);
    if (v6) r += ']';
    if (port != (secure ? 443 : 80)) r.append(":").append(std::to_string(port));
    r += "\r\nUser-Agent: ZavFlv\r\nAccept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n";
    if (!authorization.empty()) r.append("Authorization: ").append(authorization).append("\r\n");
    r.append(extraLines);
    if (!body.empty() || verb == "POST" || verb == "PUT") r.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    r += "\r\n";
    r.append(body);
    return r;
}

ReplyHead::State ReplyHead::Feed(std::string_view bytes, std::size_t& used) {
    used = 0;
    while (state_ == State::kMore && used < bytes.size()) {
        const char* begin = bytes.data() + used;
        const std::size_t left = bytes.size() - used;
        const void* lf = std::memchr(begin, '\n', left);
        const std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : left;
        if (raw_.size() + line_.size() + take > kMaxHeadBytes) return state_ = State::kBad;
        line_.append(begin, take);
        used += take;
        // a reply says so in its first bytes: anything else is refused before it is kept
        if (raw_.empty() && std::string_view(line_).substr(0, 5) != std::string_view("HTTP/").substr(0, std::min<std::size_t>(5, line_.size())))
            return state_ = State::kBad;
        if (!lf) break;
        ++used;  // the LF
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        state_ = Parse();
        line_.clear();
    }
    return state_;
}

ReplyHead::State ReplyHead::Parse() {
    if (raw_.empty()) {
        status_ = StatusOf(line_);
        if (!status_) return State::kBad;
    } else if (line_.empty()) {
        raw_ += "\r\n";
        return State::kDone;
    } else if (line_.front() == ' ' || line_.front() == '\t') {
        // a folded line goes on with the field before it
        if (!fields_.empty()) fields_.back().second.append(" ").append(Trim(line_));
    } else if (std::size_t colon = line_.find(':'); colon != std::string::npos && colon > 0) {
        fields_.emplace_back(std::string(Trim(std::string_view(line_).substr(0, colon))),
                             std::string(Trim(std::string_view(line_).substr(colon + 1))));
    }
    raw_.append(line_).append("\r\n");
    return State::kMore;
}

std::optional<std::string> ReplyHead::Field(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (SameName(n, name)) return v;
    return std::nullopt;
}

std::optional<std::pair<ReplyHead::Framing, std::uint64_t>> ReplyHead::BodyFraming(std::string_view verb) const {
    if (verb == "HEAD" || status_ < 200 || status_ == 204 || status_ == 304) return std::make_pair(Framing::kNone, 0);
    bool encoded = false;
    std::string_view lastCoding;
    for (const auto& [n, v] : fields_)
        if (SameName(n, "Transfer-Encoding")) {
            encoded = true;
            std::string_view all = v;
            const std::size_t comma = all.rfind(',');
            lastCoding = Trim(comma == std::string_view::npos ? all : all.substr(comma + 1));
        }
    if (encoded) return std::make_pair(SameName(lastCoding, "chunked") ? Framing::kChunked : Framing::kToClose, 0);
    std::optional<std::uint64_t> length;
    for (const auto& [n, v] : fields_) {
        if (!SameName(n, "Content-Length")) continue;
        // "n" or a list of the same n
        std::string_view rest = v;
        while (true) {
            const std::size_t comma = rest.find(',');
            std::string_view item = Trim(rest.substr(0, comma));
            if (item.empty() || item.size() > 18 || !std::all_of(item.begin(), item.end(), IsDigit)) return std::nullopt;
            std::uint64_t value = 0;
            for (char c : item) value = value * 10 + static_cast<unsigned>(c - '0');
            if (length && *length != value) return std::nullopt;
            length = value;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    if (length) return std::make_pair(Framing::kLength, *length);
    return std::make_pair(Framing::kToClose, 0);
}

std::size_t ChunkedBody::Decode(std::string_view in, std::size_t& used, char* out, std::size_t room) {
    used = 0;
    std::size_t made = 0;
    auto broken = [&] {
        state_ = State::kBroken;
        return made;
    };
    while (used < in.size() && state_ != State::kEnd && state_ != State::kBroken) {
        if (state_ == State::kData) {
            if (made == room) break;
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(
                left_, std::min<std::uint64_t>(room - made, in.size() - used)));
            std::memcpy(out + made, in.data() + used, n);
            made += n;
            used += n;
            left_ -= n;
            if (left_ == 0) state_ = State::kDataCr;
            continue;
        }
        const char c = in[used++];
        switch (state_) {
            case State::kSize:
                if (const int v = HexValue(c); v >= 0) {
                    if (++digits_ > 16) return broken();
                    left_ = left_ << 4 | static_cast<unsigned>(v);
                } else if (c == ';' || c == ' ' || c == '\t') {
                    if (digits_ == 0) return broken();
                    state_ = State::kExtension;
                } else if (c == '\r') {
                    state_ = State::kSizeLf;
                } else if (c == '\n') {
                    --used;
                    state_ = State::kSizeLf;
                } else {
                    return broken();
                }
                break;
            case State::kExtension:
                if (++lineBytes_ > kMaxChunkLine) return broken();
                if (c == '\n') {
                    --used;
                    state_ = State::kSizeLf;
                }
                break;
            case State::kSizeLf:
                if (c != '\n' || digits_ == 0) return broken();
                digits_ = 0;
                lineBytes_ = 0;
                state_ = left_ ? State::kData : State::kTrailer;
                break;
            case State::kDataCr:
                if (c == '\r') state_ = State::kDataLf;
                else if (c == '\n') state_ = State::kSize;
                else return broken();
                break;
            case State::kDataLf:
                if (c != '\n') return broken();
                state_ = State::kSize;
                break;
            case State::kTrailer:
                if (lineBytes_ == 0 && c == '\n') {
                    state_ = State::kEnd;
                } else if (lineBytes_ == 0 && c == '\r') {
                    state_ = State::kTrailerLf;
                } else if (c == '\n') {
                    lineBytes_ = 0;
                } else if (++lineBytes_ > kMaxChunkLine || ++trailerBytes_ > kMaxTrailer) {
                    return broken();
                }
                break;
            case State::kTrailerLf:
                if (c != '\n') return broken();
                state_ = State::kEnd;
                break;
            default: break;
        }
    }
    return made;
}

}  // namespace runtime::inet
