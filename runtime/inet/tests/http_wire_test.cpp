// The bytes of an HTTP exchange as the fetches read them: reply heads (whole and a byte at a time),
// how a body ends, chunked bodies cut at every point, and Basic credentials; checked against
// Python's http.client and base64 (http_wire_oracle.py) and against the RFCs' own examples.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/inet/http_wire.h"

namespace {

using namespace runtime::inet;
using Framing = ReplyHead::Framing;
using State = ReplyHead::State;

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string Hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// What the head reader made of bytes fed in pieces of `step` (0: all at once).
struct HeadRead {
    State state = State::kMore;
    int status = 0;
    std::string raw;
    std::size_t used = 0;  // bytes taken as the head's
};

HeadRead ReadHead(ReplyHead& h, std::string_view bytes, std::size_t step = 0) {
    HeadRead r;
    for (std::size_t at = 0; at < bytes.size() && r.state == State::kMore;) {
        const std::size_t n = step ? std::min(step, bytes.size() - at) : bytes.size() - at;
        std::size_t used = 0;
        r.state = h.Feed(bytes.substr(at, n), used);
        r.used += used;
        at += n;
    }
    r.status = h.Status();
    r.raw = h.Raw();
    return r;
}

HeadRead ReadHead(std::string_view bytes, std::size_t step = 0) {
    ReplyHead h;
    return ReadHead(h, bytes, step);
}

// What the chunk reader made of `pieces`, into an output of `room` bytes a call.
struct BodyRead {
    std::string body;
    bool ended = false, broken = false;
    std::size_t used = 0;
    bool stuck = false;  // a call that took and gave nothing while it could
};

BodyRead Decode(const std::vector<std::string_view>& pieces, std::size_t room) {
    ChunkedBody c;
    BodyRead r;
    std::vector<char> out(room);
    for (std::string_view rest : pieces) {
        while (!rest.empty() && !c.Ended() && !c.Broken()) {
            std::size_t used = 0;
            const std::size_t n = c.Decode(rest, used, out.data(), room);
            r.body.append(out.data(), n);
            rest.remove_prefix(used);
            r.used += used;
            if (n == 0 && used == 0) {
                r.stuck = true;
                break;
            }
        }
    }
    r.ended = c.Ended();
    r.broken = c.Broken();
    return r;
}

BodyRead Decode(std::string_view whole, std::size_t room = 1 << 16) {
    return Decode(std::vector<std::string_view>{whole}, room);
}

// ---- reply heads ----

TEST(HttpWire, ReplyHeads) {
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        int status;
        std::string raw;  // when done
        std::size_t used;
    };
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
    const Case cases[] = {
        {"status line and a field, the body left", plain + "hello", State::kDone, 200, plain, plain.size()},
        {"no reason phrase", "HTTP/1.1 204\r\n\r\n", State::kDone, 204, "HTTP/1.1 204\r\n\r\n", 16},
        {"HTTP/1.0 and a long reason", "HTTP/1.0 404 Not Found Here\r\n\r\n", State::kDone, 404,
         "HTTP/1.0 404 Not Found Here\r\n\r\n", 31},
        {"LF alone ends lines", "HTTP/1.1 302 Found\nLocation: /x\n\nbody", State::kDone, 302,
         "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", 33},
        {"lines of both kinds", "HTTP/1.1 200 OK\nA: 1\r\nB: 2\n\r\n", State::kDone, 200,
         "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\n\r\n", 29},
        {"two blanks before the status", "HTTP/1.1  500 Oops\r\n\r\n", State::kDone, 500,
         "HTTP/1.1  500 Oops\r\n\r\n", 22},
        {"a head not ended yet", "HTTP/1.1 200 OK\r\nContent-Le", State::kMore, 200, "", 27},
        {"a status of four digits", "HTTP/1.1 2000 OK\r\n\r\n", State::kBad, 0, "", 0},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n\r\n", State::kBad, 0, "", 0},
        {"a status under 100", "HTTP/1.1 099 Low\r\n\r\n", State::kBad, 0, "", 0},
        {"no version", "HTTP/ 200 OK\r\n\r\n", State::kBad, 0, "", 0},
        {"no status", "HTTP/1.1 OK\r\n\r\n", State::kBad, 0, "", 0},
        {"an empty first line", "\r\nHTTP/1.1 200 OK\r\n\r\n", State::kBad, 0, "", 0},
        {"an HTML page", "<html><body>hi</body></html>", State::kBad, 0, "", 0},
        {"a shoutcast answer", "ICY 200 OK\r\n\r\n", State::kBad, 0, "", 0},
        {"lower-case http", "http/1.1 200 OK\r\n\r\n", State::kBad, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadRead whole = ReadHead(c.bytes);
        EXPECT_EQ(whole.state, c.state);
        if (c.state == State::kBad) continue;
        EXPECT_EQ(whole.status, c.status);
        if (c.state == State::kDone) {
            EXPECT_EQ(whole.raw, c.raw);
            EXPECT_EQ(whole.used, c.used);
        }
        // a byte at a time, and in pieces of every size up to the head's, give the same
        for (std::size_t step = 1; step <= c.bytes.size(); ++step) {
            const HeadRead pieces = ReadHead(c.bytes, step);
            ASSERT_EQ(pieces.state, whole.state) << "pieces of " << step;
            EXPECT_EQ(pieces.status, whole.status) << "pieces of " << step;
            EXPECT_EQ(pieces.raw, whole.raw) << "pieces of " << step;
            if (c.state == State::kDone) {
                EXPECT_EQ(pieces.used, whole.used) << "pieces of " << step;
            }
        }
    }
}

// A reply says so in its first bytes: anything else is refused at the first byte that differs,
// before a line of it is kept.
TEST(HttpWire, ANonReplyIsRefusedAtItsFirstBytes) {
    const struct {
        const char* bytes;
        std::size_t refusedAt;  // 1-based; 0: not refused by then
    } cases[] = {{"<", 1}, {"H", 0}, {"HT", 0}, {"HTTP/", 0}, {"HTTX", 4}, {"HTTP", 0}, {"\r", 1}, {" HTTP/1.1", 1},
                 {"GET / HTTP/1.1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ReplyHead h;
        const std::string_view bytes = c.bytes;
        std::size_t at = 0;
        for (; at < bytes.size(); ++at) {
            std::size_t used = 0;
            if (h.Feed(bytes.substr(at, 1), used) == State::kBad) break;
        }
        EXPECT_EQ(at < bytes.size() ? at + 1 : 0, c.refusedAt);
        EXPECT_EQ(h.GetState(), c.refusedAt ? State::kBad : State::kMore);
    }
}

TEST(HttpWire, AHeadOverItsLimitIsRefused) {
    const std::string status = "HTTP/1.1 200 OK\r\n";
    const std::string field = "X-Filler: " + std::string(100, 'a') + "\r\n";  // 112 bytes
    struct Case {
        const char* name;
        std::string bytes;
        State state;
    };
    const std::size_t fit = (kMaxHeadBytes - status.size() - 2) / field.size();
    const Case cases[] = {
        {"just under the limit", status + Repeat(field, fit) + "\r\n", State::kDone},
        {"over it by fields", status + Repeat(field, fit + 1) + "\r\n", State::kBad},
        {"over it in one line without an end", status + "X: " + std::string(kMaxHeadBytes, 'b'), State::kBad},
        {"a first line longer than the limit", "HTTP/1.1 200 " + std::string(kMaxHeadBytes, 'c'), State::kBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadHead(c.bytes).state, c.state);
        EXPECT_EQ(ReadHead(c.bytes, 1).state, c.state);
        EXPECT_EQ(ReadHead(c.bytes, 4093).state, c.state);
    }
    // the head refused keeps no more than the limit
    ReplyHead h;
    std::size_t used = 0;
    EXPECT_EQ(h.Feed(status + std::string(kMaxHeadBytes * 4, 'x'), used), State::kBad);
    EXPECT_LE(h.Raw().size(), kMaxHeadBytes);
}

TEST(HttpWire, FieldLookups) {
    ReplyHead h;
    const HeadRead r = ReadHead(h,
                                "HTTP/1.1 200 OK\r\n"
                                "Content-Type: text/html; charset=gbk\r\n"
                                "content-length:   12  \r\n"
                                "X-Twice: first\r\n"
                                "X-Twice: second\r\n"
                                "X-Empty:\r\n"
                                "Location: http://127.0.0.1:8080/a?b=c:d\r\n"
                                "X-Folded: one\r\n"
                                "   two\r\n"
                                "\tthree\r\n"
                                "no colon here\r\n"
                                ": no name\r\n"
                                "X-Tab:\tvalue\t\r\n"
                                "\r\n");
    ASSERT_EQ(r.state, State::kDone);
    const struct {
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"Content-Type", "text/html; charset=gbk"},
        {"CONTENT-TYPE", "text/html; charset=gbk"},
        {"Content-Length", "12"},
        {"x-twice", "first"},
        {"X-Empty", ""},
        {"Location", "http://127.0.0.1:8080/a?b=c:d"},
        {"X-Folded", "one two three"},
        {"X-Tab", "value"},
        {"X-Absent", std::nullopt},
        {"no colon here", std::nullopt},
        {"", std::nullopt},
        {"Content", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(h.Field(c.name), c.value) << c.name;
    // the raw head keeps every line as it came, folded or not
    EXPECT_NE(r.raw.find("X-Folded: one\r\n   two\r\n\tthree\r\n"), std::string::npos);
    EXPECT_NE(r.raw.find("no colon here\r\n"), std::string::npos);
}

TEST(HttpWire, HowABodyEnds) {
    struct Case {
        const char* verb;
        std::string head;  // status line and fields, without the empty line
        std::optional<std::pair<Framing, std::uint64_t>> framing;
    };
    using P = std::pair<Framing, std::uint64_t>;
    const P none{Framing::kNone, 0}, chunked{Framing::kChunked, 0}, toClose{Framing::kToClose, 0};
    const Case cases[] = {
        {"HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 5", none},
        {"HEAD", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", none},
        {"GET", "HTTP/1.1 100 Continue", none},
        {"GET", "HTTP/1.1 101 Switching Protocols", none},
        {"GET", "HTTP/1.1 199 Whatever", none},
        {"GET", "HTTP/1.1 204 No Content\r\nContent-Length: 5", none},
        {"GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5", none},
        {"GET", "HTTP/1.1 205 Reset Content\r\nContent-Length: 0", P{Framing::kLength, 0}},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", chunked},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED", chunked},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked", chunked},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked", chunked},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5", chunked},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked", chunked},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip", toClose},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip", toClose},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 5", toClose},
        {"POST", "HTTP/1.1 404 Not Found\r\nContent-Length: 9", P{Framing::kLength, 9}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 0", P{Framing::kLength, 0}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length:  7 ", P{Framing::kLength, 7}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5", P{Framing::kLength, 5}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5,5 ,  5", P{Framing::kLength, 5}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5", P{Framing::kLength, 5}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999999", P{Framing::kLength, 999999999999999999ull}},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5, 6", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5,", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: five", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: -1", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: +5", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 0x10", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length:", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000000", std::nullopt},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Type: text/html", toClose},
        {"GET", "HTTP/1.0 200 OK", toClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " " + c.head);
        ReplyHead h;
        ASSERT_EQ(ReadHead(h, c.head + "\r\n\r\n").state, State::kDone);
        EXPECT_EQ(h.BodyFraming(c.verb), c.framing);
    }
}

