#include "runtime/browser/html_document.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "runtime/browser/html_tokenizer.h"

namespace runtime::browser {

namespace {

using Names = std::initializer_list<std::u32string_view>;

bool In(std::u32string_view name, Names names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The builder names SVG and MathML elements "svg " or "math " and the lower-case tag name, so that
// no rule for an HTML element of the same name applies to them.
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
    U"textarea", U"tfoot", U"th", U"thead", U"title", U"tr", U"track", U"ul", U"wbr", U"xmp",
    U"math mi", U"math mo", U"math mn", U"math ms", U"math mtext", U"math annotation-xml",
    U"svg foreignobject", U"svg desc", U"svg title"};
constexpr Names kClosesP = {U"address", U"article", U"aside", U"blockquote", U"center", U"details", U"dialog",
                            U"dir", U"div", U"dl", U"fieldset", U"figcaption", U"figure", U"footer",
                            U"header", U"hgroup", U"main", U"menu", U"nav", U"ol", U"p", U"section",
                            U"summary", U"ul"};
constexpr Names kHeadings = {U"h1", U"h2", U"h3", U"h4", U"h5", U"h6"};
constexpr Names kImpliedEnd = {U"dd", U"dt", U"li", U"optgroup", U"option", U"p", U"rb", U"rp", U"rt", U"rtc"};
constexpr Names kScope = {U"applet", U"caption", U"html", U"table", U"td", U"th", U"marquee", U"object",
                          U"template", U"math mi", U"math mo", U"math mn", U"math ms", U"math mtext",
                          U"math annotation-xml", U"svg foreignobject", U"svg desc", U"svg title"};
constexpr Names kHeadTags = {U"base", U"basefont", U"bgsound", U"link", U"meta", U"title", U"style",
                             U"script", U"noframes"};
constexpr Names kTableSections = {U"tbody", U"thead", U"tfoot"};
constexpr Names kTableContext = {U"table", U"tbody", U"thead", U"tfoot", U"tr"};
// Start tags that end SVG and MathML (and <font> with color, face or size).
constexpr Names kBreakout = {U"b", U"big", U"blockquote", U"body", U"br", U"center", U"code", U"dd", U"div",
                             U"dl", U"dt", U"em", U"embed", U"h1", U"h2", U"h3", U"h4", U"h5", U"h6",
                             U"head", U"hr", U"i", U"img", U"li", U"listing", U"menu", U"meta", U"nobr",
                             U"ol", U"p", U"pre", U"ruby", U"s", U"small", U"span", U"strong", U"strike",
                             U"sub", U"sup", U"table", U"tt", U"u", U"ul", U"var"};

// SVG names are case-sensitive; the tokenizer gives them in lower case.
constexpr std::u32string_view kSvgTags[] = {
    U"altGlyph", U"altGlyphDef", U"altGlyphItem", U"animateColor", U"animateMotion", U"animateTransform",
    U"clipPath", U"feBlend", U"feColorMatrix", U"feComponentTransfer", U"feComposite", U"feConvolveMatrix",
    U"feDiffuseLighting", U"feDisplacementMap", U"feDistantLight", U"feDropShadow", U"feFlood", U"feFuncA",
    U"feFuncB", U"feFuncG", U"feFuncR", U"feGaussianBlur", U"feImage", U"feMerge", U"feMergeNode",
    U"feMorphology", U"feOffset", U"fePointLight", U"feSpecularLighting", U"feSpotLight", U"feTile",
    U"feTurbulence", U"foreignObject", U"glyphRef", U"linearGradient", U"radialGradient", U"textPath"};
constexpr std::u32string_view kSvgAttributes[] = {
    U"attributeName", U"attributeType", U"baseFrequency", U"baseProfile", U"calcMode", U"clipPathUnits",
    U"diffuseConstant", U"edgeMode", U"filterUnits", U"glyphRef", U"gradientTransform", U"gradientUnits",
    U"kernelMatrix", U"kernelUnitLength", U"keyPoints", U"keySplines", U"keyTimes", U"lengthAdjust",
    U"limitingConeAngle", U"markerHeight", U"markerUnits", U"markerWidth", U"maskContentUnits", U"maskUnits",
    U"numOctaves", U"pathLength", U"patternContentUnits", U"patternTransform", U"patternUnits", U"pointsAtX",
    U"pointsAtY", U"pointsAtZ", U"preserveAlpha", U"preserveAspectRatio", U"primitiveUnits", U"refX", U"refY",
    U"repeatCount", U"repeatDur", U"requiredExtensions", U"requiredFeatures", U"specularConstant",
    U"specularExponent", U"spreadMethod", U"startOffset", U"stdDeviation", U"stitchTiles", U"surfaceScale",
    U"systemLanguage", U"tableValues", U"targetX", U"targetY", U"textLength", U"viewBox", U"viewTarget",
    U"xChannelSelector", U"yChannelSelector", U"zoomAndPan"};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r'; }

std::u32string Lowered(std::u32string_view s) {
    std::u32string out(s);
    for (auto& c : out)
        if (c >= U'A' && c <= U'Z') c += 32;
    return out;
}

// The name as written in that table when it is there (compared without case), else `name`.
template <std::size_t N>
std::u32string_view Cased(std::u32string_view name, const std::u32string_view (&table)[N]) {
    for (auto written : table)
        if (Lowered(written) == name) return written;
    return name;
}

}  // namespace

// Builds the tree from tokens as browsers do, in a reduced form: the insertion mode is read from
// the stack of open elements instead of being kept apart. Whatever a rule asks of that stack (is a
// <p> in scope, which table mode holds) is kept up to date entry by entry, so that no token costs
// a walk down a deep stack.
class TreeBuilder {
public:
    TreeBuilder(HtmlDocument& doc, std::wstring_view text) : doc_(doc), tok_(ToU32(text)) {}
    void Run();

private:
    enum class Phase { BeforeHead, InHead, AfterHead, InBody, InFrameset, AfterFrameset };
    enum class Scope { Default, Button, List, Table };
    static constexpr int kMarker = -1;

