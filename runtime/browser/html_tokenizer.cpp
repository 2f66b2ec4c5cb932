#include "runtime/browser/html_tokenizer.h"

#include <algorithm>
#include <functional>

namespace runtime::browser {

namespace {

struct Entity {
    const char* name;
    char32_t first, second;
};
constexpr Entity kEntities[] = {
#include "html_entities.inc"
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r'; }
bool IsAlpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAlnum(char32_t c) { return IsAlpha(c) || IsDigit(c); }
char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// What a numeric reference to a C1 control means on the web (the Windows-1252 letters).
char32_t NumericValue(unsigned long v) {
    static constexpr char32_t kC1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0xFFFD;
    if (v >= 0x80 && v <= 0x9F) return kC1[v - 0x80];
    return static_cast<char32_t>(v);
}

// The names of a tag's attributes, by their place in the tag: open addressing with the hashes kept
// beside, so that a tag of a hundred thousand attributes costs little more than twice one of half as many.
class AttributeNames {
public:
    bool Empty() const { return count_ == 0; }
    // False when attrs[index]'s name is there already.
    bool Add(const std::vector<std::pair<std::u32string, std::u32string>>& attrs, std::size_t index) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        std::size_t hash = std::hash<std::u32string>()(attrs[index].first);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.index == 0) {
                slot = {hash, index + 1};
                ++count_;
                return true;
            }
            if (slot.hash == hash && attrs[slot.index - 1].first == attrs[index].first) return false;
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t index = 0;  // place + 1; 0 for an empty slot
    };
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old) {
            if (s.index == 0) continue;
            std::size_t at = s.hash & (slots_.size() - 1);
            while (slots_[at].index != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace

bool LookupEntity(std::wstring_view name, char32_t& first, char32_t& second) {
    std::string key;
    for (wchar_t c : name) {
        if (c > 0x7F) return false;
        key += static_cast<char>(c);
    }
    auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), key,
                               [](const Entity& e, const std::string& k) { return k.compare(e.name) > 0; });
    if (it == std::end(kEntities) || key != it->name) return false;
    first = it->first;
    second = it->second;
    return true;
}

std::u32string ToU32(std::wstring_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
                ++i;
            }
        }
        out += c;
    }
    return out;
}

std::wstring FromU32(std::u32string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (sizeof(wchar_t) == 2 && c > 0xFFFF) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

HtmlTokenizer::HtmlTokenizer(std::u32string_view text) {
    s_.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r') {
            s_ += U'\n';
            if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        } else {
            s_ += text[i];
        }
    }
}

void HtmlTokenizer::SetContent(Content content, std::u32string_view endTagName) {
    content_ = content;
    endName_ = endTagName;
}

bool HtmlTokenizer::LooksAt(std::u32string_view word, bool ignoreCase) const {
    if (s_.size() - pos_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = s_[pos_ + i];
        if (ignoreCase ? Lower(c) != word[i] : c != word[i]) return false;
    }
    return true;
}

void HtmlTokenizer::ReadTextToTag(std::u32string& out) {
    while (!AtEnd() && Peek() != U'<') {
        if (Peek() == U'&') {
            ReadCharRef(out, false);
        } else {
            out += Peek();
            ++pos_;
        }
    }
}

