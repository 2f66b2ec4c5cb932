#include "runtime/core/text.h"

#include <gtest/gtest.h>

#include "runtime/core/error.h"
#include "testsupport/error_of.h"

namespace {

using namespace runtime;

using testsupport::ErrorOf;

TEST(Text, InStrPositionsAndTextCompare) {
    struct Case { long start; const wchar_t* s; const wchar_t* find; Compare cmp; long out; };
    const Case cases[] = {
        {1, L"abcabc", L"c", vbBinaryCompare, 3},
        {4, L"abcabc", L"c", vbBinaryCompare, 6},
        {7, L"abcabc", L"c", vbBinaryCompare, 0},
        {1, L"abc", L"", vbBinaryCompare, 1},
        {4, L"abc", L"", vbBinaryCompare, 4},
        {5, L"abc", L"", vbBinaryCompare, 0},
        {1, L"", L"", vbBinaryCompare, 0},
        {1, L"C:\\PROGRAM\\PLAYER.EXE", L"player.exe", vbBinaryCompare, 0},
        {1, L"C:\\PROGRAM\\PLAYER.EXE", L"player.exe", vbTextCompare, 12},
        {1, L"Ｚａｖ主页", L"zAV", vbTextCompare, 1},
        {1, L"视频ＦＬＶ", L"flv", vbTextCompare, 3},
        {1, L"ÀÉÎ", L"éî", vbTextCompare, 2},
        {1, L"ПРИВЕТ", L"вет", vbTextCompare, 4},
        {1, L"かな", L"カナ", vbTextCompare, 1},
        {1, L"a\u3000b", L"a b", vbTextCompare, 1},
        {1, L"a\u3000b", L"a b", vbBinaryCompare, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InStr(c.start, c.s, c.find, c.cmp), c.out)
            << testing::PrintToString(std::wstring(c.s)) << " / " << testing::PrintToString(std::wstring(c.find));
    EXPECT_EQ(InStr(L"abc", L"b"), 2);
    EXPECT_EQ(ErrorOf([] { InStr(0, L"abc", L"b"); }), err::InvalidProcedureCall);
}

TEST(Text, InStrRevFindsTheLastOccurrence) {
    EXPECT_EQ(InStrRev(L"C:\\v\\a.b.flv", L"."), 9);
    EXPECT_EQ(InStrRev(L"C:\\v\\a.b.flv", L"\\"), 5);
    EXPECT_EQ(InStrRev(L"abcabc", L"bc", 4), 2);
    EXPECT_EQ(InStrRev(L"abcABC", L"abc", -1, vbTextCompare), 4);
    EXPECT_EQ(InStrRev(L"abc", L"x"), 0);
    EXPECT_EQ(InStrRev(L"abc", L"", 2), 2);
    EXPECT_EQ(InStrRev(L"abc", L"a", 9), 0);
}

TEST(Text, ReplaceBinaryTextCountAndStart) {
    struct Case { const wchar_t* s; const wchar_t* find; const wchar_t* with; long start; long count; Compare cmp; const wchar_t* out; };
    const Case cases[] = {
        {L"a.flv.b.flv", L".flv", L"", 1, -1, vbBinaryCompare, L"a.b"},
        {L"Clip.FLV", L".flv", L"", 1, -1, vbBinaryCompare, L"Clip.FLV"},
        {L"Clip.FLV", L".flv", L"", 1, -1, vbTextCompare, L"Clip"},
        {L"aaaa", L"a", L"b", 1, 2, vbBinaryCompare, L"bbaa"},
        {L"abcabc", L"b", L"X", 3, -1, vbBinaryCompare, L"caXc"},
        {L"abc", L"", L"X", 1, -1, vbBinaryCompare, L"abc"},
        {L"abc", L"b", L"X", 4, -1, vbBinaryCompare, L""},
        {L"aaa", L"aa", L"b", 1, -1, vbBinaryCompare, L"ba"},
        {L"ＡＢＣabc", L"abc", L"-", 1, -1, vbTextCompare, L"--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replace(c.s, c.find, c.with, c.start, c.count, c.cmp), c.out) << testing::PrintToString(std::wstring(c.s));
    EXPECT_EQ(ErrorOf([] { Replace(L"a", L"a", L"b", 0); }), err::InvalidProcedureCall);
}

TEST(Text, CompareAndCase) {
    EXPECT_EQ(StrComp(L"abc", L"ABC"), 1);
    EXPECT_EQ(StrComp(L"abc", L"ABC", vbTextCompare), 0);
    EXPECT_EQ(StrComp(L"abc", L"abd", vbTextCompare), -1);
    EXPECT_TRUE(TextEquals(L"ＦＬＶ", L"flv"));
    EXPECT_FALSE(TextEquals(L"flv", L"flv "));
    EXPECT_EQ(LCase(L"ABC Ä ＡＢ ПР ΑΣ"), L"abc ä ａｂ пр ασ");
    EXPECT_EQ(UCase(L"abc ä ａｂ пр ασς ÿ"), L"ABC Ä ＡＢ ПР ΑΣΣ Ÿ");
    EXPECT_EQ(LCase(L"中文"), L"中文");
}

TEST(Text, SplitJoinTrimAndSlices) {
    using V = std::vector<std::wstring>;
    EXPECT_EQ(Split(L"a,,b", L","), (V{L"a", L"", L"b"}));
    EXPECT_EQ(Split(L"", L","), V{});
    EXPECT_EQ(Split(L"abc", L""), V{L"abc"});
    EXPECT_EQ(Split(L"a b c"), (V{L"a", L"b", L"c"}));
    EXPECT_EQ(Split(L"a,b,c", L",", 2), (V{L"a", L"b,c"}));
    EXPECT_EQ(Split(L"aXbxc", L"x", -1, vbTextCompare), (V{L"a", L"b", L"c"}));
    EXPECT_EQ(Split(L"t1##u1####t2##u2", L"####"), (V{L"t1##u1", L"t2##u2"}));
    EXPECT_EQ(Split(L"a,", L","), (V{L"a", L""}));
    EXPECT_EQ(Join(V{L"a", L"b"}, L"|"), L"a|b");
    EXPECT_EQ(Trim(L"  a b \t "), L"a b \t");
    EXPECT_EQ(Trim(L"\u3000a\u3000"), L"\u3000a\u3000");
    EXPECT_EQ(LTrim(L"  a "), L"a ");
    EXPECT_EQ(RTrim(L"  a "), L"  a");
    EXPECT_EQ(Left(L"abc", 2), L"ab");
    EXPECT_EQ(Left(L"abc", 9), L"abc");
    EXPECT_EQ(Right(L"abc", 2), L"bc");
    EXPECT_EQ(Mid(L"abc", 2), L"bc");
    EXPECT_EQ(Mid(L"abc", 2, 1), L"b");
    EXPECT_EQ(Mid(L"abc", 4), L"");
    EXPECT_EQ(Mid(L"abc", 3, 9), L"c");
    EXPECT_EQ(ErrorOf([] { Mid(L"abc", 0); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorOf([] { Left(L"abc", -1); }), err::InvalidProcedureCall);
    EXPECT_EQ(Space(3), L"   ");
    EXPECT_EQ(String(2, L'x'), L"xx");
}

TEST(Text, ProtocolTextChangesOnlyAsciiCase) {
    EXPECT_EQ(LowerAscii(std::wstring(L"HTTP://ÀÉ.Example/Ｘ")), L"http://ÀÉ.example/Ｘ");
    EXPECT_EQ(LowerAscii(std::string("Content-LENGTH")), "content-length");
    EXPECT_TRUE(StartsWithNoCase(L"Content-Type: x", L"content-type"));
    EXPECT_TRUE(StartsWithNoCase(std::string_view("ICY 200"), std::string_view("icy")));
    EXPECT_FALSE(StartsWithNoCase(L"Co", L"content"));
    EXPECT_FALSE(StartsWithNoCase(L"\u0130con", L"icon"));  // dotted capital I is no ASCII letter
    EXPECT_TRUE(EqualsNoCase(L"Location", L"LOCATION"));
    EXPECT_FALSE(EqualsNoCase(L"Location2", L"location"));
    EXPECT_EQ(TrimBlanks(L" \t a b \r\n"), L"a b");
    EXPECT_EQ(TrimBlanks(L"\u3000a"), L"\u3000a");
    EXPECT_EQ(TrimBlanks(L" \t "), L"");
}

TEST(Text, OneTestOfAWebAddress) {
    struct Case {
        const wchar_t* text;
        size_t scheme;
    };
    const Case cases[] = {
        {L"http://a", 7},  {L"HTTPS://a", 8},   {L"Http://", 7},      {L"https:/a", 0},  {L"ftp://a", 0},
        {L" http://a", 0}, {L"httpx://a", 0},   {L"ｈｔｔｐ://a", 0}, {L"", 0},         {L"http:", 0},
        {L"hTtPs://视频.cn/a", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpSchemeLength(c.text), c.scheme) << std::wstring(c.text).size();
        EXPECT_EQ(IsHttpAddress(c.text), c.scheme != 0);
    }
}

}  // namespace
