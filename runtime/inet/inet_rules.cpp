#include "runtime/inet/inet_rules.h"

#include <algorithm>
#include <vector>

#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/inet/http_wire.h"

namespace runtime::inet {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

bool IsAlnum(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'); }

bool IsTokenChar(wchar_t c) { return IsAlnum(c) || std::wstring_view(L"!#$%&'*+-.^_`|~").find(c) != std::wstring_view::npos; }

bool IsHostChar(wchar_t c) { return IsAlnum(c) || c == L'-' || c == L'.' || c == L'_'; }

void PercentEncode(std::wstring& out, std::wstring_view piece) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    for (unsigned char b : ToUtf8(piece)) {
        out += L'%';
        out += hex[b >> 4];
        out += hex[b & 15];
    }
}

// Length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
int Utf8Length(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b < 0xE0) return 2;
    if (b >= 0xE0 && b < 0xF0) return 3;
    if (b >= 0xF0 && b < 0xF5) return 4;
    return 0;
}

bool IsDoubleByteCodePage(unsigned cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

bool IsLeadByte(unsigned cp, unsigned char b) {
    if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

// How many bytes at the end of `data` begin a character that is not complete.
size_t CutTail(unsigned cp, std::string_view data) {
    if (cp == 65001) {
        size_t n = data.size();
        for (size_t back = 1; back <= 3 && back <= n; ++back) {
            auto b = static_cast<unsigned char>(data[n - back]);
            if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
            int len = Utf8Length(b);
            return len > static_cast<int>(back) ? back : 0;
        }
        return 0;
    }
    if (IsDoubleByteCodePage(cp)) {
        size_t i = 0;
        while (i < data.size()) {
            if (IsLeadByte(cp, static_cast<unsigned char>(data[i]))) {
                if (i + 1 == data.size()) return 1;
                i += 2;
            } else {
                ++i;
            }
        }
    }
    return 0;
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<UrlParts> ParseUrl(std::wstring_view url) {
    for (wchar_t c : url)
        if (IsControl(c)) return std::nullopt;
    UrlParts parts;
    size_t scheme = HttpSchemeLength(url);
    if (scheme == 0) return std::nullopt;
    url.remove_prefix(scheme);
    if (scheme == 8) {
        parts.secure = true;
        parts.port = 443;
    }
    size_t end = url.find_first_of(L"/?#");
    std::wstring_view authority = url.substr(0, end);
    std::wstring_view rest = end == std::wstring_view::npos ? std::wstring_view{} : url.substr(end);
    size_t at = authority.rfind(L'@');
    if (at != std::wstring_view::npos) {
        std::wstring_view userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        size_t colon = userinfo.find(L':');
        parts.user = userinfo.substr(0, colon);
        if (colon != std::wstring_view::npos) parts.password = userinfo.substr(colon + 1);
    }
    std::wstring_view host, port;
    if (!authority.empty() && authority.front() == L'[') {
        size_t close = authority.find(L']');
        if (close == std::wstring_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::wstring_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != L':') return std::nullopt;
            port = after.substr(1);
        }
        for (wchar_t c : host)
            if (!(IsAlnum(c) || c == L':' || c == L'.')) return std::nullopt;
    } else {
        size_t colon = authority.find(L':');
        host = authority.substr(0, colon);
        if (colon != std::wstring_view::npos) port = authority.substr(colon + 1);
        for (wchar_t c : host)
            if (!IsHostChar(c)) return std::nullopt;
    }
    if (host.empty()) return std::nullopt;
    if (!port.empty()) {
        if (port.size() > 5) return std::nullopt;
        int value = 0;
        for (wchar_t c : port) {
            if (c < L'0' || c > L'9') return std::nullopt;
            value = value * 10 + (c - L'0');
        }
        if (value < 1 || value > 65535) return std::nullopt;
        parts.port = value;
    }
    parts.host = host;
    rest = rest.substr(0, rest.find(L'#'));
    if (rest.empty() || rest.front() == L'?') parts.object = L"/";
    for (size_t i = 0; i < rest.size();) {
        wchar_t c = rest[i];
        if (c == L' ' || c >= 0x80) {
            // a run of such characters at once, so a surrogate pair stays whole
            size_t j = i;
            while (j < rest.size() && (rest[j] == L' ' || rest[j] >= 0x80)) ++j;
            PercentEncode(parts.object, rest.substr(i, j - i));
            i = j;
        } else {
            parts.object += c;
            ++i;
        }
    }
    return parts;
}

std::optional<std::wstring> NormalizeOperation(std::wstring_view operation) {
    if (operation.empty()) return std::wstring(L"GET");
    std::wstring out;
    for (wchar_t c : operation) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c < L'A' || c > L'Z') return std::nullopt;
        out += c;
    }
    return out;
}

