// Text routines with the old runtime's rules: 1-based positions, error 5 for a bad start or
// length, and a text comparison that ignores letter case, character width (full-width "ＡＢＣ"
// equals "abc") and kana type, as the Windows text comparison of the user locale does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class Compare { Binary = 0, Text = 1 };
constexpr Compare vbBinaryCompare = Compare::Binary;
constexpr Compare vbTextCompare = Compare::Text;

// The character a text comparison sees: full-width ASCII and the ideographic space become ASCII,
// hiragana becomes katakana, letters become lower case.
wchar_t FoldChar(wchar_t c);
std::wstring FoldText(std::wstring_view s);

std::wstring LCase(std::wstring_view s);
std::wstring UCase(std::wstring_view s);

// Position (1-based) of `find` in `s` from `start`; 0 when absent. An empty `s` gives 0, an empty
// `find` gives start (0 when start > Len(s) + 1). start < 1 is error 5.
long InStr(std::wstring_view s, std::wstring_view find, Compare compare = Compare::Binary);
long InStr(long start, std::wstring_view s, std::wstring_view find, Compare compare = Compare::Binary);
// Last position of `find` that ends at or before `start` (-1: the end); 0 when absent.
long InStrRev(std::wstring_view s, std::wstring_view find, long start = -1, Compare compare = Compare::Binary);

// Replaces up to `count` (-1: all) occurrences, scanning from `start`; like the old runtime the
// result begins at `start`. An empty `find` changes nothing. start < 1 or count < -1 is error 5.
std::wstring Replace(std::wstring_view s, std::wstring_view find, std::wstring_view with, long start = 1,
                     long count = -1, Compare compare = Compare::Binary);

// -1, 0 or 1.
int StrComp(std::wstring_view a, std::wstring_view b, Compare compare = Compare::Binary);
inline bool TextEquals(std::wstring_view a, std::wstring_view b) { return StrComp(a, b, Compare::Text) == 0; }

// Pieces between delimiters: an empty text gives no piece, an empty delimiter the whole text as
// one piece; `limit` (-1: no limit) caps the count, the last piece keeping the rest.
std::vector<std::wstring> Split(std::wstring_view s, std::wstring_view delimiter = L" ", long limit = -1,
                                Compare compare = Compare::Binary);
std::wstring Join(const std::vector<std::wstring>& pieces, std::wstring_view delimiter = L" ");

// Trim only removes blanks (U+0020), as the old runtime does.
std::wstring Trim(std::wstring_view s);
std::wstring LTrim(std::wstring_view s);
std::wstring RTrim(std::wstring_view s);

// Negative lengths and start < 1 are error 5; lengths past the end are cut.
std::wstring Left(std::wstring_view s, long length);
std::wstring Right(std::wstring_view s, long length);
std::wstring Mid(std::wstring_view s, long start);
std::wstring Mid(std::wstring_view s, long start, long length);
inline long Len(std::wstring_view s) { return static_cast<long>(s.size()); }

std::wstring Space(long count);
std::wstring String(long count, wchar_t c);

// Protocol text (schemes, header names, keys): only ASCII letters change case, whatever the
// locale, so a Turkish or full-width letter never matches "http". For char and wchar_t text.
template <class Ch>
constexpr Ch LowerAscii(Ch c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Ch>(c - 'A' + 'a') : c;
}
template <class Ch>
std::basic_string<Ch> LowerAscii(std::basic_string_view<Ch> s) {
    std::basic_string<Ch> out(s);
    for (Ch& c : out) c = LowerAscii(c);
    return out;
}
inline std::wstring LowerAscii(const std::wstring& s) { return LowerAscii(std::wstring_view(s)); }
inline std::string LowerAscii(const std::string& s) { return LowerAscii(std::string_view(s)); }
// `prefix` in any ASCII letter case (either side's).
template <class Ch>
constexpr bool StartsWithNoCase(std::basic_string_view<Ch> s, std::basic_string_view<Ch> prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(s[i]) != LowerAscii(prefix[i])) return false;
    return true;
}
constexpr bool StartsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
    return StartsWithNoCase<wchar_t>(s, prefix);
}
constexpr bool StartsWithNoCase(std::string_view s, std::string_view prefix) { return StartsWithNoCase<char>(s, prefix); }
constexpr bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}
// `tail` at the end in any ASCII letter case: file extensions, as Windows names ignore case.
constexpr bool EndsWithNoCase(std::wstring_view s, std::wstring_view tail) {
    return s.size() >= tail.size() && EqualsNoCase(s.substr(s.size() - tail.size()), tail);
}
// Without the blanks, tabs and line ends at either end (Trim above removes only blanks).
constexpr std::wstring_view TrimBlanks(std::wstring_view s) {
    constexpr std::wstring_view blanks = L" \t\r\n\v\f";
    while (!s.empty() && blanks.find(s.front()) != std::wstring_view::npos) s.remove_prefix(1);
    while (!s.empty() && blanks.find(s.back()) != std::wstring_view::npos) s.remove_suffix(1);
    return s;
}
// 7 or 8 when `s` begins with "http://" or "https://" in any letter case, else 0: the one test of
// "is this an address of the web".
constexpr size_t HttpSchemeLength(std::wstring_view s) {
    return StartsWithNoCase(s, L"http://") ? 7 : StartsWithNoCase(s, L"https://") ? 8 : 0;
}
constexpr bool IsHttpAddress(std::wstring_view s) { return HttpSchemeLength(s) != 0; }

}  // namespace runtime