// ---- chunked bodies ----

struct ChunkCase {
    const char* name;
    std::string encoded;
    std::string body;  // what comes out before the end or the break
    bool ended, broken;
};

const std::vector<ChunkCase>& ChunkCases() {
    static const std::vector<ChunkCase> cases = {
        {"the classic example", "4\r\nWiki\r\n5\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n0\r\n\r\n",
         "Wikipedia in\r\n\r\nchunks.", true, false},
        {"an empty body", "0\r\n\r\n", "", true, false},
        {"extensions with and without values", "5;name=value;flag\r\nhello\r\n0;last=1\r\n\r\n", "hello", true, false},
        {"a quoted extension with a semicolon", "3;x=\"a;b\"\r\nabc\r\n0\r\n\r\n", "abc", true, false},
        {"blanks before an extension", "3 ;x=1\r\nabc\r\n0\t;y\r\n\r\n", "abc", true, false},
        {"trailer fields", "3\r\nabc\r\n0\r\nX-Sum: 3\r\nX-Other: two words\r\n\r\n", "abc", true, false},
        {"sizes in any letter case", "a\r\n0123456789\r\nA\r\nabcdefghij\r\n1F\r\n" + std::string(31, 'z') + "\r\n0\r\n\r\n",
         "0123456789abcdefghij" + std::string(31, 'z'), true, false},
        {"leading zeros", "0003\r\nabc\r\n000\r\n\r\n", "abc", true, false},
        {"sixteen digits", "000000000000000f\r\n" + std::string(15, 'q') + "\r\n0\r\n\r\n", std::string(15, 'q'), true, false},
        {"odd sizes", "1\r\na\r\n7\r\nbcdefgh\r\nff\r\n" + std::string(255, 'i') + "\r\n0\r\n\r\n",
         "abcdefgh" + std::string(255, 'i'), true, false},
        {"lines ended by LF alone", "3\nabc\n2;e=1\nde\n0\nX: y\n\n", "abcde", true, false},
        {"the bytes after the end are not the body's", "2\r\nab\r\n0\r\n\r\nHTTP/1.1 200 OK", "ab", true, false},
        {"a body cut in its data", "5\r\nab", "ab", false, false},
        {"a body cut in its trailer", "1\r\na\r\n0\r\nX-Sum: 1\r\n", "a", false, false},
        {"a size of seventeen digits", "10000000000000000\r\n", "", false, true},
        {"seventeen digits with leading zeros", "00000000000000001\r\na\r\n0\r\n\r\n", "", false, true},
        {"junk instead of CR LF after data", "3\r\nabcX\r\n0\r\n\r\n", "abc", false, true},
        {"CR and junk after data", "3\r\nabc\rX0\r\n\r\n", "abc", false, true},
        {"data longer than its size", "3\r\nabcd\r\n0\r\n\r\n", "abc", false, true},
        {"no size", "\r\nabc\r\n", "", false, true},
        {"an extension without a size", ";x\r\nabc\r\n", "", false, true},
        {"a size that is no number", "g\r\nabc\r\n", "", false, true},
        {"a negative size", "-1\r\n", "", false, true},
        {"a size with a sign", "+3\r\nabc\r\n", "", false, true},
        {"a size written as C writes it", "0x3\r\nabc\r\n", "", false, true},
        {"CR and junk after the size", "3\rabc\r\n", "", false, true},
        {"the last chunk's line end and junk", "0\r\n\rX", "", false, true},
        // a line of a size and its extensions, or of the trailer, is taken up to 4 KiB, the
        // trailer up to 64 KiB
        {"a long extension", "1;" + std::string(4000, 'e') + "\r\nz\r\n0\r\n\r\n", "z", true, false},
        {"an overlong extension", "1;" + std::string(5000, 'e') + "\r\nz\r\n0\r\n\r\n", "", false, true},
        {"a long trailer line", "0\r\nX: " + std::string(4000, 't') + "\r\n\r\n", "", true, false},
        {"an overlong trailer line", "0\r\nX: " + std::string(5000, 't') + "\r\n\r\n", "", false, true},
        {"a long trailer", "0\r\n" + Repeat("X: " + std::string(1021, 't') + "\r\n", 60) + "\r\n", "", true, false},
        {"an overlong trailer", "0\r\n" + Repeat("X: " + std::string(1021, 't') + "\r\n", 70) + "\r\n", "", false, true},
    };
    return cases;
}

