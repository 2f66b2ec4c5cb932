// "Config.xml" as text: what is XML and what is not, values as a parser gives them, writes that
// change only the value, and files of ten megabytes (a long comment, junk).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "startup/code_pages.h"
#include "startup/tests/config_encodings.h"
#include "startup/xml_text.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

using PubModel::XmlText;
using Verdict = XmlText::Verdict;
using Result = XmlText::Change::Result;

namespace {

// The bytes a write gives: "" when the text holds the values already, nullopt when it is refused.
std::optional<std::string> Written(const XmlText& text, std::wstring_view element,
                                   const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    XmlText::Change change = text.WithAttributes(element, values);
    if (change.result == Result::Unchanged) return std::string();
    if (change.result == Result::Refused) return std::nullopt;
    return change.text->Bytes();
}

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<config>\r\n"
    "  <player hwnd1=\"123\" max='false'/>\r\n"
    "  <skin name=\"Vista\"/>\r\n"
    "</config>\r\n";

struct ShapeCase {
    const char* what;
    std::string text;
    unsigned codePage;  // 0: Broken
};

std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

TEST(XmlText, TellsXmlFromEverythingElse) {
    using namespace std::string_literals;
    const ShapeCase cases[] = {
        {"the shipped file", kConfig, 65001},
        {"no declaration", "<c><player/></c>", 65001},
        {"byte-order mark", "\xEF\xBB\xBF<c/>", 65001},
        {"comments, instructions, CDATA, references",
         "<!-- a - b --><?app x?><c a='&lt;&#x4e2d;&#20013;'><![CDATA[<&]]>t&amp;x<?p?><!----></c><!-- end -->\n",
         65001},
        {"declaration with standalone", "<?xml version='1.0' standalone='yes'?><c/>", 65001},
        {"256 levels", Nested(256), 65001},
        {"GB2312 declared", "<?xml version=\"1.0\" encoding=\"GB2312\"?><c><player a=\"\xD6\xD0\"/></c>", 20936},
        {"gbk, a character whose second byte is ']' before ']>'",
         "<?xml version='1.0' encoding='gbk'?><c>\x81]]></c>", 936},
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><c a='caf\xE9'/>", 28591},
        {"windows-1251 in capitals", "<?xml version='1.0' encoding='WINDOWS-1251'?><c a='\xCC\xE8\xF0'/>", 1251},
        {"GB18030, four bytes", "<?xml version='1.0' encoding='GB18030'?><c a='\x95\x32\x82\x36'/>",
         startup_test::SystemConverts(54936) ? 54936u : 0u},
        {"UTF-16 with its mark", "\xFF\xFE<\0c\0/\0>\0"s, 1200},
        {"UTF-16 big-endian with its mark", "\xFE\xFF\0<\0c\0/\0>"s, 1201},
        {"UTF-16 big-endian without a mark", "\0<\0c\0/\0>"s, 1201},
        {"UTF-16 with a pair of surrogates", "\xFF\xFE<\0c\0 \0a\0=\0'\0\x34\xD8\x1E\xDD'\0/\0>\0"s, 1200},
        {"UTF-16 mark over a UTF-8 declaration",
         "\xFF\xFE" + PubModel::Utf16Bytes(L"<?xml version='1.0' encoding='UTF-8'?><c/>", false), 1200},
        {"UTF-8 mark over a GB2312 declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='GB2312'?><c a='\xE4\xB8\xAD'/>",
         65001},
        {"UTF-16 declared over 8-bit bytes, as older saves left it",
         "<?xml version='1.0' encoding='UTF-16'?><c a='\xE4\xB8\xAD'/>", 65001},
        {"UTF-16 junk", "\xFF\xFEj\0u\0n\0k\0"s, 0},
        {"empty", "", 0},
        {"only a comment", "<!-- c -->", 0},
        {"unclosed", "<c><player hwnd1=\"1\"></c>", 0},
        {"cut short", "<c><player/>", 0},
        {"two roots", "<c/><d/>", 0},
        {"text outside the root", "<c/>x", 0},
        {"undeclared entity", "<c a='&nbsp;'/>", 0},
        {"bare ampersand", "<c>a & b</c>", 0},
        {"< in a value", "<c a='<'/>", 0},
        {"duplicate attribute", "<c><p a='1' b='2' a='3'/></c>", 0},
        {"attributes run together", "<c a='1'b='2'/>", 0},
        {"attribute without value", "<c a/>", 0},
        {"-- inside a comment", "<c><!-- a -- b --></c>", 0},
        {"]]> in text", "<c>]]></c>", 0},
        {"document type", "<!DOCTYPE c [<!ENTITY a \"x\">]><c>&a;</c>", 0},
        {"declaration not first", " <?xml version='1.0'?><c/>", 0},
        {"declaration without version", "<?xml encoding='UTF-8'?><c/>", 0},
        {"declaration with a wrong version", "<?xml version='1.x'?><c/>", 0},
        {"declaration with a wrong standalone", "<?xml version='1.0' standalone='maybe'?><c/>", 0},
        {"reserved instruction", "<c><?XML x?></c>", 0},
        {"comment ending in ---", "<c><!-- a ---></c>", 0},
        {"257 levels", Nested(257), 0},
        {"invalid UTF-8", "<c a='\xC3\x28'/>", 0},
        {"overlong UTF-8", "<c a='\xC0\xBC'/>", 0},
        {"control character", "<c>\x01</c>", 0},
        {"reference to a control character", "<c>&#1;</c>", 0},
        {"reference past Unicode", "<c>&#x110000;</c>", 0},
        {"NUL", "<c>\0</c>"s, 0},
        {"GB2312 declared, broken", "<?xml version=\"1.0\" encoding=\"GB2312\"?><c><player a=\"1\"></c>", 0},
        {"GB2312 declared, a lead byte without its trail", "<?xml version='1.0' encoding='GB2312'?><c a='\xD6'/>", 0},
        {"ISO-8859-1 declared, a control byte", "<?xml version='1.0' encoding='ISO-8859-1'?><c a='\x01'/>", 0},
        {"an encoding without a code page", "<?xml version='1.0' encoding='x-klingon'?><c/>", 0},
        {"a stateful encoding", "<?xml version='1.0' encoding='ISO-2022-JP'?><c/>", 0},
        {"encoding named twice", "<?xml version='1.0' encoding='UTF-8' encoding='UTF-8'?><c/>", 0},
        {"UTF-16 of an odd length", "\xFF\xFE<\0c\0/\0>\0\0"s, 0},
        {"UTF-16 with a lone surrogate", "\xFF\xFE<\0c\0 \0a\0=\0'\0\x34\xD8'\0/\0>\0"s, 0},
        {"UTF-16 with a lone second surrogate", "\xFF\xFE<\0c\0 \0a\0=\0'\0\x1E\xDD'\0/\0>\0"s, 0},
        {"UTF-16 with a control character", "\xFF\xFE<\0c\0>\0\x01\0<\0/\0c\0>\0"s, 0},
    };
    for (const ShapeCase& c : cases) {
        const XmlText text(c.text);
        EXPECT_EQ(text.GetVerdict(), c.codePage ? Verdict::Xml : Verdict::Broken) << c.what;
        EXPECT_EQ(text.CodePage(), c.codePage) << c.what;
    }
}

TEST(XmlText, ReadsValuesAsAnXmlParserGivesThem) {
    const XmlText text(
        "<root><player a=\"1\" q='say \"hi\"' e='&lt;&amp;&gt;&quot;&apos;' ch=\"&#20013;文\" "
        "lines=\"x\r\ny\tz\nw\" refs=\"x&#10;y&#13;&#9;\" astral=\"&#x1F600;\" empty=\"\"/>"
        "<player a=\"second\" b=\"only-second\"/><group><player a=\"nested\"/></group>"
        "<skin name=\"Vista\"><play pos=\"1,2\"/><play pos=\"x\"/></skin><Skin name=\"other\"/></root>");
    ASSERT_EQ(text.GetVerdict(), Verdict::Xml);
    struct {
        const wchar_t *element, *attribute;
        std::optional<std::wstring> want;
    } reads[] = {
        {L"player", L"a", L"1"},
        {L"player", L"q", L"say \"hi\""},
        {L"player", L"e", L"<&>\"'"},
        {L"player", L"ch", L"中文"},
        {L"player", L"lines", L"x y z w"},
        {L"player", L"refs", L"x\ny\r\t"},
        {L"player", L"astral", L"\U0001F600"},
        {L"player", L"empty", L""},
        {L"player", L"b", std::nullopt},
        {L"player", L"A", std::nullopt},
        {L"skin", L"name", L"Vista"},
        {L"Skin", L"name", L"other"},
        {L"group", L"a", std::nullopt},
        {L"play", L"pos", std::nullopt},
        {L"lrc", L"x", std::nullopt},
    };
    for (const auto& r : reads) EXPECT_EQ(text.Attribute(r.element, r.attribute), r.want) << r.attribute;
    EXPECT_EQ(text.ChildAttribute(L"skin", L"play", L"pos"), L"1,2");
    EXPECT_EQ(text.ChildAttribute(L"skin", L"stop", L"pos"), std::nullopt);
    EXPECT_EQ(text.ChildAttribute(L"group", L"player", L"a"), L"nested");
    EXPECT_EQ(text.ChildAttribute(L"player", L"x", L"a"), std::nullopt);
}

// Every value is read back as written, and nothing else of the file changes.
TEST(XmlText, WritesChangeOnlyTheValues) {
    const std::wstring values[] = {
        L"D:\\我的视频\\新建文件夹\\", L"", L"<&\"'>", L"a\tb\nc\r\nd  e", L"\U0001F600", L"10,20,640,480",
    };
    const XmlText text(kConfig);
    for (const std::wstring& value : values)
        for (const wchar_t* attribute : {L"hwnd1", L"max", L"lastfolder"}) {
            auto written = Written(text, L"player", {{attribute, value}});
            ASSERT_TRUE(written.has_value());
            const XmlText again(*written);
            ASSERT_EQ(again.GetVerdict(), Verdict::Xml) << *written;
            EXPECT_EQ(again.Attribute(L"player", attribute), value) << *written;
            EXPECT_EQ(again.Attribute(L"skin", L"name"), L"Vista");
            const std::string before = kConfig;
            const auto tail = before.find("/>");  // the end of the player element stays in place
            EXPECT_EQ(written->substr(written->size() - (before.size() - tail)), before.substr(tail));
            EXPECT_EQ(written->substr(0, before.find("123")), before.substr(0, before.find("123")));
        }
    // several at once, a new one twice: its last value, after the element's last attribute
    auto written = Written(text, L"player", {{L"ontop", L"x"}, {L"hwnd1", L"7"}, {L"ontop", L"true"}});
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("<player hwnd1=\"7\" max='false' ontop=\"true\"/>"), std::string::npos) << *written;
    // what the file holds already changes nothing; an element missing or a character XML cannot
    // hold writes nothing
    EXPECT_EQ(Written(text, L"player", {{L"hwnd1", L"123"}, {L"max", L"false"}}), std::string());
    EXPECT_EQ(Written(text, L"lrc", {{L"a", L"1"}}), std::nullopt);
    EXPECT_EQ(Written(text, L"player", {{L"a", std::wstring(1, L'\x01')}}), std::nullopt);
    EXPECT_EQ(Written(text, L"player", {{L"bad name", L"1"}}), std::nullopt);
    EXPECT_EQ(Written(XmlText("<c><player/>"), L"player", {{L"a", L"1"}}), std::nullopt);
    const auto empty = Written(XmlText("<c><player/></c>"), L"player", {{L"a", L"1"}});
    EXPECT_EQ(empty, "<c><player a=\"1\"/></c>");
}

