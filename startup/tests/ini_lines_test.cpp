// The list store's own line rules and the escaping of its keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/core/encoding.h"
#include "startup/code_pages.h"
#include "startup/ini_lines.h"

using namespace PubModel;
using V = std::vector<std::wstring>;

namespace {

V Keys(const char* fileText, const wchar_t* section) { return IniSectionKeys(IniTextLines(fileText), section); }

TEST(IniLines, LinesAreSplitAtAnyLineEndAndEmptyOnesDropped) {
    EXPECT_EQ(IniTextLines("[a]\r\nx=1\r\n\r\n  \r\ny=1"), (V{L"[a]", L"x=1", L"  ", L"y=1"}));
    EXPECT_EQ(IniTextLines("a\nb\rc\r\n"), (V{L"a", L"b", L"c"}));
    EXPECT_EQ(IniTextLines(""), V{});
    EXPECT_EQ(IniTextLines("\r\n\r\n"), V{});
}

TEST(IniLines, SectionAndEntryRules) {
    const char* file =
        "[other]\r\n"
        "o=1\r\n"
        "[recplaylist] trailing text\r\n"
        "first=1\r\n"
        "no equals sign\r\n"
        "key with blank =1\r\n"
        ";comment=1\r\n"
        "=empty key\r\n"
        " [not a header]=1\r\n"
        "a=b=c\r\n"
        "[next]\r\n"
        "n=1\r\n";
    EXPECT_EQ(Keys(file, L"RecPlayList"),
              (V{L"first", L"key with blank ", L";comment", L"", L" [not a header]", L"a"}));
    EXPECT_EQ(Keys(file, L"next"), (V{L"n"}));
    EXPECT_EQ(Keys(file, L"missing"), V{});
    EXPECT_EQ(FindIniSection(IniTextLines(file), L"RECPLAYLIST"), 2);
}

TEST(IniLines, OnlyTheFirstSectionOfANameCounts) {
    EXPECT_EQ(Keys("[s]\r\na=1\r\n[t]\r\nb=1\r\n[S]\r\nc=1\r\n", L"s"), (V{L"a"}));
}

TEST(IniLines, AHeaderWithBlanksBeforeItIsNoHeader) {
    EXPECT_EQ(Keys(" [s]\r\na=1\r\n", L"s"), V{});
}

TEST(IniLines, UnusableSectionNamesListNothing) {
    const char* file = "[a=b]\r\nx=1\r\n[a]b]\r\ny=1\r\n[[a]\r\nz=1\r\n";
    for (const wchar_t* name : {L"a=b", L"a]b", L"[a", L"]"}) {
        EXPECT_FALSE(IsValidIniName(name)) << name;
        EXPECT_EQ(Keys(file, name), V{});
    }
    EXPECT_TRUE(IsValidIniName(L"URLList"));
}

TEST(IniLines, AnsiTextIsConvertedPerLine) {
    std::string file = runtime::ToAnsi(L"[SearchList]\r\n功夫熊猫=1\r\n");
    EXPECT_EQ(IniSectionKeys(IniTextLines(file), L"SearchList"), (V{L"功夫熊猫"}));
}

TEST(IniKeys, EscapingRoundTrips) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"http://v.example.com/play?id=5&t=100%", L"http://v.example.com/play?id%3D5&t%3D100%25"},
        {L"a\r\nb", L"a%0D%0Ab"},
        {L"%3D", L"%253D"},
        {L"标题|C:\\a.flv", L"标题|C:\\a.flv"},
        {L"", L""},
        // a leading "[" (after any blanks, which the profile API drops) would read as a section
        {L"[HD] film|C:\\a.flv", L"%5BHD] film|C:\\a.flv"},
        {L"[URLList]x", L"%5BURLList]x"},
        {L"  [x", L"  %5Bx"},
        {L"\t[x", L"\t%5Bx"},
        {L"a[b]", L"a[b]"},
        {L"[[", L"%5B["},
        {L"[", L"%5B"},
        {L"%5Bx", L"%255Bx"},
    };
    for (auto [key, stored] : cases) {
        EXPECT_EQ(EscapeIniKey(key), stored);
        EXPECT_EQ(UnescapeIniKey(stored), key);
    }
}

TEST(IniKeys, KeysWrittenBeforeEscapingReadUnchanged) {
    // "%5B" only where a key begins is an escaped "["
    for (const wchar_t* old : {L"100%", L"a%20b", L"%", L"%2", L"%%", L"%e4%b8%ad", L"%3d", L"a%5Bb", L"http://x/a%5B1%5D.flv"})
        EXPECT_EQ(UnescapeIniKey(old), old);
}

