// Decoding speed of cGIF against giflib's DGifSlurp on the same large animated GIF, both from
// memory. Prints the ratio of our time to giflib's (below 1: faster).
//   controls_gif_bench [file.gif [rounds]]   (no file: one is made with ImageMagick)
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/gif/gif.h"

namespace {

struct Reader {
    const std::vector<std::uint8_t>* data;
    std::size_t pos;
};

int ReadMem(GifFileType* gif, GifByteType* buf, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    int take = static_cast<int>(std::min<std::size_t>(n, r->data->size() - r->pos));
    std::memcpy(buf, r->data->data() + r->pos, take);
    r->pos += take;
    return take;
}

long GiflibDecode(const std::vector<std::uint8_t>& data) {
    Reader r{&data, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&r, ReadMem, &err);
    if (!gif) return -1;
    long frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &err);
    return frames;
}

template <class F>
double Seconds(int rounds, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "gif_bench_input.gif";
    int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    if (argc < 2) {
        std::ifstream probe(path);
        if (!probe) {
            std::printf("making %s with ImageMagick...\n", path.c_str());
            std::string cmd =
                "convert -delay 4 -loop 0 -size 640x480 plasma:fractal plasma:red-blue plasma:green-yellow "
                "plasma:fractal plasma:orange-purple plasma:fractal plasma:white-black plasma:fractal "
                "-colors 256 -transparent black " + path;
            for (int i = 0; i < 3; ++i) cmd.insert(cmd.find(" -colors"), " plasma:fractal plasma:cyan-navy");
            if (std::system(cmd.c_str()) != 0) return 1;
        }
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }

    controls::cGIF gif;
    if (!gif.LoadFromStream(data) || gif.FramesCount() != GiflibDecode(data)) {
        std::fprintf(stderr, "the two decoders disagree on %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, %d frames of %dx%d, %d rounds\n", path.c_str(), data.size(), gif.FramesCount(),
                gif.ScreenWidth(), gif.ScreenHeight(), rounds);

    // Warm both up, then alternate decode by decode so neither gets a cooler machine; the best time
    // of each is the one least disturbed by the other programs on a shared machine.
    gif.LoadFromStream(data);
    GiflibDecode(data);
    double ours = 1e9, theirs = 1e9;
    for (int i = 0; i < 5 * rounds; ++i) {
        ours = std::min(ours, Seconds(1, [&] { gif.LoadFromStream(data); }));
        theirs = std::min(theirs, Seconds(1, [&] { GiflibDecode(data); }));
    }
    std::printf("cGIF   %.2f ms per decode (best)\n", ours * 1000);
    std::printf("giflib %.2f ms per decode (best)\n", theirs * 1000);
    std::printf("ratio cGIF/giflib: %.3f\n", ours / theirs);
    return 0;
}
