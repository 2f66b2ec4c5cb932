// Loading and walking a 2 MB search result page (GBK, as the video sites write them): the browser
// stand-in against libgumbo in the same run. Both decode the bytes, build the tree, and walk every
// element reading its tag name and, for links, the absolute address and the text.
// Then how the cost of hostile pages grows: one tag of N attributes, N nested <div>, each parsed
// at N = 50,000 and 100,000 (thread CPU time, the best of the rounds).
//   browser_bench [rounds]     prints "ratio ours/gumbo: R" (below 1: faster) and
//                              "growth ratio <page>: R" (about 2: linear)
#include <gumbo.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

#include "runtime/browser/html_document.h"
#include "runtime/browser/page_text.h"
#include "runtime/inet/inet_rules.h"
#include "runtime/core/encoding.h"

namespace {

std::string Gbk(const std::string& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* o = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string MakePage(std::size_t size) {
    std::string page = "<html><head><title>搜索结果</title><script>var a = '<a href=x>';</script>"
                       "<style>td { color: red }</style></head><body><table>";
    for (int i = 0; page.size() < size; ++i) {
        std::string n = std::to_string(i);
        page += "<tr><td><div class=v><a href=\"http://v.ku6.com/show/" + n + ".html\"><img src=\"/t/" + n +
                ".jpg\" alt=\"缩略图\"></a></div><td><a href='/show/" + n + ".html' title=\"第" + n +
                "集 &amp; 更多\">视频 " + n + " 的标题 [高清] | 第" + n + "集</a> <a href=show/" + n +
                ".html>立即播放</a><!-- row " + n + " --><p>时长 03:2" + std::to_string(i % 10) +
                "<br>上传者 user" + n + "</td>\n";
    }
    page += "</table><a href=\"/video_do@key_x&p=2\">下一页</a></body></html>";
    return Gbk(page);
}

const std::wstring kBase = L"http://so.ku6.com/video_do@key_x";

std::size_t Ours(const std::string& bytes) {
    runtime::browser::HtmlDocument doc(runtime::browser::DecodePage("", bytes));
    std::size_t sum = 0;
    for (int e : doc.Elements()) {
        std::wstring tag = doc.TagName(e);
        sum += tag.size();
        if (tag == L"A") {
            if (auto href = doc.Attribute(e, L"href")) sum += runtime::inet::ResolveUrl(kBase, *href).size();
            sum += doc.InnerText(e).size();
        }
    }
    return sum;
}

void GumboText(const GumboNode* node, std::string& out) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
        out += node->v.text.text;
    } else if (node->type == GUMBO_NODE_ELEMENT) {
        for (unsigned i = 0; i < node->v.element.children.length; ++i)
            GumboText(static_cast<const GumboNode*>(node->v.element.children.data[i]), out);
    }
}

std::size_t GumboWalk(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return 0;
    std::size_t sum = std::string(gumbo_normalized_tagname(node->v.element.tag)).size();
    if (node->v.element.tag == GUMBO_TAG_A) {
        if (GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href"))
            sum += runtime::inet::ResolveUrl(kBase, runtime::FromUtf8(href->value)).size();
        std::string text;
        GumboText(node, text);
        sum += runtime::FromUtf8(text).size();
    }
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
        sum += GumboWalk(static_cast<const GumboNode*>(node->v.element.children.data[i]));
    return sum;
}

std::size_t Gumbo(const std::string& bytes) {
    std::string utf8 = runtime::ToUtf8(runtime::FromCodePage(936, bytes));
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size());
    std::size_t sum = GumboWalk(out->root);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return sum;
}

template <class F>
double Best(F&& f, int rounds, std::size_t& result) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        result = f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time to parse a page made by `make(n)`, at n and at 2n.
template <class Make>
void Growth(const char* what, Make&& make, int n, int rounds) {
    const std::wstring small = make(n), large = make(2 * n);
    double best[2] = {1e30, 1e30};
    std::size_t elements = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            double start = CpuSeconds();
            runtime::browser::HtmlDocument doc(k == 0 ? small : large);
            elements += doc.Elements().size();
            best[k] = std::min(best[k], CpuSeconds() - start);
        }
    }
    std::printf("%s, %d and %d: %.1f ms and %.1f ms (%zu elements)\n", what, n, 2 * n, best[0] * 1000,
                best[1] * 1000, elements);
    std::printf("growth ratio %s: %.2f\n", what, best[1] / best[0]);
}

std::wstring Attributes(int n) {
    std::wstring page = L"<html><body><div";
    for (int i = 0; i < n; ++i) page += L" data-" + std::to_wstring(i) + L"=\"v" + std::to_wstring(i % 97) + L"\"";
    return page + L" class=x>text</div><a href=/show/1.html>1</a>";
}

std::wstring NestedDivs(int n) {
    std::wstring page = L"<html><body>";
    for (int i = 0; i < n; ++i) page += L"<div>";
    return page + L"<a href=/show/1.html>1</a><p>x";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    std::string page = MakePage(2u << 20);
    std::size_t ours = 0, gumbo = 0;
    double tOurs = 0, tGumbo = 0;
    // Interleaved, so a busy machine slows both alike.
    tOurs = Best([&] { return Ours(page); }, 1, ours);
    tGumbo = Best([&] { return Gumbo(page); }, 1, gumbo);
    for (int i = 1; i < rounds; ++i) {
        std::size_t r;
        tOurs = std::min(tOurs, Best([&] { return Ours(page); }, 1, r));
        tGumbo = std::min(tGumbo, Best([&] { return Gumbo(page); }, 1, r));
    }
    std::printf("page %zu bytes: ours %.1f ms (%zu), gumbo %.1f ms (%zu)\n", page.size(), tOurs * 1000, ours,
                tGumbo * 1000, gumbo);
    std::printf("ratio ours/gumbo: %.2f\n", tOurs / tGumbo);
    Growth("attributes in one tag", Attributes, 50000, rounds);
    Growth("nested div", NestedDivs, 50000, rounds);
    return 0;
}
