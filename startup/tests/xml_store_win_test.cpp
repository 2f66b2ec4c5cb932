// "Config.xml" through the XML DOM: reads, writes, and files that must stay as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "runtime/core/encoding.h"
#include "startup/pub_model.h"
#include "startup/settings.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/testsupport.h"

using namespace PubModel;
using startup_test::ReadBytes;
using startup_test::TempFolder;
using startup_test::WriteBytes;

namespace {

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<config>\r\n"
    "  <player hwnd1=\"123\" max=\"false\"/>\r\n"
    "  <skin name=\"Vista\"/>\r\n"
    "  <general starttotray=\"false\"/>\r\n"
    "</config>\r\n";

class ConfigStore : public ::testing::Test {
protected:
    TempFolder dir;
    std::wstring file = dir / L"Config.xml";
    void SetUp() override { WriteBytes(file, kConfig); }
};

TEST_F(ConfigStore, ReadsAttributesOfTheRootsChildren) {
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"hwnd1"), L"123");
    EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"hwnd2"), L"");
    EXPECT_EQ(ReadXmlAttr(file, L"lrc", L"downloadfolder"), L"");
}

TEST_F(ConfigStore, NamesAreCaseSensitive) {
    EXPECT_EQ(ReadXmlAttr(file, L"Player", L"hwnd1"), L"");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"HWND1"), L"");
    std::string before = ReadBytes(file);
    WriteXmlAttr(file, L"Player", L"hwnd1", L"9");
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(ConfigStore, ValuesRoundTripIncludingChineseAndEmptyText) {
    const std::pair<const wchar_t*, const wchar_t*> values[] = {
        {L"lastfolder", L"D:\\我的视频\\新建文件夹\\"},
        {L"playerwnd", L"10,20,640,480"},
        {L"hwnd1", L""},
        {L"search", L"<&\"'>"},
    };
    for (auto [attr, value] : values) WriteXmlAttr(file, L"player", attr, value);
    for (auto [attr, value] : values) EXPECT_EQ(ReadXmlAttr(file, L"player", attr), value) << attr;
    // everything else is still there
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"max"), L"false");
    EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");
    EXPECT_EQ(ReadXmlAttr(file, L"general", L"starttotray"), L"false");
}

