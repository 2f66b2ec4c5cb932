#include "startup/pub_model_text.h"

#include "runtime/core/text.h"

namespace PubModel {

namespace {

std::wstring After(std::wstring_view text, std::wstring_view separators) {
    size_t at = text.find_last_of(separators);
    return std::wstring(at == std::wstring_view::npos ? text : text.substr(at + 1));
}

bool IsFieldBreak(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == 0xA0; }

std::wstring WhitespaceTo(std::wstring_view text, wchar_t separator) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (IsFieldBreak(c)) c = separator;
    return out;
}

std::wstring Field(std::wstring_view raw, long n, wchar_t sep) {
    std::wstring text = WhitespaceTo(raw, sep);
    size_t pos = 0;
    long counter = 1;
    for (;;) {
        while (pos < text.size() && text[pos] == sep) ++pos;
        if (counter == n) {
            size_t end = text.find(sep, pos);
            return text.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
        }
        if (pos >= text.size()) return {};
        size_t next = text.find(sep, pos);
        if (next == std::wstring::npos) return {};
        pos = next;
        ++counter;
    }
}

std::wstring TwoDigits(std::int64_t v) {
    std::wstring s = std::to_wstring(v);
    return v < 10 ? L"0" + s : s;
}

}  // namespace

std::wstring AddBackslash(std::wstring_view path) {
    if (path.empty()) return L"\\";
    std::wstring out(path);
    if (out.back() != L'\\') out += L'\\';
    return out;
}

std::wstring EnsureBackslash(std::wstring_view path) {
    std::wstring out(path);
    if (out.empty() || out.back() != L'\\') out += L'\\';
    return out;
}

std::wstring GetFolderPart(std::wstring_view path) {
    size_t at = path.find_last_of(L":\\");
    return at == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, at + 1));
}

std::wstring GetFileName(std::wstring_view path) { return After(path, L"\\"); }
std::wstring GetUrlFileName(std::wstring_view address) { return After(address, L"/"); }
std::wstring GetExtension(std::wstring_view name) { return After(name, L"."); }

std::wstring WhitespaceToBar(std::wstring_view text) { return WhitespaceTo(text, L'|'); }
std::wstring WhitespaceToComma(std::wstring_view text) { return WhitespaceTo(text, L','); }

std::wstring GetBarField(std::wstring_view text, long n) { return Field(text, n, L'|'); }
std::wstring GetCommaField(std::wstring_view text, long n) { return Field(text, n, L','); }

bool ContainsText(std::wstring_view text, std::wstring_view part) {
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    return runtime::InStr(text, part, runtime::Compare::Text) > 0;
}

std::wstring DefaultIfEmpty(std::wstring_view text, std::wstring_view defaultText) {
    return std::wstring(text.empty() ? defaultText : text);
}

std::wstring FormatSeconds(std::int32_t seconds, bool /*flag*/) {
    // A negative time (a player reporting before it knows) would otherwise read "00:0-5".
    std::int64_t s = seconds < 0 ? 0 : seconds;
    std::int64_t m = s / 60;
    std::int64_t h = m / 60;
    s %= 60;
    m %= 60;
    std::wstring ms = TwoDigits(m) + L":" + TwoDigits(s);
    return h > 0 ? std::to_wstring(h) + L":" + ms : ms;
}

OpenFileList SplitOpenFileNames(std::wstring_view result, std::wstring_view currentFolder) {
    OpenFileList list;
    list.Folder = EnsureBackslash(currentFolder);
    if (result.size() <= currentFolder.size()) return list;
    std::wstring_view rest = result.substr(currentFolder.size());
    if (rest.front() != L'\0') {
        if (rest.front() == L'\\') rest.remove_prefix(1);
        size_t nul = rest.find(L'\0');
        if (nul != std::wstring_view::npos) rest = rest.substr(0, nul);
        if (rest.empty()) return list;
        list.Names.emplace_back(rest);
        list.Count = 1;
        return list;
    }
    // several files: each name is preceded by a NUL; the terminating NULs give no name
    while (!rest.empty() && list.Count < INT16_MAX) {
        rest.remove_prefix(1);
        size_t nul = rest.find(L'\0');
        std::wstring_view name = rest.substr(0, nul);
        if (!name.empty()) {
            list.Names.emplace_back(name);
            ++list.Count;
        }
        if (nul == std::wstring_view::npos) break;
        rest = rest.substr(nul);
    }
    return list;
}

namespace rules {

std::wstring WithOneTrailingBackslash(std::wstring_view folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
    return std::wstring(folder) + L"\\";
}

std::vector<std::wstring> FolderTreePrefixes(std::wstring_view path) {
    std::wstring full = EnsureBackslash(path);
    std::vector<std::wstring> out;
    for (size_t at = full.find(L'\\'); at != std::wstring::npos; at = full.find(L'\\', at + 1))
        out.push_back(full.substr(0, at));
    return out;
}

std::wstring BrowsedFolderPath(std::wstring_view path) {
    size_t nul = path.find(L'\0');
    if (nul != std::wstring_view::npos) path = path.substr(0, nul);
    if (path.size() == 3) return std::wstring(path.substr(0, 2));
    while (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
    return std::wstring(path);
}

bool IsWebAddress(std::wstring_view target) {
    size_t scheme = runtime::HttpSchemeLength(target);
    if (scheme == 0 || target.size() == scheme) return false;
    for (wchar_t c : target)
        if (c < 0x20 || c == 0x7F || c == L'"') return false;
    return true;
}

std::wstring OpenWithCommandLine(std::wstring_view rundll32, std::wstring_view file) {
    if (file.empty() || rundll32.empty()) return {};
    // A quote cannot be part of a Windows file name and would end the quoting early; a name
    // ending with a backslash is a folder.
    if (file.back() == L'\\') return {};
    for (wchar_t c : file)
        if (c == L'"' || c < 0x20) return {};
    return L"\"" + std::wstring(rundll32) + L"\" shell32.dll,OpenAs_RunDLL \"" + std::wstring(file) + L"\"";
}

}  // namespace rules
}  // namespace PubModel

namespace SubLoad {

std::wstring NormalizeFolder(std::wstring_view text) {
    if (text.size() < 2) return {};
    return PubModel::EnsureBackslash(text);
}

}  // namespace SubLoad
