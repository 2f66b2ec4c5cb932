#include "designtime/page_rules.h"

#include <cwctype>

#include "runtime/core/error.h"

namespace designtime {

std::wstring MaskColourText(std::uint32_t colour) {
    static const wchar_t* digits = L"0123456789ABCDEF";
    std::wstring hex;
    do {
        hex.insert(hex.begin(), digits[colour & 0xF]);
        colour >>= 4;
    } while (colour);
    return L"#" + hex;
}

std::uint32_t ReadMaskColour(const std::wstring& text) {
    std::uint64_t v = 0;
    for (std::size_t i = 1; i < text.size() && std::iswxdigit(text[i]); ++i) {
        wchar_t c = text[i];
        int d = c <= L'9' ? c - L'0' : (std::towupper(c) - L'A' + 10);
        v = (v << 4) | static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFu) runtime::Raise(runtime::err::Overflow);
    }
    return static_cast<std::uint32_t>(v);
}

long LeadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == L' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    std::int64_t v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        any = true;
        v = v * 10 + (text[i] - L'0');
        if (v > 2147483648LL) runtime::Raise(runtime::err::Overflow);
    }
    if (!any) return 0;
    v = negative ? -v : v;
    if (v > 2147483647LL) runtime::Raise(runtime::err::Overflow);
    return static_cast<long>(v);
}

}  // namespace designtime
