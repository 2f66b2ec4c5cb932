#include "online/stream_recipes.h"

#include <initializer_list>
#include <utility>

#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/inet/inet_rules.h"
#include "startup/pub_model_text.h"

namespace online {

std::wstring* HostSetting(SiteHosts& h, int index) {
    std::wstring* all[9] = {&h.ku6Search, &h.ku6Page, &h.tudouSearch, &h.tudouPage, &h.feishi,
                            &h.youkuSearch, &h.youkuPage, &h.youkuFile, &h.youtube};
    return index >= 0 && index < 9 ? all[index] : nullptr;
}

std::wstring UsableHost(std::wstring_view setting, std::wstring_view fallback) {
    std::size_t colon = setting.find(L':');
    std::wstring_view name = setting.substr(0, colon);
    bool ok = !name.empty() && name.size() <= 253;
    for (wchar_t c : name)
        ok = ok && ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' ||
                    c == L'-');
    if (ok && colon != std::wstring_view::npos) {
        std::wstring_view port = setting.substr(colon + 1);
        ok = !port.empty() && port.size() <= 5;
        for (wchar_t c : port) ok = ok && c >= L'0' && c <= L'9';
    }
    return std::wstring(ok ? setting : fallback);
}

std::optional<std::wstring> Piece(std::wstring_view text, std::wstring_view marker, int k) {
    if (text.empty() || k < 0) return std::nullopt;
    std::vector<std::wstring> pieces = runtime::Split(text, marker);
    if (static_cast<std::size_t>(k) >= pieces.size()) return std::nullopt;
    return pieces[static_cast<std::size_t>(k)];
}

namespace {

// The pieces of `text` cut in turn: each step keeps piece k of the text around its marker.
std::optional<std::wstring> Cut(std::optional<std::wstring> text,
                                std::initializer_list<std::pair<std::wstring_view, int>> steps) {
    for (const auto& [marker, k] : steps) {
        if (!text) break;
        text = Piece(*text, marker, k);
    }
    return text;
}

std::optional<std::wstring> Ku6(std::wstring_view page, const SiteHosts& h, RecipeFetcher& f) {
    std::wstring address = runtime::Replace(page, L"http://" + h.ku6Page + L"/show/", L"http://" + h.ku6Page + L"/app/vxml_") + L".xml";
    return Cut(f.Fetch(address), {{L"</f>", 0}, {L"<f>", 1}});
}

std::optional<std::wstring> Tudou(std::wstring_view page, const SiteHosts& h, RecipeFetcher& f) {
    auto b = Cut(f.Fetch(std::wstring(page)), {{L"oid=", 0}, {L"var iid=", 1}});
    if (!b) return std::nullopt;
    std::wstring item = runtime::Replace(*b, L",", L"");
    return Cut(f.Fetch(L"http://" + h.tudouPage + L"/player/v.php?id=" + item), {{L"</f>", 0}, {L"f w='10'>", 1}});
}

std::optional<std::wstring> Youku(std::wstring_view page, const SiteHosts& h, RecipeFetcher& f) {
    auto c = Cut(f.Fetch(std::wstring(page)), {{L"javascript:sendVideoLink('", 1}, {L"');", 0}, {L"','", 1}});
    if (!c) return std::nullopt;
    return L"http://" + h.youkuFile + L"/" + *c + L".flv";
}

std::optional<std::wstring> YouTube(std::wstring_view page, const SiteHosts& h, RecipeFetcher& f) {
    auto b = Cut(f.Fetch(std::wstring(page)), {{L"fullscreenUrl = '/watch_fullscreen?", 1}, {L"';", 0}});
    if (!b) return std::nullopt;
    return L"http://" + h.youtube + L"/get_video?" + *b;
}

std::optional<std::wstring> Feishi(std::wstring_view page, const SiteHosts& h, RecipeFetcher& f) {
    std::wstring item = runtime::Replace(PubModel::GetUrlFileName(page), L".html", L"");
    std::string body = runtime::ToAnsi(L"id=" + item);
    auto reply = f.Post(L"http://" + h.feishi + L"/video/getinfo.php", body,
                        L"Content-Type: application/x-www-form-urlencoded");
    if (!reply) return std::nullopt;
    return PubModel::GetBarField(*reply, 2);
}

}  // namespace

std::optional<std::wstring> ResolveStreamAddress(std::wstring_view kind, std::wstring_view pageAddress,
                                                 const SiteHosts& hosts, RecipeFetcher& fetcher) {
    if (kind == L"Local" || kind == L"Swf") return std::wstring(pageAddress);
    std::optional<std::wstring> address;
    if (kind == L"酷6 网") address = Ku6(pageAddress, hosts, fetcher);
    else if (kind == L"土豆网") address = Tudou(pageAddress, hosts, fetcher);
    else if (kind == L"飞视网") address = Feishi(pageAddress, hosts, fetcher);
    else if (kind == L"优酷网") address = Youku(pageAddress, hosts, fetcher);
    else if (kind == L"YouTube") address = YouTube(pageAddress, hosts, fetcher);
    else return std::nullopt;
    // Only a web address is played or downloaded: a page handing back javascript:, file: or a
    // UNC path gives nothing.
    if (!address || !runtime::inet::ParseUrl(*address)) return std::nullopt;
    return address;
}

}  // namespace online
