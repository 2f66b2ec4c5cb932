// The portable decisions of the commands and the hot-key control.
#include <gtest/gtest.h>

#include "commands/command_rules.h"
#include "commands/hotkey_rules.h"

namespace {

using namespace commands;
namespace hk = commands::hotkey_rules;

TEST(HotkeyRules, AtomNamesAndTheirReadingBack) {
    struct Case {
        long modifier, vkey;
        const wchar_t* name;
    } cases[] = {
        {0, 27, L"027"},
        {hk::kModShift, 5, L"SHIFT+005"},
        {hk::kModControl | hk::kModAlt, 68, L"CONTROL+ALT+068"},
        {hk::kModWin | hk::kModShift | hk::kModControl | hk::kModAlt, 32, L"WIN+SHIFT+CONTROL+ALT+032"},
        {hk::kModWin, 1234, L"WIN+1234"},
        {hk::kModAlt | 0x4000, 65, L"ALT+065"},  // bits other than the four modifiers are not named
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hk::UniqueAtomName(c.modifier, c.vkey), c.name);
        long modifier = 0, vkey = 0;
        hk::ReadAtomName(c.name, modifier, vkey);
        EXPECT_EQ(modifier, c.modifier & 15) << testing::PrintToString(std::wstring(c.name));
        if (c.vkey < 1000) {
            EXPECT_EQ(vkey, c.vkey) << testing::PrintToString(std::wstring(c.name));
        }
    }
    // reading never clears a modifier, and keeps the key when the name's end is not a number
    long modifier = hk::kModShift, vkey = 65;
    hk::ReadAtomName(L"CONTROL+X", modifier, vkey);
    EXPECT_EQ(modifier, hk::kModShift | hk::kModControl);
    EXPECT_EQ(vkey, 65);
    hk::ReadAtomName(L"AB", modifier, vkey);
    EXPECT_EQ(vkey, 65);
    hk::ReadAtomName(L"", modifier, vkey);  // "0" alone is a number
    EXPECT_EQ(vkey, 0);
}

TEST(HotkeyRules, MatchedKeyComparesTheFourModifiersAndTheKey) {
    const long ctrlAlt = hk::kModControl | hk::kModAlt;
    struct Case {
        long modifier, vkey;
        bool matched;
    } cases[] = {
        {3, 68, true},                        // the bits WM_HOTKEY brings for Ctrl+Alt+D
        {7, 68, false},                       // Shift too
        {ctrlAlt | hk::kModWin, 68, false},   // Windows key too
        {ctrlAlt, 69, false},
        {ctrlAlt | 0x4000, 68, true},         // MOD_NOREPEAT and other bits play no part
        {0, 68, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hk::MatchedKey(ctrlAlt, 68, c.modifier, c.vkey), c.matched) << c.modifier << " " << c.vkey;
    EXPECT_EQ(hk::UniqueKey(123456), L"hwnd:123456");
}

TEST(CommandRules, TitlesFiltersAndDialogFolders) {
    struct Title {
        const wchar_t* name;
        const wchar_t* title;
    } titles[] = {
        {L"clip.flv", L"clip"},          {L"a.flv.flv", L"a"},     {L"C:\\v\\b.swf", L"b"},
        {L"Clip.Part1.flv", L"Clip.Part1"}, {L"noext", L"noext"},       {L"x.FLV", L"x"},
        {L"a.flv.b.flv", L"a.b"},
    };
    for (const auto& t : titles) EXPECT_EQ(rules::TitleOf(t.name), t.title) << testing::PrintToString(std::wstring(t.name));

    struct Filter {
        const wchar_t* name;
        bool taken;
    } filters[] = {
        {L"a.flv", true}, {L"B.FLV", true}, {L"c.swf", true}, {L"d.Swf", true}, {L"d.lv", false},
        {L"e", false},    {L"f.txt", false}, {L"flv", false}, {L"g.", false},    {L"h.w", false},
        {L"i.flv2", false}, {L"j.xflv", false},
    };
    for (const auto& f : filters)
        EXPECT_EQ(rules::IsVideoFileName(f.name), f.taken) << testing::PrintToString(std::wstring(f.name));

    std::wstring multi = L"C:\\clips";
    multi += L'\0';
    multi += L"a.flv";
    multi += L'\0';
    multi += L"b.flv";
    EXPECT_EQ(rules::DialogFolder(multi), L"C:\\clips");
    EXPECT_EQ(rules::DialogFolder(L"C:\\clips\\a.flv"), L"C:\\clips");
    EXPECT_EQ(rules::DialogFolder(L"C:\\a.flv"), L"C:\\");
    EXPECT_EQ(rules::DialogFolder(L"a.flv"), L"");
}

TEST(CommandRules, EntriesSplitAtTheLastBar) {
    const std::wstring nbsp(1, wchar_t(0xA0));
    struct Case {
        std::wstring line, title, address;
    } cases[] = {
        {L"clip|C:\\v\\clip.flv", L"clip", L"C:\\v\\clip.flv"},
        {L"a|b|http://x/y.flv", L"a|b", L"http://x/y.flv"},
        {L"with\ttab|C:\\a.flv", L"with\ttab", L"C:\\a.flv"},
        {L"no" + nbsp + L"break|C:\\a.flv", L"no" + nbsp + L"break", L"C:\\a.flv"},
        {L"|C:\\a.flv", L"", L"C:\\a.flv"},
        {L"title|", L"title", L""},
        {L" spaced title |\tC:\\a b.flv \t", L" spaced title ", L"C:\\a b.flv"},
        // lines without a bar keep the shared field rule
        {L"whole line", L"whole line", L""},
        {L"title\tC:\\a.flv", L"title", L"C:\\a.flv"},
        // and drop the blanks around the address as the bar's split does
        {L"title\t C:\\a.flv ", L"title", L"C:\\a.flv"},
        {L"title\t ", L"title", L""},
    };
    for (const auto& c : cases) {
        rules::Entry e = rules::SplitEntry(c.line);
        EXPECT_EQ(e.title, c.title) << testing::PrintToString(c.line);
        EXPECT_EQ(e.address, c.address) << testing::PrintToString(c.line);
    }
    EXPECT_EQ(rules::JoinEntry({L"two\r\nlines", L"C:\\a.flv"}), L"two  lines|C:\\a.flv");
    // every title the writer can produce reads back unchanged
    for (const std::wstring& title : std::vector<std::wstring>{L"a|b", L"", L"tab\there", L"x" + nbsp, L"|", L"-"}) {
        rules::Entry back = rules::SplitEntry(rules::JoinEntry({title, L"http://h/v.flv"}));
        EXPECT_EQ(back.title, title);
        EXPECT_EQ(back.address, L"http://h/v.flv");
    }
}

TEST(CommandRules, RecentEntriesAreTheLastTenNewestFirst) {
    std::vector<std::wstring> keys;
    for (int i = 1; i <= 12; ++i) keys.push_back(L"t" + std::to_wstring(i) + L"|C:\\" + std::to_wstring(i) + L".flv");
    auto recent = rules::RecentEntries(keys);
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front().title, L"t12");
    EXPECT_EQ(recent.front().address, L"C:\\12.flv");
    EXPECT_EQ(recent.back().title, L"t3");
    EXPECT_TRUE(rules::RecentEntries({}).empty());
    auto one = rules::RecentEntries({L"a|b|C:\\x.flv"});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].title, L"a|b");
}