std::string TenMegabytes(char fill) { return std::string(10 * 1024 * 1024, fill); }

// The file a user met: valid XML whose comment is ten megabytes long.
TEST(XmlText, ATenMegabyteCommentIsReadAndKept) {
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n  <!--";
    file += TenMegabytes('x');
    file += "-->\r\n  <player ontop=\"true\" playerwnd=\"10,20,640,480\"/>\r\n  <skin name=\"Vista\"/>\r\n</config>\r\n";
    const std::size_t size = file.size(), player = file.find("<player");
    const XmlText text(std::move(file));
    ASSERT_EQ(text.GetVerdict(), Verdict::Xml);
    EXPECT_EQ(text.Attribute(L"player", L"ontop"), L"true");
    EXPECT_EQ(text.Attribute(L"player", L"playerwnd"), L"10,20,640,480");
    auto written = Written(text, L"player", {{L"max", L"false"}, {L"ontop", L"false"}});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), size + std::string(" max=\"false\"").size() + 1);
    // the comment and everything before the element stay
    EXPECT_EQ(std::string_view(*written).substr(0, player), std::string_view(text.Bytes()).substr(0, player));
    const XmlText again(std::move(*written));
    EXPECT_EQ(again.Attribute(L"player", L"ontop"), L"false");
    EXPECT_EQ(again.Attribute(L"player", L"max"), L"false");
    EXPECT_EQ(again.Attribute(L"skin", L"name"), L"Vista");
}

