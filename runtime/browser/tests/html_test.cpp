// The portable half of the browser stand-in: tree shapes, inner text, charsets and link addresses.
#include <gtest/gtest.h>

#include <string>

#include "runtime/browser/html_document.h"
#include "runtime/core/encoding.h"
#include "runtime/browser/html_tokenizer.h"
#include "runtime/browser/page_text.h"
#include "testsupport/memory_use.h"

using namespace runtime::browser;

namespace {

// "tag[href]" for every element, in document order, joined by blanks.
std::wstring Shape(const HtmlDocument& d) {
    std::wstring s;
    for (int e : d.Elements()) {
        if (!s.empty()) s += L' ';
        s += d.Node(e).name;
        if (auto href = d.Attribute(e, L"href")) s += L"[" + *href + L"]";
    }
    return s;
}

std::wstring BodyShape(std::wstring_view html) { return Shape(HtmlDocument(html)); }

// The element tree under `e`: "name(child child(grandchild))".
std::wstring Nested(const HtmlDocument& d, int e) {
    std::wstring s = d.Node(e).name, inner;
    for (int c : d.Node(e).children) {
        if (!d.Node(c).element) continue;
        inner += (inner.empty() ? L"" : L" ") + Nested(d, c);
    }
    return inner.empty() ? s : s + L"(" + inner + L")";
}

}  // namespace

TEST(BrowserHtml, TreesOfDamagedPages) {
    struct Case {
        const wchar_t* html;
        const wchar_t* shape;
    } cases[] = {
        {L"", L"html head body"},
        {L"<a href=x>one<a href=y>two", L"html head body a[x] a[y]"},
        {L"<p>one<p>two</a>three", L"html head body p p"},
        {L"<table><tr><td>1<td>2<tr><td>3", L"html head body table tbody tr td td tr td"},
        {L"<table><a href=f>x</a><tr><td>y</table>", L"html head body a[f] table tbody tr td"},
        {L"<b><i>x</b>y</i>", L"html head body b i i"},
        {L"<b><p>x</b>y</p>", L"html head body b p b"},
        {L"<ul><li>a<li>b</ul>", L"html head body ul li li"},
        {L"<script>var a = '<a href=no>';</script><a href=yes>", L"html head script body a[yes]"},
        {L"<style>a{}</style><!-- <a href=no> --><![CDATA[<a href=no2>]]><a href=yes>", L"html head style body a[yes]"},
        {L"<div><span></div></span><a href=z>", L"html head body div span a[z]"},
        {L"<title>t</title><body><a href='q' title=\"T\">", L"html head title body a[q]"},
        {L"</a></p><a href=1>", L"html head body a[1]"},
        {L"<textarea><a href=no></textarea><a href=yes>", L"html head body textarea a[yes]"},
        {L"<table><td>x</table><p>y", L"html head body table tbody tr td p"},
        {L"<a href=1><div>x</a>y</div>", L"html head body a[1] div a[1]"},
        {L"<select><option>a<option>b</select>", L"html head body select option option"},
    };
    for (auto& c : cases) EXPECT_EQ(BodyShape(c.html), c.shape) << c.html;
    // Head content goes to the head.
    EXPECT_EQ(Shape(HtmlDocument(L"<title>t</title><meta charset=gbk><a>")), L"html head title meta body a");
}

// What html5lib, keeping to an older standard, cannot check: <rb> and <rtc> closing; and what the
// element list gives of frames and SVG.
TEST(BrowserHtml, RubyFramesAndSvgAsTheStandardHasThem) {
    struct Case {
        const wchar_t* html;
        const wchar_t* tree;
    } cases[] = {
        {L"<ruby>a<rb>b<rt>c<rtc>d<rp>e<rb>f</ruby>", L"body(ruby(rb rt rtc(rp) rb))"},
        {L"<ruby><rb>a<rtc>b<rt>c<rb>d</ruby>", L"body(ruby(rb rtc(rt) rb))"},
        {L"<rb>a<rt>b", L"body(rb(rt))"},
    };
    for (auto& c : cases) {
        HtmlDocument d(c.html);
        EXPECT_EQ(Nested(d, d.Body()), c.tree) << c.html;
    }
    HtmlDocument frames(L"<title>t</title><frameset rows=1,*><frame src=top.html><frame src='/v/1.html'></frameset>"
                        L"<body><a href=no>no</a>");
    EXPECT_EQ(frames.TagName(frames.Body()), L"FRAMESET");
    EXPECT_EQ(Shape(frames), L"html head title frameset frame frame");
    EXPECT_EQ(*frames.Attribute(frames.Elements()[5], L"src"), L"/v/1.html");
    EXPECT_EQ(frames.InnerText(frames.Body()), L"");
    HtmlDocument svg(L"<p><svg viewbox='0 0 1 1'><foreignobject/><circle/></svg>x</p>");
    EXPECT_EQ(Nested(svg, svg.Body()), L"body(p(svg(foreignObject circle)))");
    EXPECT_EQ(svg.TagName(svg.Elements()[5]), L"foreignObject");
    EXPECT_EQ(*svg.Attribute(svg.Elements()[4], L"viewBox"), L"0 0 1 1");
    EXPECT_EQ(svg.InnerText(svg.Body()), L"x");
}

