#include "runtime/core/convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "runtime/core/digits.h"
#include "runtime/core/error.h"

namespace runtime {

namespace detail {

void Digits15(double value, std::string& digits, int& exponent) {
    digits.clear();
    exponent = 0;
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value)) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde[+-]x
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    if (*p == 'e') exponent = std::atoi(p + 1);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace detail

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; }

// Whitespace the locale number parser skips around a number.
bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x3000 || c == 0xA0; }

int DigitValue(wchar_t c, int radix) {
    int d = -1;
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
    return d >= 0 && d < radix ? d : -1;
}

// "digits[.digits][e[+-]digits]" in ASCII, parsed exactly. Returns false on overflow to infinity.
bool ParseAscii(const std::string& text, double& out) {
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is an error for the caller.
        double s = std::strtod(text.c_str(), nullptr);
        if (std::isinf(s)) return false;
        v = 0;
    } else if (r.ec != std::errc()) {
        v = 0;
    }
    out = v;
    return std::isfinite(v);
}

// The value of "&H"/"&O" digits: 16-bit when it fits and no "&" follows, else 32-bit, signed.
bool RadixValue(std::uint64_t u, bool longSuffix, double& out) {
    if (u > 0xFFFFFFFFull) return false;
    if (u <= 0xFFFF && !longSuffix)
        out = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
    else
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    return true;
}

[[noreturn]] void Overflow() { Raise(err::Overflow); }

}  // namespace

double Round(double value, int digits) {
    if (digits < 0) Raise(err::InvalidProcedureCall);
    if (!std::isfinite(value)) return value;
    if (digits == 0) return std::nearbyint(value);
    if (digits > 22) return value;
    double scale = std::pow(10.0, digits);
    double scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    return std::nearbyint(scaled) / scale;
}

double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

std::int32_t CLng(double value) {
    double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Overflow();
    return static_cast<std::int32_t>(r);
}

std::int16_t CInt(double value) {
    double r = std::nearbyint(value);
    if (!(r >= -32768.0 && r <= 32767.0)) Overflow();
    return static_cast<std::int16_t>(r);
}

std::uint8_t CByte(double value) {
    double r = std::nearbyint(value);
    if (!(r >= 0.0 && r <= 255.0)) Overflow();
    return static_cast<std::uint8_t>(r);
}

double CDbl(std::wstring_view text) {
    double v = 0;
    if (!TryParseNumber(text, v)) {
        // A number too large for a double is an overflow, anything else is no number.
        if (IsNumeric(text)) Overflow();
        Raise(err::TypeMismatch);
    }
    return v;
}

std::int32_t CLng(std::wstring_view text) { return CLng(CDbl(text)); }
std::int16_t CInt(std::wstring_view text) { return CInt(CDbl(text)); }

double Val(std::wstring_view text) {
    std::wstring s;
    s.reserve(text.size());
    for (wchar_t c : text)
        if (!IsBlank(c)) s += c;
    size_t i = 0;
    if (i + 1 < s.size() && s[i] == L'&' && (s[i + 1] == L'H' || s[i + 1] == L'h' || s[i + 1] == L'O' || s[i + 1] == L'o')) {
        int radix = (s[i + 1] == L'H' || s[i + 1] == L'h') ? 16 : 8;
        i += 2;
        std::uint64_t u = 0;
        bool any = false;
        for (int d; i < s.size() && (d = DigitValue(s[i], radix)) >= 0; ++i) {
            any = true;
            u = u * radix + d;
            if (u > 0xFFFFFFFFull) Overflow();
        }
        if (!any) return 0;
        double v = 0;
        if (!RadixValue(u, i < s.size() && s[i] == L'&', v)) Overflow();
        return v;
    }
    std::string a;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) {
        if (s[i] == L'-') a += '-';
        ++i;
    }
    bool mantissa = false;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) a += static_cast<char>(s[i]), mantissa = true;
    if (i < s.size() && s[i] == L'.') {
        a += '.';
        for (++i; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) a += static_cast<char>(s[i]), mantissa = true;
    }
    if (!mantissa) return 0;
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E' || s[i] == L'd' || s[i] == L'D')) {
        size_t j = i + 1;
        std::string e = "e";
        if (j < s.size() && (s[j] == L'+' || s[j] == L'-')) e += static_cast<char>(s[j++]);
        bool digits = false;
        for (; j < s.size() && s[j] >= L'0' && s[j] <= L'9'; ++j) e += static_cast<char>(s[j]), digits = true;
        if (digits) a += e;
    }
    if (a.front() == '-' && a.size() > 1 && a[1] == '.') a.insert(1, "0");
    if (a.front() == '.') a.insert(0, "0");
    double v = 0;
    if (!ParseAscii(a.front() == '-' ? a.substr(1) : a, v)) Overflow();
    if (a.front() == '-') v = -v;
    return v == 0 ? 0.0 : v;
}