void HtmlTokenizer::ReadCharRef(std::u32string& out, bool inAttribute) {
    // at '&'
    std::size_t start = pos_;
    ++pos_;
    if (Peek() == U'#') {
        ++pos_;
        bool hex = Peek() == U'x' || Peek() == U'X';
        if (hex) ++pos_;
        unsigned long v = 0;
        std::size_t digits = 0;
        while (!AtEnd()) {
            char32_t c = Peek();
            int d = IsDigit(c) ? static_cast<int>(c - U'0')
                    : hex && Lower(c) >= U'a' && Lower(c) <= U'f' ? static_cast<int>(Lower(c) - U'a' + 10)
                                                                  : -1;
            if (d < 0) break;
            if (v <= 0x10FFFF) v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            ++digits;
            ++pos_;
        }
        if (digits == 0) {
            out.append(s_, start, pos_ - start);
            return;
        }
        if (Peek() == U';') ++pos_;
        out += NumericValue(v);
        return;
    }
    // The longest name of the table that the text starts with.
    std::size_t run = 0;
    while (run < 40 && IsAlnum(Peek(run))) ++run;
    if (run == 0) {
        out += U'&';
        return;
    }
    std::wstring name;
    for (std::size_t i = 0; i < run; ++i) name += static_cast<wchar_t>(s_[pos_ + i]);
    if (Peek(run) == U';') name += L';';
    for (std::size_t len = name.size(); len > 0; --len) {
        char32_t first = 0, second = 0;
        if (!LookupEntity(std::wstring_view(name).substr(0, len), first, second)) continue;
        bool semicolon = name[len - 1] == L';';
        char32_t after = Peek(len);
        if (!semicolon && inAttribute && (after == U'=' || IsAlnum(after))) break;
        pos_ += len;
        out += first;
        if (second) out += second;
        return;
    }
    out += U'&';
}

void HtmlTokenizer::ReadUntilClose(HtmlToken& token, std::u32string_view close) {
    std::size_t end = s_.find(close, pos_);
    if (end == std::u32string::npos) end = s_.size();
    token.data.assign(s_, pos_, end - pos_);
    pos_ = std::min(s_.size(), end + close.size());
}

// After "<" or "</"; false (nothing emitted) when the text ends inside the tag.
bool HtmlTokenizer::ReadTag(HtmlToken& token, bool end) {
    token.kind = end ? HtmlToken::EndTag : HtmlToken::StartTag;
    AttributeNames seen;
    while (!AtEnd() && !IsSpace(Peek()) && Peek() != U'/' && Peek() != U'>') {
        char32_t c = Peek();
        token.name += c == 0 ? 0xFFFD : Lower(c);
        ++pos_;
    }
    for (;;) {
        while (!AtEnd() && IsSpace(Peek())) ++pos_;
        if (AtEnd()) return false;
        if (Peek() == U'>') {
            ++pos_;
            return true;
        }
        if (Peek() == U'/') {
            ++pos_;
            if (Peek() == U'>') {
                ++pos_;
                token.selfClosing = true;
                return true;
            }
            continue;
        }
        std::u32string name, value;
        name += Peek() == 0 ? 0xFFFD : Lower(Peek());
        ++pos_;
        while (!AtEnd() && !IsSpace(Peek()) && Peek() != U'/' && Peek() != U'>' && Peek() != U'=') {
            char32_t c = Peek();
            name += c == 0 ? 0xFFFD : Lower(c);
            ++pos_;
        }
        std::size_t mark = pos_;
        while (!AtEnd() && IsSpace(Peek())) ++pos_;
        if (Peek() == U'=') {
            ++pos_;
            while (!AtEnd() && IsSpace(Peek())) ++pos_;
            char32_t quote = Peek();
            if (quote == U'"' || quote == U'\'') {
                ++pos_;
                while (!AtEnd() && Peek() != quote) {
                    if (Peek() == U'&') {
                        ReadCharRef(value, true);
                    } else {
                        value += Peek() == 0 ? 0xFFFD : Peek();
                        ++pos_;
                    }
                }
                if (AtEnd()) return false;
                ++pos_;
            } else {
                while (!AtEnd() && !IsSpace(Peek()) && Peek() != U'>') {
                    if (Peek() == U'&') {
                        ReadCharRef(value, true);
                    } else {
                        value += Peek() == 0 ? 0xFFFD : Peek();
                        ++pos_;
                    }
                }
            }
        } else {
            pos_ = mark;
        }
        if (end || token.attrs.size() >= kMaxTagAttributes) continue;
        // The first of a name wins; a tag of many attributes looks them up in a set, so that a page
        // of one huge tag costs no more than its size.
        if (token.attrs.size() < 16) {
            if (std::none_of(token.attrs.begin(), token.attrs.end(), [&](auto& a) { return a.first == name; }))
                token.attrs.emplace_back(std::move(name), std::move(value));
            continue;
        }
        if (seen.Empty())
            for (std::size_t i = 0; i < token.attrs.size(); ++i) seen.Add(token.attrs, i);
        token.attrs.emplace_back(std::move(name), std::move(value));
        if (!seen.Add(token.attrs, token.attrs.size() - 1)) token.attrs.pop_back();
    }
}

