// Playlist files: reading (encodings, line ends, odd bytes) and writing.
#include <gtest/gtest.h>

#include <string>

#include "commands/plf_file.h"
#include "runtime/core/encoding.h"

namespace {

using commands::plf::ReadRows;
using commands::plf::WriteRows;
using commands::rules::Entry;

std::vector<std::pair<std::wstring, std::wstring>> Pairs(const std::vector<Entry>& rows) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const auto& r : rows) out.emplace_back(r.title, r.address);
    return out;
}

std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(PlaylistFile, ReadsLinesInEveryEncoding) {
    const std::wstring text = L"片段|C:\\视频\\a.flv\r\nb|http://h/b.flv\r\n";
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {{L"片段", L"C:\\视频\\a.flv"},
                                                                           {L"b", L"http://h/b.flv"}};
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"ansi", runtime::ToAnsi(text)},
        {"utf-8 with mark", "\xEF\xBB\xBF" + runtime::ToUtf8(text)},
        {"utf-16 le", Utf16(text, false)},
        {"utf-16 be", Utf16(text, true)},
    };
    for (const auto& c : cases) EXPECT_EQ(Pairs(ReadRows(c.bytes)), expected) << c.what;
}

TEST(PlaylistFile, LineEndsBlankLinesAndOddBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::wstring, std::wstring>> rows;
    } cases[] = {
        {"no final line end", "a|A\r\nb|B", {{L"a", L"A"}, {L"b", L"B"}}},
        {"blank lines", "\r\n\r\na|A\r\n   \r\n\r\nb|B\r\n\r\n", {{L"a", L"A"}, {L"b", L"B"}}},
        {"bare LF and CR", "a|A\nb|B\rc|C", {{L"a", L"A"}, {L"b", L"B"}, {L"c", L"C"}}},
        {"empty title", "|A\r\n", {{L"", L"A"}}},
        {"bar in title", "x|y|A\r\n", {{L"x|y", L"A"}}},
        {"no bar", "whole\r\n", {{L"whole", L""}}},
        {"NUL inside", std::string("a\0b|A\r\nc|C", 11), {{L"ab", L"A"}, {L"c", L"C"}}},
        {"only a bar", "|\r\n", {{L"", L""}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pairs(ReadRows(c.bytes)), c.rows) << c.what;
    // bytes that do not decode never stop the reading
    auto rows = ReadRows("\xEF\xBB\xBF" "a\xFF\xFE|A\r\nb|B\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].title, L"b");
    // an odd byte at the end of UTF-16 text is dropped
    EXPECT_EQ(Pairs(ReadRows(Utf16(L"a|A", false) + "x")), (std::vector<std::pair<std::wstring, std::wstring>>{{L"a", L"A"}}));
}

TEST(PlaylistFile, WritesWhatItReadsBack) {
    const std::wstring nbsp(1, wchar_t(0xA0));
    std::vector<Entry> rows = {{L"clip", L"C:\\v\\clip.flv"},
                               {L"a|b", L"http://h/x.flv"},
                               {L"", L"C:\\v\\untitled.flv"},
                               {L"tab\tand", L"C:\\v\\t.flv"},
                               {L"中文标题", L"C:\\视频\\z.flv"}};
    std::string bytes = WriteRows(rows);
    EXPECT_EQ(bytes.substr(0, 17), "clip|C:\\v\\clip.fl");  // the ANSI code page holds every title
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(Pairs(ReadRows(bytes)), Pairs(rows));
    rows.push_back({L"no" + nbsp + L"break", L"C:\\v\\n.flv"});
    EXPECT_EQ(Pairs(ReadRows(WriteRows(rows))), Pairs(rows));
    // a line break inside a title is written as a blank
    auto broken = ReadRows(WriteRows({{L"two\r\nlines", L"C:\\a.flv"}}));
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].title, L"two  lines");
    // text the ANSI code page cannot hold goes out as UTF-8 with its mark
    std::string wide = WriteRows({{L"한국어 ก", L"C:\\a.flv"}});
    if (runtime::AnsiCodePage() != 65001) {
        EXPECT_EQ(wide.substr(0, 3), "\xEF\xBB\xBF");
    }
    EXPECT_EQ(ReadRows(wide)[0].title, L"한국어 ก");
    EXPECT_TRUE(WriteRows({}).empty());
}

TEST(PlaylistFile, TitlesWhoseBytesBeginLikeAByteOrderMarkReadBack) {
    // "锘俊" is EF BB BF A1 in code page 936; U+FEFF is EF BB BF in UTF-8
    for (const wchar_t* title : {L"锘俊.flv", L"\uFEFFclip", L"\uFEFF"}) {
        std::vector<Entry> rows = {{title, L"C:\\a.flv"}, {L"next", L"C:\\b.flv"}};
        EXPECT_EQ(Pairs(ReadRows(WriteRows(rows))), Pairs(rows)) << runtime::ToUtf8(title);
    }
}

}  // namespace
