// Boss-key settings and the timed actions' target, states and actions.
#include <gtest/gtest.h>

#include "commands/dialog_rules.h"

namespace {

using commands::BossKeyChoice;
using runtime::DateTime;

DateTime At(int y, int mo, int d, int h, int mi, int s) { return runtime::DateSerialTime(y, mo, d, h, mi, s); }

TEST(BossKeyRules, KeyTableSettingsAndWrites) {
    struct Key {
        int position;
        const wchar_t* name;
        int code;
    } keys[] = {{0, L"KeyA", 65}, {25, L"KeyZ", 90}, {26, L"Key1", 49}, {34, L"Key9", 57},
                {35, L"Key0", 48}, {36, L"KeySpace", 32}, {37, L"", 0}, {-1, L"", 0}};
    for (const auto& k : keys) {
        EXPECT_EQ(commands::BossKeyName(k.position), k.name) << k.position;
        EXPECT_EQ(commands::BossKeyCode(k.position), k.code) << k.position;
        if (*k.name) {
            EXPECT_EQ(commands::BossKeyCodeOfName(k.name), k.code);
        }
    }
    EXPECT_EQ(commands::BossKeyCodeOfName(L""), 0);
    EXPECT_EQ(commands::BossKeyCodeOfName(L"keya"), 0);

    struct Read {
        const wchar_t *bosskey, *ctrl, *alt, *shift, *key;
        BossKeyChoice shown;
    } reads[] = {
        {L"true", L"1", L"1", L"1", L"36", {true, true, true, true, 36}},
        {L"True", L"0", L"", L"2", L"0", {false, false, false, false, 0}},  // "true" exactly, "1" exactly
        {L"", L"", L"", L"", L"", {}},
        {L"true", L"1", L"0", L"0", L"-1", {true, true, false, false, -1}},
        {L"true", L"1", L"0", L"0", L"abc", {true, true, false, false, -1}},
        {L"true", L"1", L"0", L"0", L"37", {true, true, false, false, -1}},
        {L"true", L"1", L"0", L"0", L"3x", {true, true, false, false, -1}},
    };
    for (const auto& r : reads)
        EXPECT_EQ(commands::BossKeyFromSettings(r.bosskey, r.ctrl, r.alt, r.shift, r.key), r.shown)
            << testing::PrintToString(std::wstring(r.key));

    // the attributes of "player" as the configuration names them
    using Writes = std::vector<std::pair<std::wstring, std::wstring>>;
    auto written = [](const commands::BossKeyChoice& c) {
        Writes out;
        for (const auto& [setting, value] : commands::BossKeySettingsToWrite(c))
            out.emplace_back(startup::SettingName(setting), value);
        return out;
    };
    EXPECT_EQ(written({true, true, false, true, 3}),
              (Writes{{L"bosskey", L"true"}, {L"ctrlkey", L"1"}, {L"altkey", L"0"}, {L"shiftkey", L"1"}, {L"key", L"3"}}));
    EXPECT_EQ(written({true, false, false, false, -1}).back(), (std::pair<std::wstring, std::wstring>{L"key", L"-1"}));
    // Off writes the switch only: the stored combination stays.
    EXPECT_EQ(written({false, true, true, true, 5}), (Writes{{L"bosskey", L"false"}}));
}

TEST(BossKeyRules, HotKeyFromASwitchThreeListsAndAKeyName) {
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
        auto k = commands::BossHotKeyOf(c.checked, c.ctrl, c.alt, c.shift, c.name);
        EXPECT_EQ(k.enabled, c.checked) << c.name;
        EXPECT_EQ(k.ctrl, c.ctrlOn) << c.name;
        EXPECT_EQ(k.alt, c.altOn) << c.name;
        EXPECT_EQ(k.shift, c.shiftOn) << c.name;
        EXPECT_EQ(k.vkey.value_or(0), c.vkey) << c.name;
    }
}