// Every setting of the player is one attribute of "player", named once, read back as written.
TEST_F(ConfigStore, SettingsAreTheAttributesOfThePlayerElement) {
    const startup::Settings settings(file);
    EXPECT_EQ(settings.Read(startup::Setting::Hwnd1), L"123");
    EXPECT_TRUE(settings.Is(startup::Setting::Max, L"false"));
    std::set<std::wstring> names;
    for (size_t i = 0; i < startup::kSettingNames.size(); ++i) {
        const auto s = static_cast<startup::Setting>(i);
        const std::wstring value = L"值" + std::to_wstring(i);
        settings.Write(s, value);
        EXPECT_EQ(ReadXmlAttr(file, L"player", startup::SettingName(s)), value);
        names.insert(startup::SettingName(s));
    }
    EXPECT_EQ(names.size(), startup::kSettingNames.size());
    EXPECT_EQ(startup::SettingName(startup::Setting::Key), std::wstring(L"key"));
    EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");
    // no file: nothing read, nothing created
    const startup::Settings none(dir / L"none.xml");
    none.Write(startup::Setting::OnTop, L"true");
    EXPECT_EQ(none.Read(startup::Setting::OnTop), L"");
    EXPECT_EQ(GetFileAttributesW((dir / L"none.xml").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Several values go in one save; a write of what the file holds already writes nothing (the file
// keeps its own quoting), while an empty value for a missing attribute still adds it.
TEST_F(ConfigStore, SeveralValuesSaveTogetherAndUnchangedOnesWriteNothing) {
    const startup::Settings settings(file);
    settings.Write({{startup::Setting::Hwnd1, L"7"}, {startup::Setting::Hwnd2, L"猫 & 老鼠"}});
    EXPECT_EQ(settings.Read(startup::Setting::Hwnd1), L"7");
    EXPECT_EQ(settings.Read(startup::Setting::Hwnd2), L"猫 & 老鼠");
    EXPECT_EQ(settings.Read(startup::Setting::Max), L"false");
    EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");

    const char quoted[] = "<config><player hwnd1='7' max='false'/></config>";
    WriteBytes(file, quoted);
    settings.Write({{startup::Setting::Hwnd1, L"7"}, {startup::Setting::Max, L"false"}});
    settings.Write(startup::Setting::Max, L"false");
    EXPECT_EQ(ReadBytes(file), quoted);
    settings.Write({{startup::Setting::Hwnd1, L"7"}, {startup::Setting::LastFolder, L""}});
    EXPECT_NE(ReadBytes(file).find("lastfolder=\"\""), std::string::npos) << ReadBytes(file);
    EXPECT_EQ(settings.Read(startup::Setting::Hwnd1), L"7");
}

TEST_F(ConfigStore, WritingToAMissingElementLeavesEveryByte) {
    std::string before = ReadBytes(file);
    WriteXmlAttr(file, L"lrc", L"downloadfolder", L"C:\\");
    WriteXmlAttr(file, L"", L"x", L"1");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(startup_test::CountEntries(dir.Path()), 1);
}

TEST_F(ConfigStore, FilesThatCannotBeUsedStayAsTheyWere) {
    // not XML
    const std::string broken = "<config><player hwnd1=\"1\"></config>";
    WriteBytes(file, broken);
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"hwnd1"), L"");
    WriteXmlAttr(file, L"player", L"hwnd1", L"2");
    EXPECT_EQ(ReadBytes(file), broken);
    // empty
    WriteBytes(file, "");
    WriteXmlAttr(file, L"player", L"hwnd1", L"2");
    EXPECT_EQ(ReadBytes(file), "");
    // read-only
    WriteBytes(file, kConfig);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    WriteXmlAttr(file, L"player", L"hwnd1", L"2");
    EXPECT_EQ(ReadBytes(file), kConfig);
    EXPECT_EQ(startup_test::CountEntries(dir.Path()), 1) << "a temporary file was left behind";
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    // held open by someone who shares nothing
    HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    WriteXmlAttr(file, L"player", L"hwnd1", L"2");
    CloseHandle(lock);
    EXPECT_EQ(ReadBytes(file), kConfig);
    EXPECT_EQ(startup_test::CountEntries(dir.Path()), 1);
}

// Reads may come from a parsed copy kept between calls: every change of the file shows at once.
TEST_F(ConfigStore, ReadsFollowEveryChangeOfTheFile) {
    std::wstring other = dir / L"Other.xml";
    WriteBytes(other, "<config><player hwnd1=\"other\"/></config>");
    std::string same = kConfig;
    same.replace(same.find("123"), 3, "456");  // the same size, written at once
    struct Step {
        const char* what;
        std::function<void()> change;
        const wchar_t* want;
    } steps[] = {
        {"as written", [] {}, L"123"},
        {"rewritten from outside, same size", [&] { WriteBytes(file, same); }, L"456"},
        {"another file in between", [&] { EXPECT_EQ(ReadXmlAttr(other, L"player", L"hwnd1"), L"other"); }, L"456"},
        {"our own write", [&] { WriteXmlAttr(file, L"player", L"hwnd1", L"789"); }, L"789"},
        {"the old bytes back from outside", [&] { WriteBytes(file, kConfig); }, L"123"},
        {"deleted", [&] { DeleteFileW(file.c_str()); }, L""},
        {"made again", [&] { WriteBytes(file, same); }, L"456"},
        {"a write refused (read-only)",
         [&] {
             SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
             WriteXmlAttr(file, L"player", L"hwnd1", L"never");
             SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
         },
         L"456"},
        {"written here in whole", [&] {
             WriteBytes(file, kConfig);
             XmlFileWrittenHere(file);
         }, L"123"},
        {"then from outside, another size", [&] { WriteBytes(file, "<config><player hwnd1=\"12\"/></config>"); }, L"12"},
        {"broken from outside", [&] { WriteBytes(file, "<config><player hwnd1=\"1\"></config>"); }, L""},
    };
    for (const Step& st : steps) {
        st.change();
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"hwnd1"), st.want) << st.what;
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"hwnd1"), st.want) << st.what << ", read again";
    }
}

