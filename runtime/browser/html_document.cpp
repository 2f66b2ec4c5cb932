#include "runtime/browser/html_document.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/browser/html_tokenizer.h"

namespace runtime::browser {

namespace {

using Names = std::initializer_list<std::u32string_view>;

bool In(std::u32string_view name, Names names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr Names kVoid = {U"area", U"base", U"basefont", U"bgsound", U"br", U"col", U"embed", U"frame",
                         U"hr", U"img", U"input", U"keygen", U"link", U"meta", U"param", U"source",
                         U"track", U"wbr"};
constexpr Names kFormatting = {U"a", U"b", U"big", U"code", U"em", U"font", U"i", U"nobr",
                               U"s", U"small", U"strike", U"strong", U"tt", U"u"};
constexpr Names kSpecial = {
    U"address", U"applet", U"area", U"article", U"aside", U"base", U"basefont", U"bgsound", U"blockquote",
    U"body", U"br", U"button", U"caption", U"center", U"col", U"colgroup", U"dd", U"details", U"dir", U"div",
    U"dl", U"dt", U"embed", U"fieldset", U"figcaption", U"figure", U"footer", U"form", U"frame", U"frameset",
    U"h1", U"h2", U"h3", U"h4", U"h5", U"h6", U"head", U"header", U"hgroup", U"hr", U"html", U"iframe",
    U"img", U"input", U"keygen", U"li", U"link", U"listing", U"main", U"marquee", U"menu", U"meta", U"nav",
    U"noembed", U"noframes", U"noscript", U"object", U"ol", U"p", U"param", U"plaintext", U"pre", U"script",
    U"section", U"select", U"source", U"style", U"summary", U"table", U"tbody", U"td", U"template",
    U"textarea", U"tfoot", U"th", U"thead", U"title", U"tr", U"track", U"ul", U"wbr", U"xmp"};
constexpr Names kClosesP = {U"address", U"article", U"aside", U"blockquote", U"center", U"details", U"dialog",
                            U"dir", U"div", U"dl", U"fieldset", U"figcaption", U"figure", U"footer",
                            U"header", U"hgroup", U"main", U"menu", U"nav", U"ol", U"p", U"section",
                            U"summary", U"ul"};
constexpr Names kHeadings = {U"h1", U"h2", U"h3", U"h4", U"h5", U"h6"};
constexpr Names kImpliedEnd = {U"dd", U"dt", U"li", U"optgroup", U"option", U"p", U"rb", U"rp", U"rt", U"rtc"};
constexpr Names kScope = {U"applet", U"caption", U"html", U"table", U"td", U"th", U"marquee", U"object",
                          U"template"};
constexpr Names kHeadTags = {U"base", U"basefont", U"bgsound", U"link", U"meta", U"title", U"style",
                             U"script", U"noframes"};
constexpr Names kTableSections = {U"tbody", U"thead", U"tfoot"};
constexpr Names kTableContext = {U"table", U"tbody", U"thead", U"tfoot", U"tr"};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r'; }

}  // namespace

// Builds the tree from tokens as browsers do, in a reduced form: the insertion mode is read from
// the stack of open elements instead of being kept apart.
class TreeBuilder {
public:
    TreeBuilder(HtmlDocument& doc, std::wstring_view text) : doc_(doc), tok_(ToU32(text)) {}
    void Run();

private:
    enum class Phase { BeforeHead, InHead, AfterHead, InBody };
    static constexpr int kMarker = -1;

    std::u32string_view NameOf(int n) const { return names_[static_cast<std::size_t>(n)]; }
    HtmlNode& N(int n) { return doc_.nodes_[static_cast<std::size_t>(n)]; }
    int Current() const { return stack_.empty() ? 0 : stack_.back(); }
    bool CurrentIs(Names names) const { return !stack_.empty() && In(NameOf(stack_.back()), names); }

    int Create(const HtmlToken& t);
    int Clone(int element);
    void Append(int parent, int child);
    void InsertBefore(int parent, int child, int before);
    void Detach(int node);
    void InsertAppropriately(int node);
    int Insert(const HtmlToken& t, bool push = true);
    void InsertText(std::u32string_view text);

    bool InScope(std::u32string_view name, Names extra = {}) const;
    bool InTableScope(Names names) const;
    void PopUntil(Names names);
    void GenerateImpliedEnd(std::u32string_view except = {});
    void ClosePIfInButtonScope();
    void Reconstruct();
    void PushFormatting(int element);
    void ClearFormattingToMarker();
    void RemoveFormatting(int element);
    bool AdoptionAgency(std::u32string_view subject);
    void AnyOtherEndTag(std::u32string_view name);
    void CloseCell();
    void ClearToTableContext(Names names);
    void EnsureBody();
    void EnterContent(int element);
    void MergeAttributes(int element, const HtmlToken& t);

    void Process(HtmlToken& t);
    void InBody(HtmlToken& t);
    bool InTable(HtmlToken& t);  // false: not a table token, handled by InBody
    bool InSelect(HtmlToken& t);
    bool SelectInTable() const;
    std::u32string_view Mode() const;

