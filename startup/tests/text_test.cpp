// The text rules of the shared routines: paths, fields, time texts, dialog results, and the
// decisions behind the shell and folder routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/pub_model_text.h"

using namespace PubModel;

namespace {

struct FieldCase {
    const wchar_t* text;
    long n;
    const wchar_t* bar;    // GetBarField of the text
    const wchar_t* comma;  // GetCommaField of commaText
    const wchar_t* commaText = nullptr;  // null: the text with every "|" written as ","
};

TEST(Fields, RunsOfSeparatorsCountAsOneAndNoFieldIsEmptyButTheLast) {
    const FieldCase cases[] = {
        {L"a|b|c", 2, L"b", L"b"},
        {L"a|b|c", 4, L"", L""},
        {L"10||20", 2, L"20", L"20"},
        {L"|5", 1, L"5", L"5"},
        {L"1|2|", 3, L"", L""},
        {L"1|2", 3, L"", L""},
        {L"1|2", 0, L"", L""},
        {L"1|2", -1, L"", L""},
        {L"", 1, L"", L""},
        {L"|||", 1, L"", L""},
        {L" a | b ", 2, L" b ", L" b "},        // blanks stay in the field
        {L"a\tb\r\nc\u00A0d", 4, L"d", L"d"},   // tab, CR, LF and no-break space separate
        {L"x\t|\ty", 2, L"y", L"y"},            // mixed into one run
        {L"标题|C:\\视频\\a.flv", 2, L"C:\\视频\\a.flv", L"C:\\视频\\a.flv"},
        {L"a,b|c", 2, L"c", L"b|c", L"a,b|c"},  // the other separator is plain text
    };
    for (const auto& c : cases) {
        std::wstring commaText = c.text;
        if (c.commaText)
            commaText = c.commaText;
        else
            for (auto& ch : commaText)
                if (ch == L'|') ch = L',';
        EXPECT_EQ(GetBarField(c.text, c.n), c.bar) << "bar field " << c.n;
        EXPECT_EQ(GetCommaField(commaText, c.n), c.comma) << "comma field " << c.n;
    }
}

TEST(Fields, WhitespaceBecomesTheSeparator) {
    EXPECT_EQ(WhitespaceToBar(L"a\tb\nc\rd\u00A0e f"), L"a|b|c|d|e f");
    EXPECT_EQ(WhitespaceToComma(L"1\t2\r\n3"), L"1,2,,3");
}

TEST(FormatSeconds, MinutesAndHours) {
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"00:00"},     {7, L"00:07"},        {59, L"00:59"},       {60, L"01:00"},
        {307, L"05:07"},   {3599, L"59:59"},     {3600, L"1:00:00"},   {3723, L"1:02:03"},
        {36000, L"10:00:00"}, {2147483647, L"596523:14:07"},
        {-5, L"00:00"},  // a negative time is no time yet
    };
    for (auto [s, text] : cases) {
        EXPECT_EQ(FormatSeconds(s), text) << s;
        EXPECT_EQ(FormatSeconds(s, true), text) << s;
    }
}

TEST(Paths, FolderFileAndExtensionParts) {
    EXPECT_EQ(GetFolderPart(L"C:\\dir\\a.flv"), L"C:\\dir\\");
    EXPECT_EQ(GetFolderPart(L"C:file.flv"), L"C:");
    EXPECT_EQ(GetFolderPart(L"file.flv"), L"");
    EXPECT_EQ(GetFileName(L"C:\\dir\\a.flv"), L"a.flv");
    EXPECT_EQ(GetFileName(L"a.flv"), L"a.flv");
    EXPECT_EQ(GetFileName(L"C:\\dir\\"), L"");
    EXPECT_EQ(GetUrlFileName(L"http://host/path/v.flv?x=1"), L"v.flv?x=1");
    EXPECT_EQ(GetUrlFileName(L"v.flv"), L"v.flv");
    EXPECT_EQ(GetExtension(L"movie"), L"movie");
    EXPECT_EQ(GetExtension(L"a.b.flv"), L"flv");
    EXPECT_EQ(GetExtension(L"a."), L"");
}

TEST(Paths, Backslashes) {
    EXPECT_EQ(AddBackslash(L""), L"\\");
    EXPECT_EQ(AddBackslash(L"C:"), L"C:\\");
    EXPECT_EQ(AddBackslash(L"C:\\"), L"C:\\");
    EXPECT_EQ(EnsureBackslash(L""), L"\\");
    EXPECT_EQ(EnsureBackslash(L"C:\\dir"), L"C:\\dir\\");
    EXPECT_EQ(SubLoad::NormalizeFolder(L""), L"");
    EXPECT_EQ(SubLoad::NormalizeFolder(L"C"), L"");
    EXPECT_EQ(SubLoad::NormalizeFolder(L"C:"), L"C:\\");
    EXPECT_EQ(SubLoad::NormalizeFolder(L"D:\\下载\\"), L"D:\\下载\\");
    EXPECT_EQ(rules::WithOneTrailingBackslash(L"C:"), L"C:\\");
    EXPECT_EQ(rules::WithOneTrailingBackslash(L"C:\\"), L"C:\\");
    EXPECT_EQ(rules::WithOneTrailingBackslash(L"C:\\Temp\\\\"), L"C:\\Temp\\");
}

