// Not a test: the benchmark movie (bench_movie.h) drawn natively; prints the time a frame takes
// over the frame interval. Then a movie of one shape with many line styles over many edges, drawn
// at two sizes (twice the styles and edges): prints the ratio of their frame times (2 is linear).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "flash/swf/bench/bench_movie.h"
#include "flash/swf/swf_movie.h"

using namespace flash::swf;
namespace w = flash::swf::writer;
using flash::swf::bench::MakeMovie;

namespace {

// The least processor time of a frame over a few drawings (other programs share the machine).
double StylesFrameSeconds(int edges, int styles) {
    w::Bytes file = bench::MakeLineStylesMovie(edges, styles);
    Movie movie(file.data(), file.size());
    if (!movie.valid()) return std::fprintf(stderr, "no movie: %s\n", movie.error().c_str()), -1;
    Player player(movie);
    Canvas canvas;
    const Matrix m = StageMatrix(movie, 1, 1, 0, 0);
    double best = 1e30, total = 0;
    for (int i = 0; i < 20 && (i < 3 || total < 1.0); ++i) {
        const std::clock_t start = std::clock();
        canvas.Reset(550, 400, 0xFFFFFFFFu);
        player.Render(canvas, m);
        const double s = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        best = std::min(best, s), total += s;
    }
    std::printf("one shape, %d line styles over %d edges (%zu bytes): %.1f ms a frame\n", styles, edges, file.size(),
                best * 1000);
    return best;
}

}  // namespace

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
    const double half = StylesFrameSeconds(50000, 32767), whole = StylesFrameSeconds(100000, 65534);
    if (half <= 0 || whole <= 0) return 1;
    std::printf("ratio 100,000/50,000 edges: %.2f\n", whole / half);
    return 0;
}