    HtmlDocument& doc_;
    HtmlTokenizer tok_;
    std::vector<std::u32string> names_;
    std::vector<int> stack_;
    std::vector<int> formatting_;
    int html_ = -1, head_ = -1, form_ = -1;
    Phase phase_ = Phase::BeforeHead;
    bool quirks_ = true;
    bool fosterParenting_ = false;
    bool skipNewline_ = false;
    int textTarget_ = -1;    // a head element whose text comes next (title, script, style)
    int headNoscript_ = -1;  // an open <noscript> in the head
    int rawTarget_ = -1;     // an open element whose content the tokenizer reads as text
};

int TreeBuilder::Create(const HtmlToken& t) {
    HtmlNode node;
    node.name = FromU32(t.name);
    for (auto& [n, v] : t.attrs) node.attributes.push_back({FromU32(n), FromU32(v)});
    doc_.nodes_.push_back(std::move(node));
    names_.push_back(t.name);
    return static_cast<int>(doc_.nodes_.size() - 1);
}

int TreeBuilder::Clone(int element) {
    HtmlNode node;
    node.name = N(element).name;
    node.attributes = N(element).attributes;
    std::u32string name = names_[static_cast<std::size_t>(element)];
    doc_.nodes_.push_back(std::move(node));
    names_.push_back(std::move(name));
    return static_cast<int>(doc_.nodes_.size() - 1);
}

void TreeBuilder::Detach(int node) {
    int parent = N(node).parent;
    if (parent < 0) return;
    auto& kids = N(parent).children;
    kids.erase(std::find(kids.begin(), kids.end(), node));
    N(node).parent = -1;
}

void TreeBuilder::Append(int parent, int child) {
    Detach(child);
    N(parent).children.push_back(child);
    N(child).parent = parent;
}

void TreeBuilder::InsertBefore(int parent, int child, int before) {
    Detach(child);
    auto& kids = N(parent).children;
    kids.insert(std::find(kids.begin(), kids.end(), before), child);
    N(child).parent = parent;
}

// Into the current node, or before the table when misplaced content is fostered out of it.
void TreeBuilder::InsertAppropriately(int node) {
    int target = Current();
    if (fosterParenting_ && In(NameOf(target), kTableContext)) {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (NameOf(stack_[i]) != U"table") continue;
            int table = stack_[i];
            if (N(table).parent >= 0) {
                InsertBefore(N(table).parent, node, table);
            } else {
                Append(stack_[i - 1], node);
            }
            return;
        }
        Append(stack_.front(), node);
        return;
    }
    Append(target, node);
}

int TreeBuilder::Insert(const HtmlToken& t, bool push) {
    int e = Create(t);
    InsertAppropriately(e);
    if (push) {
        if (stack_.size() < kMaxDepth) {
            stack_.push_back(e);
        } else {
            // Too deep: the element stays empty and its content goes beside it.
            return e;
        }
    }
    return e;
}

void TreeBuilder::InsertText(std::u32string_view text) {
    if (text.empty()) return;
    int parent = Current();
    int before = -1;
    if (fosterParenting_ && In(NameOf(parent), kTableContext)) {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (NameOf(stack_[i]) != U"table") continue;
            parent = N(stack_[i]).parent >= 0 ? N(stack_[i]).parent : stack_[i - 1];
            before = N(stack_[i]).parent >= 0 ? stack_[i] : -1;
            break;
        }
    }
    auto& kids = N(parent).children;
    auto at = before < 0 ? kids.end() : std::find(kids.begin(), kids.end(), before);
    if (at != kids.begin() && !N(*(at - 1)).element) {
        N(*(at - 1)).name += FromU32(text);
        return;
    }
    HtmlNode node;
    node.element = false;
    node.name = FromU32(text);
    node.parent = parent;
    doc_.nodes_.push_back(std::move(node));
    names_.emplace_back();
    int n = static_cast<int>(doc_.nodes_.size() - 1);
    auto& kids2 = N(parent).children;
    kids2.insert(before < 0 ? kids2.end() : std::find(kids2.begin(), kids2.end(), before), n);
}

bool TreeBuilder::InScope(std::u32string_view name, Names extra) const {
    for (std::size_t i = stack_.size(); i-- > 0;) {
        std::u32string_view n = NameOf(stack_[i]);
        if (n == name) return true;
        if (In(n, kScope) || In(n, extra)) return false;
    }
    return false;
}

bool TreeBuilder::InTableScope(Names names) const {
    for (std::size_t i = stack_.size(); i-- > 0;) {
        std::u32string_view n = NameOf(stack_[i]);
        if (In(n, names)) return true;
        if (n == U"html" || n == U"table" || n == U"template") return false;
    }
    return false;
}

void TreeBuilder::PopUntil(Names names) {
    while (stack_.size() > 1) {
        bool last = In(NameOf(stack_.back()), names);
        stack_.pop_back();
        if (last) return;
    }
}

void TreeBuilder::GenerateImpliedEnd(std::u32string_view except) {
    while (stack_.size() > 1 && In(NameOf(stack_.back()), kImpliedEnd) && NameOf(stack_.back()) != except)
        stack_.pop_back();
}

void TreeBuilder::ClosePIfInButtonScope() {
    if (!InScope(U"p", {U"button"})) return;
    GenerateImpliedEnd(U"p");
    PopUntil({U"p"});
}

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

void TreeBuilder::Reconstruct() {
    if (formatting_.empty()) return;
    std::size_t i = formatting_.size() - 1;
    if (formatting_[i] == kMarker || Has(stack_, formatting_[i])) return;
    while (i > 0) {
        --i;
        if (formatting_[i] == kMarker || Has(stack_, formatting_[i])) {
            ++i;
            break;
        }
    }
    for (; i < formatting_.size(); ++i) {
        int e = Clone(formatting_[i]);
        InsertAppropriately(e);
        if (stack_.size() < kMaxDepth) stack_.push_back(e);
        formatting_[i] = e;
    }
}

