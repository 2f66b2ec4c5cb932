// Fuzz target: what the video sites send, as the search window and the stream-address recipes read
// it. The first byte picks the site and whether the rest is a result page (elements of four fields:
// tag, address, inner text, title) or a recipe's run (a page address, a host setting, then the
// replies of its fetches); fields are separated by U+0000. Every answer is checked against the rules
// it must keep: a row comes from an element that is a web link, a search address stays on the
// configured host whatever the keyword holds, a recipe gives only web addresses and the fixed-host
// recipes only addresses on their host, cut pieces join back into the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/search_rules.h"
#include "online/stream_recipes.h"
#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/inet/inet_rules.h"

namespace {

using namespace online;
using namespace online::search;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

class Element : public PageElement {
public:
    std::wstring tag, href, text, title;
    std::wstring TagName() override { return tag; }
    std::wstring Href() override { return href; }
    std::wstring InnerText() override { return text; }
    std::wstring Title() override { return title; }
};

class Page : public ResultPage {
public:
    std::vector<Element> elements;
    long Length() override { return static_cast<long>(elements.size()); }
    PageElement* Item(long i) override {
        // (every fifth element cannot be read, as a page changing under the walk gives)
        return i % 5 == 4 ? nullptr : &elements[static_cast<size_t>(i)];
    }
};

// The replies in order; "\x01" alone is a failed fetch.
class Replies : public RecipeFetcher {
public:
    std::vector<std::wstring> replies;
    std::vector<std::wstring> asked;
    size_t next = 0;
    std::optional<std::wstring> Fetch(const std::wstring& address) override { return Answer(address); }
    std::optional<std::wstring> Post(const std::wstring& address, const std::string&, const std::wstring&) override {
        return Answer(address);
    }

private:
    std::optional<std::wstring> Answer(const std::wstring& address) {
        asked.push_back(address);
        if (next >= replies.size() || replies[next] == L"\x01") return std::nullopt;
        return replies[next++];
    }
};

// The host and port an address is fetched from; nothing when it is no address to fetch.
std::optional<std::wstring> HostOf(const std::wstring& address) {
    auto u = runtime::inet::ParseUrl(address);
    if (!u) return std::nullopt;
    return u->host + L":" + std::to_wstring(u->port);
}

// The same of an http address on a host setting.
std::optional<std::wstring> HostOfSetting(const std::wstring& setting) { return HostOf(L"http://" + setting + L"/"); }

std::string PercentDecode(std::wstring_view s) {
    std::string out;
    auto hex = [](wchar_t c) { return c <= L'9' ? c - L'0' : c - L'A' + 10; };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'%') {
            Check(i + 2 < s.size());
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += static_cast<char>(s[i]);
        }
    }
    return out;
}

