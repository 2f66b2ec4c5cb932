#include "runtime/browser/page_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "runtime/core/encoding.h"
#include "runtime/inet/inet_rules.h"

namespace runtime::browser {

namespace {

char LowerA(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool SpaceA(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The charset named in a content attribute ("text/html; charset=gbk").
std::string CharsetFromContent(std::string_view content) {
    std::string lower;
    for (char c : content) lower += LowerA(c);
    std::size_t at = lower.find("charset");
    while (at != std::string::npos) {
        std::size_t p = at + 7;
        while (p < lower.size() && SpaceA(lower[p])) ++p;
        if (p < lower.size() && lower[p] == '=') {
            ++p;
            while (p < lower.size() && SpaceA(lower[p])) ++p;
            if (p < lower.size() && (lower[p] == '"' || lower[p] == '\'')) {
                std::size_t close = lower.find(lower[p], p + 1);
                if (close == std::string::npos) return {};
                return lower.substr(p + 1, close - p - 1);
            }
            std::size_t stop = p;
            while (stop < lower.size() && !SpaceA(lower[stop]) && lower[stop] != ';') ++stop;
            return lower.substr(p, stop - p);
        }
        at = lower.find("charset", at + 7);
    }
    return {};
}

unsigned CodePageOf(std::string_view label) {
    if (label.empty()) return 0;
    std::string type = "text/html; charset=";
    type += label;
    unsigned cp = inet::CharsetCodePage(type);
    // A page that says UTF-16 in its own bytes cannot be UTF-16: browsers read it as UTF-8.
    if (cp == 0 && (label == "utf-16" || label == "utf-16le" || label == "utf-16be")) cp = 65001;
    return cp;
}

}  // namespace

unsigned MetaCharset(std::string_view bytes) {
    bytes = bytes.substr(0, 1024);
    std::size_t p = 0;
    while (p < bytes.size()) {
        if (bytes.compare(p, 4, "<!--") == 0) {
            std::size_t end = bytes.find("-->", p + 4);
            if (end == std::string_view::npos) return 0;
            p = end + 3;
            continue;
        }
        bool meta = p + 6 <= bytes.size() && bytes[p] == '<' && LowerA(bytes[p + 1]) == 'm' &&
                    LowerA(bytes[p + 2]) == 'e' && LowerA(bytes[p + 3]) == 't' && LowerA(bytes[p + 4]) == 'a' &&
                    (SpaceA(bytes[p + 5]) || bytes[p + 5] == '/');
        if (!meta) {
            if (bytes[p] == '<' && p + 1 < bytes.size() && (std::isalpha(static_cast<unsigned char>(bytes[p + 1])) ||
                                                            bytes[p + 1] == '/' || bytes[p + 1] == '!' ||
                                                            bytes[p + 1] == '?')) {
                // skip the tag, quotes respected
                std::size_t q = p + 1;
                while (q < bytes.size() && bytes[q] != '>') {
                    if ((bytes[q] == '"' || bytes[q] == '\'') && q > 0 && bytes[q - 1] == '=') {
                        std::size_t close = bytes.find(bytes[q], q + 1);
                        if (close == std::string_view::npos) return 0;
                        q = close;
                    }
                    ++q;
                }
                p = q + 1;
                continue;
            }
            ++p;
            continue;
        }
        // Attributes of the meta tag.
        std::size_t q = p + 5;
        bool httpEquiv = false;
        std::string charset, content;
        while (q < bytes.size() && bytes[q] != '>') {
            while (q < bytes.size() && (SpaceA(bytes[q]) || bytes[q] == '/')) ++q;
            if (q >= bytes.size() || bytes[q] == '>') break;
            std::string name;
            while (q < bytes.size() && !SpaceA(bytes[q]) && bytes[q] != '=' && bytes[q] != '>' &&
                   !(bytes[q] == '/' && !name.empty()))
                name += LowerA(bytes[q++]);
            while (q < bytes.size() && SpaceA(bytes[q])) ++q;
            std::string value;
            if (q < bytes.size() && bytes[q] == '=') {
                ++q;
                while (q < bytes.size() && SpaceA(bytes[q])) ++q;
                if (q < bytes.size() && (bytes[q] == '"' || bytes[q] == '\'')) {
                    char quote = bytes[q++];
                    while (q < bytes.size() && bytes[q] != quote) value += LowerA(bytes[q++]);
                    ++q;
                } else {
                    while (q < bytes.size() && !SpaceA(bytes[q]) && bytes[q] != '>') value += LowerA(bytes[q++]);
                }
            }
            if (name == "http-equiv") httpEquiv = value == "content-type";
            else if (name == "charset" && charset.empty()) charset = value;
            else if (name == "content" && content.empty()) content = value;
        }
        while (!charset.empty() && SpaceA(charset.back())) charset.pop_back();
        while (!charset.empty() && SpaceA(charset.front())) charset.erase(0, 1);
        unsigned cp = CodePageOf(charset);
        if (cp == 0 && charset.empty() && httpEquiv) cp = CodePageOf(CharsetFromContent(content));
        if (cp != 0) return cp;
        p = q + 1;
    }
    return 0;
}

std::wstring DecodePage(std::string_view contentType, std::string_view bytes) {
    bytes = bytes.substr(0, kMaxPageBytes);
    unsigned cp = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        cp = 65001;
    }
    if (cp == 0) cp = inet::CharsetCodePage(contentType);
    if (cp == 0) cp = MetaCharset(bytes);
    if (cp == 0) cp = 936;
    std::wstring text = FromCodePage(cp, bytes);
    if (text.empty() && !bytes.empty()) text = FromCodePage(936, bytes);
    return text;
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

}  // namespace runtime::browser
