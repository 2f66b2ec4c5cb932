#include "runtime/core/format.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "runtime/core/convert.h"
#include "runtime/core/digits.h"

namespace runtime {

namespace {

// ---- dates -----------------------------------------------------------------------------------

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

const long long kEpoch = DaysFromCivil(1899, 12, 30);

long long TotalSeconds(const DateTime& t) {
    long long days = DaysFromCivil(t.Year, static_cast<unsigned>(t.Month), static_cast<unsigned>(t.Day)) - kEpoch;
    return days * 86400 + t.Hour * 3600LL + t.Minute * 60LL + t.Second;
}

DateTime FromTotalSeconds(long long s) {
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    DateTime t;
    CivilFromDays(days + kEpoch, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest / 60 % 60);
    t.Second = static_cast<int>(rest % 60);
    return t;
}

}  // namespace

double DateTime::Serial() const { return static_cast<double>(TotalSeconds(*this)) / 86400.0; }

DateTime DateTime::FromSerial(double serial) {
    return FromTotalSeconds(static_cast<long long>(std::llround(serial * 86400.0)));
}

DateTime DateTime::AddDays(int days) const { return FromTotalSeconds(TotalSeconds(*this) + days * 86400LL); }
DateTime DateTime::AddSeconds(long long seconds) const { return FromTotalSeconds(TotalSeconds(*this) + seconds); }

int DateTime::Weekday() const {
    long long days = DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day));
    // 1970-01-01 was a Thursday (5).
    long long w = (days % 7 + 7 + 4) % 7;  // 0 = Sunday
    return static_cast<int>(w) + 1;
}

DateTime DateSerialTime(int year, int month, int day, int hour, int minute, int second) {
    // Out-of-range parts carry over as with DateSerial/TimeSerial.
    long long m0 = static_cast<long long>(year) * 12 + (month - 1);
    long long y = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    unsigned m = static_cast<unsigned>(m0 - y * 12) + 1;
    long long days = DaysFromCivil(y, m, 1) + (day - 1) - kEpoch;
    return FromTotalSeconds(days * 86400 + hour * 3600LL + minute * 60LL + second);
}

DateTime Now() {
    std::time_t now = std::time(nullptr);
    std::tm* tm = std::localtime(&now);
    DateTime t;
    if (!tm) return t;
    t.Year = tm->tm_year + 1900;
    t.Month = tm->tm_mon + 1;
    t.Day = tm->tm_mday;
    t.Hour = tm->tm_hour;
    t.Minute = tm->tm_min;
    t.Second = tm->tm_sec;
    return t;
}

namespace {

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// Whether `rest` begins with `w` (upper case) in either case.
bool StartsUpper(std::wstring_view rest, std::wstring_view w) {
    if (rest.size() < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
        if (AsciiUpper(rest[k]) != w[k]) return false;
    return true;
}

bool HasAmPm(std::wstring_view p) {
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == L'"') {
            for (++i; i < p.size() && p[i] != L'"'; ++i) {}
            continue;
        }
        if (p[i] == L'\\') { ++i; continue; }
        std::wstring_view rest = p.substr(i);
        auto starts = [&](std::wstring_view w) { return StartsUpper(rest, w); };
        if (starts(L"AM/PM") || starts(L"A/P") || starts(L"AMPM")) return true;
    }
    return false;
}

std::wstring Pad(long long v, int width) {
    std::wstring s = std::to_wstring(v < 0 ? -v : v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), L'0');
    return v < 0 ? L"-" + s : s;
}

// A date or time part of one letter is unpadded, of two letters two digits wide.
std::wstring Digits(int v, size_t letters) { return letters == 2 ? Pad(v, 2) : std::to_wstring(v); }

const wchar_t* const kMonths[] = {L"January", L"February", L"March", L"April", L"May", L"June", L"July",
                                  L"August", L"September", L"October", L"November", L"December"};
const wchar_t* const kDays[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};

}  // namespace