TEST(HttpWire, ChunkedBodies) {
    for (const ChunkCase& c : ChunkCases()) {
        SCOPED_TRACE(c.name);
        const BodyRead r = Decode(c.encoded);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_EQ(r.broken, c.broken);
        EXPECT_FALSE(r.stuck);
    }
    // nothing after the end is taken
    const BodyRead r = Decode("2\r\nab\r\n0\r\n\r\nHTTP/1.1 200 OK");
    EXPECT_EQ(r.used, std::string("2\r\nab\r\n0\r\n\r\n").size());
}

// Cut at every point, read into an output of one byte, or fed a byte at a time: the same bytes and
// the same verdict.
TEST(HttpWire, ChunkedBodiesCutAnywhere) {
    for (const ChunkCase& c : ChunkCases()) {
        SCOPED_TRACE(c.name);
        const std::string_view all = c.encoded;
        // (every cut of the long ones costs quadratic time for nothing new)
        for (std::size_t cut = 0; all.size() <= 600 && cut <= all.size(); ++cut) {
            for (std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
                const BodyRead r = Decode({all.substr(0, cut), all.substr(cut)}, room);
                ASSERT_EQ(r.body, c.body) << "cut at " << cut << ", room " << room;
                ASSERT_EQ(r.ended, c.ended) << "cut at " << cut << ", room " << room;
                ASSERT_EQ(r.broken, c.broken) << "cut at " << cut << ", room " << room;
                ASSERT_FALSE(r.stuck) << "cut at " << cut << ", room " << room;
            }
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < all.size(); ++i) bytes.push_back(all.substr(i, 1));
        const BodyRead r = Decode(bytes, 1);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_EQ(r.broken, c.broken);
    }
}

