// Helpers of the GIF tests: reading fixtures, reading a decoded frame back, and building GIF files
// and LZW code streams by hand for the cases an encoder never writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/gif/gif.h"

namespace giftest {

using Bytes = std::vector<std::uint8_t>;

// The folder of the GIFs made at test time, as this program must open it.
std::string FixtureDir();
std::string Fixture(const std::string& name);
// The .gif files of a folder, sorted by name.
std::vector<std::string> GifsIn(const std::string& dir);
// The generated GIFs and those of the folder ZAVFLV_GIF_CORPUS names, when it is set (a failure
// when that folder holds none).
std::vector<std::string> CorpusGifs();

// A frame's palette indices and mask bits (1 = transparent), row by row, width × height values.
Bytes Indices(const controls::GIFFrame& f);
Bytes MaskBits(const controls::GIFFrame& f);

// Codes packed least significant bit first, as GIF wants them.
class CodeWriter {
public:
    void Put(int code, int width);
    Bytes Finish();

private:
    Bytes out_;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

// Every pixel sent as its own literal code, with the code widths a decoder expects. clearAt: send a
// Clear code when the table reaches that many entries (0: never, the table just fills up).
Bytes LiteralLZW(const Bytes& pixels, int minCodeSize, int clearAt = 4094, bool endCode = true);

// Data sub-blocks of at most 255 bytes and the terminator.
Bytes SubBlocks(const Bytes& data);

class GifBuilder {
public:
    // globalBits 0: no global palette; else 2^globalBits entries, entry i = (i, 255 - i, i / 2).
    GifBuilder(int width, int height, int globalBits, const char* version = "89a", std::uint8_t aspect = 0);
    GifBuilder& Netscape(std::uint16_t loops);
    GifBuilder& Gce(std::uint8_t packed, std::uint16_t delay, std::uint8_t transparent);
    GifBuilder& Comment(const std::string& text);
    GifBuilder& Image(int left, int top, int width, int height, std::uint8_t flags, std::uint8_t minCodeSize,
                      const Bytes& lzw, int localBits = 0);
    GifBuilder& Raw(const Bytes& b);
    GifBuilder& Trailer();
    Bytes bytes;
};

}  // namespace giftest
