// The download task's rules: the safe name, the save path and extension, the OK checks, the store
// line and its checked read-back, the size texts.
#include <gtest/gtest.h>

#include <string>

#include "online/download_rules.h"

using namespace online;

TEST(DownLoadRules, SafeFileNameMakesOneComponent) {
    struct Case {
        std::wstring in, out;
    } cases[] = {
        {L"..\\..\\x", L"_.._x"},
        {L"C:\\x", L"C__x"},
        {L"\\\\host\\share\\x", L"__host_share_x"},
        {L"CON", L"_CON"},
        {L"nul.flv", L"_nul.flv"},
        {L"com7", L"_com7"},
        {L"COM10", L"COM10"},
        {L"a\r\nb", L"a__b"},
        {L"a\tb\u00a0c", L"a_b_c"},
        {L"  .hidden. ", L"hidden"},
        {L"..", L""},
        {L".", L""},
        {L"", L""},
        {L"新闻[1] | A&B?", L"新闻[1] _ A&B_"},
        {L"a/b*c\"d<e>f:g", L"a_b_c_d_e_f_g"},
        {L"视频名称.flv", L"视频名称.flv"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.in), c.out) << c.in.size();
    // capped, never inside a surrogate pair, and still one component
    std::wstring longName(kMaxNameLength - 1, L'a');
    longName += L"\xD83D\xDE00tail";  // a UTF-16 pair across the cap
    std::wstring capped = SafeFileName(longName);
    EXPECT_EQ(capped, std::wstring(kMaxNameLength - 1, L'a'));
    EXPECT_LE(SafeFileName(std::wstring(500, L'x')).size(), kMaxNameLength);
    // a safe name is safe again as it is, the device mark included in the cap
    for (std::wstring in : {L"CON." + std::wstring(kMaxNameLength - 2, L'b'), L"nul" + std::wstring(200, L' ') + L"x",
                            L"CON" + std::wstring(kMaxNameLength, L' ') + L"x", std::wstring(kMaxNameLength + 9, L'c')}) {
        std::wstring once = SafeFileName(in);
        EXPECT_LE(once.size(), kMaxNameLength) << in.size();
        EXPECT_EQ(SafeFileName(once), once) << in.size();
    }
}

