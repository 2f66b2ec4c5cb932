// Prints the elements of a page file as the browser stand-in reads it: one line per element in
// document order, "tag<TAB>href<TAB>title", an absent attribute as "-" and a present one after "=",
// with backslash, tab, CR and LF escaped; each page's lines end with a line "=====". Used by
// html_oracle.py against html5lib.
//   browser_html_dump FILE CONTENT-TYPE [FILE CONTENT-TYPE ...]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/browser/html_document.h"
#include "runtime/browser/page_text.h"
#include "runtime/core/encoding.h"

namespace {

std::string Field(const std::optional<std::wstring>& value) {
    if (!value) return "-";
    std::string out = "=";
    for (char c : runtime::ToUtf8(*value)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) return 2;
    for (int arg = 1; arg + 1 < argc; arg += 2) {
        std::ifstream in(argv[arg], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        runtime::browser::HtmlDocument doc(runtime::browser::DecodePage(argv[arg + 1], bytes));
        for (int e : doc.Elements()) {
            std::string line = runtime::ToUtf8(doc.Node(e).name) + "\t" + Field(doc.Attribute(e, L"href")) + "\t" +
                               Field(doc.Attribute(e, L"title")) + "\n";
            std::fputs(line.c_str(), stdout);
        }
        std::fputs("=====\n", stdout);
    }
    return 0;
}
