// A loaded HTML page as the browser stand-in hands it out: a tolerant tokenizer and tree builder
// that read damaged pages the way browsers do (implied html/head/body/tbody, unclosed and misnested
// tags, stray end tags, misplaced table content moved before its table, script and style text kept
// out of the markup, framesets, SVG and MathML), the elements in document order, their inner text
// and attributes. No <windows.h>; tested natively against html5lib.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::browser {

// Nesting deeper than this is flattened: further elements become children of the deepest one.
constexpr std::size_t kMaxDepth = 2000;
// What the tree of one page may hold (its nodes with their names, attributes and text): the page is
// read no further once it is reached, as a page longer than kMaxPageBytes is cut. Elements that
// the rules make again for each paragraph (formatting reopened, with all its attributes) would
// otherwise turn a page of a few megabytes into gigabytes.
constexpr std::size_t kMaxDocumentBytes = 128u << 20;

struct HtmlAttribute {
    std::wstring name;  // lower case
    std::wstring value;
};

enum class HtmlNamespace : unsigned char { Html, Svg, MathMl };

struct HtmlNode {
    bool element = true;
    HtmlNamespace space = HtmlNamespace::Html;
    // An element's tag name (lower case; SVG's own names as SVG writes them, "foreignObject"), or
    // the text of a text node.
    std::wstring name;
    std::vector<HtmlAttribute> attributes;  // SVG's and MathML's with their names' case
    int parent = -1;
    std::vector<int> children;
};

class HtmlDocument {
public:
    // The page's text (already decoded).
    explicit HtmlDocument(std::wstring_view text);

    // Every element in document order (html, head, body and implied tbody included).
    const std::vector<int>& Elements() const { return elements_; }
    const HtmlNode& Node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }

    // The tag name in upper case ("A", "TBODY"); an SVG or MathML element's as it is.
    std::wstring TagName(int element) const;
    std::optional<std::wstring> Attribute(int element, std::wstring_view name) const;
    // The text a user sees inside the element: script, style and the like left out, runs of
    // blanks, tabs and line ends made one blank, "<br>" and block elements making line ends
    // ("\r\n"), blanks at the ends of lines removed.
    std::wstring InnerText(int element) const;
    // The body, or the frameset of a page of frames.
    int Body() const { return body_; }
    // The href of the first <base> with one, "" when none.
    std::wstring BaseHref() const;

private:
    friend class TreeBuilder;
    std::vector<HtmlNode> nodes_;  // node 0 is the document
    std::vector<int> elements_;
    int body_ = -1;
};

}  // namespace runtime::browser
