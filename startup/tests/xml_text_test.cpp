// "Config.xml" as text: what is XML and what is not, values as a parser gives them, writes that
// change only the value, and files of ten megabytes (a long comment, junk).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "startup/xml_text.h"

using PubModel::XmlText;
using Verdict = XmlText::Verdict;

namespace {

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<config>\r\n"
    "  <player hwnd1=\"123\" max='false'/>\r\n"
    "  <skin name=\"Vista\"/>\r\n"
    "</config>\r\n";

struct ShapeCase {
    const char* what;
    std::string text;
    Verdict want;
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
        {"the shipped file", kConfig, Verdict::Utf8},
        {"no declaration", "<c><player/></c>", Verdict::Utf8},
        {"byte-order mark", "\xEF\xBB\xBF<c/>", Verdict::Utf8},
        {"comments, instructions, CDATA, references",
         "<!-- a - b --><?app x?><c a='&lt;&#x4e2d;&#20013;'><![CDATA[<&]]>t&amp;x<?p?><!----></c><!-- end -->\n",
         Verdict::Utf8},
        {"declaration with standalone", "<?xml version='1.0' standalone='yes'?><c/>", Verdict::Utf8},
        {"256 levels", Nested(256), Verdict::Utf8},
        {"GB2312 declared", "<?xml version=\"1.0\" encoding=\"GB2312\"?><c><player a=\"\xD6\xD0\"/></c>",
         Verdict::Foreign},
        {"UTF-16 with its mark", "\xFF\xFE<\0c\0/\0>\0"s, Verdict::Foreign},
        {"UTF-16 big-endian without a mark", "\0<\0c\0/\0>"s, Verdict::Foreign},
        {"UTF-16 junk", "\xFF\xFEj\0u\0n\0k\0"s, Verdict::Broken},
        {"empty", "", Verdict::Broken},
        {"only a comment", "<!-- c -->", Verdict::Broken},
        {"unclosed", "<c><player hwnd1=\"1\"></c>", Verdict::Broken},
        {"cut short", "<c><player/>", Verdict::Broken},
        {"two roots", "<c/><d/>", Verdict::Broken},
        {"text outside the root", "<c/>x", Verdict::Broken},
        {"undeclared entity", "<c a='&nbsp;'/>", Verdict::Broken},
        {"bare ampersand", "<c>a & b</c>", Verdict::Broken},
        {"< in a value", "<c a='<'/>", Verdict::Broken},
        {"duplicate attribute", "<c><p a='1' b='2' a='3'/></c>", Verdict::Broken},
        {"attributes run together", "<c a='1'b='2'/>", Verdict::Broken},
        {"attribute without value", "<c a/>", Verdict::Broken},
        {"-- inside a comment", "<c><!-- a -- b --></c>", Verdict::Broken},
        {"]]> in text", "<c>]]></c>", Verdict::Broken},
        {"document type", "<!DOCTYPE c [<!ENTITY a \"x\">]><c>&a;</c>", Verdict::Broken},
        {"declaration not first", " <?xml version='1.0'?><c/>", Verdict::Broken},
        {"declaration without version", "<?xml encoding='UTF-8'?><c/>", Verdict::Broken},
        {"declaration with a wrong version", "<?xml version='1.x'?><c/>", Verdict::Broken},
        {"declaration with a wrong standalone", "<?xml version='1.0' standalone='maybe'?><c/>", Verdict::Broken},
        {"reserved instruction", "<c><?XML x?></c>", Verdict::Broken},
        {"comment ending in ---", "<c><!-- a ---></c>", Verdict::Broken},
        {"257 levels", Nested(257), Verdict::Broken},
        {"invalid UTF-8", "<c a='\xC3\x28'/>", Verdict::Broken},
        {"overlong UTF-8", "<c a='\xC0\xBC'/>", Verdict::Broken},
        {"control character", "<c>\x01</c>", Verdict::Broken},
        {"reference to a control character", "<c>&#1;</c>", Verdict::Broken},
        {"reference past Unicode", "<c>&#x110000;</c>", Verdict::Broken},
        {"NUL", "<c>\0</c>"s, Verdict::Broken},
        {"GB2312 declared, broken", "<?xml version=\"1.0\" encoding=\"GB2312\"?><c><player a=\"1\"></c>",
         Verdict::Broken},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(XmlText(c.text).GetVerdict(), c.want) << c.what;
}

TEST(XmlText, ReadsValuesAsAnXmlParserGivesThem) {
    const XmlText text(
        "<root><player a=\"1\" q='say \"hi\"' e='&lt;&amp;&gt;&quot;&apos;' ch=\"&#20013;文\" "
        "lines=\"x\r\ny\tz\nw\" refs=\"x&#10;y&#13;&#9;\" astral=\"&#x1F600;\" empty=\"\"/>"
        "<player a=\"second\" b=\"only-second\"/><group><player a=\"nested\"/></group>"
        "<skin name=\"Vista\"><play pos=\"1,2\"/><play pos=\"x\"/></skin><Skin name=\"other\"/></root>");
    ASSERT_EQ(text.GetVerdict(), Verdict::Utf8);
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
            auto written = text.WithAttributes(L"player", {{attribute, value}});
            ASSERT_TRUE(written.has_value());
            const XmlText again(*written);
            ASSERT_EQ(again.GetVerdict(), Verdict::Utf8) << *written;
            EXPECT_EQ(again.Attribute(L"player", attribute), value) << *written;
            EXPECT_EQ(again.Attribute(L"skin", L"name"), L"Vista");
            const std::string before = kConfig;
            const auto tail = before.find("/>");  // the end of the player element stays in place
            EXPECT_EQ(written->substr(written->size() - (before.size() - tail)), before.substr(tail));
            EXPECT_EQ(written->substr(0, before.find("123")), before.substr(0, before.find("123")));
        }
    // several at once, a new one twice: its last value, after the element's last attribute
    auto written = text.WithAttributes(L"player", {{L"ontop", L"x"}, {L"hwnd1", L"7"}, {L"ontop", L"true"}});
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("<player hwnd1=\"7\" max='false' ontop=\"true\"/>"), std::string::npos) << *written;
    // what the file holds already changes nothing; an element missing or a character XML cannot
    // hold writes nothing
    EXPECT_EQ(text.WithAttributes(L"player", {{L"hwnd1", L"123"}, {L"max", L"false"}}), std::string());
    EXPECT_EQ(text.WithAttributes(L"lrc", {{L"a", L"1"}}), std::nullopt);
    EXPECT_EQ(text.WithAttributes(L"player", {{L"a", std::wstring(1, L'\x01')}}), std::nullopt);
    EXPECT_EQ(text.WithAttributes(L"player", {{L"bad name", L"1"}}), std::nullopt);
    EXPECT_EQ(XmlText("<c><player/>").WithAttributes(L"player", {{L"a", L"1"}}), std::nullopt);
    const auto empty = XmlText("<c><player/></c>").WithAttributes(L"player", {{L"a", L"1"}});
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
    ASSERT_EQ(text.GetVerdict(), Verdict::Utf8);
    EXPECT_EQ(text.Attribute(L"player", L"ontop"), L"true");
    EXPECT_EQ(text.Attribute(L"player", L"playerwnd"), L"10,20,640,480");
    auto written = text.WithAttributes(L"player", {{L"max", L"false"}, {L"ontop", L"false"}});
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
    ASSERT_EQ(text.GetVerdict(), Verdict::Utf8);
    EXPECT_EQ(text.ChildAttribute(L"skin", L"play", L"pos"), L"1");
    EXPECT_EQ(text.ChildAttribute(L"skin", L"player", L"a"), L"1");
    EXPECT_EQ(text.Attribute(L"player", L"a"), L"first");
    const XmlText again(*text.WithAttributes(L"player", {{L"a", L"changed"}}));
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
        EXPECT_EQ(parsed.WithAttributes(L"player", {{L"a", L"2"}}), std::nullopt);
    }
}

}  // namespace
