// "InfoList.dat": the system's INI writer checked through our own lister.
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "testsupport/responder.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"

using namespace PubModel;
using startup_test::ReadBytes;
using startup_test::TempFolder;
using startup_test::WriteBytes;
using V = std::vector<std::wstring>;

namespace {

class ListStore : public ::testing::Test {
protected:
    testsupport::TestResponder boxes;  // any message box fails the test unless a test queues one
    TempFolder dir;
    std::wstring file = dir / L"InfoList.dat";

    V List(const std::wstring& section) {
        V keys;
        GetIniKeys(keys, section, file);
        return V(keys.begin() + (keys.empty() ? 0 : 1), keys.end());
    }
    void Add(const std::wstring& section, const std::wstring& key, const std::wstring& value = L"1") {
        WriteIniValue(section, key, value, file);
    }
};

TEST_F(ListStore, NewEntriesGoToTheEndOfTheirSectionAndRewritesKeepTheirPlace) {
    Add(L"RecPlayList", L"a|C:\\a.flv");
    Add(L"URLList", L"http://x/1.flv");
    Add(L"RecPlayList", L"b|C:\\b.flv");
    Add(L"RecPlayList", L"A|C:\\A.FLV", L"2");  // the same key in other letters
    Add(L"RecPlayList", L"c|C:\\c.flv");
    EXPECT_EQ(List(L"RecPlayList"), (V{L"a|C:\\a.flv", L"b|C:\\b.flv", L"c|C:\\c.flv"}));
    EXPECT_EQ(List(L"recplaylist"), List(L"RecPlayList"));
    EXPECT_EQ(List(L"URLList"), (V{L"http://x/1.flv"}));
    EXPECT_NE(ReadBytes(file).find("a|C:\\a.flv=2\r\n"), std::string::npos) << ReadBytes(file);
}

TEST_F(ListStore, DeletingAKeyAndClearingASection) {
    for (const wchar_t* k : {L"one", L"two", L"three"}) Add(L"SearchList", k);
    Add(L"DownLoadFolder", L"D:\\下载\\");
    WriteIniValue(L"SearchList", std::wstring(L"two"), std::nullopt, file);
    EXPECT_EQ(List(L"SearchList"), (V{L"one", L"three"}));
    WriteIniValue(L"SearchList", std::nullopt, std::nullopt, file);
    EXPECT_EQ(List(L"SearchList"), V{});
    EXPECT_EQ(List(L"DownLoadFolder"), (V{L"D:\\下载\\"}));
    // clearing what is not there is no failure
    WriteIniValue(L"SearchList", std::nullopt, std::nullopt, file);
    WriteIniValue(L"NoSuchList", std::wstring(L"x"), std::nullopt, file);
    WriteIniValue(L"URLList", std::nullopt, std::nullopt, dir / L"missing.dat");
}

TEST_F(ListStore, AnAddressWithQueryAndPercentSurvivesWriteListDelete) {
    const std::wstring address = L"http://v.example.com/play.php?id=9&name=%E4%B8%AD&p=50%";
    const std::wstring task = L"视频|D:\\下载\\视频.flv|" + address;
    Add(L"URLList", L"http://first/");
    Add(L"URLList", address);
    Add(L"DownLoadList", task, L"D:\\下载\\视频");
    EXPECT_EQ(List(L"URLList"), (V{L"http://first/", address}));
    EXPECT_EQ(List(L"DownLoadList"), (V{task}));
    Add(L"URLList", address);  // again: still one entry, same place
    EXPECT_EQ(List(L"URLList"), (V{L"http://first/", address}));
    WriteIniValue(L"DownLoadList", List(L"DownLoadList")[0], std::nullopt, file);
    WriteIniValue(L"URLList", List(L"URLList")[1], std::nullopt, file);
    EXPECT_EQ(List(L"DownLoadList"), V{});
    EXPECT_EQ(List(L"URLList"), (V{L"http://first/"}));
}

TEST_F(ListStore, EntriesWrittenBeforeEscapingListUnchangedAndCanBeDeleted) {
    WriteBytes(file,
               "[DownLoadList]\r\n"
               "v|C:\\v.flv|http://x/a%20b.flv=C:\\v\r\n"
               "w|C:\\w.flv|http://x/100%.flv=C:\\w\r\n"
               "[URLList]\r\n"
               "http://x/q%3D1=1\r\n");
    const V old{L"v|C:\\v.flv|http://x/a%20b.flv", L"w|C:\\w.flv|http://x/100%.flv"};
    EXPECT_EQ(List(L"DownLoadList"), old);
    EXPECT_EQ(List(L"URLList"), (V{L"http://x/q=1"}));
    // rewriting an old entry keeps it where it is instead of adding an escaped twin
    Add(L"DownLoadList", old[0], L"C:\\v");
    EXPECT_EQ(List(L"DownLoadList"), old);
    WriteIniValue(L"DownLoadList", old[1], std::nullopt, file);
    WriteIniValue(L"DownLoadList", old[0], std::nullopt, file);
    WriteIniValue(L"URLList", std::wstring(L"http://x/q=1"), std::nullopt, file);
    EXPECT_EQ(List(L"DownLoadList"), V{});
    EXPECT_EQ(List(L"URLList"), V{});
}

// The profile API's own view of a section: its keys as the system lists them.
V ProfileKeys(const std::wstring& section, const std::wstring& file) {
    std::vector<wchar_t> buf(65536);
    DWORD n = GetPrivateProfileStringW(section.c_str(), nullptr, L"", buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
    V keys;
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) keys.emplace_back(p);
    return keys;
}
V ProfileSections(const std::wstring& file) {
    std::vector<wchar_t> buf(65536);
    DWORD n = GetPrivateProfileSectionNamesW(buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
    V names;
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) names.emplace_back(p);
    return names;
}

TEST_F(ListStore, KeysThatLookLikeIniSyntaxRoundTripThroughTheProfileApi) {
    const V keys = {L"[HD] film|C:\\视频\\a.flv",
                    L"plain|C:\\b.flv",
                    L"[URLList]x",
                    L"a]b[c",
                    L"]",
                    L"[",
                    L"x=y|http://h/?a=1&b=2",
                    L"two\r\nlines",
                    L"100%|%5B|%3D",
                    L"%5Bkept",
                    L"=[",
                    L"last|C:\\z.flv"};
    for (const auto& k : keys) Add(L"RecPlayList", k);
    Add(L"URLList", L"http://after/");
    EXPECT_EQ(List(L"RecPlayList"), keys);
    EXPECT_EQ(List(L"URLList"), (V{L"http://after/"}));
    // the system reads no section the program did not write, and each entry's value by its stored key
    EXPECT_EQ(ProfileSections(file), (V{L"RecPlayList", L"URLList"}));
    EXPECT_EQ(ProfileKeys(L"RecPlayList", file).size(), keys.size());
    for (const auto& k : keys) {
        wchar_t value[16];
        GetPrivateProfileStringW(L"RecPlayList", EscapeIniKey(k).c_str(), L"", value, 16, file.c_str());
        EXPECT_STREQ(value, L"1") << testing::PrintToString(runtime::ToUtf8(k));
    }
    // rewriting and deleting find the same entries
    Add(L"RecPlayList", keys[0], L"2");
    EXPECT_EQ(List(L"RecPlayList"), keys);
    for (const auto& k : keys) WriteIniValue(L"RecPlayList", k, std::nullopt, file);
    EXPECT_EQ(List(L"RecPlayList"), V{});
    EXPECT_EQ(List(L"URLList"), (V{L"http://after/"}));
}

TEST_F(ListStore, Utf16FilesWithAByteOrderMarkListAsTheProfileApiReadsThem) {
    const std::wstring text = L"[RecPlayList]\r\n视频|C:\\a.flv=1\r\nb|C:\\b.flv=1\r\n[URLList]\r\nhttp://u/=1\r\n";
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (wchar_t c : text) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        WriteBytes(file, bytes);
        for (const wchar_t* section : {L"RecPlayList", L"URLList"}) {
            EXPECT_EQ(List(section), ProfileKeys(section, file)) << runtime::ToUtf8(section);
        }
        EXPECT_EQ(List(L"RecPlayList"), (V{L"视频|C:\\a.flv", L"b|C:\\b.flv"}));
        // what the program then writes is listed too
        Add(L"URLList", L"http://new/");
        EXPECT_EQ(List(L"URLList"), ProfileKeys(L"URLList", file));
        EXPECT_EQ(List(L"URLList"), (V{L"http://u/", L"http://new/"}));
    }
}

