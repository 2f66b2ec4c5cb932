#include "runtime/core/format.h"

#include <gtest/gtest.h>

namespace {

using namespace runtime;

struct NumberCase {
    double value;
    const wchar_t* pattern;
    const wchar_t* out;
};

// Results the old runtime gives for the patterns the program uses, and a few around them.
const NumberCase kNumberCases[] = {
    {5, L"00", L"05"},          {100, L"00", L"100"},        {0, L"00", L"00"},
    {-5, L"00", L"-05"},        {5.5, L"00", L"06"},         {4.5, L"00", L"05"},
    {1, L"0#", L"01"},          {9, L"0#", L"09"},           {10, L"0#", L"10"},
    {100, L"0#", L"100"},       {0, L"0#", L"00"},           {0.5, L"0#", L"01"},
    {99.5, L"0#", L"100"},      {9.995, L"##.##", L"10."},       {68, L"000", L"068"},        {27, L"000", L"027"},
    {1234, L"000", L"1234"},    {1.5, L"##.##", L"1.5"},     {2, L"##.##", L"2."},
    {1, L"##.##", L"1."},       {0.5, L"##.##", L".5"},      {0, L"##.##", L"."},
    {2.345, L"##.##", L"2.35"}, {1.005, L"##.##", L"1.01"},  {1023.999, L"##.##", L"1024."},
    {1536.0 / 1024, L"##.##", L"1.5"}, {12.3456, L"##.##", L"12.35"},
    {2.675, L"0.00", L"2.68"},  {0.25, L"0.00", L"0.25"},    {3, L"0.00", L"3.00"},
    {1234567, L"#,##0", L"1,234,567"}, {0, L"#,##0", L"0"},  {999, L"#,##0", L"999"},
    {0.256, L"0%", L"26%"},     {-3, L"0;(0)", L"(3)"},      {3, L"0;(0)", L"3"},
    {0, L"0;-0;\"zero\"", L"zero"}, {7, L"\"#\"0", L"#7"},   {7, L"\\x0", L"x7"},
    {1234567, L"0,", L"1235"},  {5, L"", L"5"},              {0.5, L"0", L"1"},
    {1.05, L"0.#0", L"1.05"},   {1.5, L"0.0#", L"1.5"},      {1.5, L"0.#", L"1.5"},
};

TEST(Format, NumberPatterns) {
    for (const auto& c : kNumberCases)
        EXPECT_EQ(Format(c.value, c.pattern), c.out) << c.value << " with " << testing::PrintToString(std::wstring(c.pattern));
}

TEST(Format, DatePatterns) {
    DateTime t{2024, 3, 5, 7, 8, 9};
    struct Case { const wchar_t* pattern; const wchar_t* out; };
    const Case cases[] = {
        {L"yyyy-mm-dd HH:mm:ss", L"2024-03-05 07:08:09"},
        {L"yyyy-mm-dd hh:nn:ss", L"2024-03-05 07:08:09"},
        {L"yy/m/d h:n:s", L"24/3/5 7:8:9"},
        {L"hh:mm AM/PM", L"07:08 AM"},
        {L"dddd, mmmm d", L"Tuesday, March 5"},
        {L"\"at\" hh\\h", L"at 07h"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(t, c.pattern), c.out) << testing::PrintToString(std::wstring(c.pattern));
    EXPECT_EQ(Format(DateTime{2024, 3, 5, 23, 59, 0}, L"h:nn am/pm"), L"11:59 pm");
    EXPECT_EQ(Format(DateTime{2024, 3, 5, 0, 5, 0}, L"h:nn AM/PM"), L"12:05 AM");
}

TEST(DateTime, SerialsCountDaysFrom1899) {
    EXPECT_EQ(DateTime{}.Serial(), 0);
    EXPECT_EQ((DateTime{1900, 1, 1}).Serial(), 2);
    EXPECT_EQ((DateTime{2000, 1, 1, 12, 0, 0}).Serial(), 36526.5);
    DateTime t{2024, 2, 28, 23, 59, 59};
    EXPECT_EQ(DateTime::FromSerial(t.Serial()), t);
    EXPECT_EQ(t.AddDays(1), (DateTime{2024, 2, 29, 23, 59, 59}));
    EXPECT_EQ(t.AddSeconds(1), (DateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ((DateTime{2023, 12, 31, 23, 0, 0}).AddDays(1), (DateTime{2024, 1, 1, 23, 0, 0}));
    EXPECT_EQ((DateTime{2024, 3, 5}).Weekday(), 3);  // a Tuesday
    EXPECT_EQ(DateSerialTime(2024, 13, 1), (DateTime{2025, 1, 1}));
    EXPECT_EQ(DateSerialTime(2024, 3, 0, 25, 0, 0), (DateTime{2024, 3, 1, 1, 0, 0}));
}

TEST(DateTime, NowIsAPlausibleLocalTime) {
    DateTime n = Now();
    EXPECT_GE(n.Year, 2020);
    EXPECT_GE(n.Month, 1);
    EXPECT_LE(n.Month, 12);
}

}  // namespace
