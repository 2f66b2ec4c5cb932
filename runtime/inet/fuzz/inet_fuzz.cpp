// Fuzz target: what the Internet Transfer control reads from outside: addresses, header blocks and
// body text (whole and in pieces). The first byte picks one and where the pieces are cut.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/encoding.h"
#include "runtime/inet/inet_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using namespace runtime::inet;
    const unsigned pick = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (pick % 4) {
        case 0: {
            std::wstring url = runtime::FromUtf8(bytes);
            if (auto parts = ParseUrl(url)) {
                // what is sent never holds a control character
                for (wchar_t c : parts->object)
                    if (c < 0x20 || c == 0x7F) __builtin_trap();
            }
            break;
        }
        case 1: {
            std::wstring text = runtime::FromUtf8(bytes);
            HeaderValue(text, L"Content-Type");
            if (auto lines = NormalizeHeaderLines(text)) {
                for (size_t i = 0; i < lines->size(); ++i)
                    if ((*lines)[i] == L'\r' && (i + 1 >= lines->size() || (*lines)[i + 1] != L'\n')) __builtin_trap();
            }
            NormalizeOperation(text);
            break;
        }
        default: {
            size_t split = bytes.find('\n');
            std::string contentType = split == std::string::npos ? std::string() : bytes.substr(0, split);
            std::string body = split == std::string::npos ? bytes : bytes.substr(split + 1);
            std::wstring whole = DecodeBody(contentType, body);
            ChunkDecoder d(contentType);
            size_t step = 1 + pick / 4;
            std::wstring pieces;
            for (size_t i = 0; i < body.size(); i += step) pieces += d.Feed(body.substr(i, step));
            pieces += d.Feed({}, true);
            (void)whole;
            break;
        }
    }
    return 0;
}