// A body of chunks without end is read in bounded memory: the reader keeps nothing of it.
TEST(HttpWire, ChunksWithoutEndCostNoMemory) {
    ChunkedBody c;
    const std::string piece = "1000;ext=" + std::string(100, 'e') + "\r\n" + std::string(4096, 'd') + "\r\n";
    std::vector<char> out(8192);
    std::size_t total = 0;
    for (int i = 0; i < 4096; ++i) {
        std::string_view rest = piece;
        while (!rest.empty()) {
            std::size_t used = 0;
            total += c.Decode(rest, used, out.data(), out.size());
            rest.remove_prefix(used);
        }
    }
    EXPECT_EQ(total, 4096u * 4096u);
    EXPECT_FALSE(c.Ended());
    EXPECT_FALSE(c.Broken());
    EXPECT_LE(sizeof(ChunkedBody), 64u);
}

// ---- against Python's http.client and base64 ----

// The oracle's answer lines for `cases` (lines of http_wire_oracle.py's input).
std::vector<std::string> Oracle(const std::vector<std::string>& cases) {
    char path[] = "/tmp/http_wire_oracle_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0) return {};
    close(fd);
    {
        std::ofstream out(path);
        for (const std::string& c : cases) out << c << "\n";
    }
    const std::string command = "/usr/bin/python3 " ZAVFLV_TEST_FOLDER "/http_wire_oracle.py " + std::string(path);
    std::vector<std::string> lines;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::string line;
        for (int ch; (ch = std::fgetc(p)) != EOF;) {
            if (ch != '\n') {
                line += static_cast<char>(ch);
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        EXPECT_EQ(pclose(p), 0);
    }
    std::remove(path);
    EXPECT_EQ(lines.size(), cases.size());
    return lines;
}

// A whole reply read as the fetches read it: interim heads skipped, the body by its framing.
std::string OurReading(const std::string& verb, std::string_view bytes) {
    ReplyHead h;
    std::size_t used = 0;
    for (;;) {
        h = ReplyHead();
        if (h.Feed(bytes, used) != State::kDone) return "error";
        bytes.remove_prefix(used);
        if (h.Status() >= 200 || h.Status() == 101) break;
    }
    const auto framing = h.BodyFraming(verb);
    if (!framing) return "error";
    std::string body;
    switch (framing->first) {
        case Framing::kNone: break;
        case Framing::kLength:
            if (bytes.size() < framing->second) return "error";  // cut short
            body = bytes.substr(0, framing->second);
            break;
        case Framing::kToClose: body = bytes; break;
        case Framing::kChunked: {
            const BodyRead r = Decode(bytes);
            if (!r.ended) return "error";
            body = r.body;
            break;
        }
    }
    return std::to_string(h.Status()) + " " + (body.empty() ? "-" : Hex(body));
}

TEST(HttpWire, RepliesReadAsPythonReadsThem) {
    struct Case {
        const char* verb;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"GET", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
        {"GET", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nto the close"},
        {"GET", "HTTP/1.0 404 Not Found\nContent-Length: 3\n\nabc"},
        {"HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"},
        {"GET", "HTTP/1.1 204 No Content\r\n\r\n"},
        {"GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n"},
        {"GET", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
        {"GET", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n"},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 999\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {"GET", "HTTP/1.1 200 OK\r\nX-Folded: one\r\n two\r\nContent-Length: 1\r\n\r\nx"},
    };
    // (Python's reader takes exactly CR LF after data: not the bodies whose lines end with LF alone)
    auto crlf = [](const std::string& s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
        return true;
    };
    for (const ChunkCase& c : ChunkCases())
        if (c.ended && crlf(c.encoded)) cases.push_back({"GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + c.encoded});
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(std::string("reply ") + c.verb + " " + Hex(c.bytes));
    const std::vector<std::string> python = Oracle(lines);
    ASSERT_EQ(python.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string theirs = python[i];
        // status and body; the fields are the head reader's own tables'
        const std::size_t second = theirs.find(' ', theirs.find(' ') + 1);
        if (second != std::string::npos) theirs.resize(second);
        EXPECT_EQ(OurReading(cases[i].verb, cases[i].bytes), theirs) << cases[i].bytes.substr(0, 200);
    }
}

TEST(HttpWire, BasicAuthorization) {
    // the example of RFC 7617, and the three paddings
    EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    const struct {
        const char* user;
        const char* password;
        const char* value;
    } known[] = {{"", "", "Basic Og=="},          {"f", "", "Basic Zjo="},         {"fo", "", "Basic Zm86"},
                 {"foo", "", "Basic Zm9vOg=="},   {"", "foobar", "Basic OmZvb2Jhcg=="}};
    for (const auto& k : known) EXPECT_EQ(BasicAuthorization(k.user, k.password), k.value) << k.user << ":" << k.password;
    // and Python's base64 for names of every length up to three periods, every byte value, and
    // UTF-8 text
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t n = 0; n < 12; ++n) pairs.push_back({std::string(n, 'u'), std::string(n % 5, 'p')});
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    pairs.push_back({every, every});
    pairs.push_back({"用户", "密码:with:colons"});
    std::vector<std::string> lines;
    for (const auto& [u, p] : pairs) lines.push_back("basic " + (u.empty() ? "-" : Hex(u)) + " " + (p.empty() ? "-" : Hex(p)));
    const std::vector<std::string> python = Oracle(lines);
    ASSERT_EQ(python.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(BasicAuthorization(pairs[i].first, pairs[i].second), python[i]) << i;
}

}  // namespace
