#include "startup/maker_server.h"

#include "runtime/core/text.h"

namespace SubLoad::rules {

namespace {

// The candidate as used, or "" when it is not an address of the web.
std::wstring Usable(std::wstring_view candidate) {
    std::wstring_view s = runtime::TrimBlanks(candidate);
    size_t scheme = runtime::HttpSchemeLength(s);
    if (scheme == 0) return {};
    while (s.size() > scheme && s.back() == L'/') s.remove_suffix(1);
    if (s.size() == scheme) return {};
    for (wchar_t c : s)
        if (c < 0x20 || c == L' ') return {};
    return std::wstring(s);
}

}  // namespace

std::wstring ServerAddress(std::wstring_view environment, std::wstring_view configured, std::wstring_view fallback) {
    for (std::wstring_view candidate : {environment, configured}) {
        std::wstring s = Usable(candidate);
        if (!s.empty()) return s;
    }
    return std::wstring(fallback);
}

}  // namespace SubLoad::rules
