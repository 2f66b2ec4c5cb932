// The tokenizer of the browser stand-in: HTML text into tags, text, comments and doctypes, with
// character references decoded and the content of script, style, title and the like read as text.
// Works on code points (char32_t) so that characters outside the BMP need no special care.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime::browser {

// Attributes of one tag past this many are dropped, as a repeated name is: each costs a few times
// its bytes in the token and again in the element.
constexpr std::size_t kMaxTagAttributes = 1u << 14;

struct HtmlToken {
    enum Kind { StartTag, EndTag, Text, Comment, Doctype, End } kind = End;
    std::u32string name;                                          // tag name (lower case), doctype name
    std::vector<std::pair<std::u32string, std::u32string>> attrs;  // first of a name wins
    bool selfClosing = false;
    std::u32string data;  // text, comment, or a doctype's whole inside
};

class HtmlTokenizer {
public:
    // ScriptData is RawText with the standard's escapes: inside "<!--", a "<script" starts a part
    // whose "</script>" does not end the script (document.write of a script tag).
    enum class Content { Data, RawText, RcData, PlainText, ScriptData };
    // Line ends are made LF; the text is read from `text` as it stands otherwise.
    explicit HtmlTokenizer(std::u32string_view text);
    bool Next(HtmlToken& token);  // false at the end
    // Set by the tree builder after a start tag whose content is text ("script", "title", ...).
    void SetContent(Content content, std::u32string_view endTagName);
    // Set by the tree builder while an SVG or MathML element is the current node: there
    // "<![CDATA[...]]>" is text, elsewhere a comment.
    void AllowCdata(bool on) { cdata_ = on; }

private:
    bool ReadTag(HtmlToken& token, bool end);
    void ReadCharRef(std::u32string& out, bool inAttribute);
    // text and character references up to the next "<"
    void ReadTextToTag(std::u32string& out);
    void ReadUntilClose(HtmlToken& token, std::u32string_view close);
    bool EndTagAt(std::size_t at) const;
    std::size_t ScriptEnd() const;
    char32_t Peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : 0; }
    bool AtEnd() const { return pos_ >= s_.size(); }
    bool LooksAt(std::u32string_view word, bool ignoreCase) const;

    std::u32string s_;
    std::size_t pos_ = 0;
    Content content_ = Content::Data;
    std::u32string endName_;
    bool cdata_ = false;
};

// The named character reference table lookup: the code points of a name such as "amp;" or
// "nbsp" (the names without ";" are the legacy ones), or nothing.
bool LookupEntity(std::wstring_view name, char32_t& first, char32_t& second);

std::u32string ToU32(std::wstring_view text);
std::wstring FromU32(std::u32string_view text);

}  // namespace runtime::browser