bool HtmlTokenizer::EndTagAt(std::size_t at) const {
    const std::size_t n = endName_.size();
    if (s_.size() - at < n + 3 || s_[at] != U'<' || s_[at + 1] != U'/') return false;
    for (std::size_t i = 0; i < n; ++i)
        if (Lower(s_[at + 2 + i]) != endName_[i]) return false;
    char32_t after = s_[at + 2 + n];
    return IsSpace(after) || after == U'/' || after == U'>';
}

// Where the text of a script ends: at its end tag, but not inside an escaped part that opened a
// script of its own ("<!-- document.write('<script src=ad.js></script>') -->" stays script text).
std::size_t HtmlTokenizer::ScriptEnd() const {
    enum { Plain, Escaped, Double } state = Plain;
    int dashes = 0;
    const std::size_t n = s_.size();
    // "script" at `at`, then a blank, "/" or ">"; the index after it, or 0.
    auto scriptWord = [&](std::size_t at) -> std::size_t {
        static constexpr std::u32string_view kWord = U"script";
        if (n - at < kWord.size() + 1) return 0;
        for (std::size_t k = 0; k < kWord.size(); ++k)
            if (Lower(s_[at + k]) != kWord[k]) return 0;
        char32_t after = s_[at + kWord.size()];
        return IsSpace(after) || after == U'/' || after == U'>' ? at + kWord.size() + 1 : 0;
    };
    for (std::size_t i = pos_; i < n;) {
        char32_t c = s_[i];
        if (state == Plain) {
            if (c == U'<' && EndTagAt(i)) return i;
            if (c == U'<' && i + 3 < n && s_[i + 1] == U'!' && s_[i + 2] == U'-' && s_[i + 3] == U'-') {
                state = Escaped;
                dashes = 2;
                i += 4;
                continue;
            }
            ++i;
            continue;
        }
        if (c == U'-') {
            ++dashes;
            ++i;
            continue;
        }
        if (c == U'>' && dashes >= 2) {
            state = Plain;
            dashes = 0;
            ++i;
            continue;
        }
        dashes = 0;
        if (c != U'<') {
            ++i;
            continue;
        }
        if (state == Escaped) {
            if (EndTagAt(i)) return i;
            if (std::size_t after = scriptWord(i + 1)) {
                state = Double;
                i = after;
                continue;
            }
        } else if (i + 1 < n && s_[i + 1] == U'/') {
            if (std::size_t after = scriptWord(i + 2)) {
                state = Escaped;
                i = after;
                continue;
            }
        }
        ++i;
    }
    return n;
}

