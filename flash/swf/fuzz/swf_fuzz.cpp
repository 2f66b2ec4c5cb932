// The SWF reader, player and renderer on damaged movies: each input is opened (its heap within the
// limits a movie may take), played for a few
// frames with the pointer moving, pressing and releasing over the stage (buttons) and a goto back
// and forth, and drawn onto a small canvas, whose size is checked after. Text fields in device
// fonts get a coverage picture of the size they ask for; its sound (linear PCM, ADPCM) is mixed onto a
// device that swallows it, whose count is checked.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "flash/swf/movie_sound.h"
#include "flash/swf/swf_movie.h"
#include "testsupport/memory_use.h"

namespace {

class Swallow : public flash::SoundSink {
public:
    bool Open(const flash::PcmFormat& f) override { return f.rate == 44100 && f.channels == 2; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    void Write(const int16_t* s, size_t frames) override {
        if (!s || frames > (1u << 20)) std::abort();  // fed in pieces of about a tenth of a second
        played_ += static_cast<int64_t>(frames);
    }
    int64_t PlayedFrames() override { return played_; }
    void Pause(bool) override {}
    void Flush() override { played_ = 0; }

private:
    int64_t played_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace flash::swf;
    testsupport::HeapPeak heap;
    Movie movie(data, size);
    // reading keeps to the limits: the body (made at most twice over as it grows), what is built
    // from it, the pictures and what inflating them takes, and one shape or glyph past the budget
    const size_t limit = 2 * kMaxExpandedBytes + kMaxMovieStructureBytes + 8 * kMaxAllPicturePixels +
                         2 * kMaxEdges * sizeof(Edge) + (64u << 20);
    if (testsupport::HeapPeak::Measures() && heap.Bytes() > limit) std::abort();
    if (!movie.valid()) return 0;
    if (movie.File().body.size() > kMaxExpandedBytes) std::abort();
    Swallow sink;
    MovieSound sound(movie, &sink, &flash::MakePcmDecoder);
    Player player(movie, [&](const Tag& t) { sound.Start(t); },
                  [&](uint64_t clip, const Timeline& tl, int frame) { sound.SpriteBlock(clip, tl, frame); });
    player.SetDeviceText([](const DeviceText& t, std::vector<uint8_t>& coverage) {
        if (t.width <= 0 || t.height <= 0) std::abort();
        coverage.assign(static_cast<size_t>(t.width) * t.height, 200);
        return true;
    });
    Canvas canvas;
    const double stageW = movie.File().frame.xMax, stageH = movie.File().frame.yMax;
    const Matrix m = StageMatrix(movie, 0.25, 0.25, 3, 2);
    for (int i = 0; i < 4; ++i) {
        canvas.Reset(40, 30, 0xFF000000u);
        player.Render(canvas, m);
        if (canvas.px.size() != 40u * 30u) std::abort();
        for (uint32_t px : canvas.px)
            if ((px >> 24) != 0xFF) std::abort();  // over an opaque background everything stays opaque
        player.Tick();
        player.Pointer(stageW * (i + 1) / 5, stageH * (i + 1) / 5, i % 2 == 0);
        sound.Update(player.FrameNum() - 1, player.Playing());
        sound.HeardFrame();
    }
    player.PointerLeft();
    player.GotoFrame(player.TotalFrames());
    player.GotoFrame(1);
    // (the first frame's own actions may go on from there, never outside the movie)
    if (player.FrameNum() < 1 || player.FrameNum() > player.TotalFrames()) std::abort();
    return 0;
}