TEST_F(ConfigStore, AMissingFileReadsEmptyAndIsNeverCreated) {
    std::wstring missing = dir / L"none.xml";
    EXPECT_EQ(ReadXmlAttr(missing, L"player", L"hwnd1"), L"");
    EXPECT_EQ(ReadXmlChildAttr(missing, L"player_window", L"play", L"pos"), L"");
    WriteXmlAttr(missing, L"player", L"hwnd1", L"1");
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ConfigStore, TheFirstOfTwoPlayerElementsCounts) {
    WriteBytes(file, "<config><player a=\"first\"/><player a=\"second\" b=\"only-second\"/></config>");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"a"), L"first");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"b"), L"");
    WriteXmlAttr(file, L"player", L"a", L"changed");
    WriteXmlAttr(file, L"player", L"c", L"new");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"a"), L"changed");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"c"), L"new");
    std::string text = ReadBytes(file);
    EXPECT_NE(text.find("a=\"second\""), std::string::npos) << text;
    EXPECT_NE(text.find("only-second"), std::string::npos) << text;
}

TEST_F(ConfigStore, OnlyDirectChildrenOfTheRootAreElements) {
    WriteBytes(file, "<config><group><player a=\"nested\"/></group><!-- x --><player a=\"direct\"/></config>");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"a"), L"direct");
}

TEST_F(ConfigStore, ChildReadsTheSkinDescriptionShape) {
    WriteBytes(file,
               "<skin><player_window minsize=\"400,300\"><play pos=\"1,2,3,4,5,6\"/><play pos=\"x\"/>"
               "</player_window></skin>");
    EXPECT_EQ(ReadXmlAttr(file, L"player_window", L"minsize"), L"400,300");
    EXPECT_EQ(ReadXmlChildAttr(file, L"player_window", L"play", L"pos"), L"1,2,3,4,5,6");
    EXPECT_EQ(ReadXmlChildAttr(file, L"player_window", L"stop", L"pos"), L"");
    EXPECT_EQ(ReadXmlChildAttr(file, L"player_window", L"Play", L"pos"), L"");
    // asked again, and after the file was written anew with other elements
    EXPECT_EQ(ReadXmlChildAttr(file, L"player_window", L"play", L"pos"), L"1,2,3,4,5,6");
    EXPECT_EQ(ReadXmlAttr(file, L"player_window", L"minsize"), L"400,300");
    WriteBytes(file, "<skin><player_window minsize=\"9,9\"><stop pos=\"7\"/><play pos=\"8\"/></player_window></skin>");
    XmlFileWrittenHere(file);
    EXPECT_EQ(ReadXmlChildAttr(file, L"player_window", L"play", L"pos"), L"8");
    EXPECT_EQ(ReadXmlChildAttr(file, L"player_window", L"stop", L"pos"), L"7");
    EXPECT_EQ(ReadXmlAttr(file, L"player_window", L"minsize"), L"9,9");
}

TEST_F(ConfigStore, DocumentTypesAreRefused) {
    WriteBytes(file,
               "<!DOCTYPE config [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
               "<config><player x=\"&b;\"/></config>");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"x"), L"");
}

