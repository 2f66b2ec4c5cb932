// The tray record's text fields.
#include <gtest/gtest.h>

#include "player/tray_rules.h"

namespace {

using player::tray::FillField;

bool GbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

TEST(TrayRules, FieldsAreCutOnWholeCharactersThenNulThenSpaces) {
    // "Zav FLV播放器 1.0.0" in code page 936
    const std::string tip = "Zav FLV\xb2\xa5\xb7\xc5\xc6\xf7 1.0.0";
    std::string f = FillField(tip, 128, GbkLead);
    ASSERT_EQ(f.size(), 128u);
    EXPECT_EQ(f.substr(0, tip.size()), tip);
    EXPECT_EQ(f[tip.size()], '\0');
    EXPECT_EQ(f.find_first_not_of(' ', tip.size() + 1), std::string::npos);
    struct Case {
        size_t field;
        size_t kept;
    } cases[] = {
        {9, 7},   // room for 8 bytes: the first Chinese character would be cut in half
        {10, 9},  // 9 bytes: one whole character
        {11, 9},
        {1, 0},
        {20, 19},  // everything fits, NUL last
    };
    for (const Case& c : cases) {
        std::string g = FillField(tip, c.field, GbkLead);
        ASSERT_EQ(g.size(), c.field);
        EXPECT_EQ(g.substr(0, c.kept), tip.substr(0, c.kept)) << c.field;
        EXPECT_EQ(g[c.kept], '\0') << c.field;
        EXPECT_EQ(g.find_first_not_of(' ', c.kept + 1), std::string::npos) << c.field;
    }
    EXPECT_EQ(FillField("", 4, GbkLead), std::string("\0   ", 4));
}

}  // namespace
