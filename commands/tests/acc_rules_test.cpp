// What the association prompt writes.
#include <gtest/gtest.h>

#include "commands/acc_rules.h"

namespace {

TEST(AccRules, EntriesAndHint) {
    struct Case {
        const wchar_t* path;
        const wchar_t* exe;
        const wchar_t* icon;
        const wchar_t* command;
    } cases[] = {
        {L"C:\\Program Files\\ZavFlv\\", L"ZavFlv", L"C:\\Program Files\\ZavFlv\\FileIcon.ico",
         L"\"C:\\Program Files\\ZavFlv\\ZavFlv.exe\" \"%1\""},
        {L"D:\\播放器\\", L"看 片", L"D:\\播放器\\FileIcon.ico", L"\"D:\\播放器\\看 片.exe\" \"%1\""},
    };
    for (const auto& c : cases) {
        auto entries = commands::FlvAssociationEntries(c.path, c.exe);
        ASSERT_EQ(entries.size(), 6u);
        const wchar_t* keys[] = {L".flv", L"flvfile", L"flvfile\\DefaultIcon", L"flvfile\\shell",
                                 L"flvfile\\shell\\open", L"flvfile\\shell\\open\\command"};
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(entries[i].key, keys[i]);
        EXPECT_EQ(entries[0].value, std::wstring(L"flvfile"));
        EXPECT_FALSE(entries[1].value);
        EXPECT_EQ(entries[2].value, std::wstring(c.icon));
        EXPECT_FALSE(entries[3].value);
        EXPECT_FALSE(entries[4].value);
        EXPECT_EQ(entries[5].value, std::wstring(c.command));
    }
    EXPECT_EQ(commands::HintSetting(true), L"false");
    EXPECT_EQ(commands::HintSetting(false), L"true");
}

}  // namespace
