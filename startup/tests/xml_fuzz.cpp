// The configuration text on arbitrary bytes, as they are or framed in another encoding (UTF-16 with
// its mark, or after a declaration of GB2312, GBK, GB18030, ISO-8859-1 or windows-1251): any text
// the store accepts takes a write of any value and reads it back, from its new bytes, in its own
// encoding; a write it refuses or does not need leaves the text as it was. A document type line that
// declares nothing, put in front of the framed bytes, changes nothing of that and stays as it was.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "runtime/core/encoding.h"
#include "startup/code_pages.h"
#include "startup/xml_text.h"

namespace {

using PubModel::XmlText;
using Result = XmlText::Change::Result;

// `head` goes after the mark or the declaration, before the body.
std::string Framed(std::uint8_t frame, std::string_view head, std::string_view body) {
    static const char* const kDeclared[] = {"GB2312", "gbk", "GB18030", "ISO-8859-1", "windows-1251"};
    const std::string text = std::string(head) + std::string(body);
    if (frame == 1 || frame == 2)  // the body's UTF-8 text in UTF-16, either order
        return (frame == 1 ? "\xFF\xFE" : "\xFE\xFF") + PubModel::Utf16Bytes(runtime::FromUtf8(text), frame == 2);
    if (frame >= 3 && frame < 3 + std::size(kDeclared))
        return std::string("<?xml version=\"1.0\" encoding=\"") + kDeclared[frame - 3] + "\"?>" + text;
    return text;
}

const wchar_t* const kElements[] = {L"player", L"skin"};

// What a write of `value` makes of the text; traps where it breaks a promise.
XmlText::Change Checked(const XmlText& text, const wchar_t* element, const std::wstring& value) {
    XmlText::Change change = text.WithAttributes(element, {{L"a", value}, {L"b", L"1"}});
    if (text.GetVerdict() != XmlText::Verdict::Xml && change.result != Result::Refused) __builtin_trap();
    if (change.result == Result::Unchanged &&
        (text.Attribute(element, L"a") != value || text.Attribute(element, L"b") != L"1"))
        __builtin_trap();
    if (change.result != Result::Written) return change;
    if (!change.text || change.text->Bytes() == text.Bytes()) __builtin_trap();
    // read anew from the bytes a file would get
    const XmlText again(change.text->Bytes());
    if (again.GetVerdict() != XmlText::Verdict::Xml || again.CodePage() != text.CodePage()) __builtin_trap();
    if (again.Attribute(element, L"a") != value || again.Attribute(element, L"b") != L"1") __builtin_trap();
    return change;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kDocumentTypes[] = {
        "<!DOCTYPE config>", "<!DOCTYPE config SYSTEM 'a>b[c].dtd'>\n",
        "<!DOCTYPE x PUBLIC \"-//X//Y\" \"z.dtd\" >"};
    const std::uint8_t frame = data[0] % 8;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const XmlText text(Framed(frame, "", input));
    (void)text.ChildAttribute(L"player", L"play", L"pos");
    // the last bytes also serve as the value
    const std::wstring value = runtime::FromUtf8(input.substr(input.size() / 2));
    Result results[std::size(kElements)];
    for (std::size_t e = 0; e < std::size(kElements); ++e) results[e] = Checked(text, kElements[e], value).result;

    // Behind a mark or a declaration, and before a body that has none of its own, a document type
    // that declares nothing reads as the body alone, and a write keeps it
    if (frame == 0 || input.find("<!DOCTYPE") != std::string_view::npos || input.starts_with("<?xml")) return 0;
    const char* const type = kDocumentTypes[(data[0] / 8) % std::size(kDocumentTypes)];
    const XmlText typed(Framed(frame, type, input));
    if (typed.GetVerdict() != text.GetVerdict() || typed.CodePage() != text.CodePage()) __builtin_trap();
    const std::string head = Framed(frame, type, "");
    for (std::size_t e = 0; e < std::size(kElements); ++e) {
        if (typed.Attribute(kElements[e], L"a") != text.Attribute(kElements[e], L"a")) __builtin_trap();
        const XmlText::Change change = Checked(typed, kElements[e], value);
        if (change.result != results[e]) __builtin_trap();
        if (change.result == Result::Written && !change.text->Bytes().starts_with(head)) __builtin_trap();
    }
    return 0;
}