TEST(TimedRules, TargetAcrossDayMonthAndYearEnds) {
    struct Case {
        DateTime now;
        int h, m, s;
        DateTime target;
    } cases[] = {
        {At(2024, 3, 5, 10, 0, 0), 9, 59, 59, At(2024, 3, 6, 9, 59, 59)},
        {At(2024, 3, 5, 10, 0, 0), 10, 0, 0, At(2024, 3, 5, 10, 0, 0)},
        {At(2024, 3, 5, 10, 0, 0), 10, 0, 1, At(2024, 3, 5, 10, 0, 1)},
        {At(2024, 1, 31, 23, 59, 59), 0, 0, 0, At(2024, 2, 1, 0, 0, 0)},
        {At(2024, 2, 28, 12, 0, 0), 11, 0, 0, At(2024, 2, 29, 11, 0, 0)},
        {At(2023, 2, 28, 12, 0, 0), 11, 0, 0, At(2023, 3, 1, 11, 0, 0)},
        {At(2024, 12, 31, 23, 30, 0), 0, 15, 0, At(2025, 1, 1, 0, 15, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commands::TimedTarget(c.now, c.h, c.m, c.s), c.target)
            << runtime::Format(c.now, L"yyyy-mm-dd HH:mm:ss");
    }
    EXPECT_EQ(commands::SecondsBetween(At(2024, 12, 31, 23, 59, 59), At(2025, 1, 1, 0, 0, 1)), 2);
    EXPECT_EQ(commands::SecondsBetween(At(2025, 1, 1, 0, 0, 1), At(2024, 12, 31, 23, 59, 59)), -2);
}

TEST(TimedRules, StatesTicksAndActions) {
    using C = commands::TimedState::Confirmed;
    commands::TimedState s;
    const DateTime t0 = At(2024, 3, 5, 10, 0, 0);
    EXPECT_EQ(s.Confirm(true, L"停止播放", true, t0, 10, 0, 2), C::Armed);
    EXPECT_EQ(s.OnTick(t0).secondsLeft, 2);
    EXPECT_FALSE(s.OnTick(t0.AddSeconds(1)).due);
    EXPECT_EQ(s.Confirm(true, L"停止播放", true, t0, 10, 0, 2), C::Disarmed);  // re-confirming disarms
    EXPECT_FALSE(s.OnTick(t0.AddSeconds(5)).due);
    EXPECT_EQ(s.Confirm(true, L"关闭计算机", true, t0, 10, 0, 2), C::Armed);  // a third arms again
    EXPECT_TRUE(s.force());
    auto due = s.OnTick(t0.AddSeconds(2));
    ASSERT_TRUE(due.due);
    EXPECT_EQ(*due.due, commands::TimedAction::PowerOff);
    EXPECT_FALSE(s.armed());
    EXPECT_FALSE(s.OnTick(t0.AddSeconds(3)).due);  // runs once
    // Due at arming: the first tick runs it.
    EXPECT_EQ(s.Confirm(true, L"执行文件", false, t0, 10, 0, 0), C::Armed);
    EXPECT_EQ(s.OnTick(t0).due, commands::TimedAction::OpenFile);
    // Unchecked closes and disarms; a close of the dialog cancels.
    EXPECT_EQ(s.Confirm(true, L"重启计算机", true, t0, 11, 0, 0), C::Armed);
    EXPECT_EQ(s.Confirm(false, L"重启计算机", true, t0, 11, 0, 0), C::Closed);
    EXPECT_FALSE(s.armed());
    EXPECT_EQ(s.Confirm(true, L"重启计算机", true, t0, 11, 0, 0), C::Armed);
    s.Closed();
    EXPECT_FALSE(s.OnTick(At(2024, 3, 5, 12, 0, 0)).due);
    // An unknown caption is due as nothing.
    EXPECT_EQ(s.Confirm(true, L"关机", true, t0, 10, 0, 0), C::Armed);
    EXPECT_EQ(s.OnTick(t0).due, commands::TimedAction::None);

    const auto& captions = commands::TimedActionCaptions();
    commands::TimedAction expected[] = {commands::TimedAction::ClosePlayer, commands::TimedAction::StopPlay,
                                        commands::TimedAction::PowerOff, commands::TimedAction::Restart,
                                        commands::TimedAction::OpenFile};
    ASSERT_EQ(captions.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(commands::TimedActionOfCaption(captions[i]), expected[i]);
}

}  // namespace