TEST(IniLines, KeysBeginningWithABracketKeepTheirSection) {
    std::wstring text = L"[RecPlayList]\r\n";
    const V keys{L"[HD] film|C:\\a.flv", L"after|C:\\b.flv", L"[URLList]x", L"last"};
    for (const auto& k : keys) text += EscapeIniKey(k) + L"=1\r\n";
    text += L"[URLList]\r\nu=1\r\n";
    EXPECT_EQ(Keys(runtime::ToAnsi(text).c_str(), L"RecPlayList"), keys);
    EXPECT_EQ(Keys(runtime::ToAnsi(text).c_str(), L"URLList"), (V{L"u"}));
}

TEST(IniLines, ByteOrderMarksChooseTheEncoding) {
    const std::wstring text = L"[SearchList]\r\n功夫熊猫=1\r\nb=1\n[x]\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (wchar_t c : text) {
        le += static_cast<char>(c & 0xFF), le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8), be += static_cast<char>(c & 0xFF);
    }
    const std::string utf8 = "\xEF\xBB\xBF" + runtime::ToUtf8(text);
    for (const std::string& file : {le, be, utf8}) {
        EXPECT_EQ(IniSectionKeys(IniTextLines(file), L"SearchList"), (V{L"功夫熊猫", L"b"}));
        EXPECT_EQ(FindIniSection(IniTextLines(file), L"x"), 3);
    }
}

TEST(IniKeys, ListedEntriesAreUnescaped) {
    EXPECT_EQ(Keys("[URLList]\r\nhttp://x/?a%3D1%25=1\r\n", L"URLList"), (V{L"http://x/?a=1%"}));
}

// ---- the file's encoding before a write ------------------------------------------------------
// The system's own conversion (iconv here, Windows' under Wine) makes the ANSI files as another
// program saves them in the code page; the UTF-16 they must become is spelled out unit by unit.

std::string Ansi(unsigned codePage, const std::string& utf8) {
    return SystemCodePages().Encode(codePage, runtime::FromUtf8(utf8)).value_or("(not in the code page)");
}
std::string Utf16Units(const std::string& utf8, bool bigEndian) {
    std::string out;
    auto put = [&](unsigned unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    const std::wstring text = runtime::FromUtf8(utf8);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned c = static_cast<unsigned>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())  // a pair already (16-bit wchar_t)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned>(text[++i]) - 0xDC00);
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}
std::string Utf16(const std::string& utf8) { return "\xFF\xFE" + Utf16Units(utf8, false); }

// The system's reading of a line: exact where the bytes are text of the code page, a replacement
// character for a byte that is not.
std::wstring ReadLine(unsigned codePage, std::string_view line) {
    return SystemCodePages().Decode(codePage, line).value_or(runtime::FromCodePage(codePage, line));
}

std::string Show(const std::optional<std::string>& bytes) {
    if (!bytes) return "(stays)";
    std::string out;
    for (unsigned char c : *bytes) {
        char hex[4];
        snprintf(hex, sizeof hex, "%02X ", c);
        out += hex;
    }
    return out;
}

constexpr char kNewName[] = "niño 한국 🎬";  // ñ, Hangul and an emoji: none of them in code page 936

