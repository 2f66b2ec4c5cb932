// The same rules checked against the system's own implementation of them (oleaut32, the locale
// comparison, the code-page conversion), which is what the old runtime called.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/core/convert.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/core/format.h"
#include "runtime/core/text.h"

namespace {

using namespace runtime;

const LCID kLcid = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

std::wstring Take(BSTR b) {
    std::wstring s(b ? b : L"", b ? SysStringLen(b) : 0);
    SysFreeString(b);
    return s;
}

std::wstring SystemFormat(VARIANT& v, const wchar_t* pattern) {
    BSTR out = nullptr;
    HRESULT hr = VarFormat(&v, const_cast<LPOLESTR>(pattern), 1, 1, 0, &out);
    if (FAILED(hr)) return L"<failed>";
    return Take(out);
}

TEST(Oracle, IsNumericAndCDblMatchTheLocaleParser) {
    const wchar_t* cases[] = {L"12",  L" 12 ", L"12abc", L".",    L"1e3", L"1e",   L"&H",   L"&O17", L"1,000",
                              L"1,2", L"5-",   L"(5)",   L"- 5",  L"+5",  L"-.5",  L".5",   L"5.",   L"",
                              L" ",   L"0x10", L"1d2",   L"1.2.3", L"\t7\t", L"1 2", L"1,",  L",1",   L"1e+3",
                              L"--5", L"3.",   L"(-5)", L"(+5)", L"-(5)",  L"5)",   L"e5",  L"-",    L"1E-3", L"0.000001",
                              L"123456789012345678", L"\u3000" L"5", L"&HFF", L"&H7FFF"};
    for (const wchar_t* s : cases) {
        double sys = 0;
        BSTR b = SysAllocString(s);
        HRESULT hr = VarR8FromStr(b, kLcid, 0, &sys);
        SysFreeString(b);
        EXPECT_EQ(IsNumeric(s), SUCCEEDED(hr)) << testing::PrintToString(std::wstring(s)) << " hr " << std::hex << hr;
        double mine = 0;
        if (SUCCEEDED(hr) && TryParseNumber(s, mine)) {
            EXPECT_DOUBLE_EQ(mine, sys) << testing::PrintToString(std::wstring(s));
        }
    }
}

TEST(Oracle, RoundingConversionsMatchTheSystem) {
    const double values[] = {0.5, 1.5, 2.5, 3.5, -0.5, -1.5, -2.5, 2.4999999, 2.5000001, 32766.5, 32767.5,
                             -32768.5, -32769, 100000.5, 2147483646.5, 2147483647.5, -2147483648.5, 1e10};
    for (double d : values) {
        SHORT i2 = 0;
        HRESULT hr = VarI2FromR8(d, &i2);
        try {
            std::int16_t mine = CInt(d);
            EXPECT_TRUE(SUCCEEDED(hr)) << d;
            EXPECT_EQ(mine, i2) << d;
        } catch (const Error& e) {
            EXPECT_EQ(e.number, err::Overflow);
            EXPECT_EQ(hr, DISP_E_OVERFLOW) << d;
        }
        LONG i4 = 0;
        hr = VarI4FromR8(d, &i4);
        try {
            std::int32_t mine = CLng(d);
            EXPECT_TRUE(SUCCEEDED(hr)) << d;
            EXPECT_EQ(mine, i4) << d;
        } catch (const Error& e) {
            EXPECT_EQ(hr, DISP_E_OVERFLOW) << d;
        }
        // (Wine's VarRound rounds halves away from zero, unlike Windows, so Round is checked
        // against the integer conversion, which rounds the way both agree on.)
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(Round(d), static_cast<double>(i4)) << d;
        }
    }
}

TEST(Oracle, CStrMatchesTheSystemConversion) {
    const double values[] = {0.5, 1e15, 123456789012345.0, 1e-5, 0.0001, 0.1 + 0.2, -2.5, 1.0 / 3, 0,
                             100, 1.5e300, 999999999999999.9, 12345.678, -0.000123, 2.0 / 3 * 1e20, 65535};
    for (double d : values) {
        BSTR b = nullptr;
        ASSERT_EQ(VarBstrFromR8(d, kLcid, 0, &b), S_OK);
        EXPECT_EQ(CStr(d), Take(b)) << d;
    }
}

