// The channel tree's portable rules: its seven roots, the channel-list requests to the maker's
// server and the replies' format, and which node keys can be played. No <windows.h>; tested natively.
//
// A reply is text: records separated by "####", fields by "##"; field 1 the title, field 2 the
// address; further fields are ignored. Records that are empty or only spaces, and records with
// fewer than two fields, are skipped. Used records are kept exactly as received (line breaks and
// blanks around a field stay in it).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace player::rules {

// A root of the tree: the six categories (classid 1 to 6, at positions 1 to 6) and the search
// results (position 7).
struct ChannelRoot {
    const wchar_t* key;
    const wchar_t* startText;     // given when the window loads
    const wchar_t* fetchingText;  // while its request runs
    const wchar_t* finalText;     // once its request is done
    int image;
};
extern const std::array<ChannelRoot, 7> kChannelRoots;
inline constexpr int kSearchRoot = 7;
// The image of every channel and search-result node.
inline constexpr int kItemImage = 8;
// True for the key of one of the seven roots (exact).
bool IsRootKey(std::wstring_view key);

struct ChannelRecord {
    std::wstring title;
    std::wstring address;
    bool operator==(const ChannelRecord&) const = default;
};
// The used records of a reply, in order.
std::vector<ChannelRecord> ParseChannelList(std::wstring_view reply);

// The path and query of the requests: "/flvplayer/php/getflash.php?classid=3" and
// "/flvplayer/php/getflash.php?word=" followed by the encoded search text.
std::wstring ChannelListPath(int classid);
std::wstring ChannelSearchPath(std::wstring_view word);
// A query value: the text's UTF-8 bytes, each percent-encoded ("%E4", upper-case hex) except
// A-Z, a-z, 0-9 and "-_.~"; a space is "%20". A lone surrogate counts as U+FFFD.
std::wstring PercentEncode(std::wstring_view text);

// The search box's text is empty once leading and trailing spaces are removed.
bool IsBlankSearch(std::wstring_view text);

// The key of a search-result node: "Search" followed by the address.
std::wstring SearchKey(std::wstring_view address);
// The address a node with `key` plays, or "" when it plays nothing: a key beginning with "http://"
// (exact case) is the address itself; a key "Search" followed by an address gives that address.
// Only http:// and https:// addresses without control characters are played: a root, a channel
// listed with another scheme (or "HTTP://") and a search result with another scheme give "".
std::wstring PlayAddressOfKey(std::wstring_view key);

}  // namespace player::rules