namespace {

// The locale parser's grammar; `overflow` tells a well-formed number that does not fit a double.
bool ParseNumber(std::wstring_view s, double& value, bool& overflow) {
    overflow = false;
    size_t i = 0, n = s.size();
    auto skip = [&] { while (i < n && IsSpace(s[i])) ++i; };
    skip();
    bool paren = false, negative = false, leadingSign = false;
    for (int round = 0; round < 2; ++round) {
        if (!paren && i < n && s[i] == L'(') { paren = true; ++i; skip(); }
        if (!leadingSign && i < n && (s[i] == L'+' || s[i] == L'-')) {
            negative = s[i] == L'-';
            leadingSign = true;
            ++i;
            skip();
        }
    }
    double v = 0;
    if (i + 1 < n && s[i] == L'&' && (s[i + 1] == L'H' || s[i + 1] == L'h' || s[i + 1] == L'O' || s[i + 1] == L'o')) {
        int radix = (s[i + 1] == L'H' || s[i + 1] == L'h') ? 16 : 8;
        i += 2;
        std::uint64_t u = 0;
        bool any = false;
        for (int d; i < n && (d = DigitValue(s[i], radix)) >= 0; ++i) {
            any = true;
            if (u <= 0xFFFFFFFFull) u = u * radix + d;
        }
        if (!any) return false;
        bool suffix = i < n && s[i] == L'&';
        if (suffix) ++i;
        if (!RadixValue(u, suffix, v)) overflow = true;
    } else {
        std::string a;
        bool digits = false;
        for (; i < n; ++i) {
            if (s[i] >= L'0' && s[i] <= L'9') a += static_cast<char>(s[i]), digits = true;
            else if (s[i] == L',' && digits) continue;
            else break;
        }
        if (i < n && s[i] == L'.') {
            a += '.';
            for (++i; i < n && s[i] >= L'0' && s[i] <= L'9'; ++i) a += static_cast<char>(s[i]), digits = true;
        }
        if (!digits) return false;
        if (i < n && (s[i] == L'e' || s[i] == L'E')) {
            a += 'e';
            ++i;
            if (i < n && (s[i] == L'+' || s[i] == L'-')) a += static_cast<char>(s[i++]);
            bool exp = false;
            for (; i < n && s[i] >= L'0' && s[i] <= L'9'; ++i) a += static_cast<char>(s[i]), exp = true;
            if (!exp) return false;
        }
        if (a.front() == '.') a.insert(0, "0");
        if (!ParseAscii(a, v)) overflow = true;
    }
    skip();
    if (!leadingSign && i < n && (s[i] == L'+' || s[i] == L'-')) {
        negative = s[i] == L'-';
        ++i;
        skip();
    }
    if (paren) {
        if (i >= n || s[i] != L')') return false;
        negative = true;
        ++i;
        skip();
    }
    if (i != n) return false;
    value = negative ? -v : v;
    if (value == 0) value = 0.0;
    return !overflow;
}

}  // namespace

bool TryParseNumber(std::wstring_view text, double& value) {
    bool overflow = false;
    double v = 0;
    if (!ParseNumber(text, v, overflow)) return false;
    value = v;
    return true;
}

bool IsNumeric(std::wstring_view text) {
    bool overflow = false;
    double v = 0;
    return ParseNumber(text, v, overflow) || overflow;
}

std::wstring CStr(double value) {
    if (std::isnan(value)) return L"NaN";
    if (std::isinf(value)) return value < 0 ? L"-Inf" : L"Inf";
    std::string digits;
    int exp = 0;
    detail::Digits15(value, digits, exp);
    if (digits.empty()) return L"0";
    std::string out;
    if (value < 0) out += '-';
    if (exp < -4 || exp >= 15) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out += e;
    } else if (exp < 0) {
        out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    } else {
        size_t whole = static_cast<size_t>(exp) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + '.' + digits.substr(whole);
        }
    }
    return std::wstring(out.begin(), out.end());
}

std::wstring CStr(long long value) {
    std::string s = std::to_string(value);
    return std::wstring(s.begin(), s.end());
}

std::wstring Str(double value) {
    std::wstring s = CStr(value);
    return (value < 0 ? L"" : L" ") + s;
}

namespace {
std::wstring Radix(std::int64_t value, unsigned radix) {
    std::uint64_t u = (value < 0 && value >= INT32_MIN) ? static_cast<std::uint32_t>(value)
                                                        : static_cast<std::uint64_t>(value);
    std::wstring out;
    do {
        out.insert(out.begin(), L"0123456789ABCDEF"[u % radix]);
        u /= radix;
    } while (u);
    return out;
}
}  // namespace

std::wstring Hex(std::int64_t value) { return Radix(value, 16); }
std::wstring Oct(std::int64_t value) { return Radix(value, 8); }

}  // namespace runtime
