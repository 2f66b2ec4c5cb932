#include "commands/plf_file.h"

#include <algorithm>

#include "runtime/core/encoding.h"

namespace commands::plf {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::wstring DecodeText(std::string_view bytes) {
    std::wstring text;
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        text = runtime::FromUtf8(bytes.substr(3));
    else if (StartsWith(bytes, "\xFF\xFE"))
        text = runtime::FromUtf16(bytes.substr(2), false);
    else if (StartsWith(bytes, "\xFE\xFF"))
        text = runtime::FromUtf16(bytes.substr(2), true);
    else
        text = runtime::FromAnsi(bytes);
    text.erase(std::remove(text.begin(), text.end(), L'\0'), text.end());
    return text;
}

std::vector<rules::Entry> ReadRows(std::string_view bytes) {
    const std::wstring text = DecodeText(bytes);
    std::vector<rules::Entry> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring_view line(text.data() + start, end - start);
        start = end + ((end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ? 2 : 1);
        if (line.find_first_not_of(L' ') == std::wstring_view::npos) continue;
        rows.push_back(rules::SplitEntry(line));
    }
    return rows;
}

std::string WriteRows(const std::vector<rules::Entry>& rows) {
    std::wstring text;
    for (const auto& row : rows) text += rules::JoinEntry(row) + L"\r\n";
    std::string ansi = runtime::ToAnsi(text);
    // ANSI text that begins like a byte-order mark ("锘俊" in code page 936) would be read as another encoding
    bool looksMarked = StartsWith(ansi, "\xEF\xBB\xBF") || StartsWith(ansi, "\xFF\xFE") || StartsWith(ansi, "\xFE\xFF");
    if (!looksMarked && runtime::FromAnsi(ansi) == text) return ansi;
    return "\xEF\xBB\xBF" + runtime::ToUtf8(text);
}

}  // namespace commands::plf