void TreeBuilder::PushFormatting(int element) {
    if (stack_.empty() || stack_.back() != element) return;  // not opened: nesting too deep
    // At most three equal entries after the last marker.
    int equal = 0;
    std::size_t earliest = 0;
    for (std::size_t i = formatting_.size(); i-- > 0;) {
        int f = formatting_[i];
        if (f == kMarker) break;
        if (N(f).name == N(element).name && N(f).attributes.size() == N(element).attributes.size()) {
            bool same = true;
            for (auto& a : N(element).attributes) {
                auto it = std::find_if(N(f).attributes.begin(), N(f).attributes.end(),
                                       [&](const HtmlAttribute& b) { return b.name == a.name; });
                if (it == N(f).attributes.end() || it->value != a.value) same = false;
            }
            if (same) {
                ++equal;
                earliest = i;
            }
        }
    }
    if (equal >= 3) formatting_.erase(formatting_.begin() + static_cast<long>(earliest));
    formatting_.push_back(element);
}

void TreeBuilder::ClearFormattingToMarker() {
    while (!formatting_.empty()) {
        int f = formatting_.back();
        formatting_.pop_back();
        if (f == kMarker) return;
    }
}

void TreeBuilder::RemoveFormatting(int element) {
    auto it = std::find(formatting_.begin(), formatting_.end(), element);
    if (it != formatting_.end()) formatting_.erase(it);
}

void TreeBuilder::AnyOtherEndTag(std::u32string_view name) {
    for (std::size_t i = stack_.size(); i-- > 1;) {
        std::u32string_view n = NameOf(stack_[i]);
        if (n == name) {
            GenerateImpliedEnd(name);
            stack_.resize(i);
            return;
        }
        if (In(n, kSpecial)) return;
    }
}

// The adoption agency: mends misnested formatting elements (<b><p>x</b>y) as browsers do.
// False when the end tag is to be handled as any other end tag.
bool TreeBuilder::AdoptionAgency(std::u32string_view subject) {
    if (NameOf(Current()) == subject && !Has(formatting_, Current())) {
        stack_.pop_back();
        return true;
    }
    for (int outer = 0; outer < 8; ++outer) {
        int fe = -1;
        std::size_t feAt = 0;
        for (std::size_t i = formatting_.size(); i-- > 0;) {
            if (formatting_[i] == kMarker) break;
            if (NameOf(formatting_[i]) == subject) {
                fe = formatting_[i];
                feAt = i;
                break;
            }
        }
        if (fe < 0) return outer > 0;
        auto feStack = std::find(stack_.begin(), stack_.end(), fe);
        if (feStack == stack_.end()) {
            formatting_.erase(formatting_.begin() + static_cast<long>(feAt));
            return true;
        }
        if (!InScope(subject) ) {
            // in scope by element, not by name: check the element itself
            return true;
        }
        std::size_t feIndex = static_cast<std::size_t>(feStack - stack_.begin());
        std::size_t fbIndex = 0;
        for (std::size_t i = feIndex + 1; i < stack_.size(); ++i)
            if (In(NameOf(stack_[i]), kSpecial)) {
                fbIndex = i;
                break;
            }
        if (fbIndex == 0) {
            stack_.resize(feIndex);
            formatting_.erase(formatting_.begin() + static_cast<long>(feAt));
            return true;
        }
        int furthest = stack_[fbIndex];
        int common = stack_[feIndex - 1];
        std::size_t bookmark = feAt;
        int last = furthest;
        std::size_t nodeIndex = fbIndex;
        for (int inner = 1;; ++inner) {
            --nodeIndex;
            int node = stack_[nodeIndex];
            if (node == fe) break;
            auto inList = std::find(formatting_.begin(), formatting_.end(), node);
            if (inner > 3 && inList != formatting_.end()) {
                if (static_cast<std::size_t>(inList - formatting_.begin()) < bookmark) --bookmark;
                formatting_.erase(inList);
                inList = formatting_.end();
            }
            if (inList == formatting_.end()) {
                stack_.erase(stack_.begin() + static_cast<long>(nodeIndex));
                --fbIndex;
                continue;
            }
            int clone = Clone(node);
            *inList = clone;
            stack_[nodeIndex] = clone;
            if (last == furthest) bookmark = static_cast<std::size_t>(inList - formatting_.begin()) + 1;
            Append(clone, last);
            last = clone;
        }
        Detach(last);
        if (In(NameOf(common), kTableContext)) {
            bool saved = fosterParenting_;
            fosterParenting_ = true;
            std::vector<int> saveStack = stack_;
            stack_.resize(static_cast<std::size_t>(std::find(stack_.begin(), stack_.end(), common) - stack_.begin()) + 1);
            InsertAppropriately(last);
            stack_ = std::move(saveStack);
            fosterParenting_ = saved;
        } else {
            Append(common, last);
        }
        int newFe = Clone(fe);
        std::vector<int> kids = N(furthest).children;
        for (int k : kids) Append(newFe, k);
        Append(furthest, newFe);
        auto oldAt = std::find(formatting_.begin(), formatting_.end(), fe);
        std::size_t oldIndex = static_cast<std::size_t>(oldAt - formatting_.begin());
        formatting_.erase(oldAt);
        if (oldIndex < bookmark) --bookmark;
        formatting_.insert(formatting_.begin() + static_cast<long>(std::min(bookmark, formatting_.size())), newFe);
        stack_.erase(std::find(stack_.begin(), stack_.end(), fe));
        auto fbAt = std::find(stack_.begin(), stack_.end(), furthest);
        stack_.insert(fbAt + 1, newFe);
    }
    return true;
}

