// Fuzz target: what the Internet Transfer control reads from outside: addresses, header blocks,
// body text, and the reply's bytes on the wire (its head, then a chunked body), whole and in
// pieces. The first byte picks one and where the pieces are cut; read in pieces, the wire must give
// what it gives whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/encoding.h"
#include "runtime/inet/http_wire.h"
#include "runtime/inet/inet_rules.h"

namespace {

using runtime::inet::ChunkedBody;
using runtime::inet::ReplyHead;

struct Head {
    ReplyHead::State state;
    int status;
    std::string raw;
    std::size_t used;
};

Head ReadHead(std::string_view bytes, std::size_t step) {
    ReplyHead h;
    Head r{ReplyHead::State::kMore, 0, {}, 0};
    for (std::size_t at = 0; at < bytes.size() && r.state == ReplyHead::State::kMore; at += step) {
        std::size_t used = 0;
        r.state = h.Feed(bytes.substr(at, step), used);
        r.used += used;
        if (used > bytes.substr(at, step).size()) __builtin_trap();
    }
    r.status = h.Status();
    r.raw = h.Raw();
    if (r.raw.size() > runtime::inet::kMaxHeadBytes + 2) __builtin_trap();
    return r;
}

struct Body {
    std::string bytes;
    bool ended, broken;
};

Body ReadChunks(std::string_view in, std::size_t step, std::size_t room) {
    ChunkedBody c;
    Body r{{}, false, false};
    std::vector<char> out(room);
    for (std::size_t at = 0; at < in.size() && !c.Ended() && !c.Broken(); at += step) {
        std::string_view rest = in.substr(at, step);
        while (!rest.empty() && !c.Ended() && !c.Broken()) {
            std::size_t used = 0;
            const std::size_t n = c.Decode(rest, used, out.data(), room);
            if (n > room || used > rest.size() || (n == 0 && used == 0)) __builtin_trap();
            r.bytes.append(out.data(), n);
            rest.remove_prefix(used);
        }
    }
    r.ended = c.Ended();
    r.broken = c.Broken();
    if (r.ended && r.broken) __builtin_trap();
    return r;
}

void Wire(std::string_view bytes, unsigned pick) {
    const Head whole = ReadHead(bytes, bytes.size() ? bytes.size() : 1);
    const Head pieces = ReadHead(bytes, 1 + pick % 17);
    if (whole.state != pieces.state || whole.status != pieces.status || whole.raw != pieces.raw) __builtin_trap();
    if (whole.state == ReplyHead::State::kDone && whole.used != pieces.used) __builtin_trap();
    // the body after a head, else the bytes themselves as a chunked body
    const std::string_view body = whole.state == ReplyHead::State::kDone ? bytes.substr(whole.used) : bytes;
    const Body all = ReadChunks(body, body.size() ? body.size() : 1, 1 << 16);
    const Body cut = ReadChunks(body, 1 + pick % 13, 1 + pick / 13 % 5);
    if (all.bytes != cut.bytes || all.ended != cut.ended || all.broken != cut.broken) __builtin_trap();
    if (all.bytes.size() > body.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using namespace runtime::inet;
    const unsigned pick = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (pick % 5) {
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
        case 4: Wire(bytes, pick / 5); break;
        default: {
            size_t split = bytes.find('\n');
            std::string contentType = split == std::string::npos ? std::string() : bytes.substr(0, split);
            std::string body = split == std::string::npos ? bytes : bytes.substr(split + 1);
            std::wstring whole = DecodeBody(contentType, body);
            ChunkDecoder d(contentType);
            size_t step = 1 + pick / 5;
            std::wstring pieces;
            for (size_t i = 0; i < body.size(); i += step) pieces += d.Feed(body.substr(i, step));
            pieces += d.Feed({}, true);
            (void)whole;
            break;
        }
    }
    return 0;
}