// A megabyte of elements: the first of each name counts.
TEST(XmlText, AMegabyteOfElements) {
    std::string file = "<config><skin name=\"Vista\"><play pos=\"1\"/>";
    while (file.size() < 1024 * 1024) file += "<player a=\"1\"><play pos=\"2\"/></player><play pos=\"3\"/>";
    file += "<player a=\"last\"/></skin><player a=\"first\"/><player a=\"second\"/></config>";
    const XmlText text(std::move(file));
    ASSERT_EQ(text.GetVerdict(), Verdict::Xml);
    EXPECT_EQ(text.ChildAttribute(L"skin", L"play", L"pos"), L"1");
    EXPECT_EQ(text.ChildAttribute(L"skin", L"player", L"a"), L"1");
    EXPECT_EQ(text.Attribute(L"player", L"a"), L"first");
    const XmlText again(*Written(text, L"player", {{L"a", L"changed"}}));
    EXPECT_EQ(again.Attribute(L"player", L"a"), L"changed");
    EXPECT_EQ(again.ChildAttribute(L"skin", L"player", L"a"), L"1");
}

TEST(XmlText, TenMegabytesOfJunkAreNotXml) {
    std::string noise = TenMegabytes(0);
    std::uint64_t seed = 71;
    for (std::size_t i = 0; i + 8 <= noise.size(); i += 8) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::memcpy(&noise[i], &seed, 8);
    }
    std::string unclosed = "<config><player a=\"1\"/>" + TenMegabytes('z');
    std::string openTags;
    while (openTags.size() < 10 * 1024 * 1024) openTags += "<player>";
    std::string junk[] = {std::move(noise), TenMegabytes('a'), std::move(unclosed), std::move(openTags)};
    for (std::string& bytes : junk) {
        const std::string start = bytes.substr(0, 20);
        const XmlText parsed(std::move(bytes));
        EXPECT_EQ(parsed.GetVerdict(), Verdict::Broken) << start;
        EXPECT_EQ(parsed.Attribute(L"player", L"a"), std::nullopt);
        EXPECT_EQ(Written(parsed, L"player", {{L"a", L"2"}}), std::nullopt);
    }
}

