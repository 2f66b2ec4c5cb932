// Decoding speed of our Sorenson H.263 decoder against ffmpeg's, single-threaded, on one file:
// every video tag decoded (no conversion, as `ffmpeg -f null` does none), best of three runs each.
//   flash_video_bench FILE.flv [FFMPEG]
// Prints both times and the ratio ours / ffmpeg.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flash/video/flv_video_file.h"
#include "flash/video/h263_decoder.h"

using namespace flash::video;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: flash_video_bench FILE.flv [FFMPEG]\n");
        return 2;
    }
    std::string path = argv[1], ffmpeg = argc > 2 ? argv[2] : "ffmpeg";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    std::vector<FlvVideoTagRef> tags = ReadFlvVideoTags(file.data(), file.size());
    if (tags.empty()) {
        std::fprintf(stderr, "flash_video_bench: no video in %s\n", path.c_str());
        return 2;
    }
    double ours = 1e9;
    int pictures = 0;
    unsigned checksum = 0;
    for (int run = 0; run < 3; ++run) {
        H263Decoder decoder;
        pictures = 0;
        auto start = std::chrono::steady_clock::now();
        for (const FlvVideoTagRef& t : tags) {
            if ((file[t.offset] & 0x0F) != 2) continue;
            if (decoder.Decode(file.data() + t.offset + 1, t.size - 1) == H263Decoder::Status::kPicture) ++pictures;
        }
        ours = std::min(ours, Seconds(start));
        YuvPicture p = decoder.Picture();
        if (p.y) checksum = p.y[0] + p.y[p.width / 2];  // keeps the work observable
    }
    std::string cmd = ffmpeg + " -hide_banner -loglevel error -threads 1 -i '" + path + "' -an -f null -";
    double theirs = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "flash_video_bench: ffmpeg failed\n");
            return 2;
        }
        theirs = std::min(theirs, Seconds(start));
    }
    std::printf("pictures: %d (%u)\n", pictures, checksum & 1);
    std::printf("ours: %.3f s  ffmpeg -threads 1: %.3f s\n", ours, theirs);
    std::printf("ratio ours/ffmpeg: %.2f\n", ours / theirs);
    return 0;
}
