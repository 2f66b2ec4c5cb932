#include "player/net_tree_rules.h"

#include "runtime/core/encoding.h"
#include "runtime/core/text.h"

namespace player::rules {

const std::array<ChannelRoot, 7> kChannelRoots = {{
    {L"Music", L"音 乐MTV", L"音乐 MTV  获取中...", L"音乐 MTV", 1},
    {L"Video", L"动漫卡通", L"动漫卡通  获取中...", L"动漫卡通", 2},
    {L"Game", L"小 游 戏", L"小 游 戏  获取中...", L"小 游 戏", 3},
    {L"Card", L"祝福贺卡", L"祝福贺卡  获取中...", L"祝福贺卡", 4},
    {L"Study", L"学习资源", L"学习资源  获取中...", L"学习资源", 5},
    {L"Other", L"其    他", L"其    他  获取中...", L"其    他", 6},
    {L"Search", L"搜索结果", L"搜索结果  搜索中...", L"搜索结果  搜索完成...", 7},
}};

bool IsRootKey(std::wstring_view key) {
    for (const ChannelRoot& r : kChannelRoots)
        if (key == r.key) return true;
    return false;
}

namespace {

// The pieces of `text` between the separators, left to right, as a split by a text does it.
template <class Fn>
void SplitAt(std::wstring_view text, std::wstring_view separator, Fn&& piece) {
    for (;;) {
        size_t at = text.find(separator);
        if (at == std::wstring_view::npos) {
            piece(text);
            return;
        }
        piece(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
}

bool OnlySpaces(std::wstring_view s) { return s.find_first_not_of(L' ') == std::wstring_view::npos; }

}  // namespace

std::vector<ChannelRecord> ParseChannelList(std::wstring_view reply) {
    std::vector<ChannelRecord> out;
    SplitAt(reply, L"####", [&](std::wstring_view record) {
        if (OnlySpaces(record)) return;
        size_t at = record.find(L"##");
        if (at == std::wstring_view::npos) return;
        std::wstring_view address = record.substr(at + 2);
        address = address.substr(0, address.find(L"##"));
        out.push_back({std::wstring(record.substr(0, at)), std::wstring(address)});
    });
    return out;
}

std::wstring ChannelListPath(int classid) { return L"/flvplayer/php/getflash.php?classid=" + std::to_wstring(classid); }

std::wstring ChannelSearchPath(std::wstring_view word) { return L"/flvplayer/php/getflash.php?word=" + PercentEncode(word); }

std::wstring PercentEncode(std::wstring_view text) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    for (unsigned char b : runtime::ToUtf8(text)) {
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                          b == '_' || b == '.' || b == '~';
        if (keep) {
            out += static_cast<wchar_t>(b);
        } else {
            out += L'%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

bool IsBlankSearch(std::wstring_view text) { return OnlySpaces(text); }

std::wstring SearchKey(std::wstring_view address) { return L"Search" + std::wstring(address); }

namespace {

// Something after the scheme, and no control character anywhere: such an address cannot split the
// request it is sent in.
bool Clean(std::wstring_view address, size_t schemeLength) {
    if (address.size() <= schemeLength) return false;
    for (wchar_t c : address)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

std::wstring PlayAddressOfKey(std::wstring_view key) {
    if (key.substr(0, 7) == L"http://") return Clean(key, 7) ? std::wstring(key) : std::wstring();
    if (key.substr(0, 6) != L"Search" || key.size() == 6) return {};
    std::wstring_view address = key.substr(6);
    size_t scheme = runtime::HttpSchemeLength(address);
    if (scheme == 0 || !Clean(address, scheme)) return {};
    return std::wstring(address);
}

}  // namespace player::rules
