// The system's code pages: MultiByteToWideChar and WideCharToMultiByte, told to refuse rather than
// substitute.
#include <windows.h>

#include <climits>

#include "startup/code_pages.h"

namespace PubModel {

namespace {

// GB18030 and UTF-8 take no best-fit flag and no default character: they have bytes for every
// character, and an unpaired surrogate is refused by their own flag.
bool CoversUnicode(unsigned codePage) { return codePage == 54936 || codePage == CP_UTF8; }

class WindowsCodePages final : public CodePages {
public:
    std::optional<std::wstring> Decode(unsigned codePage, std::string_view bytes) const override {
        if (bytes.empty()) return std::wstring();
        if (bytes.size() > INT_MAX) return std::nullopt;
        const int size = static_cast<int>(bytes.size());
        const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        if (n <= 0) return std::nullopt;
        std::wstring text(static_cast<std::size_t>(n), L'\0');
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), n) != n)
            return std::nullopt;
        return text;
    }

    std::optional<std::string> Encode(unsigned codePage, std::wstring_view text) const override {
        if (text.empty()) return std::string();
        if (text.size() > INT_MAX) return std::nullopt;
        const int size = static_cast<int>(text.size());
        const bool all = CoversUnicode(codePage);
        const DWORD flags = all ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        BOOL defaulted = FALSE;
        BOOL* usedDefault = all ? nullptr : &defaulted;
        const int n = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, usedDefault);
        if (n <= 0 || defaulted) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(n), '\0');
        if (WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), n, nullptr, usedDefault) != n ||
            defaulted)
            return std::nullopt;
        return bytes;
    }
};

}  // namespace

const CodePages& SystemCodePages() {
    static const WindowsCodePages pages;
    return pages;
}

}  // namespace PubModel
