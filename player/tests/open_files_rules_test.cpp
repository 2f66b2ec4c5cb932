// Titles of opened and dropped files, and which dropped paths are taken.
#include <gtest/gtest.h>

#include "player/open_files_rules.h"

namespace {

using namespace player::files;

TEST(OpenFilesRules, TitlesAndTheDropTest) {
    struct Case {
        const wchar_t* name;
        const wchar_t* dialogTitle;
        const wchar_t* dropTitle;
        bool dropped;
    } cases[] = {
        {L"C:\\v\\Clip.Part1.flv", L"Clip.Part1", L"Clip.Part1", true},
        {L"C:\\v\\Clip.FLV", L"Clip", L"Clip.FLV", true},
        {L"C:\\v\\a.flv.b.flv", L"a.b", L"a.b", true},
        {L"C:\\v\\nodot", L"nodot", L"nodot", false},
        {L"C:\\v\\clip.flv2", L"clip", L"clip2", true},
        {L"C:\\v\\clip.xflv", L"clip", L"clip.xflv", true},
        {L"D:\\flvclips\\movie", L"movie", L"movie", true},
        {L"C:\\v\\anim.swf", L"anim", L"anim.swf", false},
        {L"C:\\v\\notes.txt", L"notes", L"notes.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogTitle(c.name), c.dialogTitle) << c.name;
        EXPECT_EQ(DropTitle(c.name), c.dropTitle) << c.name;
        EXPECT_EQ(DropTakes(c.name), c.dropped) << c.name;
    }
}

}  // namespace