TEST(BrowserHtml, AttributesInEveryQuotingAndEntities) {
    HtmlDocument d(L"<a href=a&amp;b title='it&#39;s' x=\"&lt;&#x4e2d;&copy\" y=&notit z=&amp=1 HREF=dup>");
    int a = d.Elements().back();
    EXPECT_EQ(d.TagName(a), L"A");
    EXPECT_EQ(*d.Attribute(a, L"href"), L"a&b");
    EXPECT_EQ(*d.Attribute(a, L"title"), L"it's");
    EXPECT_EQ(*d.Attribute(a, L"x"), L"<\u4e2d\u00a9");
    EXPECT_EQ(*d.Attribute(a, L"y"), L"&notit");
    EXPECT_EQ(*d.Attribute(a, L"z"), L"&amp=1");
    EXPECT_FALSE(d.Attribute(a, L"nothing").has_value());
    HtmlDocument t(L"<p>&notit; &#128; &#0; &#x110000;");
    EXPECT_EQ(t.InnerText(t.Body()), L"\u00acit; \u20ac \ufffd \ufffd");
}

TEST(BrowserHtml, InnerTextAsBrowsersShowIt) {
    struct Case {
        const wchar_t* html;
        const wchar_t* text;
    } cases[] = {
        {L"<a href=x>  立即\n\t播放  </a>", L"立即 播放"},
        {L"<p>one</p><p>two<br>three</p>", L"one\r\ntwo\r\nthree"},
        {L"<div>下一页<script>x()</script><style>p{}</style></div>", L"下一页"},
        {L"a&nbsp;b", L"a\u00a0b"},
        {L"<a><img src=t.jpg></a>", L""},
    };
    for (auto& c : cases) EXPECT_EQ(HtmlDocument(c.html).InnerText(HtmlDocument(c.html).Body()), c.text) << c.html;
    HtmlDocument d(L"<a href=1> 第<b>2</b>集 </a>");
    EXPECT_EQ(d.InnerText(d.Elements()[3]), L"第2集");
}

TEST(BrowserHtml, DeepNestingIsFlattened) {
    std::wstring html;
    for (int i = 0; i < 5000; ++i) html += L"<div>";
    html += L"<a href=deep>x</a>";
    HtmlDocument d(html);
    EXPECT_EQ(d.Elements().size(), 3u + 5000u + 1u);
    int depth = 0;
    for (int n = d.Elements().back(); n > 0; n = d.Node(n).parent) ++depth;
    EXPECT_LE(depth, static_cast<int>(kMaxDepth) + 1);
    EXPECT_EQ(d.TagName(d.Elements().back()), L"A");
}

// Pages that ask the tree for much. A bold of 100 attributes of 5,000 characters closed by its
// paragraph is made again (with all its attributes) in each of 200,000 paragraphs after it: 200 GB
// from 2.5 MB of page. The tree stops at its limit and keeps what came before, the heap holding
// little more than the limit. A tag of 100,000 attributes keeps the first kMaxTagAttributes.
TEST(BrowserHtml, APageThatAsksForMuchIsCutAtItsLimit) {
    std::wstring html = L"<a href=first>x</a><p><b";
    for (int i = 0; i < 100; ++i) html += L" a" + std::to_wstring(i) + L"=" + std::wstring(5000, L'v');
    html += L">x</p>";
    for (int i = 0; i < 200000; ++i) html += L"<p>x</p>";
    html += L"<a href=last>y</a>";
    {
        testsupport::HeapPeak heap;
        HtmlDocument d(html);
        const std::wstring shape = Shape(d);
        EXPECT_EQ(shape.rfind(L"html head body a[first] p b p b p b", 0), 0u) << runtime::ToUtf8(shape.substr(0, 80));
        EXPECT_EQ(shape.find(L"a[last]"), std::wstring::npos);
        EXPECT_GT(d.Elements().size(), 100u);
        EXPECT_LT(d.Elements().size(), 1000u);
        if (testsupport::HeapPeak::Measures()) {
            EXPECT_LE(heap.Bytes(), kMaxDocumentBytes + (32u << 20));
        }
    }
    std::wstring wide = L"<a";
    for (int i = 0; i < 100000; ++i) wide += L" n" + std::to_wstring(i) + L"=" + std::to_wstring(i);
    wide += L" href=late>x</a>";
    HtmlDocument d(wide);
    const int a = d.Elements().back();
    EXPECT_EQ(d.TagName(a), L"A");
    EXPECT_EQ(d.Node(a).attributes.size(), kMaxTagAttributes);
    EXPECT_EQ(d.Attribute(a, L"n0"), L"0");
    EXPECT_EQ(d.Attribute(a, L"href"), std::nullopt);
}

TEST(BrowserPage, CharsetRules) {
    std::string gbk = "\xcf\xc2\xd2\xbb\xd2\xb3";  // 下一页
    std::string utf8 = "\xe4\xb8\x8b\xe4\xb8\x80\xe9\xa1\xb5";
    EXPECT_EQ(DecodePage("", gbk), L"下一页");
    EXPECT_EQ(DecodePage("text/html; charset=utf-8", utf8), L"下一页");
    EXPECT_EQ(DecodePage("text/html", "<meta charset=\"utf-8\">" + utf8).substr(22), L"下一页");
    std::wstring equiv = DecodePage("", "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">" + gbk);
    EXPECT_EQ(equiv.substr(equiv.size() - 3), L"下一页");
    EXPECT_EQ(DecodePage("text/html; charset=gbk", "<meta charset=utf-8>" + gbk).substr(20), L"下一页");
    EXPECT_EQ(DecodePage("", "\xEF\xBB\xBF" + utf8), L"下一页");
    EXPECT_EQ(MetaCharset("<!-- <meta charset=utf-8> --><meta charset=gbk>"), 936u);
    EXPECT_EQ(MetaCharset(std::string(1100, ' ') + "<meta charset=utf-8>"), 0u);
    EXPECT_EQ(DecodePage("", std::string(kMaxPageBytes + 100, 'a')).size(), kMaxPageBytes);
}

