#include "startup/xml_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "runtime/core/encoding.h"

namespace PubModel {

namespace {

// No configuration nests so deep; the bound keeps a file of open tags cheap.
constexpr std::size_t kMaxDepth = 256;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool IsXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The character in UTF-8.
std::string Utf8Of(std::uint32_t cp) {
    std::wstring unit;
    if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
        unit += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        unit += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        unit += static_cast<wchar_t>(cp);
    }
    return runtime::ToUtf8(unit);
}

// Every byte sequence is UTF-8 of a character XML allows.
bool ValidUtf8Chars(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // eight plain characters at a time: no byte of 0x80 and up, none below 0x20
        std::uint64_t w;
        if (n - i >= 8 && (std::memcpy(&w, s.data() + i, 8),
                           ((w | (w - 0x2020202020202020ULL)) & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp, min;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
        else return false;
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < min || !IsXmlChar(cp)) return false;
        i += len;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// A reference at s[i] == '&': its end (after ';') and the text it stands for; 0 when it is none
// that a document without declarations of entities may hold.
std::size_t Reference(std::string_view s, std::size_t i, std::uint32_t& cp) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '#') {
        ++j;
        const bool hex = j < s.size() && s[j] == 'x';
        if (hex) ++j;
        const std::size_t digits = j;
        std::uint32_t value = 0;
        for (; j < s.size() && s[j] != ';'; ++j) {
            const char c = s[j];
            std::uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
            else return 0;
            value = value * (hex ? 16 : 10) + d;
            if (value > 0x10FFFF) return 0;
        }
        if (j == digits || j >= s.size() || !IsXmlChar(value)) return 0;
        cp = value;
        return j + 1;
    }
    const std::size_t semi = s.find(';', j);
    if (semi == std::string_view::npos || semi - j > 4) return 0;
    const std::string_view name = s.substr(j, semi - j);
    if (name == "amp") cp = '&';
    else if (name == "lt") cp = '<';
    else if (name == "gt") cp = '>';
    else if (name == "quot") cp = '"';
    else if (name == "apos") cp = '\'';
    else return 0;
    return semi + 1;
}

std::size_t NameEnd(std::string_view s, std::size_t i) {
    if (i >= s.size() || !IsNameStart(s[i])) return i;
    ++i;
    while (i < s.size() && IsNameChar(s[i])) ++i;
    return i;
}

std::size_t SkipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    return i;
}

bool At(std::string_view s, std::size_t i, std::string_view lit) {
    return i <= s.size() && s.substr(i, lit.size()) == lit;
}

bool AtDeclaration(std::string_view s, std::size_t i) { return At(s, i, "<?xml") && i + 5 < s.size() && IsSpace(s[i + 5]); }

// The XML declaration at s[i] (AtDeclaration): its end, and the encoding it names ("" for none);
// 0 when it is malformed.
std::size_t Declaration(std::string_view s, std::size_t i, std::string_view& encoding) {
    encoding = {};
    i += 5;
    bool version = false;
    for (;;) {
        const std::size_t spaced = SkipSpace(s, i);
        if (At(s, spaced, "?>")) return version ? spaced + 2 : 0;
        if (spaced == i) return 0;
        const std::size_t nameEnd = NameEnd(s, spaced);
        const std::string_view name = s.substr(spaced, nameEnd - spaced);
        i = SkipSpace(s, nameEnd);
        if (i >= s.size() || s[i] != '=') return 0;
        i = SkipSpace(s, i + 1);
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return 0;
        const std::size_t close = s.find(s[i], i + 1);
        if (close == std::string_view::npos) return 0;
        const std::string_view value = s.substr(i + 1, close - i - 1);
        auto all = [&](std::size_t from, auto allowed) {
            return value.size() > from && std::all_of(value.begin() + from, value.end(), allowed);
        };
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (name == "version") {
            if (version || value.substr(0, 2) != "1." || !all(2, digit)) return 0;
            version = true;
        } else if (name == "encoding") {
            const bool letter = !value.empty() && ((value[0] >= 'a' && value[0] <= 'z') || (value[0] >= 'A' && value[0] <= 'Z'));
            if (!version || !encoding.empty() || !letter ||
                !all(0, [](char c) { return IsNameChar(c) && c != ':' && static_cast<unsigned char>(c) < 0x80; }))
                return 0;
            encoding = value;
        } else if (name != "standalone" || !version || (value != "yes" && value != "no")) {
            return 0;
        }
        i = close + 1;
    }
}

// The document type at s[i] ("<!DOCTYPE"): its end; 0 when it is malformed or declares anything
// itself (a "[...]" part). Its SYSTEM or PUBLIC file is never read: a tool may name one, and
// nothing in it could be used here (an entity it declared is refused as undeclared).
std::size_t DocumentType(std::string_view s, std::size_t i) {
    i += 9;
    const std::size_t nameStart = SkipSpace(s, i);
    const std::size_t nameEnd = NameEnd(s, nameStart);
    if (nameStart == i || nameEnd == nameStart) return 0;
    i = SkipSpace(s, nameEnd);
    int literals = 0;
    bool publicId = false;
    if (i > nameEnd && At(s, i, "SYSTEM")) literals = 1;
    else if (i > nameEnd && At(s, i, "PUBLIC")) literals = 2, publicId = true;
    if (literals) i += 6;
    for (; literals > 0; --literals, publicId = false) {
        const std::size_t quote = SkipSpace(s, i);
        if (quote == i || quote >= s.size() || (s[quote] != '"' && s[quote] != '\'')) return 0;
        const std::size_t close = s.find(s[quote], quote + 1);
        if (close == std::string_view::npos) return 0;
        const std::string_view id = s.substr(quote + 1, close - quote - 1);
        auto pubidChar = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::string_view(" \r\n-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos;
        };
        if (publicId && !std::all_of(id.begin(), id.end(), pubidChar)) return 0;
        i = close + 1;
    }
    i = SkipSpace(s, i);
    return i < s.size() && s[i] == '>' ? i + 1 : 0;
}

// UTF-16 units in which every surrogate is one of a pair.
bool PairedSurrogates(std::string_view units, bool bigEndian) {
    auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(units[i]), second = static_cast<unsigned char>(units[i + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const int u = unit(i);
        if (u < 0xD800 || u > 0xDFFF) continue;
        if (u > 0xDBFF || i + 3 >= units.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF) return false;
        i += 2;
    }
    return true;
}

// Code page 936 reads GB2312 and what editors that name GB2312 save beyond it (the system may
// have no table of GB2312 alone).
unsigned SystemCodePage(unsigned codePage) { return codePage == kGb2312CodePage ? kGbkCodePage : codePage; }

}  // namespace

XmlText::XmlText(std::string bytes, const CodePages& pages) : bytes_(std::move(bytes)), pages_(&pages) {
    const std::string_view s = bytes_;
    std::size_t from = 0;
    unsigned codePage = kUtf8CodePage;
    // UTF-16 by its byte-order mark, or by the "<" it must begin with
    const bool le = At(s, 0, "\xFF\xFE") || At(s, 0, std::string_view("<\0", 2));
    const bool be = At(s, 0, "\xFE\xFF") || At(s, 0, std::string_view("\0<", 2));
    if (le || be) {
        mark_ = s[0] == '<' || s[1] == '<' ? 0 : 2;
        const std::string_view units = s.substr(mark_);
        if (units.size() % 2 != 0 || !PairedSurrogates(units, be)) return;
        utf8_ = runtime::ToUtf8(runtime::FromUtf16(units, be));
        transcoded_ = true;
        codePage = be ? kUtf16BeCodePage : kUtf16LeCodePage;
    } else if (At(s, 0, "\xEF\xBB\xBF")) {
        from = 3;  // the byte-order mark decides, whatever the declaration says
    } else {
        std::string_view encoding;
        if (AtDeclaration(s, 0) && Declaration(s, 0, encoding) == 0) return;
        const unsigned declared = encoding.empty() ? kUtf8CodePage : CodePageOfEncoding(encoding);
        if (declared == 0) return;
        // UTF-16 named over bytes that are not is read as UTF-8, as libxml2 reads it: older saves
        // of this program left such files
        if (declared != kUtf8CodePage && declared != kUtf16LeCodePage) {
            auto text = pages.Decode(SystemCodePage(declared), s);
            if (!text) return;
            utf8_ = runtime::ToUtf8(*text);
            transcoded_ = true;
            codePage = declared;
        }
    }
    const std::string_view t = Text();
    if (AtDeclaration(t, from)) {
        std::string_view encoding;
        from = Declaration(t, from, encoding);
        if (from == 0) return;
    }
    // the shape first: junk fails at its first bytes
    if (!Scan(from) || !ValidUtf8Chars(t.substr(from))) {
        top_.clear();
        second_.clear();
        attrs_.clear();
        return;
    }
    codePage_ = codePage;
    verdict_ = Verdict::Xml;
}

bool XmlText::Scan(std::size_t i) {
    const std::string_view s = Text();
    const std::size_t n = s.size();
    std::vector<Span> open;
    std::vector<std::string_view> names;  // the attribute names of one start tag, for duplicates
    std::unordered_set<std::string_view> topNames, childNames;
    bool keepChildren = false;
    bool rootDone = false;
    bool documentType = false;
    while (i < n) {
        const char c = s[i];
        if (c == '&') {
            std::uint32_t cp;
            if (open.empty() || (i = Reference(s, i, cp)) == 0) return false;
            continue;
        }
        if (c != '<') {
            if (open.empty()) {
                if (!IsSpace(c)) return false;
                ++i;
                continue;
            }
            // text up to the next tag: its references and no "]]>"
            const std::size_t next = std::min(s.find('<', i), n);
            const std::string_view run = s.substr(i, next - i);
            if (run.find("]]>") != std::string_view::npos) return false;
            for (std::size_t amp = run.find('&'); amp != std::string_view::npos; amp = run.find('&', amp + 1)) {
                std::uint32_t cp;
                if (Reference(s, i + amp, cp) == 0) return false;
            }
            i = next;
            continue;
        }
        if (At(s, i, "<!--")) {
            const std::size_t dashes = s.find("--", i + 4);
            if (dashes == std::string_view::npos || !At(s, dashes, "-->")) return false;
            i = dashes + 3;
        } else if (At(s, i, "<![CDATA[")) {
            const std::size_t end = s.find("]]>", i + 9);
            if (open.empty() || end == std::string_view::npos) return false;
            i = end + 3;
        } else if (At(s, i, "<!DOCTYPE")) {
            // once, before the root; one with declarations of its own (entities that could expand
            // without end) is refused
            if (documentType || !open.empty() || rootDone || (i = DocumentType(s, i)) == 0) return false;
            documentType = true;
        } else if (At(s, i, "<!")) {
            return false;
        } else if (At(s, i, "<?")) {
            const std::size_t nameEnd = NameEnd(s, i + 2);
            if (nameEnd == i + 2 || EqualsNoCase(s.substr(i + 2, nameEnd - i - 2), "xml")) return false;
            if (!At(s, nameEnd, "?>") && (nameEnd >= n || !IsSpace(s[nameEnd]))) return false;
            const std::size_t end = s.find("?>", nameEnd);
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else if (At(s, i, "</")) {
            const std::size_t nameEnd = NameEnd(s, i + 2);
            if (open.empty() || View(open.back()) != s.substr(i + 2, nameEnd - i - 2)) return false;
            i = SkipSpace(s, nameEnd);
            if (i >= n || s[i] != '>') return false;
            ++i;
            open.pop_back();
            rootDone = open.empty();
        } else {
            if (rootDone) return false;
            const std::size_t nameEnd = NameEnd(s, i + 1);
            if (nameEnd == i + 1) return false;
            Element el;
            el.name = {i + 1, nameEnd - i - 1};
            el.attrEnd = nameEnd;
            el.firstAttr = attrs_.size();
            // only the first element of a name can be asked for: the others cost no memory
            const std::size_t depth = open.size();
            const bool kept = (depth == 1 && topNames.insert(View(el.name)).second) ||
                              (depth == 2 && keepChildren && childNames.insert(View(el.name)).second);
            if (depth == 1) {
                keepChildren = kept;
                childNames.clear();
            }
            names.clear();
            i = nameEnd;
            for (;;) {
                const std::size_t spaced = SkipSpace(s, i);
                if (spaced >= n) return false;
                if (s[spaced] == '>' || At(s, spaced, "/>")) {
                    i = spaced;
                    break;
                }
                if (spaced == i) return false;
                const std::size_t attrNameEnd = NameEnd(s, spaced);
                if (attrNameEnd == spaced) return false;
                Attr attr;
                attr.name = {spaced, attrNameEnd - spaced};
                i = SkipSpace(s, attrNameEnd);
                if (i >= n || s[i] != '=') return false;
                i = SkipSpace(s, i + 1);
                if (i >= n || (s[i] != '"' && s[i] != '\'')) return false;
                attr.quote = s[i];
                attr.valueBegin = ++i;
                while (i < n && s[i] != attr.quote) {
                    if (s[i] == '<') return false;
                    if (s[i] == '&') {
                        std::uint32_t cp;
                        if ((i = Reference(s, i, cp)) == 0) return false;
                    } else {
                        ++i;
                    }
                }
                if (i >= n) return false;
                attr.valueEnd = i++;
                el.attrEnd = i;
                names.push_back(View(attr.name));
                if (kept) attrs_.push_back(attr);
            }
            std::sort(names.begin(), names.end());
            if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
            el.attrCount = attrs_.size() - el.firstAttr;
            if (kept && depth == 1) {
                top_.push_back(el);
            } else if (kept) {
                el.parent = top_.size() - 1;
                second_.push_back(el);
            }
            if (s[i] == '/') {
                i += 2;
                rootDone = open.empty();
            } else {
                ++i;
                open.push_back(el.name);
                if (open.size() > kMaxDepth) return false;
            }
        }
    }
    return rootDone && open.empty();
}

const XmlText::Element* XmlText::Find(std::wstring_view element) const {
    if (verdict_ != Verdict::Xml) return nullptr;
    const std::string name = runtime::ToUtf8(element);
    for (const Element& el : top_)
        if (View(el.name) == name) return &el;
    return nullptr;
}

const XmlText::Element* XmlText::FindChild(const Element& parent, std::wstring_view child) const {
    const std::string name = runtime::ToUtf8(child);
    const std::size_t index = static_cast<std::size_t>(&parent - top_.data());
    // the children of one element lie together, in order
    auto first = std::lower_bound(second_.begin(), second_.end(), index,
                                  [](const Element& el, std::size_t i) { return el.parent < i; });
    for (auto it = first; it != second_.end() && it->parent == index; ++it)
        if (View(it->name) == name) return &*it;
    return nullptr;
}

const XmlText::Attr* XmlText::AttrOf(const Element& el, std::string_view name) const {
    for (std::size_t k = 0; k < el.attrCount; ++k)
        if (View(attrs_[el.firstAttr + k].name) == name) return &attrs_[el.firstAttr + k];
    return nullptr;
}

std::optional<std::wstring> XmlText::ValueOf(const Element* el, std::wstring_view attribute) const {
    if (!el) return std::nullopt;
    const Attr* attr = AttrOf(*el, runtime::ToUtf8(attribute));
    if (!attr) return std::nullopt;
    // as a parser gives it: references replaced, each line break and tab one space
    const std::string_view raw = Text().substr(attr->valueBegin, attr->valueEnd - attr->valueBegin);
    std::string value;
    value.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '&') {
            std::uint32_t cp = 0;
            const std::size_t end = Reference(raw, i, cp);
            value += Utf8Of(cp);
            i = end;
        } else if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            value += ' ';
            i += 2;
        } else {
            value += IsSpace(c) ? ' ' : c;
            ++i;
        }
    }
    return runtime::FromUtf8(value);
}