// The files a user met: the settings after a comment of ten megabytes are honoured and the comment
// stays; ten megabytes of junk read as no settings, and a write leaves every byte of it.
TEST_F(ConfigStore, TenMegabyteFiles) {
    std::string commented = kConfig;
    const std::string comment = "<!--" + std::string(10 * 1024 * 1024, 'x') + "-->";
    commented.insert(commented.find("  <player"), comment + "\r\n");
    std::string junk(10 * 1024 * 1024, 'j');
    junk.replace(0, 9, "<config>\n");
    const startup::Settings settings(file);
    WriteBytes(file, commented);
    EXPECT_EQ(settings.Read(startup::Setting::Hwnd1), L"123");
    settings.Write({{startup::Setting::OnTop, L"true"}, {startup::Setting::Hwnd1, L""}});
    EXPECT_EQ(settings.Read(startup::Setting::OnTop), L"true");
    EXPECT_EQ(settings.Read(startup::Setting::Hwnd1), L"");
    EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");
    const std::string written = ReadBytes(file);
    EXPECT_NE(written.find(comment), std::string::npos);
    EXPECT_EQ(written.size(), commented.size() + std::string(" ontop=\"true\"").size() - 3);

    WriteBytes(file, junk);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.Read(startup::Setting::OnTop), L"");
        settings.Write(startup::Setting::OnTop, L"false");
    }
    EXPECT_EQ(ReadBytes(file), junk);
    EXPECT_EQ(startup_test::CountEntries(dir.Path()), 1);
}

// Files declared in another encoding, and UTF-16 ones, are read and written by the system's parser.
TEST_F(ConfigStore, FilesInOtherEncodings) {
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : std::wstring(L"<config><player a=\"中文\"/><skin name=\"Vista\"/></config>")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    const struct {
        std::string bytes;
        const wchar_t *held, *written;
    } files[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
         "<config><player a=\"caf\xE9\"/><skin name=\"Vista\"/></config>",
         L"café", L"naïve"},
        {utf16, L"中文", L"视频"},
    };
    for (const auto& f : files) {
        WriteBytes(file, f.bytes);
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"a"), f.held);
        WriteXmlAttr(file, L"player", L"b", f.written);
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"b"), f.written);
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"a"), f.held);
        EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");
    }
}

TEST(ConfigStorePaths, PathsWithChineseAndUrlCharacters) {
    TempFolder dir;
    std::wstring sub = dir / L"播放器 #1 %20";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    std::wstring file = sub + L"\\Config.xml";
    WriteBytes(file, kConfig);
    WriteXmlAttr(file, L"player", L"hint", L"false");
    EXPECT_EQ(ReadXmlAttr(file, L"player", L"hint"), L"false");
}

TEST(ShippedConfig, RootConfigWithAnEmptyPlayerAndTheVistaSkin) {
    std::wstring shipped = runtime::FromUtf8(testsupport::SourceDir()) + L"\\startup\\Config.xml";
    std::string bytes = ReadBytes(shipped);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ReadXmlAttr(shipped, L"skin", L"name"), L"Vista");
    EXPECT_NE(bytes.find("<config>"), std::string::npos);
    EXPECT_NE(bytes.find("<player/>"), std::string::npos);
    // the program folder gets it; once the program ran there (./run.sh) it holds its settings too
    std::wstring installed = runtime::FromUtf8(testsupport::ProgramDir()) + L"\\Config.xml";
    EXPECT_EQ(ReadXmlAttr(installed, L"skin", L"name"), L"Vista");
    TempFolder dir;
    WriteBytes(dir / L"Config.xml", bytes);
    WriteXmlAttr(dir / L"Config.xml", L"player", L"ontop", L"true");
    EXPECT_EQ(ReadXmlAttr(dir / L"Config.xml", L"player", L"ontop"), L"true");
    EXPECT_EQ(ReadXmlAttr(dir / L"Config.xml", L"skin", L"name"), L"Vista");
}

}  // namespace
