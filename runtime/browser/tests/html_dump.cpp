// Prints the tree of a page file as the browser stand-in reads it, for html_oracle.py to compare
// with html5lib's: one line per node in document order, indented two blanks a level; an element as
// "<name>" ("<svg name>", "<math name>" for SVG and MathML), then its attributes sorted by name as
// name="value" one level deeper; a text as "text" (neighbouring texts joined); at the end a line
// "innerText: " and the body's inner text, and a line "=====". Backslash, tab, CR and LF are escaped.
//   browser_html_dump FILE CONTENT-TYPE [FILE CONTENT-TYPE ...]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/browser/html_document.h"
#include "runtime/browser/page_text.h"
#include "runtime/core/encoding.h"
#include "testsupport/read_file.h"

using runtime::browser::HtmlDocument;
using runtime::browser::HtmlNamespace;

namespace {

std::string Escaped(const std::wstring& value) {
    std::string out;
    for (char c : runtime::ToUtf8(value)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

void Dump(const HtmlDocument& doc, int node, int depth, std::string& out) {
    const auto& n = doc.Node(node);
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const char* space = n.space == HtmlNamespace::Svg ? "svg " : n.space == HtmlNamespace::MathMl ? "math " : "";
    out += indent + "<" + space + runtime::ToUtf8(n.name) + ">\n";
    auto attrs = n.attributes;
    std::sort(attrs.begin(), attrs.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (auto& a : attrs) out += indent + "  " + Escaped(a.name) + "=\"" + Escaped(a.value) + "\"\n";
    std::wstring text;
    for (int child : n.children) {
        if (!doc.Node(child).element) {
            text += doc.Node(child).name;
            continue;
        }
        if (!text.empty()) out += indent + "  \"" + Escaped(text) + "\"\n";
        text.clear();
        Dump(doc, child, depth + 1, out);
    }
    if (!text.empty()) out += indent + "  \"" + Escaped(text) + "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) return 2;
    for (int arg = 1; arg + 1 < argc; arg += 2) {
        std::string bytes = testsupport::ReadString(argv[arg]);
        HtmlDocument doc(runtime::browser::DecodePage(argv[arg + 1], bytes));
        std::string out;
        Dump(doc, doc.Elements().front(), 0, out);
        out += "innerText: " + Escaped(doc.InnerText(doc.Body())) + "\n=====\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}