TEST(DownLoadRules, SavePathAndExtension) {
    struct Case {
        std::wstring kind, address, folder, name, path;
    } cases[] = {
        {L"Local", L"http://h/a.flv", L"D:\\v", L"clip", L"D:\\v\\clip.flv"},
        {L"Local", L"http://h/a.flv", L"D:\\v\\", L"clip.flv", L"D:\\v\\clip.flv"},
        {L"Local", L"http://h/a.flv", L"D:\\v", L"clip.FLV", L"D:\\v\\clip.FLV"},
        {L"Local", L"http://h/A.FLV", L"D:\\v", L"clip", L"D:\\v\\clip.flv"},
        {L"Swf", L"http://h/A.SWF", L"D:\\v", L"movie", L"D:\\v\\movie.swf"},
        {L"Swf", L"http://h/a.swf", L"D:", L"movie", L"D:\\movie.swf"},
        {L"Swf", L"http://h/a.flv", L"D:\\v", L"movie", L"D:\\v\\movie.flv"},
        // a site's stream is FLV whatever its address ends with
        {L"YouTube", L"http://h/get_video?video_id=1&t=2", L"D:\\v", L"talk.flv", L"D:\\v\\talk.flv"},
        {L"优酷网", L"http://h/x.swf", L"D:\\v", L"a", L"D:\\v\\a.flv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownLoadSavePath(c.folder, c.name, DownLoadExtension(c.kind, c.address)), c.path) << c.path;
}

TEST(DownLoadRules, FullFolderPaths) {
    for (std::wstring ok : {L"C:", L"C:\\", L"d:\\视频", L"D:\\a b\\c\\", L"\\\\host\\share", L"\\\\host\\share\\v"})
        EXPECT_TRUE(IsFullFolderPath(ok)) << ok;
    for (std::wstring bad : {L"", L"C", L"v", L"video\\x", L"C:x", L"C:\\a\\..\\b", L"C:\\.\\b", L"C:\\a\\\\b",
                             L"C:/a", L"\\\\host", L"\\\\host\\", L"C:\\a?\\", L"C:\\a.\\b", L"C:\\a\nb", L"1:\\a"})
        EXPECT_FALSE(IsFullFolderPath(bad)) << bad;
    EXPECT_TRUE(PathInsideFolder(L"D:\\v", L"D:\\v\\a.flv"));
    EXPECT_FALSE(PathInsideFolder(L"D:\\v", L"D:\\v\\sub\\a.flv"));
    EXPECT_FALSE(PathInsideFolder(L"D:\\v", L"D:\\vx\\a.flv"));
    EXPECT_FALSE(PathInsideFolder(L"D:\\v", L"D:\\v\\..\\a.flv"));
    EXPECT_FALSE(PathInsideFolder(L"D:\\v", L"D:\\v\\"));
}

TEST(DownLoadRules, OkChecksInTheirOrder) {
    struct Case {
        NewDownLoadInput in;
        bool exists;
        OkStep step;
        std::wstring message, name, path, address;
    } cases[] = {
        // the address first, even when the folder is empty too
        {{L"Local", L"http://h/page.html", false, L"", L"a"}, true, OkStep::RefuseAddress, kAddressNotResolved},
        // a site's page address that its recipe did not resolve
        {{L"YouTube", L"http://h/watch?v=1", false, L"D:\\v", L"a"}, true, OkStep::RefuseAddress, kAddressNotResolved},
        // resolved: taken although it ends with its query
        {{L"YouTube", L"http://h/get_video?v=1&t=2", true, L"D:\\v", L"talk.flv"}, true, OkStep::Ready, L"",
         L"talk.flv", L"D:\\v\\talk.flv", L"http://h/get_video?v=1&t=2"},
        // 飞视网 can resolve to an empty text
        {{L"飞视网", L"", true, L"D:\\v", L"a"}, true, OkStep::RefuseAddress, kAddressNotResolved},
        // only web addresses are queued
        {{L"Local", L"C:\\films\\a.flv", false, L"D:\\v", L"a"}, true, OkStep::RefuseAddress, kAddressNotResolved},
        {{L"Local", L"file:///c:/a.flv", false, L"D:\\v", L"a"}, true, OkStep::RefuseAddress, kAddressNotResolved},
        {{L"Local", L"http://h/a\r\nb.flv", false, L"D:\\v", L"a"}, true, OkStep::RefuseAddress, kAddressNotResolved},
        {{L"Swf", L"HTTP://H/A.SWF", false, L"", L"a"}, true, OkStep::RefuseFolder, kChooseFolder},
        // a one-character folder would leave a bare file name: refused as no folder
        {{L"Swf", L"http://h/a.swf", false, L"C", L"a"}, true, OkStep::RefuseFolder, kChooseFolder},
        {{L"Swf", L"http://h/a.swf", false, L"..\\x", L"a"}, true, OkStep::RefuseFolder, kChooseFolder},
        {{L"Swf", L"http://h/a.swf", false, L"E:\\new", L"a"}, false, OkStep::AskCreateFolder, kCreateFolder, L"a",
         L"E:\\new\\a.swf", L"http://h/a.swf"},
        // names from outside stay inside the folder
        {{L"Local", L"http://h/a.flv", false, L"D:\\v", L"..\\..\\x"}, true, OkStep::Ready, L"", L"_.._x",
         L"D:\\v\\_.._x.flv", L"http://h/a.flv"},
        {{L"Local", L"http://h/a.flv", false, L"D:\\v", L"CON"}, true, OkStep::Ready, L"", L"_CON", L"D:\\v\\_CON.flv",
         L"http://h/a.flv"},
        // a name at the cap keeps its folder and extension
        {{L"Local", L"http://h/v.flv", false, L"C:\\v", std::wstring(kMaxNameLength - 1, L'a')}, true, OkStep::Ready,
         L"", std::wstring(kMaxNameLength - 1, L'a'), L"C:\\v\\" + std::wstring(kMaxNameLength - 1, L'a') + L".flv",
         L"http://h/v.flv"},
        {{L"Swf", L"http://h/v.swf", false, L"C:\\v", std::wstring(kMaxNameLength + 30, L'a')}, true, OkStep::Ready,
         L"", std::wstring(kMaxNameLength, L'a'), L"C:\\v\\" + std::wstring(kMaxNameLength, L'a') + L".swf",
         L"http://h/v.swf"},
        // an empty name takes the address's file name
        {{L"Local", L"http://h/dir/clip.flv", false, L"D:\\v", L" "}, true, OkStep::Ready, L"", L"clip",
         L"D:\\v\\clip.flv", L"http://h/dir/clip.flv"},
        // "|" would split the stored line
        {{L"Local", L"http://h/a|b.flv", false, L"D:\\v", L"a|b"}, true, OkStep::Ready, L"", L"a_b", L"D:\\v\\a_b.flv",
         L"http://h/a%7Cb.flv"},
    };
    for (const Case& c : cases) {
        NewDownLoadTask t = CheckNewDownLoad(c.in, c.exists);
        EXPECT_EQ(t.step, c.step) << c.in.address << " " << c.in.folder;
        EXPECT_EQ(t.message, c.message) << c.in.address;
        if (c.step == OkStep::Ready || c.step == OkStep::AskCreateFolder) {
            EXPECT_EQ(t.name, c.name);
            EXPECT_EQ(t.savePath, c.path);
            EXPECT_EQ(t.address, c.address);
        }
    }
}

TEST(DownLoadRules, StoreLineAndItsReadBack) {
    EXPECT_EQ(DownLoadKey(L"a", L"D:\\v\\a.flv", L"http://h/a.flv"), L"a|D:\\v\\a.flv|http://h/a.flv");
    EXPECT_EQ(DownLoadValue(L"D:\\v", L"a"), L"D:\\v\\a");
    EXPECT_EQ(DownLoadValue(L"D:\\v\\", L"a.flv"), L"D:\\v\\a.flv");

    auto t = ParseDownLoadKey(L"新闻 [1]|D:\\视频\\新闻 [1].flv|http://h/get?a=1&b=2");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, L"新闻 [1]");
    EXPECT_EQ(t->savePath, L"D:\\视频\\新闻 [1].flv");
    EXPECT_EQ(t->address, L"http://h/get?a=1&b=2");
    EXPECT_TRUE(ParseDownLoadKey(L"m.swf|\\\\nas\\share\\m.swf|https://h/m.swf"));
    EXPECT_TRUE(ParseDownLoadKey(L"m.SWF|C:\\m.SWF|http://h/m.swf"));
    // what the dialog stores is read back, however long or odd its name
    for (std::wstring name : {std::wstring(kMaxNameLength + 5, L'n'), L"CON." + std::wstring(kMaxNameLength, L'b'),
                              std::wstring(L"新闻 [1] | A&B")}) {
        NewDownLoadTask task = CheckNewDownLoad({L"Local", L"http://h/v.flv", false, L"D:\\v", name}, true);
        ASSERT_EQ(task.step, OkStep::Ready) << name.size();
        auto back = ParseDownLoadKey(DownLoadKey(task.name, task.savePath, task.address));
        ASSERT_TRUE(back) << name.size();
        EXPECT_EQ(back->savePath, task.savePath);
    }

    for (std::wstring forged : {
             L"a|C:\\v\\..\\..\\Windows\\a.flv|http://h/a.flv",  // outside its folder
             L"a|C:\\Windows\\system32\\a.dll|http://h/a.flv",     // not a video file
             L"b|C:\\v\\a.flv|http://h/a.flv",                    // not its own name
             L"..|C:\\v\\...flv|http://h/a.flv",
             L"a|a.flv|http://h/a.flv",                           // relative
             L"a|C:a.flv|http://h/a.flv",
             L"a|C:\\v\\a.flv|file:///C:/x",                      // not a web address
             L"a|C:\\v\\a.flv|C:\\x.flv",
             L"a|C:\\v\\a.flv|http://h/a.flv|extra",
             L"a||C:\\v\\a.flv|http://h/a.flv",
             L"a\tb|C:\\v\\a\tb.flv|http://h/a.flv",
             L"a|C:\\v\\a.flv",
             L"",
         })
        EXPECT_FALSE(ParseDownLoadKey(forged)) << forged;
}

TEST(DownLoadRules, FormatSize) {
    struct Case {
        std::wstring in, out;
    } cases[] = {
        {L"0", L"0B"},       {L"1023", L"1023B"},   {L"1024", L"1.Kb"},      {L"1536", L"1.5Kb"},
        {L"2048", L"2.Kb"},  {L"1048575", L"1024.Kb"}, {L"1048576", L"1.Mb"}, {L"1572864", L"1.5Mb"},
        {L"1073741824", L"1.Gb"}, {L"5000000000", L"4.66Gb"}, {L"abc", L"abcB"}, {L"12abc", L"12abcB"},
        {L"-5", L"-5B"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSize(c.in), c.out) << c.in;
    EXPECT_EQ(FormatPercent(5), L"05%");
    EXPECT_EQ(FormatPercent(0), L"00%");
    EXPECT_EQ(FormatPercent(100), L"100%");
}
