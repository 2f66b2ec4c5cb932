// The stream-address recipes: a video page's address on one of the five sites turned into the
// address of its video stream, by fetching one or two pages and cutting the wanted piece out of the
// reply between fixed markers. The fetches go through a seam (the caller window's Inet control in
// the program, a table in tests). No <windows.h>; tested natively.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace online {

// The nine host settings: host names (or "host:port"), no scheme and no path. They are settings of
// "Config.xml": element `sites`, one attribute per host (the names in kHostKeys).
struct SiteHosts {
    std::wstring ku6Search = L"so.ku6.com", ku6Page = L"v.ku6.com";
    std::wstring tudouSearch = L"so.tudou.com", tudouPage = L"www.tudou.com";
    std::wstring feishi = L"www.feishi.com";
    std::wstring youkuSearch = L"so.youku.com", youkuPage = L"v.youku.com", youkuFile = L"f.youku.com";
    std::wstring youtube = L"www.youtube.com";
};
inline constexpr wchar_t kHostsElement[] = L"sites";
// Attribute names in the order of SiteHosts' members.
inline constexpr const wchar_t* kHostKeys[9] = {L"ku6search", L"ku6page", L"tudousearch", L"tudoupage", L"feishi",
                                                L"youkusearch", L"youkupage", L"youkufile", L"youtube"};
std::wstring* HostSetting(SiteHosts& hosts, int index);  // by the index of kHostKeys

// A setting as used: letters, digits, "." and "-" with an optional ":port"; anything else (a
// scheme, a path, blanks, a user name) gives the default, so no setting can point a fetch
// elsewhere than a host.
std::wstring UsableHost(std::wstring_view setting, std::wstring_view fallback);

// Piece k of `text` cut at every `marker`: nothing when the text is empty or has fewer pieces.
std::optional<std::wstring> Piece(std::wstring_view text, std::wstring_view marker, int k);

// What the recipes need of the caller's HTTP control.
class RecipeFetcher {
public:
    virtual ~RecipeFetcher() = default;
    // A blocking GET: the reply body as text, or nothing when the fetch failed.
    virtual std::optional<std::wstring> Fetch(const std::wstring& address) = 0;
    // The POST with one extra header line: the one chunk (at most 1024 bytes) the completion
    // handler read, or nothing when the request failed, timed out or the window closed.
    virtual std::optional<std::wstring> Post(const std::wstring& address, const std::string& body,
                                             const std::wstring& headerLine) = 0;
};

// The stream address of a video page, or nothing. `kind` is compared exactly: "酷6 网", "土豆网",
// "飞视网", "优酷网", "YouTube", "Local", "Swf". A site recipe's result is given only when it is an
// absolute http or https address; "Local" and "Swf" give the address unchanged.
std::optional<std::wstring> ResolveStreamAddress(std::wstring_view kind, std::wstring_view pageAddress,
                                                 const SiteHosts& hosts, RecipeFetcher& fetcher);

}  // namespace online