TEST(CodePages, NamesOfEncodingsInDeclarations) {
    const std::pair<const char*, unsigned> names[] = {
        {"UTF-8", 65001},        {"utf8", 65001},          {"UTF-16", 1200},        {"utf-16be", 1200},
        {"GB2312", 20936},       {"gb2312", 20936},        {"EUC-CN", 20936},       {"csGB2312", 20936},
        {"GBK", 936},            {"CP936", 936},           {"x-gbk", 936},          {"GB18030", 54936},
        {"ISO-8859-1", 28591},   {"iso_8859-1", 28591},    {"ISO8859-1", 28591},    {"Latin1", 28591},
        {"ISO-8859-2", 28592},   {"ISO-8859-13", 28603},   {"ISO-8859-15", 28605},  {"ISO-8859-10", 0},
        {"windows-1250", 1250},  {"WINDOWS-1252", 1252},   {"cp1251", 1251},        {"x-cp1253", 1253},
        {"windows-1258", 1258},  {"windows-1259", 0},      {"windows-125", 0},      {"Big5", 950},
        {"Shift_JIS", 932},      {"EUC-KR", 949},          {"US-ASCII", 20127},     {"KOI8-R", 20866},
        {"UTF-32", 0},           {"UTF-7", 0},             {"ISO-2022-JP", 0},      {"x-klingon", 0},
        {"", 0},
    };
    for (const auto& [name, codePage] : names) EXPECT_EQ(PubModel::CodePageOfEncoding(name), codePage) << name;
}

