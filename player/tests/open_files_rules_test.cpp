// Titles of opened and dropped files, and which dropped paths are taken.
#include <gtest/gtest.h>

#include "commands/command_rules.h"
#include "player/open_files_rules.h"

namespace {

using namespace player::files;

TEST(OpenFilesRules, TitlesAndTheDropTest) {
    struct Case {
        const wchar_t* name;
        const wchar_t* title;
        bool dropped;
    } cases[] = {
        {L"C:\\v\\Clip.Part1.flv", L"Clip.Part1", true},
        {L"C:\\v\\Clip.FLV", L"Clip", true},
        {L"C:\\v\\a.flv.b.flv", L"a.b", true},
        {L"C:\\v\\nodot", L"nodot", false},
        {L"C:\\v\\clip.flv2", L"clip", true},
        {L"C:\\v\\clip.xflv", L"clip", true},
        {L"D:\\flvclips\\movie", L"movie", true},
        {L"C:\\v\\anim.swf", L"anim", false},
        {L"C:\\v\\notes.txt", L"notes", false},
    };
    for (const Case& c : cases) {
        // one file, one title, whether it came through a dialog or a drop
        EXPECT_EQ(commands::rules::TitleOf(c.name), c.title) << c.name;
        EXPECT_EQ(DropTakes(c.name), c.dropped) << c.name;
    }
}

}  // namespace
