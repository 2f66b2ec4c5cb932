// The portable rules of the Internet Transfer control: which addresses it fetches and how, the
// header block it hands out, and how a body becomes text. No <windows.h>; tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime::inet {

// An address split for the request: only http:// and https:// (any letter case) with a host, and
// without control characters or blanks around it. The object is the path and query as sent (a
// fragment is dropped; blanks and characters outside ASCII are percent-encoded as UTF-8; "/" when
// the address has no path).
struct UrlParts {
    bool secure = false;
    std::wstring host;  // a name, a dotted address, or an IPv6 address without brackets
    int port = 80;
    std::wstring user, password;
    std::wstring object;
};
std::optional<UrlParts> ParseUrl(std::wstring_view url);

// The request method: letters only ("GET", "POST", "HEAD", ...), upper-cased; empty means "GET".
std::optional<std::wstring> NormalizeOperation(std::wstring_view operation);

// Extra request header lines as the caller wrote them, separated by CR LF or LF: each non-empty line
// must be "Name: value" with a token name and no other control character. The result is the lines
// joined with CR LF and ended by CR LF ("" for none); nullopt refuses the whole text, so that no
// line can be smuggled into the request.
std::optional<std::wstring> NormalizeHeaderLines(std::wstring_view lines);

// The value of the first header field `name` (letter case ignored) of a raw header block
// ("HTTP/1.1 200 OK\r\nName: value\r\n..."), blanks around it removed; "" when absent. The status
// line is never a field.
std::wstring HeaderValue(std::wstring_view rawHeader, std::wstring_view name);

// The code page the Content-Type's charset names (gbk, gb2312 and gb18030 read as 936; utf-8;
// a few single-byte sets), or 0 when there is no charset or it is unknown.
unsigned CharsetCodePage(std::string_view contentType);

// True when the bytes are well-formed UTF-8. With `cutTailOk` a sequence cut off by the end of the
// bytes still counts as well-formed (a chunk that ends inside a character).
bool IsUtf8(std::string_view bytes, bool cutTailOk = false);

// A whole body as text: the Content-Type's charset, else a UTF-8 byte-order mark, else UTF-8 when
// the bytes are well-formed UTF-8, else code page 936. A mark is not part of the text.
std::wstring DecodeBody(std::string_view contentType, std::string_view body);

// The same choice for a body read in chunks: characters cut by a chunk's end wait for the next
// chunk. Until a chunk holds something outside ASCII the choice stays open; then the first such
// chunk fixes it (a mark at the start fixes UTF-8 at once).
class ChunkDecoder {
public:
    explicit ChunkDecoder(std::string_view contentType = {});
    // The text of `bytes` (the next piece of the body). `last` says no more bytes follow, so a cut
    // character left over becomes a replacement character.
    std::wstring Feed(std::string_view bytes, bool last = false);
    // Bytes held back because they began a character that was not complete.
    std::size_t Pending() const { return carry_.size(); }

private:
    unsigned codePage_ = 0;  // 0: not chosen yet
    bool atStart_ = true;
    std::string carry_;
};

// `ref` made absolute against `base` as browsers do it for http and https pages: relative,
// protocol-relative, rooted, query- and fragment-only references, "." and ".." segments, "\" read as
// "/". A reference with a scheme of its own (javascript:, mailto:, data:) stays as it is; a UNC
// path ("\\server\share") becomes a file: address.
std::wstring ResolveUrl(std::wstring_view base, std::wstring_view ref);

// Where a redirect sends a request that went to `from`: its Location, the bytes the reply head holds
// (those outside ASCII go out percent-encoded as they came, EscapeLocation), made absolute against
// `from` as ResolveUrl does and split as ParseUrl does (nothing when it is no address fetched).
std::optional<UrlParts> RedirectUrl(const UrlParts& from, std::string_view location);

}  // namespace runtime::inet
