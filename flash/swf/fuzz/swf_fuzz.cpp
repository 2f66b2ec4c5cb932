// The SWF reader, player and renderer on damaged movies: each input is opened, played for a few
// frames with a goto back and forth, and drawn onto a small canvas, whose size is checked after.
#include <cstdint>
#include <cstdlib>

#include "flash/swf/swf_movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace flash::swf;
    Movie movie(data, size);
    if (!movie.valid()) return 0;
    Player player(movie);
    Canvas canvas;
    const Matrix m = StageMatrix(movie, 0.25, 0.25, 3, 2);
    for (int i = 0; i < 4; ++i) {
        canvas.Reset(40, 30, 0xFF000000u);
        player.Render(canvas, m);
        if (canvas.px.size() != 40u * 30u) std::abort();
        for (uint32_t px : canvas.px)
            if ((px >> 24) != 0xFF) std::abort();  // over an opaque background everything stays opaque
        player.Tick();
    }
    player.GotoFrame(player.TotalFrames());
    player.GotoFrame(1);
    // (the first frame's own actions may go on from there, never outside the movie)
    if (player.FrameNum() < 1 || player.FrameNum() > player.TotalFrames()) std::abort();
    return 0;
}
