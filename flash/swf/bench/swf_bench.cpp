// Not a test: the benchmark movie (bench_movie.h) drawn natively; prints the time a frame takes
// over the frame interval.
#include <chrono>
#include <cstdio>

#include "flash/swf/bench/bench_movie.h"
#include "flash/swf/swf_movie.h"

using namespace flash::swf;
namespace w = flash::swf::writer;
using flash::swf::bench::MakeMovie;

int main() {
    const int frames = 90;
    w::Bytes file = MakeMovie(frames);
    Movie movie(file.data(), file.size());
    if (!movie.valid()) return std::fprintf(stderr, "no movie: %s\n", movie.error().c_str()), 1;
    Player player(movie);
    Canvas canvas;
    const Matrix m = StageMatrix(movie, 1, 1, 0, 0);
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        canvas.Reset(550, 400, 0xFFF0F0E0u);
        player.Render(canvas, m);
        player.Tick();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double perFrame = seconds / frames;
    std::printf("550x400, 300 shapes, %d frames: %.2f ms a frame\n", frames, perFrame * 1000);
    std::printf("ratio frame/interval: %.3f\n", perFrame * 30);
    return 0;
}