TEST(Oracle, NumberFormatMatchesTheSystem) {
    const double values[] = {0, 0.5, 1, 1.5, 2, 2.345, 5, 9.995, 10, 99.5, 100, 1234.5678, 1536.0 / 1024,
                             1023.999, 0.001, 12345678, 0.256};
    const wchar_t* patterns[] = {L"00", L"0#", L"000", L"##.##", L"0.00", L"#,##0", L"0%", L"#0.0#", L"0.##"};
    // Wine loses the carry when rounding makes a new leading digit (it formats 99.5 with "0#" as
    // "10"); those cases are checked by the native tables instead.
    auto carries = [](double d, const wchar_t* p) {
        std::wstring_view pv(p);
        size_t point = pv.find(L'.');
        int decimals = point == std::wstring_view::npos ? 0 : static_cast<int>(pv.size() - point - 1);
        if (pv.find(L'%') != std::wstring_view::npos) d *= 100;
        double scale = std::pow(10.0, decimals);
        double r = std::floor(std::fabs(d) * scale + 0.5) / scale;
        return std::floor(std::log10(r)) > std::floor(std::log10(std::fabs(d)));
    };
    for (const wchar_t* p : patterns)
        for (double d : values) {
            if (d != 0 && carries(d, p)) continue;
            // Wine also prints exact zero with "0#" as "0" but 0.001 as "00"; we keep "00".
            if (d == 0 && std::wstring_view(p) == L"0#") continue;
            VARIANT v;
            v.vt = VT_R8;
            v.dblVal = d;
            EXPECT_EQ(Format(d, p), SystemFormat(v, p)) << d << " with " << testing::PrintToString(std::wstring(p));
        }
}

TEST(Oracle, DateFormatMatchesTheSystem) {
    const DateTime times[] = {{2024, 3, 5, 7, 8, 9}, {1999, 12, 31, 23, 59, 59}, {2000, 1, 1, 0, 0, 0}};
    const wchar_t* patterns[] = {L"yyyy-mm-dd HH:mm:ss", L"yyyy-mm-dd hh:nn:ss", L"yy/m/d", L"h:n:s"};
    for (const auto& t : times)
        for (const wchar_t* p : patterns) {
            VARIANT v;
            v.vt = VT_DATE;
            v.date = t.Serial();
            std::wstring sys = SystemFormat(v, p);
            EXPECT_EQ(Format(t, p), sys) << testing::PrintToString(std::wstring(p));
        }
}

// Equal under the locale's text comparison exactly when the folded characters are equal.
TEST(Oracle, TextCompareFoldsLikeTheLocaleComparison) {
    const DWORD flags = NORM_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE;
    auto systemEqual = [&](wchar_t a, wchar_t b) {
        return CompareStringW(LOCALE_USER_DEFAULT, flags, &a, 1, &b, 1) == CSTR_EQUAL;
    };
    struct Span { wchar_t first, last; };
    const Span spans[] = {{0x21, 0x7E}, {0xC0, 0xFE}, {0x100, 0x17F}, {0x391, 0x3A9}, {0x410, 0x44F},
                          {0xFF01, 0xFF5E}, {0x3041, 0x3096}};
    int mismatches = 0;
    for (const auto& sp : spans)
        for (wchar_t c = sp.first; c <= sp.last; ++c) {
            // Partners a comparison might equate: its case partners and its narrow/wide forms.
            wchar_t partners[] = {UCase(std::wstring(1, c))[0], LCase(std::wstring(1, c))[0], FoldChar(c),
                                  static_cast<wchar_t>(c >= 0x21 && c <= 0x7E ? c - 0x21 + 0xFF01 : c)};
            for (wchar_t p : partners) {
                if (p == c) continue;
                bool mine = FoldChar(c) == FoldChar(p);
                if (mine != systemEqual(c, p) && ++mismatches < 20)
                    ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " vs U+" << unsigned(p) << ": ours "
                                  << mine;
            }
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(Oracle, AnsiIsTheChineseCodePageUnderTheHarness) {
    ASSERT_EQ(AnsiCodePage(), 936u) << "the test harness runs Wine with the Chinese code page";
    EXPECT_EQ(ToAnsi(L"搜索"), "\xCB\xD1\xCB\xF7");  // "%CB%D1%CB%F7" in the search addresses
    EXPECT_EQ(FromAnsi("\xCB\xD1\xCB\xF7"), L"搜索");
    EXPECT_EQ(ToAnsi(L"a\u00e9\u0101b"), "a\xA8\xA6\xA8\xA1" "b");
    EXPECT_EQ(ToAnsi(L"\u0e01"), "?");  // Thai is not in the code page
    std::string all;
    for (int hi = 0x81; hi <= 0xFE; hi += 7)
        for (int lo = 0x40; lo <= 0xFE; lo += 13)
            if (lo != 0x7F) all += static_cast<char>(hi), all += static_cast<char>(lo);
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

}  // namespace
