// The search window's rules over a loaded result page: the five sites' search addresses, which
// links are results and what their rows read, the no-result texts, the next-page decision and the
// stored site. The page is read through a small interface so that the same walk runs over the
// browser's document in the program and over a table in tests. No <windows.h>; tested natively.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "online/stream_recipes.h"

namespace online::search {

// The site list's captions, index 0 to 4.
inline constexpr const wchar_t* kSiteCaptions[5] = {L"酷6 网", L"土豆网", L"飞视网", L"优酷网", L"YouTube"};
enum Site { Ku6 = 0, Tudou = 1, Feishi = 2, Youku = 3, YouTube = 4 };

// The site whose caption equals `caption` exactly, or nothing.
std::optional<Site> SiteOfCaption(std::wstring_view caption);
// The stored `player.search` as an index of the site list: a decimal number 0 to 4, else 0.
int StoredSiteIndex(std::wstring_view setting);

// Every byte but ASCII letters, digits and "-", "_", ".", "~" written as %XX (upper-case hex), so a
// keyword is one query value or path piece whatever it holds ("&", "#", "?", "/", blanks).
std::wstring PercentEncode(std::string_view bytes);

// The address of result page `page` (1 for the first; only "土豆网" asks for later pages by
// address) for a keyword already encoded.
std::wstring SearchAddress(Site site, const SiteHosts& hosts, std::wstring_view encodedKeyword, int page = 1);

// The body text says the site found nothing.
bool IsNoResult(Site site, std::wstring_view bodyText);

// One element of a loaded page, read only as far as a rule needs it.
class PageElement {
public:
    virtual ~PageElement() = default;
    virtual std::wstring TagName() = 0;
    virtual std::wstring Href() = 0;  // absolute, "" when none
    virtual std::wstring InnerText() = 0;
    virtual std::wstring Title() = 0;
};

struct ResultRow {
    std::wstring title;    // as the page gives it, untrimmed
    std::wstring address;  // the link's absolute address
};

// The row an element makes, or nothing: an "A" whose address holds the site's result-link text
// (and, for "飞视网", is not the bare "/video/" address) and is an absolute http or https address,
// with a title source (inner text, or the title attribute for "土豆网") not blank; "酷6 网" also
// skips "立即播放".
std::optional<ResultRow> RowOf(Site site, const SiteHosts& hosts, PageElement& element);

// The next-page link of a page: an "a" whose inner text holds the site's next marker and whose
// address holds the site's next-link text.
bool IsNextLink(Site site, const SiteHosts& hosts, PageElement& element);

enum class Paging {
    Finish,    // the search ends
    Navigate,  // load NextAddress (page NowIndex + 1)
    Click,     // look for the next-page link and click it (none: Finish)
};
// The step after a page's rows are in. `nowIndex` is the page just read (1 for the first).
Paging NextPaging(Site site, int nowIndex, bool isStop, std::wstring_view bodyText);

// The captions of the result frame.
std::wstring SearchingCaption();                 // "搜索结果 正在搜索..."
std::wstring ProgressCaption(long rowCount);     // while pages are read
std::wstring FinishCaption(long rowCount);       // at the end

// A loaded page as the walk reads it.
class ResultPage {
public:
    virtual ~ResultPage() = default;
    virtual long Length() = 0;
    // Element `index` (from 0), or null when it cannot be read.
    virtual PageElement* Item(long index) = 0;
};

// Walks elements 0 .. the length read once before the walk, calling `yield` before each; `add`
// gets every row in document order. Returns false when `yield` said to stop (the window closed or
// another search began): nothing more is read or added.
bool CollectRows(Site site, const SiteHosts& hosts, ResultPage& page, const std::function<bool()>& yield,
                 const std::function<void(const ResultRow&)>& add);
// The index of the first next-page link (without yielding), or -1.
long FindNextLink(Site site, const SiteHosts& hosts, ResultPage& page);

}  // namespace online::search
