// The configuration reader's cost against libxml2 on the file a user met: a Config.xml whose
// comment is 10 MB long; and the growth from 5 to 10 MB. The same file declared GB2312 (which both
// read through a system table: iconv's and, here, glibc's under ours) and in UTF-16.
//   startup_xml_bench [rounds]   prints "ratio ours/libxml2: R" (below 1: faster),
//                                "growth ratio: R" (about 2: linear), "junk ratio ours/libxml2: R",
//                                "gb2312 ratio ours/libxml2: R", "gb2312 growth ratio: R" and
//                                "utf-16 ratio ours/libxml2: R"
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "startup/xml_text.h"

namespace {

std::string Commented(std::size_t megabytes, const char* encoding = "UTF-8", std::string_view fill = "x") {
    std::string s = std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n<config>\r\n  <!--";
    while (s.size() < (megabytes << 20)) s += fill;
    s += "-->\r\n  <player ontop=\"true\"/>\r\n  <skin name=\"Vista\"/>\r\n</config>\r\n";
    return s;
}

// The ASCII text in UTF-16 with its byte-order mark (the comment's "x" fill).
std::string Utf16(const std::string& ascii) {
    std::string s = "\xFF\xFE";
    for (char c : ascii) s += {c, '\0'};
    return s;
}

template <class F>
double Best(int rounds, F f) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// What the store does with the bytes of a file: parse, then one attribute.
bool Ours(const std::string& bytes) {
    PubModel::XmlText text{std::string(bytes)};
    return text.Attribute(L"player", L"ontop") == L"true";
}

bool Theirs(const std::string& bytes) {
    // HUGE: without it libxml2 refuses a comment past 10,000,000 bytes
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "Config.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool found = false;
    if (doc) {
        for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n && !found; n = n->next)
            if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), "player") == 0) {
                xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>("ontop"));
                found = v && std::strcmp(reinterpret_cast<const char*>(v), "true") == 0;
                xmlFree(v);
            }
        xmlFreeDoc(doc);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string five = Commented(5), ten = Commented(10);
    if (!Ours(ten) || !Theirs(ten)) {
        std::fprintf(stderr, "the setting after the comment was not read\n");
        return 1;
    }
    const double ours5 = Best(rounds, [&] { Ours(five); });
    const double ours10 = Best(rounds, [&] { Ours(ten); });
    const double theirs10 = Best(rounds, [&] { Theirs(ten); });
    std::string junk(10 << 20, 'j');
    const double oursJunk = Best(rounds, [&] { Ours(junk); });
    const double theirsJunk = Best(rounds, [&] { Theirs(junk); });
    std::printf("ours 10 MB comment %.1f ms, 5 MB %.1f ms; libxml2 10 MB %.1f ms; junk ours %.1f ms, libxml2 %.1f ms\n",
                ours10 * 1e3, ours5 * 1e3, theirs10 * 1e3, oursJunk * 1e3, theirsJunk * 1e3);
    std::printf("ratio ours/libxml2: %.2f\n", ours10 / theirs10);
    std::printf("growth ratio: %.2f\n", ours10 / ours5);
    std::printf("junk ratio ours/libxml2: %.2f\n", oursJunk / theirsJunk);

    // a comment of Chinese text ("视频" in GB2312)
    const std::string gb5 = Commented(5, "GB2312", "\xCA\xD3\xC6\xB5"), gb10 = Commented(10, "GB2312", "\xCA\xD3\xC6\xB5");
    const std::string utf16 = Utf16(Commented(5, "UTF-16"));
    if (!Ours(gb10) || !Theirs(gb10) || !Ours(utf16) || !Theirs(utf16)) {
        std::fprintf(stderr, "the setting after the comment was not read in GB2312 or UTF-16\n");
        return 1;
    }
    const double oursGb5 = Best(rounds, [&] { Ours(gb5); });
    const double oursGb10 = Best(rounds, [&] { Ours(gb10); });
    const double theirsGb10 = Best(rounds, [&] { Theirs(gb10); });
    const double oursUtf16 = Best(rounds, [&] { Ours(utf16); });
    const double theirsUtf16 = Best(rounds, [&] { Theirs(utf16); });
    std::printf("GB2312 ours 10 MB %.1f ms, 5 MB %.1f ms; libxml2 10 MB %.1f ms; UTF-16 ours 10 MB %.1f ms, libxml2 %.1f ms\n",
                oursGb10 * 1e3, oursGb5 * 1e3, theirsGb10 * 1e3, oursUtf16 * 1e3, theirsUtf16 * 1e3);
    std::printf("gb2312 ratio ours/libxml2: %.2f\n", oursGb10 / theirsGb10);
    std::printf("gb2312 growth ratio: %.2f\n", oursGb10 / oursGb5);
    std::printf("utf-16 ratio ours/libxml2: %.2f\n", oursUtf16 / theirsUtf16);
    return 0;
}