std::wstring Format(const DateTime& t, std::wstring_view p) {
    const bool twelve = HasAmPm(p);
    std::wstring out;
    bool afterHour = false;
    size_t i = 0;
    auto run = [&](wchar_t c) {
        size_t n = 0;
        while (i + n < p.size() && AsciiLower(p[i + n]) == c) ++n;
        return n;
    };
    while (i < p.size()) {
        wchar_t c = p[i];
        wchar_t lc = AsciiLower(c);
        if (c == L'"') {
            for (++i; i < p.size() && p[i] != L'"'; ++i) out += p[i];
            ++i;
            continue;
        }
        if (c == L'\\') {
            if (i + 1 < p.size()) out += p[i + 1];
            i += 2;
            continue;
        }
        std::wstring_view rest = p.substr(i);
        auto starts = [&](std::wstring_view w) { return StartsUpper(rest, w); };
        if (starts(L"AM/PM")) {
            bool lower = rest[0] == L'a' || rest[0] == L'p';
            out += t.Hour < 12 ? (lower ? L"am" : L"AM") : (lower ? L"pm" : L"PM");
            i += 5;
            continue;
        }
        if (starts(L"A/P")) {
            bool lower = rest[0] == L'a' || rest[0] == L'p';
            out += t.Hour < 12 ? (lower ? L"a" : L"A") : (lower ? L"p" : L"P");
            i += 3;
            continue;
        }
        if (starts(L"AMPM")) {
            out += t.Hour < 12 ? L"AM" : L"PM";
            i += 4;
            continue;
        }
        size_t n;
        switch (lc) {
        case L'y':
            n = run(L'y');
            if (n >= 4) out += Pad(t.Year, 4), n = 4;
            else if (n >= 2) out += Pad(t.Year % 100, 2), n = 2;
            else out += std::to_wstring(DaysFromCivil(t.Year, t.Month, t.Day) - DaysFromCivil(t.Year, 1, 1) + 1);
            i += n;
            break;
        case L'm':
            n = run(L'm');
            if (afterHour && n <= 2) {
                out += Digits(t.Minute, n);
            } else if (n >= 4) {
                out += kMonths[(t.Month + 11) % 12];
                n = 4;
            } else if (n == 3) {
                out += std::wstring(kMonths[(t.Month + 11) % 12]).substr(0, 3);
            } else {
                out += Digits(t.Month, n);
            }
            afterHour = false;
            i += n;
            break;
        case L'd':
            n = run(L'd');
            if (n >= 4) out += kDays[t.Weekday() - 1], n = 4;
            else if (n == 3) out += std::wstring(kDays[t.Weekday() - 1]).substr(0, 3);
            else out += Digits(t.Day, n);
            afterHour = false;
            i += n;
            break;
        case L'h':
        case L'n':
        case L's': {
            n = std::min<size_t>(run(lc), 2);
            int v = lc == L'n' ? t.Minute : lc == L's' ? t.Second : t.Hour;
            if (lc == L'h' && twelve) v = v % 12 == 0 ? 12 : v % 12;
            out += Digits(v, n);
            afterHour = lc == L'h';
            i += n;
            break;
        }
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

// ---- numbers ---------------------------------------------------------------------------------

namespace {

struct Token {
    enum Kind { Literal, Digit0, DigitHash, Point, Comma, Percent } kind;
    wchar_t ch = 0;
    std::wstring text;
};

std::vector<std::wstring_view> Sections(std::wstring_view p) {
    std::vector<std::wstring_view> out;
    size_t start = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == L'"') {
            for (++i; i < p.size() && p[i] != L'"'; ++i) {}
        } else if (p[i] == L'\\') {
            ++i;
        } else if (p[i] == L';') {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(p.substr(start));
    return out;
}

std::vector<Token> Tokenize(std::wstring_view s) {
    std::vector<Token> out;
    auto literal = [&](std::wstring text) {
        if (!out.empty() && out.back().kind == Token::Literal)
            out.back().text += text;
        else
            out.push_back({Token::Literal, 0, std::move(text)});
    };
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'"') {
            std::wstring q;
            for (++i; i < s.size() && s[i] != L'"'; ++i) q += s[i];
            literal(q);
        } else if (c == L'\\') {
            if (i + 1 < s.size()) literal(std::wstring(1, s[++i]));
        } else if (c == L'0') {
            out.push_back({Token::Digit0, c, {}});
        } else if (c == L'#') {
            out.push_back({Token::DigitHash, c, {}});
        } else if (c == L'.') {
            out.push_back({Token::Point, c, {}});
        } else if (c == L',') {
            out.push_back({Token::Comma, c, {}});
        } else if (c == L'%') {
            out.push_back({Token::Percent, c, {}});
        } else {
            literal(std::wstring(1, c));
        }
    }
    return out;
}

bool IsDigitToken(const Token& t) { return t.kind == Token::Digit0 || t.kind == Token::DigitHash; }

// |value| rounded half away from zero to `decimals` places, from its 15-digit form: the whole
// part's digits ("" for 0) and exactly `decimals` fraction digits.
void RoundDecimal(double value, int decimals, std::string& whole, std::string& frac) {
    std::string d;
    int exp = 0;
    detail::Digits15(value, d, exp);
    whole.clear();
    frac.assign(static_cast<size_t>(decimals), '0');
    if (d.empty()) return;
    // Digit k of d has the place value 10^(exp - k); keep places down to 10^-decimals.
    long keep = static_cast<long>(exp) + 1 + decimals;
    if (keep < 0) return;
    std::string kept = d.substr(0, static_cast<size_t>(std::min<long>(keep, static_cast<long>(d.size()))));
    bool up = keep < static_cast<long>(d.size()) && d[static_cast<size_t>(keep)] >= '5';
    kept.resize(static_cast<size_t>(keep), '0');
    int top = exp;
    if (up) {
        long k = static_cast<long>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
        if (k >= 0)
            ++kept[static_cast<size_t>(k)];
        else
            kept.insert(kept.begin(), '1'), ++top;
    }
    if (kept.empty()) return;
    // kept now holds places 10^top down to 10^-decimals.
    long wholeCount = static_cast<long>(top) + 1;
    if (wholeCount > 0) {
        whole = kept.substr(0, static_cast<size_t>(wholeCount));
        frac = kept.substr(static_cast<size_t>(wholeCount));
    } else {
        frac = std::string(static_cast<size_t>(-wholeCount), '0') + kept;
    }
    frac.resize(static_cast<size_t>(decimals), '0');
    size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

std::wstring FormatSection(double value, const std::vector<Token>& tokens, bool minus) {
    // Where the integer part ends, which commas group and which scale.
    size_t point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point) { point = i; break; }
    bool anyDigit = false;
    for (const auto& t : tokens) anyDigit |= IsDigitToken(t);
    bool grouping = false;
    int scale = 0, percent = 0;
    std::vector<int> commaRole(tokens.size(), 0);  // 0 literal, 1 grouping, 2 scaling
    for (size_t i = 0; i < point; ++i) {
        if (tokens[i].kind != Token::Comma) continue;
        bool digitBefore = false, digitAfter = false;
        for (size_t k = 0; k < i; ++k) digitBefore |= IsDigitToken(tokens[k]);
        for (size_t k = i + 1; k < point; ++k) digitAfter |= IsDigitToken(tokens[k]);
        if (digitBefore && digitAfter) grouping = true, commaRole[i] = 1;
        else if (digitBefore) ++scale, commaRole[i] = 2;
    }
    for (const auto& t : tokens) percent += t.kind == Token::Percent;
    int decimals = 0, lastZero = 0;
    for (size_t i = point + 1; i < tokens.size(); ++i)
        if (IsDigitToken(tokens[i])) {
            ++decimals;
            if (tokens[i].kind == Token::Digit0) lastZero = decimals;
        }
    double v = std::fabs(value);
    for (int k = 0; k < percent; ++k) v *= 100;
    for (int k = 0; k < scale; ++k) v /= 1000;

    std::string whole, frac;
    RoundDecimal(v, decimals, whole, frac);
    while (static_cast<int>(frac.size()) > lastZero && !frac.empty() && frac.back() == '0') frac.pop_back();

    // Integer placeholders, right to left, take the whole part's digits from the right; the
    // leftmost one takes whatever is left. "0" pads with zeros, "#" with nothing.
    std::vector<size_t> places;
    for (size_t i = 0; i < point; ++i)
        if (IsDigitToken(tokens[i])) places.push_back(i);
    int zeroWidth = 0;
    for (size_t k = 0; k < places.size(); ++k)
        if (tokens[places[k]].kind == Token::Digit0) { zeroWidth = static_cast<int>(places.size() - k); break; }
    std::string digits = whole;
    while (static_cast<int>(digits.size()) < zeroWidth) digits.insert(digits.begin(), '0');
    std::vector<std::wstring> at(tokens.size());
    if (grouping && !places.empty()) {
        std::wstring g;
        for (size_t k = 0; k < digits.size(); ++k) {
            if (k > 0 && (digits.size() - k) % 3 == 0) g += L',';
            g += static_cast<wchar_t>(digits[k]);
        }
        at[places.front()] = g;
    } else {
        long next = static_cast<long>(digits.size()) - 1;
        for (size_t k = places.size(); k-- > 0;) {
            const bool zero = tokens[places[k]].kind == Token::Digit0;
            if (k == 0 && next >= 0) {
                at[places[k]] = std::wstring(digits.begin(), digits.begin() + (next + 1));
                next = -1;
            } else if (next >= 0) {
                at[places[k]] = std::wstring(1, static_cast<wchar_t>(digits[static_cast<size_t>(next--)]));
            } else if (zero) {
                at[places[k]] = L"0";
            }
        }
    }
    // A number with no integer placeholder still shows its whole part before the point.
    std::wstring lead;
    if (places.empty() && !whole.empty() && point < tokens.size()) lead.assign(whole.begin(), whole.end());

    bool allZero = whole.empty() && frac.find_first_not_of('0') == std::string::npos;
    std::wstring out;
    if (minus && anyDigit && !allZero) out += L'-';
    else if (minus && !anyDigit) out += L'-';
    size_t fracIndex = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i < point) {
            switch (t.kind) {
            case Token::Literal: out += t.text; break;
            case Token::Percent: out += L'%'; break;
            case Token::Comma: if (commaRole[i] == 0) out += L','; break;
            default: out += at[i]; break;
            }
        } else if (i == point) {
            out += lead;
            out += L'.';
        } else {
            switch (t.kind) {
            case Token::Literal: out += t.text; break;
            case Token::Percent: out += L'%'; break;
            case Token::Comma: break;
            case Token::Point: out += L'.'; break;
            default:
                if (fracIndex < frac.size()) out += static_cast<wchar_t>(frac[fracIndex]);
                ++fracIndex;
                break;
            }
        }
    }
    return out;
}

}  // namespace

std::wstring Format(double value, std::wstring_view pattern) {
    if (pattern.empty() || !std::isfinite(value)) return CStr(value);
    auto sections = Sections(pattern);
    std::wstring_view s = sections[0];
    bool minus = value < 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        s = sections[1];
        minus = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
        s = sections[2];
    }
    return FormatSection(value, Tokenize(s), minus);
}

}  // namespace runtime
