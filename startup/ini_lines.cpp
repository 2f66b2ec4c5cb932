#include "startup/ini_lines.h"

#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "startup/code_pages.h"

namespace PubModel {

bool IsValidIniName(std::wstring_view section) {
    return section.find_first_of(L"[]=") == std::wstring_view::npos;
}

namespace {

void AddLines(std::vector<std::wstring>& lines, std::wstring_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) end = text.size();
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == L'\r' && start < text.size() && text[start] == L'\n') ++start;
    }
}

}  // namespace

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xEF\xBB\xBF");
}

std::optional<std::string> IniFileAsUtf16(std::string_view bytes,
                                          const std::function<std::wstring(std::string_view line)>& decodeLine) {
    if (HasByteOrderMark(bytes)) return std::nullopt;
    std::wstring text;
    text.reserve(bytes.size());
    // CR and LF never occur inside a double-byte character, so the bytes are split first.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        if (end > start) text += decodeLine(bytes.substr(start, end - start));
        if (end == bytes.size()) break;
        const size_t endLength = bytes.substr(end, 2) == "\r\n" ? 2 : 1;
        for (char c : bytes.substr(end, endLength)) text += static_cast<wchar_t>(c);
        start = end + endLength;
    }
    return "\xFF\xFE" + Utf16Bytes(text, false);
}

std::optional<std::string> IniBytesBeforeWrite(std::optional<std::string_view> bytes,
                                               std::initializer_list<std::wstring_view> texts, const CodePages& pages,
                                               unsigned codePage,
                                               const std::function<std::wstring(std::string_view line)>& decodeLine) {
    bool fits = true;
    for (std::wstring_view text : texts) fits = fits && HoldsExactly(pages, codePage, text);
    if (fits) return std::nullopt;
    return IniFileAsUtf16(bytes.value_or(std::string_view()), decodeLine);
}

std::vector<std::wstring> IniTextLines(std::string_view bytes) {
    std::vector<std::wstring> lines;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        AddLines(lines, runtime::FromUtf16(bytes.substr(2), bytes[0] == '\xFE'));
        return lines;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        AddLines(lines, runtime::FromUtf8(bytes.substr(3)));
        return lines;
    }
    // CR and LF never occur inside a double-byte character, so the bytes are split first.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        if (end > start) lines.push_back(runtime::FromAnsi(bytes.substr(start, end - start)));
        start = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

long FindIniSection(const std::vector<std::wstring>& lines, std::wstring_view section) {
    std::wstring header = runtime::LCase(L"[" + std::wstring(section) + L"]");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (line.size() >= header.size() && runtime::LCase(std::wstring_view(line).substr(0, header.size())) == header)
            return static_cast<long>(i);
    }
    return -1;
}

std::vector<std::wstring> IniSectionKeys(const std::vector<std::wstring>& lines, std::wstring_view section) {
    std::vector<std::wstring> keys;
    if (!IsValidIniName(section)) return keys;
    long at = FindIniSection(lines, section);
    if (at < 0) return keys;
    for (size_t i = static_cast<size_t>(at) + 1; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (!line.empty() && line.front() == L'[') break;
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) continue;
        keys.push_back(UnescapeIniKey(std::wstring_view(line).substr(0, eq)));
    }
    return keys;
}

namespace {

// The profile API drops the blanks before a key and reads a line that then begins with "[" as a
// section header, so that "[" is escaped.
size_t LeadingBlanks(std::wstring_view key) {
    size_t at = key.find_first_not_of(L" \t");
    return at == std::wstring_view::npos ? key.size() : at;
}

}  // namespace

std::wstring EscapeIniKey(std::wstring_view key) {
    std::wstring out;
    out.reserve(key.size());
    const size_t first = LeadingBlanks(key);
    for (size_t i = 0; i < key.size(); ++i) {
        switch (wchar_t c = key[i]) {
        case L'%': out += L"%25"; break;
        case L'=': out += L"%3D"; break;
        case L'\r': out += L"%0D"; break;
        case L'\n': out += L"%0A"; break;
        case L'[': out += i == first ? L"%5B" : L"["; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring UnescapeIniKey(std::wstring_view key) {
    std::wstring out;
    out.reserve(key.size());
    const size_t first = LeadingBlanks(key);
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == L'%' && i + 2 < key.size()) {
            std::wstring_view code = key.substr(i + 1, 2);
            wchar_t c = code == L"25" ? L'%' : code == L"3D" ? L'=' : code == L"0D" ? L'\r' : code == L"0A" ? L'\n'
                      : code == L"5B" && i == first ? L'[' : 0;
            if (c) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += key[i];
    }
    return out;
}

}  // namespace PubModel