TEST(CodePages, Gb2312HoldsOnlyItsOwnCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"plain ASCII", true},  {"\xCA\xD3\xC6\xB5 (视频)", true},  {"\xA1\xA1 (the first cell)", true},
        {"\xF7\xFE (the last)", true},  {"\xD7\xF9 (the last of its row)", true},
        {"\xD2\x95\xEE\x6C (視頻, GBK)", false},  {"\xA2\xA1 (GBK's small numeral one)", false},
        {"\xD7\xFA (after its row's last)", false},  {"\xAA\xA1 (an empty row)", false},
        {"\x81\x40 (GBK's first)", false},  {"\xCA", false},
    };
    for (const auto& [bytes, gb2312] : cases) {
        const std::string_view b(bytes);
        EXPECT_EQ(PubModel::OnlyGb2312(b.substr(0, b.find(" ("))), gb2312) << bytes;
    }
}

// A test's table in ISO-8859-1's place: it reads both 0x80 and 0xA4 as the euro sign and gives
// 0x80 for it, and, when `bestFit`, a "?" for what it has no byte for (as a best-fit table would).
class TestPages final : public PubModel::CodePages {
public:
    explicit TestPages(bool bestFit) : bestFit_(bestFit) {}
    std::optional<std::wstring> Decode(unsigned codePage, std::string_view bytes) const override {
        if (codePage != 28591) return std::nullopt;
        std::wstring text;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            text += b == 0x80 || b == 0xA4 ? L'\x20AC' : static_cast<wchar_t>(b);
        }
        return text;
    }
    std::optional<std::string> Encode(unsigned codePage, std::wstring_view text) const override {
        if (codePage != 28591) return std::nullopt;
        std::string bytes;
        for (wchar_t c : text) {
            if (c == L'\x20AC') bytes += '\x80';
            else if (static_cast<std::uint32_t>(c) <= 0xFF) bytes += static_cast<char>(c);
            else if (bestFit_) bytes += '?';
            else return std::nullopt;
        }
        return bytes;
    }

private:
    bool bestFit_;
};