void TreeBuilder::EnsureBody() {
    if (phase_ == Phase::InBody) return;
    if (head_ < 0) {
        HtmlToken h;
        h.name = U"head";
        head_ = Insert(h);
    }
    while (stack_.size() > 1) stack_.pop_back();
    HtmlToken b;
    b.name = U"body";
    doc_.body_ = Insert(b);
    phase_ = Phase::InBody;
}

void TreeBuilder::EnterContent(int element) {
    std::u32string_view n = NameOf(element);
    if (In(n, {U"script", U"style", U"xmp", U"iframe", U"noembed", U"noframes"}))
        tok_.SetContent(HtmlTokenizer::Content::RawText, n);
    else if (n == U"title" || n == U"textarea")
        tok_.SetContent(HtmlTokenizer::Content::RcData, n);
    else if (n == U"plaintext")
        tok_.SetContent(HtmlTokenizer::Content::PlainText, n);
    if (!In(n, {U"script", U"style", U"xmp", U"iframe", U"noembed", U"noframes", U"title", U"textarea"})) return;
    // Its text goes into it as it stands, wherever it is (no table rules, no formatting).
    if (!stack_.empty() && stack_.back() == element) rawTarget_ = element;
}

// A second <html> or <body> start tag adds the attributes the element does not have yet.
void TreeBuilder::MergeAttributes(int element, const HtmlToken& t) {
    if (element < 0) return;
    for (auto& [n, v] : t.attrs) {
        std::wstring name = FromU32(n);
        auto& attrs = N(element).attributes;
        if (std::none_of(attrs.begin(), attrs.end(), [&](const HtmlAttribute& a) { return a.name == name; }))
            attrs.push_back({name, FromU32(v)});
    }
}

void TreeBuilder::CloseCell() {
    GenerateImpliedEnd();
    PopUntil({U"td", U"th"});
    ClearFormattingToMarker();
}

void TreeBuilder::ClearToTableContext(Names names) {
    while (stack_.size() > 1 && !In(NameOf(stack_.back()), names) && NameOf(stack_.back()) != U"html")
        stack_.pop_back();
}

// The insertion mode as the innermost table-ish or select element on the stack gives it.
std::u32string_view TreeBuilder::Mode() const {
    for (std::size_t i = stack_.size(); i-- > 0;) {
        std::u32string_view n = NameOf(stack_[i]);
        if (In(n, {U"td", U"th", U"caption"})) return U"body";
        if (In(n, {U"select", U"tr", U"table", U"colgroup"})) return n;
        if (In(n, kTableSections)) return U"tbody";
    }
    return U"body";
}

bool TreeBuilder::SelectInTable() const {
    bool select = false;
    for (std::size_t i = stack_.size(); i-- > 0;) {
        std::u32string_view n = NameOf(stack_[i]);
        if (n == U"select") select = true;
        else if (select && n == U"table") return true;
    }
    return false;
}

bool TreeBuilder::InSelect(HtmlToken& t) {
    if (t.kind == HtmlToken::Text) {
        InsertText(t.data);
        return true;
    }
    if (t.kind == HtmlToken::StartTag) {
        if (t.name == U"option") {
            if (CurrentIs({U"option"})) stack_.pop_back();
            Insert(t);
        } else if (t.name == U"optgroup") {
            if (CurrentIs({U"option"})) stack_.pop_back();
            if (CurrentIs({U"optgroup"})) stack_.pop_back();
            Insert(t);
        } else if (In(t.name, {U"select", U"input", U"keygen", U"textarea"})) {
            PopUntil({U"select"});
            if (t.name != U"select") Process(t);
        } else if (In(t.name, {U"caption", U"table", U"tbody", U"tfoot", U"thead", U"tr", U"td", U"th"}) &&
                   SelectInTable()) {
            PopUntil({U"select"});
            Process(t);
        } else if (t.name == U"script") {
            EnterContent(Insert(t));
        }
        return true;
    }
    if (t.kind == HtmlToken::EndTag) {
        if (t.name == U"option" && CurrentIs({U"option"})) {
            stack_.pop_back();
        } else if (t.name == U"optgroup") {
            if (CurrentIs({U"option"}) && stack_.size() > 2 && NameOf(stack_[stack_.size() - 2]) == U"optgroup")
                stack_.pop_back();
            if (CurrentIs({U"optgroup"})) stack_.pop_back();
        } else if (t.name == U"select") {
            PopUntil({U"select"});
        } else if (In(t.name, {U"caption", U"table", U"tbody", U"tfoot", U"thead", U"tr", U"td", U"th"}) &&
                   SelectInTable() && InTableScope({t.name})) {
            PopUntil({U"select"});
            Process(t);
        } else if (t.name == U"script" && CurrentIs({U"script"})) {
            stack_.pop_back();
        }
        return true;
    }
    return false;
}