    // What the rules ask of a name, found once per distinct name.
    static constexpr unsigned kInScope = 1, kInButtonScope = 2, kInListScope = 4, kInTableScope = 8,
                              kIsSpecial = 16, kEndsListItemSearch = 32, kIsHtml = 64, kIsTable = 128,
                              kHtmlPoint = 256, kMathTextPoint = 512;
    struct Atom {
        std::u32string name;
        unsigned flags = 0;
        std::u32string_view mode;  // the table mode an element of this name sets, or empty
    };
    // An entry of the stack of open elements with the nearest entries below it (itself included)
    // that each kind of scope stops at, -1 for none.
    struct Open {
        int prevSame;  // the entry below of the same name
        int scope, button, list, table, special, listItemStop, html;
        int firstTable;  // the lowest <table>
        std::u32string_view mode;
    };

    int AtomOf(std::u32string_view name);
    int FindAtom(std::u32string_view name) const;
    std::u32string_view NameOf(int n) const { return atoms_[static_cast<std::size_t>(atomOf_[static_cast<std::size_t>(n)])].name; }
    unsigned FlagsOf(int n) const {
        return atoms_[static_cast<std::size_t>(atomOf_[static_cast<std::size_t>(n)])].flags | nodeFlags_[static_cast<std::size_t>(n)];
    }
    bool IsHtml(int n) const { return FlagsOf(n) & kIsHtml; }
    HtmlNode& N(int n) { return doc_.nodes_[static_cast<std::size_t>(n)]; }
    int Current() const { return stack_.empty() ? 0 : stack_.back(); }
    bool CurrentIs(Names names) const { return !stack_.empty() && In(NameOf(stack_.back()), names); }

    // The stack of open elements changes only through these.
    void Push(int element);
    void Pop();
    void PopTo(std::size_t size);
    void EraseAt(std::size_t index);
    void InsertAt(std::size_t index, int element);
    void ReplaceAt(std::size_t index, int element);
    bool OnStack(int element) const { return posOf_[static_cast<std::size_t>(element)] >= 0; }
    int StackIndex(int element) const { return posOf_[static_cast<std::size_t>(element)]; }
    int TopmostOf(std::u32string_view name) const;

    int NewNode(HtmlNode node, int atom);
    // Counts what the tree takes; past kMaxDocumentBytes the page ends after the token being built.
    void Spend(std::size_t bytes) {
        spent_ += bytes;
        full_ = full_ || spent_ > kMaxDocumentBytes;
    }
    int Create(const HtmlToken& t, HtmlNamespace space = HtmlNamespace::Html);
    int Clone(int element);
    void Append(int parent, int child);
    void InsertBefore(int parent, int child, int before);
    void Detach(int node);
    void InsertAppropriately(int node, std::size_t stackSize = 0);
    int Insert(const HtmlToken& t, bool push = true);
    void InsertText(std::u32string_view text);

    bool InScope(std::u32string_view name, Scope scope = Scope::Default) const;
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
    void InFrameset(HtmlToken& t);
    bool InForeignContent(const HtmlToken& t) const;
    void Foreign(HtmlToken& t);
    int InsertForeign(HtmlToken& t, HtmlNamespace space);
    bool SelectInTable() const;
    std::u32string_view Mode() const { return open_.empty() ? U"body" : open_.back().mode; }