// The system's tables are trusted with nothing: a substitute, a byte of the file that its table
// does not give back, or a code page it lacks never reach a file.
TEST(XmlText, WritesOnlyWhatReadsBackThroughTheSystemsTables) {
    const std::string latin = "<?xml version='1.0' encoding='ISO-8859-1'?><c><!-- \x80 --><player a='caf\xE9'/></c>";
    const std::string twoEuros = "<?xml version='1.0' encoding='ISO-8859-1'?><c><!-- \xA4 --><player a='1'/></c>";
    const TestPages exact(false), bestFit(true);
    struct {
        const char* what;
        std::string bytes;
        const PubModel::CodePages& pages;
        std::wstring value;
        Result want;
    } cases[] = {
        {"a value the table has", latin, exact, L"na\x00EFve \x20AC", Result::Written},
        {"a value it has not", latin, exact, L"视频", Result::Refused},
        {"a value it gives a best fit for", latin, bestFit, L"视频", Result::Refused},
        {"a file byte it does not give back", twoEuros, exact, L"2", Result::Refused},
        {"the value the file holds", latin, exact, L"caf\x00E9", Result::Unchanged},
    };
    for (const auto& c : cases) {
        const XmlText text(c.bytes, c.pages);
        ASSERT_EQ(text.CodePage(), 28591u) << c.what;
        const XmlText::Change change = text.WithAttributes(L"player", {{L"a", c.value}});
        EXPECT_EQ(change.result, c.want) << c.what;
        if (change.result != Result::Written) continue;
        EXPECT_EQ(change.text->Attribute(L"player", L"a"), c.value) << c.what;
        EXPECT_EQ(change.text->Bytes().substr(0, c.bytes.find("caf")), c.bytes.substr(0, c.bytes.find("caf"))) << c.what;
    }
    EXPECT_EQ(XmlText("<?xml version='1.0' encoding='windows-1251'?><c/>", exact).GetVerdict(), Verdict::Broken);
}

#ifndef _WIN32
// (Under Windows the store's tests read and write the same files: xml_store_win_test.cpp.)

// What a command printed.
std::string Said(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Config.xml as users' editors save it (UTF-16 with its mark and CRLF, GB2312, ISO-8859-1 ...),
// made by Python: a value read, one changed and one added give the bytes Python writes for them,
// which the oracle parses in their encoding; a value the encoding cannot carry leaves every byte.
TEST(XmlTextFiles, EncodingsUsersSaveAreReadAndKept) {
    namespace fs = std::filesystem;
    const fs::path fixtures = testsupport::Env("ZAVFLV_XML_FIXTURES");
    const auto cases = startup_test::EncodedConfigs(testsupport::ReadString(fixtures / "cases.tsv"));
    ASSERT_GE(cases.size(), 8u) << fixtures;
    const fs::path work = testsupport::Env("ZAVFLV_XML_WORK");
    fs::remove_all(work);
    fs::create_directories(work);
    std::string files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlText text(testsupport::ReadString(fixtures / (c.name + ".xml")));
        EXPECT_EQ(text.Attribute(L"player", L"lastfolder"), c.held);
        EXPECT_EQ(text.Attribute(L"skin", L"name"), L"Vista");
        const std::string added = Written(XmlText(Written(text, L"player", {{L"lastfolder", c.written}}).value_or("")),
                                          L"player", {{L"search", c.added}})
                                      .value_or("");
        EXPECT_EQ(added, testsupport::ReadString(fixtures / (c.name + ".expected.xml")));
        const XmlText again(added);
        EXPECT_EQ(again.CodePage(), text.CodePage());
        EXPECT_EQ(again.Attribute(L"player", L"lastfolder"), c.written);
        EXPECT_EQ(again.Attribute(L"player", L"search"), c.added);
        for (const wchar_t* attribute : {L"lastfolder", L"new"})
            EXPECT_EQ(again.WithAttributes(L"player", {{attribute, c.refused}}).result, Result::Refused) << attribute;
        std::ofstream(work / (c.name + ".xml"), std::ios::binary) << added;
        files += " '" + (work / (c.name + ".xml")).string() + "'";
    }
    const auto oracle =
        startup_test::ParseOracle(Said("/usr/bin/python3 '" + testsupport::Env("ZAVFLV_XML_ORACLE") + "' read" + files));
    for (const auto& c : cases) {
        const std::string file = c.name + ".xml";
        auto said = [&](const char* element, const char* attribute) {
            return startup_test::OracleValue(oracle, file, element, attribute);
        };
        EXPECT_EQ(said("ERROR", ""), L"(missing)") << file;
        EXPECT_EQ(said("player", "lastfolder"), c.written) << file;
        EXPECT_EQ(said("player", "search"), c.added) << file;
        EXPECT_EQ(said("player", "max"), L"false") << file;
        EXPECT_EQ(said("skin", "name"), L"Vista") << file;
    }
    fs::remove_all(work);
}