bool TreeBuilder::InTable(HtmlToken& t) {
    std::u32string_view mode = Mode();
    if (mode == U"body") return false;
    if (mode == U"select") return InSelect(t);
    if (mode == U"colgroup") {
        if (t.kind == HtmlToken::StartTag && t.name == U"col") {
            Insert(t, false);
            return true;
        }
        if (t.kind == HtmlToken::Text && std::all_of(t.data.begin(), t.data.end(), IsBlank)) {
            InsertText(t.data);
            return true;
        }
        if (t.kind == HtmlToken::EndTag && t.name == U"col") return true;
        if (CurrentIs({U"colgroup"})) stack_.pop_back();
        if (t.kind == HtmlToken::EndTag && t.name == U"colgroup") return true;
        Process(t);
        return true;
    }
    if (t.kind == HtmlToken::Text) {
        std::size_t blank = 0;
        while (blank < t.data.size() && IsBlank(t.data[blank])) ++blank;
        if (blank == t.data.size() && CurrentIs(kTableContext)) {
            InsertText(t.data);
            return true;
        }
        fosterParenting_ = true;
        Reconstruct();
        InsertText(t.data);
        fosterParenting_ = false;
        return true;
    }
    if (t.kind == HtmlToken::StartTag) {
        std::u32string_view n = t.name;
        if (In(n, {U"td", U"th"})) {
            if (mode == U"table") {
                ClearToTableContext({U"table"});
                HtmlToken s;
                s.name = U"tbody";
                Insert(s);
                s.name = U"tr";
                Insert(s);
            } else if (mode == U"tbody") {
                ClearToTableContext(kTableSections);
                HtmlToken s;
                s.name = U"tr";
                Insert(s);
            } else {
                ClearToTableContext({U"tr"});
            }
            Insert(t);
            formatting_.push_back(kMarker);
            return true;
        }
        if (n == U"tr") {
            if (mode == U"table") {
                ClearToTableContext({U"table"});
                HtmlToken s;
                s.name = U"tbody";
                Insert(s);
            } else if (mode == U"tr") {
                ClearToTableContext({U"tr"});
                stack_.pop_back();
            } else {
                ClearToTableContext(kTableSections);
            }
            Insert(t);
            return true;
        }
        if (In(n, kTableSections) || n == U"caption" || n == U"colgroup" || n == U"col") {
            if (mode != U"table") {
                // Close the row and the section first.
                if (!InTableScope(kTableSections) && mode == U"tbody") return true;
                ClearToTableContext({U"table"});
            }
            ClearToTableContext({U"table"});
            if (n == U"caption") {
                formatting_.push_back(kMarker);
                Insert(t);
            } else if (n == U"col") {
                HtmlToken s;
                s.name = U"colgroup";
                Insert(s);
                Insert(t, false);
            } else {
                Insert(t);
            }
            return true;
        }
        if (n == U"table") {
            if (!InTableScope({U"table"})) return true;
            PopUntil({U"table"});
            Process(t);
            return true;
        }
        if (In(n, {U"style", U"script", U"template"})) {
            EnterContent(Insert(t));
            return true;
        }
        if (n == U"input") {
            auto type = std::find_if(t.attrs.begin(), t.attrs.end(), [](auto& a) { return a.first == U"type"; });
            if (type != t.attrs.end()) {
                std::u32string v = type->second;
                for (auto& c : v) c = c >= U'A' && c <= U'Z' ? c + 32 : c;
                if (v == U"hidden") {
                    Insert(t, false);
                    return true;
                }
            }
        }
        if (n == U"form") {
            if (form_ < 0) {
                form_ = Insert(t, false);
            }
            return true;
        }
    }
    if (t.kind == HtmlToken::EndTag) {
        std::u32string_view n = t.name;
        if (n == U"table") {
            if (InTableScope({U"table"})) PopUntil({U"table"});
            return true;
        }
        if (n == U"tr") {
            if (InTableScope({U"tr"})) {
                ClearToTableContext({U"tr"});
                stack_.pop_back();
            }
            return true;
        }
        if (In(n, kTableSections)) {
            if (InTableScope({n})) {
                ClearToTableContext(kTableSections);
                stack_.pop_back();
            }
            return true;
        }
        if (In(n, {U"body", U"caption", U"col", U"colgroup", U"html", U"td", U"th"})) return true;
    }
    if (t.kind == HtmlToken::End || t.kind == HtmlToken::Comment || t.kind == HtmlToken::Doctype) return false;
    fosterParenting_ = true;
    InBody(t);
    fosterParenting_ = false;
    return true;
}

