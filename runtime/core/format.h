// Format of numbers and dates with the old runtime's patterns, and the small date type it needs.
#pragma once
#include <string>
#include <string_view>

namespace runtime {

// A local date and time to the second.
struct DateTime {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0;

    // Days since 1899-12-30 with the time as the fraction, as the old runtime counts.
    double Serial() const;
    static DateTime FromSerial(double serial);
    DateTime AddDays(int days) const;
    DateTime AddSeconds(long long seconds) const;
    int Weekday() const;  // 1 = Sunday ... 7 = Saturday
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

DateTime Now();  // the local clock
DateTime DateSerialTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Numbers: digit placeholders "0" (a digit or 0) and "#" (a digit or nothing), "." and ","
// (grouping between placeholders, thousands scaling right before the point), "%", quoted or
// backslash-escaped literals, and up to three ";" sections (positive; negative; zero). The value
// is taken at 15 significant digits and rounded half away from zero, as Format does:
// Format(5, "00") = "05", Format(1.5, "##.##") = "1.5", Format(2, "##.##") = "2.".
// An empty pattern gives CStr(value).
std::wstring Format(double value, std::wstring_view pattern);
inline std::wstring Format(int value, std::wstring_view pattern) { return Format(static_cast<double>(value), pattern); }
inline std::wstring Format(long value, std::wstring_view pattern) { return Format(static_cast<double>(value), pattern); }
inline std::wstring Format(long long value, std::wstring_view pattern) { return Format(static_cast<double>(value), pattern); }

// Dates: yyyy yy m mm d dd h hh H HH n nn s ss (m and mm after an hour are minutes), AM/PM and
// A/P for a 12-hour clock, quoted or escaped literals; other characters stand as they are.
// Format(t, "yyyy-mm-dd HH:mm:ss") = "2024-03-05 07:08:09".
std::wstring Format(const DateTime& value, std::wstring_view pattern);

}  // namespace runtime
