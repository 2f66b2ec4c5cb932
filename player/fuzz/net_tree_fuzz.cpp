// Fuzz target: a channel-list reply from the maker's server, as bytes (the first line a Content-Type)
// decoded as the control decodes them and cut into records; and the same text as a search word and
// as a node key. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/net_tree_rules.h"
#include "runtime/core/encoding.h"
#include "runtime/inet/inet_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using namespace player::rules;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        size_t split = bytes.find('\n');
        std::string contentType = split == std::string::npos ? std::string() : bytes.substr(0, split);
        std::string body = split == std::string::npos ? bytes : bytes.substr(split + 1);
        std::wstring text = runtime::inet::DecodeBody(contentType, body);
        size_t total = 0;
        for (const ChannelRecord& r : ParseChannelList(text)) {
            // a field never holds the field separator, and the records come from the text
            if (r.title.find(L"##") != std::wstring::npos || r.address.find(L"##") != std::wstring::npos)
                __builtin_trap();
            total += r.title.size() + r.address.size() + 2;
        }
        if (total > text.size() + 2) __builtin_trap();
    } else {
        std::wstring text = runtime::FromUtf8(bytes);
        for (wchar_t c : PercentEncode(text))
            if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
                  c == L'_' || c == L'.' || c == L'~' || c == L'%'))
                __builtin_trap();
        for (wchar_t c : PlayAddressOfKey(text))
            if (c < 0x20 || c == 0x7F) __builtin_trap();
    }
    return 0;
}
