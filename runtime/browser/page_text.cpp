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

}  // namespace runtime::browser
