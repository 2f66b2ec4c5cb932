// "Config.xml" and the skin description as text. One pass over the bytes tells well-formed XML
// from anything else and finds the root's children, their children and the attributes of both, so
// a file of many megabytes costs one linear scan and junk is refused at its first wrong byte. A
// document type line is kept as it is; one that declares anything itself is refused.
// Writes splice the new values into the bytes: comments, layout and quoting stay as the user left
// them. Files in UTF-16 (by its byte-order mark or its first "<") and in the code page their
// declaration names (GB2312, GBK, GB18030, ISO-8859-1, windows-1252 ...) are scanned as their UTF-8
// text and written in their own encoding: the mark, the declaration and every byte but the changed
// values stay. No <windows.h>: built and tested natively as well.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "startup/code_pages.h"

namespace PubModel {

class XmlText {
public:
    enum class Verdict {
        Xml,     // well-formed, in an encoding read and written here
        Broken,  // not XML, XML this store refuses (a document type that declares anything itself,
                 // nesting past 256), an encoding the system has no code page for, or bytes that are
                 // no text in the file's encoding
    };

    // `pages` converts the code pages (the system's, or a test's); it must outlive the text.
    explicit XmlText(std::string bytes, const CodePages& pages = SystemCodePages());

    Verdict GetVerdict() const { return verdict_; }
    // The file's encoding: kUtf8CodePage, kUtf16LeCodePage, kUtf16BeCodePage or the code page its
    // declaration names (kGb2312CodePage for GB2312, read as its superset 936); 0 when Broken.
    unsigned CodePage() const { return codePage_; }
    const std::string& Bytes() const { return bytes_; }

    // The attribute of the first child of the root named `element` (and of its first child named
    // `child`), decoded to UTF-16 as an XML parser gives it; nullopt when the element or the
    // attribute is missing or the text is Broken.
    std::optional<std::wstring> Attribute(std::wstring_view element, std::wstring_view attribute) const;
    std::optional<std::wstring> ChildAttribute(std::wstring_view element, std::wstring_view child,
                                               std::wstring_view attribute) const;
    bool HasElement(std::wstring_view element) const;

    // What a write makes of the text.
    struct Change {
        enum class Result { Written, Unchanged, Refused } result = Result::Refused;
        std::unique_ptr<XmlText> text;  // Written: the new text, read back and found holding every value
    };
    // The text with the attributes of the first `element` set (added after its last attribute when
    // missing; a name given twice takes its last value). Unchanged when the element holds every
    // value already. Refused when the element is missing, the text is Broken, a name is no XML name,
    // a value holds a character that XML or the file's encoding cannot carry, or the new bytes do
    // not read back as the values given.
    Change WithAttributes(std::wstring_view element,
                          const std::vector<std::pair<std::wstring, std::wstring>>& values) const;

private:
    struct Span {
        std::size_t begin = 0, size = 0;
    };
    struct Attr {
        Span name;
        std::size_t valueBegin = 0, valueEnd = 0;  // the value's bytes inside its quotes
        char quote = '"';
    };
    struct Edit {
        std::size_t at, removed;  // in the text
        std::string name, text;   // the text in UTF-8
    };
    struct Element {
        Span name;
        std::size_t attrEnd = 0;  // where a new attribute goes: after the last one, or the name
        std::size_t firstAttr = 0, attrCount = 0;
        std::size_t parent = 0;   // depth 2 only: the index of its depth-1 element
    };

    const Element* Find(std::wstring_view element) const;
    const Element* FindChild(const Element& parent, std::wstring_view child) const;
    const Attr* AttrOf(const Element& el, std::string_view name) const;
    std::optional<std::wstring> ValueOf(const Element* el, std::wstring_view attribute) const;
    // The UTF-8 text the scan reads: the bytes themselves in a UTF-8 file.
    std::string_view Text() const { return transcoded_ ? std::string_view(utf8_) : std::string_view(bytes_); }
    std::string_view View(Span span) const { return Text().substr(span.begin, span.size); }
    bool Scan(std::size_t from);
    std::optional<std::string> Encoded(std::string_view utf8) const;
    std::optional<std::string> Spliced(const std::vector<Edit>& edits) const;

    std::string bytes_;
    std::string utf8_;  // the text of a file in another encoding
    bool transcoded_ = false;
    std::size_t mark_ = 0;  // the bytes of a UTF-16 byte-order mark, which the text leaves out
    const CodePages* pages_;
    unsigned codePage_ = 0;
    Verdict verdict_ = Verdict::Broken;
    // the root's first child of each name, and the first of each name among its children, in order
    std::vector<Element> top_, second_;
    std::vector<Attr> attrs_;
};

}  // namespace PubModel
