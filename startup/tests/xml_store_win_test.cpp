// "Config.xml": reads, writes, files in the encodings users save, and files that must stay as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string_view>

#include "runtime/core/encoding.h"
#include "startup/pub_model.h"
#include "startup/settings.h"
#include "startup/tests/config_encodings.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/host_shell.h"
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

// ---- files in the encodings users' editors save (config_encodings.py makes them) ----

std::wstring Host(const std::string& unixPath) { return runtime::FromUtf8(testsupport::HostPath(unixPath)); }

// A folder of this process under the tests' work folder, which Linux reaches by the same name.
class EncodedConfigFiles : public ::testing::Test {
protected:
    const std::string fixtures = testsupport::Env("ZAVFLV_XML_FIXTURES");
    const std::vector<startup_test::EncodedConfig> cases =
        startup_test::EncodedConfigs(ReadBytes(Host(fixtures + "/cases.tsv")));
    const std::string work = testsupport::Env("ZAVFLV_XML_WORK") + "/" + std::to_string(GetCurrentProcessId());
    std::vector<std::string> made;

    void SetUp() override {
        ASSERT_GE(cases.size(), 8u) << fixtures;
        CreateDirectoryW(Host(testsupport::Env("ZAVFLV_XML_WORK")).c_str(), nullptr);
        CreateDirectoryW(Host(work).c_str(), nullptr);
    }
    void TearDown() override {
        for (const std::string& name : made) DeleteFileW(Host(work + "/" + name).c_str());
        RemoveDirectoryW(Host(work).c_str());
    }
    // The fixture copied into the work folder; its name there.
    std::wstring Copy(const std::string& name) {
        const std::wstring file = Host(work + "/" + name + ".xml");
        WriteBytes(file, ReadBytes(Host(fixtures + "/" + name + ".xml")));
        made.push_back(name + ".xml");
        return file;
    }
    std::string Expected(const std::string& name) { return ReadBytes(Host(fixtures + "/" + name + ".expected.xml")); }
    // What the oracle reads in the work folder's files.
    startup_test::OracleAttributes Oracle() {
        std::string command = "/usr/bin/python3 '" + testsupport::Env("ZAVFLV_XML_ORACLE") + "' read";
        for (const std::string& name : made) command += " '" + work + "/" + name + "'";
        return startup_test::ParseOracle(testsupport::HostShell(command).value_or(""));
    }
};

// Read, an attribute changed and one added: the bytes Python writes for them (the mark, the
// declaration, the line breaks and every other byte kept), which the oracle parses in their
// encoding; a value the encoding cannot carry leaves every byte.
TEST_F(EncodedConfigFiles, AreReadAndWrittenInTheirOwnEncoding) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = Copy(c.name);
        if (!startup_test::SystemConverts(CodePageOfEncoding(c.encoding))) {
            const std::string original = ReadBytes(file);
            EXPECT_EQ(ReadXmlAttr(file, L"player", L"lastfolder"), L"");
            WriteXmlAttr(file, L"player", L"lastfolder", c.written);
            EXPECT_EQ(ReadBytes(file), original);
            continue;
        }
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"lastfolder"), c.held);
        EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), L"Vista");
        WriteXmlAttr(file, L"player", L"lastfolder", c.written);
        WriteXmlAttr(file, L"player", L"search", c.added);
        const std::string expected = Expected(c.name);
        EXPECT_EQ(ReadBytes(file), expected);
        for (const wchar_t* attribute : {L"lastfolder", L"new"}) {
            WriteXmlAttr(file, L"player", attribute, c.refused);
            EXPECT_EQ(ReadBytes(file), expected) << attribute;
        }
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"lastfolder"), c.written);
        EXPECT_EQ(ReadXmlAttr(file, L"player", L"search"), c.added);
    }
    const auto oracle = Oracle();
    for (const auto& c : cases) {
        const std::string file = c.name + ".xml";
        auto said = [&](const char* element, const char* attribute) {
            return startup_test::OracleValue(oracle, file, element, attribute);
        };
        const bool converted = startup_test::SystemConverts(CodePageOfEncoding(c.encoding));
        EXPECT_EQ(said("ERROR", ""), L"(missing)") << file;
        EXPECT_EQ(said("player", "lastfolder"), converted ? c.written : c.held) << file;
        EXPECT_EQ(said("player", "search"), converted ? c.added : L"(missing)") << file;
        EXPECT_EQ(said("player", "max"), L"false") << file;
        EXPECT_EQ(said("skin", "name"), L"Vista") << file;
    }
}