void SearchPage(Site site, const SiteHosts& hosts, const std::vector<std::wstring>& fields) {
    Page page;
    for (size_t i = 0; i + 1 < fields.size(); i += 4) {
        Element e;
        e.tag = fields[i];
        e.href = fields[i + 1];
        e.text = i + 2 < fields.size() ? fields[i + 2] : std::wstring();
        e.title = i + 3 < fields.size() ? fields[i + 3] : std::wstring();
        page.elements.push_back(e);
    }
    // every row is an element's link and title, in document order
    std::vector<ResultRow> rows;
    Check(CollectRows(site, hosts, page, nullptr, [&](const ResultRow& r) { rows.push_back(r); }));
    size_t j = 0;
    for (long i = 0; i < page.Length(); ++i) {
        PageElement* read = page.Item(i);
        if (!read) continue;
        const auto r = RowOf(site, hosts, *read);
        if (!r) continue;
        const Element& e = page.elements[static_cast<size_t>(i)];
        Check(runtime::UCase(e.tag) == L"A" && r->address == e.href && runtime::IsHttpAddress(r->address));
        Check(r->title == (site == Tudou ? e.title : e.text) && !runtime::Trim(r->title).empty());
        Check(j < rows.size() && rows[j].address == r->address && rows[j].title == r->title);
        ++j;
    }
    Check(j == rows.size());
    // a stopped walk adds nothing after the stop
    const long stopAt = static_cast<long>(fields.size() % 7);
    long calls = 0;
    size_t added = 0;
    const bool whole = CollectRows(site, hosts, page, [&] { return calls++ < stopAt; }, [&](const ResultRow&) { ++added; });
    Check(whole == (stopAt >= page.Length()));
    size_t before = 0;
    for (long i = 0; i < std::min(stopAt, page.Length()); ++i)
        if (PageElement* e = page.Item(i); e && RowOf(site, hosts, *e)) ++before;
    Check(added == before && added <= rows.size());
    // the first next-page link, none before it
    const long next = FindNextLink(site, hosts, page);
    for (long i = 0; i < (next < 0 ? page.Length() : next); ++i)
        if (PageElement* e = page.Item(i)) Check(!IsNextLink(site, hosts, *e));
    if (next >= 0) Check(IsNextLink(site, hosts, *page.Item(next)) && runtime::IsHttpAddress(page.elements[next].href));
    // paging never runs past the pages each site allows
    const std::wstring body = fields.empty() ? std::wstring() : fields.back();
    IsNoResult(site, body);
    for (int now : {1, 3, 10, 11}) {
        const Paging p = NextPaging(site, now, false, body);
        if (site == Tudou) Check(p == (now >= 3 ? Paging::Finish : Paging::Navigate));
        else Check(p != Paging::Navigate && (now <= 10 || p == Paging::Finish));
        Check(NextPaging(site, now, true, body) == Paging::Finish);
    }
    // a keyword is one query value: the address stays on the site's host and decodes back
    for (const std::wstring& keyword : fields) {
        const std::string bytes = runtime::ToUtf8(keyword);
        const std::wstring encoded = PercentEncode(bytes);
        Check(PercentDecode(encoded) == bytes);
        for (wchar_t c : encoded)
            Check((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
                  c == L'_' || c == L'.' || c == L'~' || c == L'%');
        const std::wstring address = SearchAddress(site, hosts, encoded, 2);
        const std::wstring& host = site == Ku6      ? hosts.ku6Search
                                   : site == Tudou  ? hosts.tudouSearch
                                   : site == Feishi ? hosts.feishi
                                   : site == Youku  ? hosts.youkuSearch
                                                    : hosts.youtube;
        Check(HostOf(address) == HostOfSetting(host));
        const int stored = StoredSiteIndex(keyword);
        Check(stored >= 0 && stored <= 4);
        if (keyword.size() == 1 && keyword[0] >= L'0' && keyword[0] <= L'4') Check(stored == keyword[0] - L'0');
        if (auto s = SiteOfCaption(keyword)) Check(keyword == kSiteCaptions[*s]);
    }
}

void Recipe(Site site, SiteHosts hosts, const std::vector<std::wstring>& fields, bool plainKind) {
    const std::wstring page = fields.empty() ? std::wstring() : fields[0];
    if (fields.size() > 1) {
        // a host setting as the program takes it: only a host, else the default
        std::wstring* setting = HostSetting(hosts, static_cast<int>(fields[1].size() % 9));
        const std::wstring fallback = *setting;
        const std::wstring usable = UsableHost(fields[1], fallback);
        Check(usable == fields[1] || usable == fallback);
        Check(UsableHost(usable, fallback) == usable);
        *setting = usable;
    }
    Replies f;
    f.replies.assign(fields.begin() + std::min<size_t>(2, fields.size()), fields.end());
    const std::wstring kind = plainKind ? (site % 2 ? L"Local" : L"Swf") : kSiteCaptions[site];
    const std::optional<std::wstring> address = ResolveStreamAddress(kind, page, hosts, f);
    if (plainKind) {
        Check(address == page && f.asked.empty());
        return;
    }
    Check(f.asked.size() <= 2);
    // (an address the reply made unfetchable is refused by the fetch itself)
    auto onHost = [](const std::wstring& address, const std::wstring& setting) {
        const auto h = HostOf(address);
        return !h || h == HostOfSetting(setting);
    };
    if (site == Tudou && f.asked.size() == 2) Check(onHost(f.asked[1], hosts.tudouPage));
    if (site == Feishi && !f.asked.empty()) Check(HostOf(f.asked[0]) == HostOfSetting(hosts.feishi));
    if (!address) return;
    Check(runtime::IsHttpAddress(*address) && runtime::inet::ParseUrl(*address).has_value());
    if (site == Youku) Check(onHost(*address, hosts.youkuFile));
    if (site == YouTube) Check(onHost(*address, hosts.youtube));
}

// Pieces of a text cut at a marker join back into the text, none holding the marker.
void Pieces(const std::vector<std::wstring>& fields) {
    if (fields.size() < 2 || fields[1].empty()) return;
    const std::wstring& text = fields[0];
    const std::wstring& marker = fields[1];
    const std::vector<std::wstring> all = runtime::Split(text, marker);
    Check(text.empty() == all.empty());
    std::wstring joined;
    for (size_t k = 0; k < all.size(); ++k) {
        Check(all[k].find(marker) == std::wstring::npos);
        joined += (k ? marker : L"") + all[k];
    }
    Check(joined == text);
    const int n = static_cast<int>(all.size());
    for (int k : {0, 1, n - 1, n}) {
        const auto p = Piece(text, marker, k);
        Check(p.has_value() == (k >= 0 && k < n));
        if (p) Check(*p == all[static_cast<size_t>(k)]);
    }
    Check(!Piece(text, marker, -1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Site site = static_cast<Site>(data[0] % 5);
    const int mode = data[0] / 5 % 4;
    std::vector<std::wstring> fields(1);
    for (wchar_t c : runtime::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1))) {
        if (c == 0) fields.emplace_back();
        else fields.back() += c;
    }
    SiteHosts hosts;
    if (mode == 0) SearchPage(site, hosts, fields);
    else if (mode == 3) Pieces(fields);
    else Recipe(site, hosts, fields, mode == 2 && data[0] % 3 == 0);
    return 0;
}