std::optional<std::wstring> NormalizeHeaderLines(std::wstring_view lines) {
    std::wstring out;
    while (!lines.empty()) {
        size_t lf = lines.find(L'\n');
        std::wstring_view line = lines.substr(0, lf);
        lines = lf == std::wstring_view::npos ? std::wstring_view{} : lines.substr(lf + 1);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        if (line.empty()) continue;
        size_t colon = line.find(L':');
        if (colon == 0 || colon == std::wstring_view::npos) return std::nullopt;
        for (wchar_t c : line.substr(0, colon))
            if (!IsTokenChar(c)) return std::nullopt;
        for (wchar_t c : line.substr(colon + 1))
            if (IsControl(c) && c != L'\t') return std::nullopt;
        out.append(line);
        out += L"\r\n";
    }
    return out;
}

std::wstring HeaderValue(std::wstring_view rawHeader, std::wstring_view name) {
    if (name.empty()) return {};
    bool first = true;
    while (!rawHeader.empty()) {
        size_t lf = rawHeader.find(L'\n');
        std::wstring_view line = rawHeader.substr(0, lf);
        rawHeader = lf == std::wstring_view::npos ? std::wstring_view{} : rawHeader.substr(lf + 1);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        if (first) {  // the status line
            first = false;
            continue;
        }
        size_t colon = line.find(L':');
        if (colon == std::wstring_view::npos) continue;
        if (EqualsNoCase(line.substr(0, colon), name)) return std::wstring(TrimBlanks(line.substr(colon + 1)));
    }
    return {};
}

unsigned CharsetCodePage(std::string_view contentType) {
    std::string lower;
    for (char c : contentType) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    size_t pos = 0;
    for (;;) {
        pos = lower.find("charset", pos);
        if (pos == std::string::npos) return 0;
        // a parameter name: after ";" and blanks
        size_t before = pos;
        while (before > 0 && (lower[before - 1] == ' ' || lower[before - 1] == '\t')) --before;
        size_t eq = pos + 7;
        while (eq < lower.size() && (lower[eq] == ' ' || lower[eq] == '\t')) ++eq;
        if (before > 0 && lower[before - 1] == ';' && eq < lower.size() && lower[eq] == '=') {
            pos = eq + 1;
            break;
        }
        pos += 7;
    }
    while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t')) ++pos;
    std::string value;
    if (pos < lower.size() && lower[pos] == '"') {
        size_t close = lower.find('"', pos + 1);
        value = lower.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
    } else {
        size_t stop = lower.find_first_of("; \t", pos);
        value = lower.substr(pos, stop == std::string::npos ? std::string::npos : stop - pos);
    }
    static const struct {
        const char* name;
        unsigned cp;
    } known[] = {
        {"gbk", 936},          {"gb2312", 936},          {"gb18030", 936},     {"x-gbk", 936},
        {"cp936", 936},        {"utf-8", 65001},         {"utf8", 65001},      {"big5", 950},
        {"shift_jis", 932},    {"euc-kr", 949},          {"us-ascii", 1252},   {"iso-8859-1", 1252},
        {"latin1", 1252},      {"windows-1252", 1252},   {"windows-1251", 1251},
    };
    for (const auto& k : known)
        if (value == k.name) return k.cp;
    return 0;
}

