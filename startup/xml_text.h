// "Config.xml" and the skin description as text. One pass over the bytes tells well-formed XML
// from anything else and finds the root's children, their children and the attributes of both, so
// a file of many megabytes costs one linear scan and junk is refused at its first wrong byte.
// Writes splice the new values into the bytes: comments, layout and quoting stay as the user left
// them. No <windows.h>: built and tested natively as well.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PubModel {

class XmlText {
public:
    enum class Verdict {
        Utf8,     // well-formed, in UTF-8: read and written here
        Foreign,  // well-formed as far as can be told, in another encoding: for the system's parser
        Broken,   // not XML, or XML this store refuses (a document type, nesting past 256)
    };

    explicit XmlText(std::string bytes);

    Verdict GetVerdict() const { return verdict_; }
    const std::string& Bytes() const { return bytes_; }

    // The attribute of the first child of the root named `element` (and of its first child named
    // `child`), decoded to UTF-16 as an XML parser gives it; nullopt when the element or the
    // attribute is missing or the text is not Utf8.
    std::optional<std::wstring> Attribute(std::wstring_view element, std::wstring_view attribute) const;
    std::optional<std::wstring> ChildAttribute(std::wstring_view element, std::wstring_view child,
                                               std::wstring_view attribute) const;
    bool HasElement(std::wstring_view element) const;

    // The bytes with the attributes of the first `element` set (added after its last attribute
    // when missing); "" when the element holds every value already; nullopt when the element is
    // missing, the text is not Utf8 or a value holds a character XML cannot carry.
    std::optional<std::string> WithAttributes(std::wstring_view element,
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
    std::string_view View(Span span) const { return std::string_view(bytes_).substr(span.begin, span.size); }
    bool Scan(std::size_t from);

    std::string bytes_;
    Verdict verdict_ = Verdict::Broken;
    // the root's first child of each name, and the first of each name among its children, in order
    std::vector<Element> top_, second_;
    std::vector<Attr> attrs_;
};

}  // namespace PubModel
