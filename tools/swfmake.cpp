// swfmake OUT.swf: the player movie as stored in the program: a zlib-compressed SWF ("CWS") of
// version 8, a 6400 x 4800 twips stage at 12 frames per second, one black frame, and a metadata tag
// with the marker by which the Flash stand-in knows the player movie. With --movie, any movie from a
// small description, with its frames as SVG (swfmake_movie.cpp).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flash/swf/swf_writer.h"
#include "resources/player_movie_marker.h"

namespace w = flash::swf::writer;

int MakeMovie(const char* descPath, const char* outPath, const char* svgPrefix);

int main(int argc, char** argv) {
    // swfmake --movie DESC OUT.swf SVGPREFIX: a movie from a description (swfmake_movie.cpp)
    if (argc == 5 && std::string(argv[1]) == "--movie") return MakeMovie(argv[2], argv[3], argv[4]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: swfmake OUT.swf | swfmake --movie DESC OUT.swf SVGPREFIX\n");
        return 2;
    }
    w::Bytes tags;
    w::Tag(tags, 69, {0x10, 0, 0, 0});  // FileAttributes: has metadata
    std::string meta = std::string("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                   "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                                   "<dc:title>") + resources::kPlayerMovieMarker +
                       "</dc:title></rdf:Description></rdf:RDF>";
    w::Bytes metaBody(meta.begin(), meta.end());
    metaBody.push_back(0);
    w::Tag(tags, 77, metaBody);  // Metadata
    w::Tag(tags, 9, {0, 0, 0});  // SetBackgroundColor: black
    w::Tag(tags, 1, {});         // ShowFrame
    w::Tag(tags, 0, {});         // End
    // 6400 x 4800 twips at 12.0 frames per second, one frame, compressed
    std::vector<std::uint8_t> file = w::Movie(tags, 8, true, 6400, 4800, 12, 1);
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
        return std::fprintf(stderr, "swfmake: cannot write %s\n", argv[1]), 1;
    return 0;
}