std::optional<std::wstring> XmlText::Attribute(std::wstring_view element, std::wstring_view attribute) const {
    return ValueOf(Find(element), attribute);
}

std::optional<std::wstring> XmlText::ChildAttribute(std::wstring_view element, std::wstring_view child,
                                                    std::wstring_view attribute) const {
    const Element* el = Find(element);
    return ValueOf(el ? FindChild(*el, child) : nullptr, attribute);
}

bool XmlText::HasElement(std::wstring_view element) const { return Find(element) != nullptr; }

XmlText::Change XmlText::WithAttributes(std::wstring_view element,
                                        const std::vector<std::pair<std::wstring, std::wstring>>& values) const {
    const Element* el = Find(element);
    if (!el) return {};
    std::vector<Edit> edits;
    for (const auto& [attribute, value] : values) {
        std::string name = runtime::ToUtf8(attribute);
        if (name.empty() || NameEnd(name, 0) != name.size()) return {};
        const Attr* attr = AttrOf(*el, name);
        const char quote = attr ? attr->quote : '"';
        std::wstring escaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::size_t from = i;
            std::uint32_t cp = static_cast<std::uint32_t>(value[i]);
            if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < value.size() &&
                static_cast<std::uint32_t>(value[i + 1]) >= 0xDC00 && static_cast<std::uint32_t>(value[i + 1]) <= 0xDFFF)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(value[++i]) - 0xDC00);
            if (!IsXmlChar(cp)) return {};  // it could never be read back
            if (cp == '&') escaped += L"&amp;";
            else if (cp == '<') escaped += L"&lt;";
            else if (cp == '>') escaped += L"&gt;";
            else if (cp == static_cast<unsigned char>(quote)) escaped += quote == '"' ? L"&quot;" : L"&apos;";
            else if (cp == '\t' || cp == '\n' || cp == '\r') escaped += L"&#" + std::to_wstring(cp) + L";";
            else escaped.append(value, from, i + 1 - from);
        }
        std::string text = runtime::ToUtf8(escaped);
        if (!attr) text = " " + name + "=\"" + text + "\"";
        // a name given twice takes its last value, as setting it twice would
        auto same = std::find_if(edits.begin(), edits.end(), [&](const Edit& e) { return e.name == name; });
        if (same != edits.end()) edits.erase(same);
        if (attr && ValueOf(el, attribute) == value) continue;
        if (attr) edits.push_back({attr->valueBegin, attr->valueEnd - attr->valueBegin, std::move(name), std::move(text)});
        else edits.push_back({el->attrEnd, 0, std::move(name), std::move(text)});
    }
    if (edits.empty()) return {Change::Result::Unchanged, nullptr};
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    auto bytes = Spliced(edits);
    if (!bytes) return {};
    // only bytes that read back as every value given may replace a file
    auto again = std::make_unique<XmlText>(std::move(*bytes), *pages_);
    if (again->verdict_ != Verdict::Xml || again->codePage_ != codePage_) return {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool setAgain = std::any_of(values.begin() + static_cast<std::ptrdiff_t>(i) + 1, values.end(),
                                          [&](const auto& later) { return later.first == values[i].first; });
        if (!setAgain && again->Attribute(element, values[i].first) != values[i].second) return {};
    }
    return {Change::Result::Written, std::move(again)};
}