// A document type line, where expat (the oracle) reads the file, is read here too and kept byte for
// byte by a write, unless it declares anything itself or the file needs what it would declare:
// nothing is expanded and no file it names is read.
TEST(XmlTextFiles, DocumentTypesAreReadAsAParserReadsThemWhenTheyDeclareNothing) {
    namespace fs = std::filesystem;
    const std::string body = "<config><player a='1'/></config>";
    const std::string decl = "<?xml version='1.0'?>";
    const struct {
        const char* what;
        std::string bytes;
        bool declares;  // read by a parser only through its declarations
    } cases[] = {
        {"lone", "<!DOCTYPE config>" + body, false},
        {"lone after the declaration", decl + "<!DOCTYPE config>\n" + body, false},
        {"SYSTEM id", "<!DOCTYPE config SYSTEM \"config.dtd\">" + body, false},
        {"SYSTEM id in ' holding a \"", "<!DOCTYPE config SYSTEM 'a\"b.dtd'>" + body, false},
        {"PUBLIC ids", "<!DOCTYPE config PUBLIC \"-//X//Y\" \"z.dtd\">" + body, false},
        {"PUBLIC ids in ', space before >", "<!DOCTYPE config PUBLIC '-//X//Y' 'z.dtd' >" + body, false},
        {"a public id holding a '", "<!DOCTYPE config PUBLIC \"a'b\" \"z.dtd\">" + body, false},
        {"a system id holding > and [", "<!DOCTYPE config PUBLIC \"-//X//Y\" \"a>b[c].dtd\">" + body, false},
        {"line breaks and tabs between its parts", "<!DOCTYPE\r\nconfig\tSYSTEM\n'x'\n>" + body, false},
        {"comments, instructions and space around",
         decl + "\n<!-- a -->\n<?p x?>\n<!DOCTYPE config>\n<!-- b --><?q?>\n" + body + "\n<!-- c -->", false},
        {"a name other than the root's", "<!DOCTYPE other>" + body, false},
        {"an id beyond ASCII", "<!DOCTYPE config SYSTEM '\xE8\xA7\x86\xE9\xA2\x91.dtd'>" + body, false},
        {"an internal subset", "<!DOCTYPE config [<!ENTITY v \"1\">]><config><player a='&v;'/></config>", true},
        {"an empty internal subset", "<!DOCTYPE config []>" + body, true},
        {"an id and an internal subset", "<!DOCTYPE config SYSTEM 'c.dtd' [<!ATTLIST player b CDATA '2'>]>" + body,
         true},
        {"an entity only the id's file would declare",
         "<!DOCTYPE config SYSTEM 'c.dtd'><config><player a='1' b='&v;'/></config>", true},
        {"two", "<!DOCTYPE config><!DOCTYPE config>" + body, false},
        {"after the root", body + "<!DOCTYPE config>", false},
        {"before the declaration", "<!DOCTYPE config>" + decl + body, false},
        {"inside the root", "<config><!DOCTYPE config><player a='1'/></config>", false},
        {"in lower case", "<!doctype config>" + body, false},
        {"a lower-case keyword", "<!DOCTYPE config system 'x'>" + body, false},
        {"no name", "<!DOCTYPE>" + body, false},
        {"no space before the name", "<!DOCTYPEconfig>" + body, false},
        {"junk after the name", "<!DOCTYPE config x>" + body, false},
        {"PUBLIC without a system id", "<!DOCTYPE config PUBLIC '-//X//Y'>" + body, false},
        {"a character no public id holds", "<!DOCTYPE config PUBLIC '-//X//[' 'z'>" + body, false},
        {"ids run together", "<!DOCTYPE config PUBLIC 'p''z'>" + body, false},
        {"an id right after its keyword", "<!DOCTYPE config SYSTEM'z'>" + body, false},
        {"an unclosed id", "<!DOCTYPE config SYSTEM \"z>" + body, false},
        {"unclosed", "<!DOCTYPE config" + body, false},
    };
    const fs::path work = fs::path(testsupport::Env("ZAVFLV_XML_WORK")) / "document-types";
    fs::remove_all(work);
    fs::create_directories(work);
    std::string files;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const fs::path file = work / ("case" + std::to_string(i) + ".xml");
        std::ofstream(file, std::ios::binary) << cases[i].bytes;
        files += " '" + file.string() + "'";
    }
    const auto oracle =
        startup_test::ParseOracle(Said("/usr/bin/python3 '" + testsupport::Env("ZAVFLV_XML_ORACLE") + "' read" + files));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        auto said = [&](const char* element, const char* attribute) {
            return startup_test::OracleValue(oracle, "case" + std::to_string(i) + ".xml", element, attribute);
        };
        const bool parsed = said("ERROR", "") == L"(missing)";
        ASSERT_NE(parsed ? said("player", "a") : said("ERROR", ""), L"(missing)") << "the oracle said nothing";
        const XmlText text(c.bytes);
        EXPECT_EQ(text.GetVerdict(), parsed && !c.declares ? Verdict::Xml : Verdict::Broken);
        if (text.GetVerdict() != Verdict::Xml) {
            EXPECT_EQ(Written(text, L"player", {{L"a", L"2"}}), std::nullopt);
            continue;
        }
        EXPECT_EQ(text.Attribute(L"player", L"a"), said("player", "a"));
        std::string want = c.bytes;
        want.replace(want.find("a='1'"), 5, "a='2'");
        EXPECT_EQ(Written(text, L"player", {{L"a", L"2"}}), want);
    }
    fs::remove_all(work);
}

