#include "flash/invoke_request.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace flash {

namespace {

class Scanner {
public:
    explicit Scanner(const std::wstring& s) : s_(s) {}

    void Blanks() {
        while (at_ < s_.size() && (s_[at_] == L' ' || s_[at_] == L'\t' || s_[at_] == L'\r' || s_[at_] == L'\n')) ++at_;
    }
    bool Literal(const wchar_t* lit) {
        size_t i = at_;
        for (; *lit; ++lit, ++i)
            if (i >= s_.size() || s_[i] != *lit) return false;
        at_ = i;
        return true;
    }
    // name="value" with its value's entities decoded
    bool Attribute(const wchar_t* name, std::wstring& value) {
        Blanks();
        if (!Literal(name)) return false;
        Blanks();
        if (!Literal(L"=")) return false;
        Blanks();
        if (at_ >= s_.size() || (s_[at_] != L'"' && s_[at_] != L'\'')) return false;
        wchar_t quote = s_[at_++];
        size_t end = s_.find(quote, at_);
        if (end == std::wstring::npos) return false;
        bool ok = Decode(s_.substr(at_, end - at_), value);
        at_ = end + 1;
        return ok;
    }
    // Text up to `close`, entities decoded; `close` is consumed.
    bool TextUntil(const wchar_t* close, std::wstring& out) {
        size_t end = s_.find(close, at_);
        if (end == std::wstring::npos) return false;
        bool ok = Decode(s_.substr(at_, end - at_), out);
        at_ = end + std::wcslen(close);
        return ok;
    }
    bool AtEnd() {
        Blanks();
        return at_ >= s_.size();
    }

private:
    static bool Decode(const std::wstring& in, std::wstring& out) {
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            if (in[i] == L'<') return false;
            if (in[i] != L'&') {
                out += in[i];
                continue;
            }
            size_t semi = in.find(L';', i);
            if (semi == std::wstring::npos || semi - i > 10) return false;
            std::wstring entity = in.substr(i + 1, semi - i - 1);
            if (entity == L"lt") out += L'<';
            else if (entity == L"gt") out += L'>';
            else if (entity == L"amp") out += L'&';
            else if (entity == L"quot") out += L'"';
            else if (entity == L"apos") out += L'\'';
            else if (entity.size() > 1 && entity[0] == L'#') {
                bool hex = entity[1] == L'x' || entity[1] == L'X';
                std::wstring digits = entity.substr(hex ? 2 : 1);
                if (digits.empty() || digits.size() > 6) return false;
                unsigned long code = 0;
                for (wchar_t c : digits) {
                    int d = (c >= L'0' && c <= L'9') ? c - L'0'
                          : hex && (c >= L'a' && c <= L'f') ? c - L'a' + 10
                          : hex && (c >= L'A' && c <= L'F') ? c - L'A' + 10 : -1;
                    if (d < 0) return false;
                    code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                }
                if (code == 0 || code > 0x10FFFF) return false;
                if (code >= 0x10000 && sizeof(wchar_t) == 2) {
                    code -= 0x10000;
                    out += static_cast<wchar_t>(0xD800 + (code >> 10));
                    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
                } else {
                    out += static_cast<wchar_t>(code);
                }
            } else {
                return false;
            }
            i = semi;
        }
        return true;
    }

    const std::wstring& s_;
    size_t at_ = 0;
};

}  // namespace

