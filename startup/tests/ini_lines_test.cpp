// The list store's own line rules and the escaping of its keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/encoding.h"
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

}  // namespace