bool IsUtf8(std::string_view bytes, bool cutTailOk) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        int len = Utf8Length(b);
        if (len == 0) return false;
        if (len == 1) {
            ++i;
            continue;
        }
        for (int k = 1; k < len; ++k) {
            if (i + k >= bytes.size()) return cutTailOk;
            auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            // overlong forms, surrogates and values past U+10FFFF are ruled out by the second byte
            if (k == 1 && ((b == 0xE0 && t < 0xA0) || (b == 0xED && t >= 0xA0) || (b == 0xF0 && t < 0x90) ||
                           (b == 0xF4 && t >= 0x90)))
                return false;
        }
        i += static_cast<size_t>(len);
    }
    return true;
}

std::wstring DecodeBody(std::string_view contentType, std::string_view body) {
    unsigned cp = CharsetCodePage(contentType);
    bool bom = body.substr(0, 3) == kBom;
    if (cp == 0) cp = bom || IsUtf8(body) ? 65001 : 936;
    if (cp == 65001 && bom) body.remove_prefix(3);
    return FromCodePage(cp, body);
}

ChunkDecoder::ChunkDecoder(std::string_view contentType) : codePage_(CharsetCodePage(contentType)) {}

std::wstring ChunkDecoder::Feed(std::string_view bytes, bool last) {
    std::string data = carry_;
    data.append(bytes);
    carry_.clear();
    if (atStart_ && (codePage_ == 0 || codePage_ == 65001)) {
        if (data.size() < kBom.size() && kBom.substr(0, data.size()) == data && !last) {
            carry_ = data;  // perhaps the start of a mark
            return {};
        }
        if (std::string_view(data).substr(0, 3) == kBom) {
            codePage_ = 65001;
            data.erase(0, 3);
        }
    }
    atStart_ = false;
    if (codePage_ == 0) {
        // a lone lead byte at the end says nothing yet: it waits with the choice
        size_t tail = last ? 0 : CutTail(65001, data);
        if (IsAscii(std::string_view(data).substr(0, data.size() - tail))) {
            carry_ = data.substr(data.size() - tail);
            data.resize(data.size() - tail);
            return FromUtf8(data);
        }
        codePage_ = IsUtf8(data, !last) ? 65001 : 936;
    }
    size_t cut = last ? 0 : CutTail(codePage_, data);
    carry_ = data.substr(data.size() - cut);
    data.resize(data.size() - cut);
    return FromCodePage(codePage_, data);
}

namespace {

bool IsSchemeChar(wchar_t c, bool first) {
    bool alpha = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    return first ? alpha : alpha || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

// The scheme (lower case) of an address, "" when it has none.
std::wstring SchemeOf(std::wstring_view s) {
    std::size_t colon = s.find(L':');
    if (colon == std::wstring_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(s[i], i == 0)) return {};
    std::wstring scheme(s.substr(0, colon));
    for (auto& c : scheme)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    return scheme;
}

std::wstring RemoveDotSegments(std::wstring_view path) {
    std::vector<std::wstring> out;
    std::size_t p = 0;
    bool trailing = false;
    while (p <= path.size()) {
        std::size_t slash = path.find(L'/', p);
        std::wstring_view seg = path.substr(p, slash == std::wstring_view::npos ? std::wstring_view::npos : slash - p);
        bool last = slash == std::wstring_view::npos;
        trailing = false;
        if (seg == L"." || seg == L"%2e" || seg == L"%2E") {
            trailing = true;
        } else if (seg == L".." || seg == L".%2e" || seg == L"%2e." || seg == L"%2e%2e" || seg == L".%2E" ||
                   seg == L"%2E." || seg == L"%2E%2E") {
            if (out.size() > 1) out.pop_back();
            trailing = true;
        } else {
            out.emplace_back(seg);
        }
        if (last) break;
        p = slash + 1;
    }
    std::wstring result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0) result += L'/';
        result += out[i];
    }
    if (trailing) result += L'/';
    if (result.empty() || result[0] != L'/') result.insert(0, 1, L'/');
    return result;
}

struct Parts {
    std::wstring scheme, authority, path, query, fragment;  // query and fragment keep their ? and #
};