std::optional<InvokeRequest> ParseInvokeRequest(const std::wstring& text) {
    if (text.size() > kMaxRequestLength) return std::nullopt;
    Scanner sc(text);
    InvokeRequest req;
    sc.Blanks();
    if (!sc.Literal(L"<invoke")) return std::nullopt;
    if (!sc.Attribute(L"name", req.name) || req.name.empty()) return std::nullopt;
    std::wstring returnType;
    sc.Blanks();
    if (!sc.Literal(L">")) {
        if (!sc.Attribute(L"returntype", returnType)) return std::nullopt;
        sc.Blanks();
        if (!sc.Literal(L">")) return std::nullopt;
    }
    sc.Blanks();
    if (sc.Literal(L"<arguments/>")) {
    } else if (sc.Literal(L"<arguments>")) {
        for (;;) {
            sc.Blanks();
            if (sc.Literal(L"</arguments>")) break;
            if (req.arguments.size() >= kMaxRequestArguments) return std::nullopt;
            InvokeArgument arg;
            std::wstring body;
            if (sc.Literal(L"<number>")) {
                if (!sc.TextUntil(L"</number>", body)) return std::nullopt;
                arg.kind = InvokeArgument::kNumber;
                arg.number = TextNumber(body);
            } else if (sc.Literal(L"<string>")) {
                if (!sc.TextUntil(L"</string>", arg.text)) return std::nullopt;
                arg.kind = InvokeArgument::kString;
            } else if (sc.Literal(L"<string/>")) {
                arg.kind = InvokeArgument::kString;
            } else if (sc.Literal(L"<true/>")) {
                arg.kind = InvokeArgument::kTrue;
            } else if (sc.Literal(L"<false/>")) {
                arg.kind = InvokeArgument::kFalse;
            } else if (sc.Literal(L"<null/>")) {
                arg.kind = InvokeArgument::kNull;
            } else if (sc.Literal(L"<undefined/>")) {
                arg.kind = InvokeArgument::kUndefined;
            } else {
                return std::nullopt;
            }
            req.arguments.push_back(std::move(arg));
        }
    } else {
        return std::nullopt;
    }
    sc.Blanks();
    if (!sc.Literal(L"</invoke>") || !sc.AtEnd()) return std::nullopt;
    return req;
}

std::wstring NumberText(double v) {
    if (std::isnan(v)) return L"NaN";
    if (std::isinf(v)) return v > 0 ? L"Infinity" : L"-Infinity";
    if (v == 0) return L"0";
    // the fewest significant digits (at most 15) that give back the 15-digit value
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    double target = std::strtod(buf, nullptr);
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
        if (std::strtod(buf, nullptr) == target) break;
    }
    std::string e = buf;  // [-]d.ddde[+-]xx
    bool negative = e[0] == '-';
    size_t epos = e.find('e');
    int exponent = std::atoi(e.c_str() + epos + 1);
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < epos; ++i)
        if (e[i] != '.') digits += e[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string s = negative ? "-" : "";
    double mag = std::fabs(v);
    if (mag >= 1e21 || mag < 1e-6) {
        s += digits.substr(0, 1);
        if (digits.size() > 1) s += "." + digits.substr(1);
        s += exponent < 0 ? "e-" : "e+";
        s += std::to_string(exponent < 0 ? -exponent : exponent);
    } else if (exponent >= 0) {
        std::string whole = digits.substr(0, std::min<size_t>(digits.size(), exponent + 1));
        while (static_cast<int>(whole.size()) < exponent + 1) whole += '0';
        s += whole;
        if (digits.size() > static_cast<size_t>(exponent + 1)) s += "." + digits.substr(exponent + 1);
    } else {
        s += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return std::wstring(s.begin(), s.end());
}

std::wstring TimeText(double seconds) {
    if (!(seconds > 0)) return L"0";
    long long ms = std::llround(seconds * 1000.0);
    std::wstring s = std::to_wstring(ms / 1000);
    long long frac = ms % 1000;
    if (frac) {
        wchar_t buf[8];
        std::swprintf(buf, 8, L".%03lld", frac);
        std::wstring f = buf;
        while (f.back() == L'0') f.pop_back();
        s += f;
    }
    return s;
}

double TextNumber(const std::wstring& text) {
    size_t b = 0, e = text.size();
    while (b < e && iswspace(text[b])) ++b;
    while (e > b && iswspace(text[e - 1])) --e;
    if (b == e) return 0;  // Number("") is 0
    std::string s;
    for (size_t i = b; i < e; ++i) {
        if (text[i] > 127) return std::numeric_limits<double>::quiet_NaN();
        s += static_cast<char>(text[i]);
    }
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(s.c_str() + 2, &end, 16);
        if (*end) return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(v);
    }
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

}  // namespace flash