bool HtmlTokenizer::Next(HtmlToken& token) {
    token = HtmlToken{};
    for (;;) {
        if (AtEnd()) {
            token.kind = HtmlToken::End;
            return false;
        }
        if (content_ == Content::PlainText) {
            token.kind = HtmlToken::Text;
            token.data.assign(s_, pos_, std::u32string::npos);
            std::replace(token.data.begin(), token.data.end(), char32_t{0}, char32_t{0xFFFD});
            pos_ = s_.size();
            return true;
        }
        if (content_ == Content::RawText || content_ == Content::RcData || content_ == Content::ScriptData) {
            // Text up to "</name" followed by a blank, "/" or ">".
            std::size_t end = pos_;
            if (content_ == Content::ScriptData) {
                end = ScriptEnd();
            } else {
                for (;; ++end) {
                    end = s_.find(U"</", end);
                    if (end == std::u32string::npos) {
                        end = s_.size();
                        break;
                    }
                    if (EndTagAt(end)) break;
                }
            }
            token.kind = HtmlToken::Text;
            if (content_ == Content::RcData) {
                while (pos_ < end) {
                    if (s_[pos_] == U'&') {
                        ReadCharRef(token.data, false);
                        if (pos_ > end) end = pos_;
                    } else {
                        token.data += s_[pos_] == 0 ? 0xFFFD : s_[pos_];
                        ++pos_;
                    }
                }
            } else {
                token.data.assign(s_, pos_, end - pos_);
                std::replace(token.data.begin(), token.data.end(), char32_t{0}, char32_t{0xFFFD});
            }
            pos_ = end;
            content_ = Content::Data;
            if (!token.data.empty()) return true;
            continue;
        }
        if (Peek() != U'<') {
            // U+0000 stays: the tree builder drops it, or makes it U+FFFD inside SVG and MathML.
            token.kind = HtmlToken::Text;
            ReadTextToTag(token.data);
            if (!token.data.empty()) return true;
            continue;
        }
        char32_t next = Peek(1);
        if (next == U'!') {
            if (LooksAt(U"<!--", false)) {
                pos_ += 4;
                token.kind = HtmlToken::Comment;
                if (Peek() == U'>') {
                    ++pos_;
                    return true;
                }
                if (Peek() == U'-' && Peek(1) == U'>') {
                    pos_ += 2;
                    return true;
                }
                // Up to the first "-->" or "--!>".
                for (std::size_t at = s_.find(U"--", pos_);; at = s_.find(U"--", at + 1)) {
                    if (at == std::u32string::npos) {
                        token.data.assign(s_, pos_, std::u32string::npos);
                        pos_ = s_.size();
                        break;
                    }
                    std::size_t close = Peek(at - pos_ + 2) == U'>' ? 3 : Peek(at - pos_ + 2) == U'!' && Peek(at - pos_ + 3) == U'>' ? 4 : 0;
                    if (close == 0) continue;
                    token.data.assign(s_, pos_, at - pos_);
                    pos_ = at + close;
                    break;
                }
                return true;
            }
            if (cdata_ && LooksAt(U"<![CDATA[", false)) {
                pos_ += 9;
                token.kind = HtmlToken::Text;
                ReadUntilClose(token, U"]]>");
                if (!token.data.empty()) return true;
                continue;
            }
            if (LooksAt(U"<!doctype", true)) {
                pos_ += 9;
                token.kind = HtmlToken::Doctype;
                ReadUntilClose(token, U">");
                return true;
            }
            pos_ += 2;
            token.kind = HtmlToken::Comment;
            ReadUntilClose(token, U">");
            return true;
        }
        if (next == U'?') {
            pos_ += 1;
            token.kind = HtmlToken::Comment;
            ReadUntilClose(token, U">");
            return true;
        }
        if (next == U'/') {
            if (IsAlpha(Peek(2))) {
                pos_ += 2;
                if (ReadTag(token, true)) return true;
                token = HtmlToken{};
                continue;
            }
            if (Peek(2) == U'>') {
                pos_ += 3;
                continue;
            }
            if (pos_ + 2 >= s_.size()) {
                token.kind = HtmlToken::Text;
                token.data = U"</";
                pos_ = s_.size();
                return true;
            }
            pos_ += 2;
            token.kind = HtmlToken::Comment;
            ReadUntilClose(token, U">");
            return true;
        }
        if (IsAlpha(next)) {
            pos_ += 1;
            if (ReadTag(token, false)) return true;
            token = HtmlToken{};
            continue;
        }
        token.kind = HtmlToken::Text;
        token.data = U"<";
        ++pos_;
        // The text goes on to the next "<".
        ReadTextToTag(token.data);
        return true;
    }
}

}  // namespace runtime::browser