// What the main window saves through its settings in a run (its hand-over windows at start, its
// place at close, the hand-over withdrawn), twice, on Notepad's "Unicode" file: it stays UTF-16 with
// its mark and CRLF line breaks, the oracle reads every value, and the second run reads the first's.
TEST_F(EncodedConfigFiles, TheSavesOfTwoRunsKeepAUtf16File) {
    const std::wstring file = Copy("utf16le-bom-crlf");
    const std::string before = ReadBytes(file);
    const startup::Settings settings(file);
    using startup::Setting;
    for (const wchar_t* place : {L"10,20,640,480", L"30,40,800,600"}) {
        settings.Write({{Setting::Hwnd1, L"1234"}, {Setting::Hwnd2, L"5678"}});
        EXPECT_EQ(settings.Read(Setting::Hwnd1), L"1234");
        settings.Write({{Setting::Max, L"false"}, {Setting::PlayerWnd, place}});
        settings.Write({{Setting::Hwnd1, L""}, {Setting::Hwnd2, L""}});
        EXPECT_EQ(settings.Read(Setting::PlayerWnd), place);
        EXPECT_EQ(settings.Read(Setting::LastFolder), L"D:\\视频\\");
    }
    const std::string after = ReadBytes(file);
    EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
    auto lines = [](const std::string& bytes) {
        std::size_t n = 0;
        for (std::size_t at = bytes.find(std::string("\r\0\n\0", 4)); at != std::string::npos;
             at = bytes.find(std::string("\r\0\n\0", 4), at + 4))
            ++n;
        return n;
    };
    EXPECT_EQ(lines(after), lines(before));
    const auto oracle = Oracle();
    auto said = [&](const char* attribute) {
        return startup_test::OracleValue(oracle, "utf16le-bom-crlf.xml", "player", attribute);
    };
    EXPECT_EQ(said("playerwnd"), L"30,40,800,600");
    EXPECT_EQ(said("max"), L"false");
    EXPECT_EQ(said("hwnd1"), L"");
    EXPECT_EQ(said("lastfolder"), L"D:\\视频\\");
}

// A Config.xml whose tool wrote a document type line (UTF-8 as the user met it, GB2312 naming a DTD
// on a closed port of this machine): the main window's saves of a run read the settings and keep
// the line and every other byte, and the oracle reads the values. One whose document type declares
// an entity reads as no settings and keeps every byte.
TEST_F(EncodedConfigFiles, TheSavesOfARunKeepADocumentTypeLine) {
    using startup::Setting;
    for (const char* name : {"utf8.doctype", "gb2312.doctype-public", "utf16le-bom-crlf.doctype-subset"}) {
        SCOPED_TRACE(name);
        const std::wstring file = Copy(name);
        const bool declares = std::string_view(name).ends_with("-subset");
        const std::string before = ReadBytes(file);
        const startup::Settings settings(file);
        EXPECT_EQ(settings.Read(Setting::LastFolder), declares ? L"" : L"D:\\视频\\");
        EXPECT_EQ(ReadXmlAttr(file, L"skin", L"name"), declares ? L"" : L"Vista");
        settings.Write({{Setting::Hwnd1, L"1234"}, {Setting::Hwnd2, L"5678"}});
        settings.Write({{Setting::Max, L"false"}, {Setting::PlayerWnd, L"30,40,800,600"}});
        settings.Write({{Setting::Hwnd1, L""}, {Setting::Hwnd2, L""}});
        const std::string end = "max=\"false\"/>";
        std::string want = before;
        if (!declares)
            want.replace(want.find(end), end.size(), "max=\"false\" hwnd1=\"\" hwnd2=\"\" playerwnd=\"30,40,800,600\"/>");
        EXPECT_EQ(ReadBytes(file), want);
        EXPECT_EQ(settings.Read(Setting::PlayerWnd), declares ? L"" : L"30,40,800,600");
    }
    const auto oracle = Oracle();
    for (const char* file : {"utf8.doctype.xml", "gb2312.doctype-public.xml"}) {
        EXPECT_EQ(startup_test::OracleValue(oracle, file, "player", "playerwnd"), L"30,40,800,600") << file;
        EXPECT_EQ(startup_test::OracleValue(oracle, file, "player", "lastfolder"), L"D:\\视频\\") << file;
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
