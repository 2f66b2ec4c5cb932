// The encodings a configuration file may be saved in, by their Windows code page numbers, and the
// system's conversions of them. The conversions are strict both ways: a system that substituted a
// character (a best fit, a "?") would let the stores write a value other than the one asked for.
// No <windows.h>: the system's conversions are MultiByteToWideChar and WideCharToMultiByte on
// Windows and iconv elsewhere (code_pages_win.cpp, code_pages_portable.cpp).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace PubModel {

inline constexpr unsigned kUtf8CodePage = 65001, kUtf16LeCodePage = 1200, kUtf16BeCodePage = 1201;
inline constexpr unsigned kGb2312CodePage = 20936, kGbkCodePage = 936;

class CodePages {
public:
    virtual ~CodePages() = default;
    // The text of the bytes; nullopt when a byte sequence is no character of the code page or the
    // system has no such code page.
    virtual std::optional<std::wstring> Decode(unsigned codePage, std::string_view bytes) const = 0;
    // The bytes of the text; nullopt when the code page has no bytes for one of its characters.
    virtual std::optional<std::string> Encode(unsigned codePage, std::wstring_view text) const = 0;
};

// The system's conversions.
const CodePages& SystemCodePages();

// Whether the code page holds the text exactly: it has bytes for every character (no best fit, no
// default character) and those bytes read back as the same text.
bool HoldsExactly(const CodePages& pages, unsigned codePage, std::wstring_view text);

// The code page of an encoding named in an XML declaration, in any letter case and by its usual
// aliases (kUtf16LeCodePage for every name of UTF-16); 0 for a name this program does not know.
// Only encodings in which ASCII stays ASCII and no shift state carries over are named: a value can
// then be converted apart from the bytes around it.
unsigned CodePageOfEncoding(std::string_view name);

// The text in UTF-16, without a byte-order mark.
std::string Utf16Bytes(std::wstring_view text, bool bigEndian);

// Whether bytes of code page 936 hold only GB2312's own characters: GBK adds twenty thousand
// characters that a GB2312 reader refuses.
bool OnlyGb2312(std::string_view bytes);

}  // namespace PubModel