// An absolute http(s) address split; the authority's letters in lower case.
Parts Split(std::wstring_view s, std::wstring scheme) {
    Parts p;
    p.scheme = std::move(scheme);
    s.remove_prefix(s.find(L':') + 1);
    while (!s.empty() && (s.front() == L'/' || s.front() == L'\\')) s.remove_prefix(1);
    std::size_t end = s.find_first_of(L"/\\?#");
    p.authority = std::wstring(s.substr(0, end));
    for (auto& c : p.authority)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    s = end == std::wstring_view::npos ? std::wstring_view() : s.substr(end);
    std::size_t hash = s.find(L'#');
    if (hash != std::wstring_view::npos) {
        p.fragment = std::wstring(s.substr(hash));
        s = s.substr(0, hash);
    }
    std::size_t q = s.find(L'?');
    if (q != std::wstring_view::npos) {
        p.query = std::wstring(s.substr(q));
        s = s.substr(0, q);
    }
    p.path = std::wstring(s);
    return p;
}

std::wstring Join(const Parts& p) {
    std::wstring path;
    for (wchar_t c : p.path) {
        if (c == L'\\') path += L'/';
        else if (c == L' ') path += L"%20";
        else path += c;
    }
    std::wstring out = p.scheme + L"://" + p.authority + RemoveDotSegments(path);
    for (wchar_t c : p.query) {
        if (c == L' ') out += L"%20";
        else out += c;
    }
    return out + p.fragment;
}

}  // namespace

std::wstring ResolveUrl(std::wstring_view base, std::wstring_view ref) {
    // Blanks and control characters around the reference go; tabs and line ends inside it too.
    while (!ref.empty() && static_cast<unsigned>(ref.front()) <= 0x20) ref.remove_prefix(1);
    while (!ref.empty() && static_cast<unsigned>(ref.back()) <= 0x20) ref.remove_suffix(1);
    std::wstring r;
    for (wchar_t c : ref)
        if (c != L'\t' && c != L'\n' && c != L'\r') r += c;
    if (r.size() >= 2 && (r[0] == L'\\') && (r[1] == L'\\' || r[1] == L'/')) {
        std::wstring file = L"file:" + r;
        std::replace(file.begin(), file.end(), L'\\', L'/');
        return file;
    }
    std::wstring scheme = SchemeOf(r);
    if (!scheme.empty()) {
        if (scheme != L"http" && scheme != L"https") return r;
        return Join(Split(r, scheme));
    }
    std::wstring baseScheme = SchemeOf(base);
    if (baseScheme != L"http" && baseScheme != L"https") return r;
    Parts b = Split(base, baseScheme);
    if (r.size() >= 2 && (r[0] == L'/' || r[0] == L'\\') && (r[1] == L'/' || r[1] == L'\\'))
        return Join(Split(baseScheme + L":" + r, baseScheme));
    Parts p = b;
    p.fragment.clear();
    if (r.empty()) return Join(p);
    if (r[0] == L'#') {
        p.fragment = r;
        return Join(p);
    }
    std::size_t hash = r.find(L'#');
    std::wstring fragment = hash == std::wstring::npos ? L"" : r.substr(hash);
    std::wstring rest = r.substr(0, hash);
    std::size_t q = rest.find(L'?');
    std::wstring query = q == std::wstring::npos ? L"" : rest.substr(q);
    std::wstring path = rest.substr(0, q);
    p.fragment = fragment;
    if (path.empty()) {
        p.query = query;
        return Join(p);
    }
    p.query = query;
    if (path[0] == L'/' || path[0] == L'\\') {
        p.path = path;
    } else {
        std::wstring dir = b.path;
        std::replace(dir.begin(), dir.end(), L'\\', L'/');
        std::size_t slash = dir.rfind(L'/');
        dir = slash == std::wstring::npos ? L"/" : dir.substr(0, slash + 1);
        p.path = dir + path;
    }
    return Join(p);
}

std::optional<UrlParts> RedirectUrl(const UrlParts& from, std::string_view location) {
    // the address asked, as the base (credentials stay out of it)
    std::wstring host = from.host.find(L':') != std::wstring::npos ? L"[" + from.host + L"]" : from.host;
    std::wstring base = (from.secure ? L"https://" : L"http://") + host;
    if (from.port != (from.secure ? 443 : 80)) base += L":" + std::to_wstring(from.port);
    base += from.object;
    const std::string escaped = EscapeLocation(location);  // ASCII alone from here
    return ParseUrl(ResolveUrl(base, std::wstring(escaped.begin(), escaped.end())));
}

}  // namespace runtime::inet
