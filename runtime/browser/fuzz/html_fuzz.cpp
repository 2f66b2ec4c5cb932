// The page decoder, tokenizer and tree builder on any bytes: no sanitizer report, the heap within
// the tree's limit, and the tree they build holds together (every element once in document order, parents that know their children,
// the body a body or a frameset under the root). Inputs go up to a megabyte unless -max_len says
// otherwise: the costs that grow with a page's size show only on large pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runtime/browser/html_document.h"
#include "runtime/browser/html_tokenizer.h"
#include "runtime/browser/page_text.h"
#include "runtime/inet/inet_rules.h"
#include "testsupport/memory_use.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // libFuzzer reads its flags after this; a -max_len given later on the command line wins.
    static char maxLen[] = "-max_len=1048576";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text = runtime::browser::DecodePage(size > 0 && data[0] & 1 ? "text/html; charset=utf-8" : "", bytes);
    testsupport::HeapPeak heap;
    runtime::browser::HtmlDocument doc(text);
    // the tree stops at its limit: beyond it only the page's own text and one token's nodes
    if (testsupport::HeapPeak::Measures() && heap.Bytes() > runtime::browser::kMaxDocumentBytes + 64 * size + (16u << 20))
        std::abort();
    const auto& elements = doc.Elements();
    if (elements.size() < 3 || doc.Body() < 0) std::abort();
    const auto& body = doc.Node(doc.Body());
    if ((body.name != L"body" && body.name != L"frameset") || body.parent != elements.front()) std::abort();
    // Each child knows its parent and each element is the child of one parent (counted in one pass:
    // a flattened deep page has an element of a hundred thousand children).
    std::vector<unsigned> parents;
    auto count = [&](int p) {
        for (int c : doc.Node(p).children) {
            if (doc.Node(c).parent != p) std::abort();
            if (static_cast<std::size_t>(c) >= parents.size()) parents.resize(static_cast<std::size_t>(c) * 2 + 1);
            ++parents[static_cast<std::size_t>(c)];
        }
    };
    count(0);
    for (int e : elements) count(e);
    std::size_t total = 0;
    for (int e : elements) {
        const auto& node = doc.Node(e);
        if (!node.element || node.parent < 0 || parents[static_cast<std::size_t>(e)] != 1) std::abort();
        if (node.attributes.size() > runtime::browser::kMaxTagAttributes) std::abort();
        total += doc.TagName(e).size();
        if (auto href = doc.Attribute(e, L"href")) {
            std::wstring address = runtime::inet::ResolveUrl(L"http://a.example/b/c", *href);
            total += address.size();
        }
    }
    total += doc.InnerText(doc.Body()).size();
    return total == static_cast<std::size_t>(-1);
}
