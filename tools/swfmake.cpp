// swfmake OUT.swf: the player movie as stored in the program: a zlib-compressed SWF ("CWS") of
// version 8, a 6400 x 4800 twips stage at 12 frames per second, one black frame, and a metadata tag
// with the marker by which the Flash stand-in knows the player movie. With --movie, any movie from a
// small description, with its frames as SVG (swfmake_movie.cpp).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/player_movie_marker.h"

namespace {

class Bits {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc_ = static_cast<std::uint8_t>(acc_ << 1 | ((value >> i) & 1));
            if (++n_ == 8) Flush();
        }
    }
    void Align() {
        if (n_) {
            acc_ = static_cast<std::uint8_t>(acc_ << (8 - n_));
            Flush();
        }
    }
    std::vector<std::uint8_t> bytes;

private:
    void Flush() {
        bytes.push_back(acc_);
        acc_ = 0;
        n_ = 0;
    }
    std::uint8_t acc_ = 0;
    int n_ = 0;
};

void U16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void U32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void Tag(std::vector<std::uint8_t>& b, unsigned code, const std::vector<std::uint8_t>& body) {
    if (body.size() < 63) {
        U16(b, code << 6 | static_cast<unsigned>(body.size()));
    } else {
        U16(b, code << 6 | 63);
        U32(b, static_cast<std::uint32_t>(body.size()));
    }
    b.insert(b.end(), body.begin(), body.end());
}

}  // namespace

int MakeMovie(const char* descPath, const char* outPath, const char* svgPrefix);

int main(int argc, char** argv) {
    // swfmake --movie DESC OUT.swf SVGPREFIX: a movie from a description (swfmake_movie.cpp)
    if (argc == 5 && std::string(argv[1]) == "--movie") return MakeMovie(argv[2], argv[3], argv[4]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: swfmake OUT.swf | swfmake --movie DESC OUT.swf SVGPREFIX\n");
        return 2;
    }
    // body after the 8-byte header: stage rectangle, rate, frame count, tags
    Bits rect;
    rect.Put(14, 5);  // bits per field: the fields are signed, and 6400 needs 14 of them
    for (std::uint32_t v : {0u, 6400u, 0u, 4800u}) rect.Put(v, 14);
    rect.Align();
    std::vector<std::uint8_t> body = rect.bytes;
    U16(body, 12 << 8);  // 12.0 frames per second (8.8 fixed point)
    U16(body, 1);        // one frame
    Tag(body, 69, {0x10, 0, 0, 0});  // FileAttributes: has metadata
    std::string meta = std::string("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                   "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                                   "<dc:title>") + resources::kPlayerMovieMarker +
                       "</dc:title></rdf:Description></rdf:RDF>";
    std::vector<std::uint8_t> metaBody(meta.begin(), meta.end());
    metaBody.push_back(0);
    Tag(body, 77, metaBody);     // Metadata
    Tag(body, 9, {0, 0, 0});     // SetBackgroundColor: black
    Tag(body, 1, {});            // ShowFrame
    Tag(body, 0, {});            // End

    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::fprintf(stderr, "swfmake: compression failed\n"), 1;
    packed.resize(packedSize);
    std::vector<std::uint8_t> file = {'C', 'W', 'S', 8};
    U32(file, static_cast<std::uint32_t>(8 + body.size()));  // length once expanded
    file.insert(file.end(), packed.begin(), packed.end());
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
        return std::fprintf(stderr, "swfmake: cannot write %s\n", argv[1]), 1;
    return 0;
}