void TreeBuilder::Process(HtmlToken& t) {
    if (textTarget_ >= 0) {
        int target = textTarget_;
        textTarget_ = -1;
        if (t.kind == HtmlToken::Text) {
            HtmlNode node;
            node.element = false;
            node.name = FromU32(t.data);
            doc_.nodes_.push_back(std::move(node));
            names_.emplace_back();
            Append(target, static_cast<int>(doc_.nodes_.size() - 1));
            return;
        }
    }
    if (rawTarget_ >= 0) {
        int target = rawTarget_;
        if (t.kind != HtmlToken::Text || target != Current()) {
            rawTarget_ = -1;
        } else {
            if (skipNewline_ && !t.data.empty() && t.data[0] == U'\n') t.data.erase(0, 1);
            skipNewline_ = false;
            rawTarget_ = -1;
            bool saved = fosterParenting_;
            fosterParenting_ = false;
            InsertText(t.data);
            fosterParenting_ = saved;
            return;
        }
    }
    if (t.kind == HtmlToken::Comment || t.kind == HtmlToken::End) return;
    if (t.kind == HtmlToken::Doctype) {
        if (phase_ == Phase::BeforeHead && html_ < 0) {
            std::u32string d;
            for (char32_t c : t.data) d += c >= U'a' && c <= U'z' ? c - 32 : c;
            std::size_t a = d.find_first_not_of(U" \t\n\f");
            std::u32string_view rest = a == std::u32string::npos ? U"" : std::u32string_view(d).substr(a);
            bool html = rest.substr(0, 4) == U"HTML" && (rest.size() == 4 || IsBlank(rest[4]));
            bool legacy = rest.find(U"TRANSITIONAL") != std::u32string::npos && rest.find(U"XHTML") == std::u32string::npos &&
                          rest.find(U"HTTP") == std::u32string::npos;
            quirks_ = !html || legacy || rest.find(U"HTML 3") != std::u32string::npos ||
                      rest.find(U"HTML 2") != std::u32string::npos;
        }
        return;
    }
    if (html_ < 0) {
        if (t.kind == HtmlToken::Text) {
            std::size_t b = 0;
            while (b < t.data.size() && IsBlank(t.data[b])) ++b;
            t.data.erase(0, b);
            if (t.data.empty()) return;
        }
        HtmlToken h;
        h.name = U"html";
        if (t.kind == HtmlToken::StartTag && t.name == U"html") h.attrs = t.attrs;
        html_ = Create(h);
        Append(0, html_);
        stack_.push_back(html_);
        if (t.kind == HtmlToken::StartTag && t.name == U"html") return;
    }
    if (t.kind == HtmlToken::StartTag && t.name == U"html" && html_ >= 0) {
        MergeAttributes(html_, t);
        return;
    }
    if (headNoscript_ >= 0) {
        bool blank = t.kind == HtmlToken::Text && std::all_of(t.data.begin(), t.data.end(), IsBlank);
        if (blank || (t.kind == HtmlToken::StartTag &&
                      In(t.name, {U"link", U"meta", U"style", U"noframes", U"basefont", U"bgsound"}))) {
            if (blank) {
                InsertText(t.data);
                return;
            }
            int e = Create(t);
            Append(headNoscript_, e);
            EnterContent(e);
            if (!In(t.name, kVoid)) textTarget_ = e;
            return;
        }
        if (t.kind == HtmlToken::StartTag && In(t.name, {U"head", U"noscript"})) return;
        if (t.kind == HtmlToken::EndTag && t.name != U"noscript" && t.name != U"br") return;
        stack_.pop_back();
        headNoscript_ = -1;
        if (t.kind == HtmlToken::EndTag && t.name == U"noscript") return;
    }
    if (phase_ != Phase::InBody) {
        if (t.kind == HtmlToken::Text) {
            std::size_t b = 0;
            while (b < t.data.size() && IsBlank(t.data[b])) ++b;
            if (phase_ == Phase::InHead || phase_ == Phase::AfterHead) InsertText(t.data.substr(0, b));
            t.data.erase(0, b);
            if (t.data.empty()) return;
            EnsureBody();
            InBody(t);
            return;
        }
        if (t.kind == HtmlToken::StartTag) {
            if (t.name == U"html") {
                MergeAttributes(html_, t);
                return;
            }
            if (t.name == U"head") {
                if (phase_ == Phase::BeforeHead) {
                    head_ = Insert(t);
                    phase_ = Phase::InHead;
                }
                return;
            }
            if (In(t.name, kHeadTags)) {
                if (phase_ == Phase::BeforeHead) {
                    HtmlToken h;
                    h.name = U"head";
                    head_ = Insert(h);
                    phase_ = Phase::InHead;
                }
                int e = Create(t);
                Append(head_, e);
                EnterContent(e);
                if (!In(t.name, kVoid)) textTarget_ = e;
                return;
            }
            if (t.name == U"body") {
                if (head_ < 0) {
                    HtmlToken h;
                    h.name = U"head";
                    head_ = Insert(h);
                }
                while (stack_.size() > 1) stack_.pop_back();
                doc_.body_ = Insert(t);
                phase_ = Phase::InBody;
                return;
            }
            if (t.name == U"frameset") return;
            if (t.name == U"noscript" && phase_ != Phase::AfterHead) {
                if (phase_ == Phase::BeforeHead) {
                    HtmlToken h;
                    h.name = U"head";
                    head_ = Insert(h);
                    phase_ = Phase::InHead;
                }
                headNoscript_ = Insert(t);
                return;
            }
            EnsureBody();
            Process(t);
            return;
        }
        if (t.kind == HtmlToken::EndTag) {
            if (t.name == U"head" && phase_ == Phase::InHead) {
                stack_.pop_back();
                phase_ = Phase::AfterHead;
                return;
            }
            if (In(t.name, {U"body", U"html", U"br"})) {
                EnsureBody();
                Process(t);
            }
            return;
        }
        return;
    }
    if (InTable(t)) return;
    InBody(t);
}