TEST(IniEncoding, TheCodePageHoldsATextExactlyOrNot) {
    const struct {
        unsigned codePage;
        const char* text;
        bool holds;
    } cases[] = {
        {936, "功夫熊猫|C:\\视频\\a.flv", true}, {936, "", true}, {936, "niño", false}, {936, "한국", false},
        {936, "🎬", false}, {936, "ā", true},  // pinyin letters are GBK's own
        {1252, "niño", true}, {1252, "ā", false},  // no best fit to "a"
        {1252, "功夫", false}, {949, "한국", true}, {949, "ñ", false}, {932, "功夫", true}, {932, "这个", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoldsExactly(SystemCodePages(), c.codePage, runtime::FromUtf8(c.text)), c.holds)
            << c.codePage << " " << c.text;
}

TEST(IniEncoding, AnsiFilesStayByteForByteWhileValuesFitAndTurnToUtf16KeepingEveryLine) {
    // files as a program of the code page saves them (and as the profile API writes them)
    const std::string recent = "[RecPlayList]\r\n功夫熊猫|C:\\视频\\a.flv=1\r\nb|C:\\b.flv=1\r\n"
                               "[URLList]\r\nhttp://x/%E4%B8%AD.flv=1\r\n[DownLoadList]\r\n"
                               "片|D:\\下载\\片.flv|http://x/片.flv=D:\\下载\\片\r\n";
    const std::string mixedEnds = "[SearchList]\n旧的=1\r;说明\r\n\r\n\n  \r\nno equals sign\r\nlast=1";
    const std::string cutShort = "[SearchList]\r\n功夫=1\r\n熊";  // the last line ends in half a character
    const std::string latin = "[SearchList]\r\nniño=1\r\ncafé=1\r\n";
    const std::string key = std::string(kNewName) + "|C:\\" + kNewName + "\\" + kNewName + ".flv";
    const std::string fits = "功夫|C:\\视频\\b.flv";
    const std::string utf16 = Utf16(recent), utf8 = "\xEF\xBB\xBF" + recent;
    const std::string utf16be = "\xFE\xFF" + Utf16Units(recent, true);
    const struct {
        const char* name;
        unsigned codePage;
        std::optional<std::string> file;  // the file's bytes, as UTF-8 text converted to the code page
        bool ansiFile;
        std::vector<std::string> texts;  // section, key, value
        std::optional<std::string> after;  // as UTF-8 text, converted to UTF-16 LE with its mark
    } cases[] = {
        {"every text fits", 936, recent, true, {"RecPlayList", fits, "1"}, std::nullopt},
        {"a key outside the code page", 936, recent, true, {"RecPlayList", key, "1"}, recent},
        {"a value outside the code page", 936, recent, true, {"DownLoadList", "x|D:\\x.flv|http://x/x.flv",
                                                               std::string("D:\\") + kNewName}, recent},
        {"a section outside the code page", 936, recent, true, {"한국", "a", "1"}, recent},
        {"line ends of every kind, blank lines and comments", 936, mixedEnds, true, {"SearchList", kNewName, "1"},
         mixedEnds},
        {"CR LF, LF and CR while values fit", 936, mixedEnds, true, {"SearchList", "功夫", "1"}, std::nullopt},
        {"a file cut short", 936, cutShort, true, {"SearchList", kNewName, "1"}, std::nullopt},
        {"no file", 936, std::nullopt, true, {"RecPlayList", key, "1"}, ""},
        {"no file while values fit", 936, std::nullopt, true, {"RecPlayList", fits, "1"}, std::nullopt},
        {"an empty file", 936, "", true, {"URLList", kNewName, "1"}, ""},
        {"already UTF-16", 936, utf16, false, {"RecPlayList", key, "1"}, std::nullopt},
        {"already UTF-16 big-endian", 936, utf16be, false, {"RecPlayList", key, "1"}, std::nullopt},
        {"already UTF-8 with its mark", 936, utf8, false, {"RecPlayList", key, "1"}, std::nullopt},
        {"Latin text in code page 1252", 1252, latin, true, {"SearchList", "한국", "1"}, latin},
        {"Latin text in code page 1252 while values fit", 1252, latin, true, {"SearchList", "señor", "1"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> file = c.file;
        if (file && c.ansiFile) file = Ansi(c.codePage, *file);
        if (c.file == cutShort) file = file->substr(0, file->size() - 1);
        std::vector<std::wstring> texts;
        for (const std::string& t : c.texts) texts.push_back(runtime::FromUtf8(t));
        const std::optional<std::string> got =
            IniBytesBeforeWrite(file ? std::optional<std::string_view>(*file) : std::nullopt,
                                {texts[0], texts[1], texts[2]}, SystemCodePages(), c.codePage,
                                [&](std::string_view line) { return ReadLine(c.codePage, line); });
        if (c.file == cutShort) {
            // the whole lines as they were, the half character as the system reads it
            ASSERT_TRUE(got);
            const std::string half = runtime::ToUtf8(ReadLine(c.codePage, file->substr(file->size() - 1)));
            EXPECT_FALSE(half.empty());
            EXPECT_EQ(*got, Utf16("[SearchList]\r\n功夫=1\r\n" + half)) << Show(got);
            continue;
        }
        EXPECT_EQ(Show(got), Show(c.after ? std::optional<std::string>(Utf16(*c.after)) : std::nullopt));
        if (got && c.file && !c.file->empty()) {
            // the list readers read every entry of the text from it, in its place
            for (const wchar_t* section : {L"RecPlayList", L"URLList", L"DownLoadList", L"SearchList"})
                EXPECT_EQ(IniSectionKeys(IniTextLines(*got), section), IniSectionKeys(IniTextLines(Utf16(*c.file)), section));
            if (c.file == recent)
                EXPECT_EQ(IniSectionKeys(IniTextLines(*got), L"RecPlayList"),
                          (V{L"功夫熊猫|C:\\视频\\a.flv", L"b|C:\\b.flv"}));
        }
    }
}

TEST(IniEncoding, AFileWithAByteOrderMarkIsNeverConverted) {
    for (const char* head : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
        const std::string file = std::string(head) + "[x]";
        EXPECT_TRUE(HasByteOrderMark(file));
        EXPECT_EQ(IniFileAsUtf16(file, [](std::string_view) { return std::wstring(L"?"); }), std::nullopt);
    }
    for (const char* plain : {"", "[x]", "\xFF", "\xEF\xBB", "\xFE"}) EXPECT_FALSE(HasByteOrderMark(plain)) << plain;
}

}  // namespace
