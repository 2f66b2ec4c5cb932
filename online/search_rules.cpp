#include "online/search_rules.h"

#include "runtime/core/text.h"
#include "startup/pub_model_text.h"

namespace online::search {

namespace {

struct SiteText {
    const wchar_t* noResult;
    const wchar_t* nextMarker;
};
constexpr SiteText kTexts[5] = {
    {L"抱歉，没有找到与", L"下一页"},
    {L"抱歉，没找到和", L""},
    {L"抱歉，在 全部 分类中没找到和", L"下一页"},
    {L"抱歉，没找到和", L">>"},
    {L"抱歉，在 全部 分类中没找到和", L"Next"},
};

// Where a site's result links and next-page link point, by site ("土豆网" pages by address).
struct SiteLinks {
    std::wstring SiteHosts::*resultHost;
    const wchar_t* resultPath;
    std::wstring SiteHosts::*nextHost;
    const wchar_t* nextPath;
};
const SiteLinks kLinks[] = {
    {&SiteHosts::ku6Page, L"/show", &SiteHosts::ku6Search, L"/video_do@key_"},
    {&SiteHosts::tudouPage, L"/programs/view/", nullptr, nullptr},
    {&SiteHosts::feishi, L"/video/", &SiteHosts::feishi, L"/search.php?offset=2&&keyword="},
    {&SiteHosts::youkuPage, L"/v_show/", &SiteHosts::youkuSearch, L"/search_video/"},
    {&SiteHosts::youtube, L"/watch?v", &SiteHosts::youtube, L"/results?"},
};

// The text a result link's address holds.
std::wstring ResultLinkText(Site site, const SiteHosts& h) {
    if (site < Ku6 || site > YouTube) return {};
    const SiteLinks& l = kLinks[site];
    return L"http://" + h.*l.resultHost + l.resultPath;
}

// The text the next-page link's address holds.
std::wstring NextLinkText(Site site, const SiteHosts& h) {
    if (site < Ku6 || site > YouTube) return {};
    const SiteLinks& l = kLinks[site];
    return l.nextHost ? L"http://" + h.*l.nextHost + l.nextPath : std::wstring();
}

}  // namespace

std::optional<Site> SiteOfCaption(std::wstring_view caption) {
    for (int i = 0; i < 5; ++i)
        if (caption == kSiteCaptions[i]) return static_cast<Site>(i);
    return std::nullopt;
}

int StoredSiteIndex(std::wstring_view setting) {
    std::wstring_view s = runtime::TrimBlanks(setting);
    if (s.empty() || s.size() > 3) return 0;
    int n = 0;
    for (wchar_t c : s) {
        if (c < L'0' || c > L'9') return 0;
        n = n * 10 + (c - L'0');
    }
    return n <= 4 ? n : 0;
}

std::wstring PercentEncode(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::wstring out;
    for (unsigned char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(hex[c >> 4]);
            out += static_cast<wchar_t>(hex[c & 15]);
        }
    }
    return out;
}

std::wstring SearchAddress(Site site, const SiteHosts& h, std::wstring_view kw, int page) {
    const std::wstring k(kw);
    switch (site) {
    case Ku6: return L"http://" + h.ku6Search + L"/video_do@key_" + k;
    case Tudou:
        return L"http://" + h.tudouSearch + L"/isearch.do?kw=" + k +
               L"&sort=date&rever=0&cid=0&isPublic=1&display=album&row=60&page=" + std::to_wstring(page);
    case Feishi: return L"http://" + h.feishi + L"/search.php?keyword=" + k + L"&type=video&Submit=%CB%D1+%CB%F7";
    case Youku:
        return L"http://" + h.youkuSearch + L"/search_video/q_" + k + L"/options_,,1,,1,,,25/orips_25/orip_1/pagesize_100";
    case YouTube: return L"http://" + h.youtube + L"/results?search_query=" + k + L"&search=Search";
    }
    return {};
}

bool IsNoResult(Site site, std::wstring_view bodyText) {
    return PubModel::ContainsText(bodyText, kTexts[site].noResult);
}

std::optional<ResultRow> RowOf(Site site, const SiteHosts& hosts, PageElement& e) {
    if (runtime::UCase(e.TagName()) != L"A") return std::nullopt;
    std::wstring href = e.Href();
    const std::wstring link = ResultLinkText(site, hosts);
    if (!runtime::IsHttpAddress(href) || !PubModel::ContainsText(href, link)) return std::nullopt;
    if (site == Feishi && href == link) return std::nullopt;
    std::wstring title = site == Tudou ? e.Title() : e.InnerText();
    std::wstring trimmed = runtime::Trim(title);
    if (trimmed.empty() || (site == Ku6 && trimmed == L"立即播放")) return std::nullopt;
    return ResultRow{std::move(title), std::move(href)};
}

bool IsNextLink(Site site, const SiteHosts& hosts, PageElement& e) {
    if (site == Tudou || runtime::LCase(e.TagName()) != L"a") return false;
    if (!PubModel::ContainsText(e.InnerText(), kTexts[site].nextMarker)) return false;
    std::wstring href = e.Href();
    return runtime::IsHttpAddress(href) && PubModel::ContainsText(href, NextLinkText(site, hosts));
}

Paging NextPaging(Site site, int nowIndex, bool isStop, std::wstring_view bodyText) {
    if (site == Tudou) return nowIndex >= 3 || isStop ? Paging::Finish : Paging::Navigate;
    if (!PubModel::ContainsText(bodyText, kTexts[site].nextMarker) || nowIndex > 10 || isStop) return Paging::Finish;
    return Paging::Click;
}

std::wstring SearchingCaption() { return L"搜索结果 正在搜索..."; }
std::wstring ProgressCaption(long n) { return L"搜索结果 正在搜索中... 已找到：" + std::to_wstring(n) + L"个相关视频"; }
std::wstring FinishCaption(long n) { return L"搜索结果 共找到：" + std::to_wstring(n) + L"个相关视频"; }

bool CollectRows(Site site, const SiteHosts& hosts, ResultPage& page, const std::function<bool()>& yield,
                 const std::function<void(const ResultRow&)>& add) {
    const long length = page.Length();
    for (long i = 0; i < length; ++i) {
        if (yield && !yield()) return false;
        PageElement* e = page.Item(i);
        if (!e) continue;
        if (auto row = RowOf(site, hosts, *e)) add(*row);
    }
    return true;
}

long FindNextLink(Site site, const SiteHosts& hosts, ResultPage& page) {
    const long length = page.Length();
    for (long i = 0; i < length; ++i) {
        PageElement* e = page.Item(i);
        if (e && IsNextLink(site, hosts, *e)) return i;
    }
    return -1;
}

}  // namespace online::search