TEST_F(ListStore, TheFileIsAnsiText) {
    Add(L"SearchList", L"功夫熊猫");
    std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find(runtime::ToAnsi(L"功夫熊猫") + "=1\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_EQ(List(L"SearchList"), (V{L"功夫熊猫"}));
}

TEST_F(ListStore, NothingToListLeavesTheArrayAlone) {
    Add(L"URLList", L"x");
    WriteBytes(dir / L"Empty.dat", "[URLList]\r\nno entries here\r\n");
    const V sentinel{L"keep", L"me"};
    V keys = sentinel;
    GetIniKeys(keys, L"URLList", dir / L"Empty.dat");
    GetIniKeys(keys, L"Missing", file);
    GetIniKeys(keys, L"URLList", dir / L"none.dat");
    GetIniKeys(keys, L"URL=List", file);
    EXPECT_EQ(keys, sentinel);
    V fresh;
    EXPECT_EQ(SafeUBound(fresh), 0);
    GetIniKeys(fresh, L"URLList", file);
    EXPECT_EQ(SafeUBound(fresh), 1);
    EXPECT_EQ(fresh[0], L"");
    EXPECT_EQ(fresh[1], L"x");
}

TEST_F(ListStore, ListingMakesTheWindowsFolderCurrent) {
    Add(L"URLList", L"x");
    SetCurrentDirectoryW(dir.Path().c_str());
    V keys;
    GetIniKeys(keys, L"URLList", file);
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(lstrcmpiW(EnsureBackslash(current).c_str(), GetWindowsDir().c_str()), 0);
    EXPECT_GT(IniLineCount(), 0);
}

TEST_F(ListStore, AFailedWriteSaysSo) {
    boxes.MsgBox(runtime::vbOK);
    // into a folder that does not exist
    WriteIniValue(L"URLList", std::wstring(L"x"), std::wstring(L"1"), dir / L"no\\such\\InfoList.dat");
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].prompt, L"写入信息时出错,请确定您有足够的权限！");
    EXPECT_EQ(boxes.Requests()[0].title, L"提示");
    EXPECT_EQ(boxes.Requests()[0].flags, runtime::vbCritical);
}

