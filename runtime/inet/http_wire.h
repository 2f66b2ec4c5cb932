// The bytes of one HTTP/1.1 exchange as the fetches of this program speak it over a socket of their
// own: the request, the reply's head read as it arrives, and the body's framing (a length, chunks,
// or the connection's end). Every step takes what has arrived and keeps no more than it must, so a
// peer that sends without end, or a byte at a time, costs bounded memory and work per call.
// No <windows.h>; tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime::inet {

// The longest reply head taken (status line and fields); a longer one is no reply.
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// The request's bytes: the request line, Host (the port only when not the scheme's own), the
// fields every request of ours carries (no caches on the way, one request a connection), the
// caller's lines (CR LF separated and ended, already checked) and the body with its length.
// `authorization` is a whole field value ("Basic ...") or empty.
std::string RequestBytes(std::string_view verb, std::string_view host, int port, bool secure, std::string_view object,
                         std::string_view extraLines, std::string_view body, std::string_view authorization = {});

// "Basic " and the base64 of user:password.
std::string BasicAuthorization(std::string_view user, std::string_view password);

// A redirect's Location, from the reply head's bytes, as a request may carry it: each byte outside
// ASCII and each blank percent-encoded as it came (UTF-8 stays UTF-8, the bytes of another encoding
// stay those bytes: nothing is read in a code page), every other byte kept, percent-escapes and
// control characters too (refusing those is the caller's).
std::string EscapeLocation(std::string_view location);

// A reply's head, fed as its bytes come.
class ReplyHead {
public:
    enum class State { kMore, kDone, kBad };
    // Takes the head's bytes from the front of `bytes`; `used` says how many were the head's (the
    // rest is the body's). kBad: not a reply, or a head past kMaxHeadBytes.
    State Feed(std::string_view bytes, std::size_t& used);
    State GetState() const { return state_; }

    int Status() const { return status_; }
    // The head as it came, each line ended by CR LF and the whole by an empty line.
    const std::string& Raw() const { return raw_; }
    // The value of the first field `name` (letter case ignored), blanks around it removed.
    std::optional<std::string> Field(std::string_view name) const;

    enum class Framing { kNone, kLength, kChunked, kToClose };
    // How the body after this head ends, for a request of `verb`; kBad-worthy heads (two lengths
    // that differ, a length that is no number) give nullopt.
    std::optional<std::pair<Framing, std::uint64_t>> BodyFraming(std::string_view verb) const;

private:
    State Parse();

    State state_ = State::kMore;
    std::string raw_;  // the lines so far, CR LF ended
    std::string line_;  // the line being read
    int status_ = 0;
    std::vector<std::pair<std::string, std::string>> fields_;
};

// The body of a chunked reply, undone as its bytes come: chunk sizes, extensions, the data's line
// ends and the trailer are read a byte at a time in a small state machine and never kept.
class ChunkedBody {
public:
    // Reads from `in` and writes body bytes to `out` (room `room`); `used` says how many of `in`
    // were taken. Stops when `out` is full, `in` is used up, the body ended or the framing broke.
    std::size_t Decode(std::string_view in, std::size_t& used, char* out, std::size_t room);
    bool Ended() const { return state_ == State::kEnd; }
    bool Broken() const { return state_ == State::kBroken; }

private:
    enum class State { kSize, kExtension, kSizeLf, kData, kDataCr, kDataLf, kTrailer, kTrailerLf, kEnd, kBroken };
    State state_ = State::kSize;
    std::uint64_t left_ = 0;
    int digits_ = 0;
    std::size_t lineBytes_ = 0;    // of the size line or the trailer line now read
    std::size_t trailerBytes_ = 0;  // of the whole trailer
};

}  // namespace runtime::inet