void TreeBuilder::InBody(HtmlToken& t) {
    if (t.kind == HtmlToken::Text) {
        if (skipNewline_ && !t.data.empty() && t.data[0] == U'\n') t.data.erase(0, 1);
        skipNewline_ = false;
        if (t.data.empty()) return;
        Reconstruct();
        InsertText(t.data);
        return;
    }
    skipNewline_ = false;
    std::u32string_view n = t.name;
    if (t.kind == HtmlToken::StartTag) {
        if (n == U"html") MergeAttributes(html_, t);
        if (n == U"body" && stack_.size() > 1 && NameOf(stack_[1]) == U"body") MergeAttributes(stack_[1], t);
        if (n == U"html" || n == U"body" || n == U"frameset" || n == U"head") return;
        if (In(n, kHeadTags) || n == U"template") {
            EnterContent(Insert(t, !In(n, kVoid)));
            return;
        }
        if (In(n, kClosesP)) {
            ClosePIfInButtonScope();
            Insert(t);
            return;
        }
        if (In(n, kHeadings)) {
            ClosePIfInButtonScope();
            if (CurrentIs(kHeadings)) stack_.pop_back();
            Insert(t);
            return;
        }
        if (n == U"pre" || n == U"listing") {
            ClosePIfInButtonScope();
            Insert(t);
            skipNewline_ = true;
            return;
        }
        if (n == U"form") {
            if (form_ >= 0) return;
            ClosePIfInButtonScope();
            form_ = Insert(t);
            return;
        }
        if (n == U"li" || n == U"dd" || n == U"dt") {
            for (std::size_t i = stack_.size(); i-- > 0;) {
                std::u32string_view c = NameOf(stack_[i]);
                bool match = n == U"li" ? c == U"li" : (c == U"dd" || c == U"dt");
                if (match) {
                    GenerateImpliedEnd(c);
                    PopUntil({c});
                    break;
                }
                if (In(c, kSpecial) && c != U"address" && c != U"div" && c != U"p") break;
            }
            ClosePIfInButtonScope();
            Insert(t);
            return;
        }
        if (n == U"plaintext") {
            ClosePIfInButtonScope();
            EnterContent(Insert(t));
            return;
        }
        if (n == U"button") {
            if (InScope(U"button")) {
                GenerateImpliedEnd();
                PopUntil({U"button"});
            }
            Reconstruct();
            Insert(t);
            return;
        }
        if (n == U"a") {
            for (std::size_t i = formatting_.size(); i-- > 0;) {
                int f = formatting_[i];
                if (f == kMarker) break;
                if (NameOf(f) == U"a") {
                    AdoptionAgency(U"a");
                    RemoveFormatting(f);
                    auto at = std::find(stack_.begin(), stack_.end(), f);
                    if (at != stack_.end()) stack_.erase(at);
                    break;
                }
            }
            Reconstruct();
            PushFormatting(Insert(t));
            return;
        }
        if (n == U"nobr") {
            Reconstruct();
            if (InScope(U"nobr")) {
                AdoptionAgency(U"nobr");
                Reconstruct();
            }
            PushFormatting(Insert(t));
            return;
        }
        if (In(n, kFormatting)) {
            Reconstruct();
            PushFormatting(Insert(t));
            return;
        }
        if (In(n, {U"applet", U"marquee", U"object"})) {
            Reconstruct();
            Insert(t);
            formatting_.push_back(kMarker);
            return;
        }
        if (n == U"table") {
            if (!quirks_) ClosePIfInButtonScope();
            Insert(t);
            return;
        }
        if (In(n, {U"area", U"br", U"embed", U"img", U"keygen", U"wbr", U"input", U"image"})) {
            if (n == U"image") t.name = U"img";
            Reconstruct();
            Insert(t, false);
            return;
        }
        if (In(n, {U"param", U"source", U"track"})) {
            Insert(t, false);
            return;
        }
        if (n == U"hr") {
            ClosePIfInButtonScope();
            Insert(t, false);
            return;
        }
        if (n == U"textarea") {
            EnterContent(Insert(t));
            skipNewline_ = true;
            return;
        }
        if (n == U"xmp") {
            ClosePIfInButtonScope();
            Reconstruct();
            EnterContent(Insert(t));
            return;
        }
        if (n == U"iframe" || n == U"noembed") {
            EnterContent(Insert(t));
            return;
        }
        if (n == U"select") {
            Reconstruct();
            Insert(t);
            return;
        }
        if (n == U"optgroup" || n == U"option") {
            if (CurrentIs({U"option"})) stack_.pop_back();
            Reconstruct();
            Insert(t);
            return;
        }
        if (In(n, {U"caption", U"col", U"colgroup", U"tbody", U"td", U"tfoot", U"th", U"thead", U"tr"}) &&
            InTableScope({U"caption"}) && !InTableScope({U"td", U"th"})) {
            GenerateImpliedEnd();
            PopUntil({U"caption"});
            ClearFormattingToMarker();
            Process(t);
            return;
        }
        if (In(n, {U"caption", U"col", U"colgroup", U"frame", U"tbody", U"td", U"tfoot", U"th", U"thead", U"tr"})) {
            if (Mode() == U"body" && InTableScope({U"td", U"th"}) && n != U"frame") {
                // A table part inside a cell closes the cell.
                CloseCell();
                Process(t);
            }
            return;
        }
        Reconstruct();
        Insert(t);
        return;
    }
    if (t.kind == HtmlToken::EndTag) {
        if (n == U"body" || n == U"html") return;
        if (In(n, kClosesP) && n != U"p") {
            if (!InScope(n)) return;
            GenerateImpliedEnd();
            PopUntil({n});
            return;
        }
        if (In(n, {U"pre", U"listing", U"button"})) {
            if (!InScope(n)) return;
            GenerateImpliedEnd();
            PopUntil({n});
            return;
        }
        if (n == U"form") {
            int f = form_;
            form_ = -1;
            if (f < 0 || !Has(stack_, f)) return;
            GenerateImpliedEnd();
            stack_.erase(std::find(stack_.begin(), stack_.end(), f));
            return;
        }
        if (n == U"p") {
            if (!InScope(U"p", {U"button"})) {
                HtmlToken p;
                p.name = U"p";
                Reconstruct();
                Insert(p);
            }
            GenerateImpliedEnd(U"p");
            PopUntil({U"p"});
            return;
        }
        if (n == U"li") {
            if (!InScope(U"li", {U"ol", U"ul"})) return;
            GenerateImpliedEnd(U"li");
            PopUntil({U"li"});
            return;
        }
        if (n == U"dd" || n == U"dt") {
            if (!InScope(n)) return;
            GenerateImpliedEnd(n);
            PopUntil({n});
            return;
        }
        if (In(n, kHeadings)) {
            bool any = false;
            for (auto h : kHeadings) any = any || InScope(h);
            if (!any) return;
            GenerateImpliedEnd();
            PopUntil(kHeadings);
            return;
        }
        if (In(n, kFormatting)) {
            if (!AdoptionAgency(n)) AnyOtherEndTag(n);
            return;
        }
        if (In(n, {U"applet", U"marquee", U"object"})) {
            if (!InScope(n)) return;
            GenerateImpliedEnd();
            PopUntil({n});
            ClearFormattingToMarker();
            return;
        }
        if (In(n, {U"td", U"th"})) {
            if (InTableScope({n})) CloseCell();
            return;
        }
        if (n == U"caption") {
            if (!InTableScope({U"caption"})) return;
            GenerateImpliedEnd();
            PopUntil({U"caption"});
            ClearFormattingToMarker();
            return;
        }
        if (n == U"table" && InTableScope({U"caption"}) && !InTableScope({U"td", U"th"})) {
            GenerateImpliedEnd();
            PopUntil({U"caption"});
            ClearFormattingToMarker();
            Process(t);
            return;
        }
        if (In(n, {U"table", U"tbody", U"tfoot", U"thead", U"tr"})) {
            if (InTableScope({n}) && InTableScope({U"td", U"th"})) {
                CloseCell();
                Process(t);
            }
            return;
        }
        if (n == U"br") {
            HtmlToken br;
            br.kind = HtmlToken::StartTag;
            br.name = U"br";
            Reconstruct();
            Insert(br, false);
            return;
        }
        AnyOtherEndTag(n);
    }
}