// What a parser reads through a document type's declarations, in every encoding kept: no settings,
// and a write leaves every byte.
TEST(XmlTextFiles, DocumentTypesThatDeclareEntitiesAreRefusedInEveryEncoding) {
    namespace fs = std::filesystem;
    const fs::path fixtures = testsupport::Env("ZAVFLV_XML_FIXTURES");
    std::string files;
    std::vector<std::string> names;
    for (const std::string& name : startup_test::SplitText(testsupport::ReadString(fixtures / "refused.tsv"), '\n')) {
        if (name.empty()) continue;
        names.push_back(name);
        files += " '" + (fixtures / (name + ".xml")).string() + "'";
    }
    ASSERT_GE(names.size(), 10u) << fixtures;
    const auto oracle =
        startup_test::ParseOracle(Said("/usr/bin/python3 '" + testsupport::Env("ZAVFLV_XML_ORACLE") + "' read" + files));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // XML all the same: the oracle reads it
        EXPECT_EQ(startup_test::OracleValue(oracle, name + ".xml", "ERROR", ""), L"(missing)");
        EXPECT_EQ(startup_test::OracleValue(oracle, name + ".xml", "skin", "name"), L"Vista");
        const XmlText text(testsupport::ReadString(fixtures / (name + ".xml")));
        EXPECT_EQ(text.GetVerdict(), Verdict::Broken);
        EXPECT_EQ(text.Attribute(L"skin", L"name"), std::nullopt);
        EXPECT_EQ(Written(text, L"player", {{L"lastfolder", L"C:\\"}}), std::nullopt);
    }
}

#endif

}  // namespace
