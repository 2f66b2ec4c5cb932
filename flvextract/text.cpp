#include "flvextract/text.h"

#include "runtime/core/encoding.h"

namespace flvextract {

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

std::string ToUtf8(const std::wstring& text) { return runtime::ToUtf8(text); }

std::wstring FromUtf8(const std::string& text) { return runtime::FromUtf8(text); }

std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return text;
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        bool match = i + from.size() <= text.size();
        for (size_t k = 0; match && k < from.size(); ++k)
            match = FoldAscii(text[i + k]) == FoldAscii(from[k]);
        if (match) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return text;
    std::wstring out;
    size_t i = 0;
    for (size_t hit; (hit = text.find(from, i)) != std::wstring::npos; i = hit + from.size())
        out.append(text, i, hit - i).append(to);
    return out.append(text, i, std::wstring::npos);
}

std::wstring GetFileName(const std::wstring& path) {
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

bool SamePathText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] == L'/' ? L'\\' : FoldAscii(a[i]);
        wchar_t y = b[i] == L'/' ? L'\\' : FoldAscii(b[i]);
        if (x != y) return false;
    }
    return true;
}

int64_t RoundHalfEven(int64_t num, int64_t den) {
    int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

}  // namespace flvextract