void TreeBuilder::Run() {
    doc_.nodes_.push_back(HtmlNode{});
    doc_.nodes_[0].name = L"#document";
    names_.emplace_back(U"#document");
    HtmlToken t;
    while (tok_.Next(t)) {
        Process(t);
    }
    HtmlToken end;
    Process(end);
    if (html_ < 0) {
        HtmlToken h;
        h.kind = HtmlToken::StartTag;
        h.name = U"html";
        Process(h);
    }
    EnsureBody();
    // Document order.
    std::vector<int> todo{0};
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        if (n != 0 && doc_.nodes_[static_cast<std::size_t>(n)].element) doc_.elements_.push_back(n);
        auto& kids = doc_.nodes_[static_cast<std::size_t>(n)].children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(*it);
    }
}

HtmlDocument::HtmlDocument(std::wstring_view text) {
    TreeBuilder builder(*this, text);
    builder.Run();
}

std::wstring HtmlDocument::TagName(int element) const {
    std::wstring s = Node(element).name;
    for (auto& c : s)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    return s;
}

std::optional<std::wstring> HtmlDocument::Attribute(int element, std::wstring_view name) const {
    for (auto& a : Node(element).attributes)
        if (a.name == name) return a.value;
    return std::nullopt;
}

std::wstring HtmlDocument::BaseHref() const {
    for (int e : elements_)
        if (Node(e).name == L"base")
            if (auto href = Attribute(e, L"href")) return *href;
    return {};
}

namespace {

bool IsBlock(std::wstring_view n) {
    static constexpr std::wstring_view kBlocks[] = {
        L"address", L"article", L"aside", L"blockquote", L"center", L"dd", L"div", L"dl", L"dt", L"fieldset",
        L"figure", L"footer", L"form", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"header", L"hr", L"li",
        L"main", L"nav", L"ol", L"p", L"pre", L"section", L"table", L"tr", L"ul", L"caption", L"listing"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), n) != std::end(kBlocks);
}

bool IsHidden(std::wstring_view n) {
    return n == L"script" || n == L"style" || n == L"head" || n == L"title" || n == L"noscript" ||
           n == L"template" || n == L"iframe" || n == L"noembed" || n == L"noframes" || n == L"select" ||
           n == L"textarea" || n == L"object" || n == L"applet";
}

struct TextWriter {
    std::wstring out;
    bool pendingSpace = false;
    int pendingBreaks = 0;
    void Text(std::wstring_view s) {
        for (wchar_t c : s) {
            if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f') {
                pendingSpace = true;
                continue;
            }
            if (pendingBreaks > 0 && !out.empty()) {
                for (int i = 0; i < pendingBreaks; ++i) out += L"\r\n";
            } else if (pendingSpace && !out.empty() && out.back() != L'\n') {
                out += L' ';
            }
            pendingBreaks = 0;
            pendingSpace = false;
            out += c;
        }
    }
    void Break(int n = 1) {
        pendingSpace = false;
        pendingBreaks = std::max(pendingBreaks, n);
    }
    void HardBreak() {
        // A <br> always counts, also at the start.
        if (pendingBreaks > 0 && !out.empty())
            for (int i = 0; i < pendingBreaks; ++i) out += L"\r\n";
        pendingBreaks = 0;
        pendingSpace = false;
        out += L"\r\n";
    }
};

}  // namespace

std::wstring HtmlDocument::InnerText(int element) const {
    TextWriter w;
    // Iterative walk: (node, leaving?) pairs.
    std::vector<std::pair<int, bool>> todo{{element, false}};
    while (!todo.empty()) {
        auto [n, leaving] = todo.back();
        todo.pop_back();
        const HtmlNode& node = Node(n);
        if (!node.element) {
            w.Text(node.name);
            continue;
        }
        if (leaving) {
            if (IsBlock(node.name)) w.Break();
            else if (node.name == L"td" || node.name == L"th") w.pendingSpace = true;
            continue;
        }
        if (n != element && IsHidden(node.name)) continue;
        if (node.name == L"br") {
            w.HardBreak();
            continue;
        }
        if (n != element && IsBlock(node.name)) w.Break();
        todo.push_back({n, true});
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) todo.push_back({*it, false});
    }
    // Line ends at the end are dropped; a trailing <br>'s own break stays out too.
    while (w.out.size() >= 2 && w.out.compare(w.out.size() - 2, 2, L"\r\n") == 0) w.out.resize(w.out.size() - 2);
    return w.out;
}

}  // namespace runtime::browser