TEST(Paths, FolderTreeIsCreatedShortestPrefixFirst) {
    using V = std::vector<std::wstring>;
    EXPECT_EQ(rules::FolderTreePrefixes(L"C:\\a\\b"), (V{L"C:", L"C:\\a", L"C:\\a\\b"}));
    EXPECT_EQ(rules::FolderTreePrefixes(L"C:\\a\\b\\"), (V{L"C:", L"C:\\a", L"C:\\a\\b"}));
    EXPECT_EQ(rules::FolderTreePrefixes(L"rel\\x"), (V{L"rel", L"rel\\x"}));
}

TEST(Paths, BrowsedFolder) {
    EXPECT_EQ(rules::BrowsedFolderPath(L"C:\\"), L"C:");
    EXPECT_EQ(rules::BrowsedFolderPath(L"C:\\Videos"), L"C:\\Videos");
    EXPECT_EQ(rules::BrowsedFolderPath(L"C:\\Videos\\"), L"C:\\Videos");
    EXPECT_EQ(rules::BrowsedFolderPath(std::wstring(L"D:\\x\0garbage", 13)), L"D:\\x");
}

TEST(ContainsText, IgnoresCase) {
    EXPECT_TRUE(ContainsText(L"C:\\PROGRAM\\PLAYER.EXE", L"player.exe"));
    EXPECT_TRUE(ContainsText(L"", L""));
    EXPECT_TRUE(ContainsText(L"abc", L""));
    EXPECT_FALSE(ContainsText(L"ab", L"abc"));
    EXPECT_FALSE(ContainsText(L"swf", L"flv"));
    EXPECT_TRUE(ContainsText(L"flv", L"LV"));
    EXPECT_EQ(DefaultIfEmpty(L"", L"Vista"), L"Vista");
    EXPECT_EQ(DefaultIfEmpty(L"Blue", L"Vista"), L"Blue");
}

TEST(SplitOpenFileNames, OneFileSeveralFilesAndFailures) {
    OpenFileList one = SplitOpenFileNames(L"C:\\a.flv", L"C:\\");
    EXPECT_EQ(one.Count, 1);
    EXPECT_EQ(one.Folder, L"C:\\");
    ASSERT_EQ(one.Names.size(), 2u);
    EXPECT_EQ(one.Names[0], L"");
    EXPECT_EQ(one.Names[1], L"a.flv");

    OpenFileList sub = SplitOpenFileNames(L"D:\\视频\\片 1.flv", L"D:\\视频");
    EXPECT_EQ(sub.Count, 1);
    EXPECT_EQ(sub.Folder, L"D:\\视频\\");
    EXPECT_EQ(sub.Names[1], L"片 1.flv");

    std::wstring multi(L"D:\\v\0a.flv\0b.swf\0\0", 18);
    OpenFileList many = SplitOpenFileNames(multi, L"D:\\v");
    EXPECT_EQ(many.Count, 2);
    EXPECT_EQ(many.Folder, L"D:\\v\\");
    ASSERT_EQ(many.Names.size(), 3u);
    EXPECT_EQ(many.Names[1], L"a.flv");
    EXPECT_EQ(many.Names[2], L"b.swf");

    std::wstring rootMulti(L"C:\\\0x.flv\0y.flv", 15);
    EXPECT_EQ(SplitOpenFileNames(rootMulti, L"C:\\").Count, 2);

    OpenFileList none = SplitOpenFileNames(L"", L"C:\\v");
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.Folder, L"C:\\v\\");
    EXPECT_EQ(none.Names.size(), 1u);
    EXPECT_EQ(SplitOpenFileNames(L"C:\\v", L"C:\\v").Count, 0);
}

TEST(ShellDecisions, OnlyWebAddressesAreOpened) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"http://www.example.com/flvplayer/help.htm", true},
        {L"HTTPS://example.com/", true},
        {L"http://", false},
        {L"C:\\Windows\\system32\\calc.exe", false},
        {L"file:///C:/x.exe", false},
        {L"javascript:alert(1)", false},
        {L"mailto:a@b", false},
        {L" http://example.com/", false},
        {L"http://example.com/\r\nx", false},
        {L"http://example.com/\" x", false},
        {L"", false},
    };
    for (auto [target, expected] : cases) EXPECT_EQ(rules::IsWebAddress(target), expected);
}

TEST(ShellDecisions, OpenWithRunsRundll32ByFullPathWithTheFileQuoted) {
    const wchar_t* rundll = L"C:\\windows\\system32\\rundll32.exe";
    EXPECT_EQ(rules::OpenWithCommandLine(rundll, L"D:\\my videos\\a&b.flv"),
              L"\"C:\\windows\\system32\\rundll32.exe\" shell32.dll,OpenAs_RunDLL \"D:\\my videos\\a&b.flv\"");
    EXPECT_EQ(rules::OpenWithCommandLine(rundll, L"D:\\a\" & calc.exe"), L"");
    EXPECT_EQ(rules::OpenWithCommandLine(rundll, L"D:\\a\nb"), L"");
    EXPECT_EQ(rules::OpenWithCommandLine(rundll, L"D:\\dir\\"), L"");
    EXPECT_EQ(rules::OpenWithCommandLine(rundll, L""), L"");
}

}  // namespace
