// The menu-icons page's texts: mask colours written and read back, and leading numbers.
#include <gtest/gtest.h>

#include "designtime/page_rules.h"
#include "runtime/core/error.h"

using namespace designtime;

TEST(PageRules, MaskColourTexts) {
    struct Case {
        std::uint32_t colour;
        const wchar_t* text;
    } cases[] = {{0xFF00FF, L"#FF00FF"}, {0xC0C0C0, L"#C0C0C0"}, {0, L"#0"}, {0x00000A, L"#A"}, {0x80000005u, L"#80000005"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MaskColourText(c.colour), c.text);
        EXPECT_EQ(ReadMaskColour(c.text), c.colour);
    }
    struct Read {
        const wchar_t* text;
        std::uint32_t colour;
    } reads[] = {{L"#C0C0C0 - 灰色", 0xC0C0C0}, {L"#FF00FF - 洋红色", 0xFF00FF}, {L"洋红色", 0}, {L"", 0},
                 {L"#ff", 0xFF}, {L"xAbZ", 0xAB}};
    for (const auto& r : reads) EXPECT_EQ(ReadMaskColour(r.text), r.colour) << static_cast<int>(r.colour);
}

TEST(PageRules, LeadingNumbers) {
    struct Case {
        const wchar_t* text;
        long value;
    } cases[] = {{L"16", 16}, {L"24 象素", 24}, {L"象素", 0}, {L"", 0}, {L"-3", -3}, {L"999", 999}};
    for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.value;
    try {
        LeadingNumber(L"99999999999");
        FAIL();
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.number, runtime::err::Overflow);
    }
}
