#include "runtime/core/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/core/error.h"
#include "testsupport/error_of.h"

namespace {

using namespace runtime;

using testsupport::ErrorOf;

TEST(Round, HalvesGoToTheEvenNeighbour) {
    struct Case { double in; double out; };
    const Case cases[] = {{2.5, 2},  {3.5, 4},   {0.5, 0},   {1.5, 2},   {-2.5, -2}, {-3.5, -4},
                          {2.4, 2},  {2.6, 3},   {-0.5, 0},  {1e15 + 0.5, 1e15}, {4.5, 4}, {5.5, 6}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
    EXPECT_EQ(Round(2.25, 1), 2.2);
    EXPECT_EQ(Round(2.35, 1), 2.4);
    EXPECT_EQ(ErrorOf([] { Round(1, -1); }), err::InvalidProcedureCall);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(-2.5), -2);
}

TEST(CLng, RoundsHalfEvenAndOverflowsWithError6) {
    struct Case { double in; long out; };
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1},
                          {2147483647.4, 2147483647}, {-2147483648.5, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(CLng(c.in), c.out) << c.in;
    for (double bad : {2147483647.5, -2147483649.0, 1e20, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ErrorOf([&] { CLng(bad); }), err::Overflow) << bad;
}

TEST(CInt, RoundsHalfEvenAndOverflowsWithError6) {
    struct Case { double in; int out; };
    const Case cases[] = {{32767, 32767}, {-32768, -32768}, {32767.4, 32767}, {-32768.5, -32768}, {0.5, 0}, {1.5, 2}};
    for (const auto& c : cases) EXPECT_EQ(CInt(c.in), c.out) << c.in;
    for (double bad : {32767.5, 32768.0, -32769.0, 70000.0})
        EXPECT_EQ(ErrorOf([&] { CInt(bad); }), err::Overflow) << bad;
    EXPECT_EQ(ErrorOf([] { CByte(256); }), err::Overflow);
    EXPECT_EQ(CByte(254.5), 254);
}

TEST(CLng, TextIsReadAsANumberOrTypeMismatch) {
    EXPECT_EQ(CLng(L" 12 "), 12);
    EXPECT_EQ(CLng(L"2.5"), 2);
    EXPECT_EQ(CLng(L"1,000"), 1000);
    EXPECT_EQ(CInt(L"-7"), -7);
    EXPECT_EQ(CDbl(L"1e3"), 1000);
    EXPECT_EQ(ErrorOf([] { CLng(L"12abc"); }), err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { CLng(L""); }), err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { CInt(L"40000"); }), err::Overflow);
    EXPECT_EQ(ErrorOf([] { CDbl(L"1e999"); }), err::Overflow);
}

TEST(Val, ReadsTheLeadingNumber) {
    struct Case { const wchar_t* in; double out; };
    const Case cases[] = {
        {L"12abc", 12},      {L"  12", 12},         {L"1e3", 1000},     {L".", 0},
        {L"", 0},            {L"abc", 0},           {L"-.5", -0.5},     {L"+5", 5},
        {L"1.2.3", 1.2},     {L"1,000", 1},         {L"1 2 3", 123},    {L" 1615 198th Street N.E.", 1615198},
        {L"\t7\n8", 78},     {L"1e", 1},            {L"1e+", 1},        {L"2D2", 200},
        {L"1.5E-1x", 0.15},  {L"--5", 0},           {L"-", 0},          {L"0x10", 0},
        {L"&HFF", 255},      {L"&hff", 255},        {L"&HFFFF", -1},    {L"&HFFFF&", 65535},
        {L"&H10000", 65536}, {L"&HFFFFFFFF", -1},   {L"&H7FFFFFFF", 2147483647}, {L"&O17", 15},
        {L"&H", 0},          {L"&HG", 0},           {L"&H1G", 1},       {L"12\r3", 12},
        {L"\u3000" L"5", 0}, {L"１２", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Val(c.in), c.out) << testing::PrintToString(std::wstring(c.in));
    EXPECT_FALSE(std::signbit(Val(L"-0")));
    EXPECT_EQ(ErrorOf([] { Val(L"&H100000000"); }), err::Overflow);
    EXPECT_EQ(ErrorOf([] { Val(L"1e400"); }), err::Overflow);
    EXPECT_EQ(Val(L"1e-400"), 0);
}

TEST(IsNumeric, AcceptsWhatTheLocaleParserAccepts) {
    const wchar_t* yes[] = {L"12",   L" 12 ", L"1e3",  L"&HFF", L"&O17", L"1,000", L"1,2",  L"5-",  L"(5)",
                            L"- 5",  L"+5",   L"-.5",  L".5",   L"5.",   L"\t7\t", L"1,",   L"1e+3", L"3.",
                            L"1E-3", L"0",    L"-0", L"(-5)",   L"\u3000" L"5", L"1e400"};
    const wchar_t* no[] = {L"",   L" ",   L".",   L"12abc", L"1e",   L"&H",  L"0x10", L"1d2", L"1.2.3",
                           L"1 2", L",1", L"--5", L"-",     L"(5",  L"5)",   L"e5",  L"１２",
                           L"abc", L"+",  L"5-5", L"&HG"};
    for (auto s : yes) EXPECT_TRUE(IsNumeric(s)) << testing::PrintToString(std::wstring(s));
    for (auto s : no) EXPECT_FALSE(IsNumeric(s)) << testing::PrintToString(std::wstring(s));
    double v = 0;
    ASSERT_TRUE(TryParseNumber(L"(5)", v));
    EXPECT_EQ(v, -5);
    ASSERT_TRUE(TryParseNumber(L"(-5)", v));
    EXPECT_EQ(v, -5);
    ASSERT_TRUE(TryParseNumber(L"5-", v));
    EXPECT_EQ(v, -5);
    ASSERT_TRUE(TryParseNumber(L"1,2", v));
    EXPECT_EQ(v, 12);
}

TEST(CStr, FifteenDigitsAndExponentsLikeTheRuntime) {
    struct Case { double in; const wchar_t* out; };
    const Case cases[] = {{0.5, L"0.5"},
                          {1e15, L"1E+15"},
                          {123456789012345.0, L"123456789012345"},
                          {1e-5, L"1E-05"},
                          {0.0001, L"0.0001"},
                          {0.1 + 0.2, L"0.3"},
                          {-2.5, L"-2.5"},
                          {1.0 / 3, L"0.333333333333333"},
                          {0, L"0"},
                          {-0.0, L"0"},
                          {100, L"100"},
                          {1.5e300, L"1.5E+300"},
                          {999999999999999.9, L"1E+15"}};
    for (const auto& c : cases) EXPECT_EQ(CStr(c.in), c.out) << c.in;
    EXPECT_EQ(CStr(-42), L"-42");
    EXPECT_EQ(CStr(2147483647L), L"2147483647");
    EXPECT_EQ(Str(5), L" 5");
    EXPECT_EQ(Str(-5), L"-5");
}

TEST(Hex, UpperCaseAndTwosComplementForNegatives) {
    struct Case { long long in; const wchar_t* hex; const wchar_t* oct; };
    const Case cases[] = {{0, L"0", L"0"}, {255, L"FF", L"377"}, {-1, L"FFFFFFFF", L"37777777777"},
                          {0xFEF5E9, L"FEF5E9", L"77572751"}, {-2147483648LL, L"80000000", L"20000000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.in), c.hex) << c.in;
        EXPECT_EQ(Oct(c.in), c.oct) << c.in;
    }
}

}  // namespace
