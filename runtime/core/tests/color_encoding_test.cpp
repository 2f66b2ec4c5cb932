#include <gtest/gtest.h>

#include "runtime/core/color.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"

namespace {

using namespace runtime;

TEST(Color, HighBitNamesASystemColour) {
    EXPECT_TRUE(IsSystemColor(vbButtonFace));
    EXPECT_TRUE(IsSystemColor(static_cast<OleColor>(-2147483633L)));  // &H8000000F as a signed Long
    EXPECT_FALSE(IsSystemColor(0xFEF5E9));
    EXPECT_EQ(SystemColorIndex(vbWindowBackground), 5);
    EXPECT_EQ(SystemColor(15), vbButtonFace);
    EXPECT_EQ(RgbColor(233, 245, 254), 0xFEF5E9u);
    EXPECT_EQ(Red(0xFAE2B7), 183);
    EXPECT_EQ(Green(0xFAE2B7), 226);
    EXPECT_EQ(Blue(0xFAE2B7), 250);
    EXPECT_EQ(TranslateColor(0xFEF5E9), 0xFEF5E9u);
    std::uint32_t rgb = 0;
    EXPECT_TRUE(TryTranslateColor(vbWindowText, rgb));
    EXPECT_FALSE(TryTranslateColor(0x800000FF, rgb));  // no such system colour
    EXPECT_FALSE(TryTranslateColor(0x40000000, rgb));
    EXPECT_THROW(TranslateColor(0x800000FF), Error);
    // Split into bands: hex text padded to six digits.
    EXPECT_EQ(HexColor(0xFF), L"0000FF");
    EXPECT_EQ(HexColor(0xFEF5E9), L"FEF5E9");
    EXPECT_EQ(HexColor(vbButtonFace), L"8000000F");
}

TEST(Color, OleTranslationGivesTheSystemsColourOrMinusOne) {
    EXPECT_EQ(TranslateOleColor(vbButtonFace), static_cast<std::int32_t>(TranslateColor(vbButtonFace)));
    EXPECT_EQ(TranslateOleColor(0xFEF5E9), 0xFEF5E9);
    EXPECT_EQ(TranslateOleColor(0x800000FF), -1);
    EXPECT_EQ(TranslateOleColor(0x40000000), -1);
}

TEST(Encoding, Utf8RoundTripsEveryCharacterAndRepairsBadBytes) {
    std::wstring w = L"ZavFlv 播放器 ＡＢ \u00e9 \U0001F600";
    std::string u = ToUtf8(w);
    EXPECT_EQ(u, "ZavFlv \xE6\x92\xAD\xE6\x94\xBE\xE5\x99\xA8 \xEF\xBC\xA1\xEF\xBC\xA2 \xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8(u), w);
    EXPECT_EQ(FromUtf8("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(FromUtf8("\xE6\x92"), L"\uFFFD");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");  // overlong "/"
    EXPECT_EQ(FromUtf8(""), L"");
}

TEST(Encoding, Utf16InBothOrdersWithPairsAndLoneSurrogates) {
    EXPECT_EQ(FromUtf16(std::string("a\0\xAD\x64", 4), false), L"a播");
    EXPECT_EQ(FromUtf16(std::string("\0a\x64\xAD", 4), true), L"a播");
    EXPECT_EQ(FromUtf16(std::string("\x3D\xD8\x00\xDE", 4), false), std::wstring(L"\U0001F600"));
    EXPECT_EQ(FromUtf16(std::string("\xFF\xDF" "b\0", 4), false), L"\uFFFDb");  // a low half alone
    EXPECT_EQ(FromUtf16(std::string("b\0\x3D\xD8", 4), false), L"b\uFFFD");     // a high half at the end
    EXPECT_EQ(FromUtf16(std::string("b\0c", 3), false), L"b");
}

TEST(Encoding, AnsiRoundTripsItsOwnCharacters) {
    std::wstring w = L"提示 C:\\视频\\a.flv";
    EXPECT_EQ(FromAnsi(ToAnsi(w)), w) << AnsiCodePage();
    EXPECT_EQ(ToAnsi(L""), "");
    EXPECT_EQ(FromAnsi(""), L"");
    EXPECT_EQ(ToAnsi(L"plain"), "plain");
}

}  // namespace