    HtmlDocument& doc_;
    HtmlTokenizer tok_;
    std::deque<Atom> atoms_;  // a deque: names handed out as views stay where they are
    std::unordered_map<std::u32string, int> atomIds_;
    std::size_t spent_ = 0;
    bool full_ = false;
    std::vector<int> atomOf_;                  // per node
    std::vector<unsigned> nodeFlags_;          // per node: an annotation-xml that holds HTML
    std::vector<int> posOf_;                   // per node: its index in stack_, -1
    std::vector<int> topOf_;                   // per name: the topmost entry of that name, -1
    std::vector<int> stack_;
    std::vector<Open> open_;                   // beside stack_
    std::vector<int> formatting_;
    int html_ = -1, head_ = -1, form_ = -1;
    Phase phase_ = Phase::BeforeHead;
    bool quirks_ = true;
    bool framesetOk_ = true;
    bool fosterParenting_ = false;
    bool skipNewline_ = false;
    int textTarget_ = -1;    // a head element whose text comes next (title, script, style)
    int headNoscript_ = -1;  // an open <noscript> in the head
    int rawTarget_ = -1;     // an open element whose content the tokenizer reads as text
};

int TreeBuilder::FindAtom(std::u32string_view name) const {
    auto it = atomIds_.find(std::u32string(name));
    return it == atomIds_.end() ? -1 : it->second;
}

int TreeBuilder::AtomOf(std::u32string_view name) {
    int found = FindAtom(name);
    if (found >= 0) return found;
    Atom a;
    a.name = name;
    bool html = name.find(U' ') == std::u32string_view::npos;
    bool scope = In(name, kScope), special = In(name, kSpecial);
    a.flags = (scope ? kInScope | kInButtonScope | kInListScope : 0) | (name == U"button" ? kInButtonScope : 0) |
              (name == U"ol" || name == U"ul" ? kInListScope : 0) |
              (name == U"html" || name == U"table" || name == U"template" ? kInTableScope : 0) |
              (special ? kIsSpecial : 0) |
              (special && name != U"address" && name != U"div" && name != U"p" ? kEndsListItemSearch : 0) |
              (html ? kIsHtml : 0) | (name == U"table" ? kIsTable : 0) |
              (In(name, {U"svg foreignobject", U"svg desc", U"svg title"}) ? kHtmlPoint : 0) |
              (In(name, {U"math mi", U"math mo", U"math mn", U"math ms", U"math mtext"}) ? kMathTextPoint : 0);
    if (In(name, {U"td", U"th", U"caption"})) a.mode = U"body";
    else if (name == U"select") a.mode = U"select";
    else if (name == U"tr") a.mode = U"tr";
    else if (name == U"table") a.mode = U"table";
    else if (name == U"colgroup") a.mode = U"colgroup";
    else if (In(name, kTableSections)) a.mode = U"tbody";
    atoms_.push_back(std::move(a));
    topOf_.push_back(-1);
    int id = static_cast<int>(atoms_.size() - 1);
    atomIds_.emplace(std::u32string(name), id);
    return id;
}

void TreeBuilder::Push(int element) {
    const int i = static_cast<int>(stack_.size());
    const int atom = atomOf_[static_cast<std::size_t>(element)];
    const unsigned f = FlagsOf(element);
    const Open* below = open_.empty() ? nullptr : &open_.back();
    auto nearest = [&](bool here, int Open::*field) { return here ? i : below ? below->*field : -1; };
    Open o;
    o.prevSame = topOf_[static_cast<std::size_t>(atom)];
    o.scope = nearest(f & kInScope, &Open::scope);
    o.button = nearest(f & kInButtonScope, &Open::button);
    o.list = nearest(f & kInListScope, &Open::list);
    o.table = nearest(f & kInTableScope, &Open::table);
    o.special = nearest(f & kIsSpecial, &Open::special);
    o.listItemStop = nearest(f & kEndsListItemSearch, &Open::listItemStop);
    o.html = nearest(f & kIsHtml, &Open::html);
    o.firstTable = below && below->firstTable >= 0 ? below->firstTable : (f & kIsTable) ? i : -1;
    std::u32string_view mode = atoms_[static_cast<std::size_t>(atom)].mode;
    o.mode = !mode.empty() ? mode : below ? below->mode : std::u32string_view(U"body");
    topOf_[static_cast<std::size_t>(atom)] = i;
    posOf_[static_cast<std::size_t>(element)] = i;
    stack_.push_back(element);
    open_.push_back(o);
}

void TreeBuilder::Pop() {
    int element = stack_.back();
    topOf_[static_cast<std::size_t>(atomOf_[static_cast<std::size_t>(element)])] = open_.back().prevSame;
    posOf_[static_cast<std::size_t>(element)] = -1;
    stack_.pop_back();
    open_.pop_back();
}

void TreeBuilder::PopTo(std::size_t size) {
    while (stack_.size() > size) Pop();
}

// Changes inside the stack redo the entries above the change, as moving them costs anyway.
void TreeBuilder::EraseAt(std::size_t index) {
    std::vector<int> above(stack_.begin() + static_cast<long>(index) + 1, stack_.end());
    PopTo(index);
    for (int e : above) Push(e);
}

void TreeBuilder::InsertAt(std::size_t index, int element) {
    std::vector<int> above(stack_.begin() + static_cast<long>(index), stack_.end());
    PopTo(index);
    Push(element);
    for (int e : above) Push(e);
}

// A clone in place of its original: the same name, so the scopes stay as they are.
void TreeBuilder::ReplaceAt(std::size_t index, int element) {
    posOf_[static_cast<std::size_t>(stack_[index])] = -1;
    posOf_[static_cast<std::size_t>(element)] = static_cast<int>(index);
    stack_[index] = element;
}

int TreeBuilder::TopmostOf(std::u32string_view name) const {
    int atom = FindAtom(name);
    return atom < 0 ? -1 : topOf_[static_cast<std::size_t>(atom)];
}

int TreeBuilder::NewNode(HtmlNode node, int atom) {
    // (its entries in the side tables and in its parent's children, its text and attributes)
    std::size_t bytes = sizeof(HtmlNode) + 4 * sizeof(int) + node.name.capacity() * sizeof(wchar_t);
    for (const HtmlAttribute& a : node.attributes)
        bytes += sizeof(HtmlAttribute) + (a.name.capacity() + a.value.capacity()) * sizeof(wchar_t);
    Spend(bytes);
    doc_.nodes_.push_back(std::move(node));
    atomOf_.push_back(atom);
    nodeFlags_.push_back(0);
    posOf_.push_back(-1);
    return static_cast<int>(doc_.nodes_.size() - 1);
}

int TreeBuilder::Create(const HtmlToken& t, HtmlNamespace space) {
    HtmlNode node;
    node.space = space;
    std::u32string key = t.name;
    if (space == HtmlNamespace::Svg) {
        node.name = FromU32(Cased(t.name, kSvgTags));
        key = U"svg " + key;
    } else if (space == HtmlNamespace::MathMl) {
        node.name = FromU32(t.name);
        key = U"math " + key;
    } else {
        node.name = FromU32(t.name);
    }
    bool htmlPoint = false;
    node.attributes.reserve(t.attrs.size());
    for (auto& [n, v] : t.attrs) {
        std::u32string_view name = n;
        if (space == HtmlNamespace::Svg) name = Cased(n, kSvgAttributes);
        if (space == HtmlNamespace::MathMl && n == U"definitionurl") name = U"definitionURL";
        node.attributes.push_back({FromU32(name), FromU32(v)});
        if (space == HtmlNamespace::MathMl && t.name == U"annotation-xml" && n == U"encoding") {
            std::u32string e = Lowered(v);
            htmlPoint = e == U"text/html" || e == U"application/xhtml+xml";
        }
    }
    int e = NewNode(std::move(node), AtomOf(key));
    if (htmlPoint) nodeFlags_.back() = kHtmlPoint;
    return e;
}

int TreeBuilder::Clone(int element) {
    HtmlNode node;
    node.name = N(element).name;
    node.space = N(element).space;
    if (!full_) node.attributes = N(element).attributes;  // (past the limit: the page ends with this token)
    int c = NewNode(std::move(node), atomOf_[static_cast<std::size_t>(element)]);
    nodeFlags_.back() = nodeFlags_[static_cast<std::size_t>(element)];
    return c;
}

// Children are looked for from the end: what moves is mostly what came last.
void TreeBuilder::Detach(int node) {
    int parent = N(node).parent;
    if (parent < 0) return;
    auto& kids = N(parent).children;
    kids.erase(std::find(kids.rbegin(), kids.rend(), node).base() - 1);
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
    kids.insert(std::find(kids.rbegin(), kids.rend(), before).base() - 1, child);
    N(child).parent = parent;
}

// Into the current node, or before the table when misplaced content is fostered out of it. With
// `stackSize`, as if the stack held only that many entries.
void TreeBuilder::InsertAppropriately(int node, std::size_t stackSize) {
    if (stackSize == 0) stackSize = stack_.size();
    int target = stackSize ? stack_[stackSize - 1] : 0;
    if (fosterParenting_ && In(NameOf(target), kTableContext)) {
        int i = TopmostOf(U"table");
        while (i >= static_cast<int>(stackSize)) i = open_[static_cast<std::size_t>(i)].prevSame;
        if (i >= 0) {
            int table = stack_[static_cast<std::size_t>(i)];
            if (N(table).parent >= 0) {
                InsertBefore(N(table).parent, node, table);
            } else {
                Append(stack_[static_cast<std::size_t>(i) - 1], node);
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
    // Too deep: the element stays empty and its content goes beside it.
    if (push && stack_.size() < kMaxDepth) Push(e);
    return e;
}

void TreeBuilder::InsertText(std::u32string_view text) {
    if (text.empty()) return;
    int parent = Current();
    int before = -1;
    if (fosterParenting_ && In(NameOf(parent), kTableContext)) {
        int i = TopmostOf(U"table");
        if (i >= 0) {
            int table = stack_[static_cast<std::size_t>(i)];
            parent = N(table).parent >= 0 ? N(table).parent : stack_[static_cast<std::size_t>(i) - 1];
            before = N(table).parent >= 0 ? table : -1;
        }
    }
    auto& kids = N(parent).children;
    auto at = before < 0 ? kids.end() : std::find(kids.rbegin(), kids.rend(), before).base() - 1;
    if (at != kids.begin() && !N(*(at - 1)).element) {
        N(*(at - 1)).name += FromU32(text);
        Spend(text.size() * sizeof(wchar_t));
        return;
    }
    HtmlNode node;
    node.element = false;
    node.name = FromU32(text);
    node.parent = parent;
    int n = NewNode(std::move(node), AtomOf(U""));
    auto& kids2 = N(parent).children;
    kids2.insert(before < 0 ? kids2.end() : std::find(kids2.rbegin(), kids2.rend(), before).base() - 1, n);
}

bool TreeBuilder::InScope(std::u32string_view name, Scope scope) const {
    if (stack_.empty()) return false;
    int at = TopmostOf(name);
    if (at < 0) return false;
    const Open& top = open_.back();
    int stop = scope == Scope::Button ? top.button : scope == Scope::List ? top.list
             : scope == Scope::Table ? top.table : top.scope;
    return at >= stop;
}

bool TreeBuilder::InTableScope(Names names) const {
    for (auto n : names)
        if (InScope(n, Scope::Table)) return true;
    return false;
}

void TreeBuilder::PopUntil(Names names) {
    while (stack_.size() > 1) {
        bool last = In(NameOf(stack_.back()), names);
        Pop();
        if (last) return;
    }
}

void TreeBuilder::GenerateImpliedEnd(std::u32string_view except) {
    while (stack_.size() > 1 && In(NameOf(stack_.back()), kImpliedEnd) && NameOf(stack_.back()) != except) Pop();
}

void TreeBuilder::ClosePIfInButtonScope() {
    if (!InScope(U"p", Scope::Button)) return;
    GenerateImpliedEnd(U"p");
    PopUntil({U"p"});
}

void TreeBuilder::Reconstruct() {
    if (formatting_.empty()) return;
    std::size_t i = formatting_.size() - 1;
    if (formatting_[i] == kMarker || OnStack(formatting_[i])) return;
    while (i > 0) {
        --i;
        if (formatting_[i] == kMarker || OnStack(formatting_[i])) {
            ++i;
            break;
        }
    }
    for (; i < formatting_.size(); ++i) {
        int e = Clone(formatting_[i]);
        InsertAppropriately(e);
        if (stack_.size() < kMaxDepth) Push(e);
        formatting_[i] = e;
    }
}

void TreeBuilder::PushFormatting(int element) {
    if (stack_.empty() || stack_.back() != element) return;  // not opened: nesting too deep
    // At most three equal entries after the last marker.
    const auto& attrs = N(element).attributes;
    std::unordered_map<std::wstring_view, std::wstring_view> mine;
    if (attrs.size() > 8)
        for (auto& a : attrs) mine.emplace(a.name, a.value);
    int equal = 0;
    std::size_t earliest = 0;
    for (std::size_t i = formatting_.size(); i-- > 0;) {
        int f = formatting_[i];
        if (f == kMarker) break;
        if (NameOf(f) != NameOf(element) || N(f).attributes.size() != attrs.size()) continue;
        bool same = true;
        for (auto& b : N(f).attributes) {
            if (attrs.size() > 8) {
                auto it = mine.find(b.name);
                same = it != mine.end() && it->second == b.value;
            } else {
                same = std::any_of(attrs.begin(), attrs.end(),
                                   [&](const HtmlAttribute& a) { return a.name == b.name && a.value == b.value; });
            }
            if (!same) break;
        }
        if (same) {
            ++equal;
            earliest = i;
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
    auto it = std::find(formatting_.rbegin(), formatting_.rend(), element);
    if (it != formatting_.rend()) formatting_.erase(it.base() - 1);
}

void TreeBuilder::AnyOtherEndTag(std::u32string_view name) {
    if (stack_.empty()) return;
    int at = TopmostOf(name);
    // the nearest such element, unless a special one comes first
    if (at < 1 || at < open_.back().special) return;
    GenerateImpliedEnd(name);
    PopTo(static_cast<std::size_t>(at));
}

// The adoption agency: mends misnested formatting elements (<b><p>x</b>y) as browsers do.
// False when the end tag is to be handled as any other end tag.
bool TreeBuilder::AdoptionAgency(std::u32string_view subject) {
    if (NameOf(Current()) == subject &&
        std::find(formatting_.rbegin(), formatting_.rend(), Current()) == formatting_.rend()) {
        Pop();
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
        if (!OnStack(fe)) {
            formatting_.erase(formatting_.begin() + static_cast<long>(feAt));
            return true;
        }
        if (!InScope(subject) ) {
            // in scope by element, not by name: check the element itself
            return true;
        }
        std::size_t feIndex = static_cast<std::size_t>(StackIndex(fe));
        std::size_t fbIndex = 0;
        for (std::size_t i = feIndex + 1; i < stack_.size(); ++i)
            if (In(NameOf(stack_[i]), kSpecial)) {
                fbIndex = i;
                break;
            }
        if (fbIndex == 0) {
            PopTo(feIndex);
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
                EraseAt(nodeIndex);
                --fbIndex;
                continue;
            }
            int clone = Clone(node);
            *inList = clone;
            ReplaceAt(nodeIndex, clone);
            if (last == furthest) bookmark = static_cast<std::size_t>(inList - formatting_.begin()) + 1;
            Append(clone, last);
            last = clone;
        }
        Detach(last);
        if (In(NameOf(common), kTableContext)) {
            bool saved = fosterParenting_;
            fosterParenting_ = true;
            InsertAppropriately(last, static_cast<std::size_t>(StackIndex(common)) + 1);
            fosterParenting_ = saved;
        } else {
            Append(common, last);
        }
        int newFe = Clone(fe);
        // The furthest block's children move under the clone in one go.
        std::vector<int> kids = std::move(N(furthest).children);
        N(furthest).children.clear();
        for (int k : kids) N(k).parent = newFe;
        N(newFe).children = std::move(kids);
        Append(furthest, newFe);
        auto oldAt = std::find(formatting_.begin(), formatting_.end(), fe);
        std::size_t oldIndex = static_cast<std::size_t>(oldAt - formatting_.begin());
        formatting_.erase(oldAt);
        if (oldIndex < bookmark) --bookmark;
        formatting_.insert(formatting_.begin() + static_cast<long>(std::min(bookmark, formatting_.size())), newFe);
        EraseAt(static_cast<std::size_t>(StackIndex(fe)));
        InsertAt(static_cast<std::size_t>(StackIndex(furthest)) + 1, newFe);
    }
    return true;
}

void TreeBuilder::EnsureBody() {
    if (phase_ == Phase::InBody || phase_ == Phase::InFrameset || phase_ == Phase::AfterFrameset) return;
    if (head_ < 0) {
        HtmlToken h;
        h.name = U"head";
        head_ = Insert(h);
    }
    PopTo(1);
    HtmlToken b;
    b.name = U"body";
    doc_.body_ = Insert(b);
    phase_ = Phase::InBody;
}

void TreeBuilder::EnterContent(int element) {
    std::u32string_view n = NameOf(element);
    if (n == U"script")
        tok_.SetContent(HtmlTokenizer::Content::ScriptData, n);
    else if (In(n, {U"style", U"xmp", U"iframe", U"noembed", U"noframes"}))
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
    if (element < 0 || t.attrs.empty()) return;
    auto& attrs = N(element).attributes;
    std::unordered_set<std::wstring> has;
    for (auto& a : attrs) has.insert(a.name);
    for (auto& [n, v] : t.attrs) {
        std::wstring name = FromU32(n);
        if (has.insert(name).second) attrs.push_back({name, FromU32(v)});
    }
}

void TreeBuilder::CloseCell() {
    GenerateImpliedEnd();
    PopUntil({U"td", U"th"});
    ClearFormattingToMarker();
}

void TreeBuilder::ClearToTableContext(Names names) {
    while (stack_.size() > 1 && !In(NameOf(stack_.back()), names) && NameOf(stack_.back()) != U"html") Pop();
}

// A <select> with a <table> below it.
bool TreeBuilder::SelectInTable() const {
    int select = TopmostOf(U"select");
    return select >= 0 && open_[static_cast<std::size_t>(select)].firstTable >= 0;
}

bool TreeBuilder::InSelect(HtmlToken& t) {
    if (t.kind == HtmlToken::Text) {
        t.data.erase(std::remove(t.data.begin(), t.data.end(), char32_t{0}), t.data.end());
        InsertText(t.data);
        return true;
    }
    if (t.kind == HtmlToken::StartTag) {
        if (t.name == U"option") {
            if (CurrentIs({U"option"})) Pop();
            Insert(t);
        } else if (t.name == U"optgroup") {
            if (CurrentIs({U"option"})) Pop();
            if (CurrentIs({U"optgroup"})) Pop();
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
            Pop();
        } else if (t.name == U"optgroup") {
            if (CurrentIs({U"option"}) && stack_.size() > 2 && NameOf(stack_[stack_.size() - 2]) == U"optgroup")
                Pop();
            if (CurrentIs({U"optgroup"})) Pop();
        } else if (t.name == U"select") {
            PopUntil({U"select"});
        } else if (In(t.name, {U"caption", U"table", U"tbody", U"tfoot", U"thead", U"tr", U"td", U"th"}) &&
                   SelectInTable() && InTableScope({t.name})) {
            PopUntil({U"select"});
            Process(t);
        } else if (t.name == U"script" && CurrentIs({U"script"})) {
            Pop();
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
        if (CurrentIs({U"colgroup"})) Pop();
        if (t.kind == HtmlToken::EndTag && t.name == U"colgroup") return true;
        Process(t);
        return true;
    }
    if (t.kind == HtmlToken::Text) {
        t.data.erase(std::remove(t.data.begin(), t.data.end(), char32_t{0}), t.data.end());
        std::size_t blank = 0;
        while (blank < t.data.size() && IsBlank(t.data[blank])) ++blank;
        if (blank == t.data.size() && CurrentIs(kTableContext)) {
            InsertText(t.data);
            return true;
        }
        if (blank < t.data.size()) framesetOk_ = false;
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
                Pop();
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
                Pop();
            }
            return true;
        }
        if (In(n, kTableSections)) {
            if (InTableScope({n})) {
                ClearToTableContext(kTableSections);
                Pop();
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
            Append(target, NewNode(std::move(node), AtomOf(U"")));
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
        Push(html_);
        if (t.kind == HtmlToken::StartTag && t.name == U"html") return;
    }
    if (phase_ == Phase::InBody && InForeignContent(t)) {
        Foreign(t);
        return;
    }
    if (t.kind == HtmlToken::StartTag && t.name == U"html" && html_ >= 0) {
        MergeAttributes(html_, t);
        return;
    }
    if (phase_ == Phase::InFrameset || phase_ == Phase::AfterFrameset) {
        InFrameset(t);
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
        Pop();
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
            if (t.name == U"body" || t.name == U"frameset") {
                // (a frameset in place of the body)
                if (head_ < 0) {
                    HtmlToken h;
                    h.name = U"head";
                    head_ = Insert(h);
                }
                PopTo(1);
                doc_.body_ = Insert(t);
                phase_ = t.name == U"body" ? Phase::InBody : Phase::InFrameset;
                if (t.name == U"body") framesetOk_ = false;
                return;
            }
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
            if (t.name == U"head" && phase_ != Phase::AfterHead) {
                if (phase_ == Phase::BeforeHead) {
                    HtmlToken h;
                    h.name = U"head";
                    head_ = Insert(h);
                }
                Pop();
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

void TreeBuilder::InFrameset(HtmlToken& t) {
    if (t.kind == HtmlToken::Text) {
        std::u32string blanks;
        for (char32_t c : t.data)
            if (IsBlank(c)) blanks += c;
        InsertText(blanks);
        return;
    }
    if (t.kind == HtmlToken::StartTag) {
        if (phase_ == Phase::InFrameset && t.name == U"frameset") {
            Insert(t);
        } else if (phase_ == Phase::InFrameset && t.name == U"frame") {
            Insert(t, false);
        } else if (t.name == U"noframes") {
            int e = Create(t);
            InsertAppropriately(e);
            EnterContent(e);
            textTarget_ = e;
        }
        return;
    }
    if (t.kind == HtmlToken::EndTag && phase_ == Phase::InFrameset && t.name == U"frameset" && stack_.size() > 1) {
        Pop();
        if (NameOf(Current()) != U"frameset") phase_ = Phase::AfterFrameset;
    }
}

// Whether the token goes by the rules of SVG and MathML content.
bool TreeBuilder::InForeignContent(const HtmlToken& t) const {
    if (stack_.empty()) return false;
    const int current = Current();
    const unsigned f = FlagsOf(current);
    if (f & kIsHtml) return false;
    const bool start = t.kind == HtmlToken::StartTag;
    if ((f & kMathTextPoint) && (t.kind == HtmlToken::Text || (start && t.name != U"mglyph" && t.name != U"malignmark")))
        return false;
    if (start && t.name == U"svg" && NameOf(current) == U"math annotation-xml") return false;
    if ((f & kHtmlPoint) && (start || t.kind == HtmlToken::Text)) return false;
    return true;
}

int TreeBuilder::InsertForeign(HtmlToken& t, HtmlNamespace space) {
    int e = Create(t, space);
    InsertAppropriately(e);
    if (!t.selfClosing && stack_.size() < kMaxDepth) Push(e);
    return e;
}

void TreeBuilder::Foreign(HtmlToken& t) {
    if (t.kind == HtmlToken::Text) {
        for (char32_t& c : t.data) {
            if (c == 0) c = 0xFFFD;
            else if (!IsBlank(c)) framesetOk_ = false;
        }
        InsertText(t.data);
        return;
    }
    const bool start = t.kind == HtmlToken::StartTag;
    bool breakout = start ? In(t.name, kBreakout) : t.name == U"br" || t.name == U"p";
    if (start && t.name == U"font")
        breakout = std::any_of(t.attrs.begin(), t.attrs.end(), [](auto& a) {
            return a.first == U"color" || a.first == U"face" || a.first == U"size";
        });
    if (breakout) {
        // An HTML tag ends the SVG or MathML it stands in, and goes by the HTML rules even where an
        // integration point is left open.
        while (!IsHtml(Current()) && !(FlagsOf(Current()) & (kHtmlPoint | kMathTextPoint))) Pop();
        if (!InTable(t)) InBody(t);
        return;
    }
    if (start) {
        InsertForeign(t, N(Current()).space);
        return;
    }
    // An end tag closes the nearest element of its name (in any case) above the nearest HTML one.
    int at = std::max(TopmostOf(U"svg " + t.name), TopmostOf(U"math " + t.name));
    if (at > 0 && at > open_.back().html) {
        PopTo(static_cast<std::size_t>(at));
        return;
    }
    if (!InTable(t)) InBody(t);
}

void TreeBuilder::InBody(HtmlToken& t) {
    if (t.kind == HtmlToken::Text) {
        // U+0000 is dropped (it still ended the head); a newline after <pre> is looked for past it.
        t.data.erase(std::remove(t.data.begin(), t.data.end(), char32_t{0}), t.data.end());
        if (t.data.empty()) return;
        if (skipNewline_ && t.data[0] == U'\n') t.data.erase(0, 1);
        skipNewline_ = false;
        if (t.data.empty()) return;
        if (!std::all_of(t.data.begin(), t.data.end(), IsBlank)) framesetOk_ = false;
        Reconstruct();
        InsertText(t.data);
        return;
    }
    skipNewline_ = false;
    std::u32string_view n = t.name;
    if (t.kind == HtmlToken::StartTag) {
        if (In(n, {U"pre", U"listing", U"li", U"dd", U"dt", U"button", U"applet", U"marquee", U"object", U"table",
                   U"area", U"br", U"embed", U"img", U"image", U"keygen", U"wbr", U"hr", U"textarea", U"xmp",
                   U"iframe", U"select"}) ||
            (n == U"input" && std::none_of(t.attrs.begin(), t.attrs.end(), [](auto& a) {
                 return a.first == U"type" && Lowered(a.second) == U"hidden";
             })))
            framesetOk_ = false;
        if (n == U"frameset" && stack_.size() > 1 && NameOf(stack_[1]) == U"body" && framesetOk_) {
            // A frameset replaces a body that has shown nothing yet.
            Detach(stack_[1]);
            PopTo(1);
            doc_.body_ = Insert(t);
            phase_ = Phase::InFrameset;
            return;
        }
        if (n == U"math" || n == U"svg") {
            Reconstruct();
            InsertForeign(t, n == U"svg" ? HtmlNamespace::Svg : HtmlNamespace::MathMl);
            return;
        }
        if (n == U"rb" || n == U"rtc" || n == U"rp" || n == U"rt") {
            if (InScope(U"ruby")) GenerateImpliedEnd(n == U"rp" || n == U"rt" ? U"rtc" : U"");
            Insert(t);
            return;
        }
        if (n == U"html") MergeAttributes(html_, t);
        if (n == U"body" && stack_.size() > 1 && NameOf(stack_[1]) == U"body") {
            framesetOk_ = false;
            MergeAttributes(stack_[1], t);
        }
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
            if (CurrentIs(kHeadings)) Pop();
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
            // The nearest open item of the kind closes, unless a special element other than
            // address, div and p comes first.
            int at = n == U"li" ? TopmostOf(U"li") : std::max(TopmostOf(U"dd"), TopmostOf(U"dt"));
            if (at >= 0 && at >= open_.back().listItemStop) {
                std::u32string c(NameOf(stack_[static_cast<std::size_t>(at)]));
                GenerateImpliedEnd(c);
                PopUntil({c});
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
                    if (OnStack(f)) EraseAt(static_cast<std::size_t>(StackIndex(f)));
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
            if (CurrentIs({U"option"})) Pop();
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
            if (f < 0 || !OnStack(f)) return;
            GenerateImpliedEnd();
            EraseAt(static_cast<std::size_t>(StackIndex(f)));
            return;
        }
        if (n == U"p") {
            if (!InScope(U"p", Scope::Button)) {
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
            if (!InScope(U"li", Scope::List)) return;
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
            framesetOk_ = false;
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
    atomOf_.push_back(AtomOf(U"#document"));
    nodeFlags_.push_back(0);
    posOf_.push_back(-1);
    HtmlToken t;
    while (!full_) {
        tok_.AllowCdata(!stack_.empty() && !IsHtml(Current()));
        if (!tok_.Next(t)) break;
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
    if (Node(element).space != HtmlNamespace::Html) return s;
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
