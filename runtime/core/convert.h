// Number conversions with the old runtime's rules: rounding halves to even, overflow as error 6,
// Val reading the leading number of a text, IsNumeric accepting what the locale parser accepts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Nearest whole number, a half going to the even neighbour (Round(2.5) = 2, Round(3.5) = 4).
// With digits > 0 the value is rounded to that many decimals the same way.
double Round(double value, int digits = 0);
double Int(double value);  // down (Int(-2.5) = -3)
double Fix(double value);  // toward zero (Fix(-2.5) = -2)

// Rounded like Round, then range-checked: error 6 (Overflow) outside the type's range or for NaN.
std::int32_t CLng(double value);
std::int16_t CInt(double value);
std::uint8_t CByte(double value);
// Texts are read as IsNumeric reads them; a text that is not a number is error 13 (Type mismatch).
std::int32_t CLng(std::wstring_view text);
std::int16_t CInt(std::wstring_view text);
double CDbl(std::wstring_view text);

// The leading number of a text: blanks, tabs and line feeds are ignored anywhere, reading stops at
// the first character that cannot continue the number, and a text without one gives 0. "&H" and
// "&O" read hexadecimal and octal; such a value of at most 16 bits is a 16-bit signed number
// (Val("&HFFFF") = -1) unless "&" follows it, else a 32-bit signed one. Error 6 when it is too big.
double Val(std::wstring_view text);

// True when the whole text is one number: blanks around it, a sign before or after, brackets for
// a negative, "," between the digits of the whole part, one ".", an exponent, or "&H"/"&O" digits.
bool IsNumeric(std::wstring_view text);
// The value IsNumeric accepted; false when it is not a number.
bool TryParseNumber(std::wstring_view text, double& value);

// A number as the runtime writes it: up to 15 significant digits, no trailing zeros, an exponent
// ("1E+15", "1E-05") when it is very large or small.
std::wstring CStr(double value);
std::wstring CStr(long long value);
inline std::wstring CStr(long value) { return CStr(static_cast<long long>(value)); }
inline std::wstring CStr(int value) { return CStr(static_cast<long long>(value)); }
// Str: CStr with a leading blank for numbers that are not negative.
std::wstring Str(double value);

// Upper-case hexadecimal and octal without leading zeros; negative values as their 32-bit
// two's complement (Hex(-1) = "FFFFFFFF").
std::wstring Hex(std::int64_t value);
std::wstring Oct(std::int64_t value);

}  // namespace runtime
