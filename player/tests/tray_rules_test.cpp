// The tray record's text fields and the boss key's programming.
#include <gtest/gtest.h>

#include "player/tray_rules.h"

namespace {

using player::tray::BossHotKeyOf;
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

TEST(TrayRules, BossHotKeyFromTheHiddenControls) {
    struct Case {
        bool checked;
        int ctrl, alt, shift;
        const wchar_t* name;
        bool ctrlOn, altOn, shiftOn;
        long vkey;  // 0: left as it was
    } cases[] = {
        {true, 1, 0, 1, L"KeySpace", true, false, true, 32},
        {true, 1, 1, 0, L"KeyD", true, true, false, 68},
        {false, 0, 1, 0, L"Key0", false, true, false, 48},
        {true, 0, 0, 0, L"Key9", false, false, false, 57},
        {true, -1, 0, 0, L"KeyZ", false, false, false, 90},
        {true, 0, 0, 0, L"keya", false, false, false, 0},
        {true, 0, 0, 0, L"", false, false, false, 0},
        {true, 0, 0, 0, L"F1", false, false, false, 0},
    };
    for (const Case& c : cases) {
        auto k = BossHotKeyOf(c.checked, c.ctrl, c.alt, c.shift, c.name);
        EXPECT_EQ(k.enabled, c.checked) << c.name;
        EXPECT_EQ(k.ctrl, c.ctrlOn) << c.name;
        EXPECT_EQ(k.alt, c.altOn) << c.name;
        EXPECT_EQ(k.shift, c.shiftOn) << c.name;
        EXPECT_EQ(k.vkey.value_or(0), c.vkey) << c.name;
    }
}

}  // namespace