std::optional<std::string> XmlText::Encoded(std::string_view utf8) const {
    const std::wstring text = runtime::FromUtf8(utf8);
    if (codePage_ == kUtf16LeCodePage || codePage_ == kUtf16BeCodePage)
        return Utf16Bytes(text, codePage_ == kUtf16BeCodePage);
    auto bytes = pages_->Encode(SystemCodePage(codePage_), text);
    if (bytes && codePage_ == kGb2312CodePage && !OnlyGb2312(*bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::string> XmlText::Spliced(const std::vector<Edit>& edits) const {
    const std::string_view t = Text();
    std::string out;
    out.reserve(bytes_.size() + 64);
    if (!transcoded_) {
        std::size_t copied = 0;
        for (const Edit& e : edits) {
            out.append(t, copied, e.at - copied);
            out += e.text;
            copied = e.at + e.removed;
        }
        out.append(t, copied, std::string_view::npos);
        return out;
    }
    // In another encoding the text between the changes is converted piece by piece, and each piece
    // must give back the file's own bytes: so the changes land on the bytes of the old values and no
    // other byte changes, whatever the system's tables make of a whole file.
    out.append(bytes_, 0, mark_);
    std::size_t at = mark_;
    auto own = [&](std::size_t from, std::size_t to) -> std::optional<std::string> {
        auto piece = Encoded(t.substr(from, to - from));
        if (!piece || bytes_.compare(at, piece->size(), *piece) != 0) return std::nullopt;
        at += piece->size();
        return piece;
    };
    std::size_t copied = 0;
    for (const Edit& e : edits) {
        const auto kept = own(copied, e.at);
        const auto old = kept ? own(e.at, e.at + e.removed) : std::nullopt;
        const auto value = Encoded(e.text);  // nothing when the encoding cannot carry it
        if (!old || !value) return std::nullopt;
        out += *kept;
        out += *value;
        copied = e.at + e.removed;
    }
    const auto rest = own(copied, t.size());
    if (!rest || at != bytes_.size()) return std::nullopt;
    out += *rest;
    return out;
}

}  // namespace PubModel