// ---- names outside the code page -----------------------------------------------------------

const std::wstring kNewName = L"niño 한국 🎬";  // ñ, Hangul and an emoji: none of them in code page 936

// The section as the system reads it: its "key=value" lines.
V ProfileSection(const std::wstring& section, const std::wstring& file) {
    std::vector<wchar_t> buf(65536);
    DWORD n = GetPrivateProfileSectionW(section.c_str(), buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
    V lines;
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) lines.emplace_back(p);
    return lines;
}
std::wstring ProfileValue(const std::wstring& section, const std::wstring& key, const std::wstring& file) {
    wchar_t buf[1024] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), L"(none)", buf, 1024, file.c_str());
    return buf;
}
// The bytes of text in UTF-16 LE after its byte-order mark, by the system's own conversion.
std::string Utf16File(const std::wstring& text) {
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
bool IsUtf16(const std::string& bytes) { return bytes.rfind("\xFF\xFE", 0) == 0; }

const wchar_t* const kSections[] = {L"RecPlayList", L"URLList", L"SearchList", L"DownLoadFolder", L"DownLoadList"};

TEST_F(ListStore, WhileEveryTextFitsTheFileIsWhatTheSystemWritesByteForByte) {
    ASSERT_EQ(GetACP(), 936u) << "the tests run on the program's own Chinese system";
    const std::wstring twin = dir / L"Twin.dat";
    const std::string start = runtime::ToAnsi(L"; 说明\r\n[RecPlayList]\r\n旧|C:\\旧.flv=1\r\n\r\n[URLList]\nhttp://x/=1\n");
    WriteBytes(file, start);
    WriteBytes(twin, start);
    const struct {
        const wchar_t* section;
        std::wstring key, value;
    } writes[] = {
        {L"RecPlayList", L"功夫熊猫|C:\\视频\\功夫熊猫.flv", L"1"},
        {L"URLList", L"http://v.example.com/视频/a b.flv", L"1"},
        {L"SearchList", L"功夫", L"1"},
        {L"DownLoadFolder", L"D:\\下载", L"1"},
        {L"DownLoadList", L"片|D:\\下载\\片.flv|http://x/片.flv", L"D:\\下载\\片"},
    };
    for (const auto& w : writes) {
        WriteIniValue(w.section, w.key, w.value, file);
        ASSERT_TRUE(WritePrivateProfileStringW(w.section, EscapeIniKey(w.key).c_str(), w.value.c_str(), twin.c_str()));
        EXPECT_EQ(ReadBytes(file), ReadBytes(twin)) << runtime::ToUtf8(w.section);
    }
    EXPECT_FALSE(IsUtf16(ReadBytes(file)));
    EXPECT_EQ(List(L"RecPlayList"), (V{L"旧|C:\\旧.flv", L"功夫熊猫|C:\\视频\\功夫熊猫.flv"}));
}

TEST_F(ListStore, ANameOutsideTheCodePageTurnsTheFileToUtf16KeepingEveryEntry) {
    // a file as the program wrote it so far, and a hand's comment, blank line and bare LF
    const std::string ansi = runtime::ToAnsi(
        L"[RecPlayList]\r\n功夫熊猫|C:\\视频\\a.flv=1\r\nb|C:\\b.flv=1\r\n; 注释\r\n\r\n"
        L"[URLList]\nhttp://x/%E4%B8%AD.flv=1\n[SearchList]\r\n熊猫=1\r\n"
        L"[DownLoadFolder]\r\nD:\\下载=1\r\n[DownLoadList]\r\n片|D:\\下载\\片.flv|http://x/片.flv=D:\\下载\\片\r\n");
    WriteBytes(file, ansi);
    std::vector<V> before;
    for (const wchar_t* section : kSections) before.push_back(ProfileSection(section, file));

    const std::wstring folder = L"D:\\" + kNewName;
    const std::wstring recent = kNewName + L"|" + folder + L"\\" + kNewName + L".flv";
    const std::wstring address = L"http://127.0.0.1/" + kNewName + L"/" + kNewName + L".flv";
    const std::wstring task = L"plain|" + folder + L"\\plain.flv|http://127.0.0.1/plain.flv";
    Add(L"RecPlayList", recent);
    const std::string converted = ReadBytes(file);
    ASSERT_TRUE(IsUtf16(converted)) << converted;
    // every old line is there as the system read it, the new entry after them
    for (size_t i = 0; i < std::size(kSections); ++i) {
        V now = ProfileSection(kSections[i], file);
        if (i == 0) {
            ASSERT_FALSE(now.empty());
            EXPECT_EQ(now.back(), recent + L"=1");
            now.pop_back();
        }
        EXPECT_EQ(now, before[i]) << runtime::ToUtf8(kSections[i]);
    }
    EXPECT_NE(converted.find(Utf16File(L"; 注释").substr(2)), std::string::npos) << "the comment stays";

    // every section takes such names, and the lists read them whole
    Add(L"URLList", address);
    Add(L"SearchList", kNewName);
    Add(L"DownLoadFolder", folder);
    Add(L"DownLoadList", task, folder + L"\\plain");
    EXPECT_TRUE(IsUtf16(ReadBytes(file)));
    EXPECT_EQ(List(L"RecPlayList"), (V{L"功夫熊猫|C:\\视频\\a.flv", L"b|C:\\b.flv", recent}));
    EXPECT_EQ(List(L"URLList"), (V{L"http://x/%E4%B8%AD.flv", address}));
    EXPECT_EQ(List(L"SearchList"), (V{L"熊猫", kNewName}));
    EXPECT_EQ(List(L"DownLoadFolder"), (V{L"D:\\下载", folder}));
    EXPECT_EQ(List(L"DownLoadList"), (V{L"片|D:\\下载\\片.flv|http://x/片.flv", task}));
    EXPECT_EQ(ProfileValue(L"DownLoadList", task, file), folder + L"\\plain");
    for (const wchar_t* section : kSections)
        EXPECT_EQ(List(section), ProfileKeys(section, file)) << runtime::ToUtf8(section);

    // it stays Unicode: what fits is written into it as well, deletes find their entries
    Add(L"SearchList", L"功夫");
    WriteIniValue(L"RecPlayList", recent, std::nullopt, file);
    WriteIniValue(L"URLList", std::nullopt, std::nullopt, file);
    EXPECT_TRUE(IsUtf16(ReadBytes(file)));
    EXPECT_EQ(List(L"SearchList"), (V{L"熊猫", kNewName, L"功夫"}));
    EXPECT_EQ(List(L"RecPlayList"), (V{L"功夫熊猫|C:\\视频\\a.flv", L"b|C:\\b.flv"}));
    EXPECT_EQ(List(L"URLList"), V{});
}

TEST_F(ListStore, AFileThatDoesNotExistStartsAsUtf16WhenItsFirstNameNeedsIt) {
    Add(L"SearchList", kNewName);
    EXPECT_EQ(ReadBytes(file), Utf16File(L"[SearchList]\r\n" + kNewName + L"=1\r\n"));
    EXPECT_EQ(List(L"SearchList"), V{kNewName});
    // a value alone, in a section that is new
    const std::wstring other = dir / L"Other.dat";
    WriteIniValue(L"DownLoadList", std::wstring(L"t"), L"D:\\" + kNewName, other);
    EXPECT_EQ(ProfileValue(L"DownLoadList", L"t", other), L"D:\\" + kNewName);
    EXPECT_TRUE(IsUtf16(ReadBytes(other)));
    // an empty file the same
    WriteBytes(dir / L"Empty.dat", "");
    WriteIniValue(kNewName, std::wstring(L"k"), std::wstring(L"1"), dir / L"Empty.dat");
    EXPECT_EQ(ProfileKeys(kNewName, dir / L"Empty.dat"), V{L"k"});
}

TEST_F(ListStore, AFileCutShortKeepsWhatTheSystemReadInIt) {
    const std::string whole = runtime::ToAnsi(L"[SearchList]\r\n功夫=1\r\n熊");
    WriteBytes(file, whole.substr(0, whole.size() - 1));  // half a character at its end, no line end
    const V before = ProfileSection(L"SearchList", file);
    Add(L"SearchList", kNewName);
    V after = ProfileSection(L"SearchList", file);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), kNewName + L"=1");
    after.pop_back();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(IsUtf16(ReadBytes(file)));
}

TEST_F(ListStore, FilesThatHoldUnicodeAlreadyAreNotConverted) {
    const std::wstring text = L"[URLList]\r\nhttp://u/=1\r\n";
    const std::string utf8 = "\xEF\xBB\xBF" + runtime::ToUtf8(text);
    for (const std::string& start : {Utf16File(text), utf8}) {
        WriteBytes(file, start);
        Add(L"URLList", L"http://u/" + kNewName);
        EXPECT_EQ(ReadBytes(file).substr(0, 3), start.substr(0, 3)) << "the same encoding";
        EXPECT_EQ(List(L"URLList"), (V{L"http://u/", L"http://u/" + kNewName}));
        EXPECT_EQ(List(L"URLList"), ProfileKeys(L"URLList", file));
    }
}

}  // namespace
