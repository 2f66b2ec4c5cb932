#include "startup/maker_server.h"

#include <cwctype>

namespace SubLoad::rules {

namespace {

std::wstring_view TrimBlanks(std::wstring_view s) {
    while (!s.empty() && std::iswspace(s.front())) s.remove_prefix(1);
    while (!s.empty() && std::iswspace(s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(s[i])) != prefix[i]) return false;
    return true;
}

// The candidate as used, or "" when it is not an address of the web.
std::wstring Usable(std::wstring_view candidate) {
    std::wstring_view s = TrimBlanks(candidate);
    size_t scheme = StartsWithNoCase(s, L"http://") ? 7 : StartsWithNoCase(s, L"https://") ? 8 : 0;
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