// An address Windows can use has at most 32,767 characters; a recent entry is kept no longer.
TEST(CommandRules, AddressesAndRecentEntriesWindowsCanUse) {
    struct Case {
        size_t length;
        bool kept;
    } cases[] = {{0, true}, {260, true}, {32767, true}, {32768, false}, {10u << 20, false}};
    for (const Case& c : cases) {
        const std::wstring text(c.length, L'a');
        EXPECT_EQ(rules::UsableAddress(text), c.kept) << c.length;
        EXPECT_EQ(rules::KeptInRecentPlays(text), c.kept) << c.length;
    }
}

TEST(CommandRules, ContextMenuKindsNamesAndFlashClasses) {
    struct Kind {
        const wchar_t* address;
        const wchar_t* kind;
    } kinds[] = {{L"http://h/a.SWF", L"Swf"}, {L"C:\\a.swf", L"Swf"}, {L"C:\\a.flv", L"Local"},
                 {L"http://h/a.flv", L"Local"}, {L"swf", L"Local"}, {L"", L"Local"}};
    for (const auto& k : kinds) EXPECT_EQ(rules::DownloadKind(k.address), k.kind);
    EXPECT_EQ(rules::DownloadName(L"abc  "), L"abc.flv");
    EXPECT_EQ(rules::DownloadName(L" abc"), L" abc.flv");
    EXPECT_EQ(rules::ChannelAddress(L"Searchhttp://h/m.swf"), L"http://h/m.swf");
    EXPECT_EQ(rules::ChannelAddress(L"http://h/m.swf"), L"http://h/m.swf");
    EXPECT_EQ(rules::ChannelAddress(L"Search"), L"");

    struct Cls {
        const wchar_t* name;
        bool flash;
    } classes[] = {{L"MacromediaFlashPlayerActiveX", true}, {L"ATL:x", true},   {L"ATL:", true},
                   {L"atl:x", false},                        {L"ATL", false},    {L"MacromediaFlashPlayerActiveXx", false},
                   {L"macromediaflashplayeractivex", false}, {L"Button", false}, {L"", false}};
    for (const auto& c : classes)
        EXPECT_EQ(rules::IsFlashClassName(c.name), c.flash) << testing::PrintToString(std::wstring(c.name));
}

}  // namespace
